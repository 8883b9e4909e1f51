#pragma once

#include <windows.h>

#include "network/NetworkExchangeOptions.h"
#include "probe/NagiosCheck.h"
#include "snmpv3/SnmpProtocolSettings.h"

// How the probe tells what it learnt: "Key=value" lines for support staff, the printer
// metrics in the Prometheus text format, or a monitoring plugin's status line.
enum class ProbeFormat { Report, Prometheus, Nagios };

// How long the probe may take at most unless -t says otherwise, in seconds.
constexpr DWORD PROBE_DEFAULT_TIMEOUT_S = 10;

// What the support tool was asked to do: one network printer or one USB printer, or only its
// help or version text.
struct ProbeArguments {
    ProbeFormat format = ProbeFormat::Report;
    const wchar_t* address = nullptr;  // network printer: IPv4, IPv6 or host name
    const wchar_t* usbPort = nullptr;  // USB printer: port name such as USB001
    const wchar_t* queue = nullptr;    // plugin: the printer queue whose toner history forecasts
    NetworkExchangeOptions network{};
    // SNMP version 1 with the community, or 3 with the credentials: from the options when
    // they name the version, else from the settings as the monitor reads them.
    SnmpProtocolSettings protocol;
    NagiosThresholds thresholds;       // plugin only
    DWORD timeoutSeconds = PROBE_DEFAULT_TIMEOUT_S;
    bool help = false;
    bool version = false;
};

// The help text, also shown for bad arguments.
extern const wchar_t PROBE_USAGE[];

// Reads the command line as wmain gets it (argv[0] is the program). The community comes from
// --community or else from the product's setting; the port from --port or else 161. The SNMP
// version and v3 credentials come from net-snmp's options (-v 3 -u -l -a -A -x -X -n, the
// passphrases also from the first line of --auth-file and --priv-file), else from the
// settings; v3 options without -v 3, or -v 3 without a user or a passphrase its level needs,
// are refused. -h or -V
// anywhere asks for the help or version text alone. False for anything it cannot take.
bool ParseProbeArguments(int argc, wchar_t** argv, ProbeArguments& arguments);

// True when the command line asks for the plugin's answer: even bad arguments are then told
// as a plugin tells them.
bool AsksForNagios(int argc, wchar_t** argv);

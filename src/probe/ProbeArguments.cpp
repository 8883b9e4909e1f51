#include "probe/ProbeArguments.h"

#include <cwchar>

#include "network/StatusCommunitySetting.h"

const wchar_t PROBE_USAGE[] =
    L"usage: vq7100probe [FORMAT] [--community TEXT] [--port N] [-t S] ADDRESS\r\n"
    L"       vq7100probe [FORMAT] [-t S] --usb PORT\r\n"
    L"       vq7100probe --nagios [-w RANGE] [-c RANGE] [--queue NAME] [-t S] -H ADDRESS\r\n"
    L"       vq7100probe -h | -V\r\n"
    L"Asks one Velmar Q7100 printer once for its status and prints what it answered.\r\n"
    L"  ADDRESS, -H, --hostname ADDRESS\r\n"
    L"                    network printer: IPv4 address, IPv6 address or host name\r\n"
    L"  --usb PORT        USB printer on the given port, e.g. USB001\r\n"
    L"  --community TEXT  SNMP community, 1 to 90 printable ASCII characters\r\n"
    L"                    (default: the StatusCommunity setting, else zazevu)\r\n"
    L"  --port N          UDP port of the printer's SNMP agent, 1 to 65535 (default 161),\r\n"
    L"                    for agents behind a port forward or a test agent\r\n"
    L"  -t, --timeout S   give up after S seconds, 1 to 3600 (default 10)\r\n"
    L"  -h, --help        this text;  -V, --version  the program's version\r\n"
    L"FORMAT:\r\n"
    L"  (none)               Key=value lines\r\n"
    L"  --format=prometheus  the printer metrics in the Prometheus text format\r\n"
    L"  --nagios             a monitoring plugin's status line with performance data;\r\n"
    L"                       exit code 0 OK, 1 warning, 2 critical, 3 unknown\r\n"
    L"Plugin thresholds on the toner level in percent, in the Monitoring Plugins range\r\n"
    L"syntax [@]START:END (\"20:\" alerts below 20, \"@0:10\" at 0 to 10):\r\n"
    L"  -w, --warning RANGE   WARNING when the toner level is outside RANGE\r\n"
    L"  -c, --critical RANGE  CRITICAL when the toner level is outside RANGE\r\n"
    L"  -w days=RANGE, -c days=RANGE\r\n"
    L"                        the same on the days of toner left (\"days=14:\" alerts below\r\n"
    L"                        14 days), where the toner history of --queue has a forecast\r\n"
    L"  --queue NAME          the printer queue whose toner history the monitor keeps for\r\n"
    L"                        this user (the printer asked must be that queue's printer)\r\n"
    L"Exit code: 0 answered, 1 no answer, 2 bad arguments.\r\n";

namespace {

constexpr unsigned long MAX_TIMEOUT_S = 3600;

bool ParseNumber(const wchar_t* text, unsigned long least, unsigned long most,
                 unsigned long& number)
{
    if (text[0] < L'0' || text[0] > L'9') {
        return false;
    }
    wchar_t* end = nullptr;
    const unsigned long value = wcstoul(text, &end, 10);
    if (*end != L'\0' || value < least || value > most) {
        return false;
    }
    number = value;
    return true;
}

bool ParseRange(const wchar_t* text, PluginRange& range)
{
    char ascii[PLUGIN_RANGE_TEXT_CAPACITY];
    size_t i = 0;
    for (; text[i] != L'\0'; ++i) {
        if (i + 1 >= PLUGIN_RANGE_TEXT_CAPACITY || text[i] > 0x7E || text[i] < 0x20) {
            return false;
        }
        ascii[i] = static_cast<char>(text[i]);
    }
    ascii[i] = '\0';
    return !range.given && ParsePluginRange(ascii, range);
}

// "-w RANGE" is on the toner level, "-w toner=RANGE" too, "-w days=RANGE" on the days left.
bool ParseThreshold(const wchar_t* text, NagiosThresholds& thresholds,
                    PluginRange PluginThresholds::*which)
{
    if (wcsncmp(text, L"days=", 5) == 0) {
        return ParseRange(text + 5, thresholds.days.*which);
    }
    if (wcsncmp(text, L"toner=", 6) == 0) {
        return ParseRange(text + 6, thresholds.toner.*which);
    }
    return ParseRange(text, thresholds.toner.*which);
}

bool Is(const wchar_t* argument, const wchar_t* shortName, const wchar_t* longName)
{
    return wcscmp(argument, shortName) == 0 || wcscmp(argument, longName) == 0;
}

}  // namespace

bool AsksForNagios(int argc, wchar_t** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--nagios") == 0) {
            return true;
        }
    }
    return false;
}

bool ParseProbeArguments(int argc, wchar_t** argv, ProbeArguments& arguments)
{
    for (int i = 1; i < argc; ++i) {
        if (Is(argv[i], L"-h", L"--help")) {
            arguments.help = true;
            return true;
        }
        if (Is(argv[i], L"-V", L"--version")) {
            arguments.version = true;
            return true;
        }
    }
    bool formatGiven = false;
    bool communityGiven = false;
    bool portGiven = false;
    bool timeoutGiven = false;
    arguments.network.port = SNMP_AGENT_PORT;
    for (int i = 1; i < argc; ++i) {
        const wchar_t* argument = argv[i];
        const bool hasValue = i + 1 < argc;
        const bool isFormat =
            wcscmp(argument, L"--format=prometheus") == 0 || wcscmp(argument, L"--nagios") == 0;
        unsigned long number = 0;
        if (isFormat && !formatGiven) {
            arguments.format = argument[2] == L'n' ? ProbeFormat::Nagios : ProbeFormat::Prometheus;
            formatGiven = true;
        } else if (wcscmp(argument, L"--usb") == 0 && hasValue && arguments.usbPort == nullptr) {
            arguments.usbPort = argv[++i];
        } else if (wcscmp(argument, L"--community") == 0 && hasValue && !communityGiven) {
            const wchar_t* text = argv[++i];
            if (!CopyCommunityText(text, wcslen(text), arguments.network.community)) {
                return false;
            }
            communityGiven = true;
        } else if (wcscmp(argument, L"--port") == 0 && hasValue && !portGiven) {
            if (!ParseNumber(argv[++i], 1, 65535, number)) {
                return false;
            }
            arguments.network.port = static_cast<USHORT>(number);
            portGiven = true;
        } else if (Is(argument, L"-t", L"--timeout") && hasValue && !timeoutGiven) {
            if (!ParseNumber(argv[++i], 1, MAX_TIMEOUT_S, number)) {
                return false;
            }
            arguments.timeoutSeconds = number;
            timeoutGiven = true;
        } else if (Is(argument, L"-w", L"--warning") && hasValue) {
            if (!ParseThreshold(argv[++i], arguments.thresholds, &PluginThresholds::warning)) {
                return false;
            }
        } else if (Is(argument, L"-c", L"--critical") && hasValue) {
            if (!ParseThreshold(argv[++i], arguments.thresholds, &PluginThresholds::critical)) {
                return false;
            }
        } else if (wcscmp(argument, L"--queue") == 0 && hasValue && arguments.queue == nullptr &&
                   argv[i + 1][0] != L'\0') {
            arguments.queue = argv[++i];
        } else if (Is(argument, L"-H", L"--hostname") && hasValue &&
                   arguments.address == nullptr && argv[i + 1][0] != L'\0') {
            arguments.address = argv[++i];
        } else if (argument[0] != L'-' && argument[0] != L'\0' && arguments.address == nullptr) {
            arguments.address = argument;
        } else {
            return false;
        }
    }
    // Thresholds and the forecast's queue are the plugin's: other formats have no state to
    // raise. A days threshold without a queue could never alert.
    const PluginThresholds& toner = arguments.thresholds.toner;
    const PluginThresholds& days = arguments.thresholds.days;
    const bool daysGiven = days.warning.given || days.critical.given;
    if ((toner.warning.given || toner.critical.given || daysGiven || arguments.queue != nullptr) &&
        arguments.format != ProbeFormat::Nagios) {
        return false;
    }
    if (daysGiven && arguments.queue == nullptr) {
        return false;
    }
    // Exactly one printer; the network options mean nothing to a USB printer.
    if (arguments.usbPort != nullptr) {
        return arguments.address == nullptr && !communityGiven && !portGiven &&
               arguments.usbPort[0] != L'\0';
    }
    if (arguments.address == nullptr) {
        return false;
    }
    if (!communityGiven) {
        ReadStatusCommunitySetting(arguments.network.community);
    }
    return true;
}

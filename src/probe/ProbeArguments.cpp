#include "probe/ProbeArguments.h"

#include <cwchar>

#include "network/StatusCommunitySetting.h"

const wchar_t PROBE_USAGE[] =
    L"usage: vq7100probe [FORMAT] [--community TEXT] [--port N] ADDRESS\r\n"
    L"       vq7100probe [FORMAT] --usb PORT\r\n"
    L"Asks one Velmar Q7100 printer once for its status and prints what it answered.\r\n"
    L"  ADDRESS           network printer: IPv4 address, IPv6 address or host name\r\n"
    L"  --usb PORT        USB printer on the given port, e.g. USB001\r\n"
    L"  --community TEXT  SNMP community, 1 to 90 printable ASCII characters\r\n"
    L"                    (default: the StatusCommunity setting, else zazevu)\r\n"
    L"  --port N          UDP port of the printer's SNMP agent, 1 to 65535 (default 161),\r\n"
    L"                    for agents behind a port forward or a test agent\r\n"
    L"FORMAT:\r\n"
    L"  (none)               Key=value lines\r\n"
    L"  --format=prometheus  the printer metrics in the Prometheus text format\r\n"
    L"  --nagios             a monitoring plugin's status line with performance data;\r\n"
    L"                       exit code 0 OK, 1 warning, 2 critical, 3 unknown\r\n"
    L"Exit code: 0 answered, 1 no answer, 2 bad arguments.\r\n";

namespace {

bool ParsePort(const wchar_t* text, USHORT& port)
{
    if (text[0] < L'0' || text[0] > L'9') {
        return false;
    }
    wchar_t* end = nullptr;
    const unsigned long value = wcstoul(text, &end, 10);
    if (*end != L'\0' || value == 0 || value > 65535) {
        return false;
    }
    port = static_cast<USHORT>(value);
    return true;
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
    bool formatGiven = false;
    bool communityGiven = false;
    bool portGiven = false;
    arguments.network.port = SNMP_AGENT_PORT;
    for (int i = 1; i < argc; ++i) {
        const wchar_t* argument = argv[i];
        const bool hasValue = i + 1 < argc;
        const bool isFormat =
            wcscmp(argument, L"--format=prometheus") == 0 || wcscmp(argument, L"--nagios") == 0;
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
            if (!ParsePort(argv[++i], arguments.network.port)) {
                return false;
            }
            portGiven = true;
        } else if (argument[0] != L'-' && argument[0] != L'\0' && arguments.address == nullptr) {
            arguments.address = argument;
        } else {
            return false;
        }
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

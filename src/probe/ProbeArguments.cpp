/*
 * Turns the command line into one checked request: which printer to ask, how, and in which output
 * format. ParseProbeArguments first looks for help and version, then walks the arguments, offering
 * each to the SNMPv3 options before its own, and last checks the combination and reads settings
 * for what was not given. The helpers share the index i, which OptionValue moves when the value is
 * the next argument. A false return means bad arguments and may leave the result partly filled.
 */
#include "probe/ProbeArguments.h"

#include <cwchar>

#include "framework/Handles.h"
#include "network/StatusCommunitySetting.h"
#include "snmpv3/SecretWipe.h"
#include "snmpv3/UsmProtocolNames.h"

// Names and limits are plain text here while the parser below holds its own, so a change to one,
// such as MAX_TIMEOUT_S, needs the same change in the other.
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
    L"SNMPv3, with net-snmp's snmpget options (default: the SnmpVersion setting and\r\n"
    L"the v3 settings, as the monitor uses them):\r\n"
    L"  -v 1|3            SNMP version\r\n"
    L"  -u USER           v3 user name\r\n"
    L"  -l LEVEL          authPriv (default) or authNoPriv\r\n"
    L"  -a PROTOCOL       MD5, SHA, SHA-256 (default), SHA-384 or SHA-512\r\n"
    L"  -A PASSPHRASE     authentication passphrase, 8 to 128 characters\r\n"
    L"  -x AES            privacy protocol (AES-128, the only one)\r\n"
    L"  -X PASSPHRASE     privacy passphrase, 8 to 128 characters\r\n"
    L"  -n CONTEXT        context name\r\n"
    L"  --auth-file FILE, --priv-file FILE\r\n"
    L"                    the passphrase from the file's first line (UTF-8), so that it\r\n"
    L"                    stays off the process list\r\n"
    L"  -t, --timeout S   give up after S seconds, 1 to 3600 (default 10); a network\r\n"
    L"                    printer is asked about once a second until then\r\n"
    L"  -h, --help        this text;  -V, --version  the program's version\r\n"
    L"A value may also follow its option with \"=\" (--hostname=ADDRESS, --warning=20:) or,\r\n"
    L"after -H, -w, -c and -t, straight away (-H127.0.0.1, -w20:).\r\n"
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

// The first character must be a digit because wcstoul itself skips spaces and accepts a sign: "-1"
// would wrap to a huge number. A number too big for the type comes back as its greatest value and
// so falls above `most`; "80x" stops before the end and is refused. `number` is written only on
// success.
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

// Narrows the text for ParsePluginRange, refusing anything but printable ASCII; at most 63
// characters fit beside the terminator. A range already given is refused, so a second -w on the
// same value fails instead of replacing the first.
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
    // "days=14:" passes on "14:". "20:" and "toner=20:" fill the same range, so giving both to one
    // option is a repeat.
    if (wcsncmp(text, L"days=", 5) == 0) {
        return ParseRange(text + 5, thresholds.days.*which);
    }
    if (wcsncmp(text, L"toner=", 6) == 0) {
        return ParseRange(text + 6, thresholds.toner.*which);
    }
    return ParseRange(text, thresholds.toner.*which);
}

// Matches the whole argument, case included: -h is help while -H names the printer.
bool Is(const wchar_t* argument, const wchar_t* shortName, const wchar_t* longName)
{
    return wcscmp(argument, shortName) == 0 || wcscmp(argument, longName) == 0;
}

// The value of an option in any of the ways getopt-style plugins take it: "-w 20:", "-w20:",
// "--warning 20:" and "--warning=20:" (shortName may be null: a long option only). Null when
// argv[i] is another option or the value is missing; a value in the next argument moves i
// past it.
const wchar_t* OptionValue(int argc, wchar_t** argv, int& i, const wchar_t* shortName,
                           const wchar_t* longName)
{
    const wchar_t* argument = argv[i];
    const size_t longLength = wcslen(longName);
    // "--warning=20:" gives "20:", and "--warning=" an empty text rather than null, which the
    // callers have to judge. The '=' is looked for only after the whole name matched, so the index
    // stays inside the argument.
    if (wcsncmp(argument, longName, longLength) == 0 && argument[longLength] == L'=') {
        return argument + longLength + 1;
    }
    // Two units are compared, so shortName must be a dash and one letter: "-w20:" gives "20:".
    if (shortName != nullptr && wcsncmp(argument, shortName, 2) == 0 && argument[2] != L'\0') {
        return argument + 2;
    }
    const bool named = wcscmp(argument, longName) == 0 ||
                       (shortName != nullptr && wcscmp(argument, shortName) == 0);
    // The next argument is taken whatever it begins with, so "-w -5:" works. Without one the
    // result is null, and the parser ends up refusing the option as unknown.
    return named && i + 1 < argc ? argv[++i] : nullptr;
}

// The first line of a UTF-8 text file, at most `capacity` - 1 characters; false when the
// file cannot be read or its first line is longer.
bool ReadFirstLine(const wchar_t* path, wchar_t* line, int capacity)
{
    constexpr DWORD MAX_BYTES = 4 * USM_PASSPHRASE_MAX;
    KernelHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return false;
    }
    char bytes[MAX_BYTES + 1] = {};
    DWORD read = 0;
    // Only the first MAX_BYTES are read; the rest of a longer file does not matter when its first
    // line ends within them.
    const bool done = ReadFile(file.Get(), bytes, MAX_BYTES, &read, nullptr) != FALSE;
    DWORD end = 0;
    while (end < read && bytes[end] != '\r' && bytes[end] != '\n') {
        ++end;
    }
    // A UTF-8 byte order mark is skipped, as it would otherwise become part of the passphrase.
    const int start = end >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
                              static_cast<unsigned char>(bytes[1]) == 0xBB &&
                              static_cast<unsigned char>(bytes[2]) == 0xBF
                          ? 3
                          : 0;
    // The line counts as whole when a line break was found or the file ended before the buffer was
    // full; a full buffer without a break may have cut it. An empty line, invalid UTF-8 or more
    // than `capacity` - 1 units gives 0.
    const int units =
        done && (end < read || read < MAX_BYTES) && end > static_cast<DWORD>(start)
            ? MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes + start,
                                  static_cast<int>(end) - start, line, capacity - 1)
            : 0;
    // Wiped after a failed conversion too, since the bytes may hold the passphrase.
    WipeSecret(bytes, sizeof bytes);
    // Given an explicit length, the conversion adds no terminator; after a failure this leaves an
    // empty line.
    line[units > 0 ? units : 0] = L'\0';
    return units > 0;
}

// A passphrase of -A/-X or of the first line of --auth-file/--priv-file.
bool TakePassphrase(const wchar_t* value, bool fromFile, std::uint8_t (&passphrase)[USM_PASSPHRASE_MAX],
                    size_t& size)
{
    // A size other than 0 marks a passphrase already taken, so -A together with --auth-file is
    // refused just as -A twice is.
    if (size != 0) {
        return false;
    }
    if (!fromFile) {
        return TakeSnmpPassphrase(value, passphrase, size);
    }
    // Room for the terminator and one character over the maximum; a longer line already fails in
    // ReadFirstLine.
    wchar_t line[SNMP_PASSPHRASE_MAX_CHARACTERS + 2];
    const bool taken = ReadFirstLine(value, line, SNMP_PASSPHRASE_MAX_CHARACTERS + 2) &&
                       TakeSnmpPassphrase(line, passphrase, size);
    WipeSecret(line, sizeof line);
    return taken;
}

// One of net-snmp's options at argv[i]: 2 the version taken, 1 a v3 option taken, 0 not such
// an option, -1 refused.
int ParseVersion3Option(int argc, wchar_t** argv, int& i, SnmpProtocolSettings& protocol,
                        bool& levelGiven, bool& versionGiven)
{
    UsmCredentials& c = protocol.credentials;
    const wchar_t* value = nullptr;
    if ((value = OptionValue(argc, argv, i, L"-v", L"--snmp-version")) != nullptr) {
        const bool known = wcscmp(value, L"1") == 0 || wcscmp(value, L"3") == 0;
        if (!known || versionGiven) {
            return -1;
        }
        protocol.version = value[0] == L'3' ? 3 : 1;
        versionGiven = true;
        // Kept apart from 1 so that "-v 1" does not count as a version 3 option, which the caller
        // accepts only with version 3.
        return 2;
    }
    if ((value = OptionValue(argc, argv, i, L"-u", L"--user")) != nullptr) {
        // A size above 0 marks the name as already taken, so a second -u is refused; -n below
        // works the same way.
        return c.userSize == 0 && TakeSnmpName(value, c.user, c.userSize) ? 1 : -1;
    }
    if ((value = OptionValue(argc, argv, i, L"-n", L"--context")) != nullptr) {
        return c.contextSize == 0 && TakeSnmpName(value, c.context, c.contextSize) ? 1 : -1;
    }
    if ((value = OptionValue(argc, argv, i, L"-l", L"--security-level")) != nullptr) {
        const bool taken = !levelGiven && ParseSecurityLevel(value, c.level);
        levelGiven = true;
        return taken ? 1 : -1;
    }
    if ((value = OptionValue(argc, argv, i, L"-a", L"--auth-protocol")) != nullptr) {
        return ParseAuthProtocol(value, c.auth) ? 1 : -1;
    }
    if ((value = OptionValue(argc, argv, i, L"-x", L"--priv-protocol")) != nullptr) {
        return ParsePrivProtocol(value) ? 1 : -1;
    }
    // The file option is asked first, and the || below stops there when it matched: another
    // OptionValue call would overwrite `value` and, with i moved on, look at the wrong argument.
    // The privacy passphrase follows the same pattern.
    const bool authFile = (value = OptionValue(argc, argv, i, nullptr, L"--auth-file")) != nullptr;
    if (authFile || (value = OptionValue(argc, argv, i, L"-A", L"--auth-passphrase")) != nullptr) {
        return TakePassphrase(value, authFile, c.authPassphrase, c.authPassphraseSize) ? 1 : -1;
    }
    const bool privFile = (value = OptionValue(argc, argv, i, nullptr, L"--priv-file")) != nullptr;
    if (privFile || (value = OptionValue(argc, argv, i, L"-X", L"--priv-passphrase")) != nullptr) {
        return TakePassphrase(value, privFile, c.privPassphrase, c.privPassphraseSize) ? 1 : -1;
    }
    // Also reached when one of these options lacks its value; ParseProbeArguments then finds no
    // branch for it and refuses it.
    return 0;
}

}  // namespace

// Looks for the flag alone, without parsing, so it also answers for command lines that
// ParseProbeArguments refuses.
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
    // A pass of its own, so that help or version wins wherever it stands and whatever is wrong
    // with the rest. The other fields are not filled in then, not even the default port, so a
    // caller has to look at these two first.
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
    bool versionGiven = false;
    bool levelGiven = false;
    bool version3Option = false;
    arguments.network.port = SNMP_AGENT_PORT;
    for (int i = 1; i < argc; ++i) {
        const wchar_t* argument = argv[i];
        const wchar_t* value = nullptr;
        unsigned long number = 0;
        const int v3 = ParseVersion3Option(argc, argv, i, arguments.protocol, levelGiven,
                                           versionGiven);
        if (v3 < 0) {
            return false;
        }
        version3Option = version3Option || v3 == 1;
        if (v3 > 0) {
            continue;
        }
        if (wcscmp(argument, L"--format=prometheus") == 0 || wcscmp(argument, L"--nagios") == 0) {
            if (formatGiven) {
                return false;
            }
            arguments.format = argument[2] == L'n' ? ProbeFormat::Nagios : ProbeFormat::Prometheus;
            formatGiven = true;
        } else if ((value = OptionValue(argc, argv, i, nullptr, L"--usb")) != nullptr) {
            if (arguments.usbPort != nullptr) {
                return false;
            }
            arguments.usbPort = value;
        } else if ((value = OptionValue(argc, argv, i, nullptr, L"--community")) != nullptr) {
            if (communityGiven || !CopyCommunityText(value, wcslen(value),
                                                     arguments.network.community)) {
                return false;
            }
            communityGiven = true;
        } else if ((value = OptionValue(argc, argv, i, nullptr, L"--port")) != nullptr) {
            // "--port 70000" fails the range check, so the cast to 16 bits below loses nothing.
            if (portGiven || !ParseNumber(value, 1, 65535, number)) {
                return false;
            }
            arguments.network.port = static_cast<USHORT>(number);
            portGiven = true;
        } else if ((value = OptionValue(argc, argv, i, L"-t", L"--timeout")) != nullptr) {
            if (timeoutGiven || !ParseNumber(value, 1, MAX_TIMEOUT_S, number)) {
                return false;
            }
            arguments.timeoutSeconds = number;
            timeoutGiven = true;
        } else if ((value = OptionValue(argc, argv, i, L"-w", L"--warning")) != nullptr) {
            if (!ParseThreshold(value, arguments.thresholds, &PluginThresholds::warning)) {
                return false;
            }
        } else if ((value = OptionValue(argc, argv, i, L"-c", L"--critical")) != nullptr) {
            if (!ParseThreshold(value, arguments.thresholds, &PluginThresholds::critical)) {
                return false;
            }
        } else if ((value = OptionValue(argc, argv, i, nullptr, L"--queue")) != nullptr) {
            if (arguments.queue != nullptr || value[0] == L'\0') {
                return false;
            }
            arguments.queue = value;
        } else if ((value = OptionValue(argc, argv, i, L"-H", L"--hostname")) != nullptr) {
            if (arguments.address != nullptr || value[0] == L'\0') {
                return false;
            }
            arguments.address = value;
        } else if (argument[0] != L'-' && argument[0] != L'\0' && arguments.address == nullptr) {
            // A bare word is the address only while there is none: a second word, or one after -H,
            // falls to the refusal below, as do an empty text and unknown options.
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
        // Returns before the community and SNMP settings are read, which only a network printer
        // needs. An empty port, as from "--usb=", is refused here and not in the loop.
        return arguments.address == nullptr && !communityGiven && !portGiven &&
               arguments.usbPort[0] != L'\0';
    }
    if (arguments.address == nullptr) {
        return false;
    }
    if (!communityGiven) {
        // communityGiven stays false, so a community from the setting does not rule out version 3,
        // while --community with "-v 3" is refused below.
        ReadStatusCommunitySetting(arguments.network.community);
    }
    // Version 3 options need an explicit "-v 3": "-l authPriv" alone is refused and not mixed with
    // the stored credentials. The comma operator makes the result true whatever the settings hold,
    // so unusable ones are not reported as bad arguments.
    if (!versionGiven) {
        // As the monitor asks: the settings name the version and the credentials.
        return !version3Option && (ReadSnmpProtocolSettings(arguments.protocol), true);
    }
    // "-v 1" may come with --community, but "-v 1 -l authPriv" is refused.
    if (arguments.protocol.version != 3) {
        return !version3Option;
    }
    // Version 3 asks with what the options give, and nothing of the community's.
    return !communityGiven && arguments.protocol.credentials.Complete();
}

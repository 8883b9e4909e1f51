// vq7100probe: asks one printer once, the way the monitor does, and prints its answer for
// support staff, as printer metrics, or as a monitoring plugin. It leaves the monitor's status
// file alone.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "framework/Handles.h"
#include "metrics/Utf8Text.h"
#include "network/AddressLiteral.h"
#include "network/NetworkHandles.h"
#include "network/NetworkStatusExchange.h"
#include "network/UsmPrinterSessions.h"
#include "probe/ConsoleOutput.h"
#include "probe/ProbeArguments.h"
#include "probe/ProbeReport.h"
#include "probe/QueuePrinterCheck.h"
#include "probe/WrongReplyWords.h"
#include "product/ProductVersion.h"
#include "usb/UsbStatusExchange.h"
#include "usb/Win32UsbPlatform.h"

namespace {

constexpr int ADDRESS_TEXT_CAPACITY = 1024;
constexpr int LINE_CAPACITY = 1200;
constexpr size_t WORDS_CAPACITY = 1024;
// As net-snmp's tools: a try waits about 1 s for the answer before the request goes again.
constexpr long long TRY_US = 1000000;
// What the time limit keeps back from the tries for the start, the name lookup and the
// output: a quarter of it, at most 1 s.
constexpr long long RESERVE_MS = 1000;

enum class Outcome { Answered, NoAnswer, Unresolvable, AnotherPrintersQueue };

// The asking, on a thread of its own so that the time limit holds whatever it waits for: the
// --queue check's name lookups as much as the printer.
struct Asking {
    const ProbeArguments* arguments;
    ULONGLONG started;  // the tick count when the probe began
    BYTE block[STATUS_BUFFER_SIZE];
    Outcome outcome;
    ReplyCheck wrongReply;  // without an answer: the printer's last reply that was none
    UsmFailure v3Failure;   // without an answer over SNMPv3: why, when the exchange knows
    QueuePrinter queueCheck;  // with --queue: whether the queue prints to the printer asked
    wchar_t queueAddress[PRINTER_ADDRESS_CAPACITY];  // what the queue names
};

// Tries of about 1 s until the time limit is nearly spent, so that a slow printer (across a
// VPN, waking from sleep) still answers; the monitor's cycle keeps its own short bounds.
ExchangeTiming ProbeTiming(DWORD timeoutSeconds, ULONGLONG started)
{
    const long long limitMs = timeoutSeconds * 1000LL;
    const long long elapsedMs = static_cast<long long>(GetTickCount64() - started);
    const long long budgetMs = limitMs - std::min(RESERVE_MS, limitMs / 4) - elapsedMs;
    ExchangeTiming timing;
    timing.windowUs = TRY_US;
    timing.windowsPerPass = 1;
    timing.budgetUs = std::max(budgetMs, 1LL) * 1000;
    return timing;
}

// A host name (any text that is no IPv4 or IPv6 address, as the exchange reads it) that the
// system's resolver does not know; an address is never looked up. A text longer than a host
// name can be is no name the exchange asks, whatever a local hosts file holds: it is not
// looked up either.
bool IsUnresolvableName(const ProbeArguments& arguments)
{
    if (wcsnlen(arguments.address, PRINTER_ADDRESS_MAX + 1) > PRINTER_ADDRESS_MAX) {
        return true;
    }
    char name[ADDRESS_TEXT_CAPACITY];
    ToUtf8(arguments.address, name, sizeof name);
    if (AddressLiteralFamily(name) != AF_UNSPEC) {
        return false;
    }
    const WinsockSession session = StartWinsock();
    addrinfo* found = nullptr;
    if (!session || arguments.network.resolve(name, nullptr, nullptr, &found) != 0) {
        return true;
    }
    AddrInfo list(found);
    return false;
}

DWORD WINAPI Ask(void* context)
{
    Asking& asking = *static_cast<Asking*>(context);
    const ProbeArguments& arguments = *asking.arguments;
    if (arguments.queue != nullptr) {
        asking.queueCheck = CheckQueuePrinter(arguments, asking.queueAddress);
        if (asking.queueCheck != QueuePrinter::Same) {
            asking.outcome = Outcome::AnotherPrintersQueue;
            return 0;
        }
    }
    bool answered = false;
    if (arguments.usbPort != nullptr) {
        Win32UsbPlatform usb;
        answered = ReadUsbStatusBlock(usb, arguments.usbPort, asking.block);
    } else if (IsUnresolvableName(arguments)) {
        asking.outcome = Outcome::Unresolvable;
        return 0;
    } else {
        NetworkExchangeOptions options = arguments.network;
        options.timing = ProbeTiming(arguments.timeoutSeconds, asking.started);
        const NetworkStatusExchange exchange(options, false);
        if (arguments.protocol.version == 3) {
            // Never over version 1: unusable v3 settings fail with their reason.
            UsmPrinterSessions session;
            session.BeginCycle(arguments.protocol);
            answered = exchange.Fetch(arguments.address, asking.block, asking.wrongReply, session);
            bool firstTime = false;
            asking.v3Failure = answered ? UsmFailure::None
                                        : session.Failure(arguments.address, firstTime);
        } else {
            answered = exchange.Fetch(arguments.address, asking.block, asking.wrongReply);
        }
    }
    asking.outcome = answered ? Outcome::Answered : Outcome::NoAnswer;
    return 0;
}

// Tells, in the asked format, a printer that gave no status: unresolvable or out of time.
int TellNoStatus(const ProbeArguments& arguments, const char* printer, const char* why,
                 NagiosState state)
{
    char line[LINE_CAPACITY];
    snprintf(line, sizeof line, "%s %s", why, printer);
    if (arguments.format == ProbeFormat::Nagios) {
        return PrintNagiosProblem(state, line);
    }
    WriteUtf8Output(line, strlen(line));
    WriteUtf8Output("\r\n", 2);
    return 1;
}

// What is left of the time limit, which bounds the whole run (the --queue check included).
DWORD TimeLeftMs(const ProbeArguments& arguments, ULONGLONG started)
{
    const ULONGLONG limitMs = arguments.timeoutSeconds * 1000ULL;
    const ULONGLONG elapsedMs = GetTickCount64() - started;
    return elapsedMs < limitMs ? static_cast<DWORD>(limitMs - elapsedMs) : 0;
}

// The toner history of --queue judges the printer asked only when the queue prints to it:
// UNKNOWN, with what the queue names, otherwise.
int RefuseAnotherPrintersQueue(const Asking& asking, const char* printerText)
{
    char queue[ADDRESS_TEXT_CAPACITY];
    char named[ADDRESS_TEXT_CAPACITY];
    ToUtf8(asking.arguments->queue, queue, sizeof queue);
    ToUtf8(asking.queueAddress, named, sizeof named);
    char line[LINE_CAPACITY * 3];
    if (asking.queueCheck == QueuePrinter::NoQueue) {
        snprintf(line, sizeof line, "no printer queue named %s", queue);
    } else {
        snprintf(line, sizeof line, "printer queue %s prints to %s, not to %s", queue, named,
                 printerText);
    }
    return PrintNagiosProblem(NAGIOS_UNKNOWN, line);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const ULONGLONG started = GetTickCount64();
    ProbeArguments arguments;
    if (!ParseProbeArguments(argc, argv, arguments)) {
        WriteOutput(STD_ERROR_HANDLE, PROBE_USAGE);
        if (AsksForNagios(argc, argv)) {
            return PrintNagiosProblem(NAGIOS_UNKNOWN, "bad arguments");
        }
        return 2;
    }
    if (arguments.help) {
        WriteOutput(STD_OUTPUT_HANDLE, PROBE_USAGE);
        return 0;
    }
    if (arguments.version) {
        PrintLine(L"vq7100probe %ls (%ls)", PRODUCT_VERSION_WTEXT, L"" PRODUCT_NAME);
        return 0;
    }

    const wchar_t* printer = arguments.usbPort != nullptr ? arguments.usbPort : arguments.address;
    char printerText[ADDRESS_TEXT_CAPACITY];
    ToUtf8(printer, printerText, sizeof printerText);
    Asking asking = {&arguments, started, {}, Outcome::NoAnswer, {}, UsmFailure::None,
                     QueuePrinter::Same, {}};
    KernelHandle thread(CreateThread(nullptr, 0, &Ask, &asking, 0, nullptr));
    if (!thread) {
        Ask(&asking);
    } else if (WaitForSingleObject(thread.Get(), TimeLeftMs(arguments, started)) !=
               WAIT_OBJECT_0) {
        char why[64];
        snprintf(why, sizeof why, "no answer within %lu s from",
                 static_cast<unsigned long>(arguments.timeoutSeconds));
        // The asking thread may still wait inside the system: the process ends here.
        ExitProcess(static_cast<UINT>(TellNoStatus(arguments, printerText, why, NAGIOS_CRITICAL)));
    }
    if (asking.outcome == Outcome::AnotherPrintersQueue) {
        return RefuseAnotherPrintersQueue(asking, printerText);
    }
    if (asking.outcome == Outcome::Unresolvable) {
        return TellNoStatus(arguments, printerText, "cannot resolve the host name",
                            NAGIOS_UNKNOWN);
    }
    const bool answered = asking.outcome == Outcome::Answered;
    char wrongReply[WORDS_CAPACITY] = "";
    if (!answered && asking.v3Failure != UsmFailure::None) {
        Snmpv3FailureWords(asking.v3Failure, arguments.protocol.problem, wrongReply,
                           sizeof wrongReply);
    } else if (!answered && asking.wrongReply.verdict == ReplyVerdict::WrongReply) {
        WrongReplyWords(asking.wrongReply, wrongReply, sizeof wrongReply);
    }
    if (arguments.format != ProbeFormat::Report) {
        NagiosFacts facts = ProbeFactsOf(printerText, answered, asking.block);
        facts.wrongReply = wrongReply;
        if (arguments.format == ProbeFormat::Nagios) {
            char words[WORDS_CAPACITY];
            StatusWords(facts, words, sizeof words);
            facts.statusWords = words;
            if (arguments.queue != nullptr) {
                facts.tonerDaysLeft = TonerDaysLeftOf(arguments.queue, facts);
            }
            return PrintNagiosReport(facts, arguments.thresholds);
        }
        PrintPrometheusReport(arguments, facts);
        return answered ? 0 : 1;
    }
    if (!answered && wrongReply[0] != '\0') {
        char line[LINE_CAPACITY];
        snprintf(line, sizeof line, "Wrong reply from %s: %s\r\n", printerText, wrongReply);
        WriteUtf8Output(line, strlen(line));
        return 1;
    }
    if (!answered) {
        PrintLine(L"No answer from %ls", printer);
        return 1;
    }
    PrintStatusReport(asking.block);
    return 0;
}

/*
 * Runs the built probe program as a child process and checks what a user or a monitoring system
 * gets from it: the exit code and the printed text. A test first sets up what the probe will find,
 * such as a simulated printer on a loopback port, a spooler queue or a toner history file, and
 * then passes the simulator's port number on the command line. Those objects live on the test's
 * stack, because they have to exist until the probe has ended. RunProbe is the one way to the
 * program; it blocks until the child is gone and returns its output both raw and split into lines.
 * The ProbeWithSnmpd tests talk to a real agent instead and skip themselves when no port for it is
 * known.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "fixtures/PrinterSimulator.h"
#include "fixtures/SnmpMessage.h"
#include "fixtures/SnmpdPeer.h"
#include "fixtures/SpoolerQueue.h"
#include "fixtures/StatusBlockBuilder.h"
#include "framework/Handles.h"
#include "network/SnmpStatusRequest.h"
#include "product/ProductVersion.h"
#include "toner/TonerHistoryBook.h"
#include "toner/TonerHistoryFile.h"

namespace {

// Has to exceed the longest time a healthy probe may need in these tests. The largest limit given
// where no printer answers is -t 15, for host names that do not resolve; the 30 s limits stand
// only beside a printer that answers at once or arguments that are refused.
constexpr DWORD PROBE_TIMEOUT_MS = 20000;

// What one call of the probe left behind. Tests of whole lines use `lines`; tests of the line ends
// themselves need `output`, since splitting removes the "\r".
struct ProbeRun {
    // Stays at this value when the pipe or the process could not be created. No test expects it,
    // so such a run also fails the caller's check of the exit code.
    DWORD exitCode = 0xFFFFFFFF;
    std::vector<std::string> lines;  // standard output and error, in UTF-8, without "\r\n"
    std::string output;              // the same as the bytes came
};

// Runs dist's vq7100probe.exe with the arguments, its output captured through a pipe.
ProbeRun RunProbe(const std::vector<std::wstring>& arguments)
{
    ProbeRun run;
    std::wstring commandLine = L"\"" DIST_DIR_WIN L"\\vq7100probe.exe\"";
    for (const std::wstring& argument : arguments) {
        // The quotes keep an empty argument as an argument of its own and keep the leading blank
        // of L" 90:", and both are cases tested below. Nothing is escaped, so an argument must not
        // contain a quote or end in a backslash.
        commandLine += L" \"" + argument + L"\"";
    }
    // TRUE makes both ends of the pipe inheritable, which the write end needs to be of use in the
    // child.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    KernelHandle readEnd;
    KernelHandle writeEnd;
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    // Asks for a buffer of 65536 bytes. RunProbe reads only after the probe has ended, so a probe
    // that wrote more than the buffer holds would block in its write and run into the timeout.
    if (!CreatePipe(&read, &write, &inherit, 1 << 16)) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    readEnd.Reset(read);
    writeEnd.Reset(write);
    // Only the write end is meant for the probe. The read end is taken out of inheritance, so that
    // this process alone holds it.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    // Both streams go into the same pipe, so the tests see usage texts and error lines wherever
    // the probe writes them, but cannot tell the two streams apart.
    startup.hStdOutput = write;
    startup.hStdError = write;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line it is given, hence the pointer to the
    // string's own buffer and not c_str(). The TRUE lets the child inherit the pipe's write end;
    // without it the standard handles set above would mean nothing there.
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "cannot start the probe, error " << GetLastError();
        return run;
    }
    const KernelHandle processHandle(process.hProcess);
    const KernelHandle threadHandle(process.hThread);
    writeEnd.Reset();  // the probe holds the only write end now: its exit ends the output

    // The probe writes a few hundred bytes: the pipe's buffer holds them all, so it never
    // waits for us, and once it has ended the pipe reads to its end without blocking.
    if (WaitForSingleObject(process.hProcess, PROBE_TIMEOUT_MS) != WAIT_OBJECT_0) {
        // TerminateProcess only starts the end of the process. The second wait lets it finish, so
        // that the pipe's last write end is closed before the read loop and the exit code below is
        // a final one: 99 when this call ended it.
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, PROBE_TIMEOUT_MS);
        ADD_FAILURE() << "the probe did not end in time";
    }
    std::string output;
    char chunk[4096];
    DWORD got = 0;
    // With the last write end closed, ReadFile first hands out what is buffered and then fails
    // with a broken pipe, which is the normal way out of this loop. If our own write end were
    // still open, it would wait here forever.
    while (ReadFile(read, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        output.append(chunk, got);
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    run.output = output;

    size_t start = 0;
    // Splits at "\n" and drops one "\r" before it, so both kinds of line end give the same lines.
    // "a\r\n\r\nb\n" becomes "a", "" and "b": an empty line in the middle counts, while the final
    // line end adds none, because start then equals the size.
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            // A last line without a line end is kept as well; start then becomes size + 1, which
            // ends the loop.
            end = output.size();
        }
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        run.lines.push_back(line);
        start = end + 1;
    }
    return run;
}

// The request with `community` and the request-id that `sent` carries.
std::vector<BYTE> RequestLike(const char* community, const std::vector<BYTE>& sent)
{
    BYTE request[STATUS_REQUEST_CAPACITY];
    // The probe chooses the request-id itself, so a test cannot know it beforehand. Taking it from
    // the request that arrived and building the rest anew lets the caller compare whole messages
    // byte by byte: a wrong community or object would show as a difference.
    const long id = static_cast<long>(snmp::RequestIdOf(sent));
    return std::vector<BYTE>(request, request + BuildStatusRequest(community, id, request));
}

TEST(Probe, PrintsWhatTheSimulatedPrinterAnswered)
{
    StatusBlockBuilder block;
    // The values reappear in the expected lines: code 0x21 is ValueCode 33, and the paper count
    // has its low byte first, 0x10 + 0x27 * 256 = 16 + 9984 = 10000.
    block.Category(6).Sleep(5).Toner(61, 4, 3).Owner("alice").Flags(14).Codes(0x21, 0, 0, 0)
        .Paper(0x10, 0x27);
    const std::vector<std::string> expected = {
        "Status=1",      "ValueCode=33", "Report=1",   "SleepTime=5",     "TonerRemain=61",
        "TonerLow=4",    "TrayWarning=3", "PaperNum=10000", "JobOwner=alice",
    };
    // The same block is served over IPv4 and IPv6, and the report must not differ between them.
    for (const auto& peer : {std::make_pair(AF_INET, L"127.0.0.1"), std::make_pair(AF_INET6, L"::1")}) {
        SCOPED_TRACE(testing::Message() << peer.second);
        PrinterSimulator printer(peer.first, block.bytes, {});
        ASSERT_TRUE(printer.Running());
        const ProbeRun run = RunProbe({L"--community", L"lab-7", L"--port",
                                       std::to_wstring(printer.Port()), peer.second});
        printer.Stop();
        EXPECT_EQ(0u, run.exitCode);
        EXPECT_EQ(expected, run.lines);
        // Must be an ASSERT, as the next line reads the first request.
        ASSERT_FALSE(printer.Requests().empty());
        EXPECT_EQ(RequestLike("lab-7", printer.Requests()[0]), printer.Requests()[0]);
    }
}

TEST(Probe, UnknownCategoryIsShownUnplaced)
{
    StatusBlockBuilder block;
    // Category 9 is one the probe does not know. The report keeps its nine lines and the owner is
    // still shown, but status, value code and report flag are all 0 instead of a guess.
    block.Category(9).Toner(3, 1).Owner("bob");
    PrinterSimulator printer(AF_INET, block.bytes, {});
    const ProbeRun run = RunProbe({L"--port", std::to_wstring(printer.Port()), L"127.0.0.1"});
    EXPECT_EQ(0u, run.exitCode);
    // Stops the test before the fixed indexes up to 8 are used on a shorter report.
    ASSERT_EQ(9u, run.lines.size());
    EXPECT_EQ("Status=0", run.lines[0]);
    EXPECT_EQ("ValueCode=0", run.lines[1]);
    EXPECT_EQ("Report=0", run.lines[2]);
    EXPECT_EQ("JobOwner=bob", run.lines[8]);
}

// A printer's owner text cannot add lines of its own to the report.
TEST(Probe, OwnerTextCannotAddLines)
{
    StatusBlockBuilder block;
    // If the line break got through, the report would have a tenth line, "Status=1", which a
    // script reading it could take for the status. The expected "pcStatus=1" shows that the two
    // control characters are dropped and the rest of the text is kept.
    block.Category(1).Owner("pc\r\nStatus=1");
    PrinterSimulator printer(AF_INET, block.bytes, {});
    const ProbeRun run = RunProbe({L"--port", std::to_wstring(printer.Port()), L"127.0.0.1"});
    EXPECT_EQ(0u, run.exitCode);
    ASSERT_EQ(9u, run.lines.size());
    EXPECT_EQ("Status=128", run.lines[0]);
    EXPECT_EQ("JobOwner=pcStatus=1", run.lines[8]);
}

// A silent printer is asked about once a second until the time limit is nearly spent (4 s:
// 3 s of tries, one kept back), with one request-id.
TEST(Probe, SilentPrinterIsOneLineAndExitCodeOne)
{
    StatusBlockBuilder block;
    // The false in third place makes the simulator take requests without answering them; the first
    // two values are those of an undisturbed printer.
    PrinterSimulator printer(AF_INET, block.bytes, {0, 0, false});
    const ProbeRun run =
        RunProbe({L"--port", std::to_wstring(printer.Port()), L"-t", L"4", L"127.0.0.1"});
    EXPECT_EQ(1u, run.exitCode);
    EXPECT_EQ(std::vector<std::string>{"No answer from 127.0.0.1"}, run.lines);
    printer.Stop();
    const auto requests = printer.Requests();
    // Sending stops one try before the limit of 4 s, which leaves the last second for a late
    // answer: three requests, not four. All of them are compared with the first, because a new
    // request-id in a later try would make a late answer to an earlier one worthless.
    EXPECT_EQ(3u, requests.size());
    for (const auto& request : requests) {
        EXPECT_EQ(requests[0], request);
    }
}

// A printer that answers late (a VPN, waking from sleep) is waited for, each try about 1 s
// long: a late answer to an earlier try still counts, as it echoes the same request-id.
TEST(Probe, SlowPrinterIsWaitedForWithinTheTimeLimit)
{
    // 60 ms is within the first try. At 1500 ms the first try is over and a second request has
    // gone out when the answer to the first arrives.
    for (const DWORD delayMs : {60u, 1500u}) {
        SCOPED_TRACE(delayMs);
        PrinterSimulator::Behaviour slow;
        slow.answerDelayMs = delayMs;
        PrinterSimulator printer(AF_INET, StatusBlockBuilder().Category(1).bytes, slow);
        ASSERT_TRUE(printer.Running());
        const ProbeRun run = RunProbe({L"--nagios", L"--port", std::to_wstring(printer.Port()),
                                       L"-t", L"5", L"-H", L"127.0.0.1"});
        EXPECT_EQ(0u, run.exitCode) << run.output;
        printer.Stop();
        // One request for the 60 ms delay and two for 1500 ms. Three would mean that the answer to
        // the first request was passed over and the probe waited for the answer to the second, due
        // at about 2.5 s.
        EXPECT_EQ(delayMs < 1000 ? 1u : 2u, printer.Requests().size());
    }
}

// Strangers' datagrams use up nothing; a reply that is no answer is told with its reason,
// which sends IT to the printer's settings rather than to the network.
TEST(Probe, WrongRepliesAreToldApartFromNoAnswer)
{
    using Lie = PrinterSimulator::Lie;
    // Each row is one kind of misbehaviour with the line and exit code it must lead to. In the
    // first, 50 datagrams from strangers come with the proper answer, and the result is still OK.
    // In the last, a reply with another request-id is not taken as a reply to this request at all,
    // so it ends as "no answer" and not as "wrong reply".
    const struct {
        Lie lie;
        int strangers;
        DWORD exitCode;
        std::string line;
    } cases[] = {
        {Lie::None, 50, 0, "VQ7100 OK - 127.0.0.1: Ready (status 128, code 128) | "
                           "toner=0%;;;0;100 toner_low=0;;;0;15 pages=0c"},
        {Lie::Community, 0, 2,
         "VQ7100 CRITICAL - wrong reply from 127.0.0.1: another community than the one sent"},
        {Lie::ErrorStatus, 0, 2,
         "VQ7100 CRITICAL - wrong reply from 127.0.0.1: error status 2 (noSuchName)"},
        {Lie::Object, 0, 2,
         "VQ7100 CRITICAL - wrong reply from 127.0.0.1: another object than the status object"},
        {Lie::RequestId, 0, 2, "VQ7100 CRITICAL - no answer from 127.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        PrinterSimulator::Behaviour behaviour;
        behaviour.lie = c.lie;
        behaviour.strangersPerAnswer = c.strangers;
        PrinterSimulator printer(AF_INET, StatusBlockBuilder().Category(1).bytes, behaviour);
        ASSERT_TRUE(printer.Running());
        const ProbeRun run = RunProbe({L"--nagios", L"--port", std::to_wstring(printer.Port()),
                                       L"-t", L"2", L"-H", L"127.0.0.1"});
        EXPECT_EQ(c.exitCode, run.exitCode);
        EXPECT_EQ(std::vector<std::string>{c.line}, run.lines);
    }

    // The same error without --nagios: the reason is worded alike, but the line has no state in
    // front and the exit code is 1, where the plugin's CRITICAL is 2.
    PrinterSimulator::Behaviour erring;
    erring.lie = Lie::ErrorStatus;
    PrinterSimulator printer(AF_INET, StatusBlockBuilder().Category(1).bytes, erring);
    const ProbeRun report =
        RunProbe({L"--port", std::to_wstring(printer.Port()), L"-t", L"2", L"127.0.0.1"});
    EXPECT_EQ(1u, report.exitCode);
    EXPECT_EQ(std::vector<std::string>{"Wrong reply from 127.0.0.1: error status 2 (noSuchName)"},
              report.lines);
}

TEST(Probe, UsbPrinterThatIsNotThereGivesNoAnswer)
{
    // Takes neither a simulator nor a port number. It counts on the machine having no printer that
    // answers at USB001.
    const ProbeRun run = RunProbe({L"--usb", L"USB001"});
    EXPECT_EQ(1u, run.exitCode);
    EXPECT_EQ(std::vector<std::string>{"No answer from USB001"}, run.lines);
}

TEST(Probe, BadArgumentsShowTheUsage)
{
    // Covers no host and two hosts, an unknown option, options without their value, port numbers
    // outside 1 to 65535 or with other characters in them, a community that is empty or 91
    // characters long, and --usb mixed with the options of a network printer. None may get as far
    // as asking a printer, so no simulator runs.
    const std::vector<std::vector<std::wstring>> cases = {
        {},
        {L"--bogus", L"127.0.0.1"},
        {L"127.0.0.1", L"127.0.0.2"},
        {L"--port"},
        {L"--port", L"0", L"127.0.0.1"},
        {L"--port", L"65536", L"127.0.0.1"},
        {L"--port", L"16x", L"127.0.0.1"},
        {L"--port", L"-5", L"127.0.0.1"},
        {L"--community", std::wstring(91, L'a'), L"127.0.0.1"},
        {L"--community", L"", L"127.0.0.1"},
        {L"--usb"},
        {L"--usb", L"USB001", L"127.0.0.1"},
        {L"--usb", L"USB001", L"--port", L"1161"},
    };
    for (const auto& arguments : cases) {
        std::string shown;
        for (const auto& argument : arguments) {
            // The brackets make an empty argument visible as "[]" in a failure message. Copying
            // wide characters one by one into a narrow string works because these arguments are
            // plain ASCII.
            shown += " [" + std::string(argument.begin(), argument.end()) + "]";
        }
        SCOPED_TRACE(shown);
        const ProbeRun run = RunProbe(arguments);
        EXPECT_EQ(2u, run.exitCode);
        ASSERT_FALSE(run.lines.empty());
        // A position of 0 means that the line begins with this text; a text found further on, or
        // not at all, gives another number.
        EXPECT_EQ(0u, run.lines[0].find("usage: vq7100probe"));
    }
}

TEST(Probe, PrometheusFormatPrintsThePrinterSeriesWithLineFeedsOnly)
{
    StatusBlockBuilder block;
    block.Category(6).Toner(61, 4, 3).Flags(14).Codes(0x21, 0, 0, 0).Paper(0x10, 0x27);
    PrinterSimulator printer(AF_INET, block.bytes, {});
    ASSERT_TRUE(printer.Running());
    const ProbeRun run = RunProbe({L"--format=prometheus", L"--port",
                                   std::to_wstring(printer.Port()), L"127.0.0.1"});
    EXPECT_EQ(0u, run.exitCode);
    // Looks at the raw output, because run.lines has already lost a "\r" and could not show one.
    EXPECT_EQ(run.output.find('\r'), std::string::npos);
    // Ends with the closing brace, so that labels + " 1\n" is the end of a whole sample line: last
    // label, blank, value, line feed.
    const std::string labels = "printer=\"127.0.0.1\",port=\"127.0.0.1\",port_type=\"network\"}";
    // The two series are checked only up to the opening quote of the user label, as its value
    // depends on who runs the test.
    for (const std::string& part : {
             std::string("# HELP vq7100_printer_up "),
             std::string("# TYPE vq7100_printer_pages_total counter\n"),
             std::string("vq7100_monitor_info{user=\""),
             std::string("vq7100_printer_up{user=\""),
         }) {
        EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
    }
    // Every printer series names the printer asked.
    for (const std::string& line : run.lines) {
        if (line.rfind("vq7100_printer_", 0) == 0) {
            // The closing brace is cut off here, so a series may carry more labels after these
            // three.
            EXPECT_NE(line.find(labels.substr(0, labels.size() - 1)), std::string::npos) << line;
        }
    }
    EXPECT_NE(run.output.find(labels + " 1\n"), std::string::npos) << "up";
    // True if some sample of the metric ends in the value. The "{" keeps a longer metric name with
    // the same beginning from matching, and the blank before the value keeps "61" from matching a
    // line that ends in "161". The size check comes first because the subtraction after it would
    // wrap around on a line no longer than the value.
    const auto has = [&](const std::string& metric, const std::string& value) {
        for (const std::string& line : run.lines) {
            if (line.rfind(metric + "{", 0) == 0 && line.size() > value.size() &&
                line.compare(line.size() - value.size() - 1, std::string::npos, " " + value) == 0) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has("vq7100_printer_status_code", "1"));
    EXPECT_TRUE(has("vq7100_printer_value_code", "33"));
    EXPECT_TRUE(has("vq7100_printer_attention", "1"));
    EXPECT_TRUE(has("vq7100_printer_toner_remaining_percent", "61"));
    EXPECT_TRUE(has("vq7100_printer_toner_low_level", "4"));
    EXPECT_TRUE(has("vq7100_printer_pages_total", "10000"));
    // The duration of a monitoring cycle belongs to a monitor that keeps running; a single
    // question has none to report.
    EXPECT_EQ(run.output.find("vq7100_monitor_cycle_duration_seconds"), std::string::npos);

    // A printer that does not answer still gives a valid page: its up series says 0 and the exit
    // code is 1. The toner series must be missing and not 0, which would read as an empty
    // cartridge. The "{" in that check looks for samples only, so a HELP or TYPE line of the
    // metric would not fail it.
    PrinterSimulator silent(AF_INET, block.bytes, {0, 0, false});
    const ProbeRun unanswered = RunProbe({L"--format=prometheus", L"--port",
                                          std::to_wstring(silent.Port()), L"127.0.0.1"});
    EXPECT_EQ(1u, unanswered.exitCode);
    EXPECT_NE(unanswered.output.find(labels + " 0\n"), std::string::npos) << unanswered.output;
    EXPECT_EQ(unanswered.output.find("vq7100_printer_toner_remaining_percent{"), std::string::npos);
}

TEST(Probe, NagiosPluginLineAndExitCodeFollowThePrinterState)
{
    struct Case {
        const char* what;
        StatusBlockBuilder block;
        bool answers;
        DWORD exitCode;
        std::string line;
    };
    // Exit codes follow the plugin convention: 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN. After the
    // "|" each value is followed by warning, critical, minimum and maximum, so "toner=80%;;;0;100"
    // is 80 % with no thresholds in a range from 0 to 100; the "c" marks a counter. An unknown
    // category still reports its figures, and only the silent printer has none.
    const Case cases[] = {
        {"ready", StatusBlockBuilder().Category(1).Toner(80, 0).Paper(0x10, 0x27), true, 0,
         "VQ7100 OK - 127.0.0.1: Ready (status 128, code 128) | toner=80%;;;0;100 "
         "toner_low=0;;;0;15 pages=10000c"},
        {"toner low", StatusBlockBuilder().Category(5).Toner(5, 2), true, 1,
         "VQ7100 WARNING - 127.0.0.1: Toner low (status 128, code 132) | toner=5%;;;0;100 "
         "toner_low=2;;;0;15 pages=0c"},
        {"condition", StatusBlockBuilder().Category(6).Flags(0x0B).Codes(0, 0, 0x05, 0), true, 2,
         "VQ7100 CRITICAL - 127.0.0.1: Paper jam (status 4, code 5) | toner=0%;;;0;100 "
         "toner_low=0;;;0;15 pages=0c"},
        {"unknown category", StatusBlockBuilder().Category(9).Toner(3, 1), true, 3,
         "VQ7100 UNKNOWN - 127.0.0.1 sent a status the monitor does not know | "
         "toner=3%;;;0;100 toner_low=1;;;0;15 pages=0c"},
        {"silent", StatusBlockBuilder(), false, 2, "VQ7100 CRITICAL - no answer from 127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterSimulator::Behaviour behaviour;
        if (!c.answers) {
            // The block of this case is never sent; the third value switches the answers off.
            behaviour = {0, 0, false};
        }
        PrinterSimulator printer(AF_INET, c.block.bytes, behaviour);
        ASSERT_TRUE(printer.Running());
        const ProbeRun run = RunProbe({L"--nagios", L"--port", std::to_wstring(printer.Port()),
                                       L"-t", L"2", L"127.0.0.1"});
        EXPECT_EQ(c.exitCode, run.exitCode);
        EXPECT_EQ(std::vector<std::string>{c.line}, run.lines);
    }

    // Without --nagios bad arguments end with 2, but a plugin's caller would read that as
    // CRITICAL, a broken printer. The line is searched for with its "\n" in the raw output, so it
    // also has to end in a bare line feed.
    const ProbeRun bad = RunProbe({L"--nagios", L"--bogus"});
    EXPECT_EQ(3u, bad.exitCode) << "bad arguments are UNKNOWN to a plugin's caller";
    EXPECT_NE(bad.output.find("VQ7100 UNKNOWN - bad arguments\n"), std::string::npos);
}

// The options of the Monitoring Plugins development guidelines: -H, thresholds on the toner
// level in their range syntax (the state is the worse of the printer's and the thresholds'),
// and the thresholds in the performance data.
TEST(Probe, NagiosThresholdsOnTheTonerLevelRaiseTheState)
{
    struct Case {
        const char* what;
        StatusBlockBuilder block;
        std::vector<std::wstring> thresholds;
        DWORD exitCode;
        std::string line;
    };
    const StatusBlockBuilder ready4 = StatusBlockBuilder().Category(1).Toner(4, 0);
    const StatusBlockBuilder ready50 = StatusBlockBuilder().Category(1).Toner(50, 0);
    // "20:" is the range from 20 upwards and alerts outside it, so 4 % raises the warning and 50 %
    // does not; "@40:60" turns this round and alerts inside, so 50 % does. With "20:" and "5:"
    // both broken by 4 %, only the critical one is named. In the last row the jam keeps the state
    // at CRITICAL, yet the line still names the broken warning.
    const Case cases[] = {
        {"4 % under a warning at 20", ready4, {L"-w", L"20:"}, 1,
         "VQ7100 WARNING - 127.0.0.1: Ready (status 128, code 128), toner level 4% (warning 20:) "
         "| toner=4%;20:;;0;100 toner_low=0;;;0;15 pages=0c"},
        {"4 % under a critical at 5", ready4, {L"-w", L"20:", L"--critical", L"5:"}, 2,
         "VQ7100 CRITICAL - 127.0.0.1: Ready (status 128, code 128), toner level 4% (critical 5:) "
         "| toner=4%;20:;5:;0;100 toner_low=0;;;0;15 pages=0c"},
        {"50 % within both", ready50, {L"--warning", L"20:", L"-c", L"10:"}, 0,
         "VQ7100 OK - 127.0.0.1: Ready (status 128, code 128) "
         "| toner=50%;20:;10:;0;100 toner_low=0;;;0;15 pages=0c"},
        {"inside an @ range", ready50, {L"-w", L"@40:60"}, 1,
         "VQ7100 WARNING - 127.0.0.1: Ready (status 128, code 128), toner level 50% (warning "
         "@40:60) | toner=50%;@40:60;;0;100 toner_low=0;;;0;15 pages=0c"},
        {"a jam stays critical under a mere warning", 
         StatusBlockBuilder().Category(6).Toner(4, 0).Flags(0x0B).Codes(0, 0, 0x05, 0),
         {L"-w", L"20:"}, 2,
         "VQ7100 CRITICAL - 127.0.0.1: Paper jam (status 4, code 5), toner level 4% (warning 20:) "
         "| toner=4%;20:;;0;100 toner_low=0;;;0;15 pages=0c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterSimulator printer(AF_INET, c.block.bytes, {});
        ASSERT_TRUE(printer.Running());
        std::vector<std::wstring> arguments = {L"--nagios", L"--port",
                                               std::to_wstring(printer.Port()), L"-H",
                                               L"127.0.0.1"};
        // The thresholds follow the host here, so options have to be accepted after -H as well.
        arguments.insert(arguments.end(), c.thresholds.begin(), c.thresholds.end());
        const ProbeRun run = RunProbe(arguments);
        EXPECT_EQ(c.exitCode, run.exitCode);
        EXPECT_EQ(std::vector<std::string>{c.line}, run.lines);
    }

    // Ranges the syntax does not allow, and thresholds outside the plugin's format.
    for (const std::vector<std::wstring>& bad : std::vector<std::vector<std::wstring>>{
             {L"--nagios", L"-w", L"20:10", L"-H", L"127.0.0.1"},
             {L"--nagios", L"-w", L"abc", L"-H", L"127.0.0.1"},
             {L"--nagios", L"-c", L"", L"-H", L"127.0.0.1"},
             {L"--nagios", L"-w", L"10", L"-w", L"20", L"-H", L"127.0.0.1"},
             {L"--nagios", L"-t", L"0", L"-H", L"127.0.0.1"},
             {L"--nagios", L"-H", L"127.0.0.1", L"127.0.0.2"},
             {L"--nagios", L"-w", L" 90:", L"-H", L"127.0.0.1"},
             {L"--nagios", L"-w", L"0x5A:", L"-H", L"127.0.0.1"},
             {L"--nagios", L"-c", L"1e2:", L"-H", L"127.0.0.1"},
             {L"--nagios", L"--warning=", L"-H", L"127.0.0.1"},
             {L"--nagios", L"-t30", L"--timeout=30", L"-H", L"127.0.0.1"},
             {L"--nagios", L"--hostname=", L"127.0.0.1"},
         }) {
        const ProbeRun run = RunProbe(bad);
        EXPECT_EQ(3u, run.exitCode) << testing::PrintToString(bad.size());
        EXPECT_NE(run.output.find("VQ7100 UNKNOWN - bad arguments\n"), std::string::npos);
    }
    // Thresholds belong to the plugin's format: without --nagios they are an ordinary usage error
    // with exit code 2.
    EXPECT_EQ(2u, RunProbe({L"-w", L"20:", L"127.0.0.1"}).exitCode);
}

// Option values as getopt-style plugins take them: in the next argument, after "=" for a
// long option, attached to a short one. A ready printer at 4 % toner.
TEST(Probe, NagiosOptionValuesInEveryGetoptSpelling)
{
    // One simulator serves all the rows, so every row asks the same printer and only the spelling
    // of the options differs.
    PrinterSimulator printer(AF_INET, StatusBlockBuilder().Category(1).Toner(4, 0).bytes, {});
    ASSERT_TRUE(printer.Running());
    const std::wstring port = std::to_wstring(printer.Port());
    // 4 % is outside "90:", which gives WARNING; adding "5:" as the critical range turns the same
    // reading into CRITICAL, with both ranges in the performance data.
    const std::string warning =
        "VQ7100 WARNING - 127.0.0.1: Ready (status 128, code 128), toner level 4% (warning 90:) "
        "| toner=4%;90:;;0;100 toner_low=0;;;0;15 pages=0c";
    const std::string critical =
        "VQ7100 CRITICAL - 127.0.0.1: Ready (status 128, code 128), toner level 4% (critical 5:) "
        "| toner=4%;90:;5:;0;100 toner_low=0;;;0;15 pages=0c";
    // The rows spread the three spellings over the options: a value in the next argument, after
    // "=", or attached to the short letter. A value lost in parsing would show, because the host,
    // the ranges and the state are all part of the expected line.
    const struct {
        std::vector<std::wstring> arguments;
        std::string line;
    } cases[] = {
        {{L"--port", port, L"--hostname=127.0.0.1", L"--warning=90:"}, warning},
        {{L"--port=" + port, L"-H127.0.0.1", L"-w90:", L"--timeout=30"}, warning},
        {{L"--port", port, L"-H", L"127.0.0.1", L"-w", L"90:", L"--critical=5:", L"-t30"},
         critical},
        {{L"--port", port, L"--hostname", L"127.0.0.1", L"-w90:", L"-c5:", L"--timeout", L"30"},
         critical},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> arguments = {L"--nagios"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ProbeRun run = RunProbe(arguments);
        // The expected text also decides the exit code: 1 for the warning line, 2 for the critical
        // one.
        EXPECT_EQ(c.line == warning ? 1u : 2u, run.exitCode);
        EXPECT_EQ(std::vector<std::string>{c.line}, run.lines);
    }
}

// The toner history the monitor would have kept of a queue: 20 days of 100 pages a day, one
// point of toner each day, down to 41 %, the last reading endsDaysAgo days ago. Removed again
// at the end.
class QueueTonerHistory {
public:
    explicit QueueTonerHistory(const wchar_t* queue, int endsDaysAgo = 1)
    {
        TonerHistory history;
        const long long now = TonerHistoryBook::SystemClock();
        // The order matters: the history needs its memory before Record, and the path is built
        // from the folder. The first failure skips the rest, and m_written then keeps anything
        // from being recorded or written.
        m_written = history.Allocate() && TonerHistoryFolder(m_folder) &&
                    TonerHistoryPath(m_folder, queue, m_path);
        for (int day = 0; m_written && day < 20; ++day) {
            // With endsDaysAgo 1, day 0 lies 20 days back with 60 % and 1000 pages, and day 19
            // lies one day back with 41 % and 2900 pages. The points are recorded from the oldest
            // to the newest.
            history.Record(
                {now - (19 + endsDaysAgo - day) * 86400LL, 60 - day, 1000 + 100 * day});
        }
        m_written = m_written && WriteTonerHistory(m_path, history);
    }
    // Runs after a failed write too; with a path that is still empty the call merely fails.
    ~QueueTonerHistory() { DeleteFileW(m_path); }
    bool Written() const { return m_written; }

private:
    wchar_t m_folder[TONER_PATH_CAPACITY] = L"";
    wchar_t m_path[TONER_PATH_CAPACITY] = L"";
    bool m_written = false;
};

// "-w days=RANGE" and "-c days=RANGE" judge the days of toner left that the queue's history
// forecasts with the printer's answer (40 %, 3000 pages: about 40 days at 100 pages a day);
// without a forecast they raise nothing and say so.
const wchar_t kDriver[] = L"Velmar Q7100 Series PCL6";

TEST(Probe, NagiosDaysThresholdsJudgeTheQueuesTonerForecast)
{
    const wchar_t* queue = L"Probe Forecast Queue";
    // A queue whose port names the printer asked (the port's own name, as no port monitor
    // gives it an address).
    const SpoolerQueue spoolerQueue(queue, kDriver, L"127.0.0.1");
    ASSERT_TRUE(spoolerQueue.Added());
    // Prints to the same address but has no history file, so only the missing forecast sets it
    // apart from the first queue.
    const SpoolerQueue withoutHistory(L"Probe Queue Without History", kDriver, L"127.0.0.1");
    ASSERT_TRUE(withoutHistory.Added());
    QueueTonerHistory history(queue);
    ASSERT_TRUE(history.Written());
    // The page count is split into its low and high byte: 3000 is 184 + 11 * 256.
    PrinterSimulator printer(AF_INET, StatusBlockBuilder().Category(1).Toner(40, 0)
                                          .Paper(3000 & 0xFF, 3000 >> 8).bytes, {});
    ASSERT_TRUE(printer.Running());
    const auto run = [&](const wchar_t* forecastQueue, std::vector<std::wstring> thresholds) {
        std::vector<std::wstring> arguments = {L"--nagios", L"--port",
                                               std::to_wstring(printer.Port()), L"-H",
                                               L"127.0.0.1", L"--queue", forecastQueue};
        arguments.insert(arguments.end(), thresholds.begin(), thresholds.end());
        return RunProbe(arguments);
    };
    // Reads the forecast out of the performance data: 16 is the length of "toner_days_left=", and
    // atoi stops at the ";" after the number. A missing value gives -1, which fails the lower
    // bound of 36.
    const auto daysIn = [](const ProbeRun& probe) {
        const size_t at = probe.output.find("toner_days_left=");
        return at == std::string::npos ? -1 : atoi(probe.output.c_str() + at + 16);
    };

    // Two -w options are allowed here because one judges the days and the other the toner level;
    // two of the same kind are bad arguments. About 40 days are below 60 but not below 7, and 40 %
    // is not below 20, so the days alone raise a WARNING.
    const ProbeRun warning = run(queue, {L"-w", L"days=60:", L"-c", L"days=7:", L"-w", L"20:"});
    EXPECT_EQ(1u, warning.exitCode) << warning.output;
    const int days = daysIn(warning);
    EXPECT_GE(days, 36) << warning.output;
    EXPECT_LE(days, 44) << warning.output;
    // The forecast depends on the clock, so its number is taken from the output once it is known
    // to lie between 36 and 44. Everything around it is then compared exactly, including that the
    // sentence and the performance data give the same number.
    const std::string perf = " | toner=40%;20:;;0;100 toner_days_left=" + std::to_string(days) +
                             ";60:;7:;0; toner_low=0;;;0;15 pages=3000c";
    EXPECT_EQ(std::vector<std::string>{"VQ7100 WARNING - 127.0.0.1: Ready (status 128, code 128), "
                                       "toner days left " + std::to_string(days) +
                                       " (warning 60:)" + perf},
              warning.lines);

    // About 40 days are outside "50:", this time as the critical range; the next run, with "14:",
    // stays OK.
    const ProbeRun critical = run(queue, {L"-c", L"days=50:"});
    EXPECT_EQ(2u, critical.exitCode) << critical.output;
    EXPECT_NE(critical.output.find("(critical 50:)"), std::string::npos) << critical.output;

    const ProbeRun within = run(queue, {L"-w", L"days=14:"});
    EXPECT_EQ(0u, within.exitCode) << within.output;

    // Without a history a days threshold can neither be kept nor broken. The state stays the
    // printer's own OK, the line says that there is no forecast, and toner_days_left is left out
    // instead of being shown as 0.
    const ProbeRun unknown = run(L"Probe Queue Without History", {L"-w", L"days=60:"});
    EXPECT_EQ(0u, unknown.exitCode) << unknown.output;
    EXPECT_EQ(std::vector<std::string>{"VQ7100 OK - 127.0.0.1: Ready (status 128, code 128), no "
                                       "toner forecast | toner=40%;;;0;100 toner_low=0;;;0;15 "
                                       "pages=3000c"},
              unknown.lines);

    // A days threshold needs the queue whose history forecasts; the queue is the plugin's.
    const ProbeRun noQueue = RunProbe({L"--nagios", L"-w", L"days=14:", L"-H", L"127.0.0.1"});
    EXPECT_EQ(3u, noQueue.exitCode);
    EXPECT_NE(noQueue.output.find("VQ7100 UNKNOWN - bad arguments\n"), std::string::npos);
    // --queue without --nagios is a usage error, hence 2. In the plugin's format an empty range
    // after "days=" is refused with 3.
    EXPECT_EQ(2u, RunProbe({L"--queue", queue, L"127.0.0.1"}).exitCode);
    EXPECT_EQ(3u, RunProbe({L"--nagios", L"-w", L"days=", L"--queue", queue, L"-H",
                            L"127.0.0.1"}).exitCode);
}

// The toner history of --queue judges the printer only when the queue prints to it: a queue
// of another printer, or none, is UNKNOWN with a line that says so.
TEST(Probe, NagiosQueueOfAnotherPrinterIsUnknown)
{
    // A queue that prints to a file has a port that is no printer address at all, so it cannot
    // belong to the host asked.
    const SpoolerQueue toFile(L"Probe File Queue", kDriver, L"FILE:");
    ASSERT_TRUE(toFile.Added());
    const SpoolerQueue toPrinter(L"Probe Printer Queue", kDriver, L"127.0.0.1");
    ASSERT_TRUE(toPrinter.Added());
    PrinterSimulator printer(AF_INET, StatusBlockBuilder().Category(1).bytes, {});
    ASSERT_TRUE(printer.Running());
    const std::wstring port = std::to_wstring(printer.Port());
    const struct {
        const wchar_t* queue;
        const wchar_t* host;
        DWORD exitCode;
        std::string line;
    } cases[] = {
        {L"Probe File Queue", L"127.0.0.1", 3,
         "VQ7100 UNKNOWN - printer queue Probe File Queue prints to FILE:, not to 127.0.0.1"},
        {L"Probe Printer Queue", L"127.0.0.2", 3,
         "VQ7100 UNKNOWN - printer queue Probe Printer Queue prints to 127.0.0.1, not to "
         "127.0.0.2"},
        {L"No Such Probe Queue", L"127.0.0.1", 3,
         "VQ7100 UNKNOWN - no printer queue named No Such Probe Queue"},
        // A name of the same address is the same printer.
        {L"Probe Printer Queue", L"localhost", 0, ""},
        {L"probe printer queue", L"127.0.0.1", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.queue) + L" " + c.host));
        const ProbeRun run = RunProbe({L"--nagios", L"--port", port, L"-t", L"3", L"--queue",
                                       c.queue, L"-H", c.host});
        EXPECT_EQ(c.exitCode, run.exitCode) << run.output;
        // An empty text means that only the exit code matters in this row.
        if (!c.line.empty()) {
            EXPECT_EQ(std::vector<std::string>{c.line}, run.lines);
        }
    }
}

// The monitor did not run for 22 days while others printed 100 pages a day: the printer now
// says 19 % and 2200 pages more. The days threshold judges the 19 days left that those weeks
// give as printing time, not the 9 that their pages without their time would.
TEST(Probe, NagiosDaysThresholdsAfterAnAbsence)
{
    const wchar_t* queue = L"Probe Absence Queue";
    const SpoolerQueue spoolerQueue(queue, kDriver, L"127.0.0.1");
    ASSERT_TRUE(spoolerQueue.Added());
    QueueTonerHistory history(queue, 22);
    ASSERT_TRUE(history.Written());
    // The history ends at 2900 pages and 41 %. Now there are 5100 pages and 19 %, so 22 % went in
    // 22 days, which is 1 % a day and leaves 19 days.
    const int counter = 2900 + 2200;
    PrinterSimulator printer(AF_INET, StatusBlockBuilder().Category(1).Toner(19, 0)
                                          .Paper(counter & 0xFF, counter >> 8).bytes, {});
    ASSERT_TRUE(printer.Running());
    const ProbeRun run = RunProbe({L"--nagios", L"--port", std::to_wstring(printer.Port()), L"-H",
                                   L"127.0.0.1", L"--queue", queue, L"-w", L"days=14:"});
    // The threshold of 14 lies between the two possible forecasts: 19 days stay OK, while 9 would
    // raise a WARNING.
    EXPECT_EQ(0u, run.exitCode) << run.output;
    const size_t at = run.output.find("toner_days_left=");
    ASSERT_NE(at, std::string::npos) << run.output;
    // 15 % of 19 is 2.85, so whole numbers from 17 to 21 pass.
    EXPECT_NEAR(atoi(run.output.c_str() + at + 16), 19, 19 * 0.15) << run.output;
}

// Help and version go to standard output and end with 0, also in the plugin's format; a host
// name that does not resolve is UNKNOWN, not a printer that is down.
TEST(Probe, NagiosHelpVersionAndAnUnresolvableHost)
{
    for (const wchar_t* option : {L"-h", L"--help"}) {
        const ProbeRun help = RunProbe({L"--nagios", option});
        EXPECT_EQ(0u, help.exitCode);
        ASSERT_FALSE(help.lines.empty());
        EXPECT_EQ(0u, help.lines[0].find("usage: vq7100probe"));
        EXPECT_NE(help.output.find("-w, --warning RANGE"), std::string::npos);
    }
    for (const wchar_t* option : {L"-V", L"--version"}) {
        // The option stands before --nagios here and after it in the help runs, so neither order
        // may matter.
        const ProbeRun version = RunProbe({option, L"--nagios"});
        EXPECT_EQ(0u, version.exitCode);
        // The product name comes from the shared macro, but the number is written out, so this
        // line has to change together with the program's version.
        EXPECT_EQ(std::vector<std::string>{"vq7100probe 7.1.3.1 (" PRODUCT_NAME ")"},
                  version.lines);
    }

    // A host name may begin with a digit; names under the reserved ".invalid" resolve nowhere.
    for (const wchar_t* name : {L"no-such-printer..invalid", L"1nosuchhost.invalid"}) {
        // The state must be UNKNOWN with 3; the CRITICAL of a silent printer would send someone to
        // a device that was never asked.
        const ProbeRun unresolvable = RunProbe({L"--nagios", L"-t", L"15", L"-H", name});
        EXPECT_EQ(3u, unresolvable.exitCode);
        EXPECT_EQ(std::vector<std::string>{"VQ7100 UNKNOWN - cannot resolve the host name " +
                                           std::string(name, name + wcslen(name))},
                  unresolvable.lines);
    }
}

// A host name is asked whole up to 253 characters; a longer text is no host name, even where
// the system's resolver makes something of it: it is told as a name that does not resolve,
// not as a printer that did not answer. Zeros before "177.0.0.1" (octal 127) make texts of
// any length that the resolver reads as 127.0.0.1 by itself, with no hosts file and no query.
TEST(Probe, NagiosHostNamesLongerThan253CharactersDoNotResolve)
{
    PrinterSimulator printer(AF_INET, StatusBlockBuilder().Category(1).bytes, {});
    ASSERT_TRUE(printer.Running());
    const struct {
        size_t length;
        DWORD exitCode;
        const char* start;
    } cases[] = {
        {253, 0, "VQ7100 OK - "},
        {254, 3, "VQ7100 UNKNOWN - cannot resolve the host name "},
        {300, 3, "VQ7100 UNKNOWN - cannot resolve the host name "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string name = std::string(c.length - 9, '0') + "177.0.0.1";
        const ProbeRun run = RunProbe({L"--nagios", L"--port", std::to_wstring(printer.Port()),
                                       L"-t", L"3", L"-H", std::wstring(name.begin(), name.end())});
        EXPECT_EQ(c.exitCode, run.exitCode) << run.output;
        ASSERT_EQ(1u, run.lines.size()) << run.output;
        // The message has to repeat the name in full, even at 300 characters, and not a shortened
        // form of it.
        EXPECT_EQ(0u, run.lines[0].find(c.start + name)) << run.lines[0];
    }
}

// The real peer: snmpd started by the CTest fixture (see fixtures/snmpd).
TEST(ProbeWithSnmpd, PrintsTheAgentsStatusBlock)
{
    USHORT port = 0;
    if (!SnmpdPort(port)) {
        GTEST_SKIP() << "snmpd runs only under CTest (VQ_SNMPD_PORT_FILE not set)";
    }

    // fixtures/snmpd/status-block.hex: category 5, sleep 15, toner 40, byte 3 = 0x12.
    const ProbeRun run =
        RunProbe({L"--community", L"zazevu", L"--port", std::to_wstring(port), L"127.0.0.1"});
    EXPECT_EQ(0u, run.exitCode);
    const std::vector<std::string> expected = {
        "Status=128", "ValueCode=132", "Report=1",       "SleepTime=15",     "TonerRemain=40",
        "TonerLow=2", "TrayWarning=1", "PaperNum=10000", "JobOwner=support",
    };
    EXPECT_EQ(expected, run.lines);

    // An SNMP agent drops a request with a community it does not accept, so the probe sees only
    // silence. The short -t 2 keeps that wait brief.
    const ProbeRun refused = RunProbe(
        {L"--community", L"public", L"--port", std::to_wstring(port), L"-t", L"2", L"127.0.0.1"});
    EXPECT_EQ(1u, refused.exitCode);
    EXPECT_EQ(std::vector<std::string>{"No answer from 127.0.0.1"}, refused.lines)
        << "the agent ignores another community";

    // An agent without the status object for this community: its error is told.
    const ProbeRun noObject =
        RunProbe({L"--nagios", L"--community", L"no-status-object-view", L"--port",
                  std::to_wstring(port), L"-t", L"2", L"-H", L"127.0.0.1"});
    EXPECT_EQ(2u, noObject.exitCode);
    EXPECT_EQ(std::vector<std::string>{"VQ7100 CRITICAL - wrong reply from 127.0.0.1: error "
                                       "status 2 (noSuchName)"},
              noObject.lines);
}

// Writes the bytes as they are, with no translation of line ends, so a test decides between "\r\n"
// and "\n". The handle shares the file with nobody; it is closed on return, before the probe has
// to open the file. A write that stored fewer bytes than asked counts as a failure.
bool WriteTextFile(const std::wstring& path, const std::string& text)
{
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written,
                             nullptr) && written == text.size();
}

// The v3 users of snmpd answer the probe with the block version 1 gives; a refusal is told in
// words with the plugin's CRITICAL state, a passphrase never. Passphrases also come from the
// first line of a file.
TEST(ProbeWithSnmpd, AsksOverSnmpv3WithNetSnmpsOptions)
{
    USHORT port = 0;
    if (!SnmpdPort(port)) {
        GTEST_SKIP() << "snmpd runs only under CTest (VQ_SNMPD_PORT_FILE not set)";
    }
    const std::wstring portText = std::to_wstring(port);
    // The version 1 answer is the yardstick for the v3 runs below. It must succeed first, or two
    // equal failures could pass as equal reports.
    const ProbeRun v1 = RunProbe({L"--port", portText, L"--community", L"zazevu", L"127.0.0.1"});
    ASSERT_EQ(0u, v1.exitCode);
    // Some rows leave options out on purpose. Two passphrases without -l must mean authPriv, and
    // -X without -x must pick a cipher the user has. The last user signs its messages but does not
    // encrypt them, so it needs no -X.
    const std::vector<std::vector<std::wstring>> users = {
        {L"-u", L"v3sha256", L"-a", L"SHA-256", L"-A", L"sha256-auth-pass", L"-x", L"AES",
         L"-X", L"sha256-priv-pass"},
        {L"-u", L"v3sha512", L"-l", L"authPriv", L"-a", L"SHA-512", L"-A", L"sha512-auth-pass",
         L"-X", L"sha512-priv-pass"},
        {L"-u", L"v3sha1", L"-a", L"SHA", L"-A", L"sha1-auth-pass", L"-X", L"sha1-priv-pass"},
        {L"-u", L"v3md5", L"-l", L"authNoPriv", L"-a", L"MD5", L"-A", L"md5-auth-pass"},
    };
    for (const auto& user : users) {
        std::vector<std::wstring> arguments = {L"-v", L"3", L"--port", portText};
        arguments.insert(arguments.end(), user.begin(), user.end());
        arguments.push_back(L"127.0.0.1");
        const ProbeRun run = RunProbe(arguments);
        EXPECT_EQ(0u, run.exitCode) << run.output;
        EXPECT_EQ(v1.lines, run.lines) << testing::PrintToString(user[1]);
    }

    // A wrong passphrase, a user the agent does not have, and encryption asked for a user that can
    // only sign. The agent reports each of these, so the probe can name the cause instead of
    // ending with "no answer".
    const struct {
        std::vector<std::wstring> options;
        const char* line;
    } refusals[] = {
        {{L"-u", L"v3sha256", L"-A", L"not-the-auth-pass", L"-X", L"sha256-priv-pass"},
         "VQ7100 CRITICAL - wrong reply from 127.0.0.1: SNMPv3: wrong digest"},
        {{L"-u", L"nobody", L"-A", L"sha256-auth-pass", L"-X", L"sha256-priv-pass"},
         "VQ7100 CRITICAL - wrong reply from 127.0.0.1: SNMPv3: unknown user name"},
        {{L"-u", L"v3authonly", L"-A", L"authonly-pass", L"-X", L"authonly-priv"},
         "VQ7100 CRITICAL - wrong reply from 127.0.0.1: SNMPv3: unsupported security level"},
    };
    for (const auto& refusal : refusals) {
        std::vector<std::wstring> arguments = {L"--nagios", L"-v", L"3", L"--port", portText,
                                               L"-t", L"3"};
        arguments.insert(arguments.end(), refusal.options.begin(), refusal.options.end());
        arguments.push_back(L"-H");
        arguments.push_back(L"127.0.0.1");
        const ProbeRun run = RunProbe(arguments);
        EXPECT_EQ(2u, run.exitCode) << refusal.line;
        EXPECT_EQ(std::vector<std::string>{refusal.line}, run.lines);
        // Every -A value in these rows contains "pass" and no expected line does, so finding it
        // would mean that a passphrase was printed.
        EXPECT_EQ(run.output.find("pass"), std::string::npos) << run.output;
    }

    // The passphrases from files' first lines.
    wchar_t temp[MAX_PATH];
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
    // GetTempPathW returns a path that ends in a backslash, so the name can follow directly. The
    // process id keeps test programs that run at the same time from using each other's files.
    const std::wstring stem = std::wstring(temp) + L"vq7100probe-" +
                              std::to_wstring(GetCurrentProcessId());
    const std::wstring authFile = stem + L"-auth.txt";
    const std::wstring privFile = stem + L"-priv.txt";
    // One file ends its first line with "\r\n" and has a second line, the other uses a bare "\n".
    // Any line end or further text left in a passphrase would make the agent refuse it.
    ASSERT_TRUE(WriteTextFile(authFile, "sha256-auth-pass\r\nsecond line\r\n"));
    ASSERT_TRUE(WriteTextFile(privFile, "sha256-priv-pass\n"));
    // No -a, -x or -l is given, so the defaults have to suit this user, who was asked with SHA-256
    // and AES above.
    const ProbeRun fromFiles =
        RunProbe({L"-v", L"3", L"--port", portText, L"-u", L"v3sha256", L"--auth-file", authFile,
                  L"--priv-file", privFile, L"127.0.0.1"});
    // Deleted before the checks, so that a failing check does not leave the files behind.
    DeleteFileW(authFile.c_str());
    DeleteFileW(privFile.c_str());
    EXPECT_EQ(0u, fromFiles.exitCode);
    EXPECT_EQ(v1.lines, fromFiles.lines);
}

// Options the v3 exchange cannot ask with are bad arguments: UNKNOWN for the plugin.
TEST(Probe, BadSnmpv3OptionsAreUnknown)
{
    // Each row lacks something or has one thing too many: an algorithm or security level that is
    // not offered, a passphrase of only five characters, a file that cannot be opened, or a
    // community beside a v3 user. No printer runs, as these must be refused before anything is
    // sent.
    const std::vector<std::vector<std::wstring>> bad = {
        {L"-u", L"alice", L"-A", L"long-enough", L"-X", L"long-enough"},  // without -v 3
        {L"-v", L"2c", L"-u", L"alice"},
        {L"-v", L"3", L"-A", L"long-enough", L"-X", L"long-enough"},       // no user
        {L"-v", L"3", L"-u", L"alice", L"-A", L"short", L"-X", L"long-enough"},
        {L"-v", L"3", L"-u", L"alice", L"-A", L"long-enough"},             // authPriv, no -X
        {L"-v", L"3", L"-u", L"alice", L"-a", L"SHA-224", L"-A", L"long-enough", L"-X",
         L"long-enough"},
        {L"-v", L"3", L"-u", L"alice", L"-x", L"DES", L"-A", L"long-enough", L"-X",
         L"long-enough"},
        {L"-v", L"3", L"-u", L"alice", L"-l", L"noAuthNoPriv"},
        {L"-v", L"3", L"-u", L"alice", L"--auth-file", L"Z:\\no\\such\\file", L"-X",
         L"long-enough"},
        {L"-v", L"3", L"--community", L"zazevu", L"-u", L"alice", L"-A", L"long-enough", L"-X",
         L"long-enough"},
    };
    for (const auto& options : bad) {
        std::vector<std::wstring> arguments = {L"--nagios"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(L"-H");
        arguments.push_back(L"127.0.0.1");
        const ProbeRun run = RunProbe(arguments);
        EXPECT_EQ(3u, run.exitCode) << testing::PrintToString(options[1]);
        // The long passphrase must not come back in the error text or the usage, not even when the
        // mistake lies in another option.
        EXPECT_EQ(run.output.find("long-enough"), std::string::npos);
    }
}

}  // namespace

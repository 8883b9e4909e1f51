#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "fixtures/PrinterSimulator.h"
#include "fixtures/SnmpdPeer.h"
#include "fixtures/StatusBlockBuilder.h"
#include "framework/Handles.h"
#include "network/SnmpStatusRequest.h"

namespace {

constexpr DWORD PROBE_TIMEOUT_MS = 20000;

struct ProbeRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::vector<std::string> lines;  // standard output and error, in UTF-8, without "\r\n"
};

// Runs dist's vq7100probe.exe with the arguments, its output captured through a pipe.
ProbeRun RunProbe(const std::vector<std::wstring>& arguments)
{
    ProbeRun run;
    std::wstring commandLine = L"\"" DIST_DIR_WIN L"\\vq7100probe.exe\"";
    for (const std::wstring& argument : arguments) {
        commandLine += L" \"" + argument + L"\"";
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    KernelHandle readEnd;
    KernelHandle writeEnd;
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 1 << 16)) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    readEnd.Reset(read);
    writeEnd.Reset(write);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = write;
    startup.hStdError = write;
    PROCESS_INFORMATION process{};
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
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, PROBE_TIMEOUT_MS);
        ADD_FAILURE() << "the probe did not end in time";
    }
    std::string output;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(read, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        output.append(chunk, got);
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);

    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) {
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

std::vector<BYTE> RequestFor(const char* community)
{
    BYTE request[STATUS_REQUEST_CAPACITY];
    return std::vector<BYTE>(request, request + BuildStatusRequest(community, request));
}

TEST(Probe, PrintsWhatTheSimulatedPrinterAnswered)
{
    StatusBlockBuilder block;
    block.Category(6).Sleep(5).Toner(61, 4, 3).Owner("alice").Flags(14).Codes(0x21, 0, 0, 0)
        .Paper(0x10, 0x27);
    const std::vector<std::string> expected = {
        "Status=1",      "ValueCode=33", "Report=1",   "SleepTime=5",     "TonerRemain=61",
        "TonerLow=4",    "TrayWarning=3", "PaperNum=10000", "JobOwner=alice",
    };
    for (const auto& peer : {std::make_pair(AF_INET, L"127.0.0.1"), std::make_pair(AF_INET6, L"::1")}) {
        SCOPED_TRACE(testing::Message() << peer.second);
        PrinterSimulator printer(peer.first, block.bytes, {});
        ASSERT_TRUE(printer.Running());
        const ProbeRun run = RunProbe({L"--community", L"lab-7", L"--port",
                                       std::to_wstring(printer.Port()), peer.second});
        printer.Stop();
        EXPECT_EQ(0u, run.exitCode);
        EXPECT_EQ(expected, run.lines);
        ASSERT_FALSE(printer.Requests().empty());
        EXPECT_EQ(RequestFor("lab-7"), printer.Requests()[0]);
    }
}

TEST(Probe, UnknownCategoryIsShownUnplaced)
{
    StatusBlockBuilder block;
    block.Category(9).Toner(3, 1).Owner("bob");
    PrinterSimulator printer(AF_INET, block.bytes, {});
    const ProbeRun run = RunProbe({L"--port", std::to_wstring(printer.Port()), L"127.0.0.1"});
    EXPECT_EQ(0u, run.exitCode);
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
    block.Category(1).Owner("pc\r\nStatus=1");
    PrinterSimulator printer(AF_INET, block.bytes, {});
    const ProbeRun run = RunProbe({L"--port", std::to_wstring(printer.Port()), L"127.0.0.1"});
    EXPECT_EQ(0u, run.exitCode);
    ASSERT_EQ(9u, run.lines.size());
    EXPECT_EQ("Status=128", run.lines[0]);
    EXPECT_EQ("JobOwner=pcStatus=1", run.lines[8]);
}

TEST(Probe, SilentPrinterIsOneLineAndExitCodeOne)
{
    StatusBlockBuilder block;
    PrinterSimulator printer(AF_INET, block.bytes, {0, 0, false});
    const ProbeRun run = RunProbe({L"--port", std::to_wstring(printer.Port()), L"127.0.0.1"});
    EXPECT_EQ(1u, run.exitCode);
    EXPECT_EQ(std::vector<std::string>{"No answer from 127.0.0.1"}, run.lines);
    printer.Stop();
    EXPECT_EQ(3u, printer.Requests().size());
}

TEST(Probe, UsbPrinterThatIsNotThereGivesNoAnswer)
{
    const ProbeRun run = RunProbe({L"--usb", L"USB001"});
    EXPECT_EQ(1u, run.exitCode);
    EXPECT_EQ(std::vector<std::string>{"No answer from USB001"}, run.lines);
}

TEST(Probe, BadArgumentsShowTheUsage)
{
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
            shown += " [" + std::string(argument.begin(), argument.end()) + "]";
        }
        SCOPED_TRACE(shown);
        const ProbeRun run = RunProbe(arguments);
        EXPECT_EQ(2u, run.exitCode);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(0u, run.lines[0].find("usage: vq7100probe"));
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

    const ProbeRun refused =
        RunProbe({L"--community", L"public", L"--port", std::to_wstring(port), L"127.0.0.1"});
    EXPECT_EQ(1u, refused.exitCode);
}

}  // namespace

/*
 * Drives a MetricsFile through query cycles against real folders and checks the text it leaves on
 * disk, when it removes its file and when it reports a failure. The tests steer it through two
 * globals: g_directory, which ReadTestDirectory hands over as the configured folder, and g_nowMs,
 * which TestClock returns as the time. MetricsFileTest resets both before each of its tests, and
 * CountingReport collects what is reported. The remaining tests call ComposeMetricsFilePath and
 * ReadMetricsDirectorySetting directly, the latter with real registry values and policies.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/FileBytes.h"
#include "fixtures/MachineAndUserPolicy.h"
#include "fixtures/RegistryValue.h"
#include "fixtures/TempStatusFile.h"
#include "framework/Handles.h"
#include "metrics/MetricsDirectorySetting.h"
#include "metrics/MetricsFile.h"
#include "statusfile/StatusFile.h"

namespace {

// Keeps each report as one entry in three parallel vectors, so index i of paths, durations and
// errors belongs to the same call. An empty paths vector therefore means that nothing was
// reported.
class CountingReport : public MetricsProblemReport {
public:
    void ReportUnwritable(const wchar_t* path, DWORD minutes, DWORD error) override
    {
        // The text is copied into a std::wstring, so the entry stays valid whatever becomes of the
        // caller's buffer.
        paths.push_back(path);
        durations.push_back(minutes);
        errors.push_back(error);
    }
    std::vector<std::wstring> paths;
    std::vector<DWORD> durations;
    std::vector<DWORD> errors;
};

// The metrics folder that the settings name, as the test sets it; empty: none.
std::wstring g_directory;
// Takes the array by reference, so that only a buffer of exactly METRICS_PATH_CAPACITY characters
// compiles. The result is false for an empty g_directory, which stands for metrics turned off.
bool ReadTestDirectory(wchar_t (&directory)[METRICS_PATH_CAPACITY])
{
    wcsncpy(directory, g_directory.c_str(), METRICS_PATH_CAPACITY - 1);
    // wcsncpy writes no terminator when the source fills the whole count, so the last element is
    // set by hand.
    directory[METRICS_PATH_CAPACITY - 1] = L'\0';
    return !g_directory.empty();
}

// The writer's clock, moved by the test.
ULONGLONG g_nowMs = 0;
// Has the signature of GetTickCount64. Time stands still unless a test changes g_nowMs, so cycles
// run without moving it all happen at the same instant.
ULONGLONG WINAPI TestClock()
{
    return g_nowMs;
}

// A fresh folder in the temporary folder, removed with what it holds.
class TempFolder {
public:
    TempFolder()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW ends its result with a backslash, so none is added here. The process ID
        // separates test runs going on at the same time, and the counter separates folders within
        // one run: process 812 gets vq_metrics_812_1, then vq_metrics_812_2.
        m_path = std::wstring(temp) + L"vq_metrics_" + std::to_wstring(GetCurrentProcessId()) +
                 L"_" + std::to_wstring(++s_count);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempFolder()
    {
        // Files() has finished its search and closed the handle before the first deletion. It
        // lists plain files only, and RemoveDirectoryW needs an empty folder, so a test that makes
        // a subfolder has to remove it itself, as the one with "gone" does.
        for (const std::wstring& name : Files()) {
            DeleteFileW((m_path + L"\\" + name).c_str());
        }
        RemoveDirectoryW(m_path.c_str());
    }
    // Returned by reference, so a c_str() pointer taken from it, as in the policy table below,
    // stays valid as long as the TempFolder lives.
    const std::wstring& Path() const { return m_path; }
    // Gives bare names without the path, in whatever order the file system yields them. A test
    // that expects more than one file has to sort the result first.
    std::vector<std::wstring> Files() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((m_path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                // Also drops the "." and ".." entries that the "*" pattern finds, so an empty
                // folder gives an empty vector.
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                    names.push_back(found.cFileName);
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        return names;
    }

private:
    static inline int s_count = 0;
    std::wstring m_path;
};

// Fields not named here stay zero from the initializer. wcscpy checks no length, so both texts
// must fit their arrays in the record together with the terminator.
PrinterStatusRecord Record(const wchar_t* name, const wchar_t* port, BYTE status, BYTE code)
{
    PrinterStatusRecord record = {};
    wcscpy(record.szPrinterName, name);
    wcscpy(record.szPortName, port);
    record.byStatus = status;
    record.byValueCode = code;
    return record;
}

TEST(MetricsFilePath, UserNameIsMadeSafeForAFileName)
{
    struct Case {
        const wchar_t* directory;
        const wchar_t* user;
        DWORD session;
        const wchar_t* path;
    };
    // The rows cover a folder with and without a trailing backslash, which must not be doubled;
    // nine characters that Windows forbids in file names, each turned into one underscore; Hebrew
    // letters, which stay; the largest DWORD as session; and an empty user, which leaves two
    // underscores in a row.
    const Case cases[] = {
        {L"C:\\metrics", L"alice", 1, L"C:\\metrics\\vq7100_alice_1.prom"},
        {L"C:\\metrics\\", L"alice", 2, L"C:\\metrics\\vq7100_alice_2.prom"},
        {L"C:\\m", L"a/b\\c:d*e?f\"g<h>i|j", 0, L"C:\\m\\vq7100_a_b_c_d_e_f_g_h_i_j_0.prom"},
        {L"C:\\m", L"\x05d3\x05e0\x05d4", 4294967295u,
         L"C:\\m\\vq7100_\x05d3\x05e0\x05d4_4294967295.prom"},
        {L"C:\\m", L"", 3, L"C:\\m\\vq7100__3.prom"},
    };
    for (const Case& c : cases) {
        wchar_t path[METRICS_PATH_CAPACITY];
        EXPECT_TRUE(ComposeMetricsFilePath(c.directory, c.user, c.session, path));
        EXPECT_STREQ(path, c.path);
    }
    wchar_t path[METRICS_PATH_CAPACITY];
    EXPECT_FALSE(ComposeMetricsFilePath(L"", L"alice", 1, path));
    // The folder alone would fit, but not the whole path: "C:\" and the x's make capacity - 19
    // characters, and "\vq7100_alice_1.prom" adds 20. That is capacity + 1, before the terminator.
    const std::wstring deep = L"C:\\" + std::wstring(METRICS_PATH_CAPACITY - 22, L'x');
    EXPECT_FALSE(ComposeMetricsFilePath(deep.c_str(), L"alice", 1, path));
}

class MetricsFileTest : public ::testing::Test {
protected:
    // The fixture's members are constructed before SetUp runs, so folder already exists here. The
    // globals outlive a test, so each one has to start from known values.
    void SetUp() override
    {
        g_directory = folder.Path();
        g_nowMs = 1000;
    }
    void TearDown() override { g_directory.clear(); }

    // Runs one cycle over the given facts. These hold pointers to the records, so a test keeps its
    // records alive for the call. The 0.5 is the same for every cycle, and no test looks for it in
    // the text.
    void Cycle(MetricsFile& file, const std::vector<PrinterCycleFacts>& facts)
    {
        file.OnCycleEnd(facts.data(), facts.size(), 0.5);
    }

    // The fixture's members outlive the test body, and with it the MetricsFile that each test
    // makes as a local and hands the report to.
    TempStatusFile statusFile;
    TempFolder folder;
    CountingReport report;
};

TEST_F(MetricsFileTest, EachCycleReplacesTheWholeFileAndTheEndRemovesIt)
{
    MetricsFile metrics(&ReadTestDirectory, L"bob", 1, "7.1.3.1", report, &TestClock);
    const std::wstring path = folder.Path() + L"\\vq7100_bob_1.prom";

    // The quotes in the name check the escaping: inside a label value each one must appear in the
    // file as a backslash and a quote.
    PrinterStatusRecord ready = Record(L"Front \"desk\"", L"USB001", STATUS_NO_ERROR, CODE_READY);
    WriteStatusNumber(ready.szPrinterName, L"TonerRemain", 61);
    WriteStatusNumber(ready.szPrinterName, L"TonerLow", 0);
    WriteStatusNumber(ready.szPrinterName, L"PaperNum", 10000);
    Cycle(metrics, {{&ready, PORT_USB, true, false, 0}});
    EXPECT_EQ(metrics.Path(), path);
    std::string text = ReadFileBytes(path);
    EXPECT_NE(text.find("vq7100_printer_toner_remaining_percent{user=\"bob\",session=\"1\","
                        "printer=\"Front "
                        "\\\"desk\\\"\",port=\"USB001\",port_type=\"usb\"} 61\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("vq7100_printer_pages_total{user=\"bob\",session=\"1\","
                        "printer=\"Front \\\"desk\\\"\","
                        "port=\"USB001\",port_type=\"usb\"} 10000\n"),
              std::string::npos);

    // The next cycle's file holds that cycle alone; nothing else is left in the folder.
    PrinterStatusRecord hebrew =
        Record(L"\x05de\x05d3\x05e4\x05e1\x05ea", L"127.0.0.1", STATUS_OFFLINE, 0);
    Cycle(metrics, {{&hebrew, PORT_NETWORK, false, true, 0}});
    text = ReadFileBytes(path);
    EXPECT_EQ(text.find("Front"), std::string::npos);
    // The label is expected in UTF-8, whereas the record holds UTF-16: the first letter, 05DE,
    // becomes the bytes D7 9E.
    EXPECT_NE(text.find("vq7100_printer_attention{user=\"bob\",session=\"1\","
                        "printer=\"\xd7\x9e\xd7\x93\xd7\xa4"
                        "\xd7\xa1\xd7\xaa\",port=\"127.0.0.1\",port_type=\"network\"} 1\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(folder.Files(), std::vector<std::wstring>{L"vq7100_bob_1.prom"});
    EXPECT_TRUE(report.paths.empty());

    metrics.OnQueryingEnded();
    EXPECT_TRUE(folder.Files().empty());
}

TEST_F(MetricsFileTest, OnlyAFailureThatLastsIsReportedAndOnceUntilAWriteSucceeds)
{
    // The subfolder is named but not created, so every write fails until CreateDirectoryW makes it
    // further down.
    const std::wstring gone = folder.Path() + L"\\gone";
    g_directory = gone;
    MetricsFile metrics(&ReadTestDirectory, L"carol", 2, "7.1.3.1", report, &TestClock);

    PrinterStatusRecord printer = Record(L"P", L"USB001", STATUS_NO_ERROR, CODE_READY);
    // A cycle every 2 s for just under the time that counts as lasting: nothing is said.
    const ULONGLONG start = g_nowMs;
    // The clock moves after each cycle, so the last one here still runs less than
    // METRICS_LASTING_FAILURE_MS after the first failure at start.
    for (; g_nowMs - start < METRICS_LASTING_FAILURE_MS; g_nowMs += 2000) {
        Cycle(metrics, {{&printer, PORT_USB, false, false, 0}});
    }
    EXPECT_TRUE(report.paths.empty());
    // The first of these cycles is at or just past the limit and makes the one report. The other
    // two, 2 s and 4 s later, must add none.
    for (int cycle = 0; cycle < 3; ++cycle, g_nowMs += 2000) {
        Cycle(metrics, {{&printer, PORT_USB, false, false, 0}});
    }
    ASSERT_EQ(report.paths.size(), 1u);
    EXPECT_EQ(report.paths[0], gone + L"\\vq7100_carol_2.prom");
    EXPECT_EQ(report.durations[0], METRICS_LASTING_FAILURE_MS / 60000);
    EXPECT_NE(report.errors[0], 0u);
    EXPECT_FALSE(statusFile.Exists()) << "the status file is not touched";

    CreateDirectoryW(gone.c_str(), nullptr);
    Cycle(metrics, {{&printer, PORT_USB, false, false, 0}});
    EXPECT_EQ(report.paths.size(), 1u);
    // Removes the metrics file, without which RemoveDirectoryW would fail on a folder that is not
    // empty and the next cycles would succeed.
    metrics.OnQueryingEnded();
    RemoveDirectoryW(gone.c_str());
    // The first cycle begins a new failure, and the second comes exactly
    // METRICS_LASTING_FAILURE_MS later. That is enough for the second report, so the limit itself
    // already counts as lasting.
    for (int cycle = 0; cycle < 2; ++cycle, g_nowMs += METRICS_LASTING_FAILURE_MS) {
        Cycle(metrics, {{&printer, PORT_USB, false, false, 0}});
    }
    EXPECT_EQ(report.paths.size(), 2u) << "a new lasting failure after a success is reported again";
}

// A collector that reads the file without letting it be deleted makes the replace fail while
// it reads: the file keeps the last cycle's text, the next cycle after it lets go writes, and
// nothing is reported.
TEST_F(MetricsFileTest, AReaderHoldingTheFileForAMomentIsNoProblem)
{
    MetricsFile metrics(&ReadTestDirectory, L"dave", 3, "7.1.3.1", report, &TestClock);
    PrinterStatusRecord first = Record(L"First", L"USB001", STATUS_NO_ERROR, CODE_READY);
    PrinterStatusRecord second = Record(L"Second", L"USB001", STATUS_NO_ERROR, CODE_READY);
    Cycle(metrics, {{&first, PORT_USB, false, false, 0}});
    const std::wstring path = metrics.Path();
    {
        // Leaving out FILE_SHARE_DELETE is what blocks the replace: Windows then refuses to delete
        // or rename over the file while this handle is open. Sharing for reading lets
        // ReadFileBytes open it meanwhile.
        FileHandle reader(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(reader);
        // The failed cycles run from 1000 to 9000 ms on the test clock. The empty report at the
        // end relies on METRICS_LASTING_FAILURE_MS being longer than that.
        for (int cycle = 0; cycle < 5; ++cycle, g_nowMs += 2000) {
            Cycle(metrics, {{&second, PORT_USB, false, false, 0}});
        }
        EXPECT_NE(ReadFileBytes(path).find("First"), std::string::npos)
            << "the held file cannot be replaced";
    }
    Cycle(metrics, {{&second, PORT_USB, false, false, 0}});
    EXPECT_NE(ReadFileBytes(path).find("Second"), std::string::npos);
    EXPECT_EQ(folder.Files(), std::vector<std::wstring>{L"vq7100_dave_3.prom"});
    EXPECT_TRUE(report.paths.empty());
    metrics.OnQueryingEnded();
}

// A policy or setting that names another folder, or none, counts from the next cycle.
TEST_F(MetricsFileTest, TheFolderNamedAtEachCycleIsTheOneWrittenAndAnOldOneIsCleared)
{
    // One MetricsFile goes through no folder, the first folder, the second and none again, with
    // one cycle after each change. A single cycle must both write the new file and remove the
    // previous one.
    TempFolder other;
    MetricsFile metrics(&ReadTestDirectory, L"erin", 4, "7.1.3.1", report, &TestClock);
    PrinterStatusRecord printer = Record(L"P", L"USB001", STATUS_NO_ERROR, CODE_READY);

    g_directory.clear();
    Cycle(metrics, {{&printer, PORT_USB, false, false, 0}});
    EXPECT_TRUE(folder.Files().empty()) << "no folder named: no metrics";

    g_directory = folder.Path();
    Cycle(metrics, {{&printer, PORT_USB, false, false, 0}});
    EXPECT_EQ(folder.Files(), std::vector<std::wstring>{L"vq7100_erin_4.prom"});

    g_directory = other.Path();
    Cycle(metrics, {{&printer, PORT_USB, false, false, 0}});
    EXPECT_TRUE(folder.Files().empty());
    EXPECT_EQ(other.Files(), std::vector<std::wstring>{L"vq7100_erin_4.prom"});

    g_directory.clear();
    Cycle(metrics, {{&printer, PORT_USB, false, false, 0}});
    EXPECT_TRUE(other.Files().empty());
    EXPECT_TRUE(report.paths.empty());
}

// The file of a folder no longer named, held at that moment by a reader that does not let it
// be deleted (windows_exporter's textfile collector), goes once the reader lets go: at a
// later cycle, or at the end. Named again while held, the file is the one written, not one to
// remove.
TEST_F(MetricsFileTest, AFileHeldWhenItsFolderIsNoLongerNamedGoesOnceLetGo)
{
    struct Case {
        const char* name;
        bool endsNext;    // the monitor ends, with no cycle, once the reader lets go
        bool namedAgain;  // the old folder is named again while held
    };
    const Case cases[] = {
        {"let go, then a cycle", false, false},
        {"let go, then the end", true, false},
        {"named again while held", false, true},
    };
    for (const Case& c : cases) {
        TempFolder old;
        TempFolder other;
        g_directory = old.Path();
        MetricsFile metrics(&ReadTestDirectory, L"fay", 5, "7.1.3.1", report, &TestClock);
        PrinterStatusRecord printer = Record(L"P", L"USB001", STATUS_NO_ERROR, CODE_READY);
        Cycle(metrics, {{&printer, PORT_USB, false, false}});
        // Copied now, because the path changes once another folder is named.
        const std::wstring held = metrics.Path();
        {
            FileHandle reader(CreateFileW(held.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(reader) << c.name;
            g_directory = other.Path();
            // The old file cannot be deleted yet, but that must not keep the new folder from being
            // written. The clock never moves in this test, so no failure can grow into a lasting
            // one.
            for (int cycle = 0; cycle < 3; ++cycle) {
                Cycle(metrics, {{&printer, PORT_USB, false, false}});
            }
            EXPECT_EQ(old.Files(), std::vector<std::wstring>{L"vq7100_fay_5.prom"}) << c.name;
            EXPECT_EQ(other.Files(), std::vector<std::wstring>{L"vq7100_fay_5.prom"}) << c.name;
            if (c.namedAgain) {
                g_directory = old.Path();
                // Back in the old folder, the file in the other one goes, while the write to the
                // held file fails. The cycle after the reader's block then writes it.
                Cycle(metrics, {{&printer, PORT_USB, false, false}});
            }
        }
        if (c.endsNext) {
            metrics.OnQueryingEnded();
        } else {
            Cycle(metrics, {{&printer, PORT_USB, false, false}});
        }
        // Before the final end, a further cycle leaves only the file in the other folder, an ended
        // monitor leaves none, and a folder named again leaves only the old file.
        EXPECT_EQ(old.Files().size(), c.namedAgain ? 1u : 0u) << c.name;
        EXPECT_EQ(other.Files().size(), c.endsNext || c.namedAgain ? 0u : 1u) << c.name;
        metrics.OnQueryingEnded();
        EXPECT_TRUE(old.Files().empty()) << c.name;
        EXPECT_TRUE(other.Files().empty()) << c.name;
    }
    EXPECT_TRUE(report.paths.empty());
}

// Another user of a shared folder who makes a file of the name a temporary file once had,
// and keeps it open, neither stops the writes nor has the file written into or removed.
TEST_F(MetricsFileTest, TheTemporaryFileIsNeverOneThatWasThere)
{
    const std::wstring planted = folder.Path() + L"\\vq7100_gus_6.prom.tmp";
    {
        FileHandle file(CreateFileW(planted.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.Get(), "planted", 7, &written, nullptr));
    }
    // Shares reading only, so nobody else can write, delete or rename the file. A writer that
    // insisted on this name would fail in all three cycles below.
    FileHandle holder(CreateFileW(planted.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    MetricsFile metrics(&ReadTestDirectory, L"gus", 6, "7.1.3.1", report, &TestClock);
    PrinterStatusRecord printer = Record(L"P", L"USB001", STATUS_NO_ERROR, CODE_READY);
    for (int cycle = 0; cycle < 3; ++cycle) {
        Cycle(metrics, {{&printer, PORT_USB, false, false}});
        EXPECT_NE(ReadFileBytes(metrics.Path()).find("vq7100_printer_up"), std::string::npos);
    }
    // Let go before the end, so that the planted file could now be deleted. That it is still there
    // after OnQueryingEnded shows it was left alone, not merely locked.
    holder.Reset();
    EXPECT_EQ(ReadFileBytes(planted), "planted");
    std::vector<std::wstring> files = folder.Files();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::wstring>{L"vq7100_gus_6.prom", L"vq7100_gus_6.prom.tmp"}));
    metrics.OnQueryingEnded();
    EXPECT_EQ(folder.Files(), std::vector<std::wstring>{L"vq7100_gus_6.prom.tmp"});
}

TEST(MetricsDirectorySetting, OnlyAnExistingFolderTurnsTheMetricsOn)
{
    TempFolder folder;
    RegistryValue value{METRICS_DIRECTORY_VALUE};
    wchar_t directory[METRICS_PATH_CAPACITY];
    EXPECT_FALSE(ReadMetricsDirectorySetting(directory)) << "off by default";

    struct Case {
        std::wstring text;
        bool on;
    };
    // The last text is longer than the buffer that receives it. Each refused row must also leave
    // the buffer as an empty string, not as the refused or a shortened path.
    const Case cases[] = {
        {folder.Path(), true},
        {folder.Path() + L"\\missing", false},
        {L"", false},
        {std::wstring(METRICS_PATH_CAPACITY + 10, L'x'), false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(value.SetText(c.text));
        EXPECT_EQ(ReadMetricsDirectorySetting(directory), c.on) << c.text.size();
        EXPECT_EQ(std::wstring(directory), c.on ? c.text : L"");
    }

    // A file is not a folder.
    const std::wstring file = folder.Path() + L"\\file.txt";
    // Closed at once, since only the file's existence matters: a path that exists but is no folder
    // must be refused too.
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(value.SetText(file));
    EXPECT_FALSE(ReadMetricsDirectorySetting(directory));
    DeleteFileW(file.c_str());

    // Environment variables of an expandable value are expanded.
    SetEnvironmentVariableW(L"VQ_METRICS_TEST", folder.Path().c_str());
    const wchar_t expandable[] = L"%VQ_METRICS_TEST%";
    // The size is in bytes and includes the terminator: 17 characters and the null make 36 bytes.
    ASSERT_TRUE(value.SetRaw(REG_EXPAND_SZ, expandable, sizeof expandable));
    EXPECT_TRUE(ReadMetricsDirectorySetting(directory));
    EXPECT_EQ(std::wstring(directory), folder.Path());
    // A value of the wrong type counts as no folder, even though the name is right.
    const DWORD number = 1;
    ASSERT_TRUE(value.SetRaw(REG_DWORD, &number, sizeof number));
    EXPECT_FALSE(ReadMetricsDirectorySetting(directory));
}

}  // namespace

namespace {

TEST(MetricsDirectorySetting, PolicyWinsOverTheSettingUnlessItNamesNoFolder)
{
    TempFolder settingFolder;
    TempFolder machineFolder;
    TempFolder userFolder;
    RegistryValue value{METRICS_DIRECTORY_VALUE};
    MachineAndUserPolicy policy(METRICS_DIRECTORY_VALUE);
    ASSERT_TRUE(value.SetText(settingFolder.Path()));
    const std::wstring missing = machineFolder.Path() + L"\\missing";
    struct Case {
        const wchar_t* machine;  // null: no value
        const wchar_t* user;
        std::wstring expected;
    };
    // The machine policy comes first, then the user policy, then the setting. A policy naming a
    // missing folder is passed over for the next in line, not taken as turning metrics off: with a
    // missing machine folder, the user's folder wins if there is one, otherwise the setting's.
    const Case cases[] = {
        {nullptr, nullptr, settingFolder.Path()},
        {machineFolder.Path().c_str(), nullptr, machineFolder.Path()},
        {nullptr, userFolder.Path().c_str(), userFolder.Path()},
        {machineFolder.Path().c_str(), userFolder.Path().c_str(), machineFolder.Path()},
        {missing.c_str(), nullptr, settingFolder.Path()},
        {missing.c_str(), userFolder.Path().c_str(), userFolder.Path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        // The rows share one policy object, so a null here also has to clear what an earlier row
        // set.
        ASSERT_TRUE(policy.Set(c.machine, c.user));
        wchar_t directory[METRICS_PATH_CAPACITY];
        EXPECT_TRUE(ReadMetricsDirectorySetting(directory));
        EXPECT_EQ(std::wstring(directory), c.expected);
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "fixtures/FileBytes.h"
#include "fixtures/MachineAndUserPolicy.h"
#include "fixtures/RegistryValue.h"
#include "fixtures/TempStatusFile.h"
#include "metrics/MetricsDirectorySetting.h"
#include "metrics/MetricsFile.h"
#include "statusfile/StatusFile.h"

namespace {

class CountingReport : public MetricsProblemReport {
public:
    void ReportUnwritable(const wchar_t* path, DWORD error) override
    {
        paths.push_back(path);
        errors.push_back(error);
    }
    std::vector<std::wstring> paths;
    std::vector<DWORD> errors;
};

// A fresh folder in the temporary folder, removed with what it holds.
class TempFolder {
public:
    TempFolder()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"vq_metrics_" + std::to_wstring(GetCurrentProcessId()) +
                 L"_" + std::to_wstring(++s_count);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempFolder()
    {
        for (const std::wstring& name : Files()) {
            DeleteFileW((m_path + L"\\" + name).c_str());
        }
        RemoveDirectoryW(m_path.c_str());
    }
    const std::wstring& Path() const { return m_path; }
    std::vector<std::wstring> Files() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((m_path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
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
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"C:\\metrics", L"alice", L"C:\\metrics\\vq7100_alice.prom"},
        {L"C:\\metrics\\", L"alice", L"C:\\metrics\\vq7100_alice.prom"},
        {L"C:\\m", L"a/b\\c:d*e?f\"g<h>i|j", L"C:\\m\\vq7100_a_b_c_d_e_f_g_h_i_j.prom"},
        {L"C:\\m", L"\x05d3\x05e0\x05d4", L"C:\\m\\vq7100_\x05d3\x05e0\x05d4.prom"},
        {L"C:\\m", L"", L"C:\\m\\vq7100_.prom"},
    };
    for (const Case& c : cases) {
        wchar_t path[METRICS_PATH_CAPACITY];
        EXPECT_TRUE(ComposeMetricsFilePath(c.directory, c.user, path));
        EXPECT_STREQ(path, c.path);
    }
    wchar_t path[METRICS_PATH_CAPACITY];
    EXPECT_FALSE(ComposeMetricsFilePath(L"", L"alice", path));
    const std::wstring deep = L"C:\\" + std::wstring(METRICS_PATH_CAPACITY - 20, L'x');
    EXPECT_FALSE(ComposeMetricsFilePath(deep.c_str(), L"alice", path));
}

class MetricsFileTest : public ::testing::Test {
protected:
    void Cycle(MetricsFile& file, const std::vector<PrinterCycleFacts>& facts)
    {
        file.OnCycleEnd(facts.data(), facts.size(), 0.5);
    }

    TempStatusFile statusFile;
    TempFolder folder;
    CountingReport report;
};

TEST_F(MetricsFileTest, EachCycleReplacesTheWholeFileAndTheEndRemovesIt)
{
    MetricsFile metrics(folder.Path().c_str(), L"bob", "7.1.3.1", report);
    const std::wstring path = folder.Path() + L"\\vq7100_bob.prom";
    EXPECT_EQ(metrics.Path(), path);

    PrinterStatusRecord ready = Record(L"Front \"desk\"", L"USB001", STATUS_NO_ERROR, CODE_READY);
    WriteStatusNumber(ready.szPrinterName, L"TonerRemain", 61);
    WriteStatusNumber(ready.szPrinterName, L"TonerLow", 0);
    WriteStatusNumber(ready.szPrinterName, L"PaperNum", 10000);
    Cycle(metrics, {{&ready, PORT_USB, true, false}});
    std::string text = ReadFileBytes(path);
    EXPECT_NE(text.find("vq7100_printer_toner_remaining_percent{user=\"bob\",printer=\"Front "
                        "\\\"desk\\\"\",port=\"USB001\",port_type=\"usb\"} 61\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("vq7100_printer_pages_total{user=\"bob\",printer=\"Front \\\"desk\\\"\","
                        "port=\"USB001\",port_type=\"usb\"} 10000\n"),
              std::string::npos);

    // The next cycle's file holds that cycle alone; nothing else is left in the folder.
    PrinterStatusRecord hebrew =
        Record(L"\x05de\x05d3\x05e4\x05e1\x05ea", L"127.0.0.1", STATUS_OFFLINE, 0);
    Cycle(metrics, {{&hebrew, PORT_NETWORK, false, true}});
    text = ReadFileBytes(path);
    EXPECT_EQ(text.find("Front"), std::string::npos);
    EXPECT_NE(text.find("vq7100_printer_attention{user=\"bob\",printer=\"\xd7\x9e\xd7\x93\xd7\xa4"
                        "\xd7\xa1\xd7\xaa\",port=\"127.0.0.1\",port_type=\"network\"} 1\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(folder.Files(), std::vector<std::wstring>{L"vq7100_bob.prom"});
    EXPECT_TRUE(report.paths.empty());

    metrics.OnQueryingEnded();
    EXPECT_TRUE(folder.Files().empty());
}

TEST_F(MetricsFileTest, UnwritableFolderIsReportedOnceUntilAWriteSucceeds)
{
    const std::wstring gone = folder.Path() + L"\\gone";
    CreateDirectoryW(gone.c_str(), nullptr);
    MetricsFile metrics(gone.c_str(), L"carol", "7.1.3.1", report);
    RemoveDirectoryW(gone.c_str());

    PrinterStatusRecord printer = Record(L"P", L"USB001", STATUS_NO_ERROR, CODE_READY);
    for (int cycle = 0; cycle < 3; ++cycle) {
        Cycle(metrics, {{&printer, PORT_USB, false, false}});
    }
    ASSERT_EQ(report.paths.size(), 1u);
    EXPECT_EQ(report.paths[0], gone + L"\\vq7100_carol.prom");
    EXPECT_NE(report.errors[0], 0u);
    EXPECT_FALSE(statusFile.Exists()) << "the status file is not touched";

    CreateDirectoryW(gone.c_str(), nullptr);
    Cycle(metrics, {{&printer, PORT_USB, false, false}});
    EXPECT_EQ(report.paths.size(), 1u);
    metrics.OnQueryingEnded();
    RemoveDirectoryW(gone.c_str());
    Cycle(metrics, {{&printer, PORT_USB, false, false}});
    Cycle(metrics, {{&printer, PORT_USB, false, false}});
    EXPECT_EQ(report.paths.size(), 2u) << "a new failure after a success is reported again";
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
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(value.SetText(file));
    EXPECT_FALSE(ReadMetricsDirectorySetting(directory));
    DeleteFileW(file.c_str());

    // Environment variables of an expandable value are expanded.
    SetEnvironmentVariableW(L"VQ_METRICS_TEST", folder.Path().c_str());
    const wchar_t expandable[] = L"%VQ_METRICS_TEST%";
    ASSERT_TRUE(value.SetRaw(REG_EXPAND_SZ, expandable, sizeof expandable));
    EXPECT_TRUE(ReadMetricsDirectorySetting(directory));
    EXPECT_EQ(std::wstring(directory), folder.Path());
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
        ASSERT_TRUE(policy.Set(c.machine, c.user));
        wchar_t directory[METRICS_PATH_CAPACITY];
        EXPECT_TRUE(ReadMetricsDirectorySetting(directory));
        EXPECT_EQ(std::wstring(directory), c.expected);
    }
}

}  // namespace

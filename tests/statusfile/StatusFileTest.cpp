#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "fixtures/TempStatusFile.h"
#include "statusfile/StatusFile.h"

namespace {

class StatusFileTest : public ::testing::Test {
protected:
    TempStatusFile file;
};

// The file starts with the UTF-16 mark and holds name as the section's "JobOwner".
void ExpectMarkedFileWithOwner(const TempStatusFile& file, const wchar_t* name)
{
    const std::string bytes = file.Bytes();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    wchar_t owner[64];
    ReadStatusText(name, L"JobOwner", owner, 64);
    EXPECT_STREQ(owner, name);
}

TEST_F(StatusFileTest, MissingFileSectionOrKeyReadsAsDefaults)
{
    wchar_t text[64] = L"stale";
    EXPECT_EQ(ReadStatusInt(L"Printer", L"Status"), 0);
    ReadStatusText(L"Printer", L"PortName", text, 64);
    EXPECT_STREQ(text, L"");

    WriteStatusValue(L"Printer", L"Status", L"128");
    EXPECT_EQ(ReadStatusInt(L"Printer", L"Status"), 128);
    EXPECT_EQ(ReadStatusInt(L"Other", L"Status"), 0);
    EXPECT_EQ(ReadStatusInt(L"Printer", L"ValueCode"), 0);
    wcscpy(text, L"stale");
    ReadStatusText(L"Printer", L"JobOwner", text, 64);
    EXPECT_STREQ(text, L"");
}

TEST_F(StatusFileTest, NewFileIsUtf16WithByteOrderMark)
{
    WriteStatusNumber(L"Printer", L"PortType", 2);
    const std::string bytes = file.Bytes();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    EXPECT_NE(file.Text().find(L"[Printer]"), std::wstring::npos);
    EXPECT_NE(file.Text().find(L"PortType=2"), std::wstring::npos);
}

// A file without the byte-order mark is none the product wrote: garbage, a file cut short, or
// one another program wrote in the ANSI code page. The next write starts it afresh with the
// mark, so that names outside the ANSI code page survive again; a file with the mark keeps
// what it holds.
TEST_F(StatusFileTest, FileWithoutTheMarkIsStartedAfreshWithIt)
{
    const struct {
        const char* what;
        std::string content;
        bool kept;
    } cases[] = {
        {"garbage", std::string("\x93\x01\xFE\xFF\x00[x]\x7F=\x10", 10), false},
        {"cut to one byte", std::string("\xFF", 1), false},
        {"empty", std::string(), false},
        {"ANSI text", "[Old]\r\nStatus=4\r\n", false},
        {"with the mark", std::string("\xFF\xFE[\0O\0l\0d\0]\0\r\0\n\0", 16), true},
    };
    const wchar_t name[] = L"Принтер офиса";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE handle = CreateFileW(file.Path(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(handle, c.content.data(), static_cast<DWORD>(c.content.size()), &written,
                  nullptr);
        CloseHandle(handle);

        WriteStatusValue(name, L"JobOwner", name);
        ExpectMarkedFileWithOwner(file, name);
        EXPECT_EQ(file.Text().find(L"[Old]") != std::wstring::npos, c.kept);
    }
}

// The profile functions may write from what they held of the file before it was started
// afresh (known by its time, which two writes within one tick share), in the ANSI code page:
// the write is made again on a file with the mark.
BOOL WINAPI StaleAnsiWrite(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR path)
{
    g_pfnWriteProfile = &WritePrivateProfileStringW;
    HANDLE handle = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    const char stale[] = "[Old]\r\nStatus=4\r\n";
    DWORD written = 0;
    WriteFile(handle, stale, sizeof stale - 1, &written, nullptr);
    CloseHandle(handle);
    return TRUE;
}

TEST_F(StatusFileTest, WriteThatLeavesTheFileWithoutTheMarkIsMadeAgain)
{
    const wchar_t name[] = L"Принтер офиса";
    g_pfnWriteProfile = &StaleAnsiWrite;
    WriteStatusValue(name, L"JobOwner", name);
    g_pfnWriteProfile = &WritePrivateProfileStringW;
    ExpectMarkedFileWithOwner(file, name);
}

TEST_F(StatusFileTest, NamesOutsideTheAnsiCodePageSurvive)
{
    const wchar_t* const names[] = {L"Принтер офиса", L"办公室打印机"};
    for (const wchar_t* name : names) {
        WriteStatusValue(name, L"JobOwner", name);
    }
    for (const wchar_t* name : names) {
        wchar_t owner[64];
        ReadStatusText(name, L"JobOwner", owner, 64);
        EXPECT_STREQ(owner, name);
        EXPECT_NE(file.Text().find(std::wstring(L"[") + name + L"]"), std::wstring::npos);
    }
}

TEST_F(StatusFileTest, TextIsCutToCapacityLessOne)
{
    const std::wstring longPort(80, L'p');
    WriteStatusValue(L"Printer", L"PortName", longPort.c_str());
    wchar_t port[64];
    ReadStatusText(L"Printer", L"PortName", port, 64);
    EXPECT_EQ(std::wstring(port), longPort.substr(0, 63));

    // On a whole character: a pair that the cut would halve is left out whole.
    const std::wstring paired = std::wstring(62, L'p') + L"\xD83D\xDDA8" + L"q";
    WriteStatusValue(L"Printer", L"PortName", paired.c_str());
    ReadStatusText(L"Printer", L"PortName", port, 64);
    EXPECT_EQ(std::wstring(port), paired.substr(0, 62));
}

TEST_F(StatusFileTest, ControlCharactersCannotAddKeysOrSections)
{
    WriteStatusValue(L"Printer", L"JobOwner", L"PC1\r\n[Evil]\r\nStatus=1\x07");
    wchar_t owner[64];
    ReadStatusText(L"Printer", L"JobOwner", owner, 64);
    EXPECT_STREQ(owner, L"PC1[Evil]Status=1");
    EXPECT_EQ(ReadStatusInt(L"Evil", L"Status"), 0);
    EXPECT_EQ(ReadStatusInt(L"Printer", L"Status"), 0);
}

// Writes that fail a set number of times before reaching the real profile functions.
int g_failuresLeft = 0;
int g_writeCalls = 0;
BOOL WINAPI FailingWrite(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path)
{
    ++g_writeCalls;
    if (g_failuresLeft > 0) {
        --g_failuresLeft;
        return FALSE;
    }
    return WritePrivateProfileStringW(section, key, value, path);
}

class WritePolicyTest : public StatusFileTest {
protected:
    void SetUp() override
    {
        WriteStatusValue(L"Old", L"Status", L"1");
        WriteStatusValue(L"Printer", L"Status", L"128");
        g_writeCalls = 0;
        g_pfnWriteProfile = &FailingWrite;
    }
    void TearDown() override { g_pfnWriteProfile = &WritePrivateProfileStringW; }
};

TEST_F(WritePolicyTest, FourFailuresAreRetriedWithoutLoss)
{
    g_failuresLeft = 4;
    WriteStatusValue(L"Printer", L"PortType", L"1");
    EXPECT_EQ(g_writeCalls, 5);
    EXPECT_EQ(ReadStatusInt(L"Printer", L"PortType"), 1);
    EXPECT_EQ(ReadStatusInt(L"Printer", L"Status"), 128);
    EXPECT_EQ(ReadStatusInt(L"Old", L"Status"), 1);
}

TEST_F(WritePolicyTest, FifthFailureResetsTheFileToTheNewKey)
{
    // A name outside the ANSI code page comes back exactly from the new file.
    const wchar_t name[] = L"Принтер 打印机";
    g_failuresLeft = 5;
    ASSERT_TRUE(SetFileAttributesW(file.Path(), FILE_ATTRIBUTE_READONLY));
    WriteStatusValue(name, L"PortType", L"1");
    EXPECT_EQ(g_writeCalls, 6);
    EXPECT_EQ(ReadStatusInt(name, L"PortType"), 1);
    EXPECT_NE(file.Text().find(std::wstring(L"[") + name + L"]"), std::wstring::npos);
    EXPECT_EQ(ReadStatusInt(L"Printer", L"Status"), 0) << "the reset keeps only the new key";
    EXPECT_EQ(ReadStatusInt(L"Old", L"Status"), 0);
    EXPECT_EQ(GetFileAttributesW(file.Path()) & FILE_ATTRIBUTE_READONLY, 0u);
    const std::string bytes = file.Bytes();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF) << "the new file is Unicode again";
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
}

TEST_F(WritePolicyTest, WriteThatNeverSucceedsGivesUpAfterTheReset)
{
    g_failuresLeft = 100;
    WriteStatusValue(L"Printer", L"PortType", L"1");
    EXPECT_EQ(g_writeCalls, 6);
    EXPECT_EQ(ReadStatusInt(L"Printer", L"PortType"), 0);
}

TEST(StatusFilePathTest, BuildsPathUnderApplicationDataAndCreatesFolders)
{
    // The user's roaming application-data folder as the platform reports it.
    wchar_t* appData = nullptr;
    ASSERT_EQ(S_OK, SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &appData));
    const std::wstring expected = std::wstring(appData) + L"\\Velmar\\vq7100\\vq7100sm.dat";
    CoTaskMemFree(appData);

    BuildStatusFilePath();
    const std::wstring path = g_szStatusFilePath;
    EXPECT_EQ(path, expected);
    const std::wstring folder = path.substr(0, path.size() - 13);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    g_szStatusFilePath[0] = L'\0';
}

}  // namespace

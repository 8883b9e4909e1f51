#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/FileBytes.h"
#include "fixtures/TempStatusFile.h"
#include "framework/FindHandle.h"
#include "statusfile/StatusWriteMemory.h"
#include "toner/TonerForecastKeys.h"
#include "toner/TonerHistoryBook.h"

namespace {

constexpr long long DAY = 86400;
long long g_now = 1798416000;
long long TestClock()
{
    return g_now;
}

void WriteFileBytes(const wchar_t* path, const std::string& bytes)
{
    const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// A history folder of its own in the temporary folder, emptied and removed afterwards.
class TonerHistoryBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"vq7100-toner-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
        Empty();
        g_now = 1798416000;
    }
    void TearDown() override
    {
        Empty();
        RemoveDirectoryW(folder.c_str());
    }
    void Empty() const
    {
        for (const std::wstring& name : Files()) {
            DeleteFileW((folder + L"\\" + name).c_str());
        }
    }
    std::vector<std::wstring> Files() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        const FindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
        if (search) {
            do {
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                    names.push_back(found.cFileName);
                }
            } while (FindNextFileW(search.Get(), &found));
        }
        return names;
    }
    std::wstring PathOf(const wchar_t* printer) const
    {
        wchar_t path[TONER_PATH_CAPACITY];
        EXPECT_TRUE(TonerHistoryPath(folder.c_str(), printer, path));
        return path;
    }
    void SetLastWrite(const std::wstring& path, long long seconds) const
    {
        const ULONGLONG ticks = static_cast<ULONGLONG>(seconds * 10000000 + 116444736000000000LL);
        const FILETIME time = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        SetFileTime(file, nullptr, nullptr, &time);
        CloseHandle(file);
    }
    // Prints pages at once, the level falling one point per 100 pages, one reading a minute.
    static void Print(TonerHistoryBook& book, const wchar_t* printer, int& pages, int& level,
                      int count)
    {
        for (int i = 0; i < count; ++i) {
            pages = (pages + 25) % 65536;
            if (pages % 100 == 0) {
                --level;
            }
            g_now += 60;
            book.Observe(printer, level, pages);
        }
    }

    std::wstring folder;
};

TEST_F(TonerHistoryBookTest, WritesOnlyWhenAReadingIsKeptAndARestartKnowsTheForecast)
{
    TonerHistoryBook book(folder.c_str(), &TestClock);
    int pages = 65000;
    int level = 80;
    Print(book, L"Office", pages, level, 40 * 4);  // 40 points
    const std::wstring path = PathOf(L"Office");
    const std::string written = ReadFileBytes(path.c_str());
    ASSERT_FALSE(written.empty());

    // Cycles in which nothing changed: the file is not touched.
    WIN32_FILE_ATTRIBUTE_DATA before;
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &before));
    TonerForecast same = {};
    for (int i = 0; i < 50; ++i) {
        g_now += 2;
        same = book.Observe(L"Office", level, pages);
    }
    WIN32_FILE_ATTRIBUTE_DATA after;
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
    EXPECT_EQ(ReadFileBytes(path.c_str()), written);
    EXPECT_NEAR(same.pagesLeft, 40 * 100, 400);

    // A new run of the monitor reads the history and knows the forecast at its first answer.
    TonerHistoryBook restarted(folder.c_str(), &TestClock);
    EXPECT_EQ(restarted.Observe(L"Office", level, pages).pagesLeft, same.pagesLeft);
    EXPECT_EQ(Files().size(), 1u);  // no temporary file left behind
}

// A printer of coarse steps whose sensor is on the edge between 70 and 60, a reading every
// 2 s for an hour, printing now and then: the file is written once for the step down, not
// every cycle, and the forecast stays as it is.
TEST_F(TonerHistoryBookTest, LevelFlickeringBetweenTwoStepsDoesNotRewriteTheFile)
{
    TonerHistoryBook book(folder.c_str(), &TestClock);
    int pages = 1000;
    for (int level = 100; level >= 70; level -= 10) {
        pages += 500;
        g_now += 3600;
        book.Observe(L"Office", level, pages);
    }
    const std::wstring path = PathOf(L"Office");
    std::string previous = ReadFileBytes(path.c_str());
    int rewrites = 0;
    TonerForecast forecasts[2] = {};
    for (int cycle = 0; cycle < 1800; ++cycle) {
        g_now += 2;
        pages += cycle % 100 == 0 ? 1 : 0;
        forecasts[cycle % 2] = book.Observe(L"Office", cycle % 2 == 0 ? 60 : 70, pages);
        const std::string now = ReadFileBytes(path.c_str());
        rewrites += now != previous ? 1 : 0;
        previous = now;
    }
    EXPECT_LE(rewrites, 1);
    EXPECT_NE(forecasts[0].pagesLeft, TONER_UNKNOWN);
    EXPECT_EQ(forecasts[0].pagesLeft, forecasts[1].pagesLeft);
}

// A monitor started while the clock is wrong (a dead clock battery reads 2000-01-01) keeps
// the history in its file and its forecast; a reader that draws or judges the history leaves
// out the readings dated later than now, but they stay in the file.
TEST_F(TonerHistoryBookTest, MonitorStartedWithTheClockBehindKeepsTheHistory)
{
    const std::wstring path = PathOf(L"Office");
    int pages = 0;
    int level = 80;
    TonerForecast before = {};
    {
        TonerHistoryBook book(folder.c_str(), &TestClock);
        Print(book, L"Office", pages, level, 40);
        g_now += 2;
        before = book.Observe(L"Office", level, pages);
    }
    ASSERT_NE(before.pagesLeft, TONER_UNKNOWN);
    const std::string written = ReadFileBytes(path.c_str());
    TonerHistory kept;
    ASSERT_TRUE(kept.Allocate());
    ASSERT_TRUE(ReadTonerHistory(path.c_str(), kept));

    const long long right = g_now;
    g_now = 946684800;
    {
        TonerHistoryBook wrongClock(folder.c_str(), &TestClock);
        for (int i = 0; i < 10; ++i) {
            g_now += 2;
            EXPECT_EQ(wrongClock.Observe(L"Office", level, pages).pagesLeft, before.pagesLeft);
        }
        Print(wrongClock, L"Office", pages, level, 4);
    }
    EXPECT_EQ(ReadFileBytes(path.c_str()), written);
    TonerHistory drawn;
    ASSERT_TRUE(drawn.Allocate());
    ASSERT_TRUE(ReadTonerHistory(path.c_str(), drawn));
    drawn.ForgetLaterThan(g_now);
    EXPECT_EQ(drawn.Count(), 0u);

    g_now = right + 600;
    TonerHistoryBook restarted(folder.c_str(), &TestClock);
    const TonerForecast after = restarted.Observe(L"Office", level, pages);
    EXPECT_NEAR(after.pagesLeft, before.pagesLeft, 200);
    TonerHistory read;
    ASSERT_TRUE(read.Allocate());
    ASSERT_TRUE(ReadTonerHistory(path.c_str(), read));
    ASSERT_GE(read.Count(), kept.Count());
    for (size_t i = 0; i < kept.Count(); ++i) {
        EXPECT_EQ(read.Samples()[i].time, kept.Samples()[i].time);
    }
}

// A coarse printer whose level flickers between 10 and 0 every cycle for an hour (a fall to
// 0 may be a cartridge out for a moment, so the first one is a dip): the file is written a
// few times, not every cycle, and the forecast stays.
TEST_F(TonerHistoryBookTest, LevelFlickeringToZeroDoesNotRewriteTheFile)
{
    TonerHistoryBook book(folder.c_str(), &TestClock);
    int pages = 1000;
    for (int level = 100; level >= 10; level -= 10) {
        pages += 500;
        g_now += 3600;
        book.Observe(L"Office", level, pages);
    }
    g_now += 2;
    const TonerForecast steady = book.Observe(L"Office", 10, pages);
    ASSERT_NE(steady.pagesLeft, TONER_UNKNOWN);
    const std::wstring path = PathOf(L"Office");
    std::string previous = ReadFileBytes(path.c_str());
    int rewrites = 0;
    int unsteady = 0;
    for (int cycle = 0; cycle < 1800; ++cycle) {
        g_now += 2;
        pages += cycle % 100 == 0 ? 1 : 0;
        const TonerForecast forecast = book.Observe(L"Office", cycle % 2 == 0 ? 0 : 10, pages);
        unsteady += cycle > 4 && std::abs(forecast.pagesLeft - steady.pagesLeft) > 20 ? 1 : 0;
        const std::string now = ReadFileBytes(path.c_str());
        rewrites += now != previous ? 1 : 0;
        previous = now;
    }
    EXPECT_LE(rewrites, 3);
    EXPECT_EQ(unsteady, 0);
    // Read at 0 cycle after cycle, the cartridge is empty.
    g_now += 2;
    book.Observe(L"Office", 0, pages);
    g_now += 2;
    EXPECT_EQ(book.Observe(L"Office", 0, pages).pagesLeft, 0);
}

// A printer that now and then reports no level (255) keeps its forecast: the status file is
// not written every cycle.
TEST_F(TonerHistoryBookTest, ReadingWithNoLevelLeavesTheForecastStanding)
{
    TonerHistoryBook book(folder.c_str(), &TestClock);
    EXPECT_EQ(book.Observe(L"Office", 255, 10).pagesLeft, TONER_UNKNOWN);
    int pages = 0;
    int level = 80;
    Print(book, L"Office", pages, level, 40);
    g_now += 2;
    const TonerForecast steady = book.Observe(L"Office", level, pages);
    ASSERT_NE(steady.pagesLeft, TONER_UNKNOWN);
    for (int cycle = 0; cycle < 10; ++cycle) {
        g_now += 2;
        const TonerForecast forecast = book.Observe(L"Office", cycle % 2 == 0 ? 255 : level, pages);
        EXPECT_EQ(forecast.pagesLeft, steady.pagesLeft) << cycle;
        EXPECT_EQ(forecast.daysLeft, steady.daysLeft) << cycle;
    }
}

TEST_F(TonerHistoryBookTest, SpoiltFileIsStartedAfresh)
{
    const std::wstring path = PathOf(L"Office");
    const std::string spoilt[] = {"garbage\n", std::string(4096, '\0'),
                                  "vq7100 toner history 1\n1798416000 80 10\n"};
    for (const std::string& bytes : spoilt) {
        WriteFileBytes(path.c_str(), bytes);
        TonerHistoryBook book(folder.c_str(), &TestClock);
        EXPECT_EQ(book.Observe(L"Office", 50, 10).pagesLeft, TONER_UNKNOWN);
        TonerHistory read;
        ASSERT_TRUE(read.Allocate());
        EXPECT_TRUE(ReadTonerHistory(path.c_str(), read));
        EXPECT_EQ(read.Count(), 1u);
    }
}

TEST_F(TonerHistoryBookTest, HistoriesOfQueuesUnseenForWeeksGo)
{
    TonerHistoryBook book(folder.c_str(), &TestClock);
    int pages = 0;
    int level = 90;
    Print(book, L"Kept", pages, level, 8);
    Print(book, L"Deleted", pages, level, 8);
    Print(book, L"Recent", pages, level, 8);
    const std::wstring stale = PathOf(L"Stale") + L".4242.tmp";
    WriteFileBytes(stale.c_str(), "half");
    SetLastWrite(PathOf(L"Kept"), g_now - 100 * DAY);  // idle for long, but listed
    SetLastWrite(PathOf(L"Deleted"), g_now - (TONER_UNSEEN_DAYS + 1) * DAY);
    SetLastWrite(PathOf(L"Recent"), g_now - (TONER_UNSEEN_DAYS - 1) * DAY);
    SetLastWrite(stale, g_now - 2 * DAY);

    const wchar_t* listed[] = {L"Kept"};
    book.Sweep(listed, 1);
    std::vector<std::wstring> files = Files();
    EXPECT_EQ(files.size(), 2u);
    for (const wchar_t* printer : {L"Kept", L"Recent"}) {
        EXPECT_NE(GetFileAttributesW(PathOf(printer).c_str()), INVALID_FILE_ATTRIBUTES)
            << printer;
    }
    // Once a day only: a second sweep the same day leaves "Recent" even when it is due.
    SetLastWrite(PathOf(L"Recent"), g_now - (TONER_UNSEEN_DAYS + 1) * DAY);
    book.Sweep(nullptr, 0);
    EXPECT_EQ(Files().size(), 2u);
    g_now += DAY;
    book.Sweep(nullptr, 0);
    EXPECT_EQ(Files().size(), 1u);
}

// Names of devices, and names with halves of surrogate pairs, still get a file that opens
// as a file: the history is written and read back.
TEST_F(TonerHistoryBookTest, AwkwardQueueNamesKeepAHistory)
{
    const std::wstring cut = std::wstring(63, L'A') + L"\xD83D\xDE00X";
    const wchar_t* names[] = {L"NUL", L"con", L"Prn.x", L"AUX ", L"COM1", L"lpt9.queue",
                              L"CONIN$", L"CONOUT$", cut.c_str(), L"Printer\xD800lone",
                              L"\xDE00"};
    for (const wchar_t* name : names) {
        TonerHistoryBook book(folder.c_str(), &TestClock);
        book.Observe(name, 80, 10);
        TonerHistory read;
        ASSERT_TRUE(read.Allocate());
        EXPECT_TRUE(ReadTonerHistory(PathOf(name).c_str(), read)) << PathOf(name);
        EXPECT_EQ(read.Count(), 1u) << PathOf(name);
    }
}

TEST(TonerHistoryPathTest, EveryQueueNameHasAFileOfItsOwn)
{
    const std::wstring longName(200, L'x');
    const wchar_t* names[] = {L"Office", L"office", L"a:b*c?\"<>|/\\", L"\x05d3\x05e4\x05e1",
                              longName.c_str(), (longName + L"y").c_str()};
    std::vector<std::wstring> paths;
    for (const wchar_t* name : names) {
        wchar_t path[TONER_PATH_CAPACITY];
        ASSERT_TRUE(TonerHistoryPath(L"C:\\h", name, path)) << name;
        const std::wstring file = std::wstring(path).substr(5);
        EXPECT_EQ(file.find_first_of(L"\\/:*?\"<>|"), std::wstring::npos) << file;
        for (const std::wstring& other : paths) {
            EXPECT_NE(path, other);
        }
        paths.push_back(path);
    }
}

// The forecast goes into the status file through the worker's write memory: a cycle whose
// forecast is the same writes nothing.
TEST_F(TonerHistoryBookTest, ForecastKeysAreWrittenOnlyWhenTheyChange)
{
    TempStatusFile statusFile;
    StatusWriteMemory memory;
    const StatusWriteMemory::ForThisThread quiet(memory);
    TonerForecast read = {};
    ASSERT_TRUE(ReadTonerForecast(L"Office", read));
    EXPECT_EQ(read.pagesLeft, TONER_UNKNOWN);  // no key yet
    WriteTonerForecast(L"Office", {2300, TONER_UNKNOWN});
    ASSERT_TRUE(ReadTonerForecast(L"Office", read));
    EXPECT_EQ(read.pagesLeft, 2300);
    EXPECT_EQ(read.daysLeft, TONER_UNKNOWN);
    const std::string bytes = statusFile.Bytes();
    WIN32_FILE_ATTRIBUTE_DATA before;
    ASSERT_TRUE(GetFileAttributesExW(statusFile.Path(), GetFileExInfoStandard, &before));
    Sleep(20);
    WriteTonerForecast(L"Office", {2300, TONER_UNKNOWN});
    WIN32_FILE_ATTRIBUTE_DATA after;
    ASSERT_TRUE(GetFileAttributesExW(statusFile.Path(), GetFileExInfoStandard, &after));
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
    EXPECT_EQ(statusFile.Bytes(), bytes);
}

}  // namespace

/*
 * Tests that status file access stays whole when several threads, a second program and file resets
 * compete for it. Most cases swap the product's profile-write pointer for a hook that can fail
 * writes on demand and logs the ones that succeed; the log then says what the file must hold. The
 * second program is started with a command line, runs on the same temporary file and reports back
 * through its exit code. The hook's counters and log are shared by all threads, so they are
 * checked only after the threads have been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/StatusFileLockHolder.h"
#include "fixtures/TempStatusFile.h"
#include "fixtures/TestModule.h"
#include "framework/Handles.h"
#include "statusfile/StatusFile.h"
#include "statusfile/StatusFileLock.h"

namespace {

constexpr DWORD CHILD_WAIT_MS = 120000;

// Printer names outside every ANSI code page but one: a file that lost its byte-order mark
// turns them into question marks.
const wchar_t kProcessA[] = L"Принтер A 打印机 ";
const wchar_t kProcessB[] = L"Принтер B 打印机 ";

// The buffer starts as "unread" so that a read which never touches it cannot pass for an empty
// value. Expected values must stay under 64 characters to compare equal.
std::wstring ReadText(const std::wstring& section, const std::wstring& key)
{
    wchar_t text[64] = L"unread";
    ReadStatusText(section.c_str(), key.c_str(), text, 64);
    return text;
}

bool StartsWithByteOrderMark(const TempStatusFile& file)
{
    const std::string bytes = file.Bytes();
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

// Starts the second program on the status file; an invalid handle when it cannot start.
KernelHandle StartWriter(const std::wstring& arguments)
{
    // CreateProcessW may write into its command line, so this has to be a modifiable string. The
    // quotes keep a program path with spaces in one piece.
    std::wstring commandLine =
        L"\"" + BesideTestProgram(L"status_file_writer.exe") + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return KernelHandle();
    }
    CloseHandle(process.hThread);
    return KernelHandle(process.hProcess);
}

// The program's exit code once it has ended; it is ended by force after the bound.
DWORD WaitForWriter(const KernelHandle& process)
{
    if (WaitForSingleObject(process.Get(), CHILD_WAIT_MS) != WAIT_OBJECT_0) {
        // The code 1000 is nonzero, so callers expecting 0 fail. Termination completes
        // asynchronously, hence the second wait before the caller goes on to use the file.
        TerminateProcess(process.Get(), 1000);
        WaitForSingleObject(process.Get(), CHILD_WAIT_MS);
        return 1000;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    return code;
}

// Key K7 holds "7", so a reader can work out each expected value from the key alone.
void WriteKeys(const std::wstring& section, int keys)
{
    for (int k = 0; k < keys; ++k) {
        WriteStatusValue(section.c_str(), (L"K" + std::to_wstring(k)).c_str(),
                         std::to_wstring(k).c_str());
    }
}

// Every profile write of this process goes through here: the resetting thread fails its
// writes to drive the write policy into its reset, everyone else's writes are counted when
// they fail and logged in the order they happened when they succeed.
struct Written {
    std::wstring section;
    std::wstring key;
    std::wstring value;
};
// Guards g_log and g_afterLastReset while threads are writing.
std::mutex g_logMutex;
std::vector<Written> g_log;
size_t g_afterLastReset = 0;  // index in g_log of the first write after the last reset
std::atomic<int> g_failedWrites{0};
thread_local int t_failuresLeft = 0;
thread_local bool t_resetter = false;

BOOL WINAPI LoggingWrite(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path)
{
    // Forced failures return before the count, so g_failedWrites holds genuine failures only. The
    // counter is per thread and leaves other threads' writes alone.
    if (t_failuresLeft > 0) {
        --t_failuresLeft;
        return FALSE;
    }
    const BOOL ok = WritePrivateProfileStringW(section, key, value, path);
    if (!ok) {
        ++g_failedWrites;
        return ok;
    }
    // The mutex covers the log, not the write above it: log order matches file order only as far
    // as the callers already write one at a time.
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (t_resetter) {
        // The reset's own key is the first of the new file.
        g_afterLastReset = g_log.size();
    }
    // The entry copies all three texts, so none may be null, as they would be in a profile call
    // that deletes a key or section.
    g_log.push_back({section, key, value});
    return ok;
}

class StatusFileLockTest : public ::testing::Test {
protected:
    StatusFileLockTest()
    {
        g_log.clear();
        g_afterLastReset = 0;
        g_failedWrites = 0;
        g_pfnWriteProfile = &LoggingWrite;
    }
    // Runs before the file member is destroyed, so its cleanup no longer meets the hook.
    ~StatusFileLockTest() override { g_pfnWriteProfile = &WritePrivateProfileStringW; }

    TempStatusFile file;
};

TEST_F(StatusFileLockTest, TwoProcessesWritingFromNoFileLoseNothing)
{
    constexpr int THREADS = 4;
    constexpr int KEYS = 200;
    const std::wstring eventName =
        L"vq7100 status file test start " + std::to_wstring(GetCurrentProcessId());
    // Manual reset keeps the event signalled, so a waiter that arrives late still gets through. It
    // must exist before the second program starts and looks it up by name.
    const KernelHandle start(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    ASSERT_TRUE(start);
    const KernelHandle writer = StartWriter(L"write \"" + std::wstring(file.Path()) + L"\" \"" +
                                            kProcessB + L"\" " + std::to_wstring(THREADS) + L" " +
                                            std::to_wstring(KEYS) + L" \"" + eventName + L"\"");
    // Checked before any thread exists: leaving the test with unjoined threads would end the whole
    // program.
    ASSERT_TRUE(writer);

    std::vector<std::thread> threads;
    SetEvent(start.Get());
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t] { WriteKeys(kProcessA + std::to_wstring(t), KEYS); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(0u, WaitForWriter(writer)) << "failed profile writes in the second program";
    EXPECT_EQ(0, g_failedWrites.load()) << "failed profile writes here";

    EXPECT_TRUE(StartsWithByteOrderMark(file));
    int lost = 0;
    for (const wchar_t* process : {kProcessA, kProcessB}) {
        for (int t = 0; t < THREADS; ++t) {
            for (int k = 0; k < KEYS; ++k) {
                const std::wstring section = process + std::to_wstring(t);
                lost += ReadText(section, L"K" + std::to_wstring(k)) == std::to_wstring(k) ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(0, lost) << "of " << 2 * THREADS * KEYS << " values";
}

TEST_F(StatusFileLockTest, WritesDuringResetsKeepTheFileUnicodeAndWhole)
{
    constexpr int WRITERS = 4;
    constexpr int ROUNDS = 60;
    constexpr int KEYS = 8;
    std::vector<std::thread> threads;
    for (int t = 0; t < WRITERS; ++t) {
        // Each round has its own section, so no logged value is overwritten later. Only
        // Reset/Round repeats, and each of its successful writes moves the start of the checked
        // range.
        threads.emplace_back([t] {
            for (int round = 0; round < ROUNDS; ++round) {
                WriteKeys(kProcessA + std::to_wstring(t) + L" " + std::to_wstring(round), KEYS);
            }
        });
    }
    threads.emplace_back([] {
        t_resetter = true;
        for (int round = 0; round < ROUNDS; ++round) {
            // Five failed writes: the write policy deletes the file and writes once more.
            t_failuresLeft = 5;
            WriteStatusValue(L"Reset", L"Round", std::to_wstring(round).c_str());
        }
    });
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(0, g_failedWrites.load()) << "only the resetting thread's writes may fail";
    EXPECT_TRUE(StartsWithByteOrderMark(file));
    // The log must not grow during the loop below, which holds a reference into it.
    g_pfnWriteProfile = &WritePrivateProfileStringW;
    ASSERT_LT(g_afterLastReset, g_log.size());
    int lost = 0;
    // Earlier entries went with the deleted file. With 1500 entries and the last reset at 1400,
    // entries 1400 to 1499 must be readable.
    for (size_t i = g_afterLastReset; i < g_log.size(); ++i) {
        const Written& w = g_log[i];
        if (ReadText(w.section, w.key) != w.value) {
            ++lost;
            ADD_FAILURE() << "lost: [" << testing::PrintToString(w.section) << "] "
                          << testing::PrintToString(w.key);
        }
        if (lost > 5) {
            break;
        }
    }
}

TEST_F(StatusFileLockTest, WithoutTheLockNothingIsWrittenReadOrDeleted)
{
    WriteStatusValue(L"P", L"Status", L"128");
    WriteStatusValue(L"P", L"PortName", L"USB001");
    {
        StatusFileLockHolder holder;
        ASSERT_TRUE(holder.Held());
        WriteStatusValue(L"P", L"ValueCode", L"129");
        EXPECT_EQ(0, ReadStatusInt(L"P", L"Status")) << "the missing-key default";
        EXPECT_EQ(L"", ReadText(L"P", L"PortName"));
        // Starting from -1 shows that the failed read itself stores the 0.
        int status = -1;
        EXPECT_FALSE(TryReadStatusInt(L"P", L"Status", status)) << "told apart from a missing key";
        EXPECT_EQ(0, status);
        wchar_t port[PORT_NAME_KEY_CAPACITY] = L"x";
        EXPECT_FALSE(TryReadStatusText(L"P", L"PortName", port, PORT_NAME_KEY_CAPACITY));
        EXPECT_STREQ(L"", port);
        DeleteStatusFile();
        EXPECT_TRUE(file.Exists());
    }
    EXPECT_EQ(128, ReadStatusInt(L"P", L"Status"));
    EXPECT_EQ(0, ReadStatusInt(L"P", L"ValueCode")) << "the write was dropped";
    // The same call that left the file in place above removes it once the holder is gone.
    DeleteStatusFile();
    EXPECT_FALSE(file.Exists());
}

TEST_F(StatusFileLockTest, LockOfAWriterThatDiedIsTakenOver)
{
    WriteStatusValue(L"P", L"Status", L"128");
    const KernelHandle writer = StartWriter(L"die-holding-lock \"" + std::wstring(file.Path()) + L"\"");
    ASSERT_TRUE(writer);
    ASSERT_EQ(0u, WaitForWriter(writer)) << "the program held the lock when it ended";

    // Were the lock still counted as held, this write would be dropped and the read would give 0,
    // not 129.
    WriteStatusValue(L"P", L"ValueCode", L"129");
    EXPECT_EQ(129, ReadStatusInt(L"P", L"ValueCode"));
    EXPECT_EQ(128, ReadStatusInt(L"P", L"Status"));
}

}  // namespace

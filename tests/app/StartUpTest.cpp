#include <gtest/gtest.h>

#include <string>

#include "app/CStatusMonitorApp.h"
#include "app/LanguageModule.h"
#include "framework/Handles.h"

namespace {

// The application with its start-up seams recorded instead of shown or run.
class RecordingApp : public CStatusMonitorApp {
public:
    explicit RecordingApp(std::wstring module) : m_module(std::move(module)) {}
    ~RecordingApp() override
    {
        if (g_hLanguageModule != nullptr) {
            FreeLibrary(g_hLanguageModule);
            g_hLanguageModule = nullptr;
        }
    }

    int failureMessages = 0;
    int mainWindowRuns = 0;
    bool mutexHeldDuringRun = false;

protected:
    void LanguageModulePath(wchar_t (&path)[MODULE_PATH_CAPACITY]) override
    {
        wcscpy(path, m_module.c_str());
    }
    void ShowFailureMessage() override { ++failureMessages; }
    void RunMainWindow() override
    {
        ++mainWindowRuns;
        KernelHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, kMutexName));
        mutexHeldDuringRun = mutex.IsValid();
    }

private:
    std::wstring m_module;
};

const std::wstring kEnglishModule = std::wstring(DIST_DIR_WIN) + L"\\vq7100smenus.dll";

TEST(StartUpTest, NormalStartRunsTheMonitorWindowOnce)
{
    RecordingApp app(kEnglishModule);
    EXPECT_FALSE(app.InitInstance()) << "start-up always ends the framework's own loop";
    EXPECT_EQ(app.mainWindowRuns, 1);
    EXPECT_EQ(app.failureMessages, 0);
    EXPECT_TRUE(app.mutexHeldDuringRun);
    EXPECT_NE(g_hLanguageModule, nullptr);
    EXPECT_EQ(CWinApp::ResourceHandle(), g_hLanguageModule);

    wchar_t name[COMPUTER_NAME_CAPACITY];
    DWORD size = COMPUTER_NAME_CAPACITY;
    ASSERT_TRUE(GetComputerNameW(name, &size));
    EXPECT_STREQ(app.ComputerName(), name);

    WNDCLASSEXW monitorClass = {};
    monitorClass.cbSize = sizeof monitorClass;
    EXPECT_TRUE(GetClassInfoExW(g_hLanguageModule, CStatusMonitorApp::kWindowClass, &monitorClass))
        << "the monitor window's class is found from the language module's templates";
}

TEST(StartUpTest, SecondInstanceEndsSilently)
{
    KernelHandle firstInstance(CreateMutexW(nullptr, FALSE, CStatusMonitorApp::kMutexName));
    ASSERT_TRUE(firstInstance.IsValid());
    RecordingApp app(kEnglishModule);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.mainWindowRuns, 0);
    EXPECT_EQ(app.failureMessages, 0);
}

TEST(StartUpTest, MissingModuleShowsTheFailureMessageAndNothingElse)
{
    RecordingApp app(std::wstring(DIST_DIR_WIN) + L"\\vq7100smxx.dll");
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.failureMessages, 1);
    EXPECT_EQ(app.mainWindowRuns, 0);
    EXPECT_EQ(g_hLanguageModule, nullptr);
}

// The real program with its real module: shows the monitor window's template and ends.
TEST(StartUpTest, MonitorProgramStartsAndEnds)
{
    std::wstring command = L"\"" + std::wstring(DIST_DIR_WIN) + L"\\vq7100sm.exe\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    KernelHandle processHandle(process.hProcess);
    KernelHandle threadHandle(process.hThread);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
}

}  // namespace

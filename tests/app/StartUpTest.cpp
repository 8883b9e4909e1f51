/*
 * Runs the application's start-up to its different ends without opening a window. RecordingApp
 * supplies the module path and counts the calls that would show the failure message or run the
 * main window. InitInstance returns FALSE at each of these ends, so the counters and not the
 * result tell them apart. The loaded module sits in the global g_hLanguageModule, which
 * RecordingApp's destructor clears for the next test. The splitting of the command line is checked
 * on its own, without an application object.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/CStatusMonitorApp.h"
#include "framework/Handles.h"
#include "product/LanguageModule.h"

namespace {

// The application with its start-up seams recorded instead of shown or run.
class RecordingApp : public CStatusMonitorApp {
public:
    explicit RecordingApp(std::wstring module) : m_module(std::move(module)) {}
    ~RecordingApp() override
    {
        if (g_hLanguageModule != nullptr) {
            FreeLibrary(g_hLanguageModule);
            // Without this reset a later test would see a stale handle; the missing-module test
            // expects null.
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
        // Opening by name works only while somebody holds the mutex, so success here shows that
        // start-up keeps it during the run.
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
    // Stands in for a running first instance, so it has to exist until InitInstance has returned.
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

TEST(StartUpTest, CommandLineArgumentsFollowTheProgramName)
{
    struct Case {
        const wchar_t* commandLine;
        const wchar_t* arguments;
    };
    // A space inside quotes does not end the program name. The two spaces after the closing quote
    // in the third case are skipped, while the one behind the argument stays.
    const Case cases[] = {
        {L"vq7100sm.exe -GS1941", L"-GS1941"},
        {L"\"C:\\Program Files\\Velmar\\vq7100sm.exe\" -GS1941", L"-GS1941"},
        {L"\"C:\\a b\\vq7100sm.exe\"  -GS1941 ", L"-GS1941 "},
        {L"vq7100sm.exe", L""},
        {L"\"vq7100sm.exe\"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CommandLineArguments(c.commandLine), c.arguments);
    }
}

}  // namespace

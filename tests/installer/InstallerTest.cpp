// The installer dist/vq7100setup.exe, run silently the way an administrator deploys it, in a
// Wine prefix made anew for this program (run-in-fresh-prefix.sh), whose system language is
// German. Each test starts on a machine without the product and removes it again at its end.

#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/CStatusMonitorApp.h"
#include "fixtures/FileVersion.h"
#include "fixtures/PollUntil.h"
#include "fixtures/RegistryValue.h"
#include "fixtures/TopLevelWindows.h"
#include "installer/InstalledProduct.h"
#include "framework/Handles.h"
#include "product/Messages.h"
#include "product/ProductVersion.h"
#include "product/SettingsKey.h"
#include "product/resource_ids.h"

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRunValue[] = L"Velmar Q7100 Status Monitor";
const wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmar Q7100 Status Monitor";

constexpr DWORD kWindowTimeoutMs = 30000;

std::vector<HWND> MonitorWindows()
{
    return TopLevelWindows(0, CStatusMonitorApp::kWindowClass);
}

int MonitorProcessCount()
{
    KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
        count += _wcsicmp(entry.szExeFile, L"vq7100sm.exe") == 0 ? 1 : 0;
    }
    return count;
}

// The first monitor window that shows up within the time limit, or null.
HWND WaitForMonitorWindow()
{
    HWND window = nullptr;
    PollUntil(
        [&window] {
            window = FindWindowW(CStatusMonitorApp::kWindowClass, nullptr);
            return window != nullptr;
        },
        kWindowTimeoutMs);
    return window;
}

// The process of a monitor window, opened so that its end can be seen.
KernelHandle OpenMonitorProcess(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return KernelHandle(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                    processId));
}

int RunUninstaller()
{
    return RunAndWait(InstallFolder() + L"\\uninstall.exe", L"/S", true);
}

std::wstring ModuleTitle(const std::wstring& modulePath)
{
    ModuleHandle module(LoadLibraryExW(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    wchar_t title[128] = L"";
    if (module) {
        LoadStringW(module.Get(), IDS_PRODUCT_TITLE, title, 128);
    }
    return title;
}

std::wstring WindowTitle(HWND window)
{
    wchar_t title[128] = L"";
    GetWindowTextW(window, title, 128);
    return title;
}

// Starts an installed program, with the quoted parameter text if there is one.
bool StartInstalledProgram(const wchar_t* name, const wchar_t* parameter, DWORD flags,
                           PROCESS_INFORMATION& started)
{
    const std::wstring program = InstallFolder() + L"\\" + name;
    std::wstring commandLine = L"\"" + program + L"\"";
    if (parameter != nullptr) {
        commandLine += L" \"" + std::wstring(parameter) + L"\"";
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    return CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, flags,
                          nullptr, nullptr, &startup, &started) != FALSE;
}

// Installs silently and ends the monitor that the installer started, so that the test can
// start the installed programs itself.
void InstallAndEndTheMonitorItStarts()
{
    ASSERT_EQ(RunSetup(L"/S"), 0);
    HWND monitor = WaitForMonitorWindow();
    ASSERT_NE(monitor, nullptr);
    KernelHandle monitorProcess = OpenMonitorProcess(monitor);
    PostMessageW(monitor, WM_EXIT_MONITOR, 0, 0);
    ASSERT_EQ(WaitForSingleObject(monitorProcess.Get(), kWindowTimeoutMs), WAIT_OBJECT_0);
}

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Exists(InstallFolder())) << "the product is already installed";
        ASSERT_TRUE(MonitorWindows().empty());
    }

    // Whatever a test left installed goes again, so that the next one starts clean.
    void TearDown() override
    {
        if (Exists(InstallFolder() + L"\\uninstall.exe")) {
            RunUninstaller();
        }
    }
};

}  // namespace

TEST_F(InstallerTest, SilentInstallPutsFilesValuesAndRunEntryInPlaceAndStartsTheMonitor)
{
    RegistryValue community(L"StatusCommunity");
    ASSERT_TRUE(community.SetText(L"site-7"));

    ASSERT_EQ(RunSetup(L"/S"), 0);

    // Exactly the programs and modules that the build made, plus the uninstaller.
    auto installed = Files(InstallFolder(), L"*");
    EXPECT_EQ(installed.erase(L"uninstall.exe"), 1u);
    EXPECT_EQ(installed, ProductFiles(DIST_DIR_WIN));
    for (const auto& file : installed) {
        EXPECT_TRUE(CarriesProductVersion(InstallFolder() + L"\\" + file.first));
    }
    EXPECT_TRUE(CarriesProductVersion(std::wstring(DIST_DIR_WIN) + L"\\vq7100setup.exe"));

    // No language on the command line: the system's, German here.
    ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), LANG_GERMAN);
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"(none)"), L"German");
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"StatusCommunity", L"(none)"), L"site-7");
    EXPECT_EQ(TextOr(kRunKey, kRunValue, L"(none)"),
              L"\"" + InstallFolder() + L"\\vq7100sm.exe\" -GS1941");

    EXPECT_EQ(TextOr(kUninstallKey, L"DisplayName", L"(none)"), L"" PRODUCT_NAME);
    EXPECT_EQ(TextOr(kUninstallKey, L"DisplayVersion", L"(none)"), PRODUCT_VERSION_WTEXT);
    EXPECT_EQ(TextOr(kUninstallKey, L"Publisher", L"(none)"), L"" PRODUCT_COMPANY);
    EXPECT_EQ(TextOr(kUninstallKey, L"UninstallString", L"(none)"),
              L"\"" + InstallFolder() + L"\\uninstall.exe\"");
    DWORD sizeKb = 0;
    EXPECT_TRUE(ReadNumber(kUninstallKey, L"EstimatedSize", sizeKb));
    EXPECT_GT(sizeKb, 1000u);

    EXPECT_NE(WaitForMonitorWindow(), nullptr);
}

TEST_F(InstallerTest, SecondSilentInstallEndsTheRunningMonitorAndLeavesExactlyOne)
{
    ASSERT_EQ(RunSetup(L"/S"), 0);
    HWND first = WaitForMonitorWindow();
    ASSERT_NE(first, nullptr);
    KernelHandle firstProcess = OpenMonitorProcess(first);
    ASSERT_TRUE(firstProcess);

    ASSERT_EQ(RunSetup(L"/S"), 0);

    // The installer waited for the old monitor to end before it replaced the files.
    EXPECT_EQ(WaitForSingleObject(firstProcess.Get(), 0), WAIT_OBJECT_0);
    HWND second = WaitForMonitorWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(MonitorWindows().size(), 1u);
    EXPECT_EQ(MonitorProcessCount(), 1);
}

TEST_F(InstallerTest, SecondSilentInstallEndsStatusDialogProgramsLeftWithoutTheirMonitor)
{
    ASSERT_NO_FATAL_FAILURE(InstallAndEndTheMonitorItStarts());

    // One status dialog program per printer, more than the installer tells any one window.
    std::vector<KernelHandle> statusDialogs;
    for (const wchar_t* printer : {L"Velmar Q7100 A", L"Velmar Q7100 B", L"Velmar Q7100 C"}) {
        PROCESS_INFORMATION started = {};
        ASSERT_TRUE(StartInstalledProgram(L"vq7100sd.exe", printer, 0, started));
        statusDialogs.emplace_back(started.hProcess);
        CloseHandle(started.hThread);
    }
    ASSERT_TRUE(PollUntil([] { return TopLevelWindows(0, L"ShowDlg").size() == 3; },
                          kWindowTimeoutMs));

    ASSERT_EQ(RunSetup(L"/S"), 0);

    for (const KernelHandle& statusDialog : statusDialogs) {
        EXPECT_EQ(WaitForSingleObject(statusDialog.Get(), 0), WAIT_OBJECT_0);
    }
    EXPECT_TRUE(TopLevelWindows(0, L"ShowDlg").empty());
}

TEST_F(InstallerTest, SilentUninstallLeavesNoFileValueRunEntryOrMonitor)
{
    ASSERT_EQ(RunSetup(L"/S"), 0);
    HWND monitor = WaitForMonitorWindow();
    ASSERT_NE(monitor, nullptr);
    KernelHandle monitorProcess = OpenMonitorProcess(monitor);

    EXPECT_EQ(RunUninstaller(), 0);

    EXPECT_FALSE(Exists(InstallFolder()));
    EXPECT_FALSE(Exists(CompanyFolder()));
    EXPECT_FALSE(KeyExists(SETTINGS_KEY_PATH));
    EXPECT_EQ(TextOr(kRunKey, kRunValue, L"(none)"), L"(none)");
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_TRUE(MonitorWindows().empty());
    EXPECT_EQ(WaitForSingleObject(monitorProcess.Get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(MonitorProcessCount(), 0);
}

// A monitor started just before the removal (at logon, or by the installer a moment ago) runs
// the installed program before its window exists, and only the window can be told to end.
TEST_F(InstallerTest, SilentUninstallWaitsForAMonitorThatIsStillStartingAndEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(InstallAndEndTheMonitorItStarts());

    // Held before its first instruction: the program is in use, no window is there.
    PROCESS_INFORMATION started = {};
    ASSERT_TRUE(StartInstalledProgram(L"vq7100sm.exe", nullptr, CREATE_SUSPENDED, started));
    KernelHandle starting(started.hProcess);
    KernelHandle startingThread(started.hThread);
    std::thread release([&startingThread] {
        Sleep(2000);
        ResumeThread(startingThread.Get());
    });

    const int uninstalled = RunUninstaller();
    release.join();

    EXPECT_EQ(uninstalled, 0);
    EXPECT_EQ(WaitForSingleObject(starting.Get(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(Exists(InstallFolder()));
    EXPECT_TRUE(MonitorWindows().empty());
}

TEST_F(InstallerTest, SilentUninstallKeepsTheCommunitySettingItDidNotWrite)
{
    RegistryValue community(L"StatusCommunity");
    ASSERT_TRUE(community.SetText(L"site-7"));
    ASSERT_EQ(RunSetup(L"/S"), 0);

    EXPECT_EQ(RunUninstaller(), 0);

    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"StatusCommunity", L"(none)"), L"site-7");
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"(none)"), L"(none)");
}

TEST_F(InstallerTest, SilentInstallWithALanguageWritesItAndTheMonitorShowsThatModulesTitle)
{
    ASSERT_EQ(RunSetup(L"/S /LANGUAGE=French"), 0);

    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"(none)"), L"French");
    const std::wstring french = ModuleTitle(InstallFolder() + L"\\vq7100smfr.dll");
    ASSERT_FALSE(french.empty());
    ASSERT_NE(french, ModuleTitle(InstallFolder() + L"\\vq7100smde.dll"));
    HWND monitor = WaitForMonitorWindow();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(WindowTitle(monitor), french);
}

TEST_F(InstallerTest, LanguageNameIsTakenWithoutRegardToCaseAndWrittenAsTheMonitorSpellsIt)
{
    ASSERT_EQ(RunSetup(L"/S /LANGUAGE=traditional_chinese"), 0);

    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"(none)"), L"Traditional_Chinese");
}

TEST_F(InstallerTest, UnknownLanguageEndsTheInstallerWithAnErrorAndInstallsNothing)
{
    EXPECT_EQ(RunSetup(L"/S /LANGUAGE=Japanese"), 2);

    EXPECT_FALSE(Exists(InstallFolder()));
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"(none)"), L"(none)");
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_TRUE(MonitorWindows().empty());
}

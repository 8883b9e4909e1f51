// The installer dist/vq7100setup.exe, run silently the way an administrator deploys it, in a
// Wine prefix made anew for this program (run-in-fresh-prefix.sh), whose system language is
// German. Each test starts on a machine without the product and removes it again at its end.

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/CStatusMonitorApp.h"
#include "fixtures/FileVersion.h"
#include "fixtures/PollUntil.h"
#include "fixtures/ProcessCount.h"
#include "fixtures/RegistryValue.h"
#include "fixtures/TopLevelWindows.h"
#include "installer/InstalledProduct.h"
#include "framework/Handles.h"
#include "product/Messages.h"
#include "product/MonitorExitSignal.h"
#include "product/ProductVersion.h"
#include "product/SettingsKey.h"
#include "product/resource_ids.h"

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRunValue[] = L"Velmar Q7100 Status Monitor";
const wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmar Q7100 Status Monitor";
const wchar_t kEventSourceKey[] =
    L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Velmar Q7100 Status Monitor";
// The setup program's "the Windows Installer package owns this installation".
constexpr int kOwnedByThePackage = 3;

constexpr DWORD kWindowTimeoutMs = 30000;

std::vector<HWND> MonitorWindows()
{
    return TopLevelWindows(0, CStatusMonitorApp::kWindowClass);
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

// The text Event Viewer shows for the monitor's event 1, from the message file that the event
// source names, with the inserts the monitor reports.
std::wstring EventMessageText(const std::wstring& messageFile)
{
    ModuleHandle module(LoadLibraryExW(messageFile.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    const wchar_t* inserts[] = {L"C:\\metrics\\vq7100_ann_1.prom", L"5", L"5"};
    wchar_t text[1024] = L"";
    if (!module ||
        FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, module.Get(),
                       1, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, 1024,
                       reinterpret_cast<va_list*>(const_cast<wchar_t**>(inserts))) == 0) {
        return L"";
    }
    return text;
}

// Installs silently and ends the monitor that the installer started, so that the test can
// start the installed programs itself.
void InstallAndEndTheMonitorItStarts(const std::wstring& arguments = L"/S")
{
    ASSERT_EQ(RunSetup(arguments), 0);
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
        for (const std::wstring& package : {MsiPackage(), TestPackage(L"vq7100-newer.msi")}) {
            Msiexec(L"/x \"" + package + L"\" /qn");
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

    // The event source of the monitor's reports, whose message file gives the whole text.
    std::wstring messageFile;
    ASSERT_TRUE(ReadText(kEventSourceKey, L"EventMessageFile", messageFile));
    EXPECT_EQ(messageFile, InstallFolder() + L"\\vq7100sm.exe");
    DWORD types = 0;
    EXPECT_TRUE(ReadNumber(kEventSourceKey, L"TypesSupported", types));
    EXPECT_EQ(types, 7u);
    const std::wstring message = EventMessageText(messageFile);
    EXPECT_NE(message.find(L"C:\\metrics\\vq7100_ann_1.prom has not been written for 5 minutes"),
              std::wstring::npos)
        << testing::PrintToString(message);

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
    EXPECT_EQ(ProcessCount(L"vq7100sm.exe"), 1);
}

TEST_F(InstallerTest, SecondSilentInstallEndsStatusDialogProgramsLeftWithoutTheirMonitor)
{
    ASSERT_NO_FATAL_FAILURE(InstallAndEndTheMonitorItStarts());

    // One status dialog program per printer, more than the installer tells any one window,
    // started by a monitor that then ended without its exit (this test plays it).
    std::vector<KernelHandle> statusDialogs;
    {
        const MonitorExitSignal monitor = MonitorExitSignal::ForMonitor();
        for (const wchar_t* printer : {L"Velmar Q7100 A", L"Velmar Q7100 B", L"Velmar Q7100 C"}) {
            PROCESS_INFORMATION started = {};
            ASSERT_TRUE(StartInstalledProgram(L"vq7100sd.exe", printer, 0, started));
            statusDialogs.emplace_back(started.hProcess);
            CloseHandle(started.hThread);
        }
        ASSERT_TRUE(PollUntil([] { return TopLevelWindows(0, L"ShowDlg").size() == 3; },
                              kWindowTimeoutMs));
    }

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
    EXPECT_FALSE(KeyExists(kEventSourceKey));
    EXPECT_TRUE(MonitorWindows().empty());
    EXPECT_EQ(WaitForSingleObject(monitorProcess.Get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(ProcessCount(L"vq7100sm.exe"), 0);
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

// The two installers meet: the package takes over an installation that the setup program made
// (its entry and uninstaller go, the settings stay), the setup program then refuses, and the
// package's removal leaves nothing. The list of installed programs and the disk agree at
// every step.
TEST_F(InstallerTest, PackageTakesOverTheSetupProgramsInstallationAndItsRemovalLeavesNothing)
{
    RegistryValue community(L"StatusCommunity");
    ASSERT_TRUE(community.SetText(L"site-7"));
    ASSERT_NO_FATAL_FAILURE(InstallAndEndTheMonitorItStarts(L"/S /LANGUAGE=Polish"));
    ASSERT_EQ(ProgramListVersions().size(), 1u);

    ASSERT_EQ(Msiexec(L"/i \"" + MsiPackage() + L"\" /qn"), 0);
    EXPECT_EQ(ProgramListVersions(), std::vector<std::wstring>{PRODUCT_VERSION_WTEXT});
    EXPECT_FALSE(KeyExists(kUninstallKey)) << "the setup program's entry is gone";
    EXPECT_FALSE(Exists(InstallFolder() + L"\\uninstall.exe"));
    EXPECT_EQ(Files(InstallFolder(), L"*"), ProductFiles(DIST_DIR_WIN));
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"(none)"), L"Polish");
    EXPECT_EQ(TextOr(kRunKey, kRunValue, L"(none)"),
              L"\"" + InstallFolder() + L"\\vq7100sm.exe\" -GS1941");

    EXPECT_EQ(RunSetup(L"/S"), kOwnedByThePackage);
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_TRUE(MonitorWindows().empty());

    ASSERT_EQ(Msiexec(L"/x \"" + MsiPackage() + L"\" /qn"), 0);
    EXPECT_TRUE(ProgramListVersions().empty());
    EXPECT_FALSE(Exists(InstallFolder()));
    EXPECT_EQ(TextOr(kRunKey, kRunValue, L"(none)"), L"(none)");
    EXPECT_FALSE(KeyExists(kEventSourceKey));
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"StatusCommunity", L"(none)"), L"site-7");
}

TEST_F(InstallerTest, SetupProgramRefusesWhereThePackageInstalledAndChangesNothing)
{
    RegistryValue language(L"Language");
    ASSERT_EQ(Msiexec(L"/i \"" + MsiPackage() + L"\" /qn LANGUAGE=Hebrew"), 0);
    const auto installed = Files(InstallFolder(), L"*");

    EXPECT_EQ(RunSetup(L"/S /LANGUAGE=German"), kOwnedByThePackage);
    EXPECT_EQ(Files(InstallFolder(), L"*"), installed);
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"(none)"), L"Hebrew");
    EXPECT_EQ(ProgramListVersions(), std::vector<std::wstring>{PRODUCT_VERSION_WTEXT});
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_TRUE(MonitorWindows().empty());

    ASSERT_EQ(Msiexec(L"/x \"" + MsiPackage() + L"\" /qn"), 0);
    EXPECT_TRUE(ProgramListVersions().empty());
    EXPECT_FALSE(Exists(InstallFolder()));
}

// Taken over where the setup program put it, not installed a second time beside it.
TEST_F(InstallerTest, PackageTakesOverASetupProgramInstallationInAnotherFolder)
{
    const std::wstring folder = ProgramFilesFolder() + L"\\Custom Q7100";
    ASSERT_NO_FATAL_FAILURE(InstallAndEndTheMonitorItStarts(L"/S /D=" + folder));
    ASSERT_TRUE(Exists(folder + L"\\uninstall.exe"));

    ASSERT_EQ(Msiexec(L"/i \"" + MsiPackage() + L"\" /qn"), 0);
    EXPECT_EQ(TextOr(MsiProgramListEntry().c_str(), L"InstallLocation", L"(none)"), folder + L"\\");
    EXPECT_EQ(Files(folder, L"*"), ProductFiles(DIST_DIR_WIN));
    EXPECT_FALSE(Exists(InstallFolder()));
    EXPECT_EQ(TextOr(kRunKey, kRunValue, L"(none)"), L"\"" + folder + L"\\vq7100sm.exe\" -GS1941");
    EXPECT_EQ(ProgramListVersions().size(), 1u);

    // A newer package replaces it there.
    const std::wstring newer = TestPackage(L"vq7100-newer.msi");
    ASSERT_EQ(Msiexec(L"/i \"" + newer + L"\" /qn"), 0);
    EXPECT_EQ(TextOr(MsiProgramListEntry().c_str(), L"InstallLocation", L"(none)"), folder + L"\\");
    EXPECT_EQ(Files(folder, L"*"), ProductFiles(DIST_DIR_WIN));
    EXPECT_FALSE(Exists(InstallFolder()));
    EXPECT_EQ(ProgramListVersions().size(), 1u);

    ASSERT_EQ(Msiexec(L"/x \"" + newer + L"\" /qn"), 0);
    EXPECT_FALSE(Exists(folder)) << testing::PrintToString(Files(folder, L"*"));
    EXPECT_TRUE(ProgramListVersions().empty());
}

namespace {

// Whether this system keeps a folder's access list as set: Wine 8 takes one and answers
// success, but keeps only the Unix mode bits and reads back an access list made from them.
bool KeepsFolderAccessLists()
{
    const std::wstring probe = ProgramFilesFolder() + L"\\vq-acl-probe";
    CreateDirectoryW(probe.c_str(), nullptr);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:PAI(A;OICI;FA;;;SY)", SDDL_REVISION_1,
                                                             &descriptor, nullptr)) {
        GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
        SetNamedSecurityInfoW(const_cast<wchar_t*>(probe.c_str()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              owner, nullptr, dacl, nullptr);
        LocalFree(descriptor);
    }
    const bool kept = FolderProtection(probe).find(L"protected") != std::wstring::npos;
    RemoveDirectoryW(probe.c_str());
    return kept;
}

}  // namespace

// A folder outside Program Files gets the protection of Program Files: where users may write
// (as in a folder they made), any user could otherwise replace a program that the Run entry
// starts for every user, administrators included. The setup program installs nothing where it
// cannot set it (exit code 2).
TEST_F(InstallerTest, SetupProgramGivesAFolderOutsideProgramFilesProgramFilesProtection)
{
    const std::wstring folder = L"C:\\Apps\\Q7100";
    CreateDirectoryW(L"C:\\Apps", nullptr);
    ASSERT_NO_FATAL_FAILURE(InstallAndEndTheMonitorItStarts(L"/S /D=" + folder));
    const std::wstring protection = FolderProtection(folder);
    EXPECT_EQ(RunAndWait(folder + L"\\uninstall.exe", L"/S", true), 0);
    EXPECT_FALSE(Exists(folder));
    RemoveDirectoryW(L"C:\\Apps");
    if (!KeepsFolderAccessLists()) {
        GTEST_SKIP() << "this system keeps no folder access lists; the folder read back as\n"
                     << testing::PrintToString(protection);
    }
    EXPECT_EQ(protection, L"owner S-1-5-32-544\n"
                          L"protected\n"
                          L"S-1-5-32-544 0x1f01ff 0x3\n"
                          L"S-1-5-18 0x1f01ff 0x3\n"
                          L"S-1-5-32-545 0x1200a9 0x3\n");
}

// The Windows Installer package dist/vq7100.msi, run by Wine's msiexec the way device
// management deploys it (/qn), in the fresh Wine prefix of the installer tests. Each test
// starts on a machine without the product and removes it again at its end.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/RegistryValue.h"
#include "fixtures/TestModule.h"
#include "framework/Handles.h"
#include "installer/InstalledProduct.h"
#include "product/ProductVersion.h"
#include "product/SettingsKey.h"

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRunValue[] = L"Velmar Q7100 Status Monitor";
const wchar_t kProgramListKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const wchar_t kProductName[] = L"" PRODUCT_NAME;
// Windows Installer's "this installation failed" (a launch condition, a newer version).
constexpr int kInstallFailure = 1603;

const std::wstring kPackage = std::wstring(DIST_DIR_WIN) + L"\\vq7100.msi";
// The same files built as the next version (tests/installer/CMakeLists.txt).
const std::wstring kNewerPackage = BesideTestProgram(L"vq7100-newer.msi");

int Msiexec(const std::wstring& arguments)
{
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    return RunAndWait(std::wstring(system) + L"\\msiexec.exe", arguments, false);
}

// The program list's entries of the product: their versions.
std::vector<std::wstring> ProgramListVersions()
{
    std::vector<std::wstring> versions;
    RegKey list;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProgramListKey, 0, KEY_READ, list.Receive()) !=
        ERROR_SUCCESS) {
        return versions;
    }
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(list.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        const std::wstring entry = std::wstring(kProgramListKey) + L"\\" + name;
        if (TextOr(entry.c_str(), L"DisplayName", L"") == kProductName) {
            versions.push_back(TextOr(entry.c_str(), L"DisplayVersion", L"?"));
        }
    }
    return versions;
}

std::wstring ExpectedRunEntry()
{
    return L"\"" + InstallFolder() + L"\\vq7100sm.exe\" -GS1941";
}

class MsiPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Exists(InstallFolder())) << "the product is already installed";
        ASSERT_TRUE(ProgramListVersions().empty());
    }
    // Whatever a test left installed goes again, so that the next one starts clean.
    void TearDown() override
    {
        Msiexec(L"/x \"" + kNewerPackage + L"\" /qn");
        Msiexec(L"/x \"" + kPackage + L"\" /qn");
    }

    void ExpectNothingInstalled()
    {
        EXPECT_FALSE(Exists(InstallFolder()));
        EXPECT_FALSE(Exists(CompanyFolder()));
        EXPECT_EQ(TextOr(kRunKey, kRunValue, L"none"), L"none");
        EXPECT_TRUE(ProgramListVersions().empty());
    }
};

}  // namespace

TEST_F(MsiPackageTest, SilentInstallPutsFilesRunEntryAndProgramListEntryInPlaceAndRemovalTakesAll)
{
    RegistryValue community(L"StatusCommunity");
    ASSERT_TRUE(community.SetText(L"site-7"));
    RegistryValue language(L"Language");

    ASSERT_EQ(Msiexec(L"/i \"" + kPackage + L"\" /qn LANGUAGE=german"), 0);
    EXPECT_EQ(ProductFiles(InstallFolder()), ProductFiles(DIST_DIR_WIN))
        << "the programs and language modules of dist/, as the setup program installs them";
    EXPECT_EQ(TextOr(kRunKey, kRunValue, L"none"), ExpectedRunEntry());
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"none"), L"German")
        << "written as the monitor spells it";
    EXPECT_EQ(ProgramListVersions(), std::vector<std::wstring>{L"" PRODUCT_VERSION_TEXT});

    ASSERT_EQ(Msiexec(L"/x \"" + kPackage + L"\" /qn"), 0);
    ExpectNothingInstalled();
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"none"), L"none");
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"StatusCommunity", L"none"), L"site-7")
        << "what the package did not write stays";
}

TEST_F(MsiPackageTest, NewerBuildReplacesTheOlderInPlaceAndTheOlderIsRefusedOverIt)
{
    RegistryValue language(L"Language");
    ASSERT_EQ(Msiexec(L"/i \"" + kPackage + L"\" /qn LANGUAGE=Hebrew"), 0);
    ASSERT_EQ(ProgramListVersions(), std::vector<std::wstring>{L"" PRODUCT_VERSION_TEXT});

    ASSERT_EQ(Msiexec(L"/i \"" + kNewerPackage + L"\" /qn"), 0);
    const std::vector<std::wstring> newer = ProgramListVersions();
    ASSERT_EQ(newer.size(), 1u) << "no second entry";
    EXPECT_NE(newer[0], L"" PRODUCT_VERSION_TEXT);
    EXPECT_EQ(ProductFiles(InstallFolder()), ProductFiles(DIST_DIR_WIN));
    EXPECT_EQ(TextOr(kRunKey, kRunValue, L"none"), ExpectedRunEntry());
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"none"), L"Hebrew")
        << "the installed language stays without LANGUAGE";

    EXPECT_EQ(Msiexec(L"/i \"" + kPackage + L"\" /qn"), kInstallFailure)
        << "an older package over a newer one is refused";
    EXPECT_EQ(ProgramListVersions(), newer);
    EXPECT_EQ(ProductFiles(InstallFolder()), ProductFiles(DIST_DIR_WIN));

    ASSERT_EQ(Msiexec(L"/x \"" + kNewerPackage + L"\" /qn"), 0);
    ExpectNothingInstalled();
}

TEST_F(MsiPackageTest, UnknownLanguageEndsTheInstallationWithAnErrorAndChangesNothing)
{
    RegistryValue language(L"Language");
    ASSERT_TRUE(language.SetText(L"French"));
    for (const wchar_t* name : {L"Klingon", L"Japanese", L"German_"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_EQ(Msiexec(L"/i \"" + kPackage + L"\" /qn LANGUAGE=" + name), kInstallFailure);
        ExpectNothingInstalled();
        EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"none"), L"French");
    }
}

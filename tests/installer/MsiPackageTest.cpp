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
// Windows Installer's "this installation failed" (a launch condition, a newer version).
constexpr int kInstallFailure = 1603;

const std::wstring kPackage = MsiPackage();
const std::wstring kRebuiltPackage = TestPackage(L"vq7100-rebuild.msi");
const std::wstring kRevisionPackage = TestPackage(L"vq7100-revision.msi");
const std::wstring kNewerPackage = TestPackage(L"vq7100-newer.msi");
const wchar_t kEventSourceKey[] =
    L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Velmar Q7100 Status Monitor";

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
        for (const std::wstring& package :
             {kNewerPackage, kRevisionPackage, kRebuiltPackage, kPackage}) {
            Msiexec(L"/x \"" + package + L"\" /qn");
        }
    }

    void ExpectNothingInstalled()
    {
        EXPECT_FALSE(Exists(InstallFolder()));
        EXPECT_FALSE(Exists(CompanyFolder()));
        EXPECT_EQ(TextOr(kRunKey, kRunValue, L"none"), L"none");
        EXPECT_TRUE(ProgramListVersions().empty());
        EXPECT_FALSE(KeyExists(kEventSourceKey));
        EXPECT_FALSE(KeyExists(L"Software\\Velmar")) << "the package's own key goes too";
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
    // The entry says where the product lies. (Its icon, ARPPRODUCTICON, Wine's msiexec keeps
    // only among its own product data; msi_tables checks the package for it.)
    const std::wstring entry = MsiProgramListEntry();
    EXPECT_EQ(TextOr(entry.c_str(), L"InstallLocation", L"none"), InstallFolder() + L"\\");
    // The event source of the monitor's reports, with its message file.
    EXPECT_EQ(TextOr(kEventSourceKey, L"EventMessageFile", L"none"),
              InstallFolder() + L"\\vq7100sm.exe");
    DWORD types = 0;
    EXPECT_TRUE(ReadNumber(kEventSourceKey, L"TypesSupported", types));
    EXPECT_EQ(types, 7u);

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

// Without LANGUAGE on a machine without a language setting the package writes none (not an
// empty one), also in an upgrade; a setting that is there stays as it is.
TEST_F(MsiPackageTest, WithoutLanguageNoSettingIsWrittenAndAnInstalledOneStays)
{
    RegistryValue language(L"Language");
    ASSERT_EQ(Msiexec(L"/i \"" + kPackage + L"\" /qn"), 0);
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"none"), L"none");
    ASSERT_EQ(Msiexec(L"/i \"" + kNewerPackage + L"\" /qn"), 0);
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"none"), L"none");
    ASSERT_EQ(Msiexec(L"/x \"" + kNewerPackage + L"\" /qn"), 0);
    ExpectNothingInstalled();

    ASSERT_TRUE(language.SetText(L"Polish"));
    ASSERT_EQ(Msiexec(L"/i \"" + kPackage + L"\" /qn"), 0);
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"none"), L"Polish");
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

// Every language name, in lower and in upper case, is written as the monitor spells it (it
// compares case-sensitively). Two builds of one version take turns, each replacing the other.
TEST_F(MsiPackageTest, EveryLanguageInAnyCaseIsWrittenAsTheMonitorSpellsIt)
{
    RegistryValue language(L"Language");
    const wchar_t* const names[] = {L"English", L"Simplified_Chinese", L"Traditional_Chinese",
                                    L"Russian", L"Arabic", L"French", L"Italian", L"Spanish",
                                    L"German", L"Turkish", L"Polish", L"Hebrew"};
    bool rebuilt = false;
    for (const wchar_t* name : names) {
        std::wstring lower = name;
        std::wstring upper = name;
        CharLowerW(&lower[0]);
        CharUpperW(&upper[0]);
        for (const std::wstring& typed : {lower, upper}) {
            SCOPED_TRACE(testing::PrintToString(typed));
            const std::wstring& package = rebuilt ? kRebuiltPackage : kPackage;
            rebuilt = !rebuilt;
            ASSERT_EQ(Msiexec(L"/i \"" + package + L"\" /qn LANGUAGE=" + typed), 0);
            EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"none"), name);
            EXPECT_EQ(ProgramListVersions().size(), 1u);
        }
    }
}

// Windows Installer compares three parts of a version: a rebuild of the same version and one
// newer in the fourth part replace the installed package in place; an older fourth part is
// refused as any older version is.
TEST_F(MsiPackageTest, RebuildsAndFourthPartVersionsReplaceInPlaceAndOlderOnesAreRefused)
{
    ASSERT_EQ(Msiexec(L"/i \"" + kPackage + L"\" /qn LANGUAGE=Italian"), 0);
    ASSERT_EQ(Msiexec(L"/i \"" + kRebuiltPackage + L"\" /qn"), 0);
    EXPECT_EQ(ProgramListVersions(), std::vector<std::wstring>{L"" PRODUCT_VERSION_TEXT});

    ASSERT_EQ(Msiexec(L"/i \"" + kRevisionPackage + L"\" /qn"), 0);
    const std::vector<std::wstring> revision = ProgramListVersions();
    ASSERT_EQ(revision.size(), 1u);
    EXPECT_NE(revision[0], L"" PRODUCT_VERSION_TEXT);
    EXPECT_EQ(ProductFiles(InstallFolder()), ProductFiles(DIST_DIR_WIN));
    EXPECT_EQ(TextOr(SETTINGS_KEY_PATH, L"Language", L"none"), L"Italian");

    for (const std::wstring& older : {kPackage, kRebuiltPackage}) {
        EXPECT_EQ(Msiexec(L"/i \"" + older + L"\" /qn"), kInstallFailure);
        EXPECT_EQ(ProgramListVersions(), revision);
        EXPECT_EQ(ProductFiles(InstallFolder()), ProductFiles(DIST_DIR_WIN));
    }

    ASSERT_EQ(Msiexec(L"/x \"" + kRevisionPackage + L"\" /qn"), 0);
    ExpectNothingInstalled();
}

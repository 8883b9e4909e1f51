/*
 * Checks how the product picks the file name of its language module from four sources: a name
 * passed on in an environment variable, the policies, the registry setting and the system's
 * default language. The fixture replaces the system-language function by one that returns a
 * global, so a case can play any system. Module() sets that global, asks for the path, checks its
 * folder and returns the bare file name.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixtures/MachineAndUserPolicy.h"
#include "fixtures/RegistryValue.h"
#include "fixtures/TestModule.h"
#include "product/LanguageSelection.h"

namespace {

LANGID g_systemLanguage = 0x0409;
LANGID WINAPI PlayedSystemLanguage()
{
    return g_systemLanguage;
}

class LanguageSelectionTest : public ::testing::Test {
protected:
    // The pointer is shared by the whole process, so the destructor puts the Windows function
    // back; otherwise later tests would go on reading g_systemLanguage.
    LanguageSelectionTest() { g_pfnSystemDefaultLanguage = &PlayedSystemLanguage; }
    ~LanguageSelectionTest() override { g_pfnSystemDefaultLanguage = &GetSystemDefaultLangID; }

    std::wstring Module(LANGID system)
    {
        g_systemLanguage = system;
        wchar_t path[MODULE_PATH_CAPACITY];
        GetLanguageModulePath(path);
        const std::wstring full = path;
        // Adding 1 keeps the trailing backslash in the folder part. For a path without a backslash
        // npos + 1 wraps to 0, so the folder is empty and the whole path is returned as the name.
        EXPECT_EQ(full.substr(0, full.find_last_of(L'\\') + 1), BesideTestProgram(L""))
            << "the module lies in the executable's own folder";
        return full.substr(full.find_last_of(L'\\') + 1);
    }

    RegistryValue setting{L"Language"};
};

TEST_F(LanguageSelectionTest, SettingDecidesOverTheSystemLanguage)
{
    struct Case {
        const wchar_t* setting;
        const wchar_t* module;
    };
    // A setting that matches no known name, such as the lower-case "german", gives the English
    // module. The played Russian system has a module of its own, vq7100smru.dll, so an English
    // result shows that the system was not consulted.
    const Case cases[] = {
        {L"German", L"vq7100smde.dll"},
        {L"Japanese", L"vq7100smenus.dll"},
        {L"german", L"vq7100smenus.dll"},
        {L"Traditional_Chinese", L"vq7100smzhtw.dll"},
        {L"Simplified_Chinese", L"vq7100smzhcn.dll"},
        {L"Spanish", L"vq7100smesmx.dll"},
        {L"Hebrew", L"vq7100smhe.dll"},
        {L"Swedish", L"vq7100smenus.dll"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(setting.SetText(c.setting));
        EXPECT_EQ(Module(0x0419 /* Russian system */), c.module)
            << testing::PrintToString(std::wstring(c.setting));
    }
}

TEST_F(LanguageSelectionTest, SettingIsCutTo63Characters)
{
    // 6 + 60 = 66 characters, so the last three are cut.
    const std::wstring longName = L"German" + std::wstring(60, L'x');
    ASSERT_TRUE(setting.SetText(longName));
    wchar_t language[LANGUAGE_NAME_CAPACITY];
    ReadLanguageSetting(language);
    EXPECT_EQ(std::wstring(language), longName.substr(0, 63));
    // A German system alone would give vq7100smde.dll. The English module shows that the cut name
    // still counts as a setting and is not matched by its first letters.
    EXPECT_EQ(Module(0x0407), L"vq7100smenus.dll");
}

TEST_F(LanguageSelectionTest, ValueLargerThan256BytesCountsAsNoSetting)
{
    // 200 characters of two bytes make 400 bytes. Unlike the 66-character name, which is cut, this
    // value is dropped whole and the German system decides.
    ASSERT_TRUE(setting.SetText(std::wstring(200, L'G')));
    wchar_t language[LANGUAGE_NAME_CAPACITY];
    ReadLanguageSetting(language);
    EXPECT_STREQ(language, L"");
    EXPECT_EQ(Module(0x0407), L"vq7100smde.dll");
}

TEST_F(LanguageSelectionTest, SystemLanguageDecidesWithoutASetting)
{
    struct Case {
        LANGID system;
        const wchar_t* module;
    };
    // The low ten bits of a LANGID are the primary language: 0x0407 and 0x0C07 both give 0x007 and
    // share the German module. Chinese also needs the sublanguage, which separates 0x0804 from
    // 0x0404.
    const Case cases[] = {
        {0x0407, L"vq7100smde.dll"},   {0x0C07, L"vq7100smde.dll"},
        {0x0409, L"vq7100smenus.dll"}, {0x0809, L"vq7100smenus.dll"},
        {0x0411, L"vq7100smenus.dll"}, {0x041D, L"vq7100smenus.dll"},
        {0x0414, L"vq7100smenus.dll"}, {0x0804, L"vq7100smzhcn.dll"},
        {0x1004, L"vq7100smzhcn.dll"}, {0x0404, L"vq7100smzhtw.dll"},
        {0x0C04, L"vq7100smzhtw.dll"}, {0x1404, L"vq7100smzhtw.dll"},
        {0x0401, L"vq7100smar.dll"},   {0x080A, L"vq7100smesmx.dll"},
        {0x040C, L"vq7100smfr.dll"},   {0x040D, L"vq7100smhe.dll"},
        {0x0410, L"vq7100smit.dll"},   {0x0415, L"vq7100smpl.dll"},
        {0x0419, L"vq7100smru.dll"},   {0x041F, L"vq7100smtr.dll"},
        {0x0405, L"vq7100smenus.dll"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Module(c.system), c.module) << std::hex << c.system;
    }
    ASSERT_TRUE(setting.SetText(L""));
    EXPECT_EQ(Module(0x0407), L"vq7100smde.dll") << "an empty setting leaves it to the system";
}

}  // namespace

namespace {

TEST_F(LanguageSelectionTest, PolicyWinsOverTheSettingUnlessItNamesNoKnownLanguage)
{
    MachineAndUserPolicy policy(L"Language");
    ASSERT_TRUE(setting.SetText(L"German"));
    struct Case {
        const wchar_t* machine;  // nullptr: no value
        const wchar_t* user;
        const wchar_t* module;
    };
    // Each policy falls through by itself: an unknown machine policy leaves the user's "Turkish"
    // to decide, and when neither is usable the German setting does.
    const Case cases[] = {
        {nullptr, nullptr, L"vq7100smde.dll"},
        {L"French", nullptr, L"vq7100smfr.dll"},
        {nullptr, L"Polish", L"vq7100smpl.dll"},
        {L"French", L"Polish", L"vq7100smfr.dll"},
        // Known without a module of its own: the English module, as the setting would give.
        {L"Japanese", nullptr, L"vq7100smenus.dll"},
        // Unknown, empty or wrongly written policies count as unset.
        {L"Klingon", nullptr, L"vq7100smde.dll"},
        {L"french", L"", L"vq7100smde.dll"},
        {L"", L"Hebrew", L"vq7100smhe.dll"},
        {L"Klingon", L"Turkish", L"vq7100smtr.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.machine ? c.machine : L"-") + L"/" +
                                            (c.user ? c.user : L"-")));
        ASSERT_TRUE(policy.Set(c.machine, c.user));
        EXPECT_EQ(Module(0x0419 /* Russian system */), c.module);
    }
}

// A status window speaks the language of the monitor that started it, even when the setting
// or a policy has named another one since the monitor started.
TEST_F(LanguageSelectionTest, AStartedProgramTakesTheModuleItsMonitorNamed)
{
    MachineAndUserPolicy policy(L"Language");
    ASSERT_TRUE(setting.SetText(L"German"));
    ASSERT_TRUE(policy.Set(L"French", nullptr));
    struct Case {
        const wchar_t* named;  // nullptr: no variable
        const wchar_t* module;
    };
    // The three sources name different languages, so the module tells which one decided: Hebrew
    // the variable, French the policy, German the setting.
    const Case cases[] = {
        {L"vq7100smhe.dll", L"vq7100smhe.dll"},
        {L"vq7100smenus.dll", L"vq7100smenus.dll"},
        // Anything but one of the product's modules counts as unnamed: the policy decides.
        {nullptr, L"vq7100smfr.dll"},
        {L"", L"vq7100smfr.dll"},
        {L"..\\vq7100smhe.dll", L"vq7100smfr.dll"},
        {L"C:\\other\\vq7100smhe.dll", L"vq7100smfr.dll"},
        {L"VQ7100SMHE.DLL", L"vq7100smfr.dll"},
        {L"evil.dll", L"vq7100smfr.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.named ? c.named : L"-")));
        // Passing nullptr deletes the variable, so the value of the case before does not linger.
        SetEnvironmentVariableW(MONITOR_LANGUAGE_VARIABLE, c.named);
        wchar_t path[MODULE_PATH_CAPACITY];
        GetSharedLanguageModulePath(path);
        EXPECT_EQ(std::wstring(path), BesideTestProgram(c.module));
    }

    // What the monitor shares is the file name of the module it loaded.
    ShareLanguageModule(BesideTestProgram(L"vq7100smtr.dll").c_str());
    wchar_t named[MAX_PATH] = L"";
    GetEnvironmentVariableW(MONITOR_LANGUAGE_VARIABLE, named, MAX_PATH);
    EXPECT_STREQ(named, L"vq7100smtr.dll");
    SetEnvironmentVariableW(MONITOR_LANGUAGE_VARIABLE, nullptr);
}

}  // namespace

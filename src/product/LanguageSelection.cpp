/*
 * Turns a language choice into the full path of a resource module in the executable's folder. The
 * choice is a name: the policy's, else the setting's, else one derived from the system's default
 * language id, and ModuleFile maps that name to a file. A process that has loaded a module can
 * publish its bare file name through an environment variable; a program it starts then reads that
 * first and runs the full selection only when the variable holds no listed file name.
 */
#include "product/LanguageSelection.h"

#include <cwchar>

#include "framework/BoundedCopy.h"
#include "framework/Handles.h"
#include "product/ProductSetting.h"
#include "product/SettingsKey.h"

DefaultLanguageFn g_pfnSystemDefaultLanguage = &GetSystemDefaultLangID;

namespace {

constexpr DWORD SETTING_BUFFER_UNITS = 256;
constexpr DWORD SETTING_MAX_BYTES = 256;

struct PrimaryLanguageName {
    WORD primary;
    const wchar_t* name;
};
// Japanese, Norwegian and Swedish have no entry in kModules, so these names are recognised but end
// at the fallback module.
const PrimaryLanguageName kSystemLanguages[] = {
    {0x01, L"Arabic"},  {0x04, L"Simplified_Chinese"}, {0x07, L"German"},
    {0x09, L"English"}, {0x0A, L"Spanish"},            {0x0C, L"French"},
    {0x0D, L"Hebrew"},  {0x10, L"Italian"},            {0x11, L"Japanese"},
    {0x14, L"Norwegian"}, {0x15, L"Polish"},           {0x19, L"Russian"},
    {0x1D, L"Swedish"}, {0x1F, L"Turkish"},
};

// Chinese as written in Taiwan, Hong Kong and Macao.
const LANGID kTraditionalChinese[] = {0x0404, 0x0C04, 0x1404};

struct LanguageModule {
    const wchar_t* name;
    const wchar_t* file;
};
const LanguageModule kModules[] = {
    {L"Simplified_Chinese", L"vq7100smzhcn.dll"},
    {L"Traditional_Chinese", L"vq7100smzhtw.dll"},
    {L"English", L"vq7100smenus.dll"},
    {L"Russian", L"vq7100smru.dll"},
    {L"Arabic", L"vq7100smar.dll"},
    {L"French", L"vq7100smfr.dll"},
    {L"Italian", L"vq7100smit.dll"},
    {L"Spanish", L"vq7100smesmx.dll"},
    {L"German", L"vq7100smde.dll"},
    {L"Turkish", L"vq7100smtr.dll"},
    {L"Polish", L"vq7100smpl.dll"},
    {L"Hebrew", L"vq7100smhe.dll"},
};
const wchar_t kFallbackModule[] = L"vq7100smenus.dll";

const wchar_t* SystemLanguageName()
{
    const LANGID language = g_pfnSystemDefaultLanguage();
    // Checked before the primary language, because 0x0404 masked to its low ten bits is 0x04,
    // which the table gives as Simplified_Chinese.
    for (LANGID traditional : kTraditionalChinese) {
        if (language == traditional) {
            return L"Traditional_Chinese";
        }
    }
    // The low ten bits hold the primary language: 0x0407 and 0x0C07 both give 0x07, German.
    const WORD primary = language & 0x3FF;
    for (const PrimaryLanguageName& entry : kSystemLanguages) {
        if (entry.primary == primary) {
            return entry.name;
        }
    }
    return L"English";
}

const wchar_t* ModuleFile(const wchar_t* language)
{
    for (const LanguageModule& module : kModules) {
        if (wcscmp(module.name, language) == 0) {
            return module.file;
        }
    }
    return kFallbackModule;
}

}  // namespace

bool IsKnownLanguageName(const wchar_t* name)
{
    for (const LanguageModule& module : kModules) {
        if (wcscmp(module.name, name) == 0) {
            return true;
        }
    }
    for (const PrimaryLanguageName& entry : kSystemLanguages) {
        if (wcscmp(entry.name, name) == 0) {
            return true;
        }
    }
    return false;
}

void ReadLanguageSetting(wchar_t (&language)[LANGUAGE_NAME_CAPACITY])
{
    // When no policy is usable this call leaves language as the empty text, which the early
    // returns below rely on.
    if (ReadPolicySetting(LANGUAGE_VALUE, &IsKnownLanguageName, language,
                          LANGUAGE_NAME_CAPACITY)) {
        return;
    }
    RegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SETTINGS_KEY_PATH, 0, KEY_READ, key.Receive()) !=
        ERROR_SUCCESS) {
        return;
    }
    // Zeroed well past the bytes offered, so any value read is terminated.
    wchar_t value[SETTING_BUFFER_UNITS] = {};
    // 256 bytes are 128 units, half the buffer; a longer value fails with ERROR_MORE_DATA instead
    // of being cut.
    DWORD size = SETTING_MAX_BYTES;
    if (RegQueryValueExW(key.Get(), LANGUAGE_VALUE, nullptr, nullptr,
                         reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) {
        return;
    }
    BoundedCopy(language, value);
}

void ComposeModulePath(const wchar_t* moduleFile, wchar_t (&path)[MODULE_PATH_CAPACITY])
{
    wchar_t folder[MODULE_PATH_CAPACITY] = L"";
    GetModuleFileNameW(nullptr, folder, MODULE_PATH_CAPACITY);
    folder[MODULE_PATH_CAPACITY - 1] = L'\0';
    wchar_t* lastSlash = wcsrchr(folder, L'\\');
    if (lastSlash != nullptr) {
        lastSlash[1] = L'\0';
    }
    BoundedCopy(path, folder);
    BoundedAppend(path, moduleFile);
}

namespace {

bool IsModuleFile(const wchar_t* name)
{
    for (const LanguageModule& module : kModules) {
        if (wcscmp(module.file, name) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void GetLanguageModulePath(wchar_t (&path)[MODULE_PATH_CAPACITY])
{
    wchar_t language[LANGUAGE_NAME_CAPACITY];
    ReadLanguageSetting(language);
    // Only an empty setting falls back to the system language; an unknown name stays and gets the
    // fallback module from ModuleFile.
    if (language[0] == L'\0') {
        BoundedCopy(language, SystemLanguageName());
    }
    ComposeModulePath(ModuleFile(language), path);
}

void ShareLanguageModule(const wchar_t* modulePath)
{
    const wchar_t* slash = wcsrchr(modulePath, L'\\');
    // Without the folder, since the reader accepts only the bare names in kModules and composes
    // the path in its own folder.
    SetEnvironmentVariableW(MONITOR_LANGUAGE_VARIABLE, slash != nullptr ? slash + 1 : modulePath);
}

void GetSharedLanguageModulePath(wchar_t (&path)[MODULE_PATH_CAPACITY])
{
    wchar_t file[LANGUAGE_NAME_CAPACITY] = L"";
    const DWORD length =
        GetEnvironmentVariableW(MONITOR_LANGUAGE_VARIABLE, file, LANGUAGE_NAME_CAPACITY);
    // The length is 0 when the variable is missing and the needed size when the buffer is too
    // small, so both go to the full selection.
    if (length > 0 && length < LANGUAGE_NAME_CAPACITY && IsModuleFile(file)) {
        ComposeModulePath(file, path);
        return;
    }
    GetLanguageModulePath(path);
}

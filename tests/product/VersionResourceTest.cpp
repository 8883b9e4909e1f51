// Every file that a user gets carries the product's version resource, with the version that
// the about dialog shows, and each language module says its own language there. The programs
// carry their manifest: common controls 6, no elevation, nothing that changes the system
// version they read, and the programs with windows scale them themselves.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/FileVersion.h"
#include "framework/Handles.h"
#include "product/ProductVersion.h"
#include "product/resource_ids.h"

namespace {

const wchar_t* const kPrograms[] = {L"vq7100sm.exe", L"vq7100sd.exe", L"vq7100probe.exe"};

std::wstring DistPath(const std::wstring& fileName)
{
    return std::wstring(DIST_DIR_WIN) + L"\\" + fileName;
}

std::vector<std::wstring> DistFiles(const wchar_t* pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(DistPath(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

BOOL CALLBACK TakeLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR result)
{
    *reinterpret_cast<LANGID*>(result) = language;
    return FALSE;
}

// The language of a module's strings, as its LANGUAGE statement set it.
LANGID StringTableLanguage(const std::wstring& path)
{
    ModuleHandle module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    LANGID language = 0;
    if (module) {
        EnumResourceLanguagesW(module.Get(), MAKEINTRESOURCEW(6),
                               MAKEINTRESOURCEW(IDS_PRODUCT_TITLE / 16 + 1), &TakeLanguage,
                               reinterpret_cast<LONG_PTR>(&language));
    }
    return language;
}

std::string Manifest(const std::wstring& path)
{
    ModuleHandle module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module) {
        return "";
    }
    HRSRC found = FindResourceW(module.Get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    HGLOBAL loaded = found != nullptr ? LoadResource(module.Get(), found) : nullptr;
    if (loaded == nullptr) {
        return "";
    }
    return std::string(static_cast<const char*>(LockResource(loaded)),
                       SizeofResource(module.Get(), found));
}

void ExpectProductVersion(const std::wstring& fileName, DWORD fileType)
{
    EXPECT_TRUE(CarriesProductVersion(DistPath(fileName)));
    SCOPED_TRACE(std::string(fileName.begin(), fileName.end()));
    const FileVersion version = ReadFileVersion(DistPath(fileName));
    EXPECT_EQ(version.fileType, fileType);
    EXPECT_FALSE(version.fileDescription.empty());
    EXPECT_EQ(CompareStringOrdinal(version.originalFilename.c_str(), -1, fileName.c_str(), -1, TRUE),
              CSTR_EQUAL);
}

}  // namespace

TEST(VersionResourceTest, ProductVersionIsTheOneTheAboutDialogShows)
{
    EXPECT_STREQ(PRODUCT_VERSION_WTEXT, L"7.1.3.1");
}

TEST(VersionResourceTest, ProgramsCarryTheProductVersion)
{
    for (const wchar_t* program : kPrograms) {
        ExpectProductVersion(program, VFT_APP);
        EXPECT_EQ(ReadFileVersion(DistPath(program)).language,
                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    }
}

TEST(VersionResourceTest, ModulesCarryTheProductVersionInTheirOwnLanguage)
{
    const std::vector<std::wstring> modules = DistFiles(L"vq7100sm*.dll");
    EXPECT_EQ(modules.size(), 12u);
    for (const std::wstring& module : modules) {
        ExpectProductVersion(module, VFT_DLL);
        SCOPED_TRACE(std::string(module.begin(), module.end()));
        const LANGID language = StringTableLanguage(DistPath(module));
        EXPECT_NE(language, 0);
        EXPECT_EQ(ReadFileVersion(DistPath(module)).language, language);
    }
}

TEST(VersionResourceTest, ProgramsCarryTheirManifest)
{
    for (const wchar_t* program : kPrograms) {
        SCOPED_TRACE(std::string(program, program + wcslen(program)));
        const std::string manifest = Manifest(DistPath(program));
        EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
                  std::string::npos);
        EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
        EXPECT_NE(manifest.find("version=\"" PRODUCT_VERSION_TEXT "\""), std::string::npos);
        // A supported-OS list would change the system version the worker reads at start.
        EXPECT_EQ(manifest.find("supportedOS"), std::string::npos);
    }
}

TEST(VersionResourceTest, ProgramsWithWindowsArePerMonitorAwareWithTheSystemAwareFallback)
{
    // Without it the system stretches the windows as pictures, and every text and picture
    // is blurred on a scaled monitor. Systems before Windows 10 read only the first value.
    const struct {
        const wchar_t* program;
        bool windows;
    } kCases[] = {{L"vq7100sm.exe", true}, {L"vq7100sd.exe", true}, {L"vq7100probe.exe", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.program, c.program + wcslen(c.program)));
        const std::string manifest = Manifest(DistPath(c.program));
        const bool v2 = manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                                      "WindowsSettings\">PerMonitorV2</dpiAwareness>") !=
                        std::string::npos;
        const bool fallback = manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/"
                                            "2005/WindowsSettings\">true</dpiAware>") !=
                              std::string::npos;
        EXPECT_EQ(v2, c.windows);
        EXPECT_EQ(fallback, c.windows);
    }
}

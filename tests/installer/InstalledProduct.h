#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

// What the installation packages put on a machine, as the installer tests look at it, and
// running a package's program with a bound.

constexpr DWORD kSetupTimeoutMs = 120000;

std::wstring ProgramFilesFolder();
std::wstring CompanyFolder();
std::wstring InstallFolder();
bool Exists(const std::wstring& path);

// The names and sizes of the files that match a pattern in a folder.
std::map<std::wstring, DWORD> Files(const std::wstring& folder, const wchar_t* pattern);

// What the product puts on a machine: the programs and language modules of dist/.
std::map<std::wstring, DWORD> ProductFiles(const std::wstring& folder);

bool KeyExists(const wchar_t* path);
bool ReadText(const wchar_t* keyPath, const wchar_t* name, std::wstring& text);
bool ReadNumber(const wchar_t* keyPath, const wchar_t* name, DWORD& number);
std::wstring TextOr(const wchar_t* keyPath, const wchar_t* name, const wchar_t* missing);

// Runs a program and waits, bounded, for it to end and gives its exit code, or -1. With
// `andWhatItStarts`, it also waits for every process that the program started: the uninstaller
// hands its work to a copy of itself and returns at once.
int RunAndWait(const std::wstring& program, const std::wstring& arguments, bool andWhatItStarts);

// The Windows Installer packages: the product's, and the same files built again as the tests
// need them (tests/installer/CMakeLists.txt): a rebuild of the same version, one whose version
// differs in the fourth part only, and the next build.
const std::wstring& MsiPackage();
std::wstring TestPackage(const wchar_t* name);

// Wine's msiexec with the arguments; its exit code.
int Msiexec(const std::wstring& arguments);

// The setup program of dist/ with the arguments; its exit code.
int RunSetup(const std::wstring& arguments);

// The versions of the product's entries in the list of installed programs, whoever made them.
std::vector<std::wstring> ProgramListVersions();

// The key of the product's entry that Windows Installer made, or "" when there is none.
std::wstring MsiProgramListEntry();

// A folder's protection as its security descriptor says: its owner and, one a line, each entry
// of its access list ("SID access-mask inheritance-flags", "inherited" after an entry that
// came from the folder above), after "protected" when nothing is inherited. "" when it cannot
// be read.
std::wstring FolderProtection(const std::wstring& folder);

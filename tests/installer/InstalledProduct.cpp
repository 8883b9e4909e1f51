/*
 * Inspects the registry, folders and access lists that an installation leaves behind, and runs the
 * installers themselves with a time limit. Registry texts are read through ReadText, with TextOr
 * on top of it for callers that want a default; the questions about the list of installed programs
 * start from one scan of it. Msiexec and RunSetup both go through RunAndWait. Missing things are
 * reported as empty values, false or a default, not as errors, so that tests can compare the
 * result directly.
 */
#include "installer/InstalledProduct.h"

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <cwchar>

#include "fixtures/PollUntil.h"
#include "fixtures/TestModule.h"
#include "framework/Handles.h"
#include "product/ProductVersion.h"

namespace {
// Opened below HKEY_LOCAL_MACHINE, so entries made for a single user are not seen.
const wchar_t kProgramListKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Each entry of the list of installed programs that names the product: its key.
std::vector<std::wstring> ProgramListEntries()
{
    std::vector<std::wstring> entries;
    RegKey list;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProgramListKey, 0, KEY_READ, list.Receive()) !=
        ERROR_SUCCESS) {
        return entries;
    }
    // A registry key name has at most 255 characters, so this holds the longest one with its
    // terminator.
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // Set anew on every turn because the call overwrites it with the length of the name it
        // found. Left at 3 after "abc", it would make the next longer name fail and end the scan
        // early.
        DWORD length = 256;
        if (RegEnumKeyExW(list.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        const std::wstring entry = std::wstring(kProgramListKey) + L"\\" + name;
        // The empty wide literal in front turns the narrow product name into a wide one by
        // concatenation. The whole display name must match, not a part of it.
        if (TextOr(entry.c_str(), L"DisplayName", L"") == L"" PRODUCT_NAME) {
            entries.push_back(entry);
        }
    }
    return entries;
}
}  // namespace

const std::wstring& MsiPackage()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::wstring package = std::wstring(DIST_DIR_WIN) + L"\\vq7100.msi";
    return package;
}

std::wstring TestPackage(const wchar_t* name)
{
    return BesideTestProgram(name);
}

int Msiexec(const std::wstring& arguments)
{
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    return RunAndWait(std::wstring(system) + L"\\msiexec.exe", arguments, false);
}

int RunSetup(const std::wstring& arguments)
{
    return RunAndWait(std::wstring(DIST_DIR_WIN) + L"\\vq7100setup.exe", arguments, false);
}

std::vector<std::wstring> ProgramListVersions()
{
    std::vector<std::wstring> versions;
    for (const std::wstring& entry : ProgramListEntries()) {
        versions.push_back(TextOr(entry.c_str(), L"DisplayVersion", L"?"));
    }
    return versions;
}

std::wstring MsiProgramListEntry()
{
    for (const std::wstring& entry : ProgramListEntries()) {
        // Windows Installer names its entries by the product code, a GUID in braces, while the
        // setup program's key ends in the product's name. The path is never empty, as it starts
        // with the list's key.
        if (entry.back() == L'}') {
            return entry;
        }
    }
    return L"";
}

std::wstring ProgramFilesFolder()
{
    wchar_t* folder = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFiles, 0, nullptr, &folder))) {
        path = folder;
    }
    // Called on failure as well: the pointer is then null or still has to be released, and the
    // function accepts null.
    CoTaskMemFree(folder);
    return path;
}

std::wstring CompanyFolder()
{
    return ProgramFilesFolder() + L"\\Velmar";
}

std::wstring InstallFolder()
{
    return CompanyFolder() + L"\\Q7100 Status Monitor";
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::map<std::wstring, DWORD> Files(const std::wstring& folder, const wchar_t* pattern)
{
    std::map<std::wstring, DWORD> files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    // A missing folder and a pattern without a match both end here with an empty map.
    if (search == INVALID_HANDLE_VALUE) {
        return files;
    }
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // The low half of the size is enough for files below 4 GB.
            files.emplace(found.cFileName, found.nFileSizeLow);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

std::map<std::wstring, DWORD> ProductFiles(const std::wstring& folder)
{
    std::map<std::wstring, DWORD> files = Files(folder, L"vq7100*.exe");
    for (const auto& module : Files(folder, L"vq7100sm*.dll")) {
        files.insert(module);
    }
    // The setup program matches the first pattern and lies in dist/, but it is not installed.
    // Erasing it lets the maps for dist/ and for an install folder be compared; where it is
    // absent, this does nothing.
    files.erase(L"vq7100setup.exe");
    return files;
}

bool KeyExists(const wchar_t* path)
{
    RegKey key;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

bool ReadText(const wchar_t* keyPath, const wchar_t* name, std::wstring& text)
{
    wchar_t value[512];
    // In bytes, not characters: 1024 here, room for 511 characters and the terminator. A longer
    // text or a value of another type gives false and leaves the caller's string unchanged.
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, keyPath, name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS) {
        return false;
    }
    text = value;
    return true;
}

bool ReadNumber(const wchar_t* keyPath, const wchar_t* name, DWORD& number)
{
    DWORD size = sizeof number;
    return RegGetValueW(HKEY_LOCAL_MACHINE, keyPath, name, RRF_RT_REG_DWORD, nullptr, &number,
                        &size) == ERROR_SUCCESS;
}

std::wstring TextOr(const wchar_t* keyPath, const wchar_t* name, const wchar_t* missing)
{
    std::wstring text;
    return ReadText(keyPath, name, text) ? text : std::wstring(missing);
}

int RunAndWait(const std::wstring& program, const std::wstring& arguments, bool andWhatItStarts)
{
    KernelHandle job(CreateJobObjectW(nullptr, nullptr));
    // A string of its own because CreateProcessW may write to the command line it is given. The
    // quotes keep a program path with spaces in one piece.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // Started suspended so that it can join the job before its first instruction; a process it
    // starts later then belongs to the job too. The value -1 stands for a failed start as well as
    // for a program that did not end in time.
    if (!job || !CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                                CREATE_SUSPENDED, nullptr, nullptr, &startup, &process)) {
        return -1;
    }
    KernelHandle processHandle(process.hProcess);
    KernelHandle threadHandle(process.hThread);
    if (andWhatItStarts) {
        AssignProcessToJobObject(job.Get(), process.hProcess);
    }
    ResumeThread(process.hThread);
    if (WaitForSingleObject(process.hProcess, kSetupTimeoutMs) != WAIT_OBJECT_0) {
        return -1;
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);

    if (andWhatItStarts) {
        // The first process has ended, but a copy it started may still be at work and counts as
        // active in the job. This wait has a time limit of its own, so the whole call can take up
        // to twice kSetupTimeoutMs. A failed query ends it as well.
        PollUntil(
            [&job] {
                JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
                return !QueryInformationJobObject(job.Get(), JobObjectBasicAccountingInformation,
                                                  &accounting, sizeof accounting, nullptr) ||
                       accounting.ActiveProcesses == 0;
            },
            kSetupTimeoutMs);
    }
    // The exit code is that of the program itself, not of the processes it started.
    return static_cast<int>(exitCode);
}

namespace {
std::wstring SidText(PSID sid)
{
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) {
        return L"?";
    }
    std::wstring result = text;
    LocalFree(text);
    return result;
}
}  // namespace

std::wstring FolderProtection(const std::wstring& folder)
{
    // The owner and the list point into the descriptor's memory, so they are not freed on their
    // own, and the descriptor is released only after the last use of both.
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return L"";
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    std::wstring text = L"owner " + SidText(owner) + L"\n";
    if (control & SE_DACL_PROTECTED) {
        text += L"protected\n";
    }
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&header))) {
            continue;
        }
        wchar_t line[64];
        // Only an allowing entry has the layout used below. Another kind is listed by its number,
        // a denying one as "type 1", so that it still shows up in a comparison.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            swprintf(line, 64, L"type %u\n", header->AceType);
            text += line;
            continue;
        }
        auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
        // Of the flags only the two that pass an entry on to files (1) and folders (2) are
        // printed: full access with both gives " 0x1f01ff 0x3". The inherited flag becomes a word
        // instead.
        swprintf(line, 64, L" 0x%lx 0x%x%ls\n", static_cast<unsigned long>(ace->Mask),
                 header->AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
                 header->AceFlags & INHERITED_ACE ? L" inherited" : L"");
        // The SID is stored inside the entry itself, starting at this member, so its address is
        // the SID's.
        text += SidText(&ace->SidStart) + line;
    }
    LocalFree(descriptor);
    return text;
}

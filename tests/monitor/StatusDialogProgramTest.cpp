#include <gtest/gtest.h>

#include <string>

#include "fixtures/StandInLog.h"
#include "fixtures/TestModule.h"
#include "framework/Handles.h"
#include "monitor/StatusDialogProgram.h"
#include "product/LanguageModule.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"

namespace {

// The English module makes the window titles; the stand-in is vq7100sd.exe of the test folder.
class StatusDialogProgramTest : public ::testing::Test {
protected:
    StatusDialogProgramTest()
    {
        LoadModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX, suffix, 64);
    }

    ModuleHandle module{LoadLibraryW((std::wstring(DIST_DIR_WIN) + L"\\vq7100smenus.dll").c_str())};
    LanguageModuleScope scope{module.Get()};
    wchar_t suffix[64] = L"";
};

// Splits "start <program> <parameter>" as the stand-in logged it.
void SplitStartLine(const std::wstring& line, std::wstring& program, std::wstring& parameter)
{
    std::wstring rest = line.substr(6);
    size_t end = 0;
    if (!rest.empty() && rest[0] == L'"') {
        end = rest.find(L'"', 1);
        program = rest.substr(1, end - 1);
        ++end;
    } else {
        end = rest.find(L' ');
        program = rest.substr(0, end);
    }
    parameter = end < rest.size() ? rest.substr(end + 1) : std::wstring();
}

TEST_F(StatusDialogProgramTest, ProgramPathIsBesideTheRunningExecutable)
{
    wchar_t path[MAX_PATH];
    EXPECT_TRUE(StatusDialogProgramPath(path));
    EXPECT_EQ(path, BesideTestProgram(L"vq7100sd.exe"));
}

// A path that does not fit is no path: the program is never named by its bare name, which
// the shell would search for in the current folder and along PATH.
TEST(StatusDialogProgramBeside, OnlyAWholeFullPathIsAPath)
{
    // A folder whose path leaves room for a name of 12 characters and its terminator.
    const std::wstring deep = L"C:\\" + std::wstring(MAX_PATH - 17, L'd') + L"\\";
    struct Case {
        std::wstring executable;
        bool cutShort;  // the platform filled its whole buffer: the path is longer
        std::wstring expected;  // empty: no path
    };
    const Case cases[] = {
        {L"C:\\Program Files\\Velmar\\vq7100sm.exe", false,
         L"C:\\Program Files\\Velmar\\vq7100sd.exe"},
        {deep + L"vq7100sm.exe", false, deep + L"vq7100sd.exe"},
        {deep + L"vq7100smm.exe", true, L""},
        // The executable's shorter name fits there; the program's does not.
        {L"C:\\" + std::wstring(MAX_PATH - 16, L'd') + L"\\sm.exe", false, L""},
        {L"vq7100sm.exe", false, L""},
        {L"", false, L""},
    };
    for (const Case& c : cases) {
        wchar_t path[MAX_PATH];
        wcscpy(path, L"stale");
        const DWORD length = c.cutShort ? MAX_PATH : static_cast<DWORD>(c.executable.size());
        EXPECT_EQ(StatusDialogProgramBeside(c.executable.c_str(), length, path),
                  !c.expected.empty())
            << c.executable.size();
        EXPECT_EQ(std::wstring(path), c.expected) << c.executable.size();
    }
}

TEST_F(StatusDialogProgramTest, StartPassesThePrinterNameAsTheWholeParameter)
{
    ASSERT_STREQ(suffix, L" - Printer Status");
    StandInLog log(suffix);
    const std::wstring printer = L"Office Q7100  2nd floor";
    // The monitor's exit waits for the programs it started by this process.
    const KernelHandle started(StartStatusDialogProgram(printer.c_str()));
    EXPECT_TRUE(started);
    ASSERT_TRUE(log.WaitForLine(L"start ", 30000));
    std::wstring program;
    std::wstring parameter;
    SplitStartLine(log.LinesStarting(L"start ")[0], program, parameter);
    EXPECT_EQ(_wcsicmp(program.c_str(), BesideTestProgram(L"vq7100sd.exe").c_str()), 0) << program;
    EXPECT_EQ(parameter, printer);

    HWND window = WaitForStatusDialogWindow(printer + suffix, 30000);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FindStatusDialogWindow(printer.c_str()), window);
    EXPECT_EQ(FindStatusDialogWindow(L"Office Q7100"), nullptr) << "the whole title must match";
}

}  // namespace

/*
 * Checks how a printer's section of the status file becomes the model that the status dialog
 * shows. Each test writes values as text with WriteStatusValue, reads them back through Read() and
 * compares the model's fields. The texts come from a test module, so an expected "S1049" means
 * that string 1049 was chosen. Written values stay in the file for the rest of a test, so the
 * loops rewrite each key that their checks depend on. The last test needs no file: it checks only
 * how the window title is composed.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixtures/TempStatusFile.h"
#include "fixtures/TestModule.h"
#include "framework/Handles.h"
#include "product/StatusDialogWindow.h"
#include "statusdialog/StatusDialogModel.h"
#include "statusfile/StatusFile.h"

namespace {

const wchar_t kPrinter[] = L"Velmar Q7100 Office";
// Passed in as this computer's name, so the job owner checks do not depend on the machine that
// runs them.
const wchar_t kComputer[] = L"DESK-7";

// A status file and the test module whose strings are "S" and their number.
class StatusDialogModelTest : public ::testing::Test {
protected:
    StatusDialogModel Read(const wchar_t* printer = kPrinter)
    {
        // A new model for each read, so no field can keep a value from an earlier case.
        StatusDialogModel model;
        ReadStatusDialogModel(printer, kComputer, model);
        return model;
    }

    // The order of these members matters: scope takes the handle from module, so it must be
    // declared after it, and it is destroyed before it.
    TempStatusFile file;
    ModuleHandle module{LoadLibraryW(BesideTestProgram(L"status_strings.dll").c_str())};
    LanguageModuleScope scope{module.Get()};
};

TEST_F(StatusDialogModelTest, StatusAndValueCodeGiveTextAndPicture)
{
    struct Case {
        const wchar_t* status;
        const wchar_t* code;
        PrinterState state;
        const wchar_t* text;
    };
    // The state depends on both numbers: under status 128, code 130 is Ready but 129 is a Warning.
    // Under status 4, code 10 joins two strings with "--". In the 384/386 case, 384 - 256 = 128
    // and 386 - 256 = 130, so it must match the 128/130 case.
    const Case cases[] = {
        {L"128", L"128", PrinterState::Ready, L"S1049"},
        {L"128", L"130", PrinterState::Ready, L"S1043"},
        {L"128", L"131", PrinterState::Ready, L"S1045"},
        {L"128", L"133", PrinterState::Ready, L"S1041"},
        {L"128", L"134", PrinterState::Ready, L"S1029"},
        {L"128", L"136", PrinterState::Ready, L"S1007"},
        {L"128", L"129", PrinterState::Warning, L"S1039"},
        {L"128", L"132", PrinterState::Warning, L"S1047"},
        {L"1", L"42", PrinterState::Error, L"S1027(042)"},
        {L"2", L"1", PrinterState::Error, L"S1051"},
        {L"4", L"10", PrinterState::Error, L"S1083--S1057"},
        {L"4", L"5", PrinterState::Error, L"S1081"},
        {L"8", L"2", PrinterState::Error, L"S1065"},
        {L"126", L"0", PrinterState::Offline, L"S1025"},
        // The monitor keeps the low 8 bits; a class it never writes is no state it knows.
        {L"384", L"386", PrinterState::Ready, L"S1043"},
        {L"0", L"0", PrinterState::Offline, L""},
        {L"Busy", L"", PrinterState::Offline, L""},
    };
    for (const Case& c : cases) {
        WriteStatusValue(kPrinter, L"Status", c.status);
        WriteStatusValue(kPrinter, L"ValueCode", c.code);
        const StatusDialogModel model = Read();
        EXPECT_EQ(model.state, c.state) << c.status << L"/" << c.code;
        EXPECT_STREQ(model.szStatusText, c.text) << c.status << L"/" << c.code;
    }
}

TEST_F(StatusDialogModelTest, ServiceCallCarriesItsCode)
{
    WriteStatusValue(kPrinter, L"Status", L"1");
    WriteStatusValue(kPrinter, L"ValueCode", L"7");
    const StatusDialogModel model = Read();
    EXPECT_EQ(model.byStatus, 1);
    EXPECT_EQ(model.byValueCode, 7);
    // The code is padded to three digits: 7 becomes "007".
    EXPECT_STREQ(model.szStatusText, L"S1027(007)");
}

TEST_F(StatusDialogModelTest, TonerGauge)
{
    struct Case {
        const wchar_t* remain;
        const wchar_t* low;
        int percent;
        int lowLevel;
        TonerLook look;
    };
    // Low comes from a "TonerLow" above 0, not from a small percentage: 1 with 0 is Normal, 9 with
    // 1 is Low. A remainder of 0 is Empty even with a low level of 3. The low level is limited to
    // 0 to 15, so 99 gives 15 and -1 gives 0. A remainder below 0 becomes 0, but one above 100
    // becomes -1.
    const Case cases[] = {
        {L"0", L"0", 0, 0, TonerLook::Empty},
        {L"0", L"3", 0, 3, TonerLook::Empty},
        {L"1", L"0", 1, 0, TonerLook::Normal},
        {L"9", L"1", 9, 1, TonerLook::Low},
        {L"15", L"15", 15, 15, TonerLook::Low},
        {L"16", L"0", 16, 0, TonerLook::Normal},
        {L"100", L"0", 100, 0, TonerLook::Normal},
        // Beyond the scale: the printer reports no level.
        {L"255", L"0", -1, 0, TonerLook::Unknown},
        {L"101", L"99", -1, 15, TonerLook::Unknown},
        {L"-4", L"-1", 0, 0, TonerLook::Empty},
    };
    for (const Case& c : cases) {
        WriteStatusValue(kPrinter, L"TonerRemain", c.remain);
        WriteStatusValue(kPrinter, L"TonerLow", c.low);
        const StatusDialogModel model = Read();
        // No "Status" is written in this test: the toner values alone count as an answer, even
        // when the level is unknown.
        EXPECT_TRUE(model.answered);
        EXPECT_EQ(model.tonerPercent, c.percent) << c.remain << L"/" << c.low;
        EXPECT_EQ(model.tonerLowLevel, c.lowLevel) << c.remain << L"/" << c.low;
        EXPECT_EQ(model.tonerLook, c.look) << c.remain << L"/" << c.low;
    }
}

TEST_F(StatusDialogModelTest, DetailsOfTheLastAnswer)
{
    WriteStatusValue(kPrinter, L"Status", L"4");
    WriteStatusValue(kPrinter, L"ValueCode", L"5");
    WriteStatusValue(kPrinter, L"TonerRemain", L"64");
    WriteStatusValue(kPrinter, L"PaperNum", L"10000");
    WriteStatusValue(kPrinter, L"TrayWarning", L"3");
    WriteStatusValue(kPrinter, L"PortName", L"USB001");
    WriteStatusValue(kPrinter, L"JobOwner", L"LAPTOP-2");
    StatusDialogModel model = Read();
    EXPECT_EQ(model.paperCount, 10000);
    EXPECT_EQ(model.trayWarning, 3);
    EXPECT_STREQ(model.szPortName, L"USB001");
    EXPECT_STREQ(model.szJobOwner, L"LAPTOP-2");
    EXPECT_FALSE(model.jobIsThisComputers);

    // Too large a count stops at 65535; cut to 16 bits it would show 70000 - 65536 = 4464.
    WriteStatusValue(kPrinter, L"PaperNum", L"70000");
    WriteStatusValue(kPrinter, L"TrayWarning", L"0");
    // Longer than the model's field: 63 of the 80 characters remain.
    WriteStatusValue(kPrinter, L"PortName", std::wstring(80, L'p').c_str());
    model = Read();
    EXPECT_EQ(model.paperCount, 65535);
    EXPECT_EQ(model.trayWarning, 0);
    EXPECT_EQ(std::wstring(model.szPortName), std::wstring(63, L'p'));
}

TEST_F(StatusDialogModelTest, JobOwnerIsThisComputerOnlyWhenEqualInCase)
{
    struct Case {
        const wchar_t* owner;
        bool mine;
    };
    // "DESK-70" would pass if only the beginning were compared.
    const Case cases[] = {
        {L"DESK-7", true}, {L"desk-7", false}, {L"DESK-70", false}, {L"", false},
    };
    for (const Case& c : cases) {
        WriteStatusValue(kPrinter, L"JobOwner", c.owner);
        const StatusDialogModel model = Read();
        EXPECT_STREQ(model.szJobOwner, c.owner);
        EXPECT_EQ(model.jobIsThisComputers, c.mine) << c.owner;
    }
}

TEST_F(StatusDialogModelTest, PrinterWithoutSectionShowsOffline)
{
    // The file holds a ready printer here, so the read must not pick up another section's values.
    WriteStatusValue(L"Another printer", L"Status", L"128");
    WriteStatusValue(L"Another printer", L"ValueCode", L"128");
    WriteStatusValue(L"Another printer", L"TonerRemain", L"80");
    const StatusDialogModel model = Read();
    EXPECT_EQ(model.state, PrinterState::Offline);
    // A missing status is read as offline with its text, unlike a written "0", which gives an
    // empty text.
    EXPECT_EQ(model.byStatus, STATUS_OFFLINE);
    EXPECT_STREQ(model.szStatusText, L"S1025");
    EXPECT_FALSE(model.answered);
    EXPECT_EQ(model.tonerLook, TonerLook::Unknown);
    EXPECT_STREQ(model.szJobOwner, L"");
    EXPECT_STREQ(model.szPortName, L"");
}

TEST_F(StatusDialogModelTest, SectionNameDropsControlCharactersAsTheMonitorWrites)
{
    WriteStatusValue(L"Laser\tA", L"Status", L"2");
    WriteStatusValue(L"Laser\tA", L"ValueCode", L"2");
    EXPECT_STREQ(Read(L"Laser\tA").szStatusText, L"S1053");
    // Reading by the name without the tab shows that the section itself was written as "LaserA";
    // the read above would also pass if both sides kept the tab.
    EXPECT_STREQ(Read(L"LaserA").szStatusText, L"S1053");
}

TEST_F(StatusDialogModelTest, TitleIsNameAndSuffixCutAsAWhole)
{
    wchar_t title[STATUS_DIALOG_TITLE_CAPACITY];
    ComposeStatusDialogTitle(L"Office Laser", title);
    EXPECT_STREQ(title, L"Office LaserS1014");

    // The longest name that fits its buffer. The expected title is cut after the suffix is joined
    // on, so the suffix gets no reserved room.
    const std::wstring longName(PRINTER_NAME_CAPACITY - 1, L'n');
    ComposeStatusDialogTitle(longName.c_str(), title);
    EXPECT_EQ(std::wstring(title), (longName + L"S1014").substr(0, STATUS_DIALOG_TITLE_CAPACITY - 1));
}

}  // namespace

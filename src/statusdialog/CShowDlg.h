#pragma once

#include <windows.h>

#include "controls/CDescribedControl.h"
#include "controls/CPictureButton.h"
#include "framework/CDialog.h"
#include "framework/GdiHandles.h"
#include "product/MonitorExitSignal.h"
#include "product/StatusDialogWindow.h"
#include "statusdialog/StatusDialogModel.h"
#include "toner/TonerHistory.h"

// The status dialog program's window for one printer: the printer's state, toner, paper
// count, tray warning, current job and port as the status file holds them, a "do not show
// this again" check box and a close button. The monitor finds it by class and title, tells
// it of changes (WM_STATUS_DIALOG_UPDATE) and closes it (WM_STATUS_DIALOG_CLOSE). It also reads
// the file again every second, since not every change of the printer's section comes with
// a message (a window the user opened stays open on "not needed", and the worker's keys
// change without the status).
class CShowDlg : public CDialog {
public:
    // monitorExit: the signal of the monitor that started the program; the window is shown,
    // and writes the status file, only while that monitor runs.
    CShowDlg(const wchar_t* printerName, const wchar_t* computerName,
             const MonitorExitSignal& monitorExit);

    // As the window goes, and once more after it has gone (with the file's whole wait): a
    // "do not show this again" that a busy file has not taken yet is written, or else handed
    // to the monitor.
    void WriteChoiceLeft();

    static const WndMessageMap kMessageMap;

protected:
    const WndMessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnDpiChanged() override;
    void OnColoursChanged() override;

private:
    // Reads the status file afresh and shows what it holds; a window that already shows it
    // is left alone, so that the regular refresh does not redraw it.
    void Refresh();
    // Until the first read gets the file: says that it is reading and shows no state.
    void ShowReading();
    void ShowTexts();
    // The gauge shows a level: a state was read and it holds one.
    bool TonerLevelKnown() const;
    void SetValueText(int id, const wchar_t* text) const;
    void DrawStatePicture(const DRAWITEMSTRUCT& item) const;
    void DrawTonerGauge(const DRAWITEMSTRUCT& item) const;
    void DrawTonerChart(const DRAWITEMSTRUCT& item) const;
    // The printer's toner history for the chart, read afresh; empty when there is none.
    void LoadTonerHistory();
    // Lines the background brush up with the dialog for drawing in a child's context, so
    // that texts and pictures sit on the same picture as the dialog around them.
    void AlignBackground(HDC dc, HWND child) const;
    void FillBackground(HDC dc, HWND child, const RECT& rect) const;
    void MakeBackgroundBrush();
    void DrawHeaderRule(HDC dc, const RECT& client) const;
    void MakeStatusFont();
    void KeepCheckMarkUnmirrored() const;
    // Writes the user's choice that the file has not taken yet, waiting as the thread's
    // WindowThreadStatusFileWait says; false while the file stays busy.
    bool WritePendingChoice();
    // What a screen reader hears of the two pictures the window draws.
    AccessibleDescription DescribeStatePicture() const;
    AccessibleDescription DescribeTonerGauge() const;
    AccessibleDescription DescribeStatusText() const;
    // Tells screen readers what changed between the model shown and the one read (firstRead:
    // the window showed no state before).
    void AnnounceChanges(const StatusDialogModel& before, bool firstRead) const;
    void AnnounceAlert() const;
    AccessibleDescription DescribeTonerChart() const;

    bool OnStatusDialogClose(WPARAM wParam, LPARAM lParam, LRESULT&);
    bool OnEndSession(WPARAM wParam, LPARAM, LRESULT&);
    bool OnStatusDialogUpdate(WPARAM, LPARAM, LRESULT&);
    bool OnAnnounceOpening(WPARAM, LPARAM, LRESULT&);
    bool OnTimer(WPARAM wParam, LPARAM, LRESULT&);
    bool OnDontShowAgain(WPARAM, LPARAM, LRESULT&);
    bool OnClose(WPARAM, LPARAM, LRESULT&);
    bool OnDestroy(WPARAM, LPARAM, LRESULT&);
    bool OnEraseBackground(WPARAM wParam, LPARAM, LRESULT& result);
    bool OnControlColour(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnDrawItem(WPARAM, LPARAM lParam, LRESULT& result);
    bool OnHitTest(WPARAM, LPARAM lParam, LRESULT& result);

    static const WndMessageEntry kMessageEntries[];

    const MonitorExitSignal& m_monitorExit;
    wchar_t m_szPrinterName[PRINTER_NAME_CAPACITY];
    wchar_t m_szComputerName[MAX_COMPUTERNAME_LENGTH + 1];
    StatusDialogModel m_model = {};
    // False until a read got the file: m_model is then no printer's state.
    bool m_bModelShown = false;
    bool m_bRightToLeft = false;
    // "ShowDlgAgain" as the user last chose it and the file has not taken yet: 1 or 0; -1 when
    // there is nothing to write. The box shows it meanwhile.
    int m_pendingShowDlgAgain = -1;
    // The state ("Status", "ValueCode" as the window shows them) the choice was made for; -1
    // when the window had read none yet.
    int m_choiceStatus = -1;
    int m_choiceValueCode = -1;
    // When the choice was made (GetTickCount64).
    ULONGLONG m_choiceTime = 0;
    CPictureButton m_closeButton;
    CPictureButton m_closeButtonTop;
    CDescribedControl m_statePicture;
    CDescribedControl m_tonerGauge;
    CDescribedControl m_statusText;
    // The monitor opened the window by itself ("RunMode" 0) for a printer that warns or has
    // an error, as the first read that got the file found it: the state text is an alert,
    // announced as the window opens or, when the file was busy until then, at that read.
    bool m_bOpenedForProblem = false;
    // The first read that got the file found "RunMode" 1: the user asked for the window.
    bool m_bAskedByUser = false;
    // The window is on the screen and its opening announced: what a read changes from then
    // on is announced as it is shown.
    bool m_bOnScreen = false;
    CDescribedControl m_tonerChart;
    TonerHistory m_tonerHistory;
    // The background bitmap stretched over the client area, as a brush: the dialog erases
    // with it and every text and picture fills its own rectangle with it, so a changed text
    // never leaves the old one behind.
    BrushHandle m_background;
    // The status text stands out from the details: the dialog's font, bold and larger.
    FontHandle m_statusFont;
};

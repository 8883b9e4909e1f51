#include "statusdialog/CShowDlg.h"

#include <cwchar>
#include <string>

#include "controls/ScaledBitmap.h"
#include "framework/BoundedCopy.h"
#include "framework/ClientDC.h"
#include "framework/Dpi.h"
#include "framework/HighContrast.h"
#include "framework/SavedDcState.h"
#include "framework/SelectObjectScope.h"
#include "product/HandedOverChoice.h"
#include "product/LanguageModule.h"
#include "product/Messages.h"
#include "product/resource_ids.h"
#include "statusdialog/ForecastText.h"
#include "statusdialog/StateShape.h"
#include "statusdialog/TonerChart.h"
#include "statusdialog/TonerChartTexts.h"
#include "statusfile/StatusFile.h"
#include "statusfile/StatusFileLock.h"
#include "toner/TonerHistoryBook.h"
#include "toner/TonerHistoryFile.h"

namespace {

constexpr UINT_PTR REFRESH_TIMER = 1;
// Well inside the monitor's cycle of 2000 ms: every change shows within one cycle.
constexpr UINT REFRESH_PERIOD_MS = 1000;
// Longer than any text the window composes from a value and its strings.
constexpr int TEXT_CAPACITY = 320;
// Rows that are shown only while the printer warns about its paper tray.
const int kTrayRow[] = {IDC_SD_TRAY_LABEL, IDC_SD_TRAY_VALUE};
// Handled once the window is on the screen: a screen reader is told of it then.
constexpr UINT WM_ANNOUNCE_OPENING = WM_APP + 1;

UINT StatePicture(PrinterState state)
{
    switch (state) {
    case PrinterState::Ready: return IDB_STATE_READY;
    case PrinterState::Warning: return IDB_STATE_WARNING;
    case PrinterState::Error: return IDB_STATE_ERROR;
    case PrinterState::Offline: break;
    }
    return IDB_STATE_OFFLINE;
}

void AppendModuleString(wchar_t (&text)[TEXT_CAPACITY], UINT id)
{
    wchar_t piece[TEXT_CAPACITY];
    LoadModuleString(id, piece, TEXT_CAPACITY);
    BoundedAppend(text, piece);
}

void AppendNumber(wchar_t (&text)[TEXT_CAPACITY], const wchar_t* format, int value)
{
    wchar_t number[32];
    swprintf(number, 32, format, value);
    BoundedAppend(text, number);
}

// Draws a bitmap into dest with the colour of its top-left pixel left out, so the background
// shows around its shape. Only the leading `shownWidth` pixels of dest are drawn (the gauge's
// bar); the bitmap is stretched to dest's full size.
void DrawKeyedBitmap(HDC dc, HBITMAP bitmap, const RECT& dest, int shownWidth)
{
    const int width = dest.right - dest.left;
    const int height = dest.bottom - dest.top;
    if (bitmap == nullptr || width <= 0 || height <= 0 || shownWidth <= 0) {
        return;
    }
    const SIZE info = BitmapSize(bitmap);
    MemoryDC memory(CreateCompatibleDC(dc));
    if (!memory) {
        return;
    }
    SelectObjectScope selected(memory.Get(), bitmap);
    const COLORREF key = GetPixel(memory.Get(), 0, 0);
    // A right-to-left window mirrors its drawing; the pictures keep their own orientation
    // (a check mark must not turn round), only their place follows the layout.
    SavedDcState saved(dc);
    const DWORD layout = GetLayout(dc);
    if ((layout & LAYOUT_RTL) != 0) {
        SetLayout(dc, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
    }
    TransparentBlt(dc, dest.left, dest.top, shownWidth, height, memory.Get(), 0, 0,
                   MulDiv(info.cx, shownWidth, width), info.cy, key);
}

}  // namespace

const WndMessageEntry CShowDlg::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_STATUS_DIALOG_CLOSE, CShowDlg, OnStatusDialogClose),
    ON_WND_MESSAGE(WM_STATUS_DIALOG_UPDATE, CShowDlg, OnStatusDialogUpdate),
    ON_WND_MESSAGE(WM_ANNOUNCE_OPENING, CShowDlg, OnAnnounceOpening),
    ON_WND_MESSAGE(WM_TIMER, CShowDlg, OnTimer),
    ON_WND_MESSAGE(WM_DESTROY, CShowDlg, OnDestroy),
    ON_WND_COMMAND(IDC_SD_DONT_SHOW_AGAIN, CShowDlg, OnDontShowAgain),
    ON_WND_COMMAND(IDC_SD_CLOSE, CShowDlg, OnClose),
    ON_WND_COMMAND(IDC_SD_CLOSE_2, CShowDlg, OnClose),
    ON_WND_MESSAGE(WM_ERASEBKGND, CShowDlg, OnEraseBackground),
    ON_WND_MESSAGE(WM_CTLCOLORDLG, CShowDlg, OnControlColour),
    ON_WND_MESSAGE(WM_CTLCOLORSTATIC, CShowDlg, OnControlColour),
    ON_WND_MESSAGE(WM_CTLCOLORBTN, CShowDlg, OnControlColour),
    ON_WND_MESSAGE(WM_DRAWITEM, CShowDlg, OnDrawItem),
    ON_WND_MESSAGE(WM_NCHITTEST, CShowDlg, OnHitTest),
    ON_WND_MESSAGE(WM_ENDSESSION, CShowDlg, OnEndSession),
};
IMPLEMENT_WND_MESSAGE_MAP(CShowDlg, CDialog)

CShowDlg::CShowDlg(const wchar_t* printerName, const wchar_t* computerName,
                   const MonitorExitSignal& monitorExit)
    : CDialog(IDD_STATUS_DIALOG), m_monitorExit(monitorExit)
{
    BoundedCopy(m_szPrinterName, printerName);
    BoundedCopy(m_szComputerName, computerName);
}

void CShowDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_SD_CLOSE, m_closeButton);
    DDX_Control(dx, IDC_SD_CLOSE_2, m_closeButtonTop);
    DDX_Control(dx, IDC_SD_STATE_PICTURE, m_statePicture);
    DDX_Control(dx, IDC_SD_TONER_GAUGE, m_tonerGauge);
    DDX_Control(dx, IDC_SD_STATUS_TEXT, m_statusText);
    DDX_Control(dx, IDC_SD_TONER_CHART, m_tonerChart);
}

BOOL CShowDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bRightToLeft = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    if (m_bRightToLeft) {
        KeepCheckMarkUnmirrored();
    }
    wchar_t title[STATUS_DIALOG_TITLE_CAPACITY];
    ComposeStatusDialogTitle(m_szPrinterName, title);
    SetWindowText(title);
    SetValueText(IDC_SD_PRINTER_NAME, m_szPrinterName);
    m_closeButton.SetBitmaps(IDB_MESSAGE_CLOSE_BUTTON_NORMAL,
                             IDB_MESSAGE_CLOSE_BUTTON_PRESSED_HOVER,
                             IDB_MESSAGE_CLOSE_BUTTON_PRESSED_HOVER);
    m_closeButtonTop.SetBitmaps(IDB_CLOSE_BUTTON_NORMAL, IDB_CLOSE_BUTTON_PRESSED_HOVER,
                                IDB_CLOSE_BUTTON_PRESSED_HOVER);
    m_closeButtonTop.SetPlainGlyph(CPictureButton::PlainGlyph::Close);
    // Tab in reading order: the upper close button, the check box, the lower close button.
    SetTabOrder({IDC_SD_CLOSE_2, IDC_SD_DONT_SHOW_AGAIN, IDC_SD_CLOSE});
    MakeBackgroundBrush();
    MakeStatusFont();
    m_statePicture.SetDescriber([this] { return DescribeStatePicture(); });
    m_tonerGauge.SetDescriber([this] { return DescribeTonerGauge(); });
    ShowReading();
    m_statusText.SetDescriber([this] { return DescribeStatusText(); });
    m_tonerChart.SetDescriber([this] { return DescribeTonerChart(); });
    // Without memory for the history the chart shows the level now and the forecast.
    m_tonerHistory.Allocate();
    Refresh();
    PostMessage(WM_ANNOUNCE_OPENING);
    SetTimer(m_hWnd, REFRESH_TIMER, REFRESH_PERIOD_MS, nullptr);
    // The monitor raises its exit signal before it looks for status windows to close. This
    // window exists now, so an exit that begins after this look finds it; one that began
    // before it found none, and the window must not be shown.
    if (!m_monitorExit.MonitorRunning()) {
        EndDialog(IDCANCEL);
    }
    // Only a window the user asked for takes the keyboard. One the monitor opened by itself,
    // or whose opening the busy file has not told yet, comes up on top without taking the
    // keyboard from whatever the user is typing in: no first focus, shown not activated.
    if (!m_bAskedByUser) {
        m_nShowCommand = SW_SHOWNA;
        return FALSE;
    }
    return TRUE;
}

void CShowDlg::MakeBackgroundBrush()
{
    if (HighContrastOn()) {
        m_background.Reset(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
        return;
    }
    RECT client;
    GetClientRect(&client);
    BitmapHandle source(LoadBitmapForDpi(IDB_STATUS_DIALOG_BACKGROUND, Dpi()));
    ClientDC screen(m_hWnd);
    if (!source || !screen) {
        return;
    }
    const SIZE info = BitmapSize(source.Get());
    BitmapHandle stretched(CreateCompatibleBitmap(screen.Get(), client.right, client.bottom));
    MemoryDC from(CreateCompatibleDC(screen.Get()));
    MemoryDC to(CreateCompatibleDC(screen.Get()));
    if (!stretched || !from || !to) {
        return;
    }
    {
        SelectObjectScope fromSelected(from.Get(), source.Get());
        SelectObjectScope toSelected(to.Get(), stretched.Get());
        SetStretchBltMode(to.Get(), HALFTONE);
        StretchBlt(to.Get(), 0, 0, client.right, client.bottom, from.Get(), 0, 0, info.cx,
                   info.cy, SRCCOPY);
        DrawHeaderRule(to.Get(), client);
    }
    // The brush keeps its own copy of the pattern.
    m_background.Reset(CreatePatternBrush(stretched.Get()));
}

void CShowDlg::DrawHeaderRule(HDC dc, const RECT& client) const
{
    // The title area's edge: a dark rule over a light one, halfway between the status text
    // and the toner row, wherever the language's font and the scale put them.
    RECT text;
    RECT toner;
    ::GetWindowRect(GetDlgItem(IDC_SD_STATUS_TEXT), &text);
    ::GetWindowRect(GetDlgItem(IDC_SD_TONER_LABEL), &toner);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&text), 2);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&toner), 2);
    const int rule = ScaleForDpi(1, Dpi());
    const int margin = ScaleForDpi(12, Dpi());
    const int top = (text.bottom + toner.top) / 2 - rule;
    RECT dark = {margin, top, client.right - margin, top + rule};
    RECT light = {margin, top + rule, client.right - margin, top + 2 * rule};
    BrushHandle darkBrush(CreateSolidBrush(RGB(126, 146, 176)));
    FillRect(dc, &dark, darkBrush.Get());
    FillRect(dc, &light, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void CShowDlg::KeepCheckMarkUnmirrored() const
{
    // A mirrored check box draws its check mark turned round. Unmirrored, with the box on
    // the right of a right-aligned text read from the right, it looks as a right-to-left
    // check box should; its place in the dialog stays mirrored.
    HWND box = GetDlgItem(IDC_SD_DONT_SHOW_AGAIN);
    const LONG_PTR exStyle = GetWindowLongPtrW(box, GWL_EXSTYLE);
    SetWindowLongPtrW(box, GWL_EXSTYLE, (exStyle & ~WS_EX_LAYOUTRTL) | WS_EX_RTLREADING);
    SetWindowLongPtrW(box, GWL_STYLE, GetWindowLongPtrW(box, GWL_STYLE) | BS_LEFTTEXT | BS_RIGHT);
}

void CShowDlg::MakeStatusFont()
{
    LOGFONTW font = {};
    HFONT dialogFont = DialogFont();
    if (dialogFont == nullptr || GetObjectW(dialogFont, sizeof font, &font) == 0) {
        return;
    }
    font.lfHeight = MulDiv(font.lfHeight, 5, 4);
    font.lfWeight = FW_BOLD;
    m_statusFont.Reset(CreateFontIndirectW(&font));
    if (m_statusFont) {
        ::SendMessageW(GetDlgItem(IDC_SD_STATUS_TEXT), WM_SETFONT,
                       reinterpret_cast<WPARAM>(m_statusFont.Get()), FALSE);
    }
}

void CShowDlg::Refresh()
{
    // A file that another program keeps busy is not a printer without values: the window
    // keeps what it shows (at first that it is reading) until a read gets the file. It waits
    // for the file only a moment each time, so that it answers its user meanwhile.
    const WindowThreadStatusFileWait shortWait;
    // The user's choice goes first: a read before it would put the box back as it was.
    if (!WritePendingChoice()) {
        return;
    }
    StatusDialogModel model;
    int showDlgAgain = 0;
    // How the window was opened counts with the first state it shows, which may come long
    // after it opened, while another program kept the file busy.
    const bool firstRead = !m_bModelShown;
    int runMode = 1;
    if (!ReadStatusDialogModel(m_szPrinterName, m_szComputerName, model) ||
        !TryReadStatusInt(m_szPrinterName, L"ShowDlgAgain", showDlgAgain) ||
        (firstRead && !TryReadStatusInt(m_szPrinterName, L"RunMode", runMode))) {
        return;
    }
    // The monitor clears "ShowDlgAgain" when the printer's state changes; the box follows.
    const UINT box = showDlgAgain == 1 ? BST_CHECKED : BST_UNCHECKED;
    if (m_bModelShown && model == m_model &&
        IsDlgButtonChecked(m_hWnd, IDC_SD_DONT_SHOW_AGAIN) == box) {
        return;
    }
    const StatusDialogModel before = m_model;
    m_model = model;
    m_bModelShown = true;
    if (firstRead) {
        m_bAskedByUser = runMode == 1;
        m_bOpenedForProblem = runMode == 0 && (m_model.state == PrinterState::Error ||
                                               m_model.state == PrinterState::Warning);
    }
    CheckDlgButton(m_hWnd, IDC_SD_DONT_SHOW_AGAIN, box);
    ShowTexts();
    // The history changes only with the printer's toner or pages, which are in the model.
    LoadTonerHistory();
    InvalidateRect(GetDlgItem(IDC_SD_STATE_PICTURE), nullptr, TRUE);
    InvalidateRect(GetDlgItem(IDC_SD_TONER_GAUGE), nullptr, TRUE);
    InvalidateRect(GetDlgItem(IDC_SD_TONER_CHART), nullptr, TRUE);
    // What the window read before it was on the screen is announced with its opening.
    if (m_bOnScreen) {
        AnnounceChanges(before, firstRead);
    }
}

void CShowDlg::AnnounceChanges(const StatusDialogModel& before, bool firstRead) const
{
    // The pictures the window draws itself; its texts are the system's, which tells of their
    // changes itself. The first state read replaces "Reading...": all it shows is new.
    if (firstRead || wcscmp(before.szStatusText, m_model.szStatusText) != 0 ||
        before.state != m_model.state) {
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_statePicture.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
    }
    // A level not known is heard as the gauge's text, which names the printer's toner low.
    const bool unknownLowChanged = m_model.tonerLook == TonerLook::Unknown &&
                                   before.tonerLowLevel != m_model.tonerLowLevel;
    if (firstRead || before.tonerLook != m_model.tonerLook ||
        before.tonerPercent != m_model.tonerPercent || unknownLowChanged) {
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, m_tonerGauge.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
    }
    // The chart's value is the forecast's text, which rounds: told only when the text changes.
    wchar_t was[TEXT_CAPACITY];
    wchar_t now[TEXT_CAPACITY];
    ComposeForecastText(before.forecast, was, TEXT_CAPACITY);
    ComposeForecastText(m_model.forecast, now, TEXT_CAPACITY);
    if (firstRead || wcscmp(was, now) != 0) {
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, m_tonerChart.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
    }
    if (firstRead && m_bOpenedForProblem) {
        // The state text has just become the alert, under the alert's own name.
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_statusText.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
        AnnounceAlert();
    }
}

void CShowDlg::AnnounceAlert() const
{
    // A window the monitor opened for a problem is read out at once, wherever the keyboard
    // is: the alert names the printer and its state.
    NotifyWinEvent(EVENT_SYSTEM_ALERT, m_statusText.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
}

bool CShowDlg::OnAnnounceOpening(WPARAM, LPARAM, LRESULT& result)
{
    m_bOnScreen = true;
    if (m_bOpenedForProblem) {
        AnnounceAlert();
    }
    result = 0;
    return true;
}

void CShowDlg::ShowReading()
{
    wchar_t text[TEXT_CAPACITY] = L"";
    AppendModuleString(text, IDS_SD_READING);
    SetValueText(IDC_SD_STATUS_TEXT, text);
    for (int id : {IDC_SD_TONER_VALUE, IDC_SD_PAPER_VALUE, IDC_SD_JOB_VALUE, IDC_SD_PORT_VALUE}) {
        SetValueText(id, L"");
    }
    for (int id : kTrayRow) {
        ::ShowWindow(GetDlgItem(id), SW_HIDE);
    }
}

void CShowDlg::LoadTonerHistory()
{
    wchar_t folder[TONER_PATH_CAPACITY];
    wchar_t path[TONER_PATH_CAPACITY];
    if (!TonerHistoryFolder(folder) || !TonerHistoryPath(folder, m_szPrinterName, path) ||
        !ReadTonerHistory(path, m_tonerHistory)) {
        m_tonerHistory.Clear();
    }
    m_tonerHistory.ForgetLaterThan(TonerHistoryBook::SystemClock());
}

void CShowDlg::ShowTexts()
{
    SetValueText(IDC_SD_STATUS_TEXT, m_model.szStatusText);

    wchar_t text[TEXT_CAPACITY] = L"";
    switch (m_model.tonerLook) {
    case TonerLook::Unknown:
        AppendModuleString(text, IDS_SD_NOT_KNOWN);
        // A printer that reports no level may still report its toner low.
        if (m_model.tonerLowLevel != 0) {
            BoundedAppend(text, L" \x2013 ");
            AppendModuleString(text, IDS_SD_TONER_LOW);
            AppendNumber(text, L" (%d)", m_model.tonerLowLevel);
        }
        break;
    case TonerLook::Empty: AppendModuleString(text, IDS_SD_TONER_EMPTY); break;
    case TonerLook::Normal: AppendNumber(text, L"%d%%", m_model.tonerPercent); break;
    case TonerLook::Low:
        AppendNumber(text, L"%d%% \x2013 ", m_model.tonerPercent);
        AppendModuleString(text, IDS_SD_TONER_LOW);
        AppendNumber(text, L" (%d)", m_model.tonerLowLevel);
        break;
    }
    SetValueText(IDC_SD_TONER_VALUE, text);

    ComposeForecastText(m_model.forecast, text, TEXT_CAPACITY);
    SetValueText(IDC_SD_TONER_FORECAST, text);

    text[0] = L'\0';
    if (m_model.answered) {
        AppendNumber(text, L"%d", m_model.paperCount);
    } else {
        AppendModuleString(text, IDS_SD_NOT_KNOWN);
    }
    SetValueText(IDC_SD_PAPER_VALUE, text);

    text[0] = L'\0';
    if (m_model.szJobOwner[0] == L'\0') {
        AppendModuleString(text, IDS_SD_JOB_NONE);
    } else {
        BoundedAppend(text, m_model.szJobOwner);
        BoundedAppend(text, L" (");
        AppendModuleString(text, m_model.jobIsThisComputers ? IDS_SD_JOB_THIS_COMPUTER
                                                            : IDS_SD_JOB_OTHER_COMPUTER);
        BoundedAppend(text, L")");
    }
    SetValueText(IDC_SD_JOB_VALUE, text);

    text[0] = L'\0';
    if (m_model.szPortName[0] == L'\0') {
        AppendModuleString(text, IDS_SD_NOT_KNOWN);
    } else {
        BoundedAppend(text, m_model.szPortName);
    }
    SetValueText(IDC_SD_PORT_VALUE, text);

    text[0] = L'\0';
    AppendModuleString(text, IDS_SD_TRAY_ATTENTION);
    AppendNumber(text, L" (%d)", m_model.trayWarning);
    SetValueText(IDC_SD_TRAY_VALUE, text);
    for (int id : kTrayRow) {
        ::ShowWindow(GetDlgItem(id), m_model.trayWarning != 0 ? SW_SHOWNA : SW_HIDE);
    }
}

void CShowDlg::SetValueText(int id, const wchar_t* text) const
{
    // A value mixes names, numbers and brackets with the module's words. In a right-to-left
    // window it starts with a right-to-left mark, so that it reads from the right whatever
    // its first letter is ("DESK-7 (this computer)", "12% - low (3)").
    wchar_t shown[TEXT_CAPACITY + 1] = L"";
    if (m_bRightToLeft) {
        BoundedCopy(shown, L"\x200F");
    }
    BoundedAppend(shown, text);
    SetDlgItemText(id, shown);
}

void CShowDlg::AlignBackground(HDC dc, HWND child) const
{
    POINT origin = {0, 0};
    if (child != m_hWnd) {
        MapWindowPoints(child, m_hWnd, &origin, 1);
    }
    const LONG_PTR childLayout = GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_LAYOUTRTL;
    if (childLayout != (GetExStyle() & WS_EX_LAYOUTRTL)) {
        // The unmirrored check box of a mirrored dialog: its place counted on the screen
        // from the dialog's client area (the borders are as wide on either side).
        RECT dialogRect;
        RECT childRect;
        RECT client;
        GetWindowRect(&dialogRect);
        ::GetWindowRect(child, &childRect);
        GetClientRect(&client);
        const int border = (dialogRect.right - dialogRect.left - client.right) / 2;
        origin.x = childRect.left - dialogRect.left - border;
    }
    SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
}

void CShowDlg::FillBackground(HDC dc, HWND child, const RECT& rect) const
{
    AlignBackground(dc, child);
    FillRect(dc, &rect, m_background.Get());
}

AccessibleDescription CShowDlg::DescribeStatePicture() const
{
    AccessibleDescription description;
    description.role = ROLE_SYSTEM_GRAPHIC;
    if (m_bModelShown) {
        description.name = m_model.szStatusText;
    } else {
        wchar_t text[TEXT_CAPACITY] = L"";
        AppendModuleString(text, IDS_SD_READING);
        description.name = text;
    }
    return description;
}

AccessibleDescription CShowDlg::DescribeStatusText() const
{
    // Otherwise the system's static text, named by what it shows.
    AccessibleDescription description;
    if (m_bOpenedForProblem) {
        description.role = ROLE_SYSTEM_ALERT;
        description.name = std::wstring(m_szPrinterName) + L": " + m_model.szStatusText;
    }
    return description;
}

AccessibleDescription CShowDlg::DescribeTonerGauge() const
{
    AccessibleDescription description;
    description.role = ROLE_SYSTEM_PROGRESSBAR;
    wchar_t text[TEXT_CAPACITY] = L"";
    ::GetDlgItemTextW(m_hWnd, IDC_SD_TONER_LABEL, text, TEXT_CAPACITY);
    description.name = text;
    if (TonerLevelKnown()) {
        wchar_t value[32];
        swprintf(value, 32, L"%d %%", m_model.tonerPercent);
        description.value = value;
    } else {
        ::GetDlgItemTextW(m_hWnd, IDC_SD_TONER_VALUE, text, TEXT_CAPACITY);
        description.value = text;
    }
    return description;
}

bool CShowDlg::TonerLevelKnown() const
{
    return m_bModelShown &&
           (m_model.tonerLook == TonerLook::Normal || m_model.tonerLook == TonerLook::Low);
}

AccessibleDescription CShowDlg::DescribeTonerChart() const
{
    // What the chart shows comes down to its forecast, which a screen reader hears as its value.
    AccessibleDescription description;
    description.role = ROLE_SYSTEM_CHART;
    wchar_t text[TEXT_CAPACITY] = L"";
    LoadModuleString(IDS_SD_TONER_CHART, text, TEXT_CAPACITY);
    description.name = text;
    // Before the first read the window shows no forecast, not one of 0 pages.
    if (m_bModelShown) {
        ComposeForecastText(m_model.forecast, text, TEXT_CAPACITY);
        description.value = text;
    }
    return description;
}

void CShowDlg::DrawStatePicture(const DRAWITEMSTRUCT& item) const
{
    // No state is shown before one has been read.
    if (!m_bModelShown) {
        return;
    }
    if (HighContrastOn()) {
        DrawStateShape(item.hDC, item.rcItem, m_model.state, Dpi());
        return;
    }
    BitmapHandle picture(LoadBitmapForDpi(StatePicture(m_model.state), Dpi()));
    const SIZE size = BitmapSize(picture.Get());
    // At its own size for the DPI, at the control's top leading corner.
    const RECT dest = {item.rcItem.left, item.rcItem.top, item.rcItem.left + size.cx,
                       item.rcItem.top + size.cy};
    DrawKeyedBitmap(item.hDC, picture.Get(), dest, size.cx);
}

void CShowDlg::DrawTonerGauge(const DRAWITEMSTRUCT& item) const
{
    const RECT& rect = item.rcItem;
    if (HighContrastOn()) {
        // The theme's window and highlight colours: an outlined track, filled to the level.
        FillRect(item.hDC, &rect, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(item.hDC, &rect, GetSysColorBrush(COLOR_WINDOWTEXT));
        if (TonerLevelKnown()) {
            RECT bar = rect;
            InflateRect(&bar, -ScaleForDpi(2, Dpi()), -ScaleForDpi(2, Dpi()));
            bar.right = bar.left + MulDiv(bar.right - bar.left, m_model.tonerPercent, 100);
            FillRect(item.hDC, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        return;
    }
    BitmapHandle track(LoadBitmapForDpi(IDB_TONER_GAUGE_TRACK, Dpi()));
    DrawKeyedBitmap(item.hDC, track.Get(), rect, rect.right - rect.left);
    if (!TonerLevelKnown()) {
        return;
    }
    const int filled = MulDiv(rect.right - rect.left, m_model.tonerPercent, 100);
    BitmapHandle bar(LoadBitmapForDpi(
        m_model.tonerLook == TonerLook::Low ? IDB_TONER_GAUGE_LOW : IDB_TONER_GAUGE_NORMAL, Dpi()));
    DrawKeyedBitmap(item.hDC, bar.Get(), rect, filled);
}

void CShowDlg::DrawTonerChart(const DRAWITEMSTRUCT& item) const
{
    const TonerChartData data = {m_tonerHistory.Samples(), m_tonerHistory.Count(),
                                 TonerHistoryBook::SystemClock(),
                                 m_bModelShown ? m_model.tonerPercent : -1, m_model.forecast};
    TonerChartTexts texts;
    LoadTonerChartTexts(data, texts);
    if (!m_bModelShown) {
        // Nothing read yet: no readings are known to be too few.
        texts.tooFew[0] = L'\0';
    }
    // The labels in the dialog's font at its DPI, which the layout gives every control.
    SelectObjectScope font(item.hDC,
                           reinterpret_cast<HGDIOBJ>(::SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    ::DrawTonerChart(item.hDC, item.rcItem, data, texts, Dpi(), HighContrastOn());
}

void CShowDlg::OnColoursChanged()
{
    // Under a high-contrast theme the background is the theme's colour, not the picture.
    MakeBackgroundBrush();
}

void CShowDlg::OnDpiChanged()
{
    // The background follows the new client size, the status text the new dialog font.
    MakeBackgroundBrush();
    MakeStatusFont();
    Invalidate();
}

bool CShowDlg::OnStatusDialogClose(WPARAM wParam, LPARAM lParam, LRESULT&)
{
    // lParam 1: the state the window shows has ended. A choice made for it and not yet
    // written must not go to the same state coming back (a jam again after a ready) once a
    // busy file is free.
    if (lParam == 1) {
        m_pendingShowDlgAgain = -1;
    }
    // 1: the monitor exits. 0: the printer no longer needs attention; a window the user asked
    // for ("RunMode" 1, also when brought forward later) stays until the user closes it, and
    // shows the printer's new state at once.
    int runMode = 0;
    if (wParam == 1 ||
        (TryReadStatusInt(m_szPrinterName, L"RunMode", runMode) && runMode == 0)) {
        EndDialog(IDCANCEL);
    } else {
        Refresh();
    }
    return true;
}

bool CShowDlg::OnEndSession(WPARAM wParam, LPARAM, LRESULT& result)
{
    // Logoff, shutdown or an installer that replaces the program: the window goes before this
    // returns (the system may end the process right after). A choice of the check box that a
    // busy file has not taken yet is dropped: the monitor's next start deletes the file.
    result = 0;
    if (wParam != FALSE) {
        m_pendingShowDlgAgain = -1;
        EndDialog(IDCANCEL);
        DestroyWindow();
    }
    return true;
}

bool CShowDlg::OnStatusDialogUpdate(WPARAM, LPARAM, LRESULT&)
{
    Refresh();
    return true;
}

bool CShowDlg::OnTimer(WPARAM wParam, LPARAM, LRESULT&)
{
    if (wParam != REFRESH_TIMER) {
        return false;
    }
    Refresh();
    return true;
}

bool CShowDlg::OnDontShowAgain(WPARAM wParam, LPARAM, LRESULT&)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        const bool checked = IsDlgButtonChecked(m_hWnd, IDC_SD_DONT_SHOW_AGAIN) == BST_CHECKED;
        m_pendingShowDlgAgain = checked ? 1 : 0;
        // The choice is about the state the user sees; written late, only while it lasts.
        m_choiceStatus = m_bModelShown ? m_model.byStatus : -1;
        m_choiceValueCode = m_bModelShown ? m_model.byValueCode : -1;
        m_choiceTime = GetTickCount64();
        // A file that another program keeps busy costs the click a moment: the choice is kept
        // and the refresh writes it once the file is free, the close tries once more.
        const WindowThreadStatusFileWait shortWait;
        WritePendingChoice();
    }
    return true;
}

bool CShowDlg::WritePendingChoice()
{
    if (m_pendingShowDlgAgain < 0) {
        return true;
    }
    // The monitor deletes the file at its exit under the lock, after raising its signal:
    // asked under the lock, the signal tells whether a write would make the file again.
    const StatusFileLock lock;
    if (!lock.Held()) {
        return false;
    }
    // A state that changed while the file was busy has had "ShowDlgAgain" cleared by the
    // monitor: the choice made for the state before must not hide the new one.
    StatusDialogModel now;
    const bool sameState =
        m_choiceStatus < 0 ||
        (ReadStatusDialogModel(m_szPrinterName, m_szComputerName, now) &&
         now.byStatus == m_choiceStatus && now.byValueCode == m_choiceValueCode);
    if (sameState && m_monitorExit.MonitorRunning()) {
        WriteStatusValue(m_szPrinterName, L"ShowDlgAgain",
                         m_pendingShowDlgAgain == 1 ? L"1" : L"0");
    }
    m_pendingShowDlgAgain = -1;
    return true;
}

void CShowDlg::WriteChoiceLeft()
{
    // Once the monitor's exit has begun nothing is written, and its wait for this program is
    // not made longer by a wait for the file.
    if (!m_monitorExit.MonitorRunning()) {
        return;
    }
    WritePendingChoice();
    // A file still busy: the monitor keeps the choice in its record and publishes it when the
    // file is free. It takes it only while the state the choice was made for lasts; a choice
    // it did not take is left for the next try at the file.
    if (m_pendingShowDlgAgain < 0 || m_choiceStatus < 0) {
        return;
    }
    HandedOverChoice choice = {};
    BoundedCopy(choice.szPrinterName, m_szPrinterName);
    choice.status = m_choiceStatus;
    choice.valueCode = m_choiceValueCode;
    choice.showDlgAgain = m_pendingShowDlgAgain;
    choice.chosenAt = m_choiceTime;
    if (SendChoiceToMonitor(choice)) {
        m_pendingShowDlgAgain = -1;
    }
}

bool CShowDlg::OnDestroy(WPARAM, LPARAM, LRESULT&)
{
    // While the window still exists the monitor starts no other for the printer: a choice
    // handed over only after it had gone could come after such a start.
    const WindowThreadStatusFileWait shortWait;
    WriteChoiceLeft();
    return false;
}

bool CShowDlg::OnClose(WPARAM, LPARAM, LRESULT&)
{
    EndDialog(IDOK);
    return true;
}

bool CShowDlg::OnEraseBackground(WPARAM wParam, LPARAM, LRESULT& result)
{
    RECT client;
    GetClientRect(&client);
    FillBackground(reinterpret_cast<HDC>(wParam), m_hWnd, client);
    result = TRUE;
    return true;
}

bool CShowDlg::OnControlColour(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, HighContrastOn() ? GetSysColor(COLOR_BTNTEXT) : RGB(0, 0, 0));
    AlignBackground(dc, reinterpret_cast<HWND>(lParam));
    result = reinterpret_cast<LRESULT>(m_background.Get());
    return true;
}

bool CShowDlg::OnDrawItem(WPARAM, LPARAM lParam, LRESULT& result)
{
    const DRAWITEMSTRUCT& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item.CtlID != IDC_SD_STATE_PICTURE && item.CtlID != IDC_SD_TONER_GAUGE &&
        item.CtlID != IDC_SD_TONER_CHART) {
        return false;
    }
    FillBackground(item.hDC, item.hwndItem, item.rcItem);
    if (item.CtlID == IDC_SD_STATE_PICTURE) {
        DrawStatePicture(item);
    } else if (item.CtlID == IDC_SD_TONER_GAUGE) {
        DrawTonerGauge(item);
    } else {
        DrawTonerChart(item);
    }
    result = TRUE;
    return true;
}

bool CShowDlg::OnHitTest(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The whole surface drags the window, as its title bar does; the controls answer for
    // themselves.
    result = DefWindowProc(WM_NCHITTEST, wParam, lParam);
    if (result == HTCLIENT) {
        result = HTCAPTION;
    }
    return true;
}

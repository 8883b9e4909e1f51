#include "statusdialog/CShowDlg.h"

#include <cwchar>

#include "framework/BoundedCopy.h"
#include "framework/CWinApp.h"
#include "framework/ClientDC.h"
#include "framework/SavedDcState.h"
#include "framework/SelectObjectScope.h"
#include "product/LanguageModule.h"
#include "product/Messages.h"
#include "product/resource_ids.h"
#include "statusfile/StatusFile.h"

namespace {

// Longer than any text the window composes from a value and its strings.
constexpr int TEXT_CAPACITY = 320;
// Rows that are shown only while the printer warns about its paper tray.
const int kTrayRow[] = {IDC_SD_TRAY_LABEL, IDC_SD_TRAY_VALUE};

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

// Draws a module bitmap into dest with the colour of its top-left pixel left out, so the
// background shows around its shape. Only the leading `shownWidth` pixels of dest are drawn
// (the gauge's bar); the bitmap is stretched to dest's full size.
void DrawKeyedBitmap(HDC dc, UINT id, const RECT& dest, int shownWidth)
{
    BitmapHandle bitmap(static_cast<HBITMAP>(
        LoadImageW(CWinApp::ResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
    const int width = dest.right - dest.left;
    const int height = dest.bottom - dest.top;
    if (!bitmap || width <= 0 || height <= 0 || shownWidth <= 0) {
        return;
    }
    BITMAP info = {};
    GetObjectW(bitmap.Get(), sizeof info, &info);
    MemoryDC memory(CreateCompatibleDC(dc));
    if (!memory) {
        return;
    }
    SelectObjectScope selected(memory.Get(), bitmap.Get());
    const COLORREF key = GetPixel(memory.Get(), 0, 0);
    // A right-to-left window mirrors its drawing; the pictures keep their own orientation
    // (a check mark must not turn round), only their place follows the layout.
    SavedDcState saved(dc);
    const DWORD layout = GetLayout(dc);
    if ((layout & LAYOUT_RTL) != 0) {
        SetLayout(dc, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
    }
    TransparentBlt(dc, dest.left, dest.top, shownWidth, height, memory.Get(), 0, 0,
                   MulDiv(info.bmWidth, shownWidth, width), info.bmHeight, key);
}

SIZE BitmapSize(UINT id)
{
    SIZE size = {0, 0};
    BitmapHandle bitmap(static_cast<HBITMAP>(
        LoadImageW(CWinApp::ResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
    BITMAP info = {};
    if (bitmap && GetObjectW(bitmap.Get(), sizeof info, &info) != 0) {
        size = {info.bmWidth, info.bmHeight};
    }
    return size;
}

}  // namespace

const WndMessageEntry CShowDlg::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_STATUS_DIALOG_CLOSE, CShowDlg, OnStatusDialogClose),
    ON_WND_MESSAGE(WM_STATUS_DIALOG_UPDATE, CShowDlg, OnStatusDialogUpdate),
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

CShowDlg::CShowDlg(const wchar_t* printerName, const wchar_t* computerName)
    : CDialog(IDD_STATUS_DIALOG)
{
    BoundedCopy(m_szPrinterName, printerName);
    BoundedCopy(m_szComputerName, computerName);
}

void CShowDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_SD_CLOSE, m_closeButton);
    DDX_Control(dx, IDC_SD_CLOSE_2, m_closeButtonTop);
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
    MakeBackgroundBrush();
    MakeStatusFont();
    Refresh();
    return TRUE;
}

void CShowDlg::MakeBackgroundBrush()
{
    RECT client;
    GetClientRect(&client);
    BitmapHandle source(static_cast<HBITMAP>(LoadImageW(CWinApp::ResourceHandle(),
                                                        MAKEINTRESOURCEW(IDB_STATUS_DIALOG_BACKGROUND),
                                                        IMAGE_BITMAP, 0, 0, 0)));
    ClientDC screen(m_hWnd);
    if (!source || !screen) {
        return;
    }
    BITMAP info = {};
    GetObjectW(source.Get(), sizeof info, &info);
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
        StretchBlt(to.Get(), 0, 0, client.right, client.bottom, from.Get(), 0, 0, info.bmWidth,
                   info.bmHeight, SRCCOPY);
    }
    // The brush keeps its own copy of the pattern.
    m_background.Reset(CreatePatternBrush(stretched.Get()));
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
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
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
    ReadStatusDialogModel(m_szPrinterName, m_szComputerName, m_model);
    // The monitor clears "ShowDlgAgain" when the printer's state changes; the box follows.
    CheckDlgButton(m_hWnd, IDC_SD_DONT_SHOW_AGAIN,
                   ReadStatusInt(m_szPrinterName, L"ShowDlgAgain") == 1 ? BST_CHECKED
                                                                        : BST_UNCHECKED);
    ShowTexts();
    InvalidateRect(GetDlgItem(IDC_SD_STATE_PICTURE), nullptr, TRUE);
    InvalidateRect(GetDlgItem(IDC_SD_TONER_GAUGE), nullptr, TRUE);
}

void CShowDlg::ShowTexts()
{
    SetValueText(IDC_SD_STATUS_TEXT, m_model.szStatusText);

    wchar_t text[TEXT_CAPACITY] = L"";
    switch (m_model.tonerLook) {
    case TonerLook::Unknown: AppendModuleString(text, IDS_SD_NOT_KNOWN); break;
    case TonerLook::Empty: AppendModuleString(text, IDS_SD_TONER_EMPTY); break;
    case TonerLook::Normal: AppendNumber(text, L"%d%%", m_model.tonerPercent); break;
    case TonerLook::Low:
        AppendNumber(text, L"%d%% \x2013 ", m_model.tonerPercent);
        AppendModuleString(text, IDS_SD_TONER_LOW);
        AppendNumber(text, L" (%d)", m_model.tonerLowLevel);
        break;
    }
    SetValueText(IDC_SD_TONER_VALUE, text);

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

void CShowDlg::DrawStatePicture(const DRAWITEMSTRUCT& item) const
{
    const UINT picture = StatePicture(m_model.state);
    const SIZE size = BitmapSize(picture);
    // Unscaled, at the control's top leading corner.
    const RECT dest = {item.rcItem.left, item.rcItem.top, item.rcItem.left + size.cx,
                       item.rcItem.top + size.cy};
    DrawKeyedBitmap(item.hDC, picture, dest, size.cx);
}

void CShowDlg::DrawTonerGauge(const DRAWITEMSTRUCT& item) const
{
    const RECT& rect = item.rcItem;
    DrawKeyedBitmap(item.hDC, IDB_TONER_GAUGE_TRACK, rect, rect.right - rect.left);
    if (m_model.tonerLook != TonerLook::Normal && m_model.tonerLook != TonerLook::Low) {
        return;
    }
    const int filled = MulDiv(rect.right - rect.left, m_model.tonerPercent, 100);
    DrawKeyedBitmap(item.hDC,
                    m_model.tonerLook == TonerLook::Low ? IDB_TONER_GAUGE_LOW
                                                        : IDB_TONER_GAUGE_NORMAL,
                    rect, filled);
}

bool CShowDlg::OnStatusDialogClose(WPARAM wParam, LPARAM, LRESULT&)
{
    // 1: the monitor exits. 0: the printer no longer needs attention; a window the user asked
    // for ("RunMode" 1, also when brought forward later) stays until the user closes it.
    if (wParam == 1 || ReadStatusInt(m_szPrinterName, L"RunMode") == 0) {
        EndDialog(IDCANCEL);
    }
    return true;
}

bool CShowDlg::OnEndSession(WPARAM wParam, LPARAM, LRESULT& result)
{
    // Logoff, shutdown or an installer that replaces the program: the window goes before this
    // returns (the system may end the process right after). Nothing is left to save: the
    // check box writes its choice at once.
    result = 0;
    if (wParam != FALSE) {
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

bool CShowDlg::OnDontShowAgain(WPARAM wParam, LPARAM, LRESULT&)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        const bool checked = IsDlgButtonChecked(m_hWnd, IDC_SD_DONT_SHOW_AGAIN) == BST_CHECKED;
        WriteStatusValue(m_szPrinterName, L"ShowDlgAgain", checked ? L"1" : L"0");
    }
    return true;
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
    SetTextColor(dc, RGB(0, 0, 0));
    AlignBackground(dc, reinterpret_cast<HWND>(lParam));
    result = reinterpret_cast<LRESULT>(m_background.Get());
    return true;
}

bool CShowDlg::OnDrawItem(WPARAM, LPARAM lParam, LRESULT& result)
{
    const DRAWITEMSTRUCT& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item.CtlID != IDC_SD_STATE_PICTURE && item.CtlID != IDC_SD_TONER_GAUGE) {
        return false;
    }
    FillBackground(item.hDC, item.hwndItem, item.rcItem);
    if (item.CtlID == IDC_SD_STATE_PICTURE) {
        DrawStatePicture(item);
    } else {
        DrawTonerGauge(item);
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

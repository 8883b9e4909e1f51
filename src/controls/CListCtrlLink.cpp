/*
 * Draws the printer list and turns clicks, keys and screen-reader actions on a link into
 * WM_OPEN_STATUS_DIALOG for the parent. DrawItem stores where the first column's text lies in the
 * row's PrinterRowData, and the mouse handlers later test against that rectangle, so they follow
 * what was last drawn. The row data hangs on the item data, and a row without it counts as having
 * no link. For screen readers row n is child n + 1, and child 0 is the list itself.
 */
#include "controls/CListCtrlLink.h"

#include <windowsx.h>

#include "controls/AccessibleObject.h"
#include "controls/PrinterRowData.h"
#include "framework/BoundedCopy.h"
#include "framework/CDialog.h"
#include "framework/Dpi.h"
#include "framework/GdiHandles.h"
#include "framework/HighContrast.h"
#include "framework/SelectObjectScope.h"
#include "product/LanguageModule.h"
#include "product/Messages.h"
#include "product/resource_ids.h"

namespace {

// An ampersand in a printer name is drawn as it stands, and a text too long for its cell ends in
// an ellipsis.
constexpr UINT kTextFlags = DT_END_ELLIPSIS | DT_NOPREFIX;
constexpr COLORREF kLinkColour = RGB(0, 0, 255);
constexpr COLORREF kTextColour = RGB(0, 0, 0);

// Under a high-contrast theme the cells take the system's colours for windows and links.
COLORREF TextColour()
{
    return HighContrastOn() ? GetSysColor(COLOR_WINDOWTEXT) : kTextColour;
}

COLORREF LinkColour()
{
    return HighContrastOn() ? GetSysColor(COLOR_HOTLIGHT) : kLinkColour;
}
constexpr int kCellTextCapacity = 260;
// Room between a cell's edge and its text (at 96 DPI), so that neither the grid nor the
// focus rectangle around a link touches the letters.
constexpr int kTextInset96 = 2;
constexpr int kRowRoom96 = 4;

int TextWidth(HDC dc, const wchar_t* text)
{
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    return size.cx;
}

// True when the first character with a direction of its own reads left to right.
bool StartsLeftToRight(const wchar_t* text)
{
    // Digits, spaces and punctuation decide nothing and are passed over: "1: FILE" is settled at
    // the F. A text with no letter at all gives false.
    for (; *text != L'\0'; ++text) {
        WORD type = 0;
        if (GetStringTypeW(CT_CTYPE2, text, 1, &type)) {
            if (type == C2_LEFTTORIGHT) {
                return true;
            }
            if (type == C2_RIGHTTOLEFT) {
                return false;
            }
        }
    }
    return false;
}

void DrawCellText(HDC dc, const wchar_t* text, RECT cell, int inset)
{
    cell.left += inset;
    // A mirrored list reads its cells right to left, which would move the colon of a port
    // such as "FILE:" to the front; a text that starts left to right is embedded as such.
    wchar_t embedded[kCellTextCapacity + 2];
    if ((GetLayout(dc) & LAYOUT_RTL) != 0 && StartsLeftToRight(text)) {
        // U+202A opens the left-to-right embedding and U+202C closes it. The array's two extra
        // places hold them: with the longest text of 259 characters the opening mark is at 0, the
        // text at 1 to 259, the closing mark at 260 and the terminator at 261.
        embedded[0] = L'\x202A';
        BoundedCopy(embedded + 1, kCellTextCapacity, text);
        BoundedAppend(embedded, L"\x202C");
        text = embedded;
    }
    DrawTextW(dc, text, -1, &cell, kTextFlags);
}

}  // namespace

const WndMessageEntry CListCtrlLink::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_SETFONT, CListCtrlLink, OnSetFont),
    ON_WND_MESSAGE(WM_SYSCOLORCHANGE, CListCtrlLink, OnSysColorChange),
    ON_WND_MESSAGE(WM_GETOBJECT, CListCtrlLink, OnGetObject),
    ON_WND_MESSAGE(WM_SETFOCUS, CListCtrlLink, OnSetFocus),
    ON_WND_MESSAGE(WM_KILLFOCUS, CListCtrlLink, OnKillFocus),
    ON_WND_MESSAGE(WM_MOUSEMOVE, CListCtrlLink, OnMouseMove),
    ON_WND_MESSAGE(WM_LBUTTONDOWN, CListCtrlLink, OnLButtonDown),
    ON_WND_NOTIFY(HDN_ITEMCLICKW, 0, CListCtrlLink, OnHeaderItemClick),
};
IMPLEMENT_WND_MESSAGE_MAP(CListCtrlLink, CListCtrl)

CListCtrlLink::~CListCtrlLink()
{
    m_bBusy = 0;
}

void CListCtrlLink::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    // The platform measured the rows when the list was created, before this object could
    // answer: measure again so that the rows have their height from the start.
    RemeasureRows();
}

void CListCtrlLink::MeasureItem(MEASUREITEMSTRUCT* item)
{
    LOGFONTW font = {};
    HFONT hFont = GetFont();
    if (hFont != nullptr && GetObjectW(hFont, sizeof font, &font) != 0) {
        // The character height and room above and below it, 4 pixels at 96 DPI.
        const LONG h = font.lfHeight;
        const LONG room = ScaleForDpi(kRowRoom96, CDialog::DpiOf(m_hWnd));
        // A negative lfHeight gives the height of the characters, a positive one that of the cell;
        // either way its size is added to the room. At 96 DPI both -12 and 12 give 16. Without a
        // font the height stays as the system proposed it.
        item->itemHeight = static_cast<UINT>(h < 0 ? room - h : h + room);
    }
}

COLORREF CListCtrlLink::BackgroundColour()
{
    return HighContrastOn() ? GetSysColor(COLOR_WINDOW) : RGB(255, 255, 255);
}

bool CListCtrlLink::OnSysColorChange(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = DefWindowProc(WM_SYSCOLORCHANGE, wParam, lParam);
    // The list keeps its background as a fixed colour, so a switch of theme reaches it only when
    // it is set again.
    SetBkColor(BackgroundColour());
    return true;
}

bool CListCtrlLink::OnGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = AccessibleObject::Answer(m_hWnd, wParam, lParam);
    // A zero answer is reported as unhandled, which leaves the request to the list's default
    // handling.
    return result != 0;
}

bool CListCtrlLink::HasKeyboardFocus() const
{
    return GetFocus() == m_hWnd;
}

// The focused row shows its mark only while the list has the keyboard focus.
bool CListCtrlLink::OnSetFocus(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = DefWindowProc(WM_SETFOCUS, wParam, lParam);
    RedrawFocusedRow();
    return true;
}

bool CListCtrlLink::OnKillFocus(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = DefWindowProc(WM_KILLFOCUS, wParam, lParam);
    RedrawFocusedRow();
    return true;
}

void CListCtrlLink::RedrawFocusedRow() const
{
    RECT row = {};
    const int focused = GetFocusedRow();
    if (focused >= 0 && GetSubItemRect(focused, 0, LVIR_BOUNDS, &row)) {
        // The row is only marked for painting, so DrawItem asks for the focus once the change is
        // complete. No erase is needed because DrawItem fills the cells itself.
        InvalidateRect(m_hWnd, &row, FALSE);
    }
}

long CListCtrlLink::AccessibleChildCount() const
{
    return GetItemCount();
}

AccessibleDescription CListCtrlLink::DescribeAccessible(long child) const
{
    AccessibleDescription description;
    if (child == CHILDID_SELF) {
        description.role = ROLE_SYSTEM_LIST;
        wchar_t name[kCellTextCapacity] = L"";
        LoadModuleString(IDS_PRINTER_LIST_NAME, name, kCellTextCapacity);
        description.name = name;
        return description;
    }
    const int row = static_cast<int>(child - 1);
    description.role = ROLE_SYSTEM_LISTITEM;
    // The row as a sighted user reads it: printer, state, port.
    for (int column = 0; column < 3; ++column) {
        wchar_t text[kCellTextCapacity] = L"";
        GetItemText(row, column, text, kCellTextCapacity);
        if (text[0] != L'\0') {
            // The comma goes only between texts, so an empty cell leaves none behind: "Office", ""
            // and "FILE:" read "Office, FILE:".
            description.name += description.name.empty() ? L"" : L", ";
            description.name += text;
        }
    }
    // Selectable and selected as the system's list rows are, so that the list's own
    // selection events name a row that says it is selected.
    description.state = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
    if (HasKeyboardFocus() && (GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED) != 0) {
        description.state |= STATE_SYSTEM_FOCUSED;
    }
    if ((GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0) {
        description.state |= STATE_SYSTEM_SELECTED;
    }
    const int top = GetTopIndex();
    // With top row 5 and 10 rows a page, rows 5 to 14 are in view and row 15 is offscreen.
    if (row < top || row >= top + CountPerPage()) {
        description.state |= STATE_SYSTEM_OFFSCREEN;
    }
    const auto* data = reinterpret_cast<const PrinterRowData*>(GetItemData(row));
    if (data != nullptr && data->bLink != 0) {
        description.state |= STATE_SYSTEM_LINKED;
        wchar_t action[kCellTextCapacity] = L"";
        LoadModuleString(IDS_OPEN_STATUS_WINDOW, action, kCellTextCapacity);
        description.defaultAction = action;
    }
    return description;
}

bool CListCtrlLink::LocateAccessible(long child, RECT* rect) const
{
    if (!GetSubItemRect(static_cast<int>(child - 1), 0, LVIR_BOUNDS, rect)) {
        return false;
    }
    // Screen readers work in screen coordinates. Converting both corners in one call lets the
    // system keep left and right in order when the list is mirrored.
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
    return true;
}

long CListCtrlLink::AccessibleChildAt(POINT screen) const
{
    ScreenToClient(m_hWnd, &screen);
    const int row = HitTest(screen);
    // Row 3 answers 4; a point on no row answers 0, the list itself.
    return row >= 0 ? row + 1 : 0;
}

bool CListCtrlLink::DoAccessibleDefaultAction(long child)
{
    // The list itself has no default action; only its rows can have one.
    if (child <= 0) {
        return false;
    }
    const auto* data = reinterpret_cast<const PrinterRowData*>(GetItemData(static_cast<int>(child - 1)));
    if (data == nullptr || data->bLink == 0) {
        return false;
    }
    // Posted rather than sent: the status window opens after the other program's call has
    // returned.
    ::PostMessageW(GetParent(), WM_OPEN_STATUS_DIALOG, static_cast<WPARAM>(child - 1), 0);
    return true;
}

long CListCtrlLink::AccessibleFocusedChild() const
{
    // With no focused row this is -1 + 1 = 0, the list itself.
    return GetFocusedRow() + 1;
}

void CListCtrlLink::AnnounceRowNameChange(int row) const
{
    // The child number must match the one DescribeAccessible takes, or the screen reader would
    // read the wrong row again.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_hWnd, OBJID_CLIENT, row + 1);
}

void CListCtrlLink::FocusRow(int row) const
{
    // The FALSE in the next call refuses partial visibility, so a row cut off at the edge is
    // scrolled fully into view.
    SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    ::SendMessageW(m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

bool CListCtrlLink::OnSetFont(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The list must have the new font first, because MeasureItem takes the row height from
    // GetFont.
    result = DefWindowProc(WM_SETFONT, wParam, lParam);
    RemeasureRows();
    return true;
}

// Paints one row, column by column from the left. The order matters: column 0 records the link
// rectangle, and column 1 then cuts it at its own left edge.
void CListCtrlLink::DrawItem(DRAWITEMSTRUCT* item)
{
    HWND header = GetHeaderCtrl();
    if (header == nullptr) {
        return;
    }
    const int row = static_cast<int>(item->itemID);
    auto* data = reinterpret_cast<PrinterRowData*>(GetItemData(row));
    HDC dc = item->hDC;
    SelectObjectScope listFont(dc, GetFont());
    const int inset = ScaleForDpi(kTextInset96, CDialog::DpiOf(m_hWnd));
    BrushHandle background(CreateSolidBrush(BackgroundColour()));
    ::SetBkColor(dc, BackgroundColour());
    SetTextColor(dc, TextColour());
    const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < columns; ++column) {
        RECT cell = {};
        // For column 0 the list gives the bounds of the whole row, so the first fill covers the
        // row and each later column paints over its own part.
        GetSubItemRect(row, column, LVIR_BOUNDS, &cell);
        FillRect(dc, &cell, background.Get());
        wchar_t text[kCellTextCapacity];
        GetItemText(row, column, text, kCellTextCapacity);
        const bool empty = IsRectEmpty(&cell) != FALSE;
        // With an inset of 2, a text 50 pixels wide needs a cell of at least 52.
        if (column >= 2) {
            // A cell narrower than its text stays empty rather than showing a part.
            if (cell.right - cell.left - inset >= TextWidth(dc, text)) {
                DrawCellText(dc, text, cell, inset);
            }
        } else if (column == 1) {
            // A long name may have given a rectangle that runs past its column: a right edge of
            // 240 becomes 180 when this column starts at 180, so a click on the state is not taken
            // for the link.
            if (data != nullptr && data->rcLink.right > cell.left) {
                data->rcLink.right = cell.left;
            }
            if (!empty) {
                DrawCellText(dc, text, cell, inset);
            }
        } else {
            const bool link = data != nullptr && data->bLink != 0;
            if (!empty && link) {
                LOGFONTW underlined = {};
                GetObjectW(GetFont(), sizeof underlined, &underlined);
                underlined.lfUnderline = TRUE;
                FontHandle linkFont(CreateFontIndirectW(&underlined));
                SetTextColor(dc, LinkColour());
                {
                    // The end of this scope puts the list font back before linkFont is destroyed;
                    // the measuring below and the later columns draw on it.
                    SelectObjectScope selected(dc, linkFont.Get());
                    DrawCellText(dc, text, cell, inset);
                }
                SetTextColor(dc, TextColour());
            } else if (!empty) {
                DrawCellText(dc, text, cell, inset);
            }
            if (data != nullptr) {
                // Emptied first, so that a column of no width leaves no old area that still
                // answers the mouse.
                SetRectEmpty(&data->rcLink);
                if (!empty) {
                    data->rcLink = cell;
                    // In a cell from 0 to 200 with an inset of 2, a text of 80 gives a width of 84
                    // and a right edge of 84; a text of 250 keeps the cell's edge.
                    const int width = inset + TextWidth(dc, text) + inset;
                    if (width < cell.right - cell.left) {
                        data->rcLink.right = cell.left + width;
                    }
                    if (HasKeyboardFocus() && (GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED)) {
                        // DrawFocusRect inverts the pixels, so a second call would remove the
                        // mark; the fill above gives it a fresh surface each time.
                        DrawFocusRect(dc, &data->rcLink);
                    }
                }
            }
        }
    }
}

bool CListCtrlLink::IsOnLink(int row, int x) const
{
    const auto* data = reinterpret_cast<const PrinterRowData*>(GetItemData(row));
    // Only x is compared, since the row comes from the hit test. Both edges are outside: for a
    // link from 0 to 84, x counts from 1 to 83, and an empty rectangle never matches.
    return data != nullptr && data->bLink != 0 && data->rcLink.left < x && x < data->rcLink.right;
}

bool CListCtrlLink::OnMouseMove(WPARAM, LPARAM lParam, LRESULT&)
{
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int row = HitTest(point);
    // Off a link nothing needs resetting, because the system's WM_SETCURSOR ahead of each move
    // restores the usual cursor.
    if (row >= 0 && IsOnLink(row, point.x)) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
    }
    return true;
}

// Handles the press entirely and keeps it from the list's own code, which would select the row.
// The keyboard focus and the focused row are therefore set here, before the link is followed.
bool CListCtrlLink::OnLButtonDown(WPARAM, LPARAM lParam, LRESULT&)
{
    // A second press while the parent still handles the first link's message is ignored.
    if (m_bBusy) {
        return true;
    }
    m_bBusy = 1;
    SetFocus();
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int row = HitTest(point);
    if (row < 0 || row >= GetItemCount()) {
        // Index -1 addresses all rows at once, so a press beside the rows leaves none of them
        // focused.
        SetItemState(-1, 0, LVIS_FOCUSED);
        m_bBusy = 0;
        return true;
    }
    SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    if (IsOnLink(row, point.x)) {
        ActivateLink(row);
    }
    // Each way out after the flag is set must clear it, or the list would ignore further presses.
    m_bBusy = 0;
    return true;
}

bool CListCtrlLink::OnHeaderItemClick(WPARAM, LPARAM, LRESULT& result)
{
    result = 0;
    return true;
}

BOOL CListCtrlLink::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE)) {
        const int row = GetFocusedRow();
        if (row >= 0) {
            // Rows without a link are turned away inside ActivateLink. The key itself is not
            // consumed and goes on to the base class.
            ActivateLink(row);
        }
    }
    return CListCtrl::PreTranslateMessage(msg);
}

int CListCtrlLink::GetFocusedRow() const
{
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row) {
        if (GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED) {
            return row;
        }
    }
    return -1;
}

// The message is sent, so the call returns only after the parent has dealt with it; m_bBusy covers
// that time for mouse presses. The range check keeps a row that no longer exists from being looked
// up.
void CListCtrlLink::ActivateLink(int row) const
{
    if (row < 0 || row >= GetItemCount()) {
        return;
    }
    const auto* data = reinterpret_cast<const PrinterRowData*>(GetItemData(row));
    if (data != nullptr && data->bLink != 0) {
        ::SendMessageW(GetParent(), WM_OPEN_STATUS_DIALOG, static_cast<WPARAM>(row), 0);
    }
}

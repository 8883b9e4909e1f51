/*
 * Turns calls into list-view messages for the bound window and hands back the control's own
 * answers, so no rows, text or state are cached here. Item and column calls fill a zeroed
 * structure, whose mask, where the message uses one, names the fields that count. Owner drawing
 * runs the other way: the parent's CWnd passes draw and measure messages to OnChildNotify, which
 * calls the virtual methods a derived class overrides.
 */
#include "framework/CListCtrl.h"

#include <cwchar>

#include "framework/BoundedCopy.h"

bool CListCtrl::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    } else if (message == WM_MEASUREITEM) {
        MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    } else {
        return false;
    }
    // TRUE tells the sender that the message was processed; the false above instead lets the
    // parent search its own message table.
    result = TRUE;
    return true;
}

void CListCtrl::RemeasureRows() const
{
    RECT rect = {};
    GetWindowRect(&rect);
    WINDOWPOS position = {};
    position.hwnd = m_hWnd;
    position.cx = rect.right - rect.left;
    position.cy = rect.bottom - rect.top;
    // Nothing is really moved or resized: the control is only told its present size again.
    // SWP_NOMOVE keeps the zero x and y from being read as a new position.
    position.flags = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOOWNERZORDER;
    ::SendMessageW(m_hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

int CListCtrl::GetItemCount() const
{
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

int CListCtrl::InsertColumn(int column, const wchar_t* title, int format, int width) const
{
    LVCOLUMNW col = {};
    col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.fmt = format;
    col.cx = width;
    col.pszText = const_cast<wchar_t*>(title);
    // Ties the column to the subitem of the same index, so SetItemText with that column number
    // fills the cells below this title.
    col.iSubItem = column;
    return static_cast<int>(
        ::SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&col)));
}

int CListCtrl::InsertItem(int row, const wchar_t* text) const
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(text);
    // The result is the row's real index, or -1 on failure. It can differ from the requested row,
    // for example in a sorted list, so later calls should use it.
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool CListCtrl::SetItemText(int row, int column, const wchar_t* text) const
{
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text);
    return ::SendMessageW(m_hWnd, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)) != 0;
}

int CListCtrl::GetItemText(int row, int column, wchar_t* text, int capacity) const
{
    if (capacity <= 0) {
        return 0;
    }
    text[0] = L'\0';
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = capacity;
    const int length = static_cast<int>(
        ::SendMessageW(m_hWnd, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
    // A length that leaves a spare unit proves the text is whole. With capacity 8, length 6
    // returns here, while 7 fills the buffer and may be a cut text.
    if (length + 1 < capacity) {
        return length;
    }
    // Cut by the control, maybe within a pair.
    EndOnWholeCharacter(text, static_cast<size_t>(length));
    // Counted again because ending on a whole character can shorten the text.
    return static_cast<int>(wcslen(text));
}

bool CListCtrl::SetItemData(int row, DWORD_PTR data) const
{
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = static_cast<LPARAM>(data);
    return ::SendMessageW(m_hWnd, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != 0;
}

DWORD_PTR CListCtrl::GetItemData(int row) const
{
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (::SendMessageW(m_hWnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) == 0) {
        // A failed read looks the same as a row whose stored data is 0.
        return 0;
    }
    return static_cast<DWORD_PTR>(item.lParam);
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    return static_cast<UINT>(::SendMessageW(m_hWnd, LVM_GETITEMSTATE, row, mask));
}

bool CListCtrl::SetItemState(int row, UINT state, UINT mask) const
{
    LVITEMW item = {};
    item.state = state;
    item.stateMask = mask;
    // Row -1 widens to a WPARAM with all bits set, which the control takes as every row. Only the
    // state bits named in mask change.
    return ::SendMessageW(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                          reinterpret_cast<LPARAM>(&item)) != 0;
}

bool CListCtrl::DeleteItem(int row) const
{
    // Later rows move up by one, so delete several from the bottom: row 5 before row 2.
    return ::SendMessageW(m_hWnd, LVM_DELETEITEM, static_cast<WPARAM>(row), 0) != 0;
}

bool CListCtrl::DeleteAllItems() const
{
    return ::SendMessageW(m_hWnd, LVM_DELETEALLITEMS, 0, 0) != 0;
}

int CListCtrl::GetTopIndex() const
{
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETTOPINDEX, 0, 0));
}

int CListCtrl::CountPerPage() const
{
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0));
}

void CListCtrl::ScrollRows(int rows) const
{
    // A report list scrolls by pixels that it rounds to rows: one row's height each.
    RECT row = {};
    // Row 0 supplies the height, so an empty list does not scroll. With 20-pixel rows, 3 gives 60
    // pixels down and -2 gives 40 up.
    if (rows == 0 || !GetSubItemRect(0, 0, LVIR_BOUNDS, &row)) {
        return;
    }
    ::SendMessageW(m_hWnd, LVM_SCROLL, 0, static_cast<LPARAM>(rows * (row.bottom - row.top)));
}

int CListCtrl::HitTest(POINT point) const
{
    LVHITTESTINFO hit = {};
    hit.pt = point;
    // The point is in the list's client coordinates; -1 means that no row is there.
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

bool CListCtrl::GetSubItemRect(int row, int column, int area, RECT* rect) const
{
    // The message reads its input from the rectangle it fills: the column in top and the wanted
    // area in left. The caller's values are therefore overwritten even when the call fails.
    rect->top = column;
    rect->left = area;
    return ::SendMessageW(m_hWnd, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(rect)) != 0;
}

HWND CListCtrl::GetHeaderCtrl() const
{
    return reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0));
}

bool CListCtrl::SetBkColor(COLORREF colour) const
{
    return ::SendMessageW(m_hWnd, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(colour)) != 0;
}

HFONT CListCtrl::GetFont() const
{
    return reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
}

#pragma once

#include <windows.h>
#include <commctrl.h>

#include "framework/CWnd.h"

// A list-view control bound to a dialog control (DDX_Control / SubclassDlgItem), with thin
// helpers over its messages. With LVS_OWNERDRAWFIXED the rows are painted by DrawItem and
// their height comes from MeasureItem; the parent reflects both to the object. The platform
// asks for the height when the list is told its position changed: RemeasureRows does that.
class CListCtrl : public CWnd {
public:
    virtual void DrawItem(DRAWITEMSTRUCT*) {}
    virtual void MeasureItem(MEASUREITEMSTRUCT*) {}
    void RemeasureRows() const;

    int GetItemCount() const;
    int InsertColumn(int column, const wchar_t* title, int format, int width) const;
    int InsertItem(int row, const wchar_t* text) const;
    bool SetItemText(int row, int column, const wchar_t* text) const;
    // Copies the cell's text into text (cut to capacity less one unit, on a whole
    // character); the length copied.
    int GetItemText(int row, int column, wchar_t* text, int capacity) const;
    bool SetItemData(int row, DWORD_PTR data) const;
    DWORD_PTR GetItemData(int row) const;
    UINT GetItemState(int row, UINT mask) const;
    // Row -1 sets the state of every row.
    bool SetItemState(int row, UINT state, UINT mask) const;
    bool DeleteItem(int row) const;
    bool DeleteAllItems() const;
    // The first row shown at the top of the list.
    int GetTopIndex() const;
    // How many rows the list shows whole.
    int CountPerPage() const;
    // Scrolls the list by whole rows (negative: up).
    void ScrollRows(int rows) const;
    int HitTest(POINT point) const;
    bool GetSubItemRect(int row, int column, int area, RECT* rect) const;
    HWND GetHeaderCtrl() const;
    bool SetBkColor(COLORREF colour) const;
    HFONT GetFont() const;

protected:
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

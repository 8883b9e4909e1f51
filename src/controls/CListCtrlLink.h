#pragma once

#include <windows.h>

#include "controls/AccessibleContent.h"
#include "framework/CListCtrl.h"

// The monitor's printer list: an owner-drawn report list (LVS_OWNERDRAWFIXED) whose first
// column shows a link (blue, underlined, hand cursor) for rows whose PrinterRowData has the
// link flag. A click on the link text, or Enter or Space on the focused row (the arrow keys
// move the focus from row to row), sends
// WM_OPEN_STATUS_DIALOG (wParam row) to the parent; the list never shows a selection and
// ignores header clicks. Rows are 4 pixels (at 96 DPI) taller than the list font.
//
//   DDX_Control(dx, IDC_PRINTER_LIST, m_list);       // in the owner's DoDataExchange
//   m_list.InsertItem(i, name); m_list.SetItemText(i, 1, status); ...
//   m_list.SetItemData(i, reinterpret_cast<DWORD_PTR>(rowData));   // owner frees it
//
// Its PreTranslateMessage needs a framework loop (CDialog's modal run) to see the keys.
class CListCtrlLink : public CListCtrl, public AccessibleContent {
public:
    ~CListCtrlLink() override;

    void DrawItem(DRAWITEMSTRUCT* item) override;
    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // First row from the top with the focused state, or -1.
    int GetFocusedRow() const;
    // Sends WM_OPEN_STATUS_DIALOG for a row that exists and carries the link flag.
    void ActivateLink(int row) const;
    // White, or the system's window colour under a high-contrast theme; the list takes it
    // again when the colours change.
    static COLORREF BackgroundColour();

    // For screen readers: a list named "Printers" (string IDS_PRINTER_LIST_NAME) whose rows
    // (children 1 to n, the system's own numbering) are named by their printer, state and
    // port; a link row is linked, and its default action "Open status window" opens it. A
    // row is focused only while the list has the keyboard focus, and offscreen while it is
    // scrolled out of view.
    long AccessibleChildCount() const override;
    AccessibleDescription DescribeAccessible(long child) const override;
    bool LocateAccessible(long child, RECT* rect) const override;
    long AccessibleChildAt(POINT screen) const override;
    bool DoAccessibleDefaultAction(long child) override;
    long AccessibleFocusedChild() const override;
    // Tells screen readers that a row now reads otherwise (its state or port changed); the
    // system's list raises the events of its own (rows that come and go, focus, selection).
    void AnnounceRowNameChange(int row) const;
    // Gives a row the focus and scrolls it into view.
    void FocusRow(int row) const;

    static const WndMessageMap kMessageMap;

protected:
    const WndMessageMap* GetMessageMap() const override;
    void PreSubclassWindow() override;

private:
    static const WndMessageEntry kMessageEntries[];
    bool OnSetFont(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnSysColorChange(WPARAM, LPARAM, LRESULT&);
    bool OnGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnSetFocus(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnKillFocus(WPARAM wParam, LPARAM lParam, LRESULT& result);
    void RedrawFocusedRow() const;
    bool HasKeyboardFocus() const;
    bool OnMouseMove(WPARAM, LPARAM lParam, LRESULT&);
    bool OnLButtonDown(WPARAM, LPARAM lParam, LRESULT&);
    bool OnHeaderItemClick(WPARAM, LPARAM, LRESULT& result);
    bool IsOnLink(int row, int x) const;

    BYTE m_bBusy = 0;
};

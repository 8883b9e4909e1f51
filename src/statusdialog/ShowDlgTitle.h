#pragma once

// What the status dialog program's window is found by: its class, and a title made of the
// printer name and the title suffix of the language module, composed the way the monitor
// composes the title it looks for.

constexpr wchar_t SHOW_DLG_CLASS[] = L"ShowDlg";
constexpr int SHOW_DLG_TITLE_CAPACITY = 260;

// The printer name followed by string 1014, cut as a whole to the capacity less one unit, so
// a long name never overflows and both sides cut alike.
void ComposeShowDlgTitle(const wchar_t* printerName, wchar_t (&title)[SHOW_DLG_TITLE_CAPACITY]);

#pragma once

#include "query/PrinterStatusRecord.h"

// What the monitor and the status dialog program agree on: the program's file, its window
// class, and the window title by which the monitor finds one printer's window.

constexpr wchar_t STATUS_DIALOG_PROGRAM[] = L"vq7100sd.exe";
constexpr wchar_t STATUS_DIALOG_CLASS[] = L"ShowDlg";
constexpr int STATUS_DIALOG_TITLE_CAPACITY = 260;

// The printer name followed by the title suffix of the language module, cut as a whole to
// the capacity less one unit, so a long name never overflows and both sides cut alike.
void ComposeStatusDialogTitle(const wchar_t* printerName,
                              wchar_t (&title)[STATUS_DIALOG_TITLE_CAPACITY]);

#pragma once

#include <windows.h>

// The item record of one printer list row; the row's item data is its address. The monitor
// window creates, fills, attaches and frees it; the list reads the link flag and keeps the
// link rectangle where it last drew the row's link (list client coordinates).
struct PrinterRowData {
    wchar_t szPrinterName[260];
    wchar_t szStatusText[64];
    wchar_t szPortName[128];
    int bLink;       // 1 when the printer is not STATUS_OFFLINE: the first column is a link
    RECT rcLink;     // zero until the row is first drawn
    int nPortType;   // "PortType" of the printer's status-file section
    int bAttention;  // 1 when the printer's state is a warning or an error: the row that a
                     // keyboard user is put on when the window is shown
};

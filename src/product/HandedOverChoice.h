#pragma once

#include <windows.h>

// "Do not show this again" that a status window could not write because the status file was
// busy, handed to the monitor as its window closes: the monitor keeps it in its record of the
// printer and publishes it when the file is free. Sent as WM_COPYDATA, which copies the data
// into the monitor's process: nothing in it is a pointer, and the monitor takes it only for a
// printer it knows and while the printer is still in the state the choice was made for, so a
// stranger who sends one can do no more than a user's click in a status window.

// The monitor window's class, by which a status window finds it.
constexpr wchar_t MONITOR_WINDOW_CLASS[] = L"StatusMonitor";

constexpr int HANDED_OVER_PRINTER_CAPACITY = 260;

struct HandedOverChoice {
    wchar_t szPrinterName[HANDED_OVER_PRINTER_CAPACITY];
    // The state ("Status", "ValueCode") the user saw when choosing.
    int status;
    int valueCode;
    // 1: do not show this again; 0: show it again.
    int showDlgAgain;
    // When the user chose (GetTickCount64, the same clock in every process of the session): a
    // state that began after it is another problem, however like the one chosen for.
    ULONGLONG chosenAt;
};

// Sends the choice to the running monitor's window, bounded in time. False when there is no
// monitor window or it did not take the message.
bool SendChoiceToMonitor(const HandedOverChoice& choice);

// The choice that a WM_COPYDATA carries, when it is one and well-formed: the right tag and
// size, a terminated name, a state within a byte and a choice of 0 or 1.
bool ReadHandedOverChoice(const COPYDATASTRUCT& data, HandedOverChoice& choice);

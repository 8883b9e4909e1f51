#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace scenario {

// What a simulated printer is doing. "Own" jobs carry this computer's name as their owner.
enum class PrinterMood {
    Ready,
    PrintingOwn,
    PrintingOther,
    JamOwn,
    JamOther,
    TonerLowOwn,
    CoverOpen,
    Sleep,
    Silent,
    Count
};

const char* MoodName(PrinterMood mood);

// The desk's names and texts are ASCII: for the scenario's report.
std::string Narrow(const std::wstring& text);

struct DeskPrinter {
    const wchar_t* address;  // a loopback address; the printer answers there at the SNMP port
    PrinterMood mood = PrinterMood::Ready;
    int paperCount = 1000;
};

// A supported queue of the desk: on a port of the loopback port monitor whose address is that
// of one of the printers, or on "FILE:" (printer -1).
struct DeskQueue {
    std::wstring name;
    std::wstring port;
    int printer = -1;
    // The user ticked "do not show this again" in its status window, and its state has not
    // changed since.
    bool muted = false;
    // The user opened its status window, from the menu or the list, and has not closed it.
    bool userOpened = false;
    // Muted, and its status window was seen gone since: it must not come back by itself.
    bool mutedWindowGone = false;
};

// What the monitor is to report for a queue.
struct ExpectedState {
    BYTE status;
    BYTE valueCode;
    // The monitor starts the status dialog program for it by itself.
    bool wanted;
};

enum class ShownState { Hidden, Shown, Unknown };
enum class MonitorDialog { About, DeviceInfo };

// The desk as the scenario has made it: the printers, the queues and what the user did. The
// promises compare the real programs with what follows from it.
struct DeskModel {
    std::vector<DeskPrinter> printers;
    std::vector<DeskQueue> queues;
    // The modal dialogs of the monitor, innermost last.
    std::vector<MonitorDialog> dialogs;
    // The last request to show or hide the window, and whether it came while a dialog of the
    // monitor was open: the window may then wait for the dialog, or not.
    ShownState shown = ShownState::Hidden;
    bool askedDuringDialog = false;
    int nextQueueNumber = 1;

    ExpectedState Expected(const DeskQueue& queue) const;
    // The port column of the queue's row: the printer's address for a network queue.
    std::wstring PortText(const DeskQueue& queue) const;
    // Every change of a queue's state clears its "do not show this again", as the monitor
    // does: call after each event with the states from before it.
    void ForgetMutesOfChanged(const std::vector<ExpectedState>& before);
    std::vector<ExpectedState> States() const;
    // The status file was lost (deleted, made garbage, or the monitor ended): nothing of what
    // the user chose in it is left.
    void ForgetStatusFile();
    bool DialogOpen(MonitorDialog dialog) const;
    // A request to show or hide the window; one to show ends every dialog of the monitor.
    void AskShown(bool show);
    // A dialog closed: the innermost, or one under it (index in dialogs).
    void CloseDialog(size_t index);
};

}  // namespace scenario

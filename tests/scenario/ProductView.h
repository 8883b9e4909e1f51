#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace scenario {

// One row of the monitor's printer list: name, status text, port.
struct ListRow {
    std::wstring name;
    std::wstring status;
    std::wstring port;
    bool operator<(const ListRow& other) const { return name < other.name; }
    bool operator==(const ListRow& other) const
    {
        return name == other.name && status == other.status && port == other.port;
    }
};

// Where the user is in the monitor's printer list: the focused, the selected and the top row
// (-1 for none).
struct ListPlace {
    int focused = -1;
    int selected = -1;
    int top = -1;
};

// The real programs as another program on the desk sees them: windows found by class and
// title, the printer list read out of the monitor's process, the notification-area icon asked
// of the shell.
class ProductView {
public:
    static HWND MonitorWindow();
    static int CountMonitorWindows();
    // The rows of the monitor's printer list; false when they could not be read.
    static bool ReadList(HWND monitor, std::vector<ListRow>& rows);
    static bool ReadListPlace(HWND monitor, ListPlace& place);
    // A key pressed in the list, or a scroll of its bar by a line (WM_VSCROLL's code).
    static bool PressListKey(HWND monitor, UINT key);
    static bool ScrollList(HWND monitor, UINT code);
    // Every top-level status dialog window.
    static std::vector<HWND> StatusWindows();
    static std::wstring Text(HWND window);
    static std::wstring ControlText(HWND dialog, int id);
    // The modal dialog of the monitor that holds the control, shown or not (the shown one
    // first, then the topmost), or null.
    static HWND MonitorDialog(HWND monitor, int controlId);
    // The monitor's notification-area windows (the framework's windows of its process).
    static std::vector<HWND> TrayWindows(HWND monitor);
    // Whether the shell holds the monitor's icon: a modify that changes nothing succeeds only
    // for an icon that is there.
    static bool TrayIconPresent(HWND monitor);
    // Removes the monitor's icon from the shell, as an ending Explorer loses every icon.
    static void RemoveTrayIcon(HWND monitor);
    // Kernel and user time of a process so far, in 100 ns units; 0 when it cannot be read.
    static ULONGLONG CpuTime(DWORD processId);
};

}  // namespace scenario

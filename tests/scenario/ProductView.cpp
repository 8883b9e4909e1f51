/*
 * Reads and operates the monitor's windows from outside its process, by window class, control id
 * and messages. Messages go out with a time limit, so a hung monitor gives a failure or an empty
 * text instead of blocking the test. List cells need a buffer inside the monitor, which RemoteItem
 * provides; plain window texts do not. The functions keep no state: each call looks its controls
 * up afresh from the window it is given.
 */
#include "scenario/ProductView.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cwchar>

#include "fixtures/TopLevelWindows.h"
#include "framework/Handles.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"

namespace scenario {

namespace {

constexpr UINT SEND_TIMEOUT_MS = 5000;
constexpr int CELL_CAPACITY = 300;
constexpr int LIST_COLUMNS = 3;

// Gives 0 for a window that no longer exists; OpenProcess refuses that id, so ReadList then
// returns false.
DWORD ProcessOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

// Memory in another process for one list item and its text, released at the end.
class RemoteItem {
public:
    // The process handle is borrowed and must outlive this object, because the destructor frees
    // through it. ReadList declares the handle first for that reason.
    explicit RemoteItem(HANDLE process) : m_process(process)
    {
        m_memory = static_cast<BYTE*>(VirtualAllocEx(process, nullptr, kSize,
                                                     MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    ~RemoteItem()
    {
        if (m_memory != nullptr) {
            VirtualFreeEx(m_process, m_memory, 0, MEM_RELEASE);
        }
    }
    RemoteItem(const RemoteItem&) = delete;
    RemoteItem& operator=(const RemoteItem&) = delete;

    bool Valid() const { return m_memory != nullptr; }

    bool ReadCell(HWND list, int row, int column, std::wstring& text)
    {
        LVITEMW item = {};
        item.iSubItem = column;
        item.cchTextMax = CELL_CAPACITY;
        // An address in the other process, never to be dereferenced here. The system does not
        // carry the pointers of list view messages across processes, so both the item and its text
        // buffer must lie where the list can reach them.
        item.pszText = reinterpret_cast<wchar_t*>(m_memory + sizeof(LVITEMW));
        DWORD_PTR copied = 0;
        if (!WriteProcessMemory(m_process, m_memory, &item, sizeof item, nullptr) ||
            !SendMessageTimeoutW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(m_memory),
                                 SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &copied)) {
            return false;
        }
        wchar_t cell[CELL_CAPACITY] = L"";
        if (!ReadProcessMemory(m_process, item.pszText, cell, sizeof cell, nullptr)) {
            return false;
        }
        // Ensures an end within the buffer, so a cell yields at most 299 characters.
        cell[CELL_CAPACITY - 1] = L'\0';
        text = cell;
        return true;
    }

private:
    // The item comes first and the text right behind it: 300 characters of two bytes add 600 bytes
    // to sizeof(LVITEMW).
    static constexpr SIZE_T kSize = sizeof(LVITEMW) + CELL_CAPACITY * sizeof(wchar_t);
    HANDLE m_process;
    BYTE* m_memory = nullptr;
};

// Window and id together name the icon. No uFlags are set, so a NIM_MODIFY with this changes
// nothing and only tells whether the icon exists.
NOTIFYICONDATAW MonitorIcon(HWND trayWindow)
{
    NOTIFYICONDATAW icon = {};
    icon.cbSize = sizeof icon;
    icon.hWnd = trayWindow;
    icon.uID = IDR_TRAY_MENU;
    return icon;
}

}  // namespace

HWND ProductView::MonitorWindow()
{
    return FindWindowW(L"StatusMonitor", nullptr);
}

int ProductView::CountMonitorWindows()
{
    return static_cast<int>(TopLevelWindows(0, L"StatusMonitor").size());
}

// On failure rows may hold the rows read so far, so callers must look at the result first. Each
// cell is a message of its own: 10 rows take 30 of them, each with its own time limit.
bool ProductView::ReadList(HWND monitor, std::vector<ListRow>& rows)
{
    rows.clear();
    HWND list = GetDlgItem(monitor, IDC_PRINTER_LIST);
    KernelHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                                     FALSE, ProcessOf(monitor)));
    DWORD_PTR count = 0;
    if (list == nullptr || !process ||
        !SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS,
                             &count)) {
        return false;
    }
    RemoteItem item(process.Get());
    if (!item.Valid()) {
        return false;
    }
    for (int row = 0; row < static_cast<int>(count); ++row) {
        std::wstring cells[LIST_COLUMNS];
        for (int column = 0; column < LIST_COLUMNS; ++column) {
            if (!item.ReadCell(list, row, column, cells[column])) {
                return false;
            }
        }
        rows.push_back({cells[0], cells[1], cells[2]});
    }
    return true;
}

namespace {

// The result says whether the list replied in time; what it replied is in answer, where 0 is a
// valid reply.
bool SendToList(HWND monitor, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& answer)
{
    HWND list = GetDlgItem(monitor, IDC_PRINTER_LIST);
    return list != nullptr && SendMessageTimeoutW(list, message, wParam, lParam, SMTO_ABORTIFHUNG,
                                                  SEND_TIMEOUT_MS, &answer) != 0;
}

}  // namespace

bool ProductView::ReadListPlace(HWND monitor, ListPlace& place)
{
    DWORD_PTR focused = 0;
    DWORD_PTR selected = 0;
    DWORD_PTR top = 0;
    if (!SendToList(monitor, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED, focused) ||
        !SendToList(monitor, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED, selected) ||
        !SendToList(monitor, LVM_GETTOPINDEX, 0, 0, top)) {
        return false;
    }
    // The list replies -1 when no item is focused or selected. It arrives as the largest
    // DWORD_PTR, and the cast to int makes it -1 again.
    place = {static_cast<int>(focused), static_cast<int>(selected), static_cast<int>(top)};
    return true;
}

bool ProductView::PressListKey(HWND monitor, UINT key)
{
    DWORD_PTR ignored = 0;
    // The key goes straight to the list, whichever window has the focus. In lParam, 1 is the
    // repeat count; the key-up adds bits 30 and 31, for a key that was down and is now released.
    return SendToList(monitor, WM_KEYDOWN, key, 1, ignored) &&
           SendToList(monitor, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u), ignored);
}

bool ProductView::ScrollList(HWND monitor, UINT code)
{
    DWORD_PTR ignored = 0;
    return SendToList(monitor, WM_VSCROLL, code, 0, ignored);
}

std::vector<HWND> ProductView::StatusWindows()
{
    return TopLevelWindows(0, STATUS_DIALOG_CLASS);
}

// The system copies WM_GETTEXT across processes itself, so a local buffer will do. A timeout
// leaves the text empty, and a longer text is cut to 299 characters.
std::wstring ProductView::Text(HWND window)
{
    wchar_t text[CELL_CAPACITY] = L"";
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, CELL_CAPACITY, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &copied);
    text[CELL_CAPACITY - 1] = L'\0';
    return text;
}

std::wstring ProductView::ControlText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? Text(control) : std::wstring();
}

// Recognises a dialog by a control that it contains. A visible match wins at once; a hidden one is
// returned only if no visible one turns up, and null means there is none.
HWND ProductView::MonitorDialog(HWND monitor, int controlId)
{
    // A dialog ended under another one stays, hidden, until that one ends; one of its kind
    // may be open meanwhile, later in the z-order.
    HWND found = nullptr;
    for (HWND window : TopLevelWindows(ProcessOf(monitor), nullptr)) {
        if (window != monitor && GetDlgItem(window, controlId) != nullptr) {
            if (IsWindowVisible(window)) {
                return window;
            }
            found = found != nullptr ? found : window;
        }
    }
    return found;
}

std::vector<HWND> ProductView::TrayWindows(HWND monitor)
{
    return TopLevelWindows(ProcessOf(monitor), L"VqFrameworkWnd");
}

bool ProductView::TrayIconPresent(HWND monitor)
{
    for (HWND window : TrayWindows(monitor)) {
        NOTIFYICONDATAW icon = MonitorIcon(window);
        if (Shell_NotifyIconW(NIM_MODIFY, &icon)) {
            return true;
        }
    }
    return false;
}

// The monitor is not told and keeps running; only its icons leave the tray, after which
// TrayIconPresent is false until one is added again.
void ProductView::RemoveTrayIcon(HWND monitor)
{
    for (HWND window : TrayWindows(monitor)) {
        NOTIFYICONDATAW icon = MonitorIcon(window);
        Shell_NotifyIconW(NIM_DELETE, &icon);
    }
}

// Kernel and user time together, in units of 100 nanoseconds: 10,000,000 is one second. A process
// that cannot be opened or queried gives 0, the same as one that has used no time.
ULONGLONG ProductView::CpuTime(DWORD processId)
{
    KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    FILETIME created, ended, kernel, user;
    if (!process || !GetProcessTimes(process.Get(), &created, &ended, &kernel, &user)) {
        return 0;
    }
    const auto value = [](const FILETIME& time) {
        return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return value(kernel) + value(user);
}

}  // namespace scenario

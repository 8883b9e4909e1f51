#include "product/HandedOverChoice.h"

#include <cstring>
#include <cwchar>

namespace {

// Marks the data of a WM_COPYDATA as a handed-over choice of this product.
constexpr ULONG_PTR HANDED_OVER_CHOICE_TAG = 0x56513731;
constexpr UINT SEND_TIMEOUT_MS = 2000;

bool IsByte(int value)
{
    return value >= 0 && value <= 0xFF;
}

}  // namespace

bool SendChoiceToMonitor(const HandedOverChoice& choice)
{
    HWND monitor = FindWindowW(MONITOR_WINDOW_CLASS, nullptr);
    if (monitor == nullptr) {
        return false;
    }
    COPYDATASTRUCT data = {HANDED_OVER_CHOICE_TAG, sizeof choice,
                           const_cast<HandedOverChoice*>(&choice)};
    DWORD_PTR answer = 0;
    // Not blocking: a monitor that sends to this window meanwhile (bringing it forward) is
    // answered, rather than both waiting out the bound.
    return SendMessageTimeoutW(monitor, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                               SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &answer) != 0 &&
           answer == TRUE;
}

bool ReadHandedOverChoice(const COPYDATASTRUCT& data, HandedOverChoice& choice)
{
    if (data.dwData != HANDED_OVER_CHOICE_TAG || data.cbData != sizeof choice ||
        data.lpData == nullptr) {
        return false;
    }
    memcpy(&choice, data.lpData, sizeof choice);
    return wmemchr(choice.szPrinterName, L'\0', HANDED_OVER_PRINTER_CAPACITY) != nullptr &&
           choice.szPrinterName[0] != L'\0' && IsByte(choice.status) &&
           IsByte(choice.valueCode) && (choice.showDlgAgain == 0 || choice.showDlgAgain == 1);
}

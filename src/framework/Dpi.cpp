/*
 * Answers DPI questions through newer user32 functions where the running system exports them, and
 * otherwise falls back to older calls or does nothing. Each lookup is kept in a function-local
 * static, so it happens once and a missing export stays null. A DPI query that yields 0 ends in
 * ScreenDpi, which never returns 0, so the result can serve as a divisor.
 */
#include "framework/Dpi.h"

#include "framework/ClientDC.h"

namespace {

// Windows 10 (1607) and later only: looked up, so that the programs still start on older
// systems, which scale by the one system DPI.
template <typename Function>
Function User32Function(const char* name)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr ? reinterpret_cast<Function>(
                                   reinterpret_cast<void*>(GetProcAddress(user32, name)))
                             : nullptr;
}

UINT ScreenDpi()
{
    ClientDC screen(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : DEFAULT_DPI;
}

}  // namespace

UINT SystemDpiForWindow(HWND hWnd)
{
    using ForWindow = UINT(WINAPI*)(HWND);
    using ForSystem = UINT(WINAPI*)();
    static const ForWindow forWindow = User32Function<ForWindow>("GetDpiForWindow");
    static const ForSystem forSystem = User32Function<ForSystem>("GetDpiForSystem");
    UINT dpi = 0;
    // A window without GetDpiForWindow goes to the screen's DPI, not to GetDpiForSystem.
    if (hWnd != nullptr && forWindow != nullptr) {
        dpi = forWindow(hWnd);
    } else if (hWnd == nullptr && forSystem != nullptr) {
        dpi = forSystem();
    }
    return dpi != 0 ? dpi : ScreenDpi();
}

int ScaleForDpi(int value, UINT dpi)
{
    return MulDiv(value, static_cast<int>(dpi), static_cast<int>(DEFAULT_DPI));
}

int SystemMetricForDpi(int index, UINT dpi)
{
    using ForDpi = int(WINAPI*)(int, UINT);
    static const ForDpi forDpi = User32Function<ForDpi>("GetSystemMetricsForDpi");
    if (forDpi != nullptr) {
        return forDpi(index, dpi);
    }
    // GetSystemMetrics answers for the system DPI, so 16 at a system DPI of 96 becomes 24 for 144.
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi),
                  static_cast<int>(SystemDpiForWindow(nullptr)));
}

void KeepSystemFromScalingDialog(HWND dialog)
{
    using Behavior = BOOL(WINAPI*)(HWND, int, int);
    constexpr int kDisableAll = 1;  // DDC_DISABLE_ALL
    static const Behavior set = User32Function<Behavior>("SetDialogDpiChangeBehavior");
    // The flag is passed as mask and as value, so the dialog's other behaviour flags stay as they
    // are.
    if (set != nullptr) {
        set(dialog, kDisableAll, kDisableAll);
    }
}

HICON LoadIconForDpi(HMODULE module, UINT id, bool small, UINT dpi)
{
    const int width = SystemMetricForDpi(small ? SM_CXSMICON : SM_CXICON, dpi);
    const int height = SystemMetricForDpi(small ? SM_CYSMICON : SM_CYICON, dpi);
    // Without LR_SHARED each call loads a separate icon, which DestroyIcon must free.
    return static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
}

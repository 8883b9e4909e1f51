/*
 * Copies part of the screen into a 24-bit BMP file. Environment variables, read anew at each call,
 * choose the folder, the language module and the high-contrast suffix, so nothing is kept between
 * scenes. A window's rectangle is copied from the screen into a memory bitmap, whose pixels then
 * go to the file writer. Because the pixels come from the screen itself, the window must be
 * visible and uncovered when it is saved.
 */
#include "Screenshot.h"

#include <vector>

#include "fixtures/WindowPump.h"
#include "framework/CDialog.h"
#include "framework/ClientDC.h"
#include "framework/GdiHandles.h"
#include "framework/Handles.h"
#include "framework/SelectObjectScope.h"
#include "product/resource_ids.h"

namespace {

// An unset or empty variable gives an empty string. So does a value too long for the buffer, since
// the call then returns the size it needs, which is above the limit tested here.
std::wstring Environment(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = L"";
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? value : L"";
}

bool WriteBitmapFile(const std::wstring& path, HDC dc, HBITMAP bitmap, int width, int height)
{
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    // A positive height asks for the bottom row first, the usual row order of a BMP file.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 + 3) &
    // ~3 gives 16.
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<BYTE> pixels(stride * static_cast<DWORD>(height));
    if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) == 0) {
        return false;
    }
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FileHandle out(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return out && WriteFile(out.Get(), &file, sizeof file, &written, nullptr) &&
           WriteFile(out.Get(), &info, sizeof info, &written, nullptr) &&
           WriteFile(out.Get(), pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
}

}  // namespace

std::wstring ScreenshotModuleFile()
{
    const std::wstring module = Environment(L"VQ_SCREENSHOT_MODULE");
    return module.empty() ? L"vq7100smenus.dll" : module;
}

bool ScreenshotsInHighContrast()
{
    return !Environment(L"VQ_SCREENSHOT_HIGH_CONTRAST").empty();
}

bool ScreenshotModuleIsRightToLeft()
{
    CDialog probe(IDD_ABOUT);
    return probe.Create() && (probe.GetExStyle() & WS_EX_LAYOUTRTL) != 0;
}

void SaveScreenshot(const wchar_t* scene, const RECT& rect)
{
    const std::wstring folder = Environment(L"VQ_SCREENSHOT_DIR");
    if (folder.empty()) {
        return;
    }
    // Give the window system a moment to put the drawing on the screen (bounded).
    PumpUntil([] { return false; }, 300);
    GdiFlush();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    ClientDC screen(nullptr);
    MemoryDC memory(CreateCompatibleDC(screen.Get()));
    BitmapHandle picture(CreateCompatibleBitmap(screen.Get(), width, height));
    {
        // The inner block deselects the bitmap before WriteBitmapFile runs, because GetDIBits
        // requires a bitmap that is not selected into a device context.
        SelectObjectScope selected(memory.Get(), picture.Get());
        BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), rect.left, rect.top, SRCCOPY);
    }
    std::wstring module = ScreenshotModuleFile();
    // Cuts the name at its first dot, so "vq7100smenus.dll" becomes "vq7100smenus"; a name without
    // a dot stays whole.
    module = module.substr(0, module.find(L'.'));
    if (ScreenshotsInHighContrast()) {
        module += L"-hc";
    }
    WriteBitmapFile(folder + L"\\" + scene + L"-" + module + L".bmp", memory.Get(), picture.Get(),
                    width, height);
}

void SaveWindowScreenshot(const wchar_t* scene, HWND hWnd)
{
    RECT rect = {};
    GetWindowRect(hWnd, &rect);
    SaveScreenshot(scene, rect);
}

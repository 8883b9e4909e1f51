/*
 * Loads the module's bitmap for a DPI and stretches it when no step matches exactly.
 * LoadBitmapForDpi picks the step and measures the picture, and Resized redraws it only if the
 * step's DPI differs from the one asked for. Until one handle is released to the caller,
 * BitmapHandle owns them, so early returns free them.
 */
#include "controls/ScaledBitmap.h"

#include "framework/CWinApp.h"
#include "framework/ClientDC.h"
#include "framework/Dpi.h"
#include "framework/GdiHandles.h"
#include "framework/SelectObjectScope.h"
#include "product/resource_ids.h"

namespace {

// The DPI each step of the module's bitmaps was drawn for.
constexpr UINT kStepDpi[SCALED_BITMAP_STEPS] = {96, 120, 144, 168, 192};

HBITMAP LoadModuleBitmap(UINT id)
{
    return static_cast<HBITMAP>(
        LoadImageW(CWinApp::ResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
}

HBITMAP Resized(HBITMAP source, SIZE from, SIZE to)
{
    ClientDC screen(nullptr);
    MemoryDC fromDc(CreateCompatibleDC(screen.Get()));
    MemoryDC toDc(CreateCompatibleDC(screen.Get()));
    // Compatible with the screen, because a fresh memory context would give a monochrome bitmap.
    BitmapHandle result(CreateCompatibleBitmap(screen.Get(), to.cx, to.cy));
    if (!fromDc || !toDc || !result) {
        return nullptr;
    }
    {
        SelectObjectScope fromSelected(fromDc.Get(), source);
        SelectObjectScope toSelected(toDc.Get(), result.Get());
        SetStretchBltMode(toDc.Get(), HALFTONE);
        // HALFTONE requires the brush origin to be set again, or the pattern may be misaligned.
        SetBrushOrgEx(toDc.Get(), 0, 0, nullptr);
        StretchBlt(toDc.Get(), 0, 0, to.cx, to.cy, fromDc.Get(), 0, 0, from.cx, from.cy, SRCCOPY);
    }
    return result.Release();
}

}  // namespace

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) {
        return {0, 0};
    }
    return {info.bmWidth, info.bmHeight};
}

HBITMAP LoadBitmapForDpi(UINT id, UINT dpi)
{
    // For 130 DPI the loop stops at 144; for 240 it ends on 192.
    int step = 0;
    while (step < SCALED_BITMAP_STEPS - 1 && kStepDpi[step] < dpi) {
        ++step;
    }
    // A module without the scaled pictures still has the 100 % one.
    BitmapHandle bitmap(LoadModuleBitmap(SCALED_BITMAP_ID(id, step)));
    if (!bitmap && step != 0) {
        // The scale below must now start from 96 DPI.
        step = 0;
        bitmap.Reset(LoadModuleBitmap(id));
    }
    if (!bitmap || kStepDpi[step] == dpi) {
        return bitmap.Release();
    }
    const SIZE from = BitmapSize(bitmap.Get());
    const int drawnFor = static_cast<int>(kStepDpi[step]);
    // At 130 DPI, 48 pixels drawn for 144 become 43.
    const SIZE to = {MulDiv(from.cx, static_cast<int>(dpi), drawnFor),
                     MulDiv(from.cy, static_cast<int>(dpi), drawnFor)};
    if (to.cx <= 0 || to.cy <= 0) {
        return nullptr;
    }
    HBITMAP resized = Resized(bitmap.Get(), from, to);
    // If stretching fails, the unscaled picture is returned.
    return resized != nullptr ? resized : bitmap.Release();
}

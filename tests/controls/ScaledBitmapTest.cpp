// The module's bitmaps at the display scales: each scale's picture has the 100 % picture's size
// scaled, and a DPI between two scales gets the larger one shrunk to its own size.
#include <gtest/gtest.h>

#include "controls/ScaledBitmap.h"
#include "fixtures/LoadedLanguageModule.h"
#include "framework/Dpi.h"
#include "framework/GdiHandles.h"
#include "product/resource_ids.h"

namespace {

const UINT kBitmaps[] = {IDB_HIDE_BUTTON_NORMAL, IDB_ABOUT_BUTTON_NORMAL, IDB_CLOSE_BUTTON_NORMAL,
                         IDB_OK_BUTTON_NORMAL,   IDB_STATE_READY,         IDB_TONER_GAUGE_TRACK,
                         IDB_MONITOR_BACKGROUND, IDB_STATUS_DIALOG_BACKGROUND};

SIZE LoadedSize(UINT id, UINT dpi)
{
    BitmapHandle bitmap(LoadBitmapForDpi(id, dpi));
    return BitmapSize(bitmap.Get());
}

TEST(ScaledBitmapTest, EveryDpiGetsThePictureOfItsOwnSize)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    ASSERT_NE(module.Get(), nullptr);
    // The common scales, two in between and one above the largest.
    const UINT kDpis[] = {96, 120, 144, 168, 192, 110, 180, 240};
    for (UINT id : kBitmaps) {
        const SIZE base = LoadedSize(id, 96);
        ASSERT_GT(base.cx, 0) << id;
        for (UINT dpi : kDpis) {
            SCOPED_TRACE(testing::Message() << "bitmap " << id << " at " << dpi << " dpi");
            const SIZE size = LoadedSize(id, dpi);
            EXPECT_NEAR(size.cx, ScaleForDpi(base.cx, dpi), 1);
            EXPECT_NEAR(size.cy, ScaleForDpi(base.cy, dpi), 1);
        }
    }
}

TEST(ScaledBitmapTest, AScaleInBetweenIsShrunkFromTheNextLargerPicture)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    // At 110 DPI the 125 % picture shrunk keeps its look: the same colour in the middle as
    // the 125 % picture has there, not a blend with the 100 % one.
    BitmapHandle between(LoadBitmapForDpi(IDB_HIDE_BUTTON_NORMAL, 110));
    BitmapHandle larger(LoadBitmapForDpi(IDB_HIDE_BUTTON_NORMAL, 120));
    const SIZE size = BitmapSize(between.Get());
    const SIZE largerSize = BitmapSize(larger.Get());
    EXPECT_EQ(size.cx, MulDiv(largerSize.cx, 110, 120));
    EXPECT_EQ(size.cy, MulDiv(largerSize.cy, 110, 120));
    HDC screen = GetDC(nullptr);
    MemoryDC a(CreateCompatibleDC(screen));
    MemoryDC b(CreateCompatibleDC(screen));
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldA = SelectObject(a.Get(), between.Get());
    HGDIOBJ oldB = SelectObject(b.Get(), larger.Get());
    // A point of the face's plain fill, left of the glyph.
    const COLORREF shrunk = GetPixel(a.Get(), size.cx / 6, size.cy / 2);
    const COLORREF original = GetPixel(b.Get(), largerSize.cx / 6, largerSize.cy / 2);
    EXPECT_NEAR(GetRValue(shrunk), GetRValue(original), 12);
    EXPECT_NEAR(GetBValue(shrunk), GetBValue(original), 12);
    SelectObject(a.Get(), oldA);
    SelectObject(b.Get(), oldB);
}

}  // namespace

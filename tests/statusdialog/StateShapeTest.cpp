// The high-contrast state mark keeps its shape in a right-to-left window, as the state
// pictures do: a check whose long arm rises to the right on the screen.
#include <gtest/gtest.h>

#include <windows.h>

#include "framework/GdiHandles.h"
#include "framework/SelectObjectScope.h"
#include "statusdialog/StateShape.h"

namespace {

constexpr int kSide = 48;  // the mark's square at 96 DPI

// The mark drawn on white into a square of its own, read back as the screen would show it.
class DrawnMark {
public:
    DrawnMark(PrinterState state, DWORD layout)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kSide;
        info.bmiHeader.biHeight = -kSide;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        m_pixels = static_cast<const DWORD*>(bits);
        MemoryDC dc(CreateCompatibleDC(nullptr));
        SelectObjectScope selected(dc.Get(), m_bitmap.Get());
        SetLayout(dc.Get(), layout);
        const RECT area = {0, 0, kSide, kSide};
        FillRect(dc.Get(), &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawStateShape(dc.Get(), area, state, 96);
        GdiFlush();
    }

    bool Inked(int x, int y) const { return (m_pixels[y * kSide + x] & 0xFFFFFF) != 0xFFFFFF; }

    // Screen x of the highest inked pixel inside the ring (well clear of the ring itself),
    // -1 when nothing is inked there.
    int HighestInnerInkX() const
    {
        const int centre = kSide / 2;
        const int inner = kSide / 4;
        for (int y = centre - inner; y <= centre + inner; ++y) {
            for (int x = centre - inner; x <= centre + inner; ++x) {
                if (Inked(x, y)) {
                    return x;
                }
            }
        }
        return -1;
    }

private:
    BitmapHandle m_bitmap;
    const DWORD* m_pixels = nullptr;
};

TEST(StateShapeTest, CheckRisesToTheRightInBothReadingDirections)
{
    for (const DWORD layout : {DWORD{0}, DWORD{LAYOUT_RTL}}) {
        SCOPED_TRACE(layout == 0 ? "left to right" : "right to left");
        const DrawnMark ready(PrinterState::Ready, layout);
        const int x = ready.HighestInnerInkX();
        ASSERT_NE(x, -1) << "no check drawn";
        EXPECT_GT(x, kSide / 2) << "the check's long arm ends on the right";
    }
}

TEST(StateShapeTest, EveryStateInksItsSquare)
{
    for (const PrinterState state : {PrinterState::Ready, PrinterState::Warning,
                                     PrinterState::Error, PrinterState::Offline}) {
        const DrawnMark mark(state, LAYOUT_RTL);
        EXPECT_NE(mark.HighestInnerInkX(), -1) << static_cast<int>(state);
    }
}

}  // namespace

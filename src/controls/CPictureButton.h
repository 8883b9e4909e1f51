#pragma once

#include <windows.h>

#include "controls/AccessibleContent.h"
#include "framework/CButton.h"
#include "framework/GdiHandles.h"

// A push button drawn from three bitmaps of the language module: normal, pressed and hover.
// The colour of a bitmap's top-left pixel is transparent, so the dialog's background shows
// around the button's shape. Attaching it to any push button of a template makes that button
// owner-drawn; it still sends the ordinary click.
//
//   DDX_Control(dx, IDC_ABOUT_OK, m_ok);                         // in DoDataExchange
//   m_ok.SetBitmaps(IDB_OK_BUTTON_NORMAL, IDB_OK_BUTTON_PRESSED, IDB_OK_BUTTON_HOVER);  // OnInitDialog
//
// Before SetBitmaps the button paints nothing; a paint whose bitmap the module lacks draws
// a plain button face with the button's text. Under a high-contrast theme every paint draws
// that plain face in the system's colours: with the text where it fits, else with the
// glyph the owner chose (SetPlainGlyph: a cross, a letter i), so a small round button still
// says what it does. The focused button shows the focus rectangle.
class CPictureButton : public CButton, public AccessibleContent {
public:
    ~CPictureButton() override = default;

    // Resizes the button to the normal bitmap's size, keeping its position. The bitmaps are
    // the ones made for the dialog's DPI, and the button fits them again when it changes.
    void SetBitmaps(UINT normal, UINT pressed, UINT hover);
    // What the plain face shows when the button's text does not fit it.
    enum class PlainGlyph { None, Close, Info };
    void SetPlainGlyph(PlainGlyph glyph) { m_plainGlyph = glyph; }
    void DrawItem(DRAWITEMSTRUCT* item) override;

    // A push button named by its text, for screen readers (the system's own object would not
    // know the role of a button that draws itself).
    AccessibleDescription DescribeAccessible(long child) const override;
    bool DoAccessibleDefaultAction(long child) override;

    // The bitmap chosen for the last paint (0 before the first).
    UINT DrawnBitmap() const { return m_nDrawnId; }

    static const WndMessageMap kMessageMap;

protected:
    const WndMessageMap* GetMessageMap() const override;
    void PreSubclassWindow() override;

private:
    static const WndMessageEntry kMessageEntries[];
    bool OnMouseMove(WPARAM, LPARAM, LRESULT&);
    bool OnMouseHover(WPARAM, LPARAM, LRESULT&);
    bool OnMouseLeave(WPARAM, LPARAM, LRESULT&);
    bool OnLButtonDown(WPARAM, LPARAM, LRESULT&);
    bool OnLButtonUp(WPARAM, LPARAM, LRESULT&);
    bool OnDpiChangedAfterParent(WPARAM, LPARAM, LRESULT&);
    bool OnGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result);
    void FitToBitmap();
    UINT ChooseBitmap() const;
    void DrawPlainFace(const DRAWITEMSTRUCT& item) const;
    void DrawFocus(const DRAWITEMSTRUCT& item) const;
    void DrawGlyph(HDC dc, RECT face) const;

    int m_bHover = 0;
    int m_bTracking = 0;
    int m_bPressed = 0;
    int m_bClicked = 0;
    int m_bDisabled = 0;
    int m_bImagesSet = 0;
    UINT m_nNormalId = 0;
    UINT m_nPressedId = 0;
    UINT m_nHoverId = 0;
    UINT m_nDrawnId = 0;
    PlainGlyph m_plainGlyph = PlainGlyph::None;
    BitmapHandle m_currentBitmap;
};


#pragma once

#include <windows.h>

#include <vector>

#include "framework/GdiHandles.h"

// A dialog's layout as its template made it, kept so that the dialog can lay itself out again
// for another DPI (the window moved to another monitor, the scaling changed): every child's
// place and the dialog's client size scale from the template's, and the dialog font is made
// again at the new size. Scaling from the template rather than from the last layout keeps
// rounding from adding up over several changes.
class DialogDpiLayout {
public:
    // Keeps the children's places, the client size and the font of a dialog just created
    // at the DPI the system gave it.
    void Record(HWND dialog);

    // Lays the dialog out for `dpi`: the children take their scaled places and the font made
    // for `dpi`, then each gets WM_DPICHANGED_AFTERPARENT to size what it draws itself; the
    // window takes `suggested` (the system's rectangle for the new DPI) when given, else keeps
    // its top-left corner with the scaled client size. A window shrunk to nothing stays so.
    void Apply(HWND dialog, UINT dpi, const RECT* suggested);

    UINT Dpi() const { return m_dpi; }
    // The dialog font at the current DPI.
    HFONT Font() const;
    // The window size the template gives at the current DPI.
    SIZE TemplateWindowSize(HWND dialog) const;

private:
    struct Place {
        HWND child;
        RECT rect;  // in the dialog's client coordinates
        bool dialogFont;
    };
    RECT Scaled(const RECT& rect) const;

    std::vector<Place> m_places;
    UINT m_templateDpi = 0;
    UINT m_dpi = 0;
    SIZE m_templateClient = {};
    HFONT m_templateFont = nullptr;  // the dialog manager's: it owns it
    LOGFONTW m_fontInfo = {};
    FontHandle m_scaledFont;
};

/*
 * Takes a snapshot of a fresh dialog and later recomputes its window, children and font from that
 * snapshot. Record has to run first, while the dialog still has its template size: until then the
 * template DPI is 0 and Apply returns without doing anything. Apply stores the new DPI before
 * anything else, because Scaled, Font and TemplateWindowSize all read it.
 */
#include "framework/DialogDpiLayout.h"

#include "framework/Dpi.h"

namespace {

BOOL CALLBACK CollectChild(HWND child, LPARAM children)
{
    reinterpret_cast<std::vector<HWND>*>(children)->push_back(child);
    return TRUE;
}

}  // namespace

void DialogDpiLayout::Record(HWND dialog)
{
    // This layout scales from the template; the system's own dialog scaling would scale twice.
    KeepSystemFromScalingDialog(dialog);
    m_templateDpi = SystemDpiForWindow(dialog);
    m_dpi = m_templateDpi;
    RECT client = {};
    GetClientRect(dialog, &client);
    m_templateClient = {client.right, client.bottom};
    m_templateFont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    if (m_templateFont == nullptr || GetObjectW(m_templateFont, sizeof m_fontInfo, &m_fontInfo) == 0) {
        m_templateFont = nullptr;
    }
    std::vector<HWND> children;
    // This also walks into the children's own children, hence the parent test below.
    EnumChildWindows(dialog, &CollectChild, reinterpret_cast<LPARAM>(&children));
    m_places.clear();
    for (HWND child : children) {
        if (GetParent(child) != dialog) {
            continue;  // a control's own parts (a list's header) follow their control
        }
        Place place = {child, {}, false};
        GetWindowRect(child, &place.rect);
        // Two points: in a mirrored dialog left and right swap into client order.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place.rect), 2);
        place.dialogFont =
            reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)) == m_templateFont;
        m_places.push_back(place);
    }
}

RECT DialogDpiLayout::Scaled(const RECT& rect) const
{
    // Each edge is scaled by itself, so controls that touch still touch. From 96 to 120, edges 10
    // and 21 become 13 and 26: 13 wide, where scaling the width 11 would give 14.
    const int to = static_cast<int>(m_dpi);
    const int from = static_cast<int>(m_templateDpi);
    return {MulDiv(rect.left, to, from), MulDiv(rect.top, to, from), MulDiv(rect.right, to, from),
            MulDiv(rect.bottom, to, from)};
}

void DialogDpiLayout::Apply(HWND dialog, UINT dpi, const RECT* suggested)
{
    if (m_templateDpi == 0 || dpi == 0) {
        return;
    }
    m_dpi = dpi;
    m_scaledFont.Reset();
    // Back at the template DPI no font is made and Font falls back to the template's. The height
    // keeps its sign: -12 at 96 becomes -18 at 144.
    if (m_templateFont != nullptr && m_dpi != m_templateDpi) {
        LOGFONTW font = m_fontInfo;
        font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(m_dpi), static_cast<int>(m_templateDpi));
        m_scaledFont.Reset(CreateFontIndirectW(&font));
    }
    RECT window = {};
    GetWindowRect(dialog, &window);
    // Without a width only the window's own resize is skipped; the children are still laid out.
    if (window.right > window.left) {
        if (suggested != nullptr) {
            window = *suggested;
        } else {
            const SIZE size = TemplateWindowSize(dialog);
            window.right = window.left + size.cx;
            window.bottom = window.top + size.cy;
        }
        SetWindowPos(dialog, nullptr, window.left, window.top, window.right - window.left,
                     window.bottom - window.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    HFONT font = Font();
    for (const Place& place : m_places) {
        // A child destroyed since Record is passed over.
        if (!IsWindow(place.child)) {
            continue;
        }
        const RECT rect = Scaled(place.rect);
        // Without a template font, children that reported no font are marked too, so the null test
        // is what keeps WM_SETFONT from them. FALSE defers the repaint to the InvalidateRect at
        // the end.
        if (place.dialogFont && font != nullptr) {
            SendMessageW(place.child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        SetWindowPos(place.child, nullptr, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // What a control sizes from its own content (a picture) it sizes now.
        SendMessageW(place.child, WM_DPICHANGED_AFTERPARENT, 0, 0);
    }
    InvalidateRect(dialog, nullptr, TRUE);
}

HFONT DialogDpiLayout::Font() const
{
    return m_scaledFont ? m_scaledFont.Get() : m_templateFont;
}

SIZE DialogDpiLayout::TemplateWindowSize(HWND dialog) const
{
    RECT window = {};
    RECT client = {};
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // Only the client part scales. A window 416 wide with a client of 400 has a frame of 16; going
    // from 96 to 144 it becomes 600 + 16 = 616.
    const RECT scaled = Scaled({0, 0, m_templateClient.cx, m_templateClient.cy});
    // The frame as the window has it now: empty for a window shrunk to nothing.
    int frameX = (window.right - window.left) - client.right;
    int frameY = (window.bottom - window.top) - client.bottom;
    // With no width there is no frame to measure, so it is worked out from the window's styles,
    // without a menu.
    if (window.right - window.left == 0) {
        RECT framed = scaled;
        AdjustWindowRectEx(&framed, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
        frameX = (framed.right - framed.left) - scaled.right;
        frameY = (framed.bottom - framed.top) - scaled.bottom;
    }
    return {scaled.right + frameX, scaled.bottom + frameY};
}

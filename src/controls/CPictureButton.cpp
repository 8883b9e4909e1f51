#include "controls/CPictureButton.h"

#include <algorithm>
#include <string>

#include "controls/AccessibleObject.h"
#include "controls/ScaledBitmap.h"
#include "framework/CDialog.h"
#include "framework/Dpi.h"
#include "framework/HighContrast.h"
#include "framework/SavedDcState.h"
#include "framework/SelectObjectScope.h"

namespace {

constexpr DWORD kHoverTimeMs = 1;


// Draws bitmap at (0, 0) of dc, unscaled and clipped to width x height, with the colour of
// its top-left pixel transparent: pixels of exactly that colour keep what dc showed.
void DrawColourKeyed(HDC dc, HBITMAP bitmap, int width, int height)
{
    MemoryDC source(CreateCompatibleDC(dc));
    MemoryDC copy(CreateCompatibleDC(dc));
    MemoryDC maskDc(CreateCompatibleDC(dc));
    BitmapHandle copyBitmap(CreateCompatibleBitmap(dc, width, height));
    BitmapHandle mask(CreateBitmap(width, height, 1, 1, nullptr));
    if (!source || !copy || !maskDc || !copyBitmap || !mask) {
        return;
    }
    SelectObjectScope sourceSelected(source.Get(), bitmap);
    SelectObjectScope copySelected(copy.Get(), copyBitmap.Get());
    SelectObjectScope maskSelected(maskDc.Get(), mask.Get());

    // What the button shows now: the parent's background behind it.
    BitBlt(copy.Get(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
    // Pixels of the key colour become 1 in the mask, all others 0.
    SetBkColor(source.Get(), GetPixel(source.Get(), 0, 0));
    BitBlt(maskDc.Get(), 0, 0, width, height, source.Get(), 0, 0, SRCCOPY);
    // Mask bits 1 become white and 0 black on the colour copy.
    SetBkColor(copy.Get(), RGB(255, 255, 255));
    SetTextColor(copy.Get(), RGB(0, 0, 0));
    BitBlt(copy.Get(), 0, 0, width, height, source.Get(), 0, 0, SRCINVERT);
    BitBlt(copy.Get(), 0, 0, width, height, maskDc.Get(), 0, 0, SRCAND);
    BitBlt(copy.Get(), 0, 0, width, height, source.Get(), 0, 0, SRCINVERT);
    BitBlt(dc, 0, 0, width, height, copy.Get(), 0, 0, SRCCOPY);
}

// A button's text as it reads: the access key's mark left out ("&Hide" reads "Hide"; "&&"
// is a plain "&").
std::wstring ReadText(const wchar_t* text)
{
    std::wstring read;
    for (; *text != L'\0'; ++text) {
        if (*text == L'&' && text[1] != L'\0') {
            ++text;
        }
        read += *text;
    }
    return read;
}

}  // namespace

const WndMessageEntry CPictureButton::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_MOUSEMOVE, CPictureButton, OnMouseMove),
    ON_WND_MESSAGE(WM_MOUSEHOVER, CPictureButton, OnMouseHover),
    ON_WND_MESSAGE(WM_MOUSELEAVE, CPictureButton, OnMouseLeave),
    ON_WND_MESSAGE(WM_LBUTTONDOWN, CPictureButton, OnLButtonDown),
    ON_WND_MESSAGE(WM_LBUTTONUP, CPictureButton, OnLButtonUp),
    ON_WND_MESSAGE(WM_DPICHANGED_AFTERPARENT, CPictureButton, OnDpiChangedAfterParent),
    ON_WND_MESSAGE(WM_GETOBJECT, CPictureButton, OnGetObject),
};
IMPLEMENT_WND_MESSAGE_MAP(CPictureButton, CButton)

void CPictureButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    ModifyStyle(0, BS_OWNERDRAW);
}

void CPictureButton::SetBitmaps(UINT normal, UINT pressed, UINT hover)
{
    m_nNormalId = normal;
    m_nPressedId = pressed;
    m_nHoverId = hover;
    m_bImagesSet = 1;
    FitToBitmap();
}

void CPictureButton::FitToBitmap()
{
    m_currentBitmap.Reset(LoadBitmapForDpi(m_nNormalId, CDialog::DpiOf(m_hWnd)));
    const SIZE size = BitmapSize(m_currentBitmap.Get());
    if (size.cx > 0) {
        // No z-order flag: the button also comes first among its siblings.
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE);
    }
}

AccessibleDescription CPictureButton::DescribeAccessible(long) const
{
    AccessibleDescription description;
    description.role = ROLE_SYSTEM_PUSHBUTTON;
    wchar_t text[128] = L"";
    GetWindowTextW(m_hWnd, text, 128);
    description.name = ReadText(text);
    return description;
}

bool CPictureButton::DoAccessibleDefaultAction(long)
{
    // Posted: the command may open a modal dialog (About), which must not run inside the
    // other program's call.
    PostMessage(BM_CLICK);
    return true;
}

bool CPictureButton::OnGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = AccessibleObject::Answer(m_hWnd, wParam, lParam);
    return result != 0;
}

bool CPictureButton::OnDpiChangedAfterParent(WPARAM, LPARAM, LRESULT&)
{
    // The dialog put the button at its place for the new DPI; its size is its picture's.
    if (m_bImagesSet) {
        FitToBitmap();
        Invalidate(FALSE);
    }
    return true;
}

bool CPictureButton::OnMouseMove(WPARAM, LPARAM, LRESULT&)
{
    if (!m_bTracking) {
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE | TME_HOVER;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = kHoverTimeMs;
        m_bTracking = TrackMouseEvent(&track) ? 1 : 0;
    }
    return false;
}

bool CPictureButton::OnMouseHover(WPARAM, LPARAM, LRESULT&)
{
    m_bHover = 1;
    Invalidate(TRUE);
    return true;
}

bool CPictureButton::OnMouseLeave(WPARAM, LPARAM, LRESULT&)
{
    m_bHover = 0;
    m_bTracking = 0;
    Invalidate(FALSE);
    return true;
}

bool CPictureButton::OnLButtonDown(WPARAM, LPARAM, LRESULT&)
{
    m_bPressed = 1;
    m_bClicked = 1;
    return false;
}

bool CPictureButton::OnLButtonUp(WPARAM, LPARAM, LRESULT&)
{
    m_bPressed = 0;
    m_bClicked = 1;
    return false;
}

UINT CPictureButton::ChooseBitmap() const
{
    // The item state's selected flag is not consulted: only the mouse gives the pressed look,
    // so a press of the space bar does not.
    if (m_bClicked && m_bPressed) {
        return m_nPressedId;
    }
    if (m_bClicked && !m_bHover) {
        return m_nNormalId;
    }
    if (m_bHover && !m_bPressed) {
        return m_nHoverId;
    }
    return m_nNormalId;
}

void CPictureButton::DrawItem(DRAWITEMSTRUCT* item)
{
    const int width = item->rcItem.right - item->rcItem.left;
    const int height = item->rcItem.bottom - item->rcItem.top;
    SavedDcState saved(item->hDC);
    if ((item->itemState & ODS_FOCUS) == 0) {
        m_bClicked = 0;
        m_bPressed = 0;
    }
    if (item->itemState & ODS_DISABLED) {
        m_bDisabled = 1;
        m_bClicked = 0;
        m_bPressed = 0;
        m_bHover = 0;
    } else {
        m_bDisabled = 0;
    }
    if (!m_bImagesSet) {
        return;
    }
    if (HighContrastOn()) {
        // No picture of colour: a system button whose colours follow the theme.
        m_nDrawnId = 0;
        m_currentBitmap.Reset();
        DrawPlainFace(*item);
        DrawFocus(*item);
        return;
    }
    m_nDrawnId = ChooseBitmap();
    m_currentBitmap.Reset();
    m_currentBitmap.Reset(LoadBitmapForDpi(m_nDrawnId, CDialog::DpiOf(m_hWnd)));
    if (m_currentBitmap) {
        // In a right-to-left dialog the button's context is mirrored; the picture keeps its
        // own orientation (a check mark stays a check mark), so it is drawn left to right
        // over the whole button.
        const DWORD layout = GetLayout(item->hDC);
        if (layout & LAYOUT_RTL) {
            SetLayout(item->hDC, 0);
        }
        DrawColourKeyed(item->hDC, m_currentBitmap.Get(), width, height);
        SetLayout(item->hDC, layout);
    } else {
        DrawPlainFace(*item);
    }
    DrawFocus(*item);
}

void CPictureButton::DrawFocus(const DRAWITEMSTRUCT& item) const
{
    if ((item.itemState & ODS_FOCUS) == 0 || (item.itemState & ODS_NOFOCUSRECT) != 0) {
        return;
    }
    RECT focus = item.rcItem;
    const int inset = ScaleForDpi(3, CDialog::DpiOf(m_hWnd));
    InflateRect(&focus, -inset, -inset);
    SetTextColor(item.hDC, RGB(0, 0, 0));
    SetBkColor(item.hDC, RGB(255, 255, 255));
    DrawFocusRect(item.hDC, &focus);
}

void CPictureButton::DrawPlainFace(const DRAWITEMSTRUCT& item) const
{
    RECT face = item.rcItem;
    const UINT pushed = (m_bClicked && m_bPressed) ? DFCS_PUSHED : 0;
    const UINT inactive = m_bDisabled ? DFCS_INACTIVE : 0;
    wchar_t text[128] = L"";
    GetWindowTextW(m_hWnd, text, 128);
    SelectObjectScope font(item.hDC, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    RECT needed = face;
    DrawTextW(item.hDC, text, -1, &needed, DT_CALCRECT | DT_SINGLELINE);
    const int room = ScaleForDpi(4, CDialog::DpiOf(m_hWnd));
    DrawFrameControl(item.hDC, &face, DFC_BUTTON, DFCS_BUTTONPUSH | pushed | inactive);
    if (m_plainGlyph != PlainGlyph::None &&
        needed.right - needed.left > face.right - face.left - 2 * room) {
        DrawGlyph(item.hDC, face);
        return;
    }
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(m_bDisabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextW(item.hDC, text, -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CPictureButton::DrawGlyph(HDC dc, RECT face) const
{
    // Lines in the button's text colour, a third of the face's size.
    const UINT dpi = CDialog::DpiOf(m_hWnd);
    PenHandle pen(CreatePen(PS_SOLID, ScaleForDpi(2, dpi),
                            GetSysColor(m_bDisabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT)));
    SelectObjectScope selected(dc, pen.Get());
    const int cx = (face.left + face.right) / 2;
    const int cy = (face.top + face.bottom) / 2;
    const int arm = std::min(face.right - face.left, face.bottom - face.top) / 6;
    if (m_plainGlyph == PlainGlyph::Close) {
        MoveToEx(dc, cx - arm, cy - arm, nullptr);
        LineTo(dc, cx + arm, cy + arm);
        MoveToEx(dc, cx - arm, cy + arm, nullptr);
        LineTo(dc, cx + arm, cy - arm);
    } else {
        const int dot = ScaleForDpi(1, dpi);
        Rectangle(dc, cx - dot, cy - arm - 2 * dot, cx + dot, cy - arm);
        MoveToEx(dc, cx, cy - arm / 3, nullptr);
        LineTo(dc, cx, cy + arm);
    }
}

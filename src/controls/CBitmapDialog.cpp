/*
 * Runs what the picture dialogs have in common. DoDataExchange binds the two buttons to their
 * controls, OnInitDialog then has the derived class set its texts and gives the buttons their
 * bitmaps, and the paint, colour and hit-test messages go to the helpers of BitmapSurface.
 */
#include "controls/CBitmapDialog.h"


#include "controls/BitmapSurface.h"
#include "framework/CWinApp.h"
#include "product/resource_ids.h"

const WndMessageEntry CBitmapDialog::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_CTLCOLORDLG, CBitmapDialog, OnControlColour),
    ON_WND_MESSAGE(WM_CTLCOLORSTATIC, CBitmapDialog, OnControlColour),
    ON_WND_MESSAGE(WM_CTLCOLORBTN, CBitmapDialog, OnControlColour),
    ON_WND_MESSAGE(WM_ERASEBKGND, CBitmapDialog, OnEraseBackground),
    ON_WND_MESSAGE(WM_NCHITTEST, CBitmapDialog, OnHitTest),
};
IMPLEMENT_WND_MESSAGE_MAP(CBitmapDialog, CDialog)

CBitmapDialog::CBitmapDialog(UINT templateId, const ButtonLook& first, const ButtonLook& second)
    : CDialog(templateId), m_first(first), m_second(second)
{
}

void CBitmapDialog::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, m_first.control, m_firstButton);
    DDX_Control(dx, m_second.control, m_secondButton);
}

BOOL CBitmapDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A hollow brush paints nothing, so the bitmap stays visible behind the texts.
    m_hBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    SetTexts();
    m_firstButton.SetBitmaps(m_first.normal, m_first.pressed, m_first.hover);
    m_secondButton.SetBitmaps(m_second.normal, m_second.pressed, m_second.hover);
    // Both dialogs' second button closes them.
    m_secondButton.SetPlainGlyph(CPictureButton::PlainGlyph::Close);
    // The buttons went first in the order with their pictures, the second last: Tab takes
    // the first one first.
    SetTabOrder({m_first.control, m_second.control});
    return TRUE;
}

bool CBitmapDialog::OnPictureButton(WPARAM, LPARAM, LRESULT&)
{
    // Both buttons end here, so the caller of DoModal cannot tell which one was pressed.
    OnOK();
    return true;
}

bool CBitmapDialog::OnControlColour(WPARAM wParam, LPARAM, LRESULT& result)
{
    result = TransparentControlColour(reinterpret_cast<HDC>(wParam), m_hBrush);
    return true;
}

bool CBitmapDialog::OnEraseBackground(WPARAM wParam, LPARAM, LRESULT& result)
{
    StretchBitmapOverClient(m_hWnd, reinterpret_cast<HDC>(wParam), IDB_DIALOG_BACKGROUND);
    // A nonzero answer tells the system that the background is done.
    result = TRUE;
    return true;
}

bool CBitmapDialog::OnHitTest(WPARAM, LPARAM lParam, LRESULT& result)
{
    // The buttons are child windows with hit tests of their own, so dragging does not take their
    // clicks.
    return ClientAreaDragHitTest(m_hWnd, lParam, result);
}

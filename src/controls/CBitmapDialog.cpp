#include "controls/CBitmapDialog.h"

#include <windowsx.h>

#include "app/resource_ids.h"
#include "framework/CWinApp.h"
#include "framework/GdiHandles.h"
#include "framework/SelectObjectScope.h"

const WndMessageEntry CBitmapDialog::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_CTLCOLORDLG, CBitmapDialog, OnControlColour),
    ON_WND_MESSAGE(WM_CTLCOLORSTATIC, CBitmapDialog, OnControlColour),
    ON_WND_MESSAGE(WM_CTLCOLORBTN, CBitmapDialog, OnControlColour),
    ON_WND_MESSAGE(WM_ERASEBKGND, CBitmapDialog, OnEraseBackground),
    ON_WND_MESSAGE(WM_NCHITTEST, CBitmapDialog, OnHitTest),
};
const WndMessageMap CBitmapDialog::kMessageMap =
    WND_MESSAGE_MAP(CDialog, CBitmapDialog::kMessageEntries);

const WndMessageMap* CBitmapDialog::GetMessageMap() const
{
    return &kMessageMap;
}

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
    m_hBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    SetTexts();
    m_firstButton.SetBitmaps(m_first.normal, m_first.pressed, m_first.hover);
    m_secondButton.SetBitmaps(m_second.normal, m_second.pressed, m_second.hover);
    return TRUE;
}

bool CBitmapDialog::OnPictureButton(WPARAM, LPARAM, LRESULT&)
{
    OnOK();
    return true;
}

bool CBitmapDialog::OnControlColour(WPARAM wParam, LPARAM, LRESULT& result)
{
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    result = reinterpret_cast<LRESULT>(m_hBrush);
    return true;
}

bool CBitmapDialog::OnEraseBackground(WPARAM wParam, LPARAM, LRESULT& result)
{
    HDC dc = reinterpret_cast<HDC>(wParam);
    BitmapHandle background(
        LoadBitmapW(CWinApp::ResourceHandle(), MAKEINTRESOURCEW(IDB_DIALOG_BACKGROUND)));
    BITMAP size = {};
    MemoryDC memory(CreateCompatibleDC(dc));
    if (background && memory && GetObjectW(background.Get(), sizeof size, &size) != 0) {
        RECT client = {};
        GetClientRect(&client);
        SelectObjectScope selected(memory.Get(), background.Get());
        StretchBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, size.bmWidth,
                   size.bmHeight, SRCCOPY);
    }
    result = TRUE;
    return true;
}

bool CBitmapDialog::OnHitTest(WPARAM, LPARAM lParam, LRESULT& result)
{
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client = {};
    GetClientRect(&client);
    ScreenToClient(m_hWnd, &point);
    if (!PtInRect(&client, point)) {
        return false;
    }
    result = HTCAPTION;
    return true;
}

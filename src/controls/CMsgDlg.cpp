/*
 * Shows the product title and a text from the owner in the shared bitmap dialog. The constructor
 * only keeps the owner's pointer; SetTexts reads through it when the base class initialises the
 * dialog.
 */
#include "controls/CMsgDlg.h"

#include "framework/BoundedCopy.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"

const WndMessageEntry CMsgDlg::kMessageEntries[] = {
    ON_WND_COMMAND(IDC_MESSAGE_OK, CMsgDlg, OnPictureButton),
    ON_WND_COMMAND(IDC_MESSAGE_CLOSE, CMsgDlg, OnPictureButton),
};
IMPLEMENT_WND_MESSAGE_MAP(CMsgDlg, CBitmapDialog)

CMsgDlg::CMsgDlg(const wchar_t* ownerDeviceText)
    : CBitmapDialog(IDD_MESSAGE,
                    {IDC_MESSAGE_OK, IDB_OK_BUTTON_NORMAL, IDB_OK_BUTTON_PRESSED, IDB_OK_BUTTON_HOVER},
                    {IDC_MESSAGE_CLOSE, IDB_MESSAGE_CLOSE_BUTTON_NORMAL,
                     IDB_MESSAGE_CLOSE_BUTTON_PRESSED_HOVER, IDB_MESSAGE_CLOSE_BUTTON_PRESSED_HOVER}),
      m_pOwnerText(ownerDeviceText)
{
}

void CMsgDlg::SetTexts()
{
    wchar_t text[DEVICE_TEXT_CAPACITY];
    LoadModuleString(IDS_PRODUCT_TITLE, text, DEVICE_TEXT_CAPACITY);
    SetDlgItemText(IDC_MESSAGE_TITLE, text);
    // The title has already reached its control, so the buffer is free for the owner's text.
    BoundedCopy(text, m_pOwnerText);
    SetDlgItemText(IDC_MESSAGE_TEXT, text);
}

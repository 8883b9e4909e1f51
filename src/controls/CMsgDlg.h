#pragma once

#include "controls/CBitmapDialog.h"

// The device-information dialog (template 159): the product title and the text its owner
// prepared, with two picture buttons that end it with IDOK.
//
//   wchar_t m_szDeviceText[DEVICE_TEXT_CAPACITY];       // the owner's buffer
//   CMsgDlg dialog(m_szDeviceText); dialog.DoModal();
//
// The owner's text is read once, when the dialog opens (at most 255 characters); a later
// change of the buffer does not reach the open dialog. The buffer must outlive DoModal.
constexpr int DEVICE_TEXT_CAPACITY = 256;

class CMsgDlg : public CBitmapDialog {
public:
    explicit CMsgDlg(const wchar_t* ownerDeviceText);

    static const WndMessageMap kMessageMap;

protected:
    const WndMessageMap* GetMessageMap() const override;
    void SetTexts() override;

private:
    static const WndMessageEntry kMessageEntries[];
    const wchar_t* m_pOwnerText;
};

#pragma once

#include "controls/CBitmapDialog.h"
#include "product/ProductVersion.h"

// The about dialog (template 104): the module's texts, the fixed version "7.1.3.1" and two
// picture buttons that end it with IDOK.
//   CAboutDlg dialog; dialog.DoModal();
class CAboutDlg : public CBitmapDialog {
public:
    CAboutDlg();

    static constexpr const wchar_t* kVersion = PRODUCT_VERSION_WTEXT;
    static const WndMessageMap kMessageMap;

protected:
    const WndMessageMap* GetMessageMap() const override;
    void SetTexts() override;

private:
    static const WndMessageEntry kMessageEntries[];
    bool OnHelp(WPARAM, LPARAM, LRESULT& result);
};

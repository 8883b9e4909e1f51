#pragma once

#include <windows.h>

#include "controls/CPictureButton.h"
#include "framework/CDialog.h"

// What the about and message dialogs share: a background bitmap stretched over the whole
// dialog, texts drawn transparently in black over it, two picture buttons that both end the
// dialog with IDOK, and a surface that drags the dialog like a title bar. Escape ends it
// with IDCANCEL. A derived class names its template, buttons and bitmaps, puts its texts in
// SetTexts and routes both buttons' commands to OnPictureButton in its own table.
class CBitmapDialog : public CDialog {
public:
    struct ButtonLook {
        int control;
        UINT normal;
        UINT pressed;
        UINT hover;
    };

    CBitmapDialog(UINT templateId, const ButtonLook& first, const ButtonLook& second);

    static const WndMessageMap kMessageMap;

protected:
    const WndMessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* dx) override;
    // The framework's initialisation, the texts, then the buttons' bitmaps.
    BOOL OnInitDialog() override;
    virtual void SetTexts() = 0;
    bool OnPictureButton(WPARAM, LPARAM, LRESULT&);

    CPictureButton m_firstButton;
    CPictureButton m_secondButton;

private:
    static const WndMessageEntry kMessageEntries[];
    bool OnControlColour(WPARAM wParam, LPARAM, LRESULT& result);
    bool OnEraseBackground(WPARAM wParam, LPARAM, LRESULT& result);
    bool OnHitTest(WPARAM, LPARAM lParam, LRESULT& result);

    ButtonLook m_first;
    ButtonLook m_second;
    HBRUSH m_hBrush = nullptr;  // the stock hollow brush: nothing owns it
};

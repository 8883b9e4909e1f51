#pragma once

#include <windows.h>

#include "framework/CWnd.h"

// A push button bound to a dialog control (DDX_Control / SubclassDlgItem). An owner-drawn
// button (BS_OWNERDRAW) is painted by DrawItem, which the parent reflects to the object.
class CButton : public CWnd {
public:
    virtual void DrawItem(DRAWITEMSTRUCT*) {}

protected:
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

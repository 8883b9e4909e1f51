/*
 * Turns a reflected WM_DRAWITEM into a DrawItem call; other messages stay unhandled.
 */
#include "framework/CButton.h"

bool CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT& result)
{
    if (message != WM_DRAWITEM) {
        return false;
    }
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    result = TRUE;
    return true;
}

/*
 * Answers a screen reader's WM_GETOBJECT for a control that the dialog draws, asking the describer
 * anew for each description.
 */
#include "controls/CDescribedControl.h"

#include "controls/AccessibleObject.h"

const WndMessageEntry CDescribedControl::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_GETOBJECT, CDescribedControl, OnGetObject),
};
IMPLEMENT_WND_MESSAGE_MAP(CDescribedControl, CWnd)

AccessibleDescription CDescribedControl::DescribeAccessible(long child) const
{
    // Without a describer, or for a child number, the description is empty.
    return child == CHILDID_SELF && m_describer ? m_describer() : AccessibleDescription{};
}

bool CDescribedControl::OnGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = AccessibleObject::Answer(m_hWnd, wParam, lParam);
    return result != 0;
}

#pragma once

#include <windows.h>

#include <functional>

#include "controls/AccessibleContent.h"
#include "framework/CWnd.h"

// A control that its dialog draws (an owner-drawn picture or gauge), bound to the dialog's
// control so that a screen reader asks it what it shows: the dialog's describer answers,
// from what the dialog shows at that moment.
//
//   DDX_Control(dx, IDC_SD_TONER_GAUGE, m_gauge);                       // DoDataExchange
//   m_gauge.SetDescriber([this] { return AccessibleDescription{ROLE_SYSTEM_PROGRESSBAR, ...}; });
class CDescribedControl : public CWnd, public AccessibleContent {
public:
    void SetDescriber(std::function<AccessibleDescription()> describer)
    {
        m_describer = std::move(describer);
    }
    AccessibleDescription DescribeAccessible(long child) const override;

    static const WndMessageMap kMessageMap;

protected:
    const WndMessageMap* GetMessageMap() const override;

private:
    static const WndMessageEntry kMessageEntries[];
    bool OnGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result);

    std::function<AccessibleDescription()> m_describer;
};

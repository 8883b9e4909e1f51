#pragma once

#include <windows.h>

// Selects a drawing object into a device context and puts the previous one back at scope
// end, so that the object can be deleted afterwards (a selected object cannot be).
//   SelectObjectScope font(dc, underlined.Get());
class SelectObjectScope {
public:
    SelectObjectScope(HDC dc, HGDIOBJ object)
        : m_hDC(dc), m_previous(object != nullptr ? SelectObject(dc, object) : nullptr)
    {
    }
    ~SelectObjectScope()
    {
        if (m_previous != nullptr && m_previous != HGDI_ERROR) {
            SelectObject(m_hDC, m_previous);
        }
    }
    SelectObjectScope(const SelectObjectScope&) = delete;
    SelectObjectScope& operator=(const SelectObjectScope&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_previous;
};

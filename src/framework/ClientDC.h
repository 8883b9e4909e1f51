#pragma once

#include <windows.h>

// The device context of a window's client area, released into the same window at scope end.
//   ClientDC dc(hWnd); if (dc) { ...dc.Get()... }
class ClientDC {
public:
    explicit ClientDC(HWND hWnd) : m_hWnd(hWnd), m_hDC(GetDC(hWnd)) {}
    ~ClientDC()
    {
        if (m_hDC != nullptr) {
            ReleaseDC(m_hWnd, m_hDC);
        }
    }
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;

    HDC Get() const { return m_hDC; }
    explicit operator bool() const { return m_hDC != nullptr; }

private:
    HWND m_hWnd;
    HDC m_hDC;
};

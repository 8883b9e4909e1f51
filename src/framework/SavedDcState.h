#pragma once

#include <windows.h>

// Saves a device context's whole state (colours, modes, selected objects) and restores it at
// scope end: a paint handler hands the context back as it received it.
class SavedDcState {
public:
    explicit SavedDcState(HDC dc) : m_hDC(dc), m_saved(SaveDC(dc)) {}
    ~SavedDcState()
    {
        if (m_saved != 0) {
            RestoreDC(m_hDC, m_saved);
        }
    }
    SavedDcState(const SavedDcState&) = delete;
    SavedDcState& operator=(const SavedDcState&) = delete;

private:
    HDC m_hDC;
    int m_saved;
};

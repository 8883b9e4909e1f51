#pragma once

#include <windows.h>

// Every deliberate wait of the transports goes through this, so that tests can record the
// waits instead of sitting them out. Sleep unless a test replaced it.
using PauseFn = void(WINAPI*)(DWORD milliseconds);
extern PauseFn g_pfnPause;

inline void Pause(DWORD milliseconds)
{
    g_pfnPause(milliseconds);
}

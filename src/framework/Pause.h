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

// A pause that is waited out beside other work (the network exchanges of a cycle wait for
// their printers side by side) is a deadline, not a sleep: only its length goes through the
// seam, so that a test can record it and shorten it. The length as asked unless a test
// replaced it.
using PauseLengthFn = DWORD (*)(DWORD milliseconds);
extern PauseLengthFn g_pfnPauseLength;

inline DWORD PauseLength(DWORD milliseconds)
{
    return g_pfnPauseLength(milliseconds);
}

/*
 * Gives both pause pointers their defaults, so neither starts null.
 */
#include "framework/Pause.h"

namespace {

DWORD AsAsked(DWORD milliseconds)
{
    return milliseconds;
}

}  // namespace

PauseFn g_pfnPause = &Sleep;
PauseLengthFn g_pfnPauseLength = &AsAsked;

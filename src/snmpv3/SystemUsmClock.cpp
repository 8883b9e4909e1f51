/*
 * Takes milliseconds from GetTickCount64, whose 64-bit count avoids GetTickCount's 49.7-day wrap.
 */
#include "snmpv3/SystemUsmClock.h"

#include <windows.h>

std::uint64_t SystemUsmClock::Milliseconds() const
{
    return GetTickCount64();
}

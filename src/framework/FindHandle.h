/*
 * Pairs FindClose, which search handles need instead of CloseHandle, with FindFirstFileW's failure
 * value as empty.
 */
#pragma once

#include <windows.h>

#include "framework/UniqueResource.h"

// A file search of FindFirstFileW.
struct FindHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { FindClose(h); }
};
using FindHandle = UniqueResource<HANDLE, FindHandleTraits>;

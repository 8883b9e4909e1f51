#pragma once

#include <windows.h>

#include <memory>
#include <new>

#include "framework/UniqueResource.h"

struct KernelHandleTraits {
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
// Handles whose "none" is INVALID_HANDLE_VALUE (files and devices).
struct FileHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
struct RegKeyTraits {
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY h) { RegCloseKey(h); }
};
struct ModuleTraits {
    static HMODULE Invalid() { return nullptr; }
    static void Close(HMODULE h) { FreeLibrary(h); }
};

using KernelHandle = UniqueResource<HANDLE, KernelHandleTraits>;
using FileHandle = UniqueResource<HANDLE, FileHandleTraits>;
using RegKey = UniqueResource<HKEY, RegKeyTraits>;
using ModuleHandle = UniqueResource<HMODULE, ModuleTraits>;

// Byte buffers sized by a platform answer. Allocation never throws: an empty result means
// the step that needed the buffer ends.
using ByteBuffer = std::unique_ptr<BYTE[]>;
inline ByteBuffer AllocateBytes(size_t size)
{
    return ByteBuffer(new (std::nothrow) BYTE[size == 0 ? 1 : size]());
}

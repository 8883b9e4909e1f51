#pragma once

#include <windows.h>

#include "framework/UniqueResource.h"

// Owners of the drawing and user-interface handles. Each deletes its handle the one way the
// platform wants for that kind; a device context from GetDC is a ClientDC instead, because
// its release needs the window as well.
//
//   BitmapHandle bitmap(static_cast<HBITMAP>(LoadImageW(...)));
//   MemoryDC memory(CreateCompatibleDC(screen));
//   SelectObjectScope selected(memory.Get(), bitmap.Get());   // restored before release

template <typename T>
struct GdiObjectTraits {
    static T Invalid() { return nullptr; }
    static void Close(T h) { DeleteObject(h); }
};
struct MemoryDcTraits {
    static HDC Invalid() { return nullptr; }
    static void Close(HDC h) { DeleteDC(h); }
};
struct IconTraits {
    static HICON Invalid() { return nullptr; }
    static void Close(HICON h) { DestroyIcon(h); }
};
struct MenuTraits {
    static HMENU Invalid() { return nullptr; }
    static void Close(HMENU h) { DestroyMenu(h); }
};

using BitmapHandle = UniqueResource<HBITMAP, GdiObjectTraits<HBITMAP>>;
using BrushHandle = UniqueResource<HBRUSH, GdiObjectTraits<HBRUSH>>;
using FontHandle = UniqueResource<HFONT, GdiObjectTraits<HFONT>>;
using PenHandle = UniqueResource<HPEN, GdiObjectTraits<HPEN>>;
using MemoryDC = UniqueResource<HDC, MemoryDcTraits>;
using IconHandle = UniqueResource<HICON, IconTraits>;
using MenuHandle = UniqueResource<HMENU, MenuTraits>;

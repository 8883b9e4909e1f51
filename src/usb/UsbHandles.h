/*
 * Tells SeamHandle, for each kind of handle, which value means none and which platform call
 * releases it.
 */
#pragma once

#include "framework/SeamHandle.h"
#include "usb/UsbPlatform.h"

// The USB side's handles, each released through the platform that handed it out.

struct DevInfoListTraits {
    using Type = HDEVINFO;
    // A device list that cannot be had is INVALID_HANDLE_VALUE, not null, so a null test would
    // miss the failure.
    static HDEVINFO Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(UsbPlatform& usb, HDEVINFO list) { usb.DestroyDeviceInfoList(list); }
};
struct UsbKeyTraits {
    using Type = HKEY;
    static HKEY Invalid() { return nullptr; }
    static void Close(UsbPlatform& usb, HKEY key) { usb.CloseKey(key); }
};
struct UsbDeviceTraits {
    using Type = HANDLE;
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(UsbPlatform& usb, HANDLE device) { usb.CloseDevice(device); }
};

using DevInfoList = SeamHandle<UsbPlatform, DevInfoListTraits>;
using UsbKey = SeamHandle<UsbPlatform, UsbKeyTraits>;
using UsbDevice = SeamHandle<UsbPlatform, UsbDeviceTraits>;

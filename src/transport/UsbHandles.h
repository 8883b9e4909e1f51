#pragma once

#include "transport/UsbPlatform.h"

// Owns one handle that a UsbPlatform handed out and gives it back through the same platform
// exactly once. Traits gives the handle type, its "none" value and the release call.
template <typename Traits>
class UsbHandle {
public:
    using Type = typename Traits::Type;

    UsbHandle(UsbPlatform& usb, Type value) : m_usb(usb), m_value(value) {}
    ~UsbHandle()
    {
        if (IsValid()) {
            Traits::Close(m_usb, m_value);
        }
    }
    UsbHandle(const UsbHandle&) = delete;
    UsbHandle& operator=(const UsbHandle&) = delete;

    Type Get() const { return m_value; }
    bool IsValid() const { return m_value != Traits::Invalid(); }
    explicit operator bool() const { return IsValid(); }

private:
    UsbPlatform& m_usb;
    Type m_value;
};

struct DevInfoListTraits {
    using Type = HDEVINFO;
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

using DevInfoList = UsbHandle<DevInfoListTraits>;
using UsbKey = UsbHandle<UsbKeyTraits>;
using UsbDevice = UsbHandle<UsbDeviceTraits>;

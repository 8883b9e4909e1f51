#include "usb/UsbDevicePath.h"

#include <objbase.h>

#include <cwchar>

#include "framework/BoundedCopy.h"
#include "framework/Handles.h"
#include "usb/UsbHandles.h"

namespace {

constexpr int GUID_TEXT_CAPACITY = 60;
constexpr int KEY_PATH_CAPACITY = 512;
// "USB" and the port number; longer numbers are cut.
constexpr int DEVICE_PORT_NAME_CAPACITY = 10;

// Reads the interface's detail: a size query, then the read into a buffer of that size.
// The buffer ends in one more zero unit than the platform asked for, so the path it holds
// is terminated whatever the platform wrote. Empty when the read fails or memory is short.
ByteBuffer ReadInterfaceDetail(UsbPlatform& usb, HDEVINFO list, SP_DEVICE_INTERFACE_DATA& data)
{
    DWORD required = 0;
    usb.GetDeviceInterfaceDetail(list, &data, nullptr, 0, &required);
    const DWORD size = required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)
                           ? static_cast<DWORD>(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
                           : required;
    ByteBuffer buffer = AllocateBytes(size + sizeof(wchar_t));
    if (!buffer) {
        return buffer;
    }
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.get());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!usb.GetDeviceInterfaceDetail(list, &data, detail, size, nullptr)) {
        buffer.reset();
    }
    return buffer;
}

// The registry keeps an interface's parameters under its path with '#' for every '\'.
void ComposeParametersKey(const wchar_t* devicePath, wchar_t (&keyName)[USB_DEVICE_PATH_CAPACITY],
                          wchar_t (&keyPath)[KEY_PATH_CAPACITY])
{
    BoundedCopy(keyName, devicePath);
    for (wchar_t& unit : keyName) {
        if (unit == L'\\') {
            unit = L'#';
        }
    }
    wchar_t classGuid[GUID_TEXT_CAPACITY] = {};
    StringFromGUID2(USB_PRINTER_INTERFACE_CLASS, classGuid, GUID_TEXT_CAPACITY);

    BoundedCopy(keyPath, L"SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\");
    BoundedAppend(keyPath, classGuid);
    BoundedAppend(keyPath, L"\\");
    BoundedAppend(keyPath, keyName);
    BoundedAppend(keyPath, L"\\#\\Device Parameters");
}

// True when the interface's "Port Number" formats as portName. A missing key, a missing
// value or one longer than 4 bytes is no match.
bool PortNumberMatches(UsbPlatform& usb, const wchar_t* keyPath, const wchar_t* portName)
{
    HKEY opened = nullptr;
    if (usb.OpenKey(HKEY_LOCAL_MACHINE, keyPath, &opened) != ERROR_SUCCESS) {
        return false;
    }
    UsbKey key(usb, opened);
    DWORD portNumber = 0;
    DWORD type = 0;
    DWORD size = sizeof portNumber;
    if (usb.QueryValue(key.Get(), L"Port Number", &type, reinterpret_cast<BYTE*>(&portNumber),
                       &size) != ERROR_SUCCESS) {
        return false;
    }
    wchar_t formatted[16];
    swprintf(formatted, 16, L"USB%03d", static_cast<int>(portNumber));
    wchar_t devicePortName[DEVICE_PORT_NAME_CAPACITY];
    BoundedCopy(devicePortName, formatted);
    return _wcsicmp(devicePortName, portName) == 0;
}

}  // namespace

bool ResolveUsbDevicePath(UsbPlatform& usb, const wchar_t* portName,
                          wchar_t (&devicePath)[USB_DEVICE_PATH_CAPACITY])
{
    DevInfoList list(usb, usb.GetClassDevices(USB_PRINTER_INTERFACE_CLASS));
    if (!list) {
        devicePath[0] = L'\0';
        return false;
    }
    for (DWORD index = 0; index < MAXDWORD; ++index) {
        SP_DEVICE_INTERFACE_DATA data = {};
        data.cbSize = sizeof data;
        if (!usb.EnumDeviceInterfaces(list.Get(), USB_PRINTER_INTERFACE_CLASS, index, &data)) {
            if (GetLastError() == ERROR_NO_MORE_ITEMS) {
                break;
            }
            continue;  // an interface that cannot be listed does not end the search
        }
        const ByteBuffer detail = ReadInterfaceDetail(usb, list.Get(), data);
        if (!detail) {
            return false;
        }
        const wchar_t* path =
            reinterpret_cast<const SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(detail.get())->DevicePath;

        wchar_t keyName[USB_DEVICE_PATH_CAPACITY];
        wchar_t keyPath[KEY_PATH_CAPACITY];
        ComposeParametersKey(path, keyName, keyPath);
        // The DOT4 (IEEE 1284.4) interface of a multi-function printer carries the same port
        // number as its printing interface; only the printing interface is asked.
        if (wcsstr(keyName, L"#dot4#") == nullptr && PortNumberMatches(usb, keyPath, portName)) {
            BoundedCopy(devicePath, path);
            return devicePath[0] != L'\0';
        }
    }
    devicePath[0] = L'\0';
    return false;
}

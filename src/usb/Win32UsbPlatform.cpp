/*
 * Passes each call of the USB interface on to one Win32 function, fills in the arguments that
 * never vary and hands the result back unchanged. A device search gets a list from
 * GetClassDevices, walks it by index, asks for each interface's detail and ends with
 * DestroyDeviceInfoList. No handle is kept here, so the caller closes each one it was given.
 */
#include "usb/Win32UsbPlatform.h"

#include <winioctl.h>
#include <usbprint.h>

// The printing class driver's vendor get request, as the printers of this family expect it.
static_assert(IOCTL_USBPRINT_VENDOR_GET_COMMAND == 0x22003C, "vendor get request code");

HDEVINFO Win32UsbPlatform::GetClassDevices(const GUID& interfaceClass)
{
    // DIGCF_PRESENT leaves out printers that were installed once but are not connected now.
    // Failure is INVALID_HANDLE_VALUE, not null.
    return ::SetupDiGetClassDevsW(&interfaceClass, nullptr, nullptr,
                                  DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
}

BOOL Win32UsbPlatform::EnumDeviceInterfaces(HDEVINFO list, const GUID& interfaceClass,
                                            DWORD index, SP_DEVICE_INTERFACE_DATA* data)
{
    // The caller sets data->cbSize first and counts index up from 0 until FALSE.
    return ::SetupDiEnumDeviceInterfaces(list, nullptr, &interfaceClass, index, data);
}

BOOL Win32UsbPlatform::GetDeviceInterfaceDetail(HDEVINFO list, SP_DEVICE_INTERFACE_DATA* data,
                                                SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail,
                                                DWORD detailSize, DWORD* requiredSize)
{
    // A call with a null detail and size 0 fails but reports the size to allocate.
    return ::SetupDiGetDeviceInterfaceDetailW(list, data, detail, detailSize, requiredSize,
                                              nullptr);
}

BOOL Win32UsbPlatform::DestroyDeviceInfoList(HDEVINFO list)
{
    return ::SetupDiDestroyDeviceInfoList(list);
}

LONG Win32UsbPlatform::OpenKey(HKEY root, const wchar_t* subKey, HKEY* key)
{
    return ::RegOpenKeyExW(root, subKey, 0, KEY_READ, key);
}

LONG Win32UsbPlatform::QueryValue(HKEY key, const wchar_t* name, DWORD* type, BYTE* data,
                                  DWORD* size)
{
    // The size counts bytes, not characters, both in and out.
    return ::RegQueryValueExW(key, name, nullptr, type, data, size);
}

LONG Win32UsbPlatform::CloseKey(HKEY key)
{
    return ::RegCloseKey(key);
}

HANDLE Win32UsbPlatform::OpenDevice(const wchar_t* path)
{
    // Failure is INVALID_HANDLE_VALUE, so a null check would miss it.
    return ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL Win32UsbPlatform::VendorGetCommand(HANDLE device, const BYTE* request, DWORD requestSize,
                                        BYTE* answer, DWORD answerSize)
{
    // Without an OVERLAPPED structure DeviceIoControl needs somewhere to store the byte count.
    DWORD returned = 0;
    return ::DeviceIoControl(device, IOCTL_USBPRINT_VENDOR_GET_COMMAND,
                             const_cast<BYTE*>(request), requestSize, answer, answerSize,
                             &returned, nullptr);
}

BOOL Win32UsbPlatform::CloseDevice(HANDLE device)
{
    return ::CloseHandle(device);
}

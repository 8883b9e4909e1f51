#pragma once

#include <windows.h>
#include <setupapi.h>

// What the USB exchanges need from the platform: the list of present USB printer interfaces,
// the registry key that holds each interface's port number, and the device with its vendor
// request. Every call keeps the platform's own shape (results, last error, size queries), so
// the lookup and the exchanges above it behave the same against real devices and against a
// test's scripted ones. Each call that hands out a handle has its matching release here.
class UsbPlatform {
public:
    virtual ~UsbPlatform() = default;

    // Present devices exposing the interface class; INVALID_HANDLE_VALUE when the list cannot
    // be had.
    virtual HDEVINFO GetClassDevices(const GUID& interfaceClass) = 0;
    // FALSE with last error ERROR_NO_MORE_ITEMS past the last interface.
    virtual BOOL EnumDeviceInterfaces(HDEVINFO list, const GUID& interfaceClass, DWORD index,
                                      SP_DEVICE_INTERFACE_DATA* data) = 0;
    // With no detail buffer only reports the size needed (FALSE, ERROR_INSUFFICIENT_BUFFER).
    virtual BOOL GetDeviceInterfaceDetail(HDEVINFO list, SP_DEVICE_INTERFACE_DATA* data,
                                          SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail,
                                          DWORD detailSize, DWORD* requiredSize) = 0;
    virtual BOOL DestroyDeviceInfoList(HDEVINFO list) = 0;

    // Opens an existing key for reading only: a lookup never creates a key, not even when
    // the program runs with an administrator's rights.
    virtual LONG OpenKey(HKEY root, const wchar_t* subKey, HKEY* key) = 0;
    // ERROR_MORE_DATA when the value does not fit into *size bytes.
    virtual LONG QueryValue(HKEY key, const wchar_t* name, DWORD* type, BYTE* data,
                            DWORD* size) = 0;
    virtual LONG CloseKey(HKEY key) = 0;

    // Opens an existing device for reading and writing, shared; INVALID_HANDLE_VALUE if not.
    virtual HANDLE OpenDevice(const wchar_t* path) = 0;
    // The printing class driver's vendor get request. The count of bytes returned is not
    // reported: what the printer does not send stays as the caller left it.
    virtual BOOL VendorGetCommand(HANDLE device, const BYTE* request, DWORD requestSize,
                                  BYTE* answer, DWORD answerSize) = 0;
    virtual BOOL CloseDevice(HANDLE device) = 0;
};

/*
 * Declares the UsbPlatform implementation that reaches real devices and the real registry; it has
 * no fields, so whatever a sequence of calls shares travels in the handles that the caller holds.
 */
#pragma once

#include "usb/UsbPlatform.h"

// The USB view over the real setup functions, registry and USB printing class driver.
class Win32UsbPlatform : public UsbPlatform {
public:
    HDEVINFO GetClassDevices(const GUID& interfaceClass) override;
    BOOL EnumDeviceInterfaces(HDEVINFO list, const GUID& interfaceClass, DWORD index,
                              SP_DEVICE_INTERFACE_DATA* data) override;
    BOOL GetDeviceInterfaceDetail(HDEVINFO list, SP_DEVICE_INTERFACE_DATA* data,
                                  SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                  DWORD* requiredSize) override;
    // The interface data read from a list depends on it, so the list is destroyed only after the
    // details have been fetched.
    BOOL DestroyDeviceInfoList(HDEVINFO list) override;
    LONG OpenKey(HKEY root, const wchar_t* subKey, HKEY* key) override;
    LONG QueryValue(HKEY key, const wchar_t* name, DWORD* type, BYTE* data,
                    DWORD* size) override;
    LONG CloseKey(HKEY key) override;
    HANDLE OpenDevice(const wchar_t* path) override;
    BOOL VendorGetCommand(HANDLE device, const BYTE* request, DWORD requestSize, BYTE* answer,
                          DWORD answerSize) override;
    // Takes handles from OpenDevice only; registry keys go to CloseKey.
    BOOL CloseDevice(HANDLE device) override;
};

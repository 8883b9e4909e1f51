#pragma once

#include <windows.h>

#include "usb/UsbPlatform.h"

// The USB printer device interface class (GUID_DEVINTERFACE_USBPRINT).
constexpr GUID USB_PRINTER_INTERFACE_CLASS = {
    0x28D78FAD, 0x5A12, 0x11D1, {0xAE, 0x5B, 0x00, 0x00, 0xF8, 0x03, 0xA8, 0xC2}};

constexpr int USB_DEVICE_PATH_CAPACITY = 260;

// Finds the device interface path of the USB printer on the spooler port portName ("USB001"
// and so on): the first present printer interface whose registry "Port Number" formats as
// that name, ignoring case. True with the path (cut to 259 units) in devicePath. False with
// an empty devicePath when no interface carries the name; false with devicePath untouched
// when an interface's details cannot be read.
bool ResolveUsbDevicePath(UsbPlatform& usb, const wchar_t* portName,
                          wchar_t (&devicePath)[USB_DEVICE_PATH_CAPACITY]);

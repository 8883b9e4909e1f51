#include "usb/UsbStatusExchange.h"

#include <cstring>
#include <cwchar>

#include "framework/BoundedCopy.h"
#include "framework/Pause.h"
#include "query/CThreadQueryStatus.h"
#include "statusblock/StatusDecoder.h"
#include "statusfile/StatusFile.h"
#include "usb/UsbDevicePath.h"
#include "usb/UsbHandles.h"

namespace {

constexpr BYTE REQUEST_STATUS = 0x00;
constexpr BYTE REQUEST_DEVICE_INFO = 0x01;
constexpr DWORD DEVICE_INFO_ASKED = 255;
constexpr int STATUS_ATTEMPTS = 3;
// Gives a busy printer time before the next attempt; also follows the last failure.
constexpr DWORD RETRY_PAUSE_MS = 20;

// One vendor get request into a zero-filled buffer, so that what the printer does not send
// reads as 0.
bool VendorRequest(UsbPlatform& usb, const UsbDevice& device, BYTE code, DWORD asked,
                   BYTE (&buffer)[STATUS_BUFFER_SIZE])
{
    const BYTE request[3] = {code, 0x00, 0x00};
    std::memset(buffer, 0, sizeof buffer);
    return usb.VendorGetCommand(device.Get(), request, sizeof request, buffer, asked) != FALSE;
}

HANDLE OpenDevice(UsbPlatform& usb, const wchar_t* devicePath)
{
    return devicePath[0] == L'\0' ? INVALID_HANDLE_VALUE : usb.OpenDevice(devicePath);
}

// Opens the device and asks for its status block, up to three times.
bool RequestStatusBlock(UsbPlatform& usb, const wchar_t* devicePath,
                        BYTE (&buffer)[STATUS_BUFFER_SIZE])
{
    UsbDevice device(usb, OpenDevice(usb, devicePath));
    if (!device) {
        return false;
    }
    for (int attempt = 0; attempt < STATUS_ATTEMPTS; ++attempt) {
        if (VendorRequest(usb, device, REQUEST_STATUS, STATUS_BLOCK_SIZE, buffer)) {
            return true;
        }
        Pause(RETRY_PAUSE_MS);
    }
    return false;
}

// The cached device path of the printer's section, renewed when it may not belong to the
// port any more. A failed lookup caches the empty path, so the next cycle looks again.
void CachedDevicePath(UsbPlatform& usb, const PrinterStatusRecord& record,
                      wchar_t (&devicePath)[USB_DEVICE_PATH_CAPACITY])
{
    const wchar_t* section = record.szPrinterName;
    wchar_t storedPort[PORT_NAME_KEY_CAPACITY];
    ReadStatusText(section, L"PortName", storedPort, PORT_NAME_KEY_CAPACITY);
    ReadStatusText(section, L"DeviceName", devicePath, DEVICE_NAME_KEY_CAPACITY);
    if (wcscmp(storedPort, record.szPortName) == 0 && devicePath[0] != L'\0') {
        return;
    }
    wchar_t found[USB_DEVICE_PATH_CAPACITY] = {};
    ResolveUsbDevicePath(usb, record.szPortName, found);
    BoundedCopy(devicePath, found);
    WriteStatusValue(section, L"DeviceName", devicePath);
}

}  // namespace

void QueryUsbStatus(UsbPlatform& usb, CThreadQueryStatus& worker, PrinterStatusRecord& record,
                    int& bReport)
{
    wchar_t devicePath[USB_DEVICE_PATH_CAPACITY];
    CachedDevicePath(usb, record, devicePath);

    BYTE buffer[STATUS_BUFFER_SIZE];
    if (!RequestStatusBlock(usb, devicePath, buffer)) {
        SetOffline(record);
        return;
    }
    bReport = DecodeStatusBlock(buffer, record);
    worker.m_bNoAnswer = 0;
}

bool ReadUsbStatusBlock(UsbPlatform& usb, const wchar_t* portName,
                        BYTE (&buffer)[STATUS_BUFFER_SIZE])
{
    wchar_t devicePath[USB_DEVICE_PATH_CAPACITY] = {};
    ResolveUsbDevicePath(usb, portName, devicePath);
    return RequestStatusBlock(usb, devicePath, buffer);
}

void QueryUsbDeviceInfo(UsbPlatform& usb, BYTE (&info)[USB_DEVICE_INFO_SIZE],
                        const wchar_t* portName)
{
    std::memset(info, 0, sizeof info);
    wchar_t devicePath[USB_DEVICE_PATH_CAPACITY] = {};
    ResolveUsbDevicePath(usb, portName, devicePath);
    UsbDevice device(usb, OpenDevice(usb, devicePath));
    BYTE buffer[STATUS_BUFFER_SIZE];
    if (device && VendorRequest(usb, device, REQUEST_DEVICE_INFO, DEVICE_INFO_ASKED, buffer)) {
        std::memcpy(info, buffer, sizeof info);
    }
}

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "usb/UsbDevicePath.h"
#include "usb/UsbStatusExchange.h"
#include "usb/Win32UsbPlatform.h"

namespace {

// The machine running the tests has no USB printer: the real setup functions list none.
TEST(UsbWin32PlatformTest, NoUsbPrinterPresent)
{
    Win32UsbPlatform usb;
    wchar_t path[USB_DEVICE_PATH_CAPACITY];
    wcscpy(path, L"stale");
    EXPECT_FALSE(ResolveUsbDevicePath(usb, L"USB001", path));
    EXPECT_STREQ(path, L"");

    BYTE info[USB_DEVICE_INFO_SIZE];
    std::memset(info, 0xEE, sizeof info);
    QueryUsbDeviceInfo(usb, info, L"USB001");
    EXPECT_EQ(std::vector<BYTE>(info, info + sizeof info), std::vector<BYTE>(sizeof info, 0));

    BYTE block[STATUS_BUFFER_SIZE];
    EXPECT_FALSE(ReadUsbStatusBlock(usb, L"USB001", block));
}

}  // namespace

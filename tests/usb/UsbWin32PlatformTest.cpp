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

// The lookup reads the machine's registry and never changes it: a missing parameters key is
// not made, even for a program with an administrator's rights (as the tests have under Wine).
TEST(UsbWin32PlatformTest, OpeningAMissingKeyDoesNotCreateIt)
{
    const wchar_t path[] = L"SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\"
                           L"{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\\vq-missing\\#\\Device Parameters";
    Win32UsbPlatform usb;
    HKEY key = nullptr;
    EXPECT_EQ(usb.OpenKey(HKEY_LOCAL_MACHINE, path, &key), ERROR_FILE_NOT_FOUND);
    HKEY check = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &check), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(usb.OpenKey(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet", &key), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegSetValueExW(key, L"vq-probe", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size),
                             sizeof size),
              ERROR_ACCESS_DENIED)
        << "opened for reading only";
    EXPECT_NE(usb.QueryValue(key, L"vq-probe", &type, nullptr, &size), ERROR_SUCCESS);
    usb.CloseKey(key);
}

}  // namespace

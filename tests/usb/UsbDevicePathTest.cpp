/*
 * Runs ResolveUsbDevicePath against an in-memory list of interfaces to check how a port name such
 * as USB001 becomes a device path. A test fills usb.interfaces, calls the fixture's Resolve, then
 * compares the returned flag, the path buffer and sometimes the registry keys that the fake
 * recorded. GoogleTest builds a new fixture for each test, so recorded keys do not carry over, and
 * the teardown fails a test that leaves a handle open.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include "fixtures/FakeUsbPlatform.h"
#include "usb/UsbDevicePath.h"

namespace {

const wchar_t kPrinterA[] =
    L"\\\\?\\usb#vid_1a2b&pid_0007#A1#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
const wchar_t kPrinterB[] =
    L"\\\\?\\usb#vid_1a2b&pid_0007#B2#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
const wchar_t kDot4[] = L"\\\\?\\dot4#vid_1a2b&pid_0007#A1#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";

class UsbDevicePathTest : public ::testing::Test {
protected:
    // Every exit gives back the device list and every key.
    void TearDown() override { EXPECT_EQ(usb.OpenHandles(), 0); }

    bool Resolve(const wchar_t* portName)
    {
        // The marker lets a test tell a path that was cleared from one that was not written at
        // all.
        wcscpy(path, L"stale");
        return ResolveUsbDevicePath(usb, portName, path);
    }

    FakeUsbPlatform usb;
    wchar_t path[USB_DEVICE_PATH_CAPACITY];
};

TEST_F(UsbDevicePathTest, PortNumberFormatsAsThreeDigitsAndIgnoresCase)
{
    struct Case {
        const char* what;
        DWORD portNumber;
        const wchar_t* portName;
        bool found;
    };
    // Three digits are a minimum width: 12 becomes USB012, so USB12 finds nothing, while 1000
    // keeps its four digits.
    const Case cases[] = {
        {"same", 1, L"USB001", true},
        {"lower case", 1, L"usb001", true},
        {"two digits padded", 12, L"USB012", true},
        {"four digits", 1000, L"USB1000", true},
        {"unpadded name", 12, L"USB12", false},
        {"over-padded name", 1, L"USB0001", false},
        {"other port", 2, L"USB001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        usb.interfaces = {FakeUsbInterface::Printer(kPrinterA, c.portNumber)};
        EXPECT_EQ(Resolve(c.portName), c.found);
        EXPECT_STREQ(path, c.found ? kPrinterA : L"");
    }
}

TEST_F(UsbDevicePathTest, FirstMatchWinsAndKeepsItsBackslashes)
{
    // Both interfaces carry port number 3, so list order alone decides. The single recorded key
    // below shows that the search stops at the first match.
    usb.interfaces = {FakeUsbInterface::Printer(kPrinterA, 3), FakeUsbInterface::Printer(kPrinterB, 3)};
    ASSERT_TRUE(Resolve(L"USB003"));
    EXPECT_STREQ(path, kPrinterA);
    // The registry lookup used the '#' form of the path and the class in registry form.
    ASSERT_EQ(usb.keyPaths.size(), 1u);
    EXPECT_EQ(usb.keyPaths[0],
              L"SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\"
              L"{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\\"
              L"##?#usb#vid_1a2b&pid_0007#A1#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}"
              L"\\#\\Device Parameters");
}

TEST_F(UsbDevicePathTest, Dot4InterfaceIsNeverAsked)
{
    usb.interfaces = {FakeUsbInterface::Printer(kDot4, 1), FakeUsbInterface::Printer(kPrinterA, 1)};
    ASSERT_TRUE(Resolve(L"USB001"));
    EXPECT_STREQ(path, kPrinterA);
    EXPECT_EQ(usb.keyPaths.size(), 1u);

    // Even as the sole entry, with a matching port number, the dot4 interface is not chosen.
    usb.interfaces = {FakeUsbInterface::Printer(kDot4, 1)};
    EXPECT_FALSE(Resolve(L"USB001"));
    EXPECT_STREQ(path, L"");
}

TEST_F(UsbDevicePathTest, UnusableInterfacesAreSkipped)
{
    FakeUsbInterface unlisted = FakeUsbInterface::Printer(L"\\\\?\\usb#unlisted", 5);
    unlisted.enumError = ERROR_INVALID_PARAMETER;
    FakeUsbInterface noValue = FakeUsbInterface::Printer(L"\\\\?\\usb#novalue", 5);
    noValue.portNumber.clear();
    // A value longer than a port number, though its first four bytes would match.
    FakeUsbInterface oversized = FakeUsbInterface::Printer(L"\\\\?\\usb#oversized", 5);
    oversized.portNumber.resize(8);
    usb.interfaces = {unlisted, noValue, oversized, FakeUsbInterface::Printer(kPrinterA, 5)};
    ASSERT_TRUE(Resolve(L"USB005"));
    EXPECT_STREQ(path, kPrinterA);
    // The three keys belong to noValue, oversized and kPrinterA, so a key without a usable value
    // does not end the search.
    EXPECT_EQ(usb.keyPaths.size(), 3u);  // no key for the interface that was not listed
}

TEST_F(UsbDevicePathTest, NoPrinterGivesEmptyPath)
{
    EXPECT_FALSE(Resolve(L"USB001"));
    EXPECT_STREQ(path, L"");

    usb.failDeviceList = true;
    EXPECT_FALSE(Resolve(L"USB001"));
    EXPECT_STREQ(path, L"");
}

TEST_F(UsbDevicePathTest, UnreadableDetailEndsTheSearchWithPathUntouched)
{
    FakeUsbInterface broken = FakeUsbInterface::Printer(kPrinterB, 1);
    broken.detailFails = true;
    // The second printer would match USB001, so a false result proves that the search stopped at
    // the broken entry. The buffer keeps its old text here, unlike after a search that finds
    // nothing, so a caller has to go by the return value.
    usb.interfaces = {broken, FakeUsbInterface::Printer(kPrinterA, 1)};
    EXPECT_FALSE(Resolve(L"USB001"));
    EXPECT_STREQ(path, L"stale");
    EXPECT_TRUE(usb.keyPaths.empty());
}

}  // namespace

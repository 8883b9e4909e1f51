/*
 * Checks that AppendDeviceVersion writes four bytes of the device info block as a dotted number
 * behind the text already in the buffer, and stops in time when the capacity is small.
 */
#include <gtest/gtest.h>

#include <string>

#include "statusblock/DeviceInfoBlock.h"

namespace {

TEST(DeviceInfoBlockTest, VersionBytesAreJoinedAfterTheTextAndCutToCapacity)
{
    struct Case {
        unsigned char version[4];
        const wchar_t* before;
        size_t capacity;
        const wchar_t* expected;
    };
    // Capacity counts the terminating zero: L"Firmware " is 9 characters and 1.20 adds 4, so 14 is
    // just enough and the rest is dropped.
    const Case cases[] = {
        {{1, 20, 3, 255}, L"Firmware ", 64, L"Firmware 1.20.3.255"},
        {{0, 0, 0, 0}, L"", 64, L"0.0.0.0"},
        {{100, 9, 10, 99}, L"v", 64, L"v100.9.10.99"},
        {{1, 20, 3, 255}, L"Firmware ", 14, L"Firmware 1.20"},
        {{1, 2, 3, 4}, L"ab", 3, L"ab"},
        {{1, 2, 3, 4}, L"", 1, L""},
    };
    for (const Case& c : cases) {
        unsigned char info[USB_DEVICE_INFO_SIZE] = {};
        for (int i = 0; i < 4; ++i) {
            info[152 + i] = c.version[i];
        }
        info[151] = info[156] = 7;  // neighbours play no part
        wchar_t text[64] = {};
        // copy() writes no terminator; the zero-filled buffer supplies it.
        std::wstring(c.before).copy(text, 63);
        AppendDeviceVersion(info, text, c.capacity);
        EXPECT_EQ(std::wstring(text), c.expected) << testing::PrintToString(std::wstring(c.before))
                                                  << " capacity " << c.capacity;
    }
}

}  // namespace

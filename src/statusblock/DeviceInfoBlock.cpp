/*
 * Appends four version bytes as dotted decimal text to what the caller's buffer already holds.
 */
#include "statusblock/DeviceInfoBlock.h"

#include "framework/BoundedCopy.h"

namespace {

constexpr std::size_t VERSION_OFFSET = 152;
constexpr std::size_t VERSION_PARTS = 4;

// One byte in decimal, without leading zeros.
void AppendDecimal(unsigned value, wchar_t* text, std::size_t capacity)
{
    // A byte needs at most three digits, so index 3 stays the terminator. Digits fill from the
    // back: 20 ends with start at 1.
    wchar_t digits[4] = {};
    std::size_t start = 3;
    do {
        digits[--start] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    BoundedAppend(text, capacity, digits + start);
}

}  // namespace

void AppendDeviceVersion(const unsigned char (&info)[USB_DEVICE_INFO_SIZE], wchar_t* text,
                         std::size_t capacity)
{
    for (std::size_t part = 0; part < VERSION_PARTS; ++part) {
        if (part != 0) {
            BoundedAppend(text, capacity, L".");
        }
        AppendDecimal(info[VERSION_OFFSET + part], text, capacity);
    }
}

#pragma once

#include <cstddef>

// The part of the printer's device information block that the monitor keeps (the USB device
// information request asks for 255 bytes).
constexpr std::size_t USB_DEVICE_INFO_SIZE = 172;

// Appends the block's version, its bytes 152 to 155 as unsigned decimals joined by "."
// ("1.20.3.255"), to the text in `text`; the whole stays within capacity less one unit and is
// always terminated. Plain C++ over bytes, with no platform header, so that it can be fuzzed
// on its own.
void AppendDeviceVersion(const unsigned char (&info)[USB_DEVICE_INFO_SIZE], wchar_t* text,
                         std::size_t capacity);

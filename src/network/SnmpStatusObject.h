#pragma once

// The printer's status-block object 1.3.6.1.4.1.1862417.1.1.3.16.2 as the contents of a BER
// OBJECT IDENTIFIER: the request asks for it and a reply must bind exactly it. The
// enterprise number 1862417 takes the three base-128 bytes F1 D6 11.
inline constexpr unsigned char STATUS_OBJECT_ID[] = {0x2B, 0x06, 0x01, 0x04, 0x01, 0xF1, 0xD6,
                                                     0x11, 0x01, 0x01, 0x03, 0x10, 0x02};

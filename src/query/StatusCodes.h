#pragma once

// Kept apart from the platform headers so that the byte parsers can be built on their own.

// Status classes (byStatus). Classes 1, 2, 4 and 8 are device conditions: the class is the
// value of the first clear condition flag of the printer's answer.
constexpr unsigned char STATUS_CONDITION_1 = 1;
constexpr unsigned char STATUS_CONDITION_2 = 2;
constexpr unsigned char STATUS_CONDITION_4 = 4;
constexpr unsigned char STATUS_CONDITION_8 = 8;
constexpr unsigned char STATUS_OFFLINE = 126;
constexpr unsigned char STATUS_NO_ERROR = 128;

// Value codes (byValueCode) under STATUS_NO_ERROR. 135 never occurs.
constexpr unsigned char CODE_READY = 128;
constexpr unsigned char CODE_PAUSED = 129;
constexpr unsigned char CODE_WARMING_UP = 130;
constexpr unsigned char CODE_SLEEP = 131;
constexpr unsigned char CODE_TONER_LOW = 132;
constexpr unsigned char CODE_BUSY = 133;
constexpr unsigned char CODE_PRINTING = 134;
constexpr unsigned char CODE_CANCELLING = 136;

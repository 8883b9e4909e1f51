#pragma once

#include <windows.h>

#include "transport/StatusBlockSize.h"

constexpr int JOB_OWNER_CAPACITY = 260;

// The block's fields as the printer sent them.
struct StatusBlockFields {
    BYTE category;     // low 7 bits of byte 0
    BYTE sleepTime;
    BYTE tonerRemain;
    BYTE tonerLow;     // low 4 bits of byte 3
    BYTE trayWarning;  // high 4 bits of byte 3
    wchar_t jobOwner[JOB_OWNER_CAPACITY];  // from the ANSI code page, control characters dropped
    DWORD conditionFlags;  // a clear bit 0..3 reports a condition
    BYTE conditionCodes[4];  // value codes for flags 1, 2, 4 and 8
    WORD paperNum;
};

// Where a block puts the printer: the record's status class and value code, and whether the
// record is reported to the monitor window at all.
struct StatusPlacement {
    bool placed;  // false: unknown category, the record keeps its status
    BYTE byStatus;
    BYTE byValueCode;
    int report;
};

// Reads the fields without touching anything else (the probe uses this alone).
void ReadStatusBlock(const BYTE (&buffer)[STATUS_BUFFER_SIZE], StatusBlockFields& fields);

StatusPlacement PlaceStatus(const StatusBlockFields& fields);

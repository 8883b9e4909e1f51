#pragma once

#include <cstddef>
#include <cstdint>

#include "statusblock/StatusBlockSize.h"

// The job owner text starts at byte 4 and may run on past its 36 bytes up to the first zero
// byte, at the latest the end of the block.
constexpr std::size_t JOB_OWNER_MAX_BYTES = STATUS_BLOCK_SIZE - 4;

// The block's fields as the printer sent them.
struct StatusBlockFields {
    unsigned char category;     // low 7 bits of byte 0
    unsigned char sleepTime;
    unsigned char tonerRemain;
    unsigned char tonerLow;     // low 4 bits of byte 3
    unsigned char trayWarning;  // high 4 bits of byte 3
    char jobOwner[JOB_OWNER_MAX_BYTES + 1];  // in the system's ANSI code page, zero-ended
    std::uint32_t conditionFlags;            // a clear bit 0..3 reports a condition
    unsigned char conditionCodes[4];         // value codes for flags 1, 2, 4 and 8
    std::uint16_t paperNum;
};

// Where a block puts the printer: the record's status class and value code, and whether the
// record is reported to the monitor window at all.
struct StatusPlacement {
    bool placed;  // false: unknown category, the record keeps its status
    unsigned char byStatus;
    unsigned char byValueCode;
    int report;
};

// Reads the fields from a block at the start of a zero-filled buffer, reading nothing past
// the block. Plain C++ over bytes, with no platform header, so that it can be fuzzed on its
// own; JobOwnerText turns the owner into text.
void ReadStatusBlock(const unsigned char (&buffer)[STATUS_BUFFER_SIZE], StatusBlockFields& fields);

StatusPlacement PlaceStatus(const StatusBlockFields& fields);

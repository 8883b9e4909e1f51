/*
 * Splits the printer's raw status block into fields, then maps those fields to a status class,
 * value code and report flag. ReadStatusBlock has to run first, since PlaceStatus sees only the
 * fields and not the bytes. Neither function keeps state between calls.
 */
#include "statusblock/StatusBlock.h"

#include "query/StatusCodes.h"

namespace {

constexpr std::size_t OWNER_OFFSET = 4;
constexpr std::size_t FLAGS_OFFSET = 40;
constexpr std::size_t PAPER_OFFSET = 52;

struct CategoryCode {
    unsigned char category;
    unsigned char valueCode;
};
// Category 6 is absent because PlaceStatus decides it from the condition flags.
const CategoryCode kNoErrorCategories[] = {
    {1, CODE_READY},   {2, CODE_BUSY},     {3, CODE_WARMING_UP}, {4, CODE_SLEEP},
    {5, CODE_TONER_LOW}, {7, CODE_PRINTING}, {8, CODE_CANCELLING},
};

// Condition flags in the order they are tested, with the class each reports.
const unsigned char kConditionClasses[4] = {STATUS_CONDITION_1, STATUS_CONDITION_2,
                                            STATUS_CONDITION_4, STATUS_CONDITION_8};

}  // namespace

void ReadStatusBlock(const unsigned char (&buffer)[STATUS_BUFFER_SIZE], StatusBlockFields& fields)
{
    fields = StatusBlockFields{};
    fields.category = buffer[0] & 0x7F;
    fields.sleepTime = buffer[1];
    fields.tonerRemain = buffer[2];
    fields.tonerLow = buffer[3] & 0x0F;
    fields.trayWarning = buffer[3] >> 4;

    const unsigned char* owner = buffer + OWNER_OFFSET;
    // At most 56 bytes go into the 57-byte array cleared above, so a terminator remains even
    // without a zero byte in the block.
    for (std::size_t i = 0; i < JOB_OWNER_MAX_BYTES && owner[i] != 0; ++i) {
        fields.jobOwner[i] = static_cast<char>(owner[i]);
    }

    // Low byte first. The casts come before the shifts so that a high byte of 0x80 or more does
    // not shift into the sign of an int.
    fields.conditionFlags = static_cast<std::uint32_t>(buffer[FLAGS_OFFSET]) |
                            static_cast<std::uint32_t>(buffer[FLAGS_OFFSET + 1]) << 8 |
                            static_cast<std::uint32_t>(buffer[FLAGS_OFFSET + 2]) << 16 |
                            static_cast<std::uint32_t>(buffer[FLAGS_OFFSET + 3]) << 24;
    // The codes are not contiguous: byte 45 is skipped.
    fields.conditionCodes[0] = buffer[44];
    fields.conditionCodes[1] = buffer[46];
    fields.conditionCodes[2] = buffer[47];
    fields.conditionCodes[3] = buffer[48];
    fields.paperNum =
        static_cast<std::uint16_t>(buffer[PAPER_OFFSET] | buffer[PAPER_OFFSET + 1] << 8);
}

StatusPlacement PlaceStatus(const StatusBlockFields& fields)
{
    for (const CategoryCode& entry : kNoErrorCategories) {
        if (entry.category == fields.category) {
            return {true, STATUS_NO_ERROR, entry.valueCode, 1};
        }
    }
    if (fields.category != 6) {
        return {false, 0, 0, 0};
    }
    // The lowest clear bit wins: flags 0x0C have bits 0 and 1 clear, and only STATUS_CONDITION_1
    // with conditionCodes[0] is reported.
    for (int i = 0; i < 4; ++i) {
        if ((fields.conditionFlags & (1u << i)) == 0) {
            return {true, kConditionClasses[i], fields.conditionCodes[i], 1};
        }
    }
    // Category 6 with no condition flagged: printing, but nothing worth reporting.
    return {true, STATUS_NO_ERROR, CODE_PRINTING, 0};
}

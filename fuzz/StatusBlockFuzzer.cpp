// The status-block field reader and the placement of a block, on any 60 bytes.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "query/StatusCodes.h"
#include "statusblock/StatusBlock.h"

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool IsNoErrorCode(unsigned char code)
{
    for (const unsigned char known : {CODE_READY, CODE_WARMING_UP, CODE_SLEEP, CODE_TONER_LOW,
                                      CODE_BUSY, CODE_PRINTING, CODE_CANCELLING}) {
        if (code == known) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > STATUS_BLOCK_SIZE) {
        return 0;
    }
    // The block at the start of a zero-filled buffer, as every caller hands it over; the
    // bytes past the block are poisoned, so reading any of them is a finding.
    auto* buffer = static_cast<unsigned char*>(std::calloc(STATUS_BUFFER_SIZE, 1));
    if (size != 0) {
        std::memcpy(buffer, data, size);
    }
    ASAN_POISON_MEMORY_REGION(buffer + STATUS_BLOCK_SIZE, STATUS_BUFFER_SIZE - STATUS_BLOCK_SIZE);
    const unsigned char* b = buffer;

    StatusBlockFields fields;
    std::memset(&fields, 0xEE, sizeof fields);
    ReadStatusBlock(*reinterpret_cast<const unsigned char(*)[STATUS_BUFFER_SIZE]>(buffer),
                    fields);

    Check(fields.category == (b[0] & 0x7F) && fields.category <= 127);
    Check(fields.sleepTime == b[1] && fields.tonerRemain == b[2]);
    Check(fields.tonerLow == (b[3] & 0x0F) && fields.tonerLow <= 15);
    Check(fields.trayWarning == (b[3] >> 4) && fields.trayWarning <= 15);
    // The owner: the bytes from 4 up to the first zero byte or the end of the block.
    const std::size_t ownerLength = strnlen(fields.jobOwner, sizeof fields.jobOwner);
    Check(ownerLength < sizeof fields.jobOwner);
    Check(std::memcmp(fields.jobOwner, b + 4, ownerLength) == 0);
    Check(4 + ownerLength == STATUS_BLOCK_SIZE || b[4 + ownerLength] == 0);
    Check(fields.conditionFlags ==
          (b[40] | static_cast<std::uint32_t>(b[41]) << 8 |
           static_cast<std::uint32_t>(b[42]) << 16 | static_cast<std::uint32_t>(b[43]) << 24));
    Check(fields.conditionCodes[0] == b[44] && fields.conditionCodes[1] == b[46] &&
          fields.conditionCodes[2] == b[47] && fields.conditionCodes[3] == b[48]);
    Check(fields.paperNum == (b[52] | b[53] << 8));

    // Only categories 1 to 8 place the printer; a device condition is the first clear flag.
    const StatusPlacement placement = PlaceStatus(fields);
    Check(placement.report == 0 || placement.report == 1);
    Check(placement.placed == (fields.category >= 1 && fields.category <= 8));
    if (!placement.placed) {
        Check(placement.report == 0);
    } else if (placement.byStatus == STATUS_NO_ERROR) {
        Check(IsNoErrorCode(placement.byValueCode));
        Check(placement.report == 1 || (fields.category == 6 && (fields.conditionFlags & 0xF) == 0xF));
    } else {
        Check(fields.category == 6 && placement.report == 1);
        const unsigned char condition = placement.byStatus;
        Check(condition == 1 || condition == 2 || condition == 4 || condition == 8);
        Check((fields.conditionFlags & condition) == 0);
        Check((fields.conditionFlags & (condition - 1u)) == condition - 1u);
        const int index = condition == 1 ? 0 : condition == 2 ? 1 : condition == 4 ? 2 : 3;
        Check(placement.byValueCode == fields.conditionCodes[index]);
    }

    ASAN_UNPOISON_MEMORY_REGION(buffer, STATUS_BUFFER_SIZE);
    std::free(buffer);
    return 0;
}

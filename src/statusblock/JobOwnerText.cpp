/*
 * Converts the block's raw owner bytes to printable wide text, empty when there is no owner.
 */
#include "statusblock/JobOwnerText.h"

#include <windows.h>

#include <cstring>

#include "framework/BoundedCopy.h"

void JobOwnerText(const StatusBlockFields& fields, wchar_t (&text)[JOB_OWNER_CAPACITY])
{
    text[0] = L'\0';
    const int bytes = static_cast<int>(strnlen(fields.jobOwner, JOB_OWNER_MAX_BYTES));
    if (bytes > 0) {
        // Zero-filled with one unit held back: given a byte count, the conversion adds no
        // terminator.
        wchar_t converted[JOB_OWNER_CAPACITY] = {};
        MultiByteToWideChar(CP_ACP, 0, fields.jobOwner, bytes, converted,
                            JOB_OWNER_CAPACITY - 1);
        BoundedCopyPrintable(text, converted);
    }
}

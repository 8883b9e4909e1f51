#pragma once

#include "query/PrinterStatusRecord.h"
#include "statusblock/StatusBlock.h"

// Writes the block's detail keys into the printer's section of the status file and sets the
// record's status from it. Returns the report flag: 0 means the record is not posted.
int DecodeStatusBlock(const BYTE (&buffer)[STATUS_BUFFER_SIZE], PrinterStatusRecord& record);

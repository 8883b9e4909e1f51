#pragma once

#include <windows.h>

#include "statusblock/StatusBlock.h"

// Prints what a status block says, one "Key=value" line each: where the monitor would place
// the printer (Status, ValueCode, Report), then the details the monitor keeps in the status
// file. Writes nothing anywhere else.
void PrintStatusReport(const BYTE (&block)[STATUS_BUFFER_SIZE]);

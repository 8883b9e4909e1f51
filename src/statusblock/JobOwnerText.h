#pragma once

#include "statusblock/StatusBlock.h"

constexpr int JOB_OWNER_CAPACITY = 260;

// The job owner of a block as text: converted from the system's ANSI code page (at most 56
// bytes, so it always fits), control characters dropped.
void JobOwnerText(const StatusBlockFields& fields, wchar_t (&text)[JOB_OWNER_CAPACITY]);

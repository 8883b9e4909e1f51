#pragma once

#include "metrics/MetricsFile.h"

constexpr wchar_t METRICS_DIRECTORY_VALUE[] = L"MetricsDirectory";

// The folder the monitor writes its printer metrics file to: the product setting
// "MetricsDirectory" (environment variables such as %ProgramData% are expanded). False, and
// no metrics are written, when it is unset or names no existing folder.
bool ReadMetricsDirectorySetting(wchar_t (&directory)[METRICS_PATH_CAPACITY]);

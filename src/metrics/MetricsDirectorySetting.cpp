/*
 * Wraps ReadProductSetting with a folder check for the metrics path.
 */
#include "metrics/MetricsDirectorySetting.h"

#include "product/ProductSetting.h"

namespace {

bool IsExistingFolder(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, so it would pass the folder test alone.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool ReadMetricsDirectorySetting(wchar_t (&directory)[METRICS_PATH_CAPACITY])
{
    return ReadProductSetting(METRICS_DIRECTORY_VALUE, &IsExistingFolder, directory,
                              METRICS_PATH_CAPACITY);
}

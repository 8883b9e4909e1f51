/*
 * Reads the idle poll interval through the product's number setting reader, passing a range check
 * that accepts 0 to 3600 inclusive.
 */
#include "query/IdlePollSetting.h"

#include "product/ProductNumberSetting.h"

namespace {

bool IsIdlePollSeconds(DWORD seconds)
{
    return seconds <= MAX_IDLE_POLL_SECONDS;
}

}  // namespace

unsigned ReadIdlePollSeconds()
{
    DWORD seconds = 0;
    if (!ReadProductNumberSetting(IDLE_POLL_SECONDS_VALUE, &IsIdlePollSeconds, seconds)) {
        return 0;
    }
    return seconds;
}

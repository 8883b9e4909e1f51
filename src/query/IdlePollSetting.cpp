#include "query/IdlePollSetting.h"

#include "product/ProductSetting.h"

unsigned ReadIdlePollSeconds()
{
    DWORD seconds = 0;
    ReadProductNumber(IDLE_POLL_SECONDS_VALUE, MAX_IDLE_POLL_SECONDS, seconds);
    return seconds;
}

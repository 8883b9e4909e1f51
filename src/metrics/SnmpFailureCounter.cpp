/*
 * Keeps a process-wide table of failure reasons and their counts, filled from the front, behind
 * one lock that counting takes exclusively and reading takes shared.
 */
#include "metrics/SnmpFailureCounter.h"

#include <windows.h>

#include <cstring>

namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
SnmpFailureCount g_counts[SNMP_FAILURE_REASONS_MAX] = {};
size_t g_reasons = 0;

}  // namespace

void CountSnmpFailure(const char* reason)
{
    AcquireSRWLockExclusive(&g_lock);
    size_t i = 0;
    while (i < g_reasons && std::strcmp(g_counts[i].reason, reason) != 0) {
        ++i;
    }
    if (i == g_reasons && g_reasons < SNMP_FAILURE_REASONS_MAX) {
        g_counts[g_reasons++] = {reason, 0};
    }
    if (i < g_reasons) {
        ++g_counts[i].count;
    }
    ReleaseSRWLockExclusive(&g_lock);
}

size_t SnmpFailureCounts(SnmpFailureCount (&counts)[SNMP_FAILURE_REASONS_MAX])
{
    AcquireSRWLockShared(&g_lock);
    const size_t reasons = g_reasons;
    // Copies the whole array, unused entries included; from the returned count on, the reasons are
    // null.
    std::memcpy(counts, g_counts, sizeof g_counts);
    ReleaseSRWLockShared(&g_lock);
    return reasons;
}

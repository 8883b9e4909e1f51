#pragma once

#include <cstddef>

// How many network printer exchanges have failed for an SNMPv3 reason since the monitor
// started, per reason label (a small fixed set of texts that live as long as the program).
// The worker counts, the metrics writer reads; both may run on their own threads.
struct SnmpFailureCount {
    const char* reason;
    unsigned long long count;
};

constexpr size_t SNMP_FAILURE_REASONS_MAX = 16;

// Counts one failure. A reason beyond SNMP_FAILURE_REASONS_MAX distinct ones is not counted.
void CountSnmpFailure(const char* reason);

// The counts so far, in the order their reasons first came; returns how many.
size_t SnmpFailureCounts(SnmpFailureCount (&counts)[SNMP_FAILURE_REASONS_MAX]);

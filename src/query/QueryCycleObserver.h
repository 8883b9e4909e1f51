#pragma once

#include <cstddef>

#include "query/PortKind.h"
#include "query/PrinterStatusRecord.h"

// What a query cycle learnt about one printer beyond its record.
struct PrinterCycleFacts {
    const PrinterStatusRecord* record;
    PortKind kind;
    bool answered;   // an exchange with the printer succeeded in this cycle
    bool attention;  // the attention flag of the printer's result
};

// Told by the worker, on the worker's thread, about every cycle that reached its end, before
// the cycle's records are handed to the window (the facts point into them).
class QueryCycleObserver {
public:
    virtual void OnCycleEnd(const PrinterCycleFacts* printers, size_t count,
                            double durationSeconds) = 0;
    // No cycle runs any more (the monitor is ending): what was published about them goes.
    virtual void OnQueryingEnded() = 0;

protected:
    ~QueryCycleObserver() = default;
};

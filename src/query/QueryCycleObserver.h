#pragma once

#include <cstddef>

#include "query/PortKind.h"
#include "query/PrinterStatusRecord.h"

// What a query cycle learnt about one printer beyond its record.
struct PrinterCycleFacts {
    const PrinterStatusRecord* record;
    PortKind kind;
    bool answered;   // the printer's last exchange succeeded (in this cycle unless left unasked)
    bool attention;  // the attention flag of the printer's result
    // When the printer last answered, in seconds since 1970, UTC; 0: never in this run. A
    // network printer that the cycle left unasked reports its last answer, and this says
    // how old it is.
    long long lastAnswerSeconds;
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

#pragma once

#include <windows.h>

#include <cstddef>

#include "query/PrinterStatusRecord.h"

class CThreadQueryStatus;

// The longest printer address a network port hands over, with its end: room for a host name
// of 253 characters, the most DNS carries, which is looked up whole.
constexpr int PRINTER_ADDRESS_CAPACITY = 256;

// One network printer of a cycle. The exchanges of a cycle's network printers run side by
// side, so each carries its own working state instead of the worker's.
struct NetworkQuery {
    PrinterStatusRecord* record;  // szPortName holds the printer's address as far as it fits
    DWORD jobCount;               // jobs in the printer's queue, for its attention flag
    int bReport;                  // the decoder's result after an answer
    int bNoAnswer;                // 1 when no exchange with this printer has succeeded
    wchar_t szAddress[PRINTER_ADDRESS_CAPACITY];  // the whole address, which is asked
};

// Told about each network printer as soon as its exchange has ended: result 1 when an answer
// was decoded (status and bReport set), 0 when none came (status left alone).
class NetworkQueryDone {
public:
    virtual void OnNetworkQueryDone(NetworkQuery& query, int result) = 0;

protected:
    ~NetworkQueryDone() = default;
};

// How the worker asks printers. The product's implementation runs the USB and network
// exchanges; tests play printers that answer, stay silent or fail.
class PrinterExchange {
public:
    virtual ~PrinterExchange() = default;
    // Sets byStatus/byValueCode; after a decoded answer also bReport and clears m_bNoAnswer.
    virtual void QueryUsb(CThreadQueryStatus& worker, PrinterStatusRecord& record,
                          int& bReport) = 0;
    // Asks every network printer of the cycle and tells done about each query, on the calling
    // thread, before it returns. Queries naming the same address share one exchange.
    virtual void QueryNetwork(CThreadQueryStatus& worker, NetworkQuery* queries, size_t count,
                              NetworkQueryDone& done) = 0;
};

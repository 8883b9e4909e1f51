#pragma once

#include "query/PrinterStatusRecord.h"

class CThreadQueryStatus;

// How the worker asks one printer. The product's implementation runs the USB and network
// exchanges; tests play printers that answer, stay silent or fail.
class PrinterExchange {
public:
    virtual ~PrinterExchange() = default;
    // Sets byStatus/byValueCode; after a decoded answer also bReport and clears m_bNoAnswer.
    virtual void QueryUsb(CThreadQueryStatus& worker, PrinterStatusRecord& record,
                          int& bReport) = 0;
    // Nonzero when an answer was decoded (status and bReport then set); 0 leaves the status.
    virtual int QueryNetwork(CThreadQueryStatus& worker, PrinterStatusRecord& record,
                             int& bReport) = 0;
};

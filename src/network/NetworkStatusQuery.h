#pragma once

#include "network/NetworkExchangeOptions.h"
#include "network/UsmPrinterSessions.h"
#include "query/CThreadQueryStatus.h"
#include "query/PrinterExchange.h"
#include "query/PrinterStatusRecord.h"

// The status worker's network exchange: asks the printer at record.szPortName and decodes
// its answer into the status file and the record (DecodeStatusBlock), storing the decoder's
// result in bReport. Returns 1 when an answer was decoded; 0 leaves record and bReport
// alone. Pauses between tries when the worker runs on platform 6.2 (m_bVersion62).

// Over IPv4 first, then over IPv6.
int QueryNetworkStatus(CThreadQueryStatus& worker, PrinterStatusRecord& record, int& bReport,
                       const NetworkExchangeOptions& options);

// Over IPv6 only.
int QueryNetworkStatusV6(CThreadQueryStatus& worker, PrinterStatusRecord& record, int& bReport,
                         const NetworkExchangeOptions& options);

// QueryNetworkStatus for every printer of a cycle, their exchanges side by side: each answer
// is decoded as soon as its own exchange has ended, and done is told right after. Queries
// whose addresses are the same text (letter case aside) share one exchange, whose answer each
// decodes for itself.
void QueryNetworkPrinters(CThreadQueryStatus& worker, NetworkQuery* queries, size_t count,
                          NetworkQueryDone& done, const NetworkExchangeOptions& options);

// Told about a network printer that the SNMPv3 exchange could not ask or that refused it, for
// a reason the exchange names; `firstTime` when this printer has not failed so before.
class SnmpFailureReport {
public:
    virtual void OnSnmpFailure(const NetworkQuery& query, UsmFailure failure, bool firstTime) = 0;

protected:
    ~SnmpFailureReport() = default;
};

// QueryNetworkPrinters over SNMPv3: each printer with its session of `sessions`, begun for
// this cycle. A printer not answered for a v3 reason is told to `failures` before `done`.
void QueryNetworkPrintersV3(CThreadQueryStatus& worker, NetworkQuery* queries, size_t count,
                            NetworkQueryDone& done, const NetworkExchangeOptions& options,
                            UsmPrinterSessions& sessions, SnmpFailureReport& failures);

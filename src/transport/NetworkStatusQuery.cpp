/*
 * Fetches a printer's status block from the address in szPortName and decodes it into the record.
 * Both entry points return 1 for an answer and 0 for none.
 */
#include "transport/NetworkStatusQuery.h"

#include "transport/NetworkStatusExchange.h"
#include "transport/StatusDecoder.h"

namespace {

// Without an answer the record and bReport stay as they were, so the caller must check the result
// before using bReport.
int DecodeAnswer(bool answered, const BYTE (&block)[STATUS_BUFFER_SIZE],
                 PrinterStatusRecord& record, int& bReport)
{
    if (!answered) {
        return 0;
    }
    bReport = DecodeStatusBlock(block, record);
    return 1;
}

}  // namespace

int QueryNetworkStatus(CThreadQueryStatus& worker, PrinterStatusRecord& record, int& bReport,
                       const NetworkExchangeOptions& options)
{
    // m_bVersion62 decides whether the exchange pauses between its tries.
    const NetworkStatusExchange exchange(options, worker.m_bVersion62);
    BYTE block[STATUS_BUFFER_SIZE] = {};
    // The block goes by reference, so DecodeAnswer sees what Fetch wrote.
    return DecodeAnswer(exchange.Fetch(record.szPortName, block), block, record, bReport);
}

// Skips the IPv4 attempt that QueryNetworkStatus makes first.
int QueryNetworkStatusV6(CThreadQueryStatus& worker, PrinterStatusRecord& record, int& bReport,
                         const NetworkExchangeOptions& options)
{
    const NetworkStatusExchange exchange(options, worker.m_bVersion62);
    BYTE block[STATUS_BUFFER_SIZE] = {};
    return DecodeAnswer(exchange.FetchV6(record.szPortName, block), block, record, bReport);
}

#include "network/NetworkStatusQuery.h"

#include "network/NetworkExchangeBatch.h"
#include "network/NetworkStatusExchange.h"
#include "statusblock/StatusDecoder.h"

static_assert(PRINTER_ADDRESS_CAPACITY > PRINTER_ADDRESS_MAX,
              "the worker keeps every address that the exchange looks up whole");

namespace {

int DecodeAnswer(bool answered, const BYTE (&block)[STATUS_BUFFER_SIZE],
                 PrinterStatusRecord& record, int& bReport)
{
    if (!answered) {
        return 0;
    }
    bReport = DecodeStatusBlock(block, record);
    return 1;
}

class DecodingClient : public NetworkExchangeBatch::Client {
public:
    DecodingClient(NetworkQuery* queries, NetworkQueryDone& done)
        : m_queries(queries), m_done(done)
    {
    }

    const wchar_t* Address(size_t printer) override
    {
        return m_queries[printer].szAddress;
    }
    void Ended(size_t printer, const NetworkPrinterExchange& exchange) override
    {
        NetworkQuery& query = m_queries[printer];
        m_done.OnNetworkQueryDone(query, DecodeAnswer(exchange.Answered(), exchange.Block(),
                                                      *query.record, query.bReport));
    }

private:
    NetworkQuery* m_queries;
    NetworkQueryDone& m_done;
};

}  // namespace

int QueryNetworkStatus(CThreadQueryStatus& worker, PrinterStatusRecord& record, int& bReport,
                       const NetworkExchangeOptions& options)
{
    const NetworkStatusExchange exchange(options, worker.m_bVersion62);
    BYTE block[STATUS_BUFFER_SIZE] = {};
    return DecodeAnswer(exchange.Fetch(record.szPortName, block), block, record, bReport);
}

int QueryNetworkStatusV6(CThreadQueryStatus& worker, PrinterStatusRecord& record, int& bReport,
                         const NetworkExchangeOptions& options)
{
    const NetworkStatusExchange exchange(options, worker.m_bVersion62);
    BYTE block[STATUS_BUFFER_SIZE] = {};
    return DecodeAnswer(exchange.FetchV6(record.szPortName, block), block, record, bReport);
}

void QueryNetworkPrinters(CThreadQueryStatus& worker, NetworkQuery* queries, size_t count,
                          NetworkQueryDone& done, const NetworkExchangeOptions& options)
{
    DecodingClient client(queries, done);
    NetworkExchangeBatch(options, worker.m_bVersion62).Run(count, client);
}

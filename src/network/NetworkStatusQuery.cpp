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

// The decoding client that first tells a v3 failure of a printer not answered.
class Snmpv3Client : public NetworkExchangeBatch::Client {
public:
    Snmpv3Client(NetworkQuery* queries, NetworkQueryDone& done, UsmPrinterSessions& sessions,
                 SnmpFailureReport& failures)
        : m_decoding(queries, done), m_queries(queries), m_sessions(sessions),
          m_failures(failures)
    {
    }

    const wchar_t* Address(size_t printer) override { return m_decoding.Address(printer); }
    void Ended(size_t printer, const NetworkPrinterExchange& exchange) override
    {
        if (!exchange.Answered()) {
            bool firstTime = false;
            const NetworkQuery& query = m_queries[printer];
            const UsmFailure failure = m_sessions.Failure(query.szAddress, firstTime);
            if (failure != UsmFailure::None) {
                m_failures.OnSnmpFailure(query, failure, firstTime);
            }
        }
        m_decoding.Ended(printer, exchange);
    }

private:
    DecodingClient m_decoding;
    NetworkQuery* m_queries;
    UsmPrinterSessions& m_sessions;
    SnmpFailureReport& m_failures;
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

void QueryNetworkPrintersV3(CThreadQueryStatus& worker, NetworkQuery* queries, size_t count,
                            NetworkQueryDone& done, const NetworkExchangeOptions& options,
                            UsmPrinterSessions& sessions, SnmpFailureReport& failures)
{
    Snmpv3Client client(queries, done, sessions, failures);
    NetworkExchangeBatch(options, worker.m_bVersion62).Run(count, client, sessions);
}

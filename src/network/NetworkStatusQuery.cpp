#include "network/NetworkStatusQuery.h"

#include <cwchar>
#include <memory>
#include <new>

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

// Queues that name the same printer address share one exchange: the batch asks each
// address once, and every queue naming it decodes the answer into its own record and section.
// The whole addresses are compared: a record's port field holds only the first 63 characters,
// and a longer host name that begins with another queue's names another printer.
// printerOf[q] is the batch's number of query q's address; firstQuery[p] the first query of
// address p.
class DecodingClient : public NetworkExchangeBatch::Client {
public:
    DecodingClient(NetworkQuery* queries, size_t count, size_t* printerOf, size_t* firstQuery,
                   NetworkQueryDone& done)
        : m_queries(queries),
          m_count(count),
          m_printerOf(printerOf),
          m_firstQuery(firstQuery),
          m_done(done)
    {
        for (size_t q = 0; q < count; ++q) {
            size_t p = 0;
            while (p < m_printers && _wcsicmp(Address(p), queries[q].szAddress) != 0) {
                ++p;
            }
            if (p == m_printers) {
                m_firstQuery[m_printers++] = q;
            }
            m_printerOf[q] = p;
        }
    }

    size_t Printers() const { return m_printers; }
    // The first query of the printer's address, which speaks for it where one query must.
    NetworkQuery& FirstQuery(size_t printer) const { return m_queries[m_firstQuery[printer]]; }

    const wchar_t* Address(size_t printer) override
    {
        return m_queries[m_firstQuery[printer]].szAddress;
    }
    void Ended(size_t printer, const NetworkPrinterExchange& exchange) override
    {
        for (size_t q = m_firstQuery[printer]; q < m_count; ++q) {
            if (m_printerOf[q] != printer) {
                continue;
            }
            NetworkQuery& query = m_queries[q];
            m_done.OnNetworkQueryDone(query, DecodeAnswer(exchange.Answered(), exchange.Block(),
                                                          *query.record, query.bReport));
        }
    }

private:
    NetworkQuery* m_queries;
    size_t m_count;
    size_t* m_printerOf;
    size_t* m_firstQuery;
    size_t m_printers = 0;
    NetworkQueryDone& m_done;
};

// The decoding client that first tells a v3 failure of a printer not answered: once per
// exchange, for the first of the queues that share it.
class Snmpv3Client : public NetworkExchangeBatch::Client {
public:
    Snmpv3Client(DecodingClient& decoding, UsmPrinterSessions& sessions,
                 SnmpFailureReport& failures)
        : m_decoding(decoding), m_sessions(sessions), m_failures(failures)
    {
    }

    const wchar_t* Address(size_t printer) override { return m_decoding.Address(printer); }
    void Ended(size_t printer, const NetworkPrinterExchange& exchange) override
    {
        if (!exchange.Answered()) {
            bool firstTime = false;
            const NetworkQuery& query = m_decoding.FirstQuery(printer);
            const UsmFailure failure = m_sessions.Failure(query.szAddress, firstTime);
            if (failure != UsmFailure::None) {
                m_failures.OnSnmpFailure(query, failure, firstTime);
            }
        }
        m_decoding.Ended(printer, exchange);
    }

private:
    DecodingClient& m_decoding;
    UsmPrinterSessions& m_sessions;
    SnmpFailureReport& m_failures;
};

// Room to group a cycle's queries by address (DecodingClient).
struct QueryGroups {
    explicit QueryGroups(size_t count)
        : printerOf(new (std::nothrow) size_t[count == 0 ? 1 : count]),
          firstQuery(new (std::nothrow) size_t[count == 0 ? 1 : count])
    {
    }
    bool Ready() const { return printerOf && firstQuery; }

    std::unique_ptr<size_t[]> printerOf;
    std::unique_ptr<size_t[]> firstQuery;
};

// Without room to group them no printer is asked: each ends without an answer, as when the
// batch itself is short of memory.
void EndUnasked(NetworkQuery* queries, size_t count, NetworkQueryDone& done)
{
    for (size_t q = 0; q < count; ++q) {
        done.OnNetworkQueryDone(queries[q], 0);
    }
}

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
    QueryGroups groups(count);
    if (!groups.Ready()) {
        EndUnasked(queries, count, done);
        return;
    }
    DecodingClient client(queries, count, groups.printerOf.get(), groups.firstQuery.get(), done);
    NetworkExchangeBatch(options, worker.m_bVersion62).Run(client.Printers(), client);
}

void QueryNetworkPrintersV3(CThreadQueryStatus& worker, NetworkQuery* queries, size_t count,
                            NetworkQueryDone& done, const NetworkExchangeOptions& options,
                            UsmPrinterSessions& sessions, SnmpFailureReport& failures)
{
    QueryGroups groups(count);
    if (!groups.Ready()) {
        EndUnasked(queries, count, done);
        return;
    }
    DecodingClient decoding(queries, count, groups.printerOf.get(), groups.firstQuery.get(),
                            done);
    Snmpv3Client client(decoding, sessions, failures);
    NetworkExchangeBatch(options, worker.m_bVersion62).Run(decoding.Printers(), client, sessions);
}

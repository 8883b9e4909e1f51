#pragma once

#include <cstddef>

#include "network/NetworkExchangeOptions.h"
#include "network/NetworkPrinterExchange.h"

// Runs the status exchanges of many network printers side by side on the calling thread,
// so that a cycle takes about as long as its slowest printer, not the sum of them. Each
// printer gets exactly the datagrams, time-outs and pauses of its own exchange
// (NetworkPrinterExchange). At most MAX_OPEN_EXCHANGES run at once, each with one socket:
// a spooler with hundreds of network queues cannot run the process out of sockets.
class NetworkExchangeBatch {
public:
    static constexpr size_t MAX_OPEN_EXCHANGES = 64;

    // What the batch asks and tells about the printers, numbered from 0.
    class Client {
    public:
        virtual const wchar_t* Address(size_t printer) = 0;
        // As soon as the printer's exchange has ended; its block is valid when Answered().
        virtual void Ended(size_t printer, const NetworkPrinterExchange& exchange) = 0;

    protected:
        ~Client() = default;
    };

    // Gives each printer's request when the printers are not asked with the batch's own
    // SNMPv1 request and the options' community (SNMPv3: each printer's own session).
    class RequestSource {
    public:
        // The printer's request, ready to send and kept until its exchange has ended; null
        // when none can be made, and the printer ends at once without an answer.
        virtual const ReplyMatcher* Prepare(size_t printer, const wchar_t* address) = 0;

    protected:
        ~RequestSource() = default;
    };

    // With pauseBetweenTries every exchange waits 100 ms after each send and after each
    // receive that brought nothing (platform 6.2 needs the time to deliver the reply).
    NetworkExchangeBatch(const NetworkExchangeOptions& options, bool pauseBetweenTries,
                         ExchangeFamilies families = ExchangeFamilies::V4ThenV6);

    // Starts the printers in their order as sockets become free, and returns when every
    // printer's exchange has ended and the client has been told.
    void Run(size_t printers, Client& client) const;
    // The same with the requests of `source`.
    void Run(size_t printers, Client& client, RequestSource& source) const;

private:
    void RunWith(size_t printers, Client& client, RequestSource* source) const;

    const NetworkExchangeOptions& m_options;
    bool m_pauseBetweenTries;
    ExchangeFamilies m_families;
};

/*
 * Asks one printer by running a batch of one, so the caller is blocked until the exchange has
 * ended. The public variants differ in address families, in the request source and in whether the
 * caller sees the last wrong reply; they all meet in FetchOver. There a SinglePrinter serves as
 * the batch's client and holds the outcome until it is handed on.
 */
#include "network/NetworkStatusExchange.h"

#include <cstring>

#include "network/NetworkExchangeBatch.h"

namespace {

// A batch of one printer that keeps its block.
class SinglePrinter : public NetworkExchangeBatch::Client {
public:
    SinglePrinter(const wchar_t* address, BYTE (&block)[STATUS_BUFFER_SIZE])
        : m_address(address), m_block(block)
    {
    }

    const wchar_t* Address(size_t) override { return m_address; }
    void Ended(size_t, const NetworkPrinterExchange& exchange) override
    {
        answered = exchange.Answered();
        wrongReply = exchange.LastWrongReply();
        // Copied whether or not there was an answer, so the caller's earlier content is always
        // overwritten and the block counts only when the fetch returns true. m_block is a
        // reference to an array, so sizeof gives the full buffer size.
        std::memcpy(m_block, exchange.Block(), sizeof m_block);
    }

    bool answered = false;
    ReplyCheck wrongReply;

private:
    // Borrowed from the caller, like the block; the object lives only within one FetchOver call.
    const wchar_t* m_address;
    BYTE (&m_block)[STATUS_BUFFER_SIZE];
};

}  // namespace

NetworkStatusExchange::NetworkStatusExchange(const NetworkExchangeOptions& options,
                                             bool pauseBetweenTries)
    : m_options(options), m_pauseBetweenTries(pauseBetweenTries)
{
}

bool NetworkStatusExchange::Fetch(const wchar_t* address,
                                  BYTE (&block)[STATUS_BUFFER_SIZE]) const
{
    ReplyCheck wrongReply;
    return Fetch(address, block, wrongReply);
}

bool NetworkStatusExchange::Fetch(const wchar_t* address, BYTE (&block)[STATUS_BUFFER_SIZE],
                                  ReplyCheck& wrongReply) const
{
    return FetchOver(ExchangeFamilies::V4ThenV6, address, block, wrongReply);
}

bool NetworkStatusExchange::Fetch(const wchar_t* address, BYTE (&block)[STATUS_BUFFER_SIZE],
                                  ReplyCheck& wrongReply,
                                  NetworkExchangeBatch::RequestSource& source) const
{
    return FetchOver(ExchangeFamilies::V4ThenV6, address, block, wrongReply, &source);
}

// An IPv6 address as text has no IPv4 destination, so the result is false without a datagram sent.
bool NetworkStatusExchange::FetchV4(const wchar_t* address,
                                    BYTE (&block)[STATUS_BUFFER_SIZE]) const
{
    ReplyCheck wrongReply;
    return FetchOver(ExchangeFamilies::V4Only, address, block, wrongReply);
}

bool NetworkStatusExchange::FetchV6(const wchar_t* address,
                                    BYTE (&block)[STATUS_BUFFER_SIZE]) const
{
    ReplyCheck wrongReply;
    return FetchOver(ExchangeFamilies::V6Only, address, block, wrongReply);
}

bool NetworkStatusExchange::FetchOver(ExchangeFamilies families, const wchar_t* address,
                                      BYTE (&block)[STATUS_BUFFER_SIZE],
                                      ReplyCheck& wrongReply,
                                      NetworkExchangeBatch::RequestSource* source) const
{
    SinglePrinter printer(address, block);
    const NetworkExchangeBatch batch(m_options, m_pauseBetweenTries, families);
    // Without a source the batch prepares its own SNMPv1 request from the options' community.
    if (source != nullptr) {
        batch.Run(1, printer, *source);
    } else {
        batch.Run(1, printer);
    }
    // Run returns only after Ended has been called, so both results are set by now.
    wrongReply = printer.wrongReply;
    return printer.answered;
}

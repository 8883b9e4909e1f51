/*
 * Drives the exchanges of many printers from one loop. RunWith gives each printer, in order, a
 * free slot, whose index ties together its exchange, its request, its owner number and its running
 * flag. The loop fills free slots, waits in WaitForAny for a datagram or the nearest deadline,
 * then advances every running exchange. The client is called from inside that loop, so a slow
 * callback holds up the other exchanges.
 */
#include "network/NetworkExchangeBatch.h"

#include <memory>
#include <new>

#include "network/NetworkHandles.h"
#include "network/SnmpV1StatusRequest.h"

// Winsock's FD_SET silently leaves out a socket beyond FD_SETSIZE; its replies would then be
// noticed only at the deadline.
static_assert(NetworkExchangeBatch::MAX_OPEN_EXCHANGES <= FD_SETSIZE,
              "every open exchange's socket fits one readiness wait");

namespace {

// Receive windows are 5 ms: the tick count is too coarse for them.
long long NowMicroseconds()
{
    static const long long frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // Whole seconds and the remainder are scaled apart, because counter * 1000000 could overflow.
    // At 10,000,000 ticks a second, 25,000,005 ticks give 2,000,000 + 500,000 microseconds.
    return counter.QuadPart / frequency * 1000000LL +
           counter.QuadPart % frequency * 1000000LL / frequency;
}

// Waits until a watched socket has something or the earliest deadline has come.
void WaitForAny(const NetworkPrinterExchange* exchanges, const bool* running, size_t slots,
                fd_set& readable)
{
    FD_ZERO(&readable);
    long long earliest = -1;
    for (size_t i = 0; i < slots; ++i) {
        if (!running[i]) {
            continue;
        }
        // A pausing exchange has no socket to watch, but its deadline still limits the wait.
        const SOCKET s = exchanges[i].WaitingSocket();
        if (s != INVALID_SOCKET) {
            FD_SET(s, &readable);
        }
        if (earliest < 0 || exchanges[i].Deadline() < earliest) {
            earliest = exchanges[i].Deadline();
        }
    }
    const long long wait = earliest < 0 ? 0 : earliest - NowMicroseconds();
    // The set keeps the watched sockets here without a select, so the caller tries them all; they
    // are non-blocking, and an empty one just yields nothing.
    if (wait <= 0) {
        return;
    }
    // The pause is rounded up, 2,500 microseconds to 3 ms: rounded down, the thread would wake
    // early and spin through the last fraction.
    if (readable.fd_count == 0) {
        // Every exchange is pausing; a wait on no sockets is an error in Winsock.
        Sleep(static_cast<DWORD>((wait + 999) / 1000));
        return;
    }
    timeval timeout;
    timeout.tv_sec = static_cast<long>(wait / 1000000);
    timeout.tv_usec = static_cast<long>(wait % 1000000);
    if (select(0, &readable, nullptr, nullptr, &timeout) == SOCKET_ERROR) {
        FD_ZERO(&readable);
    }
}

}  // namespace

// The options are kept by reference, so they must outlive the batch.
NetworkExchangeBatch::NetworkExchangeBatch(const NetworkExchangeOptions& options,
                                           bool pauseBetweenTries, ExchangeFamilies families)
    : m_options(options), m_pauseBetweenTries(pauseBetweenTries), m_families(families)
{
}

void NetworkExchangeBatch::Run(size_t printers, Client& client) const
{
    RunWith(printers, client, nullptr);
}

void NetworkExchangeBatch::Run(size_t printers, Client& client, RequestSource& source) const
{
    RunWith(printers, client, &source);
}

void NetworkExchangeBatch::RunWith(size_t printers, Client& client, RequestSource* source) const
{
    if (printers == 0) {
        return;
    }
    // Declared before the exchanges and so destroyed after them: WSACleanup must come after their
    // sockets are closed.
    const WinsockSession session = StartWinsock();
    const ExchangeSettings settings = {m_options.port, m_options.resolve, m_pauseBetweenTries,
                                       &NowMicroseconds, m_options.timing};

    const size_t slots = printers < MAX_OPEN_EXCHANGES ? printers : MAX_OPEN_EXCHANGES;
    std::unique_ptr<NetworkPrinterExchange[]> exchanges(
        new (std::nothrow) NetworkPrinterExchange[slots]);
    // Each exchange's own request, with its own request-id.
    std::unique_ptr<SnmpV1StatusRequest[]> requests(new (std::nothrow) SnmpV1StatusRequest[slots]);
    size_t owner[MAX_OPEN_EXCHANGES] = {};
    bool running[MAX_OPEN_EXCHANGES] = {};

    // Without a Winsock session or the memory for the exchanges, no printer can be asked:
    // each ends at once without an answer, as one does whose request cannot be made.
    const NetworkPrinterExchange unanswered;
    if (!session || !exchanges || !requests) {
        for (size_t printer = 0; printer < printers; ++printer) {
            client.Ended(printer, unanswered);
        }
        return;
    }

    size_t next = 0;
    size_t active = 0;
    for (;;) {
        for (size_t i = 0; i < slots && next < printers; ++i) {
            if (running[i]) {
                continue;
            }
            owner[i] = next++;
            const wchar_t* address = client.Address(owner[i]);
            // A source's null is final; the batch's own request is no fallback. The exchange keeps
            // a pointer to the request, so requests[i] is prepared again only once slot i is free.
            const ReplyMatcher* request =
                source != nullptr ? source->Prepare(owner[i], address)
                : requests[i].Prepare(m_options.community) ? &requests[i]
                                                           : nullptr;
            if (request == nullptr) {
                client.Ended(owner[i], unanswered);
                continue;
            }
            // A host name is looked up inside Start on this thread, so the other exchanges stand
            // still until it returns.
            exchanges[i].Start(address, m_families, settings, *request);
            if (exchanges[i].Ended()) {
                client.Ended(owner[i], exchanges[i]);
            } else {
                running[i] = true;
                ++active;
            }
        }
        // Every printer started so far has ended, so there is nothing to wait for. With 100 empty
        // addresses, the first pass ends 64, the second 36, and then the run returns.
        if (active == 0) {
            if (next == printers) {
                return;
            }
            continue;
        }
        fd_set readable;
        WaitForAny(exchanges.get(), running, slots, readable);
        const long long now = NowMicroseconds();
        for (size_t i = 0; i < slots; ++i) {
            if (!running[i]) {
                continue;
            }
            // Read before Advance, which may close or replace the socket that the set was filled
            // with.
            const SOCKET s = exchanges[i].WaitingSocket();
            exchanges[i].Advance(now, s != INVALID_SOCKET && FD_ISSET(s, &readable));
            if (exchanges[i].Ended()) {
                running[i] = false;
                --active;
                client.Ended(owner[i], exchanges[i]);
            }
        }
    }
}

#include "network/NetworkExchangeBatch.h"

#include <memory>
#include <new>

#include "network/NetworkHandles.h"
#include "network/SnmpStatusRequest.h"

static_assert(NetworkExchangeBatch::MAX_OPEN_EXCHANGES <= FD_SETSIZE,
              "every open exchange's socket fits one readiness wait");

namespace {

// Receive time-outs are 5 ms: the tick count is too coarse for them.
long long NowMicroseconds()
{
    static const long long frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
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
        const SOCKET s = exchanges[i].WaitingSocket();
        if (s != INVALID_SOCKET) {
            FD_SET(s, &readable);
        }
        if (earliest < 0 || exchanges[i].Deadline() < earliest) {
            earliest = exchanges[i].Deadline();
        }
    }
    const long long wait = earliest < 0 ? 0 : earliest - NowMicroseconds();
    if (wait <= 0) {
        return;
    }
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

NetworkExchangeBatch::NetworkExchangeBatch(const NetworkExchangeOptions& options,
                                           bool pauseBetweenTries, ExchangeFamilies families)
    : m_options(options), m_pauseBetweenTries(pauseBetweenTries), m_families(families)
{
}

void NetworkExchangeBatch::Run(size_t printers, Client& client) const
{
    if (printers == 0) {
        return;
    }
    const WinsockSession session = StartWinsock();
    BYTE request[STATUS_REQUEST_CAPACITY];
    const ExchangeSettings settings = {
        request, static_cast<int>(BuildStatusRequest(m_options.community, request)),
        m_options.port, m_options.resolve, m_pauseBetweenTries, &NowMicroseconds};

    const size_t slots = printers < MAX_OPEN_EXCHANGES ? printers : MAX_OPEN_EXCHANGES;
    std::unique_ptr<NetworkPrinterExchange[]> exchanges(
        new (std::nothrow) NetworkPrinterExchange[slots]);
    size_t owner[MAX_OPEN_EXCHANGES] = {};
    bool running[MAX_OPEN_EXCHANGES] = {};

    // Without a Winsock session, a request or the memory for the exchanges, no printer can
    // be asked: each ends at once without an answer.
    if (!session || settings.requestLength == 0 || !exchanges) {
        const NetworkPrinterExchange unanswered;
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
            exchanges[i].Start(client.Address(owner[i]), m_families, settings);
            if (exchanges[i].Ended()) {
                client.Ended(owner[i], exchanges[i]);
            } else {
                running[i] = true;
                ++active;
            }
        }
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

#include "network/NetworkPrinterExchange.h"

#include <ws2tcpip.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "framework/Pause.h"
#include "network/AddressLiteral.h"
#include "network/SnmpStatusReply.h"

namespace {

constexpr int ADDRESS_UNITS = 63;
constexpr int ADDRESS_BYTES = 64;
constexpr long long RECEIVE_TIMEOUT_US = 5000;
constexpr DWORD PAUSE_MS = 100;
constexpr int SEND_PASSES = 3;
constexpr int RECEIVES_PER_PASS = 3;

// The sockets functions take the address in the system's ANSI code page. False for an
// empty text (the port monitor reported no address): the resolver would take that for the
// local computer, and the sockets library for "any address".
bool ToAnsiAddress(const wchar_t* address, char (&ansi)[ADDRESS_BYTES])
{
    const int units = static_cast<int>(wcsnlen(address, ADDRESS_UNITS));
    const int bytes = units == 0 ? 0
                                 : WideCharToMultiByte(CP_ACP, 0, address, units, ansi,
                                                       ADDRESS_BYTES - 1, nullptr, nullptr);
    ansi[bytes > 0 ? bytes : 0] = '\0';
    return ansi[0] != '\0';
}

// The IPv4 destination: an IPv4 address as written, or the first IPv4 address of a host
// name. An IPv6 address has none and is left to the IPv6 attempt without a lookup.
bool ResolveV4(ResolveAddressFn resolve, const char* address, in_addr& result)
{
    switch (AddressLiteralFamily(address)) {
    case AF_INET:
        // 255.255.255.255 reads as INADDR_NONE as well; no printer answers from there.
        result.s_addr = inet_addr(address);
        return result.s_addr != INADDR_NONE;
    case AF_INET6:
        return false;
    default:
        break;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    AddrInfo found;
    if (resolve(address, nullptr, &hints, found.Receive()) != 0 || !found) {
        return false;
    }
    result = reinterpret_cast<const sockaddr_in*>(found.Get()->ai_addr)->sin_addr;
    return true;
}

// A reply counts only from the address and port the request went to: anything else on the
// socket is some other host's datagram.
bool IsFromDestination(const sockaddr_storage& sender, int senderLength,
                       const sockaddr_storage& destination)
{
    if (sender.ss_family != destination.ss_family) {
        return false;
    }
    if (sender.ss_family == AF_INET && senderLength >= static_cast<int>(sizeof(sockaddr_in))) {
        const auto& from = reinterpret_cast<const sockaddr_in&>(sender);
        const auto& to = reinterpret_cast<const sockaddr_in&>(destination);
        return from.sin_port == to.sin_port && from.sin_addr.s_addr == to.sin_addr.s_addr;
    }
    if (sender.ss_family == AF_INET6 &&
        senderLength >= static_cast<int>(sizeof(sockaddr_in6))) {
        const auto& from = reinterpret_cast<const sockaddr_in6&>(sender);
        const auto& to = reinterpret_cast<const sockaddr_in6&>(destination);
        return from.sin6_port == to.sin6_port &&
               std::memcmp(&from.sin6_addr, &to.sin6_addr, sizeof from.sin6_addr) == 0;
    }
    return false;
}

// The exchange waits by deadline and polls, so its socket must never block a step.
bool MakeNonBlocking(SOCKET s)
{
    u_long nonBlocking = 1;
    return ioctlsocket(s, FIONBIO, &nonBlocking) == 0;
}

}  // namespace

void NetworkPrinterExchange::Start(const wchar_t* address, ExchangeFamilies families,
                                   const ExchangeSettings& settings)
{
    m_settings = settings;
    m_families = families;
    m_answered = false;
    std::memset(m_reply, 0, sizeof m_reply);
    std::memset(m_block, 0, sizeof m_block);
    m_socket.Reset();
    m_stage = Stage::Ended;
    if (!ToAnsiAddress(address, m_address)) {
        return;
    }
    const bool begun = families == ExchangeFamilies::V6Only ? BeginV6() : BeginV4();
    if (!begun) {
        NextAttempt();
    }
    if (!Ended()) {
        Advance(m_settings.clock(), false);
    }
}

bool NetworkPrinterExchange::BeginV4()
{
    m_v4 = true;
    m_socket.Reset(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (!m_socket || !MakeNonBlocking(m_socket.Get())) {
        return false;
    }
    // Any local address, a port of the system's choice; a failed bind leaves that to the
    // first send.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    bind(m_socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local);

    m_destination = sockaddr_storage{};
    auto& destination = reinterpret_cast<sockaddr_in&>(m_destination);
    destination.sin_family = AF_INET;
    destination.sin_port = htons(m_settings.port);
    m_destinationLength = sizeof destination;
    if (!ResolveV4(m_settings.resolve, m_address, destination.sin_addr)) {
        return false;
    }
    m_pass = 0;
    m_stage = Stage::Send;
    return true;
}

bool NetworkPrinterExchange::BeginV6()
{
    m_v4 = false;
    m_socket.Reset();
    char service[8];
    std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(m_settings.port));
    addrinfo hints{};
    hints.ai_family = AF_INET6;
    hints.ai_socktype = SOCK_DGRAM;
    AddrInfo found;
    if (m_settings.resolve(m_address, service, &hints, found.Receive()) != 0 || !found ||
        found.Get()->ai_addrlen > sizeof m_destination) {
        return false;
    }
    const addrinfo& first = *found.Get();
    m_socket.Reset(socket(first.ai_family, first.ai_socktype, first.ai_protocol));
    if (!m_socket || !MakeNonBlocking(m_socket.Get())) {
        return false;
    }
    m_destination = sockaddr_storage{};
    std::memcpy(&m_destination, first.ai_addr, first.ai_addrlen);
    m_destinationLength = static_cast<int>(first.ai_addrlen);
    m_pass = 0;
    m_stage = Stage::Send;
    return true;
}

// After an attempt without a reply, or one that could not begin: IPv6 follows IPv4 when the
// caller asked for both; otherwise the exchange ends without an answer.
void NetworkPrinterExchange::NextAttempt()
{
    if (m_v4 && m_families == ExchangeFamilies::V4ThenV6 && BeginV6()) {
        return;
    }
    End(false);
}

void NetworkPrinterExchange::Advance(long long now, bool readable)
{
    for (;;) {
        switch (m_stage) {
        case Stage::Send:
            Send();
            break;
        case Stage::PauseAfterSend:
            if (now < m_deadline) {
                return;
            }
            BeginReceive(now);
            break;
        case Stage::Receive: {
            // A datagram that came in just at the deadline is still taken, as a blocking
            // receive would have.
            if (!readable && now < m_deadline) {
                return;
            }
            readable = false;
            const int taken = TakeDatagram();
            if (taken > 0) {
                End(true);
                return;
            }
            if (taken < 0 && now < m_deadline) {
                return;
            }
            ReceivedNothing(now);
            break;
        }
        case Stage::PauseAfterReceive:
            if (now < m_deadline) {
                return;
            }
            AfterNothing(now);
            break;
        case Stage::Ended:
            return;
        }
    }
}

void NetworkPrinterExchange::Send()
{
    // An attempt's first send follows its name lookup at once: its time is read afresh.
    const long long now = m_settings.clock();
    const char* data = reinterpret_cast<const char*>(m_settings.request);
    const sockaddr* destination = reinterpret_cast<const sockaddr*>(&m_destination);
    if (sendto(m_socket.Get(), data, m_settings.requestLength, 0, destination,
               m_destinationLength) == SOCKET_ERROR) {
        sendto(m_socket.Get(), data, m_settings.requestLength, 0, destination,
               m_destinationLength);
    }
    ++m_pass;
    m_receives = 0;
    if (m_settings.pauseBetweenTries) {
        m_stage = Stage::PauseAfterSend;
        m_deadline = now + PauseLength(PAUSE_MS) * 1000LL;
    } else {
        BeginReceive(now);
    }
}

void NetworkPrinterExchange::BeginReceive(long long now)
{
    m_stage = Stage::Receive;
    m_deadline = now + RECEIVE_TIMEOUT_US;
}

int NetworkPrinterExchange::TakeDatagram()
{
    sockaddr_storage sender{};
    int senderLength = sizeof sender;
    const int received = recvfrom(m_socket.Get(), reinterpret_cast<char*>(m_reply),
                                  sizeof m_reply, 0, reinterpret_cast<sockaddr*>(&sender),
                                  &senderLength);
    if (received == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
        return -1;
    }
    // Errors, strangers' datagrams and replies that are not a printer's answer with the
    // status block (an agent's error reply, for one) all count as nothing.
    return received > 0 && IsFromDestination(sender, senderLength, m_destination) &&
                   ExtractStatusBlock(m_reply, static_cast<size_t>(received), m_block)
               ? 1
               : 0;
}

void NetworkPrinterExchange::ReceivedNothing(long long now)
{
    ++m_receives;
    if (m_settings.pauseBetweenTries) {
        m_stage = Stage::PauseAfterReceive;
        m_deadline = now + PauseLength(PAUSE_MS) * 1000LL;
    } else {
        AfterNothing(now);
    }
}

void NetworkPrinterExchange::AfterNothing(long long now)
{
    if (m_receives < RECEIVES_PER_PASS) {
        BeginReceive(now);
    } else if (m_pass < SEND_PASSES) {
        m_stage = Stage::Send;
    } else {
        NextAttempt();
    }
}

void NetworkPrinterExchange::End(bool answered)
{
    m_answered = answered;
    m_socket.Reset();
    m_stage = Stage::Ended;
}

SOCKET NetworkPrinterExchange::WaitingSocket() const
{
    return m_stage == Stage::Receive ? m_socket.Get() : INVALID_SOCKET;
}

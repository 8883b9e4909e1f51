#include "network/NetworkPrinterExchange.h"

#include <ws2tcpip.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <utility>

#include "framework/Pause.h"
#include "network/AddressLiteral.h"

namespace {

constexpr DWORD PAUSE_MS = 100;
// Datagrams read in one step before the others' exchanges get their turn again: a flood
// cannot hold up the batch, and what it leaves is read at the next step.
constexpr int DATAGRAMS_PER_STEP = 32;

// The sockets functions take the address in the system's ANSI code page. False for an
// empty text (the port monitor reported no address: the resolver would take that for the
// local computer, and the sockets library for "any address") and for a text longer than a
// host name can be, which is refused whole rather than cut.
template <size_t N>
bool ToAnsiAddress(const wchar_t* address, char (&ansi)[N])
{
    const size_t units = wcsnlen(address, PRINTER_ADDRESS_MAX + 1);
    const int bytes = units == 0 || units > PRINTER_ADDRESS_MAX
                          ? 0
                          : WideCharToMultiByte(CP_ACP, 0, address, static_cast<int>(units),
                                                ansi, static_cast<int>(N - 1), nullptr, nullptr);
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
                                   const ExchangeSettings& settings, const ReplyMatcher& request)
{
    m_settings = settings;
    m_request = &request;
    m_families = families;
    m_answered = false;
    m_refused = false;
    m_wrongReply = ReplyCheck{};
    m_v6Tried = false;
    std::memset(m_block, 0, sizeof m_block);
    m_socket.Reset();
    m_stage = Stage::Ended;
    const long long now = m_settings.clock();
    m_budgetEnd = now + m_settings.timing.budgetUs;
    if (!ToAnsiAddress(address, m_address)) {
        return;
    }
    const bool begun = families == ExchangeFamilies::V6Only ? BeginV6() : BeginV4();
    if (!begun) {
        NextAttempt(now);
    }
    if (!Ended()) {
        Advance(m_settings.clock(), false);
    }
}

bool NetworkPrinterExchange::BeginV4()
{
    m_v4 = true;
    Socket udp(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (!udp || !MakeNonBlocking(udp.Get())) {
        return false;
    }
    // Any local address, a port of the system's choice; a failed bind leaves that to the
    // first send.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    bind(udp.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local);

    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(m_settings.port);
    if (!ResolveV4(m_settings.resolve, m_address, destination.sin_addr)) {
        return false;
    }
    m_destination = sockaddr_storage{};
    std::memcpy(&m_destination, &destination, sizeof destination);
    m_destinationLength = sizeof destination;
    m_socket = std::move(udp);
    // An IPv6 attempt that may follow (a host name's) gets the second half of a budget.
    const bool v6MayFollow = m_families == ExchangeFamilies::V4ThenV6 &&
                             AddressLiteralFamily(m_address) != AF_INET;
    BeginAttempt(v6MayFollow ? m_budgetEnd - m_settings.timing.budgetUs / 2 : m_budgetEnd);
    return true;
}

// Leaves the IPv4 attempt as it is when the address has no IPv6 destination.
bool NetworkPrinterExchange::BeginV6()
{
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
    Socket udp(socket(first.ai_family, first.ai_socktype, first.ai_protocol));
    if (!udp || !MakeNonBlocking(udp.Get())) {
        return false;
    }
    m_v4 = false;
    m_destination = sockaddr_storage{};
    std::memcpy(&m_destination, first.ai_addr, first.ai_addrlen);
    m_destinationLength = static_cast<int>(first.ai_addrlen);
    m_socket = std::move(udp);
    BeginAttempt(m_budgetEnd);
    return true;
}

void NetworkPrinterExchange::BeginAttempt(long long attemptEnd)
{
    m_attemptEnd = attemptEnd;
    m_pass = 0;
    m_stage = Stage::Send;
}

// After an attempt without an answer, or one that could not begin: IPv6 follows IPv4 when the
// caller asked for both. With a budget, an IPv4 attempt that no IPv6 attempt can follow goes
// on with the rest of the time; otherwise the exchange ends without an answer.
void NetworkPrinterExchange::NextAttempt(long long now)
{
    if (m_v4 && m_families == ExchangeFamilies::V4ThenV6 && !m_v6Tried) {
        m_v6Tried = true;
        if (BeginV6()) {
            return;
        }
    }
    if (m_settings.timing.budgetUs > 0 && m_v4 && m_socket && now < m_budgetEnd) {
        m_attemptEnd = m_budgetEnd;
        m_stage = Stage::Send;
        return;
    }
    End(false);
}

void NetworkPrinterExchange::Advance(long long now, bool readable)
{
    for (;;) {
        switch (m_stage) {
        case Stage::Send:
            Send(false);
            break;
        case Stage::PauseAfterSend:
            if (now < m_deadline) {
                return;
            }
            BeginReceive(now);
            break;
        case Stage::Receive:
            // A datagram that came in just at the deadline is still taken, as a blocking
            // receive would have.
            if (readable || now >= m_deadline) {
                readable = false;
                const Take taken = TakeDatagrams();
                if (taken == Take::Answer || taken == Take::Refused) {
                    m_refused = taken == Take::Refused;
                    End(taken == Take::Answer);
                    return;
                }
                if (taken == Take::Resend) {
                    // The protocol's next request goes out at once; it is no new try.
                    Send(true);
                    break;
                }
                if (taken == Take::Failed) {
                    // The socket is out of order for this window; its time still runs out.
                    m_socketFailed = true;
                }
            }
            if (now < m_deadline) {
                return;
            }
            WindowEnded(now);
            break;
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

void NetworkPrinterExchange::Send(bool protocolStep)
{
    // An attempt's first send follows its name lookup at once: its time is read afresh.
    const long long now = m_settings.clock();
    const char* data = reinterpret_cast<const char*>(m_request->Request());
    const int length = m_request->RequestLength();
    const sockaddr* destination = reinterpret_cast<const sockaddr*>(&m_destination);
    if (sendto(m_socket.Get(), data, length, 0, destination, m_destinationLength) ==
        SOCKET_ERROR) {
        sendto(m_socket.Get(), data, length, 0, destination, m_destinationLength);
    }
    if (!protocolStep) {
        ++m_pass;
    }
    m_windows = 0;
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
    m_socketFailed = false;
    m_deadline = now + m_settings.timing.windowUs;
    if (m_settings.timing.budgetUs > 0 && m_deadline > m_attemptEnd) {
        m_deadline = m_attemptEnd > now ? m_attemptEnd : now;
    }
}

NetworkPrinterExchange::Take NetworkPrinterExchange::TakeDatagrams()
{
    for (int i = 0; i < DATAGRAMS_PER_STEP; ++i) {
        sockaddr_storage sender{};
        int senderLength = sizeof sender;
        const int received = recvfrom(m_socket.Get(), reinterpret_cast<char*>(m_reply),
                                      sizeof m_reply, 0, reinterpret_cast<sockaddr*>(&sender),
                                      &senderLength);
        if (received == SOCKET_ERROR) {
            switch (WSAGetLastError()) {
            case WSAEWOULDBLOCK:
                return Take::Nothing;
            // A datagram too long for any reply is cut and gone; a reset is what an ICMP
            // message left, which anyone can send: both are dropped like strangers' datagrams.
            case WSAEMSGSIZE:
            case WSAECONNRESET:
            case WSAENETRESET:
                continue;
            default:
                return Take::Failed;
            }
        }
        // Strangers' datagrams and whatever is not the answer to this request are dropped;
        // a reply of the printer that is no answer is kept for the support tool's words.
        if (!IsFromDestination(sender, senderLength, m_destination)) {
            continue;
        }
        const ReplyCheck check = m_request->Match(m_reply, static_cast<size_t>(received), m_block);
        switch (check.verdict) {
        case ReplyVerdict::Answer:
            return Take::Answer;
        case ReplyVerdict::Resend:
            return Take::Resend;
        case ReplyVerdict::Refused:
            return Take::Refused;
        default:
            break;
        }
        if (check.verdict == ReplyVerdict::WrongReply) {
            m_wrongReply = check;
        }
    }
    return Take::Nothing;
}

void NetworkPrinterExchange::WindowEnded(long long now)
{
    ++m_windows;
    if (m_settings.pauseBetweenTries) {
        m_stage = Stage::PauseAfterReceive;
        m_deadline = now + PauseLength(PAUSE_MS) * 1000LL;
    } else {
        AfterNothing(now);
    }
}

void NetworkPrinterExchange::AfterNothing(long long now)
{
    if (m_windows < m_settings.timing.windowsPerPass) {
        BeginReceive(now);
    } else if (MoreTries(now)) {
        m_stage = Stage::Send;
    } else {
        NextAttempt(now);
    }
}

bool NetworkPrinterExchange::MoreTries(long long now) const
{
    return m_settings.timing.budgetUs > 0 ? now < m_attemptEnd
                                          : m_pass < m_settings.timing.passes;
}

void NetworkPrinterExchange::End(bool answered)
{
    m_answered = answered;
    m_socket.Reset();
    m_stage = Stage::Ended;
}

SOCKET NetworkPrinterExchange::WaitingSocket() const
{
    return m_stage == Stage::Receive && !m_socketFailed ? m_socket.Get() : INVALID_SOCKET;
}

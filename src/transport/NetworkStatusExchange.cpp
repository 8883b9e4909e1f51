/*
 * Asks one printer for its status block over UDP. Fetch tries IPv4 and then IPv6; each path starts
 * Winsock, converts the address, opens a socket and hands it with the destination to Exchange,
 * which does the sending and receiving for both. Exchange repeats the request a few times and
 * takes the first datagram from the destination that yields a block. Nothing is kept between calls
 * but the options and the wish for pauses, and a failure at any step shows only as false.
 */
#include "transport/NetworkStatusExchange.h"

#include <ws2tcpip.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "framework/Pause.h"
#include "transport/NetworkHandles.h"
#include "transport/SnmpStatusReply.h"
#include "transport/SnmpStatusRequest.h"

namespace {

// Longer addresses are cut to this many units; the byte buffer has one more place for the
// terminator.
constexpr int ADDRESS_UNITS = 63;
constexpr int ADDRESS_BYTES = 64;
// Short, because a receive that finds nothing is simply tried again, up to nine times (3 passes of
// 3).
constexpr DWORD RECEIVE_TIMEOUT_MS = 5;
constexpr DWORD PAUSE_MS = 100;
constexpr int SEND_PASSES = 3;
constexpr int RECEIVES_PER_PASS = 3;

// The sockets functions take the address in the system's ANSI code page. False for an
// empty text (the port monitor reported no address): the resolver would take that for the
// local computer, and the sockets library for "any address".
bool ToAnsiAddress(const wchar_t* address, char (&ansi)[ADDRESS_BYTES])
{
    // With an explicit length WideCharToMultiByte writes no terminator, so it is added below. It
    // returns 0 when the converted text does not fit, which ends as an empty text and false.
    const int units = static_cast<int>(wcsnlen(address, ADDRESS_UNITS));
    const int bytes = units == 0 ? 0
                                 : WideCharToMultiByte(CP_ACP, 0, address, units, ansi,
                                                       ADDRESS_BYTES - 1, nullptr, nullptr);
    ansi[bytes > 0 ? bytes : 0] = '\0';
    return ansi[0] != '\0';
}

bool StartsWithAsciiLetter(const char* text)
{
    return (text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z');
}

// The first IPv4 address of a host name, or of a dotted address text.
bool ResolveV4(ResolveAddressFn resolve, const char* address, in_addr& result)
{
    // The first character alone decides: a letter goes to the resolver, anything else is read as a
    // dotted address. An IPv6 text fails either way, which leaves it to FetchV6.
    if (StartsWithAsciiLetter(address)) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        AddrInfo found;
        if (resolve(address, nullptr, &hints, found.Receive()) != 0 || !found) {
            return false;
        }
        // The cast relies on the AF_INET hint. The address is copied out, so the result does not
        // depend on the list.
        result = reinterpret_cast<const sockaddr_in*>(found.Get()->ai_addr)->sin_addr;
        return true;
    }
    // 255.255.255.255 reads as INADDR_NONE as well; no printer answers from there.
    result.s_addr = inet_addr(address);
    // inet_addr already gives network byte order, as sin_addr needs it.
    return result.s_addr != INADDR_NONE;
}

// A reply counts only from the address and port the request went to: anything else on the
// socket is some other host's datagram.
bool IsFromDestination(const sockaddr_storage& sender, int senderLength,
                       const sockaddr* destination)
{
    if (sender.ss_family != destination->sa_family) {
        return false;
    }
    // The length is checked before the cast, so that only a complete address is compared.
    if (sender.ss_family == AF_INET && senderLength >= static_cast<int>(sizeof(sockaddr_in))) {
        const auto& from = reinterpret_cast<const sockaddr_in&>(sender);
        const auto& to = *reinterpret_cast<const sockaddr_in*>(destination);
        return from.sin_port == to.sin_port && from.sin_addr.s_addr == to.sin_addr.s_addr;
    }
    if (sender.ss_family == AF_INET6 &&
        senderLength >= static_cast<int>(sizeof(sockaddr_in6))) {
        const auto& from = reinterpret_cast<const sockaddr_in6&>(sender);
        const auto& to = *reinterpret_cast<const sockaddr_in6*>(destination);
        // Scope and flow information are not compared, only port and address.
        return from.sin6_port == to.sin6_port &&
               std::memcmp(&from.sin6_addr, &to.sin6_addr, sizeof from.sin6_addr) == 0;
    }
    return false;
}

}  // namespace

NetworkStatusExchange::NetworkStatusExchange(const NetworkExchangeOptions& options,
                                             bool pauseBetweenTries)
    : m_options(options), m_pauseBetweenTries(pauseBetweenTries)
{
}

// IPv6 starts only after the whole IPv4 attempt has failed, so a silent printer that resolves both
// ways costs the waits of both.
bool NetworkStatusExchange::Fetch(const wchar_t* address,
                                  BYTE (&block)[STATUS_BUFFER_SIZE]) const
{
    return FetchV4(address, block) || FetchV6(address, block);
}

bool NetworkStatusExchange::FetchV4(const wchar_t* address,
                                    BYTE (&block)[STATUS_BUFFER_SIZE]) const
{
    // Declared before the socket and so destroyed after it: the socket must be closed while
    // Winsock is still up.
    const WinsockSession session = StartWinsock();
    if (!session) {
        return false;
    }
    const Socket udp(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (!udp) {
        return false;
    }
    char ansi[ADDRESS_BYTES];
    if (!ToAnsiAddress(address, ansi)) {
        return false;
    }

    // Any local address, a port of the system's choice; a failed bind leaves that to the
    // first send.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    bind(udp.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local);

    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    // FetchV4 sets the port itself, since ResolveV4 passes no service to the resolver; FetchV6
    // gets it filled in by the resolver.
    destination.sin_port = htons(m_options.port);
    if (!ResolveV4(m_options.resolve, ansi, destination.sin_addr)) {
        return false;
    }
    return Exchange(udp.Get(), reinterpret_cast<const sockaddr*>(&destination),
                    sizeof destination, block);
}

bool NetworkStatusExchange::FetchV6(const wchar_t* address,
                                    BYTE (&block)[STATUS_BUFFER_SIZE]) const
{
    const WinsockSession session = StartWinsock();
    if (!session) {
        return false;
    }
    char ansi[ADDRESS_BYTES];
    if (!ToAnsiAddress(address, ansi)) {
        return false;
    }
    char service[8];
    // Five digits at most and the terminator, so eight bytes are enough.
    std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(m_options.port));

    addrinfo hints{};
    hints.ai_family = AF_INET6;
    hints.ai_socktype = SOCK_DGRAM;
    AddrInfo found;
    if (m_options.resolve(ansi, service, &hints, found.Receive()) != 0 || !found) {
        return false;
    }
    // Only the first result is tried. It points into the list held by found, which has to live
    // until Exchange returns.
    const addrinfo& first = *found.Get();
    const Socket udp(socket(first.ai_family, first.ai_socktype, first.ai_protocol));
    if (!udp) {
        return false;
    }
    return Exchange(udp.Get(), first.ai_addr, static_cast<int>(first.ai_addrlen), block);
}

// Sends the request and waits for the block. On false the contents of block mean nothing, so
// callers go by the result. With pauses the waits asked for add up to 3 x (100 + 3 x (5 + 100)) =
// 1245 ms, without them to 9 x 5 = 45 ms.
bool NetworkStatusExchange::Exchange(SOCKET udp, const sockaddr* destination,
                                     int destinationLength,
                                     BYTE (&block)[STATUS_BUFFER_SIZE]) const
{
    BYTE request[STATUS_REQUEST_CAPACITY];
    const int requestLength = static_cast<int>(BuildStatusRequest(m_options.community, request));
    // Zero means an empty or overlong community, and then nothing is sent. A community of 6 bytes
    // gives 45.
    if (requestLength == 0) {
        return false;
    }
    const DWORD timeout = RECEIVE_TIMEOUT_MS;
    setsockopt(udp, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);

    BYTE reply[STATUS_BUFFER_SIZE] = {};
    for (int pass = 0; pass < SEND_PASSES; ++pass) {
        const char* data = reinterpret_cast<const char*>(request);
        // A failed send is repeated once at once. The second result is not looked at: the receives
        // run anyway and may still find an answer to an earlier pass, as each pass sends the same
        // bytes.
        if (sendto(udp, data, requestLength, 0, destination, destinationLength) ==
            SOCKET_ERROR) {
            sendto(udp, data, requestLength, 0, destination, destinationLength);
        }
        // Gives the printer time to answer before the first short receive.
        PauseIfAsked();
        for (int receive = 0; receive < RECEIVES_PER_PASS; ++receive) {
            sockaddr_storage sender{};
            int senderLength = sizeof sender;
            // A datagram larger than the buffer comes back as an error, not as a cut reply.
            const int received =
                recvfrom(udp, reinterpret_cast<char*>(reply), sizeof reply, 0,
                         reinterpret_cast<sockaddr*>(&sender), &senderLength);
            // Time-outs, errors, strangers' datagrams and replies that are not a printer's
            // answer with the status block (an agent's error reply, for one) count as nothing.
            if (received > 0 && IsFromDestination(sender, senderLength, destination) &&
                ExtractStatusBlock(reply, static_cast<size_t>(received), block)) {
                return true;
            }
            PauseIfAsked();
        }
    }
    return false;
}

void NetworkStatusExchange::PauseIfAsked() const
{
    if (m_pauseBetweenTries) {
        Pause(PAUSE_MS);
    }
}

#pragma once

#include <winsock2.h>

#include "network/NetworkExchangeOptions.h"
#include "network/NetworkHandles.h"
#include "statusblock/StatusBlock.h"

// Which address families an exchange tries. The worker's exchange tries IPv4 and, when that
// brings no reply or the address is no IPv4 address or IPv4 name, IPv6; the support tool and
// the tests may ask for one family alone.
enum class ExchangeFamilies { V4ThenV6, V4Only, V6Only };

// The exchanges' monotonic clock, in microseconds.
using MicrosecondClockFn = long long (*)();

// What every exchange of one batch shares.
struct ExchangeSettings {
    const BYTE* request;  // the SNMP status request
    int requestLength;
    USHORT port;
    ResolveAddressFn resolve;
    bool pauseBetweenTries;  // 100 ms after each send and each receive that brought nothing
    MicrosecondClockFn clock;
};

// One network printer's status exchange, cut into steps that never block, so that the
// exchanges of a cycle can wait for their printers side by side (NetworkExchangeBatch).
// Per printer it does exactly what a blocking exchange does: per attempt up to three send
// passes (a send that reports an error is sent once more), each followed by up to three
// receives of 5 ms; a receive counts only when it is a printer's answer with the status block
// from the destination's address and port. Times are in microseconds of the settings' clock.
// Each send takes its time from the clock itself: the name lookup that begins an attempt
// may take long, and must not eat into the pause and the receive windows after the send.
class NetworkPrinterExchange {
public:
    // Begins the first attempt; only the first 63 units of the address are used. An address
    // that resolves nowhere ends the exchange here, before anything is sent.
    void Start(const wchar_t* address, ExchangeFamilies families,
               const ExchangeSettings& settings);
    // Goes as far as the time allows; `readable` says that the waiting socket has something.
    void Advance(long long now, bool readable);

    bool Ended() const { return m_stage == Stage::Ended; }
    bool Answered() const { return m_answered; }
    // The status block at the start of a zero-filled buffer, once Answered().
    const BYTE (&Block() const)[STATUS_BUFFER_SIZE] { return m_block; }
    // The socket to watch for a reply; INVALID_SOCKET while pausing and after the end.
    SOCKET WaitingSocket() const;
    // When the current receive times out or the current pause is over.
    long long Deadline() const { return m_deadline; }

private:
    enum class Stage { Send, PauseAfterSend, Receive, PauseAfterReceive, Ended };

    bool BeginV4();
    bool BeginV6();
    void NextAttempt();
    void Send();
    void BeginReceive(long long now);
    // 1: a reply that counts; 0: a datagram or error that counts as nothing; -1: nothing yet.
    int TakeDatagram();
    void ReceivedNothing(long long now);
    void AfterNothing(long long now);
    void End(bool answered);

    ExchangeSettings m_settings{};
    ExchangeFamilies m_families = ExchangeFamilies::V4ThenV6;
    char m_address[64] = {};
    bool m_v4 = false;
    Socket m_socket;
    sockaddr_storage m_destination{};
    int m_destinationLength = 0;
    Stage m_stage = Stage::Ended;
    int m_pass = 0;
    int m_receives = 0;
    long long m_deadline = 0;
    bool m_answered = false;
    BYTE m_reply[STATUS_BUFFER_SIZE] = {};
    BYTE m_block[STATUS_BUFFER_SIZE] = {};
};

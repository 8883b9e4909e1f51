#pragma once

#include <winsock2.h>

#include "network/NetworkExchangeOptions.h"
#include "network/NetworkHandles.h"
#include "network/ReplyMatcher.h"
#include "statusblock/StatusBlock.h"

// Which address families an exchange tries. The worker's exchange tries IPv4 and, when that
// brings no reply or the address is no IPv4 address or IPv4 name, IPv6; the support tool and
// the tests may ask for one family alone.
enum class ExchangeFamilies { V4ThenV6, V4Only, V6Only };

// The exchanges' monotonic clock, in microseconds.
using MicrosecondClockFn = long long (*)();

// The longest address text an exchange looks up: a host name of 253 characters, the most
// DNS carries. A longer text is refused whole rather than cut, which would ask another host.
constexpr int PRINTER_ADDRESS_MAX = 253;

// What every exchange of one batch shares.
struct ExchangeSettings {
    USHORT port;
    ResolveAddressFn resolve;
    bool pauseBetweenTries;  // 100 ms after each send and each receive window that brought nothing
    MicrosecondClockFn clock;
    ExchangeTiming timing;
};

// One network printer's status exchange, cut into steps that never block, so that the
// exchanges of a cycle can wait for their printers side by side (NetworkExchangeBatch).
// Per printer it does what a blocking exchange does: per attempt its tries (a send that
// reports an error is sent once more), each followed by its receive windows (ExchangeTiming).
// A window ends when its time is up or the answer came: a datagram from another address or
// port, one that is not the reply to this request, or a reply that is no answer, is read and
// dropped, and the window goes on. Times are in microseconds of the settings' clock. Each
// send takes its time from the clock itself: the name lookup that begins an attempt may take
// long, and must not eat into the pause and the receive windows after the send.
class NetworkPrinterExchange {
public:
    // Begins the first attempt, sending `request`'s datagram; `request` must outlive the
    // exchange. An address that is empty, longer than PRINTER_ADDRESS_MAX or resolves nowhere
    // ends the exchange here, before anything is sent.
    void Start(const wchar_t* address, ExchangeFamilies families,
               const ExchangeSettings& settings, const ReplyMatcher& request);
    // Goes as far as the time allows; `readable` says that the waiting socket has something.
    void Advance(long long now, bool readable);

    bool Ended() const { return m_stage == Stage::Ended; }
    bool Answered() const { return m_answered; }
    // The printer refused the request for a reason its protocol names (ReplyVerdict::Refused);
    // the request's matcher tells the reason.
    bool Refused() const { return m_refused; }
    // The last reply of the printer to this request that was no answer (verdict WrongReply),
    // else a Drop verdict: what the support tool tells when no answer came.
    const ReplyCheck& LastWrongReply() const { return m_wrongReply; }
    // The status block at the start of a zero-filled buffer, once Answered().
    const BYTE (&Block() const)[STATUS_BUFFER_SIZE] { return m_block; }
    // The socket to watch for a reply; INVALID_SOCKET while pausing and after the end.
    SOCKET WaitingSocket() const;
    // When the current receive window or the current pause is over.
    long long Deadline() const { return m_deadline; }

private:
    enum class Stage { Send, PauseAfterSend, Receive, PauseAfterReceive, Ended };
    enum class Take { Answer, Nothing, Failed, Resend, Refused };

    bool BeginV4();
    bool BeginV6();
    void BeginAttempt(long long attemptEnd);
    void NextAttempt(long long now);
    void Send(bool protocolStep);
    void BeginReceive(long long now);
    Take TakeDatagrams();
    void WindowEnded(long long now);
    void AfterNothing(long long now);
    bool MoreTries(long long now) const;
    void End(bool answered);

    ExchangeSettings m_settings{};
    const ReplyMatcher* m_request = nullptr;
    ExchangeFamilies m_families = ExchangeFamilies::V4ThenV6;
    // In the system's ANSI code page, where a character may take two bytes.
    char m_address[2 * PRINTER_ADDRESS_MAX + 1] = {};
    bool m_v4 = false;
    bool m_v6Tried = false;
    Socket m_socket;
    sockaddr_storage m_destination{};
    int m_destinationLength = 0;
    Stage m_stage = Stage::Ended;
    int m_pass = 0;
    int m_windows = 0;
    bool m_socketFailed = false;  // the current window only waits for its time
    long long m_deadline = 0;
    long long m_budgetEnd = 0;   // with a budget: when the last try must be over
    long long m_attemptEnd = 0;  // with a budget: when this attempt's tries are over
    bool m_answered = false;
    bool m_refused = false;
    ReplyCheck m_wrongReply;
    BYTE m_reply[REPLY_DATAGRAM_CAPACITY] = {};
    BYTE m_block[STATUS_BUFFER_SIZE] = {};
};

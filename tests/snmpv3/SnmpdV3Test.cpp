/*
 * Runs the SNMPv3 session against a live snmpd on the loopback address and compares the outcome
 * with what the same peer gives over version 1. The fixture owns a connected UDP socket, the
 * crypto provider, a key cache and a clock that tests can move. Exchange() carries the session's
 * requests out and the datagrams back in until a step ends the cycle or a wait runs out. A test
 * may keep one UsmSession over several exchanges to see what it remembers, or make a new one to
 * force discovery.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/SnmpdPeer.h"
#include "network/NetworkHandles.h"
#include "network/SnmpStatusObject.h"
#include "network/SnmpV1StatusRequest.h"
#include "snmpv3/CngUsmCrypto.h"
#include "snmpv3/SystemUsmClock.h"
#include "snmpv3/UsmClock.h"
#include "snmpv3/UsmSession.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A clock the test may move on, as a printer's restart would seem to the monitor.
class MovableClock : public UsmClock {
public:
    std::uint64_t Milliseconds() const override { return system.Milliseconds() + ahead; }
    SystemUsmClock system;
    // Milliseconds on top of the system clock. At 0 the clock runs true; 1000 * 1000 puts it 1000
    // s ahead.
    std::uint64_t ahead = 0;
};

// How an exchange ended: a step that ends the cycle, or no reply within the wait.
struct Outcome {
    // Set by any datagram at all, even one that the session drops.
    bool replied = false;
    // The session's verdict on the last reply. It stays Dropped when nothing came.
    UsmStep step = UsmStep::Dropped;
    UsmFailure failure = UsmFailure::None;
    // Requests sent in this exchange, the first included: 2 for discovery and a Get, 0 when
    // Start() refused the credentials.
    int sent = 0;
};

// One row of a test table. The strings are borrowed, so they must outlive the row; the tests use
// literals.
struct User {
    const char* name;
    UsmSecurityLevel level;
    UsmAuthProtocol auth;
    const char* authPassphrase;
    const char* privPassphrase;
};

// Copies the text without its terminating zero, since the length travels in size. The text must
// fit the field.
void SetText(std::uint8_t* field, std::size_t& size, const char* text)
{
    size = std::strlen(text);
    std::memcpy(field, text, size);
}

UsmCredentials CredentialsOf(const User& user)
{
    UsmCredentials c;
    SetText(c.user, c.userSize, user.name);
    SetText(c.authPassphrase, c.authPassphraseSize, user.authPassphrase);
    SetText(c.privPassphrase, c.privPassphraseSize, user.privPassphrase);
    c.level = user.level;
    c.auth = user.auth;
    return c;
}

// The v3 users of the snmpd peer (fixtures/snmpd/v3-users.conf), asked over a plain loopback
// UDP socket with the session's steps, without the product's exchange.
class SnmpdV3 : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests may take
    // the socket and the crypto as ready. The port is looked up first, so that a run without the
    // peer is skipped before anything is opened.
    void SetUp() override
    {
        USHORT port = 0;
        if (!SnmpdPort(port)) {
            GTEST_SKIP() << "snmpd runs only under CTest (VQ_SNMPD_PORT_FILE not set)";
        }
        ASSERT_TRUE(crypto.Ready());
        // Winsock must be started before the first socket call, or that call fails.
        winsock = StartWinsock();
        ASSERT_TRUE(winsock.IsValid());
        socket = Socket(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
        ASSERT_TRUE(socket.IsValid());
        sockaddr_in peer = {};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // On a UDP socket this sends nothing. It fixes the peer, so that send and recv need no
        // address and datagrams from other senders are not delivered.
        ASSERT_EQ(0, connect(socket.Get(), reinterpret_cast<sockaddr*>(&peer), sizeof peer));
    }

    // A failed assertion leaves only this helper. The caller goes on and then meets the end of its
    // wait.
    void Send(const std::uint8_t* bytes, std::size_t size)
    {
        ASSERT_EQ(static_cast<int>(size),
                  send(socket.Get(), reinterpret_cast<const char*>(bytes), static_cast<int>(size), 0));
    }

    // One datagram within the bounded wait; false when none came.
    bool Receive(Bytes& datagram, int waitMs = 2000)
    {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket.Get(), &readable);
        // Whole seconds and the rest in microseconds: 2000 ms gives {2, 0}, and 1500 ms would give
        // {1, 500000}.
        timeval wait = {waitMs / 1000, (waitMs % 1000) * 1000};
        // Winsock ignores the first argument. The result is 1 when the socket is readable, 0 when
        // the time is up and negative on an error, and the last two both count as no reply.
        if (select(0, &readable, nullptr, nullptr, &wait) != 1) {
            return false;
        }
        // One byte above the capacity, so that a datagram just too long arrives with its real
        // size. For a still longer one recv fails, which counts as none.
        datagram.resize(SNMPV3_MESSAGE_CAPACITY + 1);
        const int got = recv(socket.Get(), reinterpret_cast<char*>(datagram.data()),
                             static_cast<int>(datagram.size()), 0);
        // A negative result must not reach the cast, where it would turn into a huge size.
        datagram.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return got > 0;
    }

    // Plays one cycle as a caller of the session would: send, hand over each reply, and send again
    // when the session asks for it.
    Outcome Exchange(UsmSession& session, const User& user)
    {
        Outcome outcome;
        if (!session.Start(CredentialsOf(user), STATUS_OBJECT_ID, sizeof STATUS_OBJECT_ID)) {
            outcome.step = UsmStep::Failed;
            outcome.failure = session.Failure();
            return outcome;
        }
        Send(session.Request(), session.RequestSize());
        ++outcome.sent;
        Bytes reply;
        // Each pass waits the full time anew. A dropped reply does not end the exchange, because
        // the genuine one may still follow.
        while (Receive(reply)) {
            outcome.replied = true;
            outcome.step = session.TakeReply(reply.data(), reply.size());
            // After either step the session holds a new request, which has to go out before the
            // next wait.
            if (outcome.step == UsmStep::Discovered || outcome.step == UsmStep::Resynchronized) {
                Send(session.Request(), session.RequestSize());
                ++outcome.sent;
            } else if (outcome.step != UsmStep::Dropped) {
                break;
            }
        }
        outcome.failure = session.Failure();
        return outcome;
    }

    // The block the same peer gives over SNMP v1 with the community.
    Bytes V1Block()
    {
        // Failures here give an empty result, which the calling test catches by its size.
        SnmpV1StatusRequest request;
        if (!request.Prepare("zazevu")) {
            return {};
        }
        Send(request.Request(), static_cast<std::size_t>(request.RequestLength()));
        Bytes reply;
        unsigned char block[STATUS_BUFFER_SIZE] = {};
        if (!Receive(reply) ||
            request.Match(reply.data(), reply.size(), block).verdict != ReplyVerdict::Answer) {
            return {};
        }
        return Bytes(block, block + STATUS_BLOCK_SIZE);
    }

    // The order of these members matters. The key cache is built from crypto, which must therefore
    // come first, and the socket is destroyed before the Winsock session it depends on.
    CngUsmCrypto crypto;
    UsmKeyCache keys{crypto};
    MovableClock clock;
    WinsockSession winsock;
    Socket socket;
};

// The version 1 block is the yardstick, so the test needs no fixed contents. Each user gets a new
// session, which knows no engine yet and must send twice.
TEST_F(SnmpdV3, EveryUserGetsTheBlockThatVersion1Gets)
{
    const Bytes v1 = V1Block();
    ASSERT_EQ(STATUS_BLOCK_SIZE, v1.size());
    const User users[] = {
        {"v3sha256", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha256, "sha256-auth-pass", "sha256-priv-pass"},
        {"v3sha384", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha384, "sha384-auth-pass", "sha384-priv-pass"},
        {"v3sha512", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha512, "sha512-auth-pass", "sha512-priv-pass"},
        {"v3sha1", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha1, "sha1-auth-pass", "sha1-priv-pass"},
        {"v3md5", UsmSecurityLevel::AuthNoPriv, UsmAuthProtocol::Md5, "md5-auth-pass", ""},
        // Its keys were localized apart from this code and given to snmpd as keys.
        {"v3localized", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha512, "localized-auth-pass", "localized-priv-pass"},
    };
    for (const User& user : users) {
        UsmSession session(crypto, keys, clock);
        const Outcome outcome = Exchange(session, user);
        ASSERT_EQ(UsmStep::Answered, outcome.step)
            << user.name << ": " << UsmFailureText(outcome.failure) << (outcome.replied ? "" : ", no reply");
        EXPECT_EQ(2, outcome.sent) << user.name << ": discovery and the Get";
        EXPECT_EQ(v1, Bytes(session.Block(), session.Block() + STATUS_BLOCK_SIZE)) << user.name;
    }
}

TEST_F(SnmpdV3, ALaterCycleAsksOnceAndDerivesNothing)
{
    const User user = {"v3sha256", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha256,
                       "sha256-auth-pass", "sha256-priv-pass"};
    // The same session serves all the cycles, since the engine it discovered is what saves the
    // second request later.
    UsmSession session(crypto, keys, clock);
    ASSERT_EQ(UsmStep::Answered, Exchange(session, user).step);
    const std::size_t expansions = keys.Expansions();
    // One expansion for the authentication passphrase and one for the privacy passphrase.
    EXPECT_EQ(2u, expansions);
    for (int cycle = 0; cycle < 3; ++cycle) {
        const Outcome outcome = Exchange(session, user);
        ASSERT_EQ(UsmStep::Answered, outcome.step);
        EXPECT_EQ(1, outcome.sent);
    }
    EXPECT_EQ(expansions, keys.Expansions());
}

// The first exchange teaches the session the agent's time. The jump of 1000 s then goes far beyond
// the 150 s that USM tolerates, so the agent refuses the Get with a report from which the session
// sets its clock again.
TEST_F(SnmpdV3, AClockOutOfTheWindowIsResynchronizedOnceAndAnswered)
{
    const User user = {"v3sha512", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha512,
                       "sha512-auth-pass", "sha512-priv-pass"};
    UsmSession session(crypto, keys, clock);
    ASSERT_EQ(UsmStep::Answered, Exchange(session, user).step);
    clock.ahead = 1000 * 1000;  // the engine time asked is 1000 s ahead of the agent's
    const Outcome outcome = Exchange(session, user);
    ASSERT_EQ(UsmStep::Answered, outcome.step) << UsmFailureText(outcome.failure);
    EXPECT_EQ(2, outcome.sent) << "the Get, refused as not in time, and the Get again";
}

TEST_F(SnmpdV3, FaultsAreNamedOrLeftUnanswered)
{
    const struct {
        User user;
        // Whether snmpd names the fault in a report. This is not Outcome::replied, which the
        // discovery report sets in the silent case as well.
        bool replied;
        UsmFailure failure;
    } cases[] = {
        {{"v3sha256", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha256, "wrong-auth-pass", "sha256-priv-pass"},
         true, UsmFailure::WrongDigest},
        // The right passphrase with another digest.
        {{"v3sha256", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha512, "sha256-auth-pass", "sha256-priv-pass"},
         true, UsmFailure::WrongDigest},
        {{"nosuchuser", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha256, "sha256-auth-pass", "sha256-priv-pass"},
         true, UsmFailure::UnknownUserName},
        // A user without a privacy key, asked with privacy.
        {{"v3authonly", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha256, "authonly-pass", "authonly-pass"},
         true, UsmFailure::UnsupportedSecurityLevel},
        // A user whose view needs privacy, asked without.
        {{"v3sha256", UsmSecurityLevel::AuthNoPriv, UsmAuthProtocol::Sha256, "sha256-auth-pass", ""},
         true, UsmFailure::NotAuthorized},
        // snmpd cannot parse what it decrypted and sends no report: the exchange's time is up.
        {{"v3sha256", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha256, "sha256-auth-pass", "wrong-priv-pass"},
         false, UsmFailure::None},
    };
    for (const auto& c : cases) {
        // A new session for each case, so that no engine or failure carries over; the key cache is
        // shared.
        UsmSession session(crypto, keys, clock);
        const Outcome outcome = Exchange(session, c.user);
        if (c.replied) {
            EXPECT_EQ(UsmStep::Failed, outcome.step) << c.user.name << " " << c.user.authPassphrase;
            EXPECT_EQ(c.failure, outcome.failure)
                << c.user.name << ": " << UsmFailureText(outcome.failure);
        } else {
            // The wait ran out after discovery, so the last step is not a final one. Two requests
            // sent show that the Get did go out.
            EXPECT_NE(UsmStep::Answered, outcome.step);
            EXPECT_NE(UsmStep::Failed, outcome.step);
            EXPECT_EQ(2, outcome.sent);
        }
    }
}

}  // namespace

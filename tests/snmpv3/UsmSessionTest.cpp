/*
 * Drives the session step by step against a scripted agent, with no network and with a clock that
 * stands still until a test moves it. Requests pass from the session to the agent's Read(), and
 * the agent's Report() or Response() goes back through Take(), whose step is what the tests judge.
 * The agent answers with the IDs, flags, engine and time it holds at that moment, so a test forges
 * a reply by changing those fields before building it. Start() begins each cycle on the same
 * session, which keeps the engine it has learned.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fixtures/UsmTestAgent.h"
#include "network/SnmpStatusObject.h"
#include "snmpv3/CngUsmCrypto.h"
#include "snmpv3/UsmSession.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class TestClock : public UsmClock {
public:
    std::uint64_t Milliseconds() const override { return now; }
    // In milliseconds: adding 42500 lets 42.5 s pass.
    std::uint64_t now = 1000000;
};

// The length is kept beside the bytes, so a test can later shorten a passphrase by changing its
// size alone.
void SetText(std::uint8_t* field, std::size_t& size, const char* text)
{
    size = std::strlen(text);
    std::memcpy(field, text, size);
}

// A session against the test agent: user "printer-user", SHA-256, authPriv unless a test
// changes it.
class V3Session : public ::testing::Test {
protected:
    V3Session()
        : agent(crypto, Bytes{0x80, 0x00, 0x1F, 0x88, 0x04, 'p', 'r', 'n', '1'},
                UsmAuthProtocol::Sha256, "printer-user", "auth-passphrase", "priv-passphrase")
    {
        SetText(credentials.user, credentials.userSize, "printer-user");
        SetText(credentials.authPassphrase, credentials.authPassphraseSize, "auth-passphrase");
        SetText(credentials.privPassphrase, credentials.privPassphraseSize, "priv-passphrase");
        // Neighbouring bytes differ (0, 3, 6 and so on), so a block copied from a shifted position
        // would not compare equal.
        for (std::size_t i = 0; i < STATUS_BLOCK_SIZE; ++i) {
            block.push_back(static_cast<std::uint8_t>(i * 3));
        }
    }

    // May be called again for a further cycle, after an answer or without one.
    bool Start() { return session.Start(credentials, STATUS_OBJECT_ID, sizeof STATUS_OBJECT_ID); }
    Bytes Request() const
    {
        return Bytes(session.Request(), session.Request() + session.RequestSize());
    }
    UsmStep Take(const Bytes& reply) { return session.TakeReply(reply.data(), reply.size()); }

    // Start, discovery and the authenticated Get the agent has read.
    void Discover()
    {
        // The agent has to read each request before it replies, since its reply must carry that
        // request's IDs. Tests that change the credentials do so before calling this, because
        // Start() takes them.
        ASSERT_TRUE(Start());
        ASSERT_TRUE(agent.Read(Request()));
        // Statistic 4 reports an unknown engine ID, and false leaves the report unauthenticated:
        // before discovery there is no key for this engine to sign with.
        ASSERT_EQ(UsmStep::Discovered, Take(agent.Report(4, false)));
        ASSERT_TRUE(agent.Read(Request()));
    }
    Bytes Answered() const
    {
        return Bytes(session.Block(), session.Block() + STATUS_BLOCK_SIZE);
    }

    // The order is needed: keys, session and agent are all built from members declared above them.
    CngUsmCrypto crypto;
    UsmKeyCache keys{crypto};
    TestClock clock;
    UsmSession session{crypto, keys, clock};
    UsmCredentials credentials;
    UsmTestAgent agent;
    Bytes block;
};

TEST_F(V3Session, DiscoversTheEngineThenAsksEncryptedAndTakesTheBlock)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(agent.Read(Request()));
    EXPECT_EQ(SNMPV3_FLAG_REPORTABLE, agent.flags) << "discovery is unauthenticated";
    EXPECT_TRUE(agent.requestEngineId.empty());

    ASSERT_EQ(UsmStep::Discovered, Take(agent.Report(4, false)));
    ASSERT_TRUE(agent.Read(Request()));
    EXPECT_EQ(SNMPV3_FLAG_AUTH | SNMPV3_FLAG_PRIV | SNMPV3_FLAG_REPORTABLE, agent.flags);
    EXPECT_EQ(agent.engineId, agent.requestEngineId);
    EXPECT_EQ(Bytes(STATUS_OBJECT_ID, STATUS_OBJECT_ID + sizeof STATUS_OBJECT_ID), agent.requestObject);
    EXPECT_EQ(agent.boots, agent.requestBoots);
    EXPECT_EQ(agent.time, agent.requestTime);

    ASSERT_EQ(UsmStep::Answered, Take(agent.Response(block)));
    EXPECT_EQ(block, Answered());
    // The buffer is longer than the block, and the rest of it must read as zeros.
    for (std::size_t i = STATUS_BLOCK_SIZE; i < STATUS_BUFFER_SIZE; ++i) {
        ASSERT_EQ(0, session.Block()[i]);
    }
}

TEST_F(V3Session, AuthNoPrivAsksInTheClear)
{
    credentials.level = UsmSecurityLevel::AuthNoPriv;
    Discover();
    EXPECT_EQ(SNMPV3_FLAG_AUTH | SNMPV3_FLAG_REPORTABLE, agent.flags);
    ASSERT_EQ(UsmStep::Answered, Take(agent.Response(block)));
    EXPECT_EQ(block, Answered());
}

// After 42.5 s the request must carry the agent's time plus 42, since engine time counts whole
// seconds.
TEST_F(V3Session, NextCycleSkipsDiscoveryAndAdvancesTheEngineTime)
{
    Discover();
    ASSERT_EQ(UsmStep::Answered, Take(agent.Response(block)));
    clock.now += 42500;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(agent.Read(Request()));
    EXPECT_NE(0, agent.flags & SNMPV3_FLAG_AUTH) << "the engine is known: no discovery";
    EXPECT_EQ(agent.time + 42, agent.requestTime);
    // Moves the agent's own clock on by the same 42 s before it answers.
    agent.time += 42;
    EXPECT_EQ(UsmStep::Answered, Take(agent.Response(block)));
}

// Anyone on the network can send a datagram to the waiting socket, so a bad reply must neither end
// the exchange nor disturb it. The last steps prove this by taking the genuine reply after all the
// bad ones.
TEST_F(V3Session, RepliesThatFailACheckAreDroppedAndTheGenuineOneStillCounts)
{
    Discover();
    // Built before the agent's fields are changed, so that it matches the pending request.
    const Bytes genuine = agent.Response(block);
    Bytes forgedDigest = genuine;
    forgedDigest[forgedDigest.size() - 1] ^= 0x01;  // any change breaks the digest

    // Shares engine ID, user and privacy passphrase with the agent; the authentication passphrase
    // is the one thing that differs.
    UsmTestAgent stranger(crypto, agent.engineId, UsmAuthProtocol::Sha256, "printer-user",
                          "other-passphrase", "priv-passphrase");
    stranger.Read(Request());
    // The ID is changed just while this reply is built and then put back, so that the replies
    // after it are wrong in one respect each.
    agent.msgId += 1;
    const Bytes otherMsgId = agent.Response(block);
    agent.msgId -= 1;
    agent.requestId += 1;
    const Bytes otherRequestId = agent.Response(block);
    agent.requestId -= 1;
    const Bytes dropped[] = {
        forgedDigest,
        stranger.Response(block),           // keyed with another passphrase
        otherMsgId,
        otherRequestId,
        agent.Report(2, false),             // an unauthenticated clock change
        Bytes{0x30, 0x03, 0x02, 0x01, 0x00},  // not a v3 message at all
    };
    for (const Bytes& reply : dropped) {
        EXPECT_EQ(UsmStep::Dropped, Take(reply));
    }
    ASSERT_EQ(UsmStep::Answered, Take(genuine));
    EXPECT_EQ(block, Answered());
    EXPECT_EQ(UsmStep::Dropped, Take(genuine)) << "a reply taken once ends the exchange";
}

// The digest is good, but taking the reply would let the status pass in the clear although the
// user asked for privacy.
TEST_F(V3Session, AnUnencryptedResponseToAnEncryptedRequestIsDropped)
{
    Discover();
    agent.flags = SNMPV3_FLAG_AUTH;
    EXPECT_EQ(UsmStep::Dropped, Take(agent.Response(block)));
}

TEST_F(V3Session, NotInTimeWindowResynchronizesOnceThenFails)
{
    Discover();
    agent.boots = 2;  // the printer restarted
    agent.time = 5;
    // Statistic 2 means outside the time window. The report is authenticated, and only such a one
    // may change the session's idea of the engine's boots and time.
    ASSERT_EQ(UsmStep::Resynchronized, Take(agent.Report(2, true)));
    ASSERT_TRUE(agent.Read(Request()));
    EXPECT_EQ(2, agent.requestBoots);
    EXPECT_EQ(5, agent.requestTime);
    // One resynchronization is allowed in an exchange. A second would let the agent and the
    // session go round without end.
    EXPECT_EQ(UsmStep::Failed, Take(agent.Report(2, true)));
    EXPECT_EQ(UsmFailure::NotInTimeWindow, session.Failure());
}

TEST_F(V3Session, AfterResynchronizationTheAnswerCounts)
{
    Discover();
    agent.boots = 7;
    ASSERT_EQ(UsmStep::Resynchronized, Take(agent.Report(2, true)));
    ASSERT_TRUE(agent.Read(Request()));
    ASSERT_EQ(UsmStep::Answered, Take(agent.Response(block)));
}

// Guards against replay: a correctly signed response still has to be recent. Neither drop ends the
// exchange, so the same request is answered once the agent's values are right again.
TEST_F(V3Session, AResponseFromAnEarlierBootIsDropped)
{
    Discover();
    ASSERT_EQ(UsmStep::Answered, Take(agent.Response(block)));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(agent.Read(Request()));
    agent.boots -= 1;
    EXPECT_EQ(UsmStep::Dropped, Take(agent.Response(block)));
    agent.boots += 1;
    // The window is 150 s, so 151 is the first whole second outside it.
    agent.time -= 151;  // the same boot, but older than the window
    EXPECT_EQ(UsmStep::Dropped, Take(agent.Response(block)));
    agent.time += 151;
    EXPECT_EQ(UsmStep::Answered, Take(agent.Response(block)));
}

TEST_F(V3Session, AChangedEngineIsDiscoveredAfresh)
{
    Discover();
    ASSERT_EQ(UsmStep::Answered, Take(agent.Response(block)));
    agent.engineId.back() = '2';  // another printer at the address
    ASSERT_TRUE(Start());
    // Encrypted for the old engine, the request reads only as far as its msgID here, as in
    // a printer that answers it with the report.
    EXPECT_FALSE(agent.Read(Request()));
    // The report carries the new engine ID, and the session replaces the one it knew.
    ASSERT_EQ(UsmStep::Discovered, Take(agent.Report(4, false)));
    ASSERT_TRUE(agent.Read(Request()));
    EXPECT_EQ(agent.engineId, agent.requestEngineId);
    ASSERT_EQ(UsmStep::Answered, Take(agent.Response(block)));
    // One expansion each for the authentication and the privacy passphrase, both done for the
    // first engine.
    EXPECT_EQ(2u, keys.Expansions()) << "new engine: localized again, not expanded again";
}

TEST_F(V3Session, ReportsNameTheirFailure)
{
    const struct {
        std::uint8_t stat;
        UsmFailure failure;
    } cases[] = {
        {1, UsmFailure::UnsupportedSecurityLevel},
        {3, UsmFailure::UnknownUserName},
        {5, UsmFailure::WrongDigest},
        {6, UsmFailure::DecryptionError},
    };
    // A failure ends the exchange, so each pass starts and discovers again on the same session.
    for (const auto& c : cases) {
        Discover();
        EXPECT_EQ(UsmStep::Failed, Take(agent.Report(c.stat, false)));
        EXPECT_EQ(c.failure, session.Failure());
    }
}

TEST_F(V3Session, AnAuthenticAnswerWithoutTheBlockFails)
{
    Discover();
    // Well signed and in time, but its 59 bytes are not the status block. Because the reply is
    // authentic, the step is Failed and not Dropped: waiting longer would bring nothing better.
    EXPECT_EQ(UsmStep::Failed, Take(agent.Response(Bytes(59, 0))));
    EXPECT_EQ(UsmFailure::NoStatusObject, session.Failure());
    Discover();
    // 16 is the SNMP error status for an authorization error, which takes precedence over the
    // block sent with it.
    EXPECT_EQ(UsmStep::Failed, Take(agent.Response(block, 16)));
    EXPECT_EQ(UsmFailure::NotAuthorized, session.Failure());
}

// Two discoveries are allowed in one exchange and the third such report fails it, so an agent that
// never accepts its own engine ID cannot keep the session sending.
TEST_F(V3Session, UnknownEngineAgainAndAgainFails)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(agent.Read(Request()));
    ASSERT_EQ(UsmStep::Discovered, Take(agent.Report(4, false)));
    ASSERT_TRUE(agent.Read(Request()));
    ASSERT_EQ(UsmStep::Discovered, Take(agent.Report(4, false)));
    ASSERT_TRUE(agent.Read(Request()));
    EXPECT_EQ(UsmStep::Failed, Take(agent.Report(4, false)));
    EXPECT_EQ(UsmFailure::UnknownEngineId, session.Failure());
}

TEST_F(V3Session, IncompleteCredentialsBuildNothing)
{
    // Seven characters, below the minimum of eight, so Start() refuses before it builds a request
    // and there is nothing to send by mistake.
    credentials.authPassphraseSize = 7;
    EXPECT_FALSE(Start());
    EXPECT_EQ(UsmFailure::Settings, session.Failure());
    EXPECT_EQ(0u, session.RequestSize());
}

// The clock does not move between the two requests, so engine time cannot account for the
// difference. The salt has to change because it goes into the AES IV, and an IV used twice under
// one key reveals where two plaintexts begin alike.
TEST_F(V3Session, IdsAndSaltChangeFromRequestToRequest)
{
    Discover();
    const std::int64_t firstMsgId = agent.msgId;
    const std::int64_t firstRequestId = agent.requestId;
    const Bytes first = Request();
    // The first request was never answered; starting again must still draw new IDs, so that a late
    // reply to the old one no longer matches.
    ASSERT_TRUE(Start());
    ASSERT_TRUE(agent.Read(Request()));
    EXPECT_NE(firstMsgId, agent.msgId);
    EXPECT_NE(firstRequestId, agent.requestId);
    EXPECT_NE(first, Request());
}

}  // namespace

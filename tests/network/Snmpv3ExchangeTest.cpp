#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "fixtures/UsmTestAgent.h"
#include "network/NetworkHandles.h"
#include "network/NetworkStatusExchange.h"
#include "network/UsmPrinterSessions.h"
#include "snmpv3/CngUsmCrypto.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void SetText(std::uint8_t* field, std::size_t& size, const char* text)
{
    size = std::strlen(text);
    std::memcpy(field, text, size);
}

// A v3 printer on a loopback UDP port, played by the test agent: it answers the discovery
// with the unknown-engine Report and every Get first with a forged response (a byte of the
// encrypted PDU changed, so its digest no longer fits) and then with the genuine one, both
// from its own address and port.
class V3Printer {
public:
    explicit V3Printer(const Bytes& block)
        : m_agent(m_crypto, Bytes{0x80, 0x00, 0x1F, 0x88, 0x04, 'p', 'r', 'n', '7'},
                  UsmAuthProtocol::Sha512, "hall-user", "hall-auth-pass", "hall-priv-pass"),
          m_block(block)
    {
        m_winsock = StartWinsock();
        m_socket = Socket(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof local;
        if (m_socket && bind(m_socket.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
            getsockname(m_socket.Get(), reinterpret_cast<sockaddr*>(&local), &length) == 0) {
            m_port = ntohs(local.sin_port);
            m_thread = std::thread([this] { Serve(); });
        }
    }
    ~V3Printer()
    {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    USHORT Port() const { return m_port; }
    int Discoveries() const { return m_discoveries; }
    int Gets() const { return m_gets; }

private:
    void Serve()
    {
        while (!m_stop) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(m_socket.Get(), &readable);
            timeval wait = {0, 50000};
            if (select(0, &readable, nullptr, nullptr, &wait) != 1) {
                continue;
            }
            Bytes request(SNMPV3_MESSAGE_CAPACITY);
            sockaddr_in from{};
            int fromLength = sizeof from;
            const int got = recvfrom(m_socket.Get(), reinterpret_cast<char*>(request.data()),
                                     static_cast<int>(request.size()), 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (got <= 0) {
                continue;
            }
            request.resize(static_cast<size_t>(got));
            if (!m_agent.Read(request)) {
                continue;
            }
            if (m_agent.requestEngineId.empty()) {
                ++m_discoveries;
                Send(m_agent.Report(4, false), from);
                continue;
            }
            ++m_gets;
            Bytes forged = m_agent.Response(m_block);
            forged.back() ^= 0x01;
            Send(forged, from);
            Send(m_agent.Response(m_block), from);
        }
    }

    void Send(const Bytes& reply, const sockaddr_in& to)
    {
        sendto(m_socket.Get(), reinterpret_cast<const char*>(reply.data()),
               static_cast<int>(reply.size()), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    CngUsmCrypto m_crypto;
    UsmTestAgent m_agent;
    Bytes m_block;
    WinsockSession m_winsock;
    Socket m_socket;
    USHORT m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_discoveries{0};
    std::atomic<int> m_gets{0};
    std::thread m_thread;
};

// Through the product's exchange: the discovery is part of the printer's exchange, a forged
// reply from the printer's own address is dropped and the genuine one after it still counts;
// a later cycle asks once, with the engine kept and no key derived again.
TEST(Snmpv3Exchange, ForgedReplyIsDroppedAndTheGenuineOneCounts)
{
    Bytes block;
    for (size_t i = 0; i < STATUS_BLOCK_SIZE; ++i) {
        block.push_back(static_cast<std::uint8_t>(0x40 + i));
    }
    V3Printer printer(block);
    ASSERT_NE(0, printer.Port());

    SnmpProtocolSettings settings;
    settings.version = 3;
    UsmCredentials& c = settings.credentials;
    SetText(c.user, c.userSize, "hall-user");
    c.auth = UsmAuthProtocol::Sha512;
    SetText(c.authPassphrase, c.authPassphraseSize, "hall-auth-pass");
    SetText(c.privPassphrase, c.privPassphraseSize, "hall-priv-pass");

    NetworkExchangeOptions options{};
    options.port = printer.Port();
    options.timing.windowUs = 200000;  // time enough for the agent under Wine
    UsmPrinterSessions sessions;
    size_t expansions = 0;
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        sessions.BeginCycle(settings);
        BYTE answer[STATUS_BUFFER_SIZE] = {};
        ReplyCheck wrong;
        ASSERT_TRUE(NetworkStatusExchange(options, false)
                        .Fetch(L"127.0.0.1", answer, wrong, sessions));
        EXPECT_EQ(block, Bytes(answer, answer + STATUS_BLOCK_SIZE));
        bool firstTime = false;
        EXPECT_EQ(UsmFailure::None, sessions.Failure(L"127.0.0.1", firstTime));
        if (cycle == 0) {
            expansions = sessions.Keys().Expansions();
        }
    }
    EXPECT_EQ(1, printer.Discoveries());
    EXPECT_EQ(2, printer.Gets());
    EXPECT_EQ(2u, expansions);
    EXPECT_EQ(expansions, sessions.Keys().Expansions());
}

// Unusable v3 settings ask nothing and fail with their reason, reported the first time only
// per printer.
TEST(Snmpv3Exchange, UnusableSettingsFailOncePerPrinterAndReason)
{
    SnmpProtocolSettings settings;
    settings.version = 3;
    settings.problem = SnmpSettingProblem::User;
    NetworkExchangeOptions options{};
    options.port = 9;
    UsmPrinterSessions sessions;
    for (int cycle = 0; cycle < 2; ++cycle) {
        sessions.BeginCycle(settings);
        BYTE answer[STATUS_BUFFER_SIZE] = {};
        ReplyCheck wrong;
        EXPECT_FALSE(NetworkStatusExchange(options, false)
                         .Fetch(L"127.0.0.1", answer, wrong, sessions));
        bool firstTime = false;
        EXPECT_EQ(UsmFailure::Settings, sessions.Failure(L"127.0.0.1", firstTime));
        EXPECT_EQ(cycle == 0, firstTime);
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/UsmTestAgent.h"
#include "network/NetworkExchangeBatch.h"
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
    // At `address` and `port` (0: one of the system's choice).
    explicit V3Printer(const Bytes& block, const char* address = "127.0.0.1", USHORT port = 0)
        : m_agent(m_crypto, Bytes{0x80, 0x00, 0x1F, 0x88, 0x04, 'p', 'r', 'n', '7'},
                  UsmAuthProtocol::Sha512, "hall-user", "hall-auth-pass", "hall-priv-pass"),
          m_block(block)
    {
        m_winsock = StartWinsock();
        m_socket = Socket(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = inet_addr(address);
        local.sin_port = htons(port);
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
    // As a restart: engine boots one more, engine time from 0, before the next request.
    void Restart() { m_restart = true; }
    int Resynchronizations() const { return m_resynchronizations; }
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
            if (m_restart.exchange(false)) {
                ++m_agent.boots;
                m_agent.time = 0;
            }
            if (!m_agent.Read(request)) {
                continue;
            }
            if (m_agent.requestEngineId.empty()) {
                ++m_discoveries;
                Send(m_agent.Report(4, false), from);
                continue;
            }
            if (m_agent.requestBoots != m_agent.boots) {
                // A request from before the restart is out of the time window (RFC 3414 3.2).
                ++m_resynchronizations;
                Send(m_agent.Report(2, true), from);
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
    std::atomic<bool> m_restart{false};
    std::atomic<int> m_resynchronizations{0};
    std::thread m_thread;
};

// Through the product's exchange: the discovery is part of the printer's exchange, a forged
// reply from the printer's own address is dropped and the genuine one after it still counts;
// a later cycle asks once, with the engine kept and no key derived again; after the printer
// restarted, the next cycle re-synchronizes and is answered in the same exchange.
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
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        if (cycle == 2) {
            printer.Restart();
        }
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
    EXPECT_EQ(3, printer.Gets());
    EXPECT_EQ(1, printer.Resynchronizations());
    EXPECT_EQ(2u, expansions);
    EXPECT_EQ(expansions, sessions.Keys().Expansions());
}

// Records the order in which the printers' exchanges ended.
class EndOrder : public NetworkExchangeBatch::Client {
public:
    explicit EndOrder(const std::vector<std::wstring>& addresses) : m_addresses(addresses) {}
    const wchar_t* Address(size_t printer) override { return m_addresses[printer].c_str(); }
    void Ended(size_t printer, const NetworkPrinterExchange& exchange) override
    {
        ended.push_back(printer);
        answered.push_back(exchange.Answered());
    }
    std::vector<size_t> ended;
    std::vector<bool> answered;

private:
    const std::vector<std::wstring>& m_addresses;
};

// Names each printer of the batch by a host name of its own; "silent" is 127.0.0.2, where
// nobody listens, every other name the v3 printer at 127.0.0.1.
int WSAAPI ResolveNames(const char* node, const char* service, const addrinfo* hints,
                        addrinfo** result)
{
    if (hints->ai_family != AF_INET) {
        return EAI_NONAME;
    }
    addrinfo numeric = *hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    return getaddrinfo(std::strcmp(node, "silent") == 0 ? "127.0.0.2" : "127.0.0.1", service,
                       &numeric, result);
}

// 32 printers on v3, each with a session of its own (a host name of its own) and its own
// engine discovery, all end answered before a silent printer listed first ends: discovery is
// part of each printer's own exchange and holds up nobody.
TEST(Snmpv3Exchange, ThirtyTwoV3PrintersAllEndBeforeASilentOne)
{
    const Bytes block(STATUS_BLOCK_SIZE, 0x21);
    V3Printer printer(block);
    ASSERT_NE(0, printer.Port());
    std::vector<std::wstring> addresses = {L"silent"};
    for (int i = 0; i < 32; ++i) {
        addresses.push_back(L"printer-" + std::to_wstring(i));
    }

    SnmpProtocolSettings settings;
    settings.version = 3;
    UsmCredentials& c = settings.credentials;
    SetText(c.user, c.userSize, "hall-user");
    c.auth = UsmAuthProtocol::Sha512;
    SetText(c.authPassphrase, c.authPassphraseSize, "hall-auth-pass");
    SetText(c.privPassphrase, c.privPassphraseSize, "hall-priv-pass");
    NetworkExchangeOptions options{};
    options.port = printer.Port();
    options.resolve = &ResolveNames;
    options.timing.windowUs = 300000;
    UsmPrinterSessions sessions;
    sessions.BeginCycle(settings);
    EndOrder order(addresses);
    NetworkExchangeBatch(options, false, ExchangeFamilies::V4Only).Run(addresses.size(), order,
                                                                       sessions);
    ASSERT_EQ(addresses.size(), order.ended.size());
    EXPECT_EQ(0u, order.ended.back()) << "the silent printer ends last";
    EXPECT_FALSE(order.answered.back());
    for (size_t i = 0; i + 1 < order.ended.size(); ++i) {
        EXPECT_TRUE(order.answered[i]) << "printer " << order.ended[i];
    }
    EXPECT_EQ(32, printer.Discoveries());
    EXPECT_EQ(32, printer.Gets());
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

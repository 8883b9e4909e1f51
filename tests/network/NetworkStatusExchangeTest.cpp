#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fixtures/FakeExchange.h"
#include "fixtures/FakeSpooler.h"
#include "fixtures/PrinterSimulator.h"
#include "fixtures/SnmpMessage.h"
#include "fixtures/SnmpdPeer.h"
#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/TempStatusFile.h"
#include "framework/BoundedCopy.h"
#include "framework/Pause.h"
#include "network/NetworkPrinterExchange.h"
#include "network/NetworkStatusExchange.h"
#include "network/NetworkStatusQuery.h"
#include "network/SnmpStatusRequest.h"
#include "network/SnmpV1StatusRequest.h"
#include "query/CThreadQueryStatus.h"
#include "statusfile/StatusFile.h"

namespace {

// Records the exchange's pauses as they begin. Where the real pause gives the printer time to
// answer, this one waits (bounded) for the simulated printer to have handled every request
// sent so far and then lasts 1 ms, so that its reply is there when the receive after the
// pause looks. With the pauses on, a pass pauses four times: after its send and after each
// of its three empty receives.
std::vector<DWORD> g_pauses;
const PrinterSimulator* g_printer = nullptr;
constexpr DWORD HANDLED_WAIT_MS = 5000;
DWORD RecordPause(DWORD milliseconds)
{
    g_pauses.push_back(milliseconds);
    const size_t sent = (g_pauses.size() - 1) / 4 + 1;
    if (g_printer != nullptr) {
        EXPECT_TRUE(g_printer->WaitUntilHandled(sent, HANDLED_WAIT_MS)) << sent << " requests";
    }
    return 1;
}

const char kCommunity[] = "loopback-lab";

std::vector<BYTE> RequestFor(const char* community, long long requestId)
{
    BYTE request[STATUS_REQUEST_CAPACITY];
    const size_t length = BuildStatusRequest(community, static_cast<long>(requestId), request);
    return std::vector<BYTE>(request, request + length);
}

// The product's request with `community` and the request-id it carries: every exchange
// draws its own.
::testing::AssertionResult IsRequestWith(const char* community, const std::vector<BYTE>& request)
{
    const long long id = snmp::RequestIdOf(request);
    if (id < STATUS_REQUEST_ID_LEAST || id > STATUS_REQUEST_ID_MOST) {
        return ::testing::AssertionFailure() << "request-id " << id;
    }
    if (RequestFor(community, id) != request) {
        return ::testing::AssertionFailure() << "not the request with " << community;
    }
    return ::testing::AssertionSuccess();
}

// A condition block: flag 1 clear, so class 1 with the printer's code 0x21.
StatusBlockBuilder ConditionBlock()
{
    StatusBlockBuilder block;
    block.Category(6).Sleep(5).Toner(61, 4, 3).Owner("alice").Flags(14).Codes(0x21, 0, 0, 0)
        .Paper(0x10, 0x27);
    return block;
}

// One network printer as the worker hands it to the exchange, with the pause seam
// recording instead of sleeping.
class NetworkExchangeTest : public ::testing::Test {
protected:
    NetworkExchangeTest() : worker(spooler, exchange), m_savedPauseLength(g_pfnPauseLength)
    {
        BoundedCopy(record.szPrinterName, L"Velmar on the loopback");
        std::strcpy(options.community, kCommunity);
        g_pauses.clear();
        g_printer = nullptr;
        g_pfnPauseLength = &RecordPause;
    }
    ~NetworkExchangeTest() override
    {
        g_pfnPauseLength = m_savedPauseLength;
        g_printer = nullptr;
    }

    int Query(const wchar_t* address, USHORT port)
    {
        BoundedCopy(record.szPortName, address);
        options.port = port;
        return QueryNetworkStatus(worker, record, bReport, options);
    }

    std::wstring Key(const wchar_t* key)
    {
        wchar_t text[64];
        ReadStatusText(record.szPrinterName, key, text, 64);
        return text;
    }

    TempStatusFile statusFile;
    FakeSpooler spooler;
    FakeExchange exchange;
    CThreadQueryStatus worker;
    PrinterStatusRecord record{};
    NetworkExchangeOptions options{};
    int bReport = 7;  // neither result of the decoder: shows whether it was stored

private:
    PauseLengthFn m_savedPauseLength;
};

struct Loopback {
    int family;
    const wchar_t* address;
};
const Loopback kLoopbacks[] = {{AF_INET, L"127.0.0.1"}, {AF_INET6, L"::1"}};
const Loopback kV4Name = {AF_INET, L"localhost"};

TEST_F(NetworkExchangeTest, AnswerIsDecodedIntoRecordAndStatusFile)
{
    for (const Loopback& peer : {kLoopbacks[0], kLoopbacks[1], kV4Name}) {
        SCOPED_TRACE(testing::Message() << peer.address);
        record.byStatus = record.byValueCode = 0;
        bReport = 7;
        PrinterSimulator printer(peer.family, ConditionBlock().bytes, {});
        ASSERT_TRUE(printer.Running());

        ASSERT_EQ(1, Query(peer.address, printer.Port()));
        printer.Stop();

        EXPECT_EQ(STATUS_CONDITION_1, record.byStatus);
        EXPECT_EQ(0x21, record.byValueCode);
        EXPECT_EQ(1, bReport);
        EXPECT_EQ(L"alice", Key(L"JobOwner"));
        EXPECT_EQ(L"10000", Key(L"PaperNum"));
        EXPECT_EQ(L"61", Key(L"TonerRemain"));
        // Without pauses a slow loopback may take a second pass; how many requests one
        // answer takes is checked with pauses below.
        const auto requests = printer.Requests();
        ASSERT_FALSE(requests.empty());
        for (const auto& request : requests) {
            EXPECT_TRUE(IsRequestWith(kCommunity, request));
            EXPECT_EQ(requests[0], request) << "every try of one exchange asks the same";
        }
        EXPECT_TRUE(g_pauses.empty());
    }
}

TEST_F(NetworkExchangeTest, NothingToReportIsStoredInTheReportFlag)
{
    StatusBlockBuilder printing;
    printing.Category(6).Flags(15);
    PrinterSimulator printer(AF_INET, printing.bytes, {});
    ASSERT_EQ(1, Query(L"127.0.0.1", printer.Port()));
    EXPECT_EQ(0, bReport);
    EXPECT_EQ(STATUS_NO_ERROR, record.byStatus);
    EXPECT_EQ(CODE_PRINTING, record.byValueCode);
}

// Without a usable reply: three passes per attempt, record and report flag untouched,
// nothing written. With the pause flag: 100 ms after each send and each empty receive.
TEST_F(NetworkExchangeTest, PrinterWithoutUsableReplyGivesNoAnswer)
{
    using Lie = PrinterSimulator::Lie;
    const auto lying = [](Lie lie) {
        PrinterSimulator::Behaviour behaviour;
        behaviour.lie = lie;
        return behaviour;
    };
    const struct {
        const char* what;
        PrinterSimulator::Behaviour behaviour;
    } cases[] = {
        {"silent", {0, 0, false}},
        {"reply from another port", {1, 0, true}},
        {"reply of 20 bytes", {1, 20, false}},
        {"reply of 59 bytes", {1, 59, false}},
        {"reply to another request-id", lying(Lie::RequestId)},
        {"reply with another community", lying(Lie::Community)},
        {"reply with an error status", lying(Lie::ErrorStatus)},
        {"reply binding another object", lying(Lie::Object)},
    };
    worker.m_bVersion62 = true;
    for (const auto& c : cases) {
        for (const Loopback& peer : kLoopbacks) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << peer.address);
            g_pauses.clear();
            PrinterSimulator printer(peer.family, ConditionBlock().bytes, c.behaviour);
            ASSERT_TRUE(printer.Running());
            g_printer = &printer;

            EXPECT_EQ(0, Query(peer.address, printer.Port()));
            printer.Stop();

            g_printer = nullptr;
            EXPECT_EQ(3u, printer.Requests().size());
            EXPECT_EQ(std::vector<DWORD>(12, 100), g_pauses);
            EXPECT_EQ(0, record.byStatus);
            EXPECT_EQ(0, record.byValueCode);
            EXPECT_EQ(7, bReport);
            EXPECT_FALSE(statusFile.Exists());
        }
    }
}

// Strangers' datagrams (another port, before every answer, more than a pass has windows) are
// read and dropped: they use up no try, and the answer behind them is taken.
TEST_F(NetworkExchangeTest, StrangersDatagramsUseUpNoTry)
{
    worker.m_bVersion62 = true;
    for (const Loopback& peer : kLoopbacks) {
        SCOPED_TRACE(peer.address);
        g_pauses.clear();
        PrinterSimulator::Behaviour flooded;
        flooded.strangersPerAnswer = 40;
        PrinterSimulator printer(peer.family, ConditionBlock().bytes, flooded);
        ASSERT_TRUE(printer.Running());
        g_printer = &printer;
        EXPECT_EQ(1, Query(peer.address, printer.Port()));
        printer.Stop();
        g_printer = nullptr;
        // Read in the first pass's windows (each 5 ms, however many datagrams it reads).
        EXPECT_EQ(1u, printer.Requests().size());
        EXPECT_LE(g_pauses.size(), 4u);
        EXPECT_EQ(STATUS_CONDITION_1, record.byStatus);
    }
}

// Each exchange draws its own request-id; the printer's echo of it binds the reply.
TEST_F(NetworkExchangeTest, EveryExchangeDrawsItsOwnRequestId)
{
    PrinterSimulator printer(AF_INET, ConditionBlock().bytes, {});
    ASSERT_TRUE(printer.Running());
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(1, Query(L"127.0.0.1", printer.Port()));
    }
    printer.Stop();
    std::set<long long> ids;
    for (const auto& request : printer.Requests()) {
        EXPECT_TRUE(IsRequestWith(kCommunity, request));
        ids.insert(snmp::RequestIdOf(request));
    }
    EXPECT_GE(ids.size(), 4u) << "one id per exchange, and they differ";
}

// A printer's reply to this request that is no answer is dropped like a stranger's, but its
// reason is kept for the support tool; with no reply at all there is none.
TEST(NetworkStatusExchange, WrongReplyKeepsItsReason)
{
    using Lie = PrinterSimulator::Lie;
    const struct {
        Lie lie;
        ReplyVerdict verdict;
        WrongReplyReason reason;
    } cases[] = {
        {Lie::Community, ReplyVerdict::WrongReply, WrongReplyReason::Community},
        {Lie::ErrorStatus, ReplyVerdict::WrongReply, WrongReplyReason::ErrorStatus},
        {Lie::Object, ReplyVerdict::WrongReply, WrongReplyReason::Object},
        {Lie::RequestId, ReplyVerdict::Drop, WrongReplyReason::None},
    };
    NetworkExchangeOptions options{};
    std::strcpy(options.community, kCommunity);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.lie));
        PrinterSimulator::Behaviour behaviour;
        behaviour.lie = c.lie;
        PrinterSimulator printer(AF_INET, ConditionBlock().bytes, behaviour);
        ASSERT_TRUE(printer.Running());
        options.port = printer.Port();
        BYTE block[STATUS_BUFFER_SIZE];
        ReplyCheck wrong;
        EXPECT_FALSE(NetworkStatusExchange(options, false).Fetch(L"127.0.0.1", block, wrong));
        printer.Stop();
        EXPECT_FALSE(printer.Requests().empty());
        EXPECT_EQ(c.verdict, wrong.verdict);
        EXPECT_EQ(c.reason, wrong.reason);
        EXPECT_EQ(c.lie == Lie::ErrorStatus ? 2 : 0, wrong.errorStatus);
    }
}

TEST_F(NetworkExchangeTest, LateAnswerIsTakenOnTheNextSendPass)
{
    const struct {
        int answerFrom;
        int result;
        size_t requests;
        size_t pauses;
    } cases[] = {
        {1, 1, 1, 1},   // pause after the send only
        {2, 1, 2, 5},   // first pass: send and three empty receives
        {3, 1, 3, 9},
        {4, 0, 3, 12},  // the third pass was the last
    };
    worker.m_bVersion62 = true;
    for (const auto& c : cases) {
        for (const Loopback& peer : kLoopbacks) {
            SCOPED_TRACE(testing::Message() << "answer from request " << c.answerFrom << " at "
                                            << peer.address);
            g_pauses.clear();
            PrinterSimulator printer(peer.family, ConditionBlock().bytes, {c.answerFrom, 0, false});
            ASSERT_TRUE(printer.Running());
            g_printer = &printer;
            EXPECT_EQ(c.result, Query(peer.address, printer.Port()));
            printer.Stop();
            g_printer = nullptr;
            EXPECT_EQ(c.requests, printer.Requests().size());
            EXPECT_EQ(std::vector<DWORD>(c.pauses, 100), g_pauses);
        }
    }
}

// Resolves "printer.test" as a name with both loopback addresses: 127.0.0.1 for IPv4, ::1
// for IPv6. No name on the test machines does that by itself. Other texts resolve as ever.
int WSAAPI ResolveBothLoopbacks(const char* node, const char* service, const addrinfo* hints,
                                addrinfo** result)
{
    if (node == nullptr || std::strcmp(node, "printer.test") != 0) {
        return getaddrinfo(node, service, hints, result);
    }
    addrinfo numeric = *hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    return getaddrinfo(hints->ai_family == AF_INET6 ? "::1" : "127.0.0.1", service, &numeric,
                       result);
}

// After an IPv4 attempt without an answer, the same request goes out over IPv6.
TEST_F(NetworkExchangeTest, Ipv6AttemptFollowsWhenIpv4BringsNoAnswer)
{
    const struct {
        const wchar_t* address;
        size_t ipv4Requests;
    } cases[] = {
        {L"::1", 0},           // no dotted address: the IPv4 attempt sends nothing
        {L"printer.test", 3},  // three silent IPv4 passes first
    };
    options.resolve = &ResolveBothLoopbacks;
    StatusBlockBuilder ready;
    ready.Category(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.address);
        record.byStatus = record.byValueCode = 0;
        PrinterSimulator silentV4(AF_INET, ready.bytes, {0, 0, false});
        ASSERT_TRUE(silentV4.Running());
        PrinterSimulator v6(AF_INET6, ConditionBlock().bytes, {1, 0, false, silentV4.Port()});
        ASSERT_TRUE(v6.Running());

        ASSERT_EQ(1, Query(c.address, silentV4.Port()));
        silentV4.Stop();
        v6.Stop();

        EXPECT_EQ(c.ipv4Requests, silentV4.Requests().size());
        EXPECT_FALSE(v6.Requests().empty());
        EXPECT_EQ(STATUS_CONDITION_1, record.byStatus) << "decoded from the IPv6 reply";
        EXPECT_EQ(0x21, record.byValueCode);
    }
}

// Records every lookup and resolves "2ndfloor-printer.test", a host name that begins with a
// digit, to 127.0.0.1 for IPv4 only. Other texts resolve as ever.
std::vector<std::pair<std::string, int>> g_names;
int WSAAPI RecordLookup(const char* node, const char* service, const addrinfo* hints,
                        addrinfo** result)
{
    g_names.emplace_back(node != nullptr ? node : "", hints->ai_family);
    if (node == nullptr || std::strcmp(node, "2ndfloor-printer.test") != 0) {
        return getaddrinfo(node, service, hints, result);
    }
    if (hints->ai_family != AF_INET) {
        return EAI_NONAME;
    }
    addrinfo numeric = *hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    return getaddrinfo("127.0.0.1", service, &numeric, result);
}

// Whatever is no IPv4 or IPv6 address is a host name, whatever its first character; an
// address is never looked up for IPv4.
TEST_F(NetworkExchangeTest, HostNamesAreLookedUpAndAddressesAreNot)
{
    using Lookups = std::vector<std::pair<std::string, int>>;
    const struct {
        const wchar_t* address;
        int family;
        Lookups lookups;
    } cases[] = {
        {L"2ndfloor-printer.test", AF_INET, {{"2ndfloor-printer.test", AF_INET}}},
        {L"127.0.0.1", AF_INET, {}},
        {L"::1", AF_INET6, {{"::1", AF_INET6}}},  // the IPv6 attempt's resolution only
    };
    options.resolve = &RecordLookup;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.address);
        g_names.clear();
        record.byStatus = record.byValueCode = 0;
        PrinterSimulator printer(c.family, ConditionBlock().bytes, {});
        ASSERT_TRUE(printer.Running());
        EXPECT_EQ(1, Query(c.address, printer.Port()));
        printer.Stop();
        EXPECT_EQ(STATUS_CONDITION_1, record.byStatus);
        EXPECT_EQ(c.lookups, g_names);
    }
}

TEST_F(NetworkExchangeTest, Ipv6AttemptResolvesOnlyForIpv6)
{
    PrinterSimulator v6Printer(AF_INET6, ConditionBlock().bytes, {});
    BoundedCopy(record.szPortName, L"::1");
    options.port = v6Printer.Port();
    EXPECT_EQ(1, QueryNetworkStatusV6(worker, record, bReport, options));
    EXPECT_EQ(STATUS_CONDITION_1, record.byStatus);

    // A dotted IPv4 address does not resolve for IPv6: nothing is sent.
    PrinterSimulator v4Printer(AF_INET, ConditionBlock().bytes, {});
    BoundedCopy(record.szPortName, L"127.0.0.1");
    options.port = v4Printer.Port();
    EXPECT_EQ(0, QueryNetworkStatusV6(worker, record, bReport, options));
    v4Printer.Stop();
    EXPECT_TRUE(v4Printer.Requests().empty());
}

// A clock that only the test moves, and a name lookup that takes a quarter of a second on it.
long long g_clockUs = 0;
int g_lookups = 0;
long long TestClock()
{
    return g_clockUs;
}
int WSAAPI SlowResolve(const char* node, const char* service, const addrinfo* hints,
                       addrinfo** result)
{
    ++g_lookups;
    g_clockUs += 250000;
    return ResolveBothLoopbacks(node, service, hints, result);
}

TEST(NetworkPrinterExchange, SlowNameLookupTakesNothingFromThePauseOrTheReceiveWindow)
{
    const WinsockSession session = StartWinsock();
    PrinterSimulator silent(AF_INET, StatusBlockBuilder().bytes, {0, 0, false});
    ASSERT_TRUE(silent.Running());
    SnmpV1StatusRequest request;
    ASSERT_TRUE(request.Prepare(kCommunity));
    struct Case {
        bool pauses;
        long long afterSendUs;  // the pause, or the first receive window
    };
    for (const Case& c : {Case{false, 5000}, Case{true, 100000}}) {
        SCOPED_TRACE(c.pauses ? "with the pauses" : "without the pauses");
        const ExchangeSettings settings = {silent.Port(), &SlowResolve, c.pauses, &TestClock,
                                           ExchangeTiming{}};
        g_clockUs = 1000000;
        g_lookups = 0;
        NetworkPrinterExchange exchange;
        exchange.Start(L"printer.test", ExchangeFamilies::V4ThenV6, settings, request);
        ASSERT_FALSE(exchange.Ended());
        EXPECT_EQ(exchange.Deadline(), g_clockUs + c.afterSendUs) << "IPv4 attempt";

        // Every wait of the IPv4 attempt runs out; the IPv6 attempt looks the name up again.
        for (int step = 0; step < 100 && g_lookups < 2 && !exchange.Ended(); ++step) {
            g_clockUs = exchange.Deadline();
            exchange.Advance(g_clockUs, false);
        }
        ASSERT_EQ(g_lookups, 2);
        ASSERT_FALSE(exchange.Ended());
        EXPECT_EQ(exchange.Deadline(), g_clockUs + c.afterSendUs) << "IPv6 attempt";
    }
}

// With a time budget (the probe's), tries of one window each follow one another until the
// budget is spent: a host name that may have an IPv6 address gives each family half, a name
// without one and an IPv4 address keep it all for IPv4.
TEST(NetworkPrinterExchange, BudgetedTriesShareTheTimeBetweenTheFamilies)
{
    const WinsockSession session = StartWinsock();
    SnmpV1StatusRequest request;
    ASSERT_TRUE(request.Prepare(kCommunity));
    ExchangeTiming timing;
    timing.windowUs = 1000000;
    timing.windowsPerPass = 1;
    timing.budgetUs = 4000000;
    const struct {
        const wchar_t* address;
        ResolveAddressFn resolve;
        size_t v4Tries;
        size_t v6Tries;
    } cases[] = {
        {L"printer.test", &ResolveBothLoopbacks, 2, 2},
        {L"2ndfloor-printer.test", &RecordLookup, 4, 0},
        {L"127.0.0.1", &getaddrinfo, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.address);
        PrinterSimulator silentV4(AF_INET, StatusBlockBuilder().bytes, {0, 0, false});
        ASSERT_TRUE(silentV4.Running());
        PrinterSimulator silentV6(AF_INET6, StatusBlockBuilder().bytes,
                                  {0, 0, false, silentV4.Port()});
        ASSERT_TRUE(silentV6.Running());
        const ExchangeSettings settings = {silentV4.Port(), c.resolve, false, &TestClock, timing};
        g_clockUs = 1000000;
        NetworkPrinterExchange exchange;
        exchange.Start(c.address, ExchangeFamilies::V4ThenV6, settings, request);
        for (int step = 0; step < 100 && !exchange.Ended(); ++step) {
            g_clockUs = exchange.Deadline();
            exchange.Advance(g_clockUs, false);
        }
        EXPECT_TRUE(exchange.Ended());
        EXPECT_EQ(g_clockUs, 1000000 + timing.budgetUs) << "the whole budget, and no more";
        silentV4.Stop();
        silentV6.Stop();
        EXPECT_EQ(c.v4Tries, silentV4.Requests().size());
        EXPECT_EQ(c.v6Tries, silentV6.Requests().size());
    }
}

TEST_F(NetworkExchangeTest, AddressThatResolvesNowhereSendsNothing)
{
    // Not a dotted address and no IPv6 literal: both attempts end before sending, which
    // the pause after every send would show.
    worker.m_bVersion62 = true;
    for (const wchar_t* address : {L"", L"1.2.3.4.5.6", L"::1::2"}) {
        SCOPED_TRACE(testing::Message() << address);
        g_pauses.clear();
        EXPECT_EQ(0, Query(address, 161));
        EXPECT_TRUE(g_pauses.empty());
        EXPECT_EQ(7, bReport);
    }
}

TEST(NetworkStatusExchange, RawFetchLeavesTheStatusFileAlone)
{
    TempStatusFile statusFile;
    NetworkExchangeOptions options{};
    std::strcpy(options.community, kCommunity);
    PrinterSimulator printer(AF_INET6, ConditionBlock().bytes, {});
    options.port = printer.Port();

    BYTE block[STATUS_BUFFER_SIZE];
    ASSERT_TRUE(NetworkStatusExchange(options, false).Fetch(L"::1", block));
    EXPECT_EQ(0, std::memcmp(block, ConditionBlock().bytes, STATUS_BUFFER_SIZE));
    EXPECT_FALSE(statusFile.Exists());
}

// The real peer: net-snmp's snmpd on the loopback, started by the CTest fixture, which
// names the file holding its port. The object's value is the fixture's status-block file.
class NetworkExchangeWithSnmpd : public NetworkExchangeTest {
protected:
    void SetUp() override
    {
        if (!SnmpdPort(snmpdPort)) {
            GTEST_SKIP() << "snmpd runs only under CTest (VQ_SNMPD_PORT_FILE not set)";
        }

        const char* blockFile = std::getenv("VQ_SNMPD_BLOCK_FILE");
        ASSERT_NE(nullptr, blockFile) << "VQ_SNMPD_BLOCK_FILE not set";
        std::ifstream hex(blockFile);
        unsigned value = 0;
        size_t at = 0;
        while (at < STATUS_BLOCK_SIZE && hex >> std::hex >> value) {
            served[at++] = static_cast<BYTE>(value);
        }
        ASSERT_EQ(STATUS_BLOCK_SIZE, at);
    }

    USHORT snmpdPort = 0;
    BYTE served[STATUS_BUFFER_SIZE] = {};
};

TEST_F(NetworkExchangeWithSnmpd, AgentAnswerIsDecoded)
{
    std::strcpy(options.community, "zazevu");
    ASSERT_EQ(1, Query(L"127.0.0.1", snmpdPort));
    // The block is category 5: toner low.
    EXPECT_EQ(STATUS_NO_ERROR, record.byStatus);
    EXPECT_EQ(CODE_TONER_LOW, record.byValueCode);
    EXPECT_EQ(1, bReport);
    EXPECT_EQ(L"support", Key(L"JobOwner"));
    EXPECT_EQ(L"10000", Key(L"PaperNum"));

    BYTE block[STATUS_BUFFER_SIZE];
    ASSERT_TRUE(NetworkStatusExchange(options, false).FetchV4(L"127.0.0.1", block));
    EXPECT_EQ(0, std::memcmp(block, served, STATUS_BUFFER_SIZE));
}

// Sends the request once more and hands back the agent's reply as it came (bounded tries).
std::vector<BYTE> AskDirectly(const char* community, USHORT port)
{
    const WinsockSession session = StartWinsock();
    const Socket udp(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (!session || !udp) {
        return {};
    }
    const DWORD timeout = 500;
    setsockopt(udp.Get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
    sockaddr_in agent{};
    agent.sin_family = AF_INET;
    agent.sin_port = htons(port);
    agent.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::vector<BYTE> request = RequestFor(community, STATUS_REQUEST_ID_LEAST);
    for (int attempt = 0; attempt < 10; ++attempt) {
        sendto(udp.Get(), reinterpret_cast<const char*>(request.data()),
               static_cast<int>(request.size()), 0, reinterpret_cast<const sockaddr*>(&agent),
               sizeof agent);
        BYTE reply[STATUS_BUFFER_SIZE];
        const int received = recv(udp.Get(), reinterpret_cast<char*>(reply), sizeof reply, 0);
        if (received > 0) {
            return std::vector<BYTE>(reply, reply + received);
        }
    }
    return {};
}

// An agent without the status object answers noSuchName. With a community of 21 bytes that
// error reply is 60 bytes long, and its tail must not pass for a status block.
TEST_F(NetworkExchangeWithSnmpd, AgentWithoutTheObjectGivesNoAnswer)
{
    const char community[] = "no-status-object-view";
    static_assert(sizeof community - 1 == 21, "the shortest community whose error reply is 60 bytes");
    const std::vector<BYTE> reply = AskDirectly(community, snmpdPort);
    ASSERT_GE(reply.size(), STATUS_BLOCK_SIZE) << "the agent answers, with an error";
    const size_t errorStatus = 7 + 21 + 2 + 6 + 2;  // after version, community, PDU, request-id
    EXPECT_EQ(2, reply.at(errorStatus)) << "noSuchName";

    std::strcpy(options.community, community);
    options.port = snmpdPort;
    BYTE block[STATUS_BUFFER_SIZE];
    ReplyCheck wrong;
    EXPECT_FALSE(NetworkStatusExchange(options, false).Fetch(L"127.0.0.1", block, wrong));
    EXPECT_EQ(ReplyVerdict::WrongReply, wrong.verdict) << "the agent's error is told";
    EXPECT_EQ(WrongReplyReason::ErrorStatus, wrong.reason);
    EXPECT_EQ(2, wrong.errorStatus);

    SetOffline(record);
    EXPECT_EQ(0, Query(L"127.0.0.1", snmpdPort));
    EXPECT_EQ(STATUS_OFFLINE, record.byStatus);
    EXPECT_EQ(0, record.byValueCode);
    EXPECT_EQ(7, bReport);
    EXPECT_FALSE(statusFile.Exists()) << "nothing was decoded";
}

TEST_F(NetworkExchangeWithSnmpd, AgentIgnoresAnotherCommunity)
{
    std::strcpy(options.community, "public");
    EXPECT_EQ(0, Query(L"127.0.0.1", snmpdPort));
    EXPECT_EQ(7, bReport);
}

}  // namespace

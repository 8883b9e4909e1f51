#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/FakeExchange.h"
#include "fixtures/FakeSpooler.h"
#include "fixtures/PrinterSimulator.h"
#include "fixtures/SnmpdPeer.h"
#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/TempStatusFile.h"
#include "framework/BoundedCopy.h"
#include "framework/Pause.h"
#include "query/CThreadQueryStatus.h"
#include "statusfile/StatusFile.h"
#include "transport/NetworkStatusExchange.h"
#include "transport/NetworkStatusQuery.h"
#include "transport/SnmpStatusRequest.h"

namespace {

// Records the exchange's pauses. It still waits a little, as the real pause does, so that a
// reply from the simulator's thread is there when the receive after a pause looks.
std::vector<DWORD> g_pauses;
DWORD RecordPause(DWORD milliseconds)
{
    g_pauses.push_back(milliseconds);
    return 20;
}

const char kCommunity[] = "loopback-lab";

std::vector<BYTE> RequestFor(const char* community)
{
    BYTE request[STATUS_REQUEST_CAPACITY];
    const size_t length = BuildStatusRequest(community, request);
    return std::vector<BYTE>(request, request + length);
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
        g_pfnPauseLength = &RecordPause;
    }
    ~NetworkExchangeTest() override { g_pfnPauseLength = m_savedPauseLength; }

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
            EXPECT_EQ(RequestFor(kCommunity), request);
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
    const struct {
        const char* what;
        PrinterSimulator::Behaviour behaviour;
    } cases[] = {
        {"silent", {0, 0, false}},
        {"reply from another port", {1, 0, true}},
        {"reply of 20 bytes", {1, 20, false}},
        {"reply of 59 bytes", {1, 59, false}},
    };
    worker.m_bVersion62 = true;
    for (const auto& c : cases) {
        for (const Loopback& peer : kLoopbacks) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << peer.address);
            g_pauses.clear();
            PrinterSimulator printer(peer.family, ConditionBlock().bytes, c.behaviour);
            ASSERT_TRUE(printer.Running());

            EXPECT_EQ(0, Query(peer.address, printer.Port()));
            printer.Stop();

            EXPECT_EQ(3u, printer.Requests().size());
            EXPECT_EQ(std::vector<DWORD>(12, 100), g_pauses);
            EXPECT_EQ(0, record.byStatus);
            EXPECT_EQ(0, record.byValueCode);
            EXPECT_EQ(7, bReport);
            EXPECT_FALSE(statusFile.Exists());
        }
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
            EXPECT_EQ(c.result, Query(peer.address, printer.Port()));
            printer.Stop();
            EXPECT_EQ(c.requests, printer.Requests().size());
            EXPECT_EQ(std::vector<DWORD>(c.pauses, 100), g_pauses);
        }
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

TEST_F(NetworkExchangeWithSnmpd, AgentIgnoresAnotherCommunity)
{
    std::strcpy(options.community, "public");
    EXPECT_EQ(0, Query(L"127.0.0.1", snmpdPort));
    EXPECT_EQ(7, bReport);
}

}  // namespace

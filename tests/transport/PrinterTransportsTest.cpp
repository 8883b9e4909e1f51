#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fixtures/FakeSpooler.h"
#include "fixtures/FakeUsbPlatform.h"
#include "fixtures/LoopbackSpelling.h"
#include "fixtures/MessageSink.h"
#include "fixtures/PolicyValue.h"
#include "fixtures/PrinterSimulator.h"
#include "fixtures/SnmpMessage.h"
#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/TempStatusFile.h"
#include "framework/Pause.h"
#include "network/NetworkExchangeBatch.h"
#include "network/SnmpStatusRequest.h"
#include "product/Messages.h"
#include "query/CThreadQueryStatus.h"
#include "statusfile/StatusFile.h"
#include "transport/PrinterTransports.h"

namespace {

// resolve: the name lookup the exchanges use; null keeps the system's.
NetworkExchangeOptions OptionsForPort(USHORT port, ResolveAddressFn resolve = nullptr)
{
    NetworkExchangeOptions options = NetworkExchangeOptions::FromSettings();
    options.port = port;
    if (resolve != nullptr) {
        options.resolve = resolve;
    }
    return options;
}

// The product's transports behind a worker that posts to a message sink; network printers
// answer on `port` of the loopback, host names looked up by resolve (when not null). The
// scripted USB side is `usb`.
struct TransportCycle {
    TransportCycle(SpoolerApi& spooler, USHORT port, ResolveAddressFn resolve = nullptr)
        : options(OptionsForPort(port, resolve)), transports(usb, options), worker(spooler, transports)
    {
        sink.Serve(worker);
    }

    FakeUsbPlatform usb;
    NetworkExchangeOptions options;
    PrinterTransports transports;
    MessageSink sink;
    CThreadQueryStatus worker;
};

// Whole cycles with the product's transports: a USB printer behind the scripted USB side and
// a network printer answering SNMP on the loopback.
TEST(PrinterTransportsTest, CycleDecodesUsbAndNetworkAnswers)
{
    TempStatusFile file;
    StatusBlockBuilder paperJam;
    paperJam.Category(6).Toner(50, 0).Owner("PC-7").Flags(0xB).Codes(0, 0, 4, 0);
    PrinterSimulator printer(AF_INET, paperJam.bytes, {});
    ASSERT_TRUE(printer.Running());

    FakeSpooler spooler;
    TransportCycle cycle(spooler, printer.Port());
    FakeUsbPlatform& usb = cycle.usb;
    const std::wstring usbPath = L"\\\\?\\usb#vid_1234&pid_0001#1#{28d78fad}";
    usb.interfaces = {FakeUsbInterface::Printer(usbPath, 1)};
    StatusBlockBuilder ready;
    ready.Category(1).Toner(80, 0);
    usb.devices[usbPath].status.assign(ready.bytes, ready.bytes + STATUS_BLOCK_SIZE);

    spooler.ports = {{L"USB001", L"Dynamic Print Monitor"}, {L"IP_1", L"TCPMON.DLL"}};
    spooler.addresses[L"IP_1"] = L"127.0.0.1";
    FakeQueue usbQueue;
    usbQueue.name = L"Desk";
    usbQueue.driver = L"Velmar Q7100 Series PCL6";
    usbQueue.port = L"USB001";
    FakeQueue networkQueue = usbQueue;
    networkQueue.name = L"Hall";
    networkQueue.port = L"IP_1";
    spooler.queues = {usbQueue, networkQueue};

    cycle.worker.OnQueryStatus(0, 0);
    MessageSink& sink = cycle.sink;
    sink.Pump();

    const auto results = sink.Of(WM_STATUS_RESULT);
    ASSERT_EQ(results.size(), 2u);
    const auto& desk = *reinterpret_cast<const PrinterStatusRecord*>(results[0].wParam);
    const auto& hall = *reinterpret_cast<const PrinterStatusRecord*>(results[1].wParam);
    EXPECT_EQ(desk.byStatus, STATUS_NO_ERROR);
    EXPECT_EQ(desk.byValueCode, CODE_READY);
    EXPECT_EQ(results[0].lParam, 0);
    EXPECT_EQ(hall.byStatus, STATUS_CONDITION_4);
    EXPECT_EQ(hall.byValueCode, 4);
    EXPECT_EQ(results[1].lParam, 1);
    EXPECT_EQ(ReadStatusInt(L"Desk", L"TonerRemain"), 80);
    EXPECT_EQ(ReadStatusInt(L"Hall", L"TonerRemain"), 50);
    EXPECT_EQ(ReadStatusInt(L"Hall", L"PortType"), PORT_NETWORK);
    wchar_t text[DEVICE_NAME_KEY_CAPACITY];
    ReadStatusText(L"Desk", L"DeviceName", text, DEVICE_NAME_KEY_CAPACITY);
    EXPECT_EQ(std::wstring(text), usbPath);
    ReadStatusText(L"Hall", L"JobOwner", text, JOB_OWNER_KEY_CAPACITY);
    EXPECT_STREQ(text, L"PC-7");
    EXPECT_EQ(printer.Requests().size(), 1u);

    const auto trays = sink.Of(WM_UPDATE_TRAY);
    ASSERT_EQ(trays.size(), 1u);
    EXPECT_EQ(trays[0].lParam, 2);
    ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(trays[0].wParam));
}

// Records every name looked up and resolves each to 127.0.0.1 for IPv4, none for IPv6.
std::vector<std::string> g_lookups;
int WSAAPI ResolveToLoopback(const char* node, const char* service, const addrinfo* hints,
                             addrinfo** result)
{
    g_lookups.push_back(node != nullptr ? node : "");
    if (hints->ai_family != AF_INET) {
        return EAI_NONAME;
    }
    addrinfo numeric = *hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    return getaddrinfo("127.0.0.1", service, &numeric, result);
}

// A port's host name is looked up whole up to 253 characters, the most DNS carries; a longer
// one is not looked up at all (cut, it would name another host), and its printer is offline.
TEST(PrinterTransportsTest, HostNamesUpTo253CharactersAreLookedUpWhole)
{
    TempStatusFile file;
    StatusBlockBuilder ready;
    ready.Category(1).Toner(80, 0);
    PrinterSimulator printer(AF_INET, ready.bytes, {});
    ASSERT_TRUE(printer.Running());
    NetworkExchangeOptions options = OptionsForPort(printer.Port());
    options.resolve = &ResolveToLoopback;
    FakeUsbPlatform usb;
    PrinterTransports transports(usb, options);
    MessageSink sink;
    FakeSpooler spooler;
    CThreadQueryStatus worker(spooler, transports);
    sink.Serve(worker);

    const std::string label(63, 'p');
    const std::string longest = label + "." + label + "." + label + "." + std::string(61, 'q');
    ASSERT_EQ(253u, longest.size());
    const std::string tooLong = longest + "q";
    spooler.ports = {{L"IP_1", L"TCPMON.DLL"}, {L"IP_2", L"TCPMON.DLL"}};
    spooler.addresses[L"IP_1"] = std::wstring(longest.begin(), longest.end());
    spooler.addresses[L"IP_2"] = std::wstring(tooLong.begin(), tooLong.end());
    FakeQueue named;
    named.name = L"Named";
    named.driver = L"Velmar Q7100 Series PCL6";
    named.port = L"IP_1";
    FakeQueue overlong = named;
    overlong.name = L"Overlong";
    overlong.port = L"IP_2";
    spooler.queues = {named, overlong};

    g_lookups.clear();
    worker.OnQueryStatus(0, 0);
    sink.Pump();

    EXPECT_EQ(g_lookups, std::vector<std::string>{longest}) << "the overlong name is not looked up";
    EXPECT_EQ(printer.Requests().size(), 1u);
    const auto trays = sink.Of(WM_UPDATE_TRAY);
    ASSERT_EQ(trays.size(), 1u);
    ASSERT_EQ(trays[0].lParam, 2);
    const auto* records = reinterpret_cast<const PrinterStatusRecord*>(trays[0].wParam);
    EXPECT_EQ(records[0].byStatus, STATUS_NO_ERROR);
    EXPECT_EQ(records[0].byValueCode, CODE_READY);
    EXPECT_EQ(records[1].byStatus, STATUS_OFFLINE);
    ReleaseRecords(const_cast<PrinterStatusRecord*>(records));
}

// Two ready printers on one port of the loopback: one at 127.0.0.1 with 70 % toner left, one
// at ::1 with 20 %.
struct TwoLoopbackPrinters {
    static StatusBlockBuilder Ready(BYTE toner)
    {
        StatusBlockBuilder block;
        block.Category(1).Toner(toner, 0);
        return block;
    }
    static PrinterSimulator::Behaviour OnPort(USHORT port)
    {
        PrinterSimulator::Behaviour behaviour;
        behaviour.port = port;
        return behaviour;
    }

    StatusBlockBuilder v4Block = Ready(70);
    StatusBlockBuilder v6Block = Ready(20);
    PrinterSimulator v4{AF_INET, v4Block.bytes, {}};
    PrinterSimulator v6{AF_INET6, v6Block.bytes, OnPort(v4.Port())};
};

// Queues that name one printer (one per tray) share one exchange per cycle; each decodes the
// answer into its own record and section. A queue of another printer has its own exchange.
TEST(PrinterTransportsTest, QueuesNamingOnePrinterShareOneExchange)
{
    TempStatusFile file;
    TwoLoopbackPrinters printers;
    PrinterSimulator& shared = printers.v4;
    PrinterSimulator& alone = printers.v6;
    ASSERT_TRUE(shared.Running());
    ASSERT_TRUE(alone.Running());

    FakeSpooler spooler;
    TransportCycle cycle(spooler, shared.Port());
    spooler.ports = {{L"IP_A", L"TCPMON.DLL"}, {L"IP_B", L"TCPMON.DLL"}, {L"IP_C", L"TCPMON.DLL"}};
    spooler.addresses[L"IP_A"] = L"127.0.0.1";
    spooler.addresses[L"IP_B"] = L"127.0.0.1";
    spooler.addresses[L"IP_C"] = L"::1";
    const wchar_t* names[] = {L"Tray 1", L"Tray 2", L"Hall", L"Tray 3"};
    const wchar_t* portsOf[] = {L"IP_A", L"IP_A", L"IP_C", L"IP_B"};
    for (int i = 0; i < 4; ++i) {
        FakeQueue queue;
        queue.name = names[i];
        queue.driver = L"Velmar Q7100 Series PCL6";
        queue.port = portsOf[i];
        spooler.queues.push_back(queue);
    }

    // Each exchange asks from a socket of its own (and may send again on a slow machine).
    auto exchangesSince = [](const PrinterSimulator& printer, size_t first) {
        const auto ports = printer.SenderPorts();
        return std::set<USHORT>(ports.begin() + static_cast<std::ptrdiff_t>(first), ports.end())
            .size();
    };
    for (size_t round = 1; round <= 2; ++round) {
        const size_t sharedBefore = shared.SenderPorts().size();
        const size_t aloneBefore = alone.SenderPorts().size();
        cycle.worker.OnQueryStatus(0, 0);
        cycle.sink.Pump();
        EXPECT_EQ(exchangesSince(shared, sharedBefore), 1u) << "one exchange for three queues";
        EXPECT_EQ(exchangesSince(alone, aloneBefore), 1u);
        EXPECT_EQ(cycle.sink.Of(WM_STATUS_RESULT).size(), 4u * round);
        for (const wchar_t* tray : {L"Tray 1", L"Tray 2", L"Tray 3"}) {
            EXPECT_EQ(ReadStatusInt(tray, L"TonerRemain"), 70);
            EXPECT_EQ(ReadStatusInt(tray, L"PortType"), PORT_NETWORK);
        }
        EXPECT_EQ(ReadStatusInt(L"Hall", L"TonerRemain"), 20);
    }
    for (const auto& tray : cycle.sink.Of(WM_UPDATE_TRAY)) {
        ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(tray.wParam));
    }
}

// Resolves a name of up to 63 characters to 127.0.0.1 only and a longer one to ::1 only.
int WSAAPI ResolveByLength(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result)
{
    const bool longName = std::strlen(node) > 63;
    if (hints->ai_family != (longName ? AF_INET6 : AF_INET)) {
        return EAI_NONAME;
    }
    addrinfo numeric = *hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    return getaddrinfo(longName ? "::1" : "127.0.0.1", service, &numeric, result);
}

// Only queues naming the whole same address share an exchange: a host name that begins with
// another queue's whole (63-character) host name, which is all a record's port field holds of
// it, names another printer and gets its own exchange and its own answer.
TEST(PrinterTransportsTest, AddressesAlikeInTheirFirst63CharactersAreDifferentPrinters)
{
    TempStatusFile file;
    TwoLoopbackPrinters printers;
    ASSERT_TRUE(printers.v4.Running());
    ASSERT_TRUE(printers.v6.Running());

    FakeSpooler spooler;
    TransportCycle cycle(spooler, printers.v4.Port(), &ResolveByLength);

    const std::wstring first(63, L'p');
    ASSERT_EQ(static_cast<size_t>(PORT_NAME_CAPACITY - 1), first.size());
    spooler.ports = {{L"IP_1", L"TCPMON.DLL"}, {L"IP_2", L"TCPMON.DLL"}};
    spooler.addresses[L"IP_1"] = first;
    spooler.addresses[L"IP_2"] = first + L".annex";
    FakeQueue main;
    main.name = L"Main";
    main.driver = L"Velmar Q7100 Series PCL6";
    main.port = L"IP_1";
    FakeQueue annex = main;
    annex.name = L"Annex";
    annex.port = L"IP_2";
    spooler.queues = {main, annex};

    cycle.worker.OnQueryStatus(0, 0);
    cycle.sink.Pump();

    EXPECT_EQ(ReadStatusInt(L"Main", L"TonerRemain"), 70);
    EXPECT_EQ(ReadStatusInt(L"Annex", L"TonerRemain"), 20) << "the annex printer's own answer";
    EXPECT_EQ(printers.v4.Requests().size(), 1u);
    EXPECT_EQ(printers.v6.Requests().size(), 1u);
    for (const auto& tray : cycle.sink.Of(WM_UPDATE_TRAY)) {
        ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(tray.wParam));
    }
}

std::vector<DWORD> g_pauses;
DWORD RecordPause(DWORD milliseconds)
{
    g_pauses.push_back(milliseconds);
    return 20;
}

std::vector<BYTE> BlockBytes(const StatusBlockBuilder& block)
{
    return std::vector<BYTE>(block.bytes, block.bytes + STATUS_BLOCK_SIZE);
}

// The community comes from the settings as they are at each cycle: a policy set while the
// monitor runs is sent from the next cycle on, and its removal brings the setting back.
TEST(PrinterTransportsTest, TheCommunityOfEachCycleIsTheOneThePoliciesNameThen)
{
    TempStatusFile file;
    StatusBlockBuilder ready;
    ready.Category(1).Toner(80, 0);
    PrinterSimulator printer(AF_INET, ready.bytes, {});
    ASSERT_TRUE(printer.Running());
    PolicyValue policy(HKEY_LOCAL_MACHINE, L"StatusCommunity");

    FakeSpooler spooler;
    spooler.ports = {{L"IP_1", L"TCPMON.DLL"}};
    spooler.addresses[L"IP_1"] = L"127.0.0.1";
    FakeQueue queue;
    queue.name = L"Hall";
    queue.driver = L"Velmar Q7100 Series PCL6";
    queue.port = L"IP_1";
    spooler.queues = {queue};
    TransportCycle cycle(spooler, printer.Port());

    const std::string setting = cycle.options.community;
    const std::vector<std::string> communities = {"site-one", "site-two", setting};
    for (size_t i = 0; i < communities.size(); ++i) {
        if (i + 1 < communities.size()) {
            ASSERT_TRUE(policy.SetText(std::wstring(communities[i].begin(), communities[i].end())));
        } else {
            policy.Remove();
        }
        cycle.worker.OnQueryStatus(0, 0);
        cycle.sink.Pump();
        ASSERT_TRUE(printer.WaitUntilHandled(i + 1, 5000));
        const std::vector<BYTE> request = printer.Requests()[i];
        const std::string bytes(request.begin(), request.end());
        EXPECT_NE(bytes.find(communities[i]), std::string::npos) << "cycle " << i;
    }
}

// The network printers of a cycle are asked side by side: a silent printer first in the
// spooler's list holds up nobody's status, yet every printer still gets exactly the
// datagrams and pauses of its own exchange. The silent printer sits at 127.0.0.1 (three
// passes over IPv4; the IPv6 attempt cannot resolve a dotted address); three printers answer
// at ::1, each spelt its own way (no IPv4 attempt for an IPv6 literal), each with its own
// block.
TEST(PrinterTransportsTest, NetworkPrintersAreAskedSideBySide)
{
    TempStatusFile file;
    const PauseLengthFn savedPauseLength = g_pfnPauseLength;
    g_pfnPauseLength = &RecordPause;
    g_pauses.clear();

    StatusBlockBuilder ready, paperJam, sleeping;
    ready.Category(1).Toner(80, 0);
    paperJam.Category(6).Toner(50, 0).Flags(0xB).Codes(0, 0, 4, 0);
    sleeping.Category(4).Toner(70, 0);
    PrinterSimulator silent(AF_INET, ready.bytes, {0, 0, false, 0});
    ASSERT_TRUE(silent.Running());
    PrinterSimulator printers(AF_INET6, ready.bytes, {1, 0, false, silent.Port()});
    ASSERT_TRUE(printers.Running());
    printers.AnswerInTurn({BlockBytes(ready), BlockBytes(paperJam), BlockBytes(sleeping)});

    FakeSpooler spooler;
    struct Queue {
        const wchar_t* name;
        const wchar_t* address;
        std::vector<DWORD> jobs;
        BYTE byStatus;
        BYTE byValueCode;
        LPARAM attention;
    };
    const Queue queues[] = {
        {L"Silent", L"127.0.0.1", {JOB_STATUS_SPOOLING}, STATUS_OFFLINE, 0, 1},
        {L"Ready", L"::1", {JOB_STATUS_PRINTING}, STATUS_NO_ERROR, CODE_READY, 0},
        {L"Jam", L"0:0:0:0:0:0:0:1", {}, STATUS_CONDITION_4, 4, 1},
        {L"Sleep", L"0::1", {}, STATUS_NO_ERROR, CODE_SLEEP, 0},
    };
    for (const Queue& q : queues) {
        const std::wstring port = std::wstring(L"IP_") + q.name;
        spooler.ports.push_back({port, L"TCPMON.DLL"});
        spooler.addresses[port] = q.address;
        FakeQueue queue;
        queue.name = q.name;
        queue.driver = L"Velmar Q7100 Series PCL6";
        queue.port = port;
        queue.jobStatuses = q.jobs;
        spooler.queues.push_back(queue);
    }

    TransportCycle cycle(spooler, silent.Port());
    cycle.worker.m_bVersion62 = true;

    cycle.worker.OnQueryStatus(0, 0);
    MessageSink& sink = cycle.sink;
    sink.Pump();
    silent.Stop();
    printers.Stop();
    g_pfnPauseLength = savedPauseLength;

    ASSERT_EQ(sink.received.size(), 5u);
    EXPECT_EQ(sink.received.back().message, static_cast<UINT>(WM_UPDATE_TRAY));
    EXPECT_EQ(sink.received.back().lParam, 4);
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(sink.received[i].message, static_cast<UINT>(WM_STATUS_RESULT));
        const auto& record = *reinterpret_cast<const PrinterStatusRecord*>(sink.received[i].wParam);
        SCOPED_TRACE(testing::PrintToString(std::wstring(record.szPrinterName)));
        EXPECT_EQ(i == 3, std::wstring(record.szPrinterName) == L"Silent")
            << "every answer is posted before the silent printer's exchange ends";
        for (const Queue& q : queues) {
            if (std::wstring(record.szPrinterName) == q.name) {
                EXPECT_EQ(record.byStatus, q.byStatus);
                EXPECT_EQ(record.byValueCode, q.byValueCode);
                EXPECT_EQ(sink.received[i].lParam, q.attention) << "its own answer decides";
                EXPECT_EQ(ReadStatusInt(q.name, L"PortType"), PORT_NETWORK);
            }
        }
    }

    // The sequential exchange's datagrams: three identical requests from one socket to the
    // silent printer, one request from its own socket for each answering printer.
    // Each exchange draws its own request-id; the rest is the request of the community.
    const auto expected = [&](const std::vector<BYTE>& sent) {
        BYTE request[STATUS_REQUEST_CAPACITY];
        const long id = static_cast<long>(snmp::RequestIdOf(sent));
        const size_t requestLength = BuildStatusRequest(cycle.options.community, id, request);
        return std::vector<BYTE>(request, request + requestLength);
    };
    const auto toSilent = silent.Requests();
    ASSERT_EQ(toSilent.size(), 3u);
    for (const auto& r : toSilent) {
        EXPECT_EQ(r, expected(r));
        EXPECT_EQ(r, toSilent[0]);
    }
    const auto silentPorts = silent.SenderPorts();
    EXPECT_EQ(std::set<USHORT>(silentPorts.begin(), silentPorts.end()).size(), 1u);
    const auto toAnswering = printers.Requests();
    ASSERT_EQ(toAnswering.size(), 3u);
    for (const auto& r : toAnswering) {
        EXPECT_EQ(r, expected(r));
    }
    const auto answeringPorts = printers.SenderPorts();
    EXPECT_EQ(std::set<USHORT>(answeringPorts.begin(), answeringPorts.end()).size(), 3u);
    // A pause after each send and each empty receive: 3 + 9 for the silent printer, one
    // after its only send for each answering printer.
    EXPECT_EQ(g_pauses, std::vector<DWORD>(15, 100));

    ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(sink.received.back().wParam));
}

// More network printers than sockets may be open at once: the exchanges that end make room
// for the next printers, and every printer is asked once and reported with its answer.
TEST(PrinterTransportsTest, PrintersBeyondTheOpenSocketBoundAreAllAsked)
{
    TempStatusFile file;
    StatusBlockBuilder ready;
    ready.Category(1).Toner(80, 0);
    PrinterSimulator printers(AF_INET6, ready.bytes, {});
    ASSERT_TRUE(printers.Running());

    constexpr size_t PRINTERS = NetworkExchangeBatch::MAX_OPEN_EXCHANGES + 6;
    FakeSpooler spooler;
    for (size_t i = 0; i < PRINTERS; ++i) {
        const std::wstring port = L"IP_" + std::to_wstring(i);
        spooler.ports.push_back({port, L"TCPMON.DLL"});
        spooler.addresses[port] = LoopbackSpelling(i);
        FakeQueue queue;
        queue.name = L"P" + std::to_wstring(i);
        queue.driver = L"Velmar Q7100 Series PCL6";
        queue.port = port;
        spooler.queues.push_back(queue);
    }
    TransportCycle cycle(spooler, printers.Port());

    cycle.worker.OnQueryStatus(0, 0);
    MessageSink& sink = cycle.sink;
    sink.Pump();
    printers.Stop();

    std::set<std::wstring> reported;
    for (const auto& m : sink.Of(WM_STATUS_RESULT)) {
        const auto& record = *reinterpret_cast<const PrinterStatusRecord*>(m.wParam);
        EXPECT_EQ(record.byValueCode, CODE_READY)
            << testing::PrintToString(std::wstring(record.szPrinterName));
        reported.insert(record.szPrinterName);
    }
    EXPECT_EQ(reported.size(), PRINTERS);
    EXPECT_EQ(printers.Requests().size(), PRINTERS);
    const auto trays = sink.Of(WM_UPDATE_TRAY);
    ASSERT_EQ(trays.size(), 1u);
    ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(trays[0].wParam));
}

}  // namespace

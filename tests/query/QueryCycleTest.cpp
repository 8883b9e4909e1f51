/*
 * Drives CThreadQueryStatus through query cycles with a fake spooler, a fake exchange and a
 * message sink in place of the main window. A cycle lists the queues, sorts them by their port's
 * monitor, settles each from the spooler's view or by asking the printer, and posts a
 * WM_STATUS_RESULT for results worth reporting. It ends with a WM_UPDATE_TRAY that hands over the
 * record array, which the receiver frees with ReleaseRecords. Most tests call the cycle directly
 * on their own thread; one runs the real worker thread, and the last ones set an idle interval by
 * policy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/FakeExchange.h"
#include "fixtures/FakeSpooler.h"
#include "fixtures/MessageSink.h"
#include "fixtures/StatusFileLockHolder.h"
#include "fixtures/TempStatusFile.h"
#include "fixtures/TestModule.h"
#include "framework/Handles.h"
#include "product/Messages.h"
#include "product/SettingsKey.h"
#include "query/CThreadQueryStatus.h"
#include "query/IdlePollSetting.h"
#include "statusfile/StatusFile.h"

namespace {

// A driver name that passes the worker's filter, so a queue made by Queue() is monitored unless a
// test changes it.
const wchar_t kDriver[] = L"Velmar Q7100 Series PCL6";

// One posted WM_STATUS_RESULT: the record is copied by value, so it stays readable after the
// message is gone, and attention is the message's lParam.
struct Result {
    PrinterStatusRecord record;
    LPARAM attention;
};

// Makes a queue with one job for each entry of jobs; an empty list means an idle queue.
FakeQueue Queue(const std::wstring& name, const std::wstring& port, std::vector<DWORD> jobs = {})
{
    FakeQueue q;
    q.name = name;
    q.driver = kDriver;
    q.port = port;
    q.jobStatuses = std::move(jobs);
    return q;
}

class QueryCycleTest : public ::testing::Test {
protected:
    QueryCycleTest()
    {
        // The monitor's name, not the port's, decides how a queue is asked: the first port is
        // asked over USB, the next two over the network, and the last two not at all.
        spooler.ports = {{L"USB001", L"Dynamic Print Monitor"},
                         {L"IP_10", L"TCPMON.DLL"},
                         {L"WSD-1", L"WSD Port Monitor"},
                         {L"LPT1:", L"Local Port"},
                         {L"NOMON", L"", false}};
        spooler.addresses[L"IP_10"] = L"127.0.0.1";
        spooler.addresses[L"WSD-1"] = L"printer.local";
        // Points the worker at the sink's window, so that its posts can be pumped and read by the
        // tests.
        sink.Serve(worker);
    }
    ~QueryCycleTest() override
    {
        // The sink takes the place of the window that owns the handed-over arrays, so the arrays
        // it still holds are released here.
        for (const auto& m : sink.Of(WM_UPDATE_TRAY)) {
            ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(m.wParam));
        }
    }

    // Runs one whole cycle on the calling thread and then collects its messages. OnQueryStatus
    // returns when the cycle is done, so one Pump() afterwards finds everything it posted. The
    // results and the tray helpers describe the latest cycle only, because sink.received is
    // emptied first.
    void RunCycle()
    {
        sink.received.clear();
        worker.OnQueryStatus(0, 0);
        sink.Pump();
        results.clear();
        for (const auto& m : sink.Of(WM_STATUS_RESULT)) {
            results.push_back({*reinterpret_cast<PrinterStatusRecord*>(m.wParam), m.lParam});
        }
    }
    // The cycle's handover: record count, or -1 when no WM_UPDATE_TRAY came.
    LPARAM TrayCount() const
    {
        auto trays = sink.Of(WM_UPDATE_TRAY);
        // More than one handover gives -1 as well, so any other value proves that exactly one
        // came.
        return trays.size() == 1 ? trays[0].lParam : -1;
    }
    // Points into the handed-over array itself, not into a copy. at(0) throws when no
    // WM_UPDATE_TRAY came, and the count has to be checked with TrayCount() before an index is
    // used.
    const PrinterStatusRecord* TrayRecords() const
    {
        return reinterpret_cast<const PrinterStatusRecord*>(sink.Of(WM_UPDATE_TRAY).at(0).wParam);
    }

    TempStatusFile file;
    FakeSpooler spooler;
    FakeExchange exchange;
    MessageSink sink;
    // Declared after spooler and exchange, to which it is bound: members are destroyed in reverse
    // order, so the worker goes before the fakes it uses.
    CThreadQueryStatus worker{spooler, exchange};
    std::vector<Result> results;
};

TEST_F(QueryCycleTest, NameFilterKeepsLocalQueuesOfSupportedDrivers)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* driver;
        const wchar_t* server;
        bool monitored;
    };
    // Only A and B pass. G carries the model in the queue's name but has another driver, which
    // shows that the driver's name is what counts; H has a supported driver but belongs to a
    // server.
    const Case cases[] = {
        {L"A", L"Velmar Q7100 Series PCL6", L"", true},
        {L"B", L"Velmar Q7106 Series PCL6", L"", true},
        {L"C", L"Velmar Q7100 Series PS", L"", false},
        {L"D", L"Velmar Q7106 Fax", L"", false},
        {L"E", L"Velmar Q7100 PCL5e", L"", false},
        {L"F", L"velmar q7100 series", L"", false},
        {L"Velmar Q7100 G", L"Other Laser", L"", false},
        {L"H", L"Velmar Q7100 Series PCL6", L"\\\\server", false},
        {L"I", L"Velmar Q7300DW Series PCL6", L"", false},
    };
    std::vector<std::wstring> expected;
    for (const Case& c : cases) {
        FakeQueue q = Queue(c.name, L"USB001");
        q.driver = c.driver;
        q.server = c.server;
        spooler.queues.push_back(q);
        if (c.monitored) {
            expected.push_back(c.name);
        }
    }
    RunCycle();
    // Fatal, because the loop below indexes the array by the expected count.
    ASSERT_EQ(TrayCount(), static_cast<LPARAM>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(TrayRecords()[i].szPrinterName, expected[i]);
        EXPECT_STREQ(TrayRecords()[i].szDriverName, i == 0 ? L"Velmar Q7100 Series PCL6"
                                                           : L"Velmar Q7106 Series PCL6");
    }
    EXPECT_EQ(exchange.usbAsked, expected);
}

TEST_F(QueryCycleTest, PortMonitorDecidesPortKind)
{
    struct Case {
        const wchar_t* port;
        int portType;
        int usbCalls;
        int networkCalls;
    };
    // The port is looked up by its exact name: "usb001" does not find USB001 and is treated like
    // the unlisted "MISSING".
    const Case cases[] = {
        {L"USB001", PORT_USB, 1, 0},   {L"IP_10", PORT_NETWORK, 0, 1},
        {L"WSD-1", PORT_NETWORK, 0, 1}, {L"LPT1:", PORT_OTHER, 0, 0},
        {L"NOMON", PORT_OTHER, 0, 0},  {L"MISSING", PORT_OTHER, 0, 0},
        {L"usb001", PORT_OTHER, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "port " << testing::PrintToString(std::wstring(c.port)));
        // The waiting job matters: a silent printer with a job would raise attention, so the 0
        // expected below for PORT_OTHER comes from the port kind and not from an empty queue.
        spooler.queues = {Queue(L"P", c.port, {JOB_STATUS_SPOOLING})};
        exchange.usbAsked.clear();
        exchange.networkAsked.clear();
        RunCycle();
        ASSERT_EQ(results.size(), 1u);
        // PortType is read back from the status file, which shows that the cycle records the
        // classification there as well as acting on it.
        EXPECT_EQ(ReadStatusInt(L"P", L"PortType"), c.portType);
        EXPECT_EQ(static_cast<int>(exchange.usbAsked.size()), c.usbCalls);
        EXPECT_EQ(static_cast<int>(exchange.networkAsked.size()), c.networkCalls);
        if (c.portType == PORT_OTHER) {
            EXPECT_EQ(results[0].record.byStatus, STATUS_OFFLINE);
            EXPECT_EQ(results[0].record.byValueCode, 0);
            EXPECT_EQ(results[0].attention, 0) << "no monitor to ask: nothing to attend to";
        } else {
            EXPECT_EQ(results[0].record.byStatus, STATUS_NO_ERROR);
        }
    }
}

TEST_F(QueryCycleTest, SpoolerViewOfTheQueueDecidesWithoutAskingThePrinter)
{
    struct Case {
        const char* what;
        DWORD attributes;
        DWORD status;
        std::vector<DWORD> jobs;
        BYTE byStatus;
        BYTE byValueCode;
        LPARAM attention;
    };
    // Offline goes before paused: the last case has both marks and reports STATUS_OFFLINE. An
    // offline queue needs attention only while a job waits, whereas a paused one needs it even
    // when empty.
    const Case cases[] = {
        {"paused queue", 0, PRINTER_STATUS_PAUSED, {}, STATUS_NO_ERROR, CODE_PAUSED, 1},
        {"all jobs paused", 0, 0, {JOB_STATUS_PAUSED, JOB_STATUS_PAUSED}, STATUS_NO_ERROR,
         CODE_PAUSED, 1},
        {"offline, no jobs", PRINTER_ATTRIBUTE_WORK_OFFLINE, 0, {}, STATUS_OFFLINE, 0, 0},
        {"offline, a job waits", PRINTER_ATTRIBUTE_WORK_OFFLINE, PRINTER_STATUS_PAUSED,
         {JOB_STATUS_SPOOLING}, STATUS_OFFLINE, 0, 1},
    };
    // The spooler's view is checked before the port kind matters, so both kinds must give the same
    // result.
    for (const wchar_t* port : {L"USB001", L"IP_10"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            FakeQueue q = Queue(L"P", port, c.jobs);
            q.attributes = c.attributes;
            q.status = c.status;
            spooler.queues = {q};
            exchange.usbAsked.clear();
            exchange.networkAsked.clear();
            RunCycle();
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0].record.byStatus, c.byStatus);
            EXPECT_EQ(results[0].record.byValueCode, c.byValueCode);
            EXPECT_EQ(results[0].attention, c.attention);
            EXPECT_TRUE(exchange.usbAsked.empty());
            EXPECT_TRUE(exchange.networkAsked.empty());
        }
    }
}

TEST_F(QueryCycleTest, PrinterIsAskedUnlessEveryJobIsOnlyPaused)
{
    // A job counts as only paused when its status equals JOB_STATUS_PAUSED exactly. In the first
    // set the second job also has the spooling bit, so the printer is still asked; in the second
    // set one job is not paused at all.
    const std::vector<DWORD> jobSets[] = {
        {JOB_STATUS_PAUSED, JOB_STATUS_PAUSED | JOB_STATUS_SPOOLING},
        {JOB_STATUS_SPOOLING, JOB_STATUS_PAUSED},
        {JOB_STATUS_PRINTING},
    };
    for (const auto& jobs : jobSets) {
        spooler.queues = {Queue(L"P", L"USB001", jobs)};
        exchange.usbAsked.clear();
        RunCycle();
        EXPECT_EQ(exchange.usbAsked.size(), 1u);
        EXPECT_EQ(spooler.openHandles, 0) << "job list handle released";
    }
}

TEST_F(QueryCycleTest, JobListThatEmptiedMeanwhileLetsThePrinterBeAsked)
{
    FakeQueue q = Queue(L"P", L"USB001");
    q.jobCount = 2;  // the queue entry counts jobs that the job list no longer has
    spooler.queues = {q};
    RunCycle();
    // The job list was read and came back empty. "Every job is paused" would hold trivially for no
    // jobs, so an empty list must not be taken for a paused queue.
    EXPECT_EQ(spooler.enumJobsCalls, 1);
    EXPECT_EQ(exchange.usbAsked.size(), 1u);
}

TEST_F(QueryCycleTest, NetworkAddressComesFromThePortMonitor)
{
    spooler.queues = {Queue(L"P", L"IP_10")};
    RunCycle();
    EXPECT_EQ(exchange.networkAsked, std::vector<std::wstring>{L"127.0.0.1"});
    ASSERT_EQ(results.size(), 1u);
    // The address replaces the port's name in the record, so szPortName no longer says IP_10.
    EXPECT_STREQ(results[0].record.szPortName, L"127.0.0.1");
    // With no server before the comma, the name opens the port on the local machine.
    EXPECT_EQ(spooler.openedNames.at(0), L",XcvPort IP_10");
    EXPECT_EQ(spooler.openHandles, 0);
}

TEST_F(QueryCycleTest, FailedAddressQueryLeavesEmptyPortName)
{
    // The port monitor can still be opened, but it has no address to give for IP_10.
    spooler.addresses.clear();
    spooler.queues = {Queue(L"P", L"IP_10", {JOB_STATUS_SPOOLING})};
    exchange.network = [](CThreadQueryStatus&, PrinterStatusRecord&, int&) { return 0; };
    RunCycle();
    ASSERT_EQ(results.size(), 1u);
    // A failed query empties the name, while a monitor that cannot be opened leaves "IP_10" in
    // place and has it asked, as the next test shows.
    EXPECT_STREQ(results[0].record.szPortName, L"");
    EXPECT_EQ(results[0].record.byStatus, STATUS_OFFLINE);
    EXPECT_EQ(results[0].attention, 1) << "silent printer while a job waits";
}

TEST_F(QueryCycleTest, PortMonitorThatCannotBeOpenedKeepsThePortName)
{
    spooler.failXcvOpen = true;
    spooler.queues = {Queue(L"P", L"IP_10")};
    RunCycle();
    EXPECT_EQ(exchange.networkAsked, std::vector<std::wstring>{L"IP_10"});
}

TEST_F(QueryCycleTest, BroadcastStyleAddressIsNeverAsked)
{
    // The loop value is both the number of waiting jobs and the expected attention flag: the
    // unusable address counts as an unreachable printer, which matters only when a job waits.
    for (int jobs : {0, 1}) {
        spooler.addresses[L"IP_10"] = L"255.1.2.3";
        spooler.queues = {Queue(L"P", L"IP_10", std::vector<DWORD>(jobs, JOB_STATUS_SPOOLING))};
        RunCycle();
        EXPECT_TRUE(exchange.networkAsked.empty());
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].record.byStatus, STATUS_OFFLINE);
        EXPECT_EQ(results[0].attention, jobs);
    }
}

TEST(IsUsableAddressTest, OnlyAFirstPartOf255IsUnusable)
{
    struct Case {
        const wchar_t* address;
        bool usable;
    };
    // The part before the first dot is read as a number: a leading blank, sign or zero does not
    // hide 255, while 2550 is another number and "25.5" is not joined across the dot. An empty
    // text or a host name yields no 255 and stays usable.
    const Case cases[] = {
        {L"255.0.0.1", false}, {L"255", false},        {L" +255.1", false},
        {L"0255.1.1.1", false}, {L"192.168.1.20", true}, {L"", true},
        {L"printer.local", true}, {L"2550.1.1.1", true},  {L"25.5.1.1", true},
        {L"fe80::1", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUsableAddress(c.address), c.usable) << testing::PrintToString(std::wstring(c.address));
    }
}

TEST_F(QueryCycleTest, AttentionFlagRules)
{
    struct Case {
        const char* what;
        BYTE status;
        BYTE code;
        int tonerLow;
        int jobs;
        LPARAM attention;
    };
    // The toner level counts only together with CODE_TONER_LOW: "printing" with level 3 raises
    // nothing, and the toner-low code with level 0 does not either. The two STATUS_CONDITION cases
    // raise the flag although no job waits.
    const Case cases[] = {
        {"ready", STATUS_NO_ERROR, CODE_READY, 0, 1, 0},
        {"printing", STATUS_NO_ERROR, CODE_PRINTING, 3, 1, 0},
        {"toner low, level 0", STATUS_NO_ERROR, CODE_TONER_LOW, 0, 0, 0},
        {"toner low, level 2", STATUS_NO_ERROR, CODE_TONER_LOW, 2, 0, 1},
        {"paper jam", STATUS_CONDITION_4, 4, 0, 0, 1},
        {"service call", STATUS_CONDITION_1, 7, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spooler.queues = {Queue(L"P", L"USB001", std::vector<DWORD>(c.jobs, JOB_STATUS_PRINTING))};
        exchange.usb = [&](CThreadQueryStatus& w, PrinterStatusRecord& r, int& b) {
            FakeExchange::UsbAnswer(w, r, b, c.status, c.code);
            // Set after UsbAnswer, so that nothing the helper fills in can replace the level under
            // test.
            r.byTonerLow = static_cast<BYTE>(c.tonerLow);
        };
        RunCycle();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].attention, c.attention);
    }
}

// The toner-low level comes with the answer that reports it: a file that another program
// keeps busy neither holds the result back nor gives it a flag of 0, which would close the
// printer's status window.
TEST_F(QueryCycleTest, TonerLowLevelComesWithTheAnswerWhileTheFileIsBusy)
{
    // The file says level 0 and the answer says 2, so the attention of 1 expected below can only
    // come from the answer.
    WriteStatusNumber(L"P", L"TonerLow", 0);
    spooler.queues = {Queue(L"P", L"USB001")};
    exchange.usb = [](CThreadQueryStatus& w, PrinterStatusRecord& r, int& b) {
        FakeExchange::UsbAnswer(w, r, b, STATUS_NO_ERROR, CODE_TONER_LOW);
        r.byTonerLow = 2;
    };
    // Holds the lock until the test ends, so the whole cycle runs against a busy file. Held() is
    // asserted because without the lock the test would prove nothing.
    StatusFileLockHolder busy;
    ASSERT_TRUE(busy.Held());
    RunCycle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].attention, 1);
    EXPECT_EQ(TrayCount(), 1);
}

TEST_F(QueryCycleTest, SilentUsbPrinterWithWaitingJobAsksForAttention)
{
    // The callback marks the record offline and reports no answer, which is how a silent USB
    // printer looks to the worker.
    exchange.usb = [](CThreadQueryStatus&, PrinterStatusRecord& r, int&) { SetOffline(r); };
    for (int jobs : {0, 1}) {
        spooler.queues = {Queue(L"P", L"USB001", std::vector<DWORD>(jobs, JOB_STATUS_PRINTING))};
        RunCycle();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].record.byStatus, STATUS_OFFLINE);
        EXPECT_EQ(results[0].attention, jobs);
    }
}

TEST_F(QueryCycleTest, AnswerWithNothingToReportIsNotPostedButStillRecorded)
{
    spooler.queues = {Queue(L"P", L"USB001"), Queue(L"Q", L"IP_10")};
    exchange.usb = [](CThreadQueryStatus& w, PrinterStatusRecord& r, int& b) {
        // The last argument is 0 here and left to its default in the other tests; with it P's
        // result is not posted.
        FakeExchange::UsbAnswer(w, r, b, STATUS_NO_ERROR, CODE_PRINTING, 0);
    };
    RunCycle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_STREQ(results[0].record.szPrinterName, L"Q");
    // P is missing from the results but still counted in the handover, and its port kind is in the
    // status file: posting a result and recording a printer are separate steps.
    EXPECT_EQ(TrayCount(), 2);
    EXPECT_EQ(ReadStatusInt(L"P", L"PortType"), PORT_USB);
}

TEST_F(QueryCycleTest, LongNamesAreCutToTheirFields)
{
    const std::wstring longName(300, L'N');
    const std::wstring longPort(70, L'U');
    spooler.ports.push_back({longPort, L"Local Port"});
    spooler.queues = {Queue(longName, longPort)};
    RunCycle();
    ASSERT_EQ(results.size(), 1u);
    // 300 characters become 259 and 70 become 63, one less than a field of 260 or 64 to leave room
    // for the terminator. The status file knows the queue by its cut name, so the read below has
    // to use the same 259 characters.
    EXPECT_EQ(std::wstring(results[0].record.szPrinterName), longName.substr(0, 259));
    EXPECT_EQ(std::wstring(results[0].record.szPortName), longPort.substr(0, 63));
    EXPECT_EQ(ReadStatusInt(longName.substr(0, 259).c_str(), L"PortType"), PORT_OTHER);
    // The cut port name no longer equals any listed port: no monitor classifies it.
    EXPECT_EQ(results[0].record.byStatus, STATUS_OFFLINE);
}

TEST_F(QueryCycleTest, NoSupportedQueueHandsOverAnEmptyCycle)
{
    FakeQueue other = Queue(L"Other", L"USB001");
    other.driver = L"Some Inkjet";
    spooler.queues = {other};
    RunCycle();
    // A count of 0 is still posted, so the window learns that there is nothing to show; -1 would
    // mean that no message came.
    EXPECT_EQ(TrayCount(), 0);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(file.Exists()) << "nothing is written";
}

TEST_F(QueryCycleTest, EmptyPortListHandsOverUnfilledRecords)
{
    // A listing that succeeds with no ports ends the cycle early: the supported queue is neither
    // asked nor reported, and the count of 0 keeps the receiver from reading records that were not
    // filled.
    spooler.ports.clear();
    spooler.queues = {Queue(L"P", L"USB001")};
    RunCycle();
    EXPECT_EQ(TrayCount(), 0);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(exchange.usbAsked.empty());
}

TEST_F(QueryCycleTest, FailedPortListingClassifiesEveryQueueAsOther)
{
    // Unlike an empty port list, a listing that fails still lets every queue be settled. With no
    // monitor known the queue counts as PORT_OTHER, so it is offline without attention although a
    // job is printing.
    spooler.failPortFill = true;
    spooler.queues = {Queue(L"P", L"USB001", {JOB_STATUS_PRINTING})};
    RunCycle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].record.byStatus, STATUS_OFFLINE);
    EXPECT_EQ(results[0].attention, 0);
    EXPECT_EQ(ReadStatusInt(L"P", L"PortType"), PORT_OTHER);
}

TEST_F(QueryCycleTest, EmptySpoolerHandsOverAnEmptyCycleAndAFailedListingNothing)
{
    RunCycle();
    EXPECT_EQ(TrayCount(), 0) << "the last queue was deleted: the list must empty";
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(file.Exists());
    spooler.queues = {Queue(L"P", L"USB001")};
    // A failed size query must not look like an empty spooler, whose count of 0 would clear the
    // window's list; the cycle therefore posts nothing at all.
    spooler.failPrinterSizeQuery = true;
    RunCycle();
    EXPECT_TRUE(sink.received.empty()) << "a failing spooler says nothing about the queues";
}

TEST_F(QueryCycleTest, CycleAsksForLocalAndConnectedQueuesAndComposesTexts)
{
    const ModuleHandle english(LoadLibraryW((DIST_DIR_WIN L"\\vq7100smenus.dll")));
    ASSERT_TRUE(english);
    // Status texts are composed from the current language module, and the English one makes the
    // expected texts fixed. The scope is declared after the module handle, so it ends before the
    // module is freed.
    const LanguageModuleScope scope(english.Get());
    spooler.queues = {Queue(L"P", L"LPT1:"), Queue(L"Q", L"USB001")};
    exchange.usb = [](CThreadQueryStatus& w, PrinterStatusRecord& r, int& b) {
        FakeExchange::UsbAnswer(w, r, b, STATUS_CONDITION_1, 7);  // a service call
    };
    RunCycle();
    EXPECT_EQ(spooler.lastEnumPrinterFlags, DWORD(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS));
    ASSERT_EQ(TrayCount(), 2);
    EXPECT_STREQ(TrayRecords()[0].szStatusText, L"Offline or not reachable");
    // The code is padded to three digits: 7 becomes 007.
    EXPECT_STREQ(TrayRecords()[1].szStatusText, L"Service call (007)");
}

// The window is handed a copy of the worker's record of each printer, in the order they were
// settled: network printers are asked side by side after the walk, so their results come
// after the others'.
TEST_F(QueryCycleTest, HandedOverResultIsACopyOfTheWorkersRecord)
{
    spooler.queues = {Queue(L"P", L"USB001"), Queue(L"Q", L"IP_10"), Queue(L"R", L"LPT1:")};
    RunCycle();
    ASSERT_EQ(TrayCount(), 3);
    const auto posted = sink.Of(WM_STATUS_RESULT);
    ASSERT_EQ(posted.size(), 3u);
    // The array keeps the spooler's order P, Q, R, while the results arrive as P, R, Q because Q
    // is the network printer. The second posted result therefore belongs to array entry 2.
    const size_t arrayIndex[] = {0, 2, 1};
    for (size_t i = 0; i < posted.size(); ++i) {
        const auto& result = *reinterpret_cast<const PrinterStatusRecord*>(posted[i].wParam);
        // The receiver may keep a result for longer than the array lives, so it must not be a
        // pointer into it.
        EXPECT_NE(&result, TrayRecords() + arrayIndex[i]) << "no address crosses the handover";
        EXPECT_STREQ(result.szPrinterName, TrayRecords()[arrayIndex[i]].szPrinterName);
        EXPECT_EQ(result.byStatus, TrayRecords()[arrayIndex[i]].byStatus);
    }
}

// The worker, not the exchange, clears m_bNoAnswer before a network call and sets it again
// when no answer came: the flag decides the attention for a printer whose jobs wait.
TEST_F(QueryCycleTest, NetworkAnswerDecidesTheNoAnswerFlag)
{
    for (const int answered : {1, 0}) {
        SCOPED_TRACE(answered ? "answered" : "silent");
        spooler.queues = {Queue(L"P", L"IP_10", {JOB_STATUS_PRINTING})};
        // The return value tells the worker whether an answer came. With 0 the record is left
        // untouched here, and the offline status and the attention for the waiting job must come
        // from the worker itself.
        exchange.network = [answered](CThreadQueryStatus&, PrinterStatusRecord& r, int& b) {
            if (answered) {
                FakeExchange::Decoded(r, b, STATUS_NO_ERROR, CODE_READY);
            }
            return answered;
        };
        RunCycle();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].record.byStatus, answered ? STATUS_NO_ERROR : STATUS_OFFLINE);
        EXPECT_EQ(results[0].attention, answered ? 0 : 1);
    }
}

// A batch whose WM_UPDATE_TRAY cannot be posted is kept (its results may still wait in the
// window's queue) and handed over first when the window takes messages again; no cycle runs
// in between.
TEST_F(QueryCycleTest, UndeliveredBatchIsKeptAndHandedOverFirst)
{
    spooler.queues = {Queue(L"P", L"LPT1:")};
    // A window that is created and destroyed at once gives a handle to which posting fails.
    HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    worker.SetMainWnd(gone);
    worker.OnQueryStatus(0, 0);
    // The fake notes the flags whenever the printers are listed. Clearing them lets the second
    // call show that it stopped before the listing.
    spooler.lastEnumPrinterFlags = 0;
    worker.OnQueryStatus(0, 0);
    EXPECT_EQ(spooler.lastEnumPrinterFlags, 0u) << "no cycle while the batch is undelivered";

    // The worker has a working window again, so the next call first delivers the kept batch with P
    // and then runs a fresh cycle that finds Q.
    sink.Serve(worker);
    spooler.queues = {Queue(L"Q", L"LPT1:")};
    RunCycle();
    // Two handovers arrive in one call, for which TrayCount() would give -1, so the messages are
    // read directly.
    const auto trays = sink.Of(WM_UPDATE_TRAY);
    ASSERT_EQ(trays.size(), 2u);
    EXPECT_STREQ(reinterpret_cast<PrinterStatusRecord*>(trays[0].wParam)[0].szPrinterName, L"P");
    EXPECT_EQ(trays[0].lParam, 1);
    EXPECT_STREQ(reinterpret_cast<PrinterStatusRecord*>(trays[1].wParam)[0].szPrinterName, L"Q");
}

// A cycle that outlasts the timer must not leave a backlog of requests behind it.
TEST(QueryWorkerThreadTest, RequestsWaitingWhenACycleStartsAreDropped)
{
    TempStatusFile file;
    FakeSpooler spooler;
    spooler.ports = {{L"USB001", L"Dynamic Print Monitor"}};
    spooler.queues = {Queue(L"P", L"USB001")};
    FakeExchange exchange;
    // Both events are manual-reset: once release is set it stays set, so the second cycle passes
    // through the callback without waiting.
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    exchange.usb = [&](CThreadQueryStatus& w, PrinterStatusRecord& r, int& b) {
        SetEvent(started);
        // Runs on the worker thread and holds the first cycle open while the test posts more
        // requests. The time limit keeps a failing test from hanging.
        WaitForSingleObject(release, 10000);
        FakeExchange::UsbAnswer(w, r, b, STATUS_NO_ERROR, CODE_READY);
    };
    MessageSink sink;
    {
        CThreadQueryStatus worker(spooler, exchange);
        sink.Serve(worker);
        ASSERT_TRUE(worker.CreateThread());
        ASSERT_TRUE(worker.PostThreadMessage(WM_QUERY_STATUS, 0, 0));
        // From here on the worker is known to be inside its first cycle, so the five requests
        // below pile up behind it instead of starting cycles of their own.
        ASSERT_EQ(WaitForSingleObject(started, 10000), WAIT_OBJECT_0);
        for (int i = 0; i < 5; ++i) {
            worker.PostThreadMessage(WM_QUERY_STATUS, 0, 0);
        }
        SetEvent(release);
        ASSERT_TRUE(sink.WaitFor(WM_UPDATE_TRAY, 10000));
        // Whatever is still queued runs before the stop request is seen.
        ASSERT_TRUE(worker.StopAndWait(10000));
    }
    sink.Pump();
    const auto trays = sink.Of(WM_UPDATE_TRAY);
    EXPECT_EQ(trays.size(), 2u) << "the first cycle and one for the five waiting requests";
    // The list is filled on the worker thread; reading it here needs no lock because StopAndWait
    // has already ended that thread.
    EXPECT_EQ(exchange.usbAsked.size(), 2u);
    for (const auto& m : trays) {
        ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(m.wParam));
    }
    // Closed last, since the callback uses both handles for as long as the worker runs.
    CloseHandle(started);
    CloseHandle(release);
}

}  // namespace

namespace {

// Keeps what the worker tells at each cycle's end, copied while the records still live.
class RecordingObserver : public QueryCycleObserver {
public:
    // The name is copied into a string of its own because the facts hold only a pointer to the
    // worker's record.
    struct Printer {
        std::wstring name;
        PortKind kind;
        bool answered;
        bool attention;
        BYTE status;
    };
    void OnCycleEnd(const PrinterCycleFacts* printers, size_t count, double seconds) override
    {
        std::vector<Printer> cycle;
        for (size_t i = 0; i < count; ++i) {
            cycle.push_back({printers[i].record->szPrinterName, printers[i].kind,
                             printers[i].answered, printers[i].attention,
                             printers[i].record->byStatus});
        }
        cycles.push_back(cycle);
        durations.push_back(seconds);
    }
    void OnQueryingEnded() override {}

    // One entry for each finished cycle, at the same index as its duration in durations.
    std::vector<std::vector<Printer>> cycles;
    std::vector<double> durations;
};

TEST_F(QueryCycleTest, ObserverLearnsEveryPrintersAnswerAndAttentionAtTheCycleEnd)
{
    RecordingObserver observer;
    // A second worker on the same fakes, this one with an observer; the fixture's own worker stays
    // unused here. The observer is declared first, so it outlives the worker that calls it.
    CThreadQueryStatus observed{spooler, exchange, &observer};
    sink.Serve(observed);
    spooler.queues = {Queue(L"Answers", L"USB001"),
                      Queue(L"Silent", L"USB001", {JOB_STATUS_PRINTING}),
                      Queue(L"Jammed", L"IP_10"),
                      Queue(L"Unheard", L"WSD-1", {JOB_STATUS_PRINTING}),
                      Queue(L"Local", L"LPT1:")};
    exchange.usb = [](CThreadQueryStatus& w, PrinterStatusRecord& r, int& b) {
        if (wcscmp(r.szPrinterName, L"Answers") == 0) {
            FakeExchange::UsbAnswer(w, r, b, STATUS_NO_ERROR, CODE_READY);
        } else {
            SetOffline(r);
        }
    };
    exchange.network = [](CThreadQueryStatus&, PrinterStatusRecord& r, int& b) {
        if (wcscmp(r.szPortName, L"127.0.0.1") != 0) {
            return 0;
        }
        FakeExchange::Decoded(r, b, STATUS_CONDITION_4, 5);
        return 1;
    };
    observed.OnQueryStatus(0, 0);
    sink.Pump();
    // The arrays are released and then dropped from the sink, in that order. If the messages
    // stayed, the fixture's destructor would release the same arrays again.
    for (const auto& m : sink.Of(WM_UPDATE_TRAY)) {
        ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(m.wParam));
    }
    sink.received.clear();

    ASSERT_EQ(observer.cycles.size(), 1u);
    const std::vector<RecordingObserver::Printer>& printers = observer.cycles[0];
    struct Expected {
        const wchar_t* name;
        PortKind kind;
        bool answered;
        bool attention;
        BYTE status;
    };
    // Answer and attention are independent: "Jammed" answers and needs attention, "Silent" needs
    // it without an answer because a job waits, and "Local" gives neither. The order is the
    // spooler's, with "Local" last, although posted results put network printers after the others.
    const Expected expected[] = {
        {L"Answers", PORT_USB, true, false, STATUS_NO_ERROR},
        {L"Silent", PORT_USB, false, true, STATUS_OFFLINE},
        {L"Jammed", PORT_NETWORK, true, true, STATUS_CONDITION_4},
        {L"Unheard", PORT_NETWORK, false, true, STATUS_OFFLINE},
        {L"Local", PORT_OTHER, false, false, STATUS_OFFLINE},
    };
    ASSERT_EQ(printers.size(), std::size(expected));
    for (size_t i = 0; i < printers.size(); ++i) {
        SCOPED_TRACE(testing::Message() << i);
        EXPECT_EQ(printers[i].name, expected[i].name);
        EXPECT_EQ(printers[i].kind, expected[i].kind);
        EXPECT_EQ(printers[i].answered, expected[i].answered);
        EXPECT_EQ(printers[i].attention, expected[i].attention);
        EXPECT_EQ(printers[i].status, expected[i].status);
    }
    EXPECT_GE(observer.durations[0], 0.0);

    // A cycle without supported printers ends too, with nothing to tell about printers.
    spooler.queues.clear();
    observed.OnQueryStatus(0, 0);
    ASSERT_EQ(observer.cycles.size(), 2u);
    EXPECT_TRUE(observer.cycles[1].empty());
}

// The "IdlePollSeconds" policy of the machine for a test, removed afterwards.
class IdlePollPolicy {
public:
    explicit IdlePollPolicy(DWORD seconds)
    {
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, POLICY_KEY_PATH, IDLE_POLL_SECONDS_VALUE, REG_DWORD,
                        &seconds, sizeof seconds);
    }
    // Remove() may already have been called by the test; deleting a value that is gone only
    // returns an error, which is ignored.
    ~IdlePollPolicy() { Remove(); }
    // Not copyable: the end of a copy would delete the value while the first object still stands
    // for it.
    IdlePollPolicy(const IdlePollPolicy&) = delete;
    IdlePollPolicy& operator=(const IdlePollPolicy&) = delete;
    void Remove() { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, POLICY_KEY_PATH, IDLE_POLL_SECONDS_VALUE); }
};

TEST_F(QueryCycleTest, WithAnIdleIntervalOnlyPrintersThatMatterAreAskedAndTheOthersKeepTheirLastAnswer)
{
    // The cycles below follow each other without a pause, far faster than 300 s, so a printer
    // asked after the first cycle is asked for a reason and not because its interval ran out.
    IdlePollPolicy policy(300);
    spooler.ports.push_back({L"IP_20", L"TCPMON.DLL"});
    spooler.addresses[L"IP_20"] = L"10.9.9.9";
    // Two queues of one printer (one per tray), a printer jammed during this computer's job
    // and one jammed during another desk's.
    spooler.queues = {Queue(L"Tray 1", L"IP_10"), Queue(L"Tray 2", L"IP_10"),
                      Queue(L"Jammed here", L"WSD-1"), Queue(L"Jammed elsewhere", L"IP_20")};
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // The size goes in as the buffer's capacity with the terminator and comes back as the name's
    // length.
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(computer, &size));
    exchange.network = [&](CThreadQueryStatus&, PrinterStatusRecord& r, int& b) {
        if (wcscmp(r.szPortName, L"127.0.0.1") == 0) {
            FakeExchange::Decoded(r, b, STATUS_NO_ERROR, CODE_SLEEP);
        } else {
            const bool here = wcscmp(r.szPortName, L"printer.local") == 0;
            WriteStatusValue(r.szPrinterName, L"JobOwner", here ? computer : L"OTHERDESK");
            FakeExchange::Decoded(r, b, STATUS_CONDITION_4, 5);
        }
        return 1;
    };
    struct Step {
        const char* what;
        std::vector<DWORD> tray2Jobs;
        std::vector<std::wstring> asked;
    };
    const std::vector<std::wstring> all = {L"127.0.0.1", L"127.0.0.1", L"printer.local",
                                           L"10.9.9.9"};
    const Step steps[] = {
        {"first cycle", {}, all},
        {"idle: only the printer jammed during this computer's job", {}, {L"printer.local"}},
        {"a job in one of its queues", {JOB_STATUS_SPOOLING}, {all[0], all[1], all[2]}},
        {"the cycle after the job", {}, {all[0], all[1], all[2]}},
        {"idle again", {}, {L"printer.local"}},
    };
    std::wstring listText;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        spooler.queues[1].jobStatuses = step.tray2Jobs;
        exchange.networkAsked.clear();
        RunCycle();
        EXPECT_EQ(exchange.networkAsked, step.asked);
        // Every queue is reported, the unasked ones with their printer's last answer.
        ASSERT_EQ(results.size(), 4u);
        for (const Result& result : results) {
            // The two tray queues belong to the sleeping printer; the other two keep reporting
            // their fault, and its attention flag, whether or not they were asked in this step.
            const bool idle = wcsncmp(result.record.szPrinterName, L"Tray", 4) == 0;
            EXPECT_EQ(result.record.byStatus, idle ? STATUS_NO_ERROR : STATUS_CONDITION_4);
            EXPECT_EQ(result.record.byValueCode, idle ? CODE_SLEEP : 5);
            EXPECT_EQ(result.attention, idle ? 0 : 1);
        }
        ASSERT_EQ(TrayCount(), 4);
        // The list's row keeps the text of the answer.
        if (listText.empty()) {
            // Taken from the first step, in which the printer was asked, and compared in the later
            // ones, where "Tray 1" may show a kept answer.
            listText = TrayRecords()[0].szStatusText;
        }
        EXPECT_EQ(listText, TrayRecords()[0].szStatusText);
    }

    // A queue that has just come and names the idle printer has no answer of its own yet.
    spooler.queues.push_back(Queue(L"Tray 3", L"IP_10"));
    exchange.networkAsked.clear();
    RunCycle();
    // Three tray queues and "Jammed here" make four: the new queue's need for an answer pulls in
    // the other queues of its printer.
    EXPECT_EQ(exchange.networkAsked.size(), 4u);

    policy.Remove();
    exchange.networkAsked.clear();
    RunCycle();
    // Five queues and five asks; the removal takes effect in the very next cycle.
    EXPECT_EQ(exchange.networkAsked.size(), 5u) << "without the policy every cycle asks all";
}

TEST_F(QueryCycleTest, APrinterStillPrintingThisComputersJobAfterTheQueueEmptiedIsFollowed)
{
    IdlePollPolicy policy(300);
    spooler.queues = {Queue(L"Hall", L"IP_10", {JOB_STATUS_PRINTING})};
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(computer, &size));
    // The callback captures owner and code by reference, so changing them here changes what the
    // printer answers in the next cycle.
    std::wstring owner = computer;
    BYTE code = CODE_PRINTING;
    exchange.network = [&](CThreadQueryStatus&, PrinterStatusRecord& r, int& b) {
        WriteStatusValue(r.szPrinterName, L"JobOwner", owner.c_str());
        FakeExchange::Decoded(r, b, STATUS_NO_ERROR, code);
        return 1;
    };
    RunCycle();
    spooler.queues[0].jobStatuses.clear();
    RunCycle();  // the cycle after the job
    exchange.networkAsked.clear();
    RunCycle();
    EXPECT_EQ(exchange.networkAsked.size(), 1u) << "still printing this computer's job";
    owner = L"OTHERDESK";
    // This cycle still asks, because the last answer named this computer. It learns of the other
    // owner, and only the cycle after it can rest.
    RunCycle();
    exchange.networkAsked.clear();
    RunCycle();
    EXPECT_TRUE(exchange.networkAsked.empty()) << "printing another desk's job";
    // This computer's next job; once it has gone the printer is ready and still names this
    // computer as the owner of its last job.
    owner = computer;
    code = CODE_READY;
    spooler.queues[0].jobStatuses = {JOB_STATUS_PRINTING};
    RunCycle();
    spooler.queues[0].jobStatuses.clear();
    exchange.networkAsked.clear();
    RunCycle();  // the cycle after the job
    EXPECT_EQ(exchange.networkAsked.size(), 1u);
    exchange.networkAsked.clear();
    RunCycle();
    // The owner alone does not keep a printer followed: it still names this computer, but with
    // CODE_READY there is no job left to follow.
    EXPECT_TRUE(exchange.networkAsked.empty()) << "an owner left from a finished job";
}

TEST_F(QueryCycleTest, AJobThatCameAndWentBetweenTwoCyclesIsSeenInTheSpoolersTotal)
{
    IdlePollPolicy policy(300);
    spooler.queues = {Queue(L"Hall", L"IP_10")};
    exchange.network = [](CThreadQueryStatus&, PrinterStatusRecord& r, int& b) {
        FakeExchange::Decoded(r, b, STATUS_NO_ERROR, CODE_READY);
        return 1;
    };
    struct Step {
        const char* what;
        int totalJobs;  // negative: the spooler does not give it
        size_t asks;
    };
    // The queue is empty in every step, so the spooler's running total is the only trace of a job.
    // A rise such as 7 to 8 counts as a job and also makes the following cycle ask. A fall such as
    // 8 to 1 does not, but 1 becomes the new base, so 3 is a rise again. After a step without a
    // total, 9 has nothing to be compared with.
    const Step steps[] = {
        {"first cycle", 7, 1},
        {"no job spooled", 7, 0},
        {"a job spooled and gone since the last cycle", 8, 1},
        {"the cycle after it", 8, 1},
        {"idle again", 8, 0},
        {"the spooler restarted and counts anew", 1, 0},
        {"two jobs since", 3, 1},
        {"the total no longer given", -1, 1},
        {"the total given again: nothing to compare with", 9, 0},
        {"no total: the queue alone decides", -1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        spooler.queues[0].totalJobs = step.totalJobs;
        exchange.networkAsked.clear();
        RunCycle();
        EXPECT_EQ(exchange.networkAsked.size(), step.asks);
        // Reading the total opens the queue, and that handle must be closed again within the
        // cycle.
        EXPECT_EQ(spooler.openHandles, 0);
    }

    policy.Remove();
    spooler.openedNames.clear();
    RunCycle();
    // The total is read through a handle opened under the queue's own name. The exact name is
    // counted because opening the port monitor also adds an entry to this list.
    EXPECT_EQ(std::count(spooler.openedNames.begin(), spooler.openedNames.end(), L"Hall"), 0)
        << "without the policy the total is not read";
}

TEST_F(QueryCycleTest, AnUnansweredPrinterLeftUnaskedStaysOfflineAndAPausedQueueIsAskedOnceResumed)
{
    IdlePollPolicy policy(300);
    spooler.queues = {Queue(L"Silent", L"IP_10")};
    // No job waits in this queue, so the lack of an answer is not in itself a reason to ask again
    // before the interval is over.
    exchange.network = [](CThreadQueryStatus&, PrinterStatusRecord&, int&) { return 0; };
    RunCycle();
    exchange.networkAsked.clear();
    RunCycle();
    EXPECT_TRUE(exchange.networkAsked.empty()) << "a silent printer is asked no more often";
    ASSERT_EQ(results.size(), 1u);
    // The unasked cycle repeats the last outcome, and for a printer that did not answer this is
    // offline.
    EXPECT_EQ(results[0].record.byStatus, STATUS_OFFLINE);

    spooler.queues[0].status = PRINTER_STATUS_PAUSED;
    // The pause is settled from the spooler's view, and its result takes the place of the
    // printer's last one. After the resume there is no answer from the printer to repeat, so it
    // has to be asked although the interval is still running.
    RunCycle();
    EXPECT_EQ(results.at(0).record.byValueCode, CODE_PAUSED);
    spooler.queues[0].status = 0;
    exchange.networkAsked.clear();
    RunCycle();
    EXPECT_EQ(exchange.networkAsked.size(), 1u) << "the paused result was the spooler's";
}

}  // namespace

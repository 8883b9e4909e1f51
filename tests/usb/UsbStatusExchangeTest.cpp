/*
 * Drives the USB status exchange against fake devices, from finding the device path through
 * request and retry to the decoded record. QueryUsbStatus takes the path from the status file when
 * the stored port matches, otherwise looks it up and stores it, while ReadUsbStatusBlock and
 * QueryUsbDeviceInfo are called with a port name and a buffer. The fake logs lists, opens,
 * requests and pauses, and the tests compare these logs as well as the results. The logs grow over
 * a test, so some tests clear them or compare differences between calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "fixtures/FakeExchange.h"
#include "fixtures/FakeSpooler.h"
#include "fixtures/FakeUsbPlatform.h"
#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/TempStatusFile.h"
#include "query/CThreadQueryStatus.h"
#include "statusfile/StatusFile.h"
#include "usb/UsbStatusExchange.h"

namespace {

const wchar_t kPath[] = L"\\\\?\\usb#vid_1a2b&pid_0007#A1#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
const wchar_t kCachedPath[] = L"\\\\?\\usb#vid_1a2b&pid_0007#OLD#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";

// A count below the block size gives a short answer, as from a printer that stops sending early.
std::vector<BYTE> Bytes(const StatusBlockBuilder& block, size_t count = STATUS_BLOCK_SIZE)
{
    return std::vector<BYTE>(block.bytes, block.bytes + count);
}

// One USB printer "Office" on USB001 that answers "ready".
class UsbStatusExchangeTest : public ::testing::Test {
protected:
    UsbStatusExchangeTest()
    {
        wcscpy(record.szPrinterName, L"Office");
        wcscpy(record.szPortName, L"USB001");
        usb.interfaces = {FakeUsbInterface::Printer(kPath, 1)};
        usb.devices[kPath].status = Bytes(StatusBlockBuilder().Category(1));
    }
    void TearDown() override { EXPECT_EQ(usb.OpenHandles(), 0); }

    // One exchange as the worker runs it, from a record whose status is still unknown.
    void Query()
    {
        // The presets make changes visible: 7 must turn into 0 when the printer is offline, and
        // m_bNoAnswer starts at 1, so a 0 afterwards proves that an answer arrived.
        record.byStatus = 42;
        record.byValueCode = 7;
        bReport = 1;
        worker.m_bNoAnswer = 1;
        QueryUsbStatus(usb, worker, record, bReport);
    }
    std::wstring Text(const wchar_t* key)
    {
        wchar_t text[DEVICE_NAME_KEY_CAPACITY];
        ReadStatusText(L"Office", key, text, DEVICE_NAME_KEY_CAPACITY);
        return text;
    }
    // Offline is itself a result to report, so bReport stays 1 although no answer came.
    void ExpectOffline()
    {
        EXPECT_EQ(record.byStatus, STATUS_OFFLINE);
        EXPECT_EQ(record.byValueCode, 0);
        EXPECT_EQ(bReport, 1);
        EXPECT_EQ(worker.m_bNoAnswer, 1);
    }

    TempStatusFile file;
    FakeUsbPlatform usb;
    FakeSpooler spooler;
    FakeExchange exchange;
    // Members are initialised in the order of declaration, so spooler and exchange must stay above
    // the worker that is built from them.
    CThreadQueryStatus worker{spooler, exchange};
    PrinterStatusRecord record = {};
    int bReport = 1;
};

TEST_F(UsbStatusExchangeTest, AnswerIsDecodedAndReported)
{
    Query();
    EXPECT_EQ(record.byStatus, STATUS_NO_ERROR);
    EXPECT_EQ(record.byValueCode, CODE_READY);
    EXPECT_EQ(bReport, 1);
    EXPECT_EQ(worker.m_bNoAnswer, 0);
    ASSERT_EQ(usb.requests.size(), 1u);
    EXPECT_EQ(usb.requests[0].path, kPath);
    // The first byte selects what is asked for: 0 here for the status, 1 in the device information
    // test.
    EXPECT_EQ(usb.requests[0].bytes, (std::vector<BYTE>{0x00, 0x00, 0x00}));
    EXPECT_EQ(usb.requests[0].asked, STATUS_BLOCK_SIZE);
    EXPECT_TRUE(usb.pauses.empty());
    // The decoder wrote its keys.
    EXPECT_EQ(Text(L"TonerStatusChange"), L"0");

    // An answer that the decoder reports as nothing to report clears bReport.
    usb.devices[kPath].status = Bytes(StatusBlockBuilder().Category(6).Flags(0xF));
    Query();
    // Query sets bReport to 1 beforehand, so this 0 comes from the exchange. Having nothing to
    // report still counts as an answer, hence m_bNoAnswer is 0 as well.
    EXPECT_EQ(bReport, 0);
    EXPECT_EQ(worker.m_bNoAnswer, 0);
}

TEST_F(UsbStatusExchangeTest, DevicePathIsCachedInTheStatusFile)
{
    // First cycle, no status file: looked up and stored.
    Query();
    EXPECT_EQ(usb.deviceLists, 1);
    EXPECT_EQ(Text(L"DeviceName"), kPath);

    // The window stores the port; from now on the stored path is used, even when the
    // interface list no longer shows the printer.
    WriteStatusValue(L"Office", L"PortName", L"USB001");
    usb.interfaces.clear();
    Query();
    Query();
    EXPECT_EQ(usb.deviceLists, 1);
    // Three opens with a single device list: the second and third cycle took the path from the
    // file.
    EXPECT_EQ(usb.opened, (std::vector<std::wstring>{kPath, kPath, kPath}));
    EXPECT_EQ(worker.m_bNoAnswer, 0);

    // A reset of the status file forgets the cache.
    usb.interfaces = {FakeUsbInterface::Printer(kPath, 1)};
    // The printer has to be listed again before this, because the deletion forces a new lookup.
    DeleteFileW(file.Path());
    Query();
    EXPECT_EQ(usb.deviceLists, 2);
    EXPECT_EQ(Text(L"DeviceName"), kPath);
}

TEST_F(UsbStatusExchangeTest, CacheIsRenewedWhenItMayNotFitThePort)
{
    // The cached path answers too, so the path that was opened, not success or failure, tells the
    // cases apart.
    usb.devices[kCachedPath].status = Bytes(StatusBlockBuilder().Category(1));
    struct Case {
        const char* what;
        const wchar_t* storedPort;
        const wchar_t* storedPath;
        bool lookedUp;
    };
    // The stored port is compared exactly, unlike in the lookup, which ignores case: a stored
    // usb001 against the record's USB001 costs one more lookup and still ends at the right
    // printer.
    const Case cases[] = {
        {"port and path stored", L"USB001", kCachedPath, false},
        {"port changed", L"USB002", kCachedPath, true},
        {"port differs in case only", L"usb001", kCachedPath, true},
        {"path empty", L"USB001", L"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteStatusValue(L"Office", L"PortName", c.storedPort);
        WriteStatusValue(L"Office", L"DeviceName", c.storedPath);
        usb.opened.clear();
        // The list counter runs on across the cases, so the difference is what counts.
        const int listsBefore = usb.deviceLists;
        Query();
        EXPECT_EQ(usb.deviceLists - listsBefore, c.lookedUp ? 1 : 0);
        const wchar_t* expected = c.lookedUp ? kPath : kCachedPath;
        EXPECT_EQ(usb.opened, std::vector<std::wstring>{expected});
        EXPECT_EQ(Text(L"DeviceName"), expected);
    }
}

TEST_F(UsbStatusExchangeTest, FailedLookupStoresEmptyPathAndGoesOffline)
{
    usb.interfaces.clear();
    Query();
    ExpectOffline();
    EXPECT_TRUE(usb.opened.empty());
    // The raw text shows that the key itself is written, and the next check that its value is
    // empty. An empty stored path makes a later cycle look the printer up again.
    EXPECT_NE(file.Text().find(L"DeviceName="), std::wstring::npos);
    EXPECT_EQ(Text(L"DeviceName"), L"");
}

TEST_F(UsbStatusExchangeTest, UnpluggedPrinterIsOffline)
{
    usb.devices.clear();
    Query();
    ExpectOffline();
    // The interface is still listed, so the lookup succeeds and the open fails. A failed open is
    // not repeated, and no pause follows it.
    EXPECT_EQ(usb.opened, std::vector<std::wstring>{kPath});
    EXPECT_TRUE(usb.requests.empty());
    EXPECT_TRUE(usb.pauses.empty());
}

TEST_F(UsbStatusExchangeTest, FailedRequestsAreRetriedThreeTimes)
{
    struct Case {
        // Number of requests that fail before the fake device answers.
        int failures;
        bool answered;
        std::vector<std::string> steps;
    };
    // Three requests are the limit, all on one open handle. With 2 failures the third request is
    // answered; with 3 or 5 the exchange gives up after the third, and a pause follows that last
    // failure too before the close.
    const Case cases[] = {
        {1, true, {"open", "request", "pause", "request", "close"}},
        {2, true, {"open", "request", "pause", "request", "pause", "request", "close"}},
        {3, false, {"open", "request", "pause", "request", "pause", "request", "pause", "close"}},
        {5, false, {"open", "request", "pause", "request", "pause", "request", "pause", "close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        usb.devices[kPath].failures = c.failures;
        usb.steps.clear();
        usb.pauses.clear();
        Query();
        EXPECT_EQ(usb.steps, c.steps);
        // The expected vector takes its size from the log, so this checks the length of each
        // pause; their number is checked through the steps.
        EXPECT_EQ(usb.pauses, std::vector<DWORD>(usb.pauses.size(), 20));
        if (c.answered) {
            EXPECT_EQ(record.byStatus, STATUS_NO_ERROR);
            EXPECT_EQ(record.byValueCode, CODE_READY);
            EXPECT_EQ(worker.m_bNoAnswer, 0);
        } else {
            ExpectOffline();
        }
    }
}

TEST_F(UsbStatusExchangeTest, ProbeReadsBlockWithoutTouchingTheStatusFile)
{
    BYTE block[STATUS_BUFFER_SIZE];
    // Filled with a nonzero value so that the zeros expected after the four received bytes must
    // come from the call.
    std::memset(block, 0xEE, sizeof block);
    // A printer that sends fewer bytes than asked: the rest of the buffer reads 0.
    usb.devices[kPath].status = Bytes(StatusBlockBuilder().Category(5).Sleep(9).Toner(30, 2), 4);
    usb.devices[kPath].failures = 1;

    ASSERT_TRUE(ReadUsbStatusBlock(usb, L"usb001", block));
    EXPECT_EQ(std::vector<BYTE>(block, block + 4), (std::vector<BYTE>{5, 9, 30, 2}));
    EXPECT_EQ(std::vector<BYTE>(block + 4, block + sizeof block),
              std::vector<BYTE>(sizeof block - 4, 0));
    EXPECT_EQ(usb.pauses, std::vector<DWORD>{20});
    EXPECT_FALSE(file.Exists());

    // Looked up afresh on every call.
    usb.devices[kPath].failures = 3;
    EXPECT_FALSE(ReadUsbStatusBlock(usb, L"USB001", block));
    EXPECT_EQ(usb.deviceLists, 2);
    EXPECT_FALSE(ReadUsbStatusBlock(usb, L"USB002", block));
    // USB002 is not in the list, so the last call ends before any open: the two opens come from
    // the two USB001 calls.
    EXPECT_EQ(usb.opened.size(), 2u);
    EXPECT_FALSE(file.Exists());
}

TEST_F(UsbStatusExchangeTest, DeviceInformationIsTheFirst172Bytes)
{
    // The 200 bytes lie between the 172 that are kept and the 255 that are asked for, so the
    // answer has to be cut. Values run from 1 to 200 without wrapping, which would expose a
    // shifted copy.
    std::vector<BYTE> info(200);
    for (size_t i = 0; i < info.size(); ++i) {
        info[i] = static_cast<BYTE>(i + 1);
    }
    usb.devices[kPath].info = info;
    BYTE out[USB_DEVICE_INFO_SIZE];
    std::memset(out, 0xEE, sizeof out);

    QueryUsbDeviceInfo(usb, out, L"USB001");
    EXPECT_EQ(std::vector<BYTE>(out, out + sizeof out),
              std::vector<BYTE>(info.begin(), info.begin() + sizeof out));
    ASSERT_EQ(usb.requests.size(), 1u);
    EXPECT_EQ(usb.requests[0].bytes, (std::vector<BYTE>{0x01, 0x00, 0x00}));
    EXPECT_EQ(usb.requests[0].asked, 255u);
}

TEST_F(UsbStatusExchangeTest, DeviceInformationWithoutAnswerIsZero)
{
    struct Case {
        const char* what;
        const wchar_t* portName;
        bool plugged;
        int failures;
        size_t requests;
    };
    // The last column counts requests sent: none if the lookup or the open fails, and one if the
    // request fails, since device information is not retried as the status is.
    const Case cases[] = {
        {"no device on the port", L"USB002", true, 0, 0},
        {"unplugged", L"USB001", false, 0, 0},
        {"request fails, asked once", L"USB001", true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        usb.devices.clear();
        if (c.plugged) {
            // The nonzero data would show up in the output if a failed request still passed it on.
            usb.devices[kPath].info = std::vector<BYTE>(255, 0x55);
            usb.devices[kPath].failures = c.failures;
        }
        usb.requests.clear();
        BYTE out[USB_DEVICE_INFO_SIZE];
        // Without this fill, a call that returned early and left the buffer alone could pass as
        // zeros by chance.
        std::memset(out, 0xEE, sizeof out);
        QueryUsbDeviceInfo(usb, out, c.portName);
        EXPECT_EQ(std::vector<BYTE>(out, out + sizeof out), std::vector<BYTE>(sizeof out, 0));
        EXPECT_EQ(usb.requests.size(), c.requests);
        EXPECT_TRUE(usb.pauses.empty());
    }
}

}  // namespace

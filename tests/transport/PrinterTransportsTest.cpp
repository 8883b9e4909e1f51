#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/Messages.h"
#include "fixtures/FakeSpooler.h"
#include "fixtures/FakeUsbPlatform.h"
#include "fixtures/MessageSink.h"
#include "fixtures/PrinterSimulator.h"
#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/TempStatusFile.h"
#include "query/CThreadQueryStatus.h"
#include "statusfile/StatusFile.h"
#include "transport/PrinterTransports.h"

namespace {

// Whole cycles with the product's transports: a USB printer behind the scripted USB side and
// a network printer answering SNMP on the loopback.
TEST(PrinterTransportsTest, CycleDecodesUsbAndNetworkAnswers)
{
    TempStatusFile file;
    StatusBlockBuilder paperJam;
    paperJam.Category(6).Toner(50, 0).Owner("PC-7").Flags(0xB).Codes(0, 0, 4, 0);
    PrinterSimulator printer(AF_INET, paperJam.bytes, {});
    ASSERT_TRUE(printer.Running());

    FakeUsbPlatform usb;
    const std::wstring usbPath = L"\\\\?\\usb#vid_1234&pid_0001#1#{28d78fad}";
    usb.interfaces = {FakeUsbInterface::Printer(usbPath, 1)};
    StatusBlockBuilder ready;
    ready.Category(1).Toner(80, 0);
    usb.devices[usbPath].status.assign(ready.bytes, ready.bytes + STATUS_BLOCK_SIZE);

    FakeSpooler spooler;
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

    NetworkExchangeOptions options = NetworkExchangeOptions::FromSettings();
    options.port = printer.Port();
    PrinterTransports transports(usb, options);
    MessageSink sink;
    CThreadQueryStatus worker(spooler, transports);
    worker.SetMainWnd(sink.Handle());

    worker.OnQueryStatus(0, 0);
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

}  // namespace

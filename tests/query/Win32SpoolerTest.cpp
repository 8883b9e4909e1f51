#include <gtest/gtest.h>

#include <string>

#include "fixtures/FakeExchange.h"
#include "fixtures/MessageSink.h"
#include "fixtures/SpoolerQueue.h"
#include "fixtures/TempStatusFile.h"
#include "product/Messages.h"
#include "query/CThreadQueryStatus.h"
#include "query/Win32SpoolerApi.h"
#include "statusfile/StatusFile.h"

namespace {

TEST(Win32SpoolerTest, CycleReportsOnlyTheSupportedQueueOnItsFilePort)
{
    TempStatusFile file;
    const std::wstring suffix = std::to_wstring(GetCurrentProcessId());
    const std::wstring supportedName = L"Office Q7100 " + suffix;
    SpoolerQueue supported(supportedName, L"Velmar Q7100 Series PCL6");
    SpoolerQueue other(L"Office Other " + suffix, L"Velmar Q7100 Series PS");
    ASSERT_TRUE(supported.Added());
    ASSERT_TRUE(other.Added());

    Win32SpoolerApi spooler;
    FakeExchange exchange;
    MessageSink sink;
    CThreadQueryStatus worker(spooler, exchange);
    sink.Serve(worker);
    worker.OnQueryStatus(0, 0);
    sink.Pump();

    const auto results = sink.Of(WM_STATUS_RESULT);
    const auto trays = sink.Of(WM_UPDATE_TRAY);
    ASSERT_EQ(trays.size(), 1u);
    auto* records = reinterpret_cast<PrinterStatusRecord*>(trays[0].wParam);
    EXPECT_EQ(trays[0].lParam, 1);
    ASSERT_EQ(results.size(), 1u);
    const auto& record = *reinterpret_cast<const PrinterStatusRecord*>(results[0].wParam);
    EXPECT_EQ(record.szPrinterName, supportedName);
    EXPECT_STREQ(record.szPortName, L"FILE:");
    EXPECT_EQ(record.byStatus, STATUS_OFFLINE);
    EXPECT_EQ(results[0].lParam, 0);
    EXPECT_EQ(ReadStatusInt(supportedName.c_str(), L"PortType"), PORT_OTHER);
    wchar_t portType[8];
    ReadStatusText(supportedName.c_str(), L"PortType", portType, 8);
    EXPECT_STREQ(portType, L"0");
    EXPECT_TRUE(exchange.usbAsked.empty());
    EXPECT_TRUE(exchange.networkAsked.empty());
    ReleaseRecords(records);
}

}  // namespace

/*
 * Runs Win32SpoolerApi against print queues added to the system's spooler. The first test drives
 * one whole worker cycle, with the printer exchange faked and the posted messages collected by the
 * sink, then compares messages and status file. The second calls the level 0 query directly, first
 * for the size and then for the data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // The process id keeps queue names and file sections of parallel runs apart.
    const std::wstring suffix = std::to_wstring(GetCurrentProcessId());
    const std::wstring supportedName = L"Office Q7100 " + suffix;
    SpoolerQueue supported(supportedName, L"Velmar Q7100 Series PCL6");
    // Differs in its driver, PS instead of PCL6, and must add neither a record nor a result.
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
    // The tray message carries the record array, which the test has to release itself at the end.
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
    // The raw text shows that "0" itself is stored, which the number read above need not prove.
    ReadStatusText(supportedName.c_str(), L"PortType", portType, 8);
    EXPECT_STREQ(portType, L"0");
    // A FILE: port is neither USB nor network, so the offline status comes without asking either
    // exchange.
    EXPECT_TRUE(exchange.usbAsked.empty());
    EXPECT_TRUE(exchange.networkAsked.empty());
    ReleaseRecords(records);
}

TEST(Win32SpoolerTest, LevelZeroGivesTheQueuesStressCountersOrFailsWithoutFilling)
{
    const std::wstring name = L"Office Stress " + std::to_wstring(GetCurrentProcessId());
    SpoolerQueue queue(name, L"Velmar Q7100 Series PCL6");
    ASSERT_TRUE(queue.Added());
    Win32SpoolerApi spooler;
    HANDLE opened = nullptr;
    ASSERT_TRUE(spooler.OpenPrinter(name.c_str(), &opened, nullptr));
    SpoolerHandle printer(spooler, opened);
    DWORD needed = 0;
    // Cleared first and read right after the call, so the error is this call's and not an older
    // one.
    SetLastError(0);
    const BOOL sized = spooler.GetPrinterStress(printer.Get(), nullptr, 0, &needed);
    const DWORD error = GetLastError();
    ASSERT_FALSE(sized);
    // Level 0 may be unsupported; the test then passes once it has seen that no size was reported.
    if (error == ERROR_INVALID_LEVEL) {
        EXPECT_EQ(needed, 0u) << "a spooler without level 0 (Wine's) fills nothing";
        return;
    }
    ASSERT_EQ(error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(spooler.GetPrinterStress(printer.Get(), buffer.data(), needed, &needed));
    const auto* head = reinterpret_cast<const PrinterStressHead*>(buffer.data());
    // Looks for the name inside the reported one, so a server prefix does no harm.
    EXPECT_EQ(std::wstring(head->pPrinterName).find(name) != std::wstring::npos, true);
    EXPECT_EQ(head->cJobs, 0u);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "app/Messages.h"
#include "fixtures/FakeExchange.h"
#include "fixtures/MessageSink.h"
#include "fixtures/TempStatusFile.h"
#include "query/CThreadQueryStatus.h"
#include "query/Win32SpoolerApi.h"
#include "statusfile/StatusFile.h"

namespace {

// A printer queue on the real spooler, removed again when the test ends.
class SpoolerQueue {
public:
    SpoolerQueue(const std::wstring& name, const std::wstring& driver) : m_name(name)
    {
        DRIVER_INFO_3W info = {};
        info.cVersion = 3;
        info.pName = const_cast<wchar_t*>(driver.c_str());
        info.pEnvironment = const_cast<wchar_t*>(L"Windows x64");
        info.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
        info.pDataFile = const_cast<wchar_t*>(L"generic.ppd");
        info.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
        AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info), APD_COPY_NEW_FILES);

        PRINTER_INFO_2W printer = {};
        printer.pPrinterName = const_cast<wchar_t*>(m_name.c_str());
        printer.pPortName = const_cast<wchar_t*>(L"FILE:");
        printer.pDriverName = const_cast<wchar_t*>(driver.c_str());
        printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
        printer.pDatatype = const_cast<wchar_t*>(L"RAW");
        HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
        m_added = handle != nullptr;
        if (m_added) {
            ClosePrinter(handle);
        }
    }
    ~SpoolerQueue()
    {
        HANDLE handle = nullptr;
        PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        if (m_added && OpenPrinterW(const_cast<wchar_t*>(m_name.c_str()), &handle, &access)) {
            DeletePrinter(handle);
            ClosePrinter(handle);
        }
    }
    SpoolerQueue(const SpoolerQueue&) = delete;
    SpoolerQueue& operator=(const SpoolerQueue&) = delete;

    bool Added() const { return m_added; }

private:
    std::wstring m_name;
    bool m_added = false;
};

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
    worker.SetMainWnd(sink.Handle());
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

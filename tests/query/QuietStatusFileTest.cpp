#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "fixtures/FakeExchange.h"
#include "fixtures/FakeSpooler.h"
#include "fixtures/MessageSink.h"
#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/TempStatusFile.h"
#include "product/Messages.h"
#include "query/CThreadQueryStatus.h"
#include "statusblock/StatusDecoder.h"
#include "statusfile/StatusFile.h"

namespace {

// Every profile write of the status file, whoever makes it.
int g_profileWrites = 0;
BOOL WINAPI CountingWrite(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path)
{
    ++g_profileWrites;
    return WritePrivateProfileStringW(section, key, value, path);
}
BOOL WINAPI FailingWrite(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR)
{
    ++g_profileWrites;
    return FALSE;
}

// Each answer writes PortType and the decoder's seven keys; the other queue PortType only.
constexpr int WRITES_OF_A_FULL_CYCLE = 8 + 8 + 1;

const wchar_t* const kKeys[] = {L"PortType",  L"TonerStatusChange", L"SleepTime",
                                L"TonerRemain", L"TonerLow",        L"JobOwner",
                                L"TrayWarning", L"PaperNum"};

// Whole cycles over a USB and a network printer that answer through the real decoder, and a
// queue of another port, with every profile write counted.
class QuietStatusFileTest : public ::testing::Test {
protected:
    QuietStatusFileTest()
    {
        spooler.ports = {{L"USB001", L"Dynamic Print Monitor"},
                         {L"IP_10", L"TCPMON.DLL"},
                         {L"LPT1:", L"Local Port"}};
        spooler.addresses[L"IP_10"] = L"127.0.0.1";
        const wchar_t* const queues[][2] = {
            {L"Desk", L"USB001"}, {L"Hall", L"IP_10"}, {L"Old", L"LPT1:"}};
        for (const auto& q : queues) {
            FakeQueue queue;
            queue.name = q[0];
            queue.driver = L"Velmar Q7100 Series PCL6";
            queue.port = q[1];
            spooler.queues.push_back(queue);
        }
        desk.Category(1).Sleep(3).Toner(80, 2, 1).Owner("PC-1").Paper(0x10, 0x27);
        hall.Category(6).Toner(40, 0).Owner("PC-2").Flags(0xB).Codes(0, 0, 4, 0);
        exchange.usb = [this](CThreadQueryStatus& w, PrinterStatusRecord& r, int& b) {
            b = DecodeStatusBlock(desk.bytes, r);
            w.m_bNoAnswer = 0;
        };
        exchange.network = [this](CThreadQueryStatus&, PrinterStatusRecord& r, int& b) {
            b = DecodeStatusBlock(hall.bytes, r);
            return 1;
        };
        sink.Serve(worker);
        g_pfnWriteProfile = &CountingWrite;
    }
    ~QuietStatusFileTest() override
    {
        g_pfnWriteProfile = &WritePrivateProfileStringW;
        for (const auto& m : sink.Of(WM_UPDATE_TRAY)) {
            ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(m.wParam));
        }
    }

    // The profile writes of one cycle.
    int Cycle()
    {
        g_profileWrites = 0;
        worker.OnQueryStatus(0, 0);
        sink.Pump();
        return g_profileWrites;
    }
    // Two cycles: the second settles "TonerStatusChange", which the first may have set.
    void Settle()
    {
        Cycle();
        Cycle();
    }
    std::wstring Value(const wchar_t* section, const wchar_t* key)
    {
        wchar_t text[64];
        ReadStatusText(section, key, text, 64);
        return text;
    }
    // Every key the cycles keep, as the file has them.
    std::vector<std::wstring> Values()
    {
        std::vector<std::wstring> values;
        for (const wchar_t* section : {L"Desk", L"Hall"}) {
            for (const wchar_t* key : kKeys) {
                values.push_back(Value(section, key));
            }
        }
        values.push_back(Value(L"Old", L"PortType"));
        return values;
    }

    TempStatusFile file;
    FakeSpooler spooler;
    FakeExchange exchange;
    MessageSink sink;
    CThreadQueryStatus worker{spooler, exchange};
    StatusBlockBuilder desk;
    StatusBlockBuilder hall;
};

TEST_F(QuietStatusFileTest, CycleWithNothingChangedWritesNothing)
{
    EXPECT_EQ(Cycle(), WRITES_OF_A_FULL_CYCLE);
    Cycle();
    const std::string bytes = file.Bytes();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Cycle(), 0) << "cycle " << i;
    }
    EXPECT_EQ(file.Bytes(), bytes);

    // One changed value is one write.
    desk.Paper(0x11, 0x27);
    EXPECT_EQ(Cycle(), 1);
    EXPECT_EQ(Value(L"Desk", L"PaperNum"), L"10001");
    EXPECT_EQ(Cycle(), 0);
}

// Whenever the file is not the one the cycle's last write left, the next cycle writes every
// key again, so that the file holds what it would hold had every write been made: a printer
// whose toner values were lost or changed in the file reports a toner change once.
TEST_F(QuietStatusFileTest, FileThatIsNotTheLastWrittenOneIsFullyRewritten)
{
    struct Case {
        const char* what;
        void (*change)();
        bool deskTonerChange;
        bool hallTonerChange;
    };
    const Case cases[] = {
        {"deleted", [] { DeleteStatusFile(); }, true, true},
        {"reset by another writer's write policy",
         [] {
             g_pfnWriteProfile = &FailingWrite;
             WriteStatusValue(L"Desk", L"Status", L"1");
             g_pfnWriteProfile = &CountingWrite;
         },
         true, true},
        {"worker's key changed by another writer",
         [] { WriteStatusValue(L"Hall", L"TonerRemain", L"7"); }, false, true},
        {"other key written by another writer",
         [] { WriteStatusValue(L"Desk", L"Status", L"128"); }, false, false},
        {"changed by another program",
         [] { WritePrivateProfileStringW(L"Old", L"PortType", L"2", g_szStatusFilePath); }, false,
         false},
    };
    Settle();
    const std::vector<std::wstring> settled = Values();
    const size_t deskTonerChange = 1;
    const size_t hallTonerChange = 1 + std::size(kKeys);
    ASSERT_EQ(settled[deskTonerChange], L"0");
    ASSERT_EQ(settled[hallTonerChange], L"0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settle();
        ASSERT_EQ(Cycle(), 0);
        c.change();
        EXPECT_EQ(Cycle(), WRITES_OF_A_FULL_CYCLE);
        std::vector<std::wstring> expected = settled;
        expected[deskTonerChange] = c.deskTonerChange ? L"1" : L"0";
        expected[hallTonerChange] = c.hallTonerChange ? L"1" : L"0";
        EXPECT_EQ(Values(), expected);
        // The toner change is reported once; then the file is quiet again.
        EXPECT_EQ(Cycle(), int(c.deskTonerChange) + int(c.hallTonerChange));
        EXPECT_EQ(Values(), settled);
        EXPECT_EQ(Cycle(), 0);
    }
}

}  // namespace

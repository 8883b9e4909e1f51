#include "query/CThreadQueryStatus.h"

#include <cwchar>
#include <map>
#include <string>
#include <memory>
#include <new>

#include "framework/BoundedCopy.h"
#include "framework/Handles.h"
#include "product/Messages.h"
#include "query/PortAddress.h"
#include "product/StatusDialogWindow.h"
#include "query/IdlePollSetting.h"
#include "query/PrinterState.h"
#include "query/StatusText.h"
#include "statusfile/StatusFile.h"

namespace {


bool Contains(const wchar_t* text, const wchar_t* part)
{
    return wcsstr(text, part) != nullptr;
}

// What fetching a spooler list came to: a list, an empty list (the size query itself
// succeeded), or nothing usable (the spooler failed or memory is short).
enum class ListFetch { Filled, Empty, Failed };

// Fills a spooler list with one size query and one filling call; count is 0 unless Filled.
template <typename SizeAndFill>
ListFetch FetchList(ByteBuffer& buffer, DWORD& count, SizeAndFill call)
{
    DWORD needed = 0;
    count = 0;
    if (call(nullptr, 0, &needed, &count)) {
        count = 0;
        return ListFetch::Empty;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        count = 0;
        return ListFetch::Failed;
    }
    buffer = AllocateBytes(needed);
    if (!buffer || !call(buffer.get(), needed, &needed, &count)) {
        count = 0;
        return ListFetch::Failed;
    }
    return ListFetch::Filled;
}

// The handle of a successful open; none after a failed one, whatever the call left behind.
HANDLE OpenOrNone(SpoolerApi& spooler, const wchar_t* name, PRINTER_DEFAULTSW* defaults)
{
    HANDLE printer = nullptr;
    return spooler.OpenPrinter(name, &printer, defaults) ? printer : nullptr;
}

// The queue's count of jobs spooled since the spooler started (level 0); false when the
// spooler does not give it.
bool ReadTotalJobs(SpoolerApi& spooler, const wchar_t* queue, DWORD& total)
{
    SpoolerHandle printer(spooler, OpenOrNone(spooler, queue, nullptr));
    if (!printer) {
        return false;
    }
    ByteBuffer buffer;
    DWORD count = 0;
    if (FetchList(buffer, count, [&](BYTE* data, DWORD size, DWORD* needed, DWORD* returned) {
            *returned = 1;
            return spooler.GetPrinterStress(printer.Get(), data, size, needed);
        }) != ListFetch::Filled) {
        return false;
    }
    total = reinterpret_cast<const PrinterStressHead*>(buffer.get())->cTotalJobs;
    return true;
}

const wchar_t* FindPortMonitor(const PORT_INFO_2W* ports, DWORD portCount, const wchar_t* port)
{
    for (DWORD i = 0; i < portCount; ++i) {
        if (ports[i].pPortName != nullptr && wcscmp(ports[i].pPortName, port) == 0) {
            return ports[i].pMonitorName;
        }
    }
    return nullptr;
}

PortKind ClassifyPort(const wchar_t* monitor)
{
    if (monitor == nullptr) {
        return PORT_OTHER;
    }
    if (wcscmp(monitor, L"Dynamic Print Monitor") == 0) {
        return PORT_USB;
    }
    if (wcscmp(monitor, L"TCPMON.DLL") == 0 || wcscmp(monitor, L"WSD Port Monitor") == 0) {
        return PORT_NETWORK;
    }
    return PORT_OTHER;
}

void SetPaused(PrinterStatusRecord& record)
{
    record.byStatus = STATUS_NO_ERROR;
    record.byValueCode = CODE_PAUSED;
}

// Requests that piled up while a long cycle ran would only repeat it with stale answers.
void DropWaitingRequests()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUERY_STATUS, WM_QUERY_STATUS, PM_REMOVE)) {
    }
}

// Seconds since 1970, UTC, for the time of a printer's last answer.
long long UnixSecondsNow()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return static_cast<long long>(ticks / 10000000ULL) - 11644473600LL;
}

// Differs from one monitor start to the next, so that desks started together draw
// different offsets for their idle asks.
std::uint64_t ScheduleSeed()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<std::uint64_t>(counter.QuadPart) ^
           (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^ GetTickCount64();
}

const ThreadMessageEntry kMessageEntries[] = {
    THREAD_MESSAGE_ENTRY(WM_QUERY_STATUS, CThreadQueryStatus, OnQueryStatus),
};
const ThreadMessageMap kMessageMap = {nullptr, kMessageEntries, 1};

}  // namespace

bool PassesNameFilter(const PRINTER_INFO_2W& queue)
{
    if (queue.pServerName != nullptr && queue.pServerName[0] != L'\0') {
        return false;
    }
    const wchar_t* driver = queue.pDriverName;
    if (driver == nullptr) {
        return false;
    }
    if (!Contains(driver, L"Velmar Q7100") && !Contains(driver, L"Velmar Q7106")) {
        return false;
    }
    return !Contains(driver, L"PCL5e") && !Contains(driver, L"PS") && !Contains(driver, L"Fax");
}

bool IsUsableAddress(const wchar_t* address)
{
    wchar_t first[PORT_NAME_CAPACITY];
    BoundedCopy(first, address);
    wchar_t* dot = wcschr(first, L'.');
    if (dot != nullptr) {
        *dot = L'\0';
    }
    return wcstol(first, nullptr, 10) != 255;
}

CThreadQueryStatus::CThreadQueryStatus(SpoolerApi& spooler, PrinterExchange& exchange,
                                       QueryCycleObserver* observer, TonerHistoryBook* toner)
    : m_spooler(spooler),
      m_exchange(exchange),
      m_pObserver(observer),
      m_pTonerBook(toner),
      m_schedule(ScheduleSeed())
{
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(m_szComputerName, &size)) {
        m_szComputerName[0] = L'\0';
    }
}

CThreadQueryStatus::~CThreadQueryStatus()
{
    // A cycle may still run on the thread; it must end before the members go.
    StopAndWait(INFINITE);
}

void CThreadQueryStatus::HandOverRecords(PrinterStatusRecord* records, DWORD count)
{
    if (m_pHandover == nullptr) {
        ReleaseRecords(records);
        return;
    }
    if (m_pHandover->PutBatch(records, static_cast<int>(count))) {
        Notify(WM_UPDATE_TRAY);
    }
}

void CThreadQueryStatus::Notify(UINT notice)
{
    // Any notice makes the window take everything waiting; one that is lost is owed only for
    // a batch, which the window needs to see.
    if (!PostMessageW(GetMainWnd(), notice, 0, 0) && notice == WM_UPDATE_TRAY) {
        m_bNoticeOwed = true;
        return;
    }
    if (notice == WM_UPDATE_TRAY) {
        m_bNoticeOwed = false;
    }
}

bool CThreadQueryStatus::RepostOwedNotice()
{
    if (m_bNoticeOwed) {
        Notify(WM_UPDATE_TRAY);
    }
    return !m_bNoticeOwed;
}

const ThreadMessageMap* CThreadQueryStatus::GetMessageMap() const
{
    return &kMessageMap;
}

BOOL CThreadQueryStatus::InitInstance()
{
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version))) {
        m_bVersion62 = version.dwMajorVersion == 6 && version.dwMinorVersion == 2;
    }
    return TRUE;
}

void CThreadQueryStatus::OnQueryStatus(WPARAM, LPARAM)
{
    DropWaitingRequests();
    const StatusWriteMemory::ForThisThread quietWrites(m_statusMemory);
    const TonerHistoryBook::ForThisThread tonerHistories(m_pTonerBook);
    // While the window cannot take the last cycle's records, a new cycle would only pile up
    // more that it cannot take either.
    if (!RepostOwedNotice()) {
        return;
    }
    QueryPerformanceCounter(&m_cycleStart);

    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    DWORD flags = PRINTER_ENUM_LOCAL;
    if (GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        flags |= PRINTER_ENUM_CONNECTIONS;
    }

    ByteBuffer printerBuffer;
    DWORD printerCount = 0;
    const ListFetch printers =
        FetchList(printerBuffer, printerCount,
                  [&](BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) {
                      return m_spooler.EnumPrinters(flags, buffer, size, needed, returned);
                  });
    if (printers == ListFetch::Failed) {
        ReportCycleEnd(nullptr, 0);
        return;
    }
    if (printers == ListFetch::Empty) {
        // The last queue is gone: the window must learn that the list is empty now. A failed
        // listing says nothing about the queues, so it leaves the list as it was.
        ReportCycleEnd(nullptr, 0);
        SweepTonerHistories(nullptr, 0);
        m_schedule.EndCycle();
        m_answers.KeepOnly(nullptr, 0);
        HandOverRecords(CreateRecords(0), 0);
        return;
    }
    const auto* queues = reinterpret_cast<const PRINTER_INFO_2W*>(printerBuffer.get());

    DWORD supported = 0;
    for (DWORD i = 0; i < printerCount; ++i) {
        supported += PassesNameFilter(queues[i]) ? 1 : 0;
    }
    std::unique_ptr<PrinterStatusRecord[], void (*)(PrinterStatusRecord*)> records(
        CreateRecords(supported), &ReleaseRecords);
    if (!records) {
        return;
    }

    DWORD portsNeeded = 0;
    DWORD portCount = 0;
    m_spooler.EnumPorts(nullptr, 0, &portsNeeded, &portCount);
    if (portsNeeded == 0) {
        ReportCycleEnd(nullptr, 0);
        HandOverRecords(records.release(), 0);
        return;
    }
    ByteBuffer portBuffer = AllocateBytes(portsNeeded);
    if (!portBuffer) {
        return;
    }
    // A failed filling call leaves no usable port list: every queue is then classified as
    // belonging to no known port monitor.
    if (!m_spooler.EnumPorts(portBuffer.get(), portsNeeded, &portsNeeded, &portCount)) {
        portCount = 0;
    }
    const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(portBuffer.get());

    std::unique_ptr<NetworkQuery[]> network(new (std::nothrow) NetworkQuery[supported]());
    if (!network) {
        return;
    }
    // Without room for the facts the cycle still runs; only its end goes unreported.
    if (m_pObserver != nullptr) {
        m_pCycleFacts.reset(new (std::nothrow) PrinterCycleFacts[supported == 0 ? 1 : supported]());
        m_pCycleRecords = records.get();
    }
    size_t networkCount = 0;
    DWORD filled = 0;
    for (DWORD i = 0; i < printerCount && filled < supported; ++i) {
        if (PassesNameFilter(queues[i])) {
            ProcessQueue(queues[i], ports, portCount, records[filled++], network.get(),
                         networkCount);
        }
    }
    const unsigned idleSeconds = ReadIdlePollSeconds();
    m_schedule.BeginCycle(static_cast<long long>(GetTickCount64()), idleSeconds,
                          IsWindowVisible(GetMainWnd()) != FALSE);
    networkCount = PlanNetworkAsks(network.get(), networkCount, idleSeconds);
    if (networkCount != 0) {
        m_exchange.QueryNetwork(*this, network.get(), networkCount, *this);
    }
    m_schedule.EndCycle();
    m_answers.KeepOnly(records.get(), filled);

    portBuffer.reset();
    printerBuffer.reset();
    ReportCycleEnd(records.get(), filled);
    SweepTonerHistories(records.get(), filled);
    HandOverRecords(records.release(), filled);
}

PollSchedule::Facts CThreadQueryStatus::PrinterFacts(const NetworkQuery* network, size_t count,
                                                     const bool* spooled,
                                                     const wchar_t* address) const
{
    PollSchedule::Facts facts;
    for (size_t i = 0; i < count; ++i) {
        const PrinterStatusRecord& record = *network[i].record;
        if (_wcsicmp(network[i].szAddress, address) != 0) {
            continue;
        }
        facts.jobHere = facts.jobHere || network[i].jobCount != 0 ||
                       (spooled != nullptr && spooled[i]);
        facts.queueUnanswered = facts.queueUnanswered ||
                                m_answers.Exchanged(record.szPrinterName, record.szPortName) == nullptr;
        facts.statusWindowOpen = facts.statusWindowOpen ||
                                 FindStatusDialogWindow(record.szPrinterName) != nullptr;
    }
    return facts;
}

void CThreadQueryStatus::NoteSpooledJobs(const NetworkQuery* network, size_t count,
                                         unsigned idleSeconds, bool* spooled)
{
    std::map<std::wstring, DWORD> totals;
    for (size_t i = 0; i < count && idleSeconds != 0; ++i) {
        const wchar_t* name = network[i].record->szPrinterName;
        DWORD total = 0;
        if (!ReadTotalJobs(m_spooler, name, total)) {
            continue;
        }
        const auto last = m_jobTotals.find(name);
        spooled[i] = last != m_jobTotals.end() && total > last->second;
        totals[name] = total;
    }
    m_jobTotals.swap(totals);
}

size_t CThreadQueryStatus::PlanNetworkAsks(NetworkQuery* network, size_t count,
                                           unsigned idleSeconds)
{
    // Without room for them, the cycle goes without the spooled-job facts.
    std::unique_ptr<bool[]> spooled(new (std::nothrow) bool[count == 0 ? 1 : count]());
    if (spooled) {
        NoteSpooledJobs(network, count, idleSeconds, spooled.get());
    }
    size_t asked = 0;
    for (size_t i = 0; i < count; ++i) {
        PrinterStatusRecord& record = *network[i].record;
        // The schedule answers the same for every queue of a printer within a cycle.
        if (m_schedule.ShouldAsk(network[i].szAddress,
                                 PrinterFacts(network, count, spooled.get(), network[i].szAddress))) {
            network[asked++] = network[i];
            continue;
        }
        const QueueAnswerMemory::Answer* last =
            m_answers.Exchanged(record.szPrinterName, record.szPortName);
        record.byStatus = last->byStatus;
        record.byValueCode = last->byValueCode;
        record.byTonerLow = last->byTonerLow;
        FinishRecord(record, PORT_NETWORK, last->bReport, last->bNoAnswer, network[i].jobCount,
                     ResultSource::Replay);
    }
    return asked;
}

void CThreadQueryStatus::SweepTonerHistories(const PrinterStatusRecord* records, DWORD count)
{
    if (m_pTonerBook == nullptr) {
        return;
    }
    std::unique_ptr<const wchar_t*[]> names(new (std::nothrow) const wchar_t*[count == 0 ? 1 : count]);
    if (!names) {
        return;
    }
    for (DWORD i = 0; i < count; ++i) {
        names[i] = records[i].szPrinterName;
    }
    m_pTonerBook->Sweep(names.get(), count);
}

void CThreadQueryStatus::ReportCycleEnd(const PrinterStatusRecord* records, DWORD count)
{
    std::unique_ptr<PrinterCycleFacts[]> facts = std::move(m_pCycleFacts);
    m_pCycleRecords = nullptr;
    if (m_pObserver == nullptr || (count != 0 && facts == nullptr)) {
        return;
    }
    LARGE_INTEGER end;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&end);
    QueryPerformanceFrequency(&frequency);
    const double seconds = static_cast<double>(end.QuadPart - m_cycleStart.QuadPart) /
                           static_cast<double>(frequency.QuadPart);
    m_pObserver->OnCycleEnd(records != nullptr ? facts.get() : nullptr, count, seconds);
}

void CThreadQueryStatus::ProcessQueue(const PRINTER_INFO_2W& queue, const PORT_INFO_2W* ports,
                                      DWORD portCount, PrinterStatusRecord& record,
                                      NetworkQuery* network, size_t& networkCount)
{
    m_bNoAnswer = 1;
    int bReport = 1;
    BoundedCopy(record.szPrinterName, queue.pPrinterName);
    BoundedCopy(record.szDriverName, queue.pDriverName);
    BoundedCopy(record.szPortName, queue.pPortName);

    const PortKind kind = ClassifyPort(FindPortMonitor(ports, portCount, record.szPortName));
    if (kind == PORT_USB) {
        switch (CheckQueueState(queue)) {
        case QUEUE_OFFLINE: SetOffline(record); break;
        case QUEUE_PAUSED: SetPaused(record); break;
        case QUEUE_QUERY: m_exchange.QueryUsb(*this, record, bReport); break;
        }
    } else if (kind == PORT_NETWORK) {
        wchar_t address[PRINTER_ADDRESS_CAPACITY];
        QueryPrinterAddress(record, address);
        if (!IsUsableAddress(address)) {
            SetOffline(record);
        } else {
            switch (CheckQueueState(queue)) {
            case QUEUE_OFFLINE: SetOffline(record); break;
            case QUEUE_PAUSED: SetPaused(record); break;
            case QUEUE_QUERY:
                // Finished when its exchange has ended (OnNetworkQueryDone).
                network[networkCount] = {&record, queue.cJobs, bReport, 0, {}};
                BoundedCopy(network[networkCount++].szAddress, address);
                return;
            }
        }
    } else {
        SetOffline(record);
        m_bNoAnswer = 0;
    }
    FinishRecord(record, kind, bReport, m_bNoAnswer, queue.cJobs,
                 kind == PORT_USB && m_bNoAnswer == 0 ? ResultSource::Exchange
                                                      : ResultSource::Spooler);
}

void CThreadQueryStatus::OnNetworkQueryDone(NetworkQuery& query, int result)
{
    if (result == 0) {
        SetOffline(*query.record);
        query.bNoAnswer = 1;
    }
    const int attention = FinishRecord(*query.record, PORT_NETWORK, query.bReport,
                                       query.bNoAnswer, query.jobCount, ResultSource::Exchange);
    m_schedule.Result(query.szAddress,
                      MattersHere(*query.record, attention != 0, result != 0));
}

bool CThreadQueryStatus::MattersHere(const PrinterStatusRecord& record, bool attention,
                                     bool answered) const
{
    // As the monitor window decides without a status window open: a device condition calls
    // for one only during this computer's job; a printer that is offline or paused always.
    // A condition during another desk's job is no reason to ask the shared printer faster.
    if (attention && (record.byStatus == STATUS_OFFLINE ||
                      (record.byStatus == STATUS_NO_ERROR && record.byValueCode == CODE_PAUSED))) {
        return true;
    }
    // A printer still printing this computer's job once the spooler has handed it over (the
    // queue is empty by then) is followed as while the job waited, so a jam in it is seen.
    const bool printing = answered && record.byStatus == STATUS_NO_ERROR &&
                          record.byValueCode == CODE_PRINTING;
    if (!attention && !printing) {
        return false;
    }
    // The owner comes with the answer that reports it, whatever a busy file holds; a result
    // without one keeps the owner the file last had.
    if (record.bDecoded) {
        return wcscmp(record.szJobOwner, m_szComputerName) == 0;
    }
    wchar_t owner[JOB_OWNER_KEY_CAPACITY] = {};
    ReadStatusText(record.szPrinterName, L"JobOwner", owner, JOB_OWNER_KEY_CAPACITY);
    return wcscmp(owner, m_szComputerName) == 0;
}

int CThreadQueryStatus::FinishRecord(PrinterStatusRecord& record, PortKind kind, int bReport,
                                     int bNoAnswer, DWORD jobCount, ResultSource source)
{
    WriteStatusNumber(record.szPrinterName, L"PortType", kind);
    const int attention = AttentionFlag(record, bNoAnswer, jobCount);
    const bool answered = kind != PORT_OTHER && bNoAnswer == 0;
    if (source != ResultSource::Replay) {
        m_answers.Remember(record, source == ResultSource::Exchange && kind == PORT_NETWORK,
                           bReport, bNoAnswer, answered, UnixSecondsNow());
    }
    if (m_pCycleFacts != nullptr) {
        m_pCycleFacts[&record - m_pCycleRecords] = {&record, kind, answered, attention != 0,
                                                    m_answers.LastAnswer(record.szPrinterName)};
    }
    if (bReport == 1 && m_pHandover != nullptr && m_pHandover->PutResult(record, attention)) {
        Notify(WM_STATUS_RESULT);
    }
    ComposeStatusText(record);
    return attention;
}

void CThreadQueryStatus::QueryPrinterAddress(PrinterStatusRecord& record,
                                             wchar_t (&address)[PRINTER_ADDRESS_CAPACITY])
{
    ReadPortAddress(m_spooler, record.szPortName, address);
    BoundedCopy(record.szPortName, address);
}

QueueState CThreadQueryStatus::CheckQueueState(const PRINTER_INFO_2W& queue)
{
    if ((queue.Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) != 0) {
        return QUEUE_OFFLINE;
    }
    if ((queue.Status & PRINTER_STATUS_PAUSED) != 0) {
        return QUEUE_PAUSED;
    }
    if (queue.cJobs == 0) {
        return QUEUE_QUERY;
    }
    SpoolerHandle printer(m_spooler, OpenOrNone(m_spooler, queue.pPrinterName, nullptr));
    if (!printer) {
        return QUEUE_QUERY;
    }
    ByteBuffer jobBuffer;
    DWORD jobCount = 0;
    if (FetchList(jobBuffer, jobCount,
                  [&](BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) {
                      return m_spooler.EnumJobs(printer.Get(), 0, queue.cJobs, buffer, size,
                                                needed, returned);
                  }) != ListFetch::Filled) {
        return QUEUE_QUERY;
    }
    const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(jobBuffer.get());
    for (DWORD i = 0; i < jobCount; ++i) {
        // Only a job that is paused and nothing else holds the printer back.
        if (jobs[i].Status != JOB_STATUS_PAUSED) {
            return QUEUE_QUERY;
        }
    }
    return QUEUE_PAUSED;
}

int CThreadQueryStatus::AttentionFlag(const PrinterStatusRecord& record, int bNoAnswer,
                                      DWORD jobCount)
{
    // Toner low comes with the answer that reports it (category 5 is the only source of
    // value code 132): the level is the one just decoded, not what a busy file might hold.
    const bool unansweredWithJobs = bNoAnswer != 0 && jobCount >= 1;
    const int tonerLow = record.byTonerLow;
    return NeedsAttention(
               record.byStatus, record.byValueCode, unansweredWithJobs,
               [](const void* context) { return *static_cast<const int*>(context); }, &tonerLow)
               ? 1
               : 0;
}

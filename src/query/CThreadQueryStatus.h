#pragma once

#include <windows.h>
#include <winspool.h>

#include <map>
#include <memory>
#include <string>

#include "framework/CWinThread.h"
#include "query/PollSchedule.h"
#include "query/PortKind.h"
#include "query/PrinterExchange.h"
#include "query/PrinterStatusRecord.h"
#include "query/QueryCycleObserver.h"
#include "query/StatusHandover.h"
#include "query/QueueAnswerMemory.h"
#include "query/SpoolerApi.h"
#include "statusfile/StatusWriteMemory.h"
#include "toner/TonerHistoryBook.h"


// What the spooler's own view of a queue allows.
enum QueueState : int { QUEUE_OFFLINE = 0, QUEUE_PAUSED = 1, QUEUE_QUERY = 2 };

// True when the queue is local and its driver is one of the supported models.
bool PassesNameFilter(const PRINTER_INFO_2W& queue);

// False only when the address's first dotted part reads as 255 (a broadcast-style address
// that no printer answers from).
bool IsUsableAddress(const wchar_t* address);

// The status worker: all printer I/O of the monitor, one query cycle per WM_QUERY_STATUS.
// USB and other queues are handled one after the other as the walk meets them; the network
// printers of a cycle are asked side by side once the walk is done, and each is reported as
// soon as its own exchange has ended. With the "IdlePollSeconds" setting the poll schedule
// (PollSchedule) decides per printer address which network printers a cycle asks; the
// queues of a printer left unasked report their last results again.
class CThreadQueryStatus : public CWinThread, private NetworkQueryDone {
public:
    // observer: told about the end of every cycle; may be null. toner: the toner histories
    // that the printers' answers go into and the forecast comes from; none when null.
    CThreadQueryStatus(SpoolerApi& spooler, PrinterExchange& exchange,
                       QueryCycleObserver* observer = nullptr, TonerHistoryBook* toner = nullptr);
    ~CThreadQueryStatus() override;

    BOOL InitInstance() override;

    // Where the results and batches go, set before the thread runs; with none, nothing is
    // handed over. Each is announced to the main window by a notice without parameters.
    void SetHandover(StatusHandover& handover) { m_pHandover = &handover; }

    // One query cycle; both parameters are ignored.
    void OnQueryStatus(WPARAM wParam, LPARAM lParam);

    QueueState CheckQueueState(const PRINTER_INFO_2W& queue);

    // 1 while no exchange with the USB or other printer now being processed has succeeded
    // (a network printer has its own, NetworkQuery::bNoAnswer).
    int m_bNoAnswer = 0;
    // Set at start when the platform reports version 6.2: the network exchange then pauses.
    bool m_bVersion62 = false;

protected:
    const ThreadMessageMap* GetMessageMap() const override;

private:
    // Settles the queue's status, or adds the queue to the network printers to ask.
    void ProcessQueue(const PRINTER_INFO_2W& queue, const PORT_INFO_2W* ports, DWORD portCount,
                      PrinterStatusRecord& record, NetworkQuery* network, size_t& networkCount);
    // The port's printer address, whole in `address`, and as far as it fits in szPortName.
    void QueryPrinterAddress(PrinterStatusRecord& record,
                             wchar_t (&address)[PRINTER_ADDRESS_CAPACITY]);
    void OnNetworkQueryDone(NetworkQuery& query, int result) override;
    // Runs the poll schedule over the cycle's network queries: the queues of a printer it
    // leaves unasked are finished with their last results, and the queries still to run are
    // moved to the front. Returns their count.
    size_t PlanNetworkAsks(NetworkQuery* network, size_t count, unsigned idleSeconds);
    // With an idle interval set: marks in spooled the queries whose queue's count of jobs
    // spooled grew since the last cycle. A network job often leaves the queue within a second
    // while the printer still prints it, so no cycle may see it in the queue; the count shows
    // it came all the same. A queue whose count the spooler does not give is marked never.
    void NoteSpooledJobs(const NetworkQuery* network, size_t count, unsigned idleSeconds,
                         bool* spooled);
    // Whether the result keeps the printer asked every cycle: it would bring the status window
    // up on this computer, or the printer is printing this computer's job.
    bool MattersHere(const PrinterStatusRecord& record, bool attention, bool answered) const;
    // spooled: per query, whether its queue's count of jobs spooled grew; may be null.
    PollSchedule::Facts PrinterFacts(const NetworkQuery* network, size_t count,
                                     const bool* spooled, const wchar_t* address) const;
    // Writes the port kind, hands the record over when it is to be reported, composes its text.
    // source: the spooler's view of the queue decided, or this cycle's exchange with the
    // printer, or the queue's last network result is reported again. Returns the attention
    // flag.
    enum class ResultSource { Spooler, Exchange, Replay };
    int FinishRecord(PrinterStatusRecord& record, PortKind kind, int bReport, int bNoAnswer,
                     DWORD jobCount, ResultSource source);
    static int AttentionFlag(const PrinterStatusRecord& record, int bNoAnswer, DWORD jobCount);
    // Tells the observer about the cycle whose records start at records, before they go.
    void ReportCycleEnd(const PrinterStatusRecord* records, DWORD count);
    // Tells the toner histories which queues the cycle listed.
    void SweepTonerHistories(const PrinterStatusRecord* records, DWORD count);
    // Hands a cycle's records to the window. When the notice cannot be posted it is owed:
    // the batch waits in the handover until a later notice gets through.
    void HandOverRecords(PrinterStatusRecord* records, DWORD count);
    void Notify(UINT notice);
    bool RepostOwedNotice();

    SpoolerApi& m_spooler;
    PrinterExchange& m_exchange;
    QueryCycleObserver* m_pObserver;
    TonerHistoryBook* m_pTonerBook;
    // The running cycle: when it started, and what its printers' records do not hold.
    LARGE_INTEGER m_cycleStart = {};
    std::unique_ptr<PrinterCycleFacts[]> m_pCycleFacts;
    const PrinterStatusRecord* m_pCycleRecords = nullptr;
    // Which network printers a cycle asks, and what each queue's last exchange gave.
    PollSchedule m_schedule;
    QueueAnswerMemory m_answers;
    // Each network queue's count of jobs spooled, as the last cycle read it (idle interval set).
    std::map<std::wstring, DWORD> m_jobTotals;
    // This computer's name, which a job owner in a printer's answer is compared with.
    wchar_t m_szComputerName[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // What the cycles wrote to the status file, so that an unchanged value is not written
    // again every cycle.
    StatusWriteMemory m_statusMemory;
    StatusHandover* m_pHandover = nullptr;
    // A cycle's batch waits in the handover and its WM_UPDATE_TRAY could not be posted.
    bool m_bNoticeOwed = false;
};

/*
 * Keeps one in-memory record per printer and copies to the status file only what is marked due.
 * Decide and the monitor window change the record and set the marks; Publish writes the marked
 * values under the file's lock and clears each mark as it goes. TakeBackChoice runs the other way,
 * from file to record, and only while nothing is due, so that a value still waiting to be written
 * is not replaced by an older one.
 */
#include "monitor/PrinterRecordBook.h"

#include <algorithm>
#include <cwchar>

#include "framework/BoundedCopy.h"
#include "statusfile/StatusFile.h"

namespace {

bool Due(const PrinterRecord& record)
{
    return record.bValuesDue || record.bShowDlgAgainDue || record.runModeDue >= 0;
}

}  // namespace

PrinterRecord* PrinterRecordBook::Find(const wchar_t* printer)
{
    for (PrinterRecord& record : m_records) {
        if (wcscmp(record.szPrinterName, printer) == 0) {
            return &record;
        }
    }
    return nullptr;
}

PrinterRecord& PrinterRecordBook::Enter(const wchar_t* printer)
{
    if (PrinterRecord* found = Find(printer)) {
        return *found;
    }
    // Zeroed, the record is undecided and has no time of change. Only runModeDue needs a start
    // value of its own, since 0 is a "RunMode" to be written.
    PrinterRecord added = {};
    BoundedCopy(added.szPrinterName, printer);
    added.runModeDue = -1;
    m_records.push_back(added);
    return m_records.back();
}

void PrinterRecordBook::Decide(PrinterRecord& record, const PrinterStatusRecord& result)
{
    // Must be compared before the new values are stored below. A first result leaves stateSince at
    // 0, so that OnCopyData refuses no choice as too old; a repeated state keeps its earlier time.
    if (record.bDecided && (record.byStatus != result.byStatus ||
                            record.byValueCode != result.byValueCode)) {
        record.stateSince = GetTickCount64();
    }
    record.bDecided = true;
    record.byStatus = result.byStatus;
    record.byValueCode = result.byValueCode;
    BoundedCopy(record.szPortName, result.szPortName);
    record.bValuesDue = true;
    // A result without an answer (offline, paused) leaves the last answer's facts, as the
    // file's keys stay until the next answer.
    if (result.bDecoded) {
        BoundedCopy(record.szJobOwner, result.szJobOwner);
        record.tonerLow = result.byTonerLow;
        record.tonerStatusChange = result.byTonerStatusChange;
    }
}

void PrinterRecordBook::KeepOnly(const PrinterStatusRecord* records, int count)
{
    auto gone = [&](const PrinterRecord& record) {
        for (int i = 0; i < count; ++i) {
            if (wcscmp(records[i].szPrinterName, record.szPrinterName) == 0) {
                return false;
            }
        }
        return true;
    };
    // Erasing moves later records down, so a reference from Enter or a pointer from Find must not
    // be used after this call. With a count of 0 every record goes.
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(), gone), m_records.end());
}

void PrinterRecordBook::TakeBackChoice(PrinterRecord& record)
{
    // Before the first publication the file still holds an earlier monitor's values, and with
    // something due it lags behind the record: in both cases its choice may belong to another
    // state.
    if (!m_bPublishing || !m_bFileReplaced || !record.bDecided || Due(record)) {
        return;
    }
    const StatusFileLock lock;
    int status = 0;
    int valueCode = 0;
    int showDlgAgain = 0;
    if (!lock.Held() || !TryReadStatusInt(record.szPrinterName, L"Status", status) ||
        !TryReadStatusInt(record.szPrinterName, L"ValueCode", valueCode) ||
        !TryReadStatusInt(record.szPrinterName, L"ShowDlgAgain", showDlgAgain)) {
        return;
    }
    // Compared as bytes, as the record holds them: a 258 in the file counts as 2.
    if ((status & 0xFF) != record.byStatus || (valueCode & 0xFF) != record.byValueCode) {
        // Not the file this monitor wrote for the printer: its choice there is nobody's.
        record.bValuesDue = true;
        record.bShowDlgAgainDue = true;
        return;
    }
    record.showDlgAgain = showDlgAgain;
}

void PrinterRecordBook::MarkAllDue()
{
    for (PrinterRecord& record : m_records) {
        // A record entered only by a request to open the dialog is not decided, so its empty 0 and
        // 0 stay out of the file; its runModeDue is left alone and still goes out.
        record.bValuesDue = record.bDecided;
        record.bShowDlgAgainDue = record.bDecided;
    }
}

bool PrinterRecordBook::Publish()
{
    // Until the file has been replaced, the lock is taken even with nothing due, because the old
    // file has still to be deleted.
    if (!m_bPublishing ||
        (m_bFileReplaced && std::none_of(m_records.begin(), m_records.end(), Due))) {
        return true;
    }
    const StatusFileLock lock;
    // No mark has been cleared yet, so the next call finds the same values due.
    if (!lock.Held()) {
        return false;
    }
    if (!m_bFileReplaced) {
        // Whatever an earlier monitor left (its values, a user's "do not show this again")
        // must count for nothing.
        DeleteStatusFile(0);
        m_bFileReplaced = true;
        MarkAllDue();
    }
    for (PrinterRecord& record : m_records) {
        const wchar_t* printer = record.szPrinterName;
        if (record.bValuesDue) {
            WriteStatusNumber(printer, L"Status", record.byStatus);
            WriteStatusNumber(printer, L"ValueCode", record.byValueCode);
            WriteStatusValue(printer, L"PortName", record.szPortName);
            record.bValuesDue = false;
        }
        if (record.bShowDlgAgainDue) {
            WriteStatusNumber(printer, L"ShowDlgAgain", record.showDlgAgain);
            record.bShowDlgAgainDue = false;
        }
        if (record.runModeDue >= 0) {
            WriteStatusNumber(printer, L"RunMode", record.runModeDue);
            record.runModeDue = -1;
        }
    }
    return true;
}

void PrinterRecordBook::StopPublishing()
{
    // Publish returns true from now on even if marks remain, so PublishRecords does not arm the
    // retry timer again.
    m_bPublishing = false;
}

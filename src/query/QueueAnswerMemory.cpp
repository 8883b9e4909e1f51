/*
 * Keeps one entry per queue name, overwritten by each new result, so that an earlier exchange can
 * be reported again. The address is kept with it and must match before the result is reused.
 */
#include "query/QueueAnswerMemory.h"

#include <cwchar>
#include <set>

const QueueAnswerMemory::Answer* QueueAnswerMemory::Exchanged(const wchar_t* queue,
                                                              const wchar_t* address) const
{
    const auto found = m_answers.find(queue);
    if (found == m_answers.end() || !found->second.exchanged ||
        found->second.address != address) {
        return nullptr;
    }
    return &found->second;
}

void QueueAnswerMemory::Remember(const PrinterStatusRecord& record, bool exchanged, int bReport,
                                 int bNoAnswer, bool answered, long long nowSeconds)
{
    // Creates the entry on a queue's first result, with lastAnswerSeconds 0.
    Answer& answer = m_answers[record.szPrinterName];
    answer.address = record.szPortName;
    answer.byStatus = record.byStatus;
    answer.byValueCode = record.byValueCode;
    answer.byTonerLow = record.byTonerLow;
    answer.bReport = bReport;
    answer.bNoAnswer = bNoAnswer;
    answer.exchanged = exchanged;
    // Without an answer the old time stays: a queue that answered at 1000 and failed at 1060 still
    // reports 1000.
    if (answered) {
        answer.lastAnswerSeconds = nowSeconds;
    }
}

long long QueueAnswerMemory::LastAnswer(const wchar_t* queue) const
{
    const auto found = m_answers.find(queue);
    return found == m_answers.end() ? 0 : found->second.lastAnswerSeconds;
}

void QueueAnswerMemory::KeepOnly(const PrinterStatusRecord* records, DWORD count)
{
    std::set<std::wstring> listed;
    for (DWORD i = 0; i < count; ++i) {
        listed.insert(records[i].szPrinterName);
    }
    for (auto it = m_answers.begin(); it != m_answers.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns. A
        // count of 0 empties the map.
        it = listed.count(it->first) != 0 ? std::next(it) : m_answers.erase(it);
    }
}

#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "query/PrinterStatusRecord.h"

// What each queue's last printer exchange gave, and when its printer last answered: a cycle
// that leaves a network printer unasked reports its queues' last results again, so that the
// list, the status file and the metrics keep the last answer between asks.
class QueueAnswerMemory {
public:
    struct Answer {
        std::wstring address;  // the address the exchange went to
        BYTE byStatus = 0;
        BYTE byValueCode = 0;
        BYTE byTonerLow = 0;  // the toner-low level its answer reported, for the attention flag
        int bReport = 0;
        int bNoAnswer = 1;
        bool exchanged = false;  // false: the spooler's view decided, no exchange ran
        long long lastAnswerSeconds = 0;  // seconds since 1970, UTC; 0: never answered
    };

    // The queue's last network exchange with the printer at address, or null when its last
    // result came from no exchange, or from a printer at another address.
    const Answer* Exchanged(const wchar_t* queue, const wchar_t* address) const;
    // Keeps a result of this cycle; answered: a printer's answer came, at nowSeconds.
    void Remember(const PrinterStatusRecord& record, bool exchanged, int bReport, int bNoAnswer,
                  bool answered, long long nowSeconds);
    // When the queue's printer last answered; 0: never.
    long long LastAnswer(const wchar_t* queue) const;
    // After a cycle that listed the queues: those it did not list are forgotten.
    void KeepOnly(const PrinterStatusRecord* records, DWORD count);

private:
    std::map<std::wstring, Answer> m_answers;
};

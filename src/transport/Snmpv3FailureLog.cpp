/*
 * Passes each SNMPv3 failure to the counter, and to the event log when the caller marks it as the
 * first; nothing is remembered here.
 */
#include "transport/Snmpv3FailureLog.h"

#include "metrics/SnmpFailureCounter.h"
#include "metrics/SnmpFailureEventLog.h"

void Snmpv3FailureLog::OnSnmpFailure(const NetworkQuery& query, UsmFailure failure,
                                     bool firstTime)
{
    CountSnmpFailure(UsmFailureLabel(failure));
    if (firstTime) {
        ReportSnmpFailureToEventLog(query.record->szPrinterName, query.szAddress,
                                    UsmFailureText(failure));
    }
}

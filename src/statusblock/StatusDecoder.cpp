/*
 * Publishes one status block: its fields go to the printer's section of the status file, some of
 * them also into the record, whose status is set last. The section is named by
 * record.szPrinterName, so the caller fills that in first.
 */
#include "statusblock/StatusDecoder.h"

#include "framework/BoundedCopy.h"

#include "statusblock/JobOwnerText.h"
#include "statusfile/StatusFile.h"
#include "toner/TonerForecastKeys.h"
#include "toner/TonerHistoryBook.h"

int DecodeStatusBlock(const BYTE (&buffer)[STATUS_BUFFER_SIZE], PrinterStatusRecord& record)
{
    StatusBlockFields fields;
    ReadStatusBlock(buffer, fields);
    const wchar_t* section = record.szPrinterName;

    // The status dialog is told about a toner change; "TonerLow" is only compared when the
    // remaining toner is unchanged.
    const bool tonerSame = ReadStatusInt(section, L"TonerRemain") == fields.tonerRemain &&
                           ReadStatusInt(section, L"TonerLow") == fields.tonerLow;
    // The comparison has to come before these writes, which replace the stored values it reads;
    // afterwards a toner change would go unnoticed.
    WriteStatusValue(section, L"TonerStatusChange", tonerSame ? L"0" : L"1");
    WriteStatusNumber(section, L"SleepTime", fields.sleepTime);
    WriteStatusNumber(section, L"TonerRemain", fields.tonerRemain);
    WriteStatusNumber(section, L"TonerLow", fields.tonerLow);
    wchar_t owner[JOB_OWNER_CAPACITY];
    JobOwnerText(fields, owner);
    WriteStatusValue(section, L"JobOwner", owner);
    WriteStatusNumber(section, L"TrayWarning", fields.trayWarning);
    WriteStatusNumber(section, L"PaperNum", fields.paperNum);
    record.bDecoded = true;
    BoundedCopy(record.szJobOwner, owner);
    record.byTonerLow = static_cast<BYTE>(fields.tonerLow);
    record.byTonerStatusChange = tonerSame ? 0 : 1;
    // The monitor's worker keeps the toner histories; other callers make no forecast.
    if (TonerHistoryBook* book = TonerHistoryBook::Current()) {
        // The printer's name serves both as the section written and as the name the history book
        // is given.
        WriteTonerForecast(section, book->Observe(section, fields.tonerRemain, fields.paperNum));
    }

    const StatusPlacement placement = PlaceStatus(fields);
    // With an unknown category the detail keys are already written and bDecoded is set, but the
    // flag returned is 0.
    if (placement.placed) {
        record.byStatus = placement.byStatus;
        record.byValueCode = placement.byValueCode;
    }
    return placement.report;
}

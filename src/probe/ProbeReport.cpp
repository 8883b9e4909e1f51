#include "probe/ProbeReport.h"

#include "probe/ConsoleOutput.h"
#include "statusblock/JobOwnerText.h"

void PrintStatusReport(const BYTE (&block)[STATUS_BUFFER_SIZE])
{
    StatusBlockFields fields;
    ReadStatusBlock(block, fields);
    // An unknown category is not placed: the monitor's record keeps its fresh 0/0 then.
    const StatusPlacement placement = PlaceStatus(fields);
    PrintLine(L"Status=%d", placement.placed ? placement.byStatus : 0);
    PrintLine(L"ValueCode=%d", placement.placed ? placement.byValueCode : 0);
    PrintLine(L"Report=%d", placement.report);
    PrintLine(L"SleepTime=%d", fields.sleepTime);
    PrintLine(L"TonerRemain=%d", fields.tonerRemain);
    PrintLine(L"TonerLow=%d", fields.tonerLow);
    PrintLine(L"TrayWarning=%d", fields.trayWarning);
    PrintLine(L"PaperNum=%d", fields.paperNum);
    wchar_t owner[JOB_OWNER_CAPACITY];
    JobOwnerText(fields, owner);
    PrintLine(L"JobOwner=%ls", owner);
}

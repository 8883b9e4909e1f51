/*
 * Sorts a status class and value code into a display state, and decides separately whether the
 * printer needs attention.
 */
#include "query/PrinterState.h"

#include "query/StatusCodes.h"

PrinterState PrinterStateOf(unsigned char status, unsigned char valueCode)
{
    switch (status) {
    case STATUS_CONDITION_1:
    case STATUS_CONDITION_2:
    case STATUS_CONDITION_4:
    case STATUS_CONDITION_8:
        return PrinterState::Error;
    case STATUS_NO_ERROR:
        return valueCode == CODE_PAUSED || valueCode == CODE_TONER_LOW ? PrinterState::Warning
                                                                       : PrinterState::Ready;
    default:
        return PrinterState::Offline;
    }
}

bool NeedsAttention(unsigned char status, unsigned char valueCode, bool unansweredWithJobs,
                    int (*tonerLowLevel)(const void* context), const void* context)
{
    // Tested first: jobs without an answer raise attention even for STATUS_OFFLINE, which by
    // itself does not.
    if (unansweredWithJobs) {
        return true;
    }
    if (status != STATUS_OFFLINE && status != STATUS_NO_ERROR) {
        return true;
    }
    if (status != STATUS_NO_ERROR) {
        return false;
    }
    // The callback runs only for CODE_TONER_LOW. If it returns 0 there is no attention, though
    // PrinterStateOf still gives Warning.
    return valueCode == CODE_PAUSED ||
           (valueCode == CODE_TONER_LOW && tonerLowLevel(context) != 0);
}

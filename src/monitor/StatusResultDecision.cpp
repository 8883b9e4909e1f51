#include "monitor/StatusResultDecision.h"

#include <cwchar>

#include "product/Messages.h"
#include "query/PrinterStatusRecord.h"

namespace {

bool IsErrorClass(BYTE status)
{
    return status != STATUS_OFFLINE && status != STATUS_NO_ERROR;
}

bool IsPaused(const StatusResultFacts& facts)
{
    return facts.byStatus == STATUS_NO_ERROR && facts.byValueCode == CODE_PAUSED;
}

// An open status dialog keeps being fed while anybody's job is held up, the printer cannot
// be reached at all, or the queue is paused.
bool OpenDialogStillWanted(const StatusResultFacts& facts)
{
    return facts.attention == 1 &&
           (facts.jobOwner[0] != L'\0' ||
            (facts.byStatus == STATUS_OFFLINE && facts.byValueCode == 0) || IsPaused(facts));
}

// Without a window, only this computer's own job (or an unreachable or paused printer)
// brings the program up; toner running low matters only while this computer prints.
bool ProgramWanted(const StatusResultFacts& facts)
{
    const bool ownJob = wcscmp(facts.jobOwner, facts.computerName) == 0;
    if (facts.attention == 1 && (ownJob || facts.byStatus == STATUS_OFFLINE || IsPaused(facts))) {
        return true;
    }
    return facts.tonerLow != 0 && ownJob && facts.byStatus == STATUS_NO_ERROR &&
           facts.byValueCode == CODE_TONER_LOW;
}

}  // namespace

StatusResultDecision DecideStatusResult(const StatusResultFacts& facts)
{
    StatusResultDecision decision = {};
    decision.changed = facts.byStatus != static_cast<BYTE>(facts.oldStatus & 0xFF) ||
                       facts.byValueCode != static_cast<BYTE>(facts.oldValueCode & 0xFF);

    if (facts.dialogWindowExists) {
        if (!OpenDialogStillWanted(facts)) {
            decision.postMessage = WM_STATUS_DIALOG_CLOSE;
            decision.postWParam = 0;
        } else if (decision.changed) {
            decision.postMessage = WM_STATUS_DIALOG_UPDATE;
            decision.postWParam = 0;
        } else if (facts.tonerStatusChange == 1) {
            // Nothing of the status changed: only a toner change is worth telling.
            decision.postMessage = WM_STATUS_DIALOG_UPDATE;
            decision.postWParam = 1;
        }
    } else if (ProgramWanted(facts)) {
        // A change has just reset "ShowDlgAgain" to 0 in the file.
        const int showDlgAgain = decision.changed ? 0 : facts.showDlgAgain;
        decision.startProgram = showDlgAgain != 1;
    }

    decision.setErrorIcon = decision.changed && IsErrorClass(facts.byStatus);
    return decision;
}

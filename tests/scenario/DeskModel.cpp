#include "scenario/DeskModel.h"

#include <algorithm>

#include "query/StatusCodes.h"

namespace scenario {

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

const char* MoodName(PrinterMood mood)
{
    switch (mood) {
    case PrinterMood::Ready: return "ready";
    case PrinterMood::PrintingOwn: return "printing this computer's job";
    case PrinterMood::PrintingOther: return "printing another computer's job";
    case PrinterMood::JamOwn: return "paper jam during this computer's job";
    case PrinterMood::JamOther: return "paper jam during another computer's job";
    case PrinterMood::TonerLowOwn: return "toner low during this computer's job";
    case PrinterMood::CoverOpen: return "front cover open";
    case PrinterMood::Sleep: return "asleep";
    case PrinterMood::Silent: return "silent";
    case PrinterMood::Count: break;
    }
    return "?";
}

ExpectedState DeskModel::Expected(const DeskQueue& queue) const
{
    if (queue.printer < 0) {
        return {STATUS_OFFLINE, 0, false};
    }
    switch (printers[queue.printer].mood) {
    case PrinterMood::Ready: return {STATUS_NO_ERROR, 128, false};
    case PrinterMood::PrintingOwn:
    case PrinterMood::PrintingOther: return {STATUS_NO_ERROR, 134, false};
    // A device condition during this computer's job calls for the window; another
    // computer's job does not.
    case PrinterMood::JamOwn: return {4, 5, true};
    case PrinterMood::JamOther: return {4, 5, false};
    // Low toner during this computer's job calls for it too.
    case PrinterMood::TonerLowOwn: return {STATUS_NO_ERROR, 132, true};
    case PrinterMood::CoverOpen: return {8, 1, false};
    case PrinterMood::Sleep: return {STATUS_NO_ERROR, 131, false};
    case PrinterMood::Silent:
    case PrinterMood::Count: break;
    }
    return {STATUS_OFFLINE, 0, false};
}

std::wstring DeskModel::PortText(const DeskQueue& queue) const
{
    return queue.printer < 0 ? queue.port : printers[queue.printer].address;
}

std::vector<ExpectedState> DeskModel::States() const
{
    std::vector<ExpectedState> states;
    for (const auto& queue : queues) {
        states.push_back(Expected(queue));
    }
    return states;
}

void DeskModel::ForgetMutesOfChanged(const std::vector<ExpectedState>& before)
{
    for (size_t i = 0; i < queues.size() && i < before.size(); ++i) {
        const ExpectedState now = Expected(queues[i]);
        if (now.status != before[i].status || now.valueCode != before[i].valueCode) {
            queues[i].muted = false;
            queues[i].mutedWindowGone = false;
        }
    }
}

void DeskModel::ForgetStatusFile()
{
    for (auto& queue : queues) {
        queue.muted = false;
        queue.mutedWindowGone = false;
        // Whether a window the user opened stays open was in the file too.
        queue.userOpened = false;
    }
}

bool DeskModel::DialogOpen(MonitorDialog dialog) const
{
    return std::find(dialogs.begin(), dialogs.end(), dialog) != dialogs.end();
}

void DeskModel::AskShown(bool show)
{
    shown = show ? ShownState::Shown : ShownState::Hidden;
    askedDuringDialog = !dialogs.empty();
    // A request to show ends the monitor's dialogs first.
    if (show) {
        dialogs.clear();
    }
}

void DeskModel::CloseDialog(size_t index)
{
    dialogs.erase(dialogs.begin() + static_cast<std::ptrdiff_t>(index));
    // Whether a request made while the dialog was open takes effect when it closes is the
    // monitor's choice: the next request without a dialog decides again.
    if (dialogs.empty() && askedDuringDialog) {
        shown = ShownState::Unknown;
        askedDuringDialog = false;
    }
}

}  // namespace scenario

#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scenario/Desk.h"
#include "scenario/Promises.h"
#include "scenario/ScenarioRandom.h"

namespace scenario {

// One seeded run: a fresh start of the desk, then `steps` events drawn from the seed, each
// followed by the check of every promise, allowed to settle for up to two query cycles. On a
// failure it prints the seed, the steps so far and what failed.
class ScenarioRun {
public:
    // without: names of events never drawn, to look past a known failure.
    ScenarioRun(Desk& desk, uint64_t seed, int steps, std::set<std::string> without);
    bool Run();
    static bool KnownEvent(const std::string& name);

private:
    enum class Event;

    // Applies one event drawn from the seed; false when it cannot happen on the desk as it is
    // (the next one is drawn then). What happened goes to m_steps.
    bool Apply(Event event);
    bool ApplyPrinterEvent(Event event);
    bool ApplyQueueEvent(Event event);
    bool ApplyWindowEvent(Event event);
    bool ApplyStatusWindowEvent(Event event);
    bool ApplySystemEvent(Event event);
    // Polls the promises of a running monitor until they hold or the settling time is over.
    std::vector<std::string> Settle();
    std::vector<std::string> SettleEnded();
    // The monitor ends (WM_EXIT_MONITOR, or the session's end) and starts again.
    bool ExitAndRestart(bool sessionEnd);
    // The edges of the monitor's end and of a queue's (ScenarioEdgeEvents.cpp).
    bool EndWhileStatusWindowStarts();
    bool DeleteQueueWithOpenWindow();
    // The monitor's record against a busy status file (ScenarioRecordEvents.cpp): a mute made
    // and its window closed on a busy file, a printer that clears and has its problem again
    // during one, a start on a busy file that an earlier session left, a start while the
    // monitor's exit waits for a busy file.
    bool MuteAndCloseOnBusyFile();
    bool ClearAndProblemAgainOnBusyFile();
    bool StartOnBusyStaleFile();
    bool RestartDuringExit();
    // After the monitor has ended: nothing of it may be left or come back; then it starts again.
    bool CheckEndAndRestart();
    bool LongList();
    bool MoveThroughList(HWND monitor);
    // The list's focused, selected and top printers; false (and m_actionFailure) when unread.
    bool ReadListPlace(std::wstring (&names)[3], int& top);
    void Log(const std::string& step);
    bool Fail(const std::vector<std::string>& failures);
    // The index of a model queue whose status window is open, drawn from the seed; -1 if none.
    int QueueWithOpenWindow(bool muted);

    Desk& m_desk;
    Promises m_promises;
    ScenarioRandom m_random;
    ScenarioRandom m_longListRandom;
    uint64_t m_seed;
    int m_stepCount;
    int m_step = 0;  // 0 while the desk starts
    std::vector<std::string> m_steps;
    std::set<std::string> m_without;
    std::string m_eventName = "start";
    std::string m_actionFailure;
    // How often each event happened: a run that held tells what it went through.
    std::map<std::string, int> m_applied;
};

}  // namespace scenario

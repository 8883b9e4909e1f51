#pragma once

// How often, in seconds, a network printer that does not matter to this computer just now
// is asked: the "IdlePollSeconds" policy, else the setting (REG_DWORD, 0 to
// MAX_IDLE_POLL_SECONDS). 0, also for a missing or unusable value: every cycle.
constexpr wchar_t IDLE_POLL_SECONDS_VALUE[] = L"IdlePollSeconds";
constexpr unsigned MAX_IDLE_POLL_SECONDS = 3600;

unsigned ReadIdlePollSeconds();

#pragma once

// The monitor's event source in the Application event log, whose message file is the
// monitor's message table (resources/EventMessages.mc).
constexpr wchar_t EVENT_SOURCE[] = L"Velmar Q7100 Status Monitor";

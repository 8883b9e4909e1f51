#pragma once

#include <cstddef>
#include <memory>

#include "network/NetworkExchangeBatch.h"
#include "network/UsmStatusRequest.h"
#include "snmpv3/CngUsmCrypto.h"
#include "snmpv3/SnmpProtocolSettings.h"
#include "snmpv3/SystemUsmClock.h"
#include "snmpv3/UsmKeyCache.h"

// What the status worker keeps for asking its network printers over SNMPv3: the system's
// crypto, one key cache (so a passphrase's key is derived once, never per cycle) and per
// printer address its USM session, whose engine ID, boots and time carry from cycle to cycle.
// Each cycle begins with the settings read for it; with unusable v3 settings no printer is
// asked, each fails with UsmFailure::Settings (never over version 1). Used from one thread.
class UsmPrinterSessions : public NetworkExchangeBatch::RequestSource {
public:
    // Printer addresses with a session of their own; beyond them the session prepared longest
    // ago is taken over (its printer then discovers its engine again).
    static constexpr size_t CAPACITY = 256;
    static_assert(CAPACITY > NetworkExchangeBatch::MAX_OPEN_EXCHANGES,
                  "a session is never taken over while its exchange runs");

    UsmPrinterSessions();
    ~UsmPrinterSessions();
    UsmPrinterSessions(const UsmPrinterSessions&) = delete;
    UsmPrinterSessions& operator=(const UsmPrinterSessions&) = delete;

    void BeginCycle(const SnmpProtocolSettings& settings);
    const ReplyMatcher* Prepare(size_t printer, const wchar_t* address) override;

    // Why the printer at `address` was not answered in this cycle: None when it answered or
    // simply did not reply. `firstTime` says whether this printer has not had this reason
    // reported before (the event log's once per printer and reason).
    UsmFailure Failure(const wchar_t* address, bool& firstTime);

    const UsmKeyCache& Keys() const { return m_keys; }

private:
    struct Entry;
    Entry* Find(const wchar_t* address);
    Entry* Take(const wchar_t* address);

    CngUsmCrypto m_crypto;
    UsmKeyCache m_keys;
    SystemUsmClock m_clock;
    SnmpProtocolSettings m_settings;
    std::unique_ptr<Entry> m_entries[CAPACITY];
    unsigned long long m_uses = 0;
};

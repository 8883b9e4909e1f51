/*
 * Keeps one USM session per printer address from cycle to cycle and hands each exchange the
 * request bound to it. BeginCycle stores the settings that later Prepare calls use, Prepare finds
 * or makes the address's entry and starts its request, and Failure reads the outcome back from the
 * same entry. A reason found before the exchange is kept in the entry, a later one comes from the
 * request.
 */
#include "network/UsmPrinterSessions.h"

#include <cwchar>
#include <new>

#include "network/NetworkPrinterExchange.h"

struct UsmPrinterSessions::Entry {
    Entry(UsmCrypto& crypto, UsmKeyCache& keys, const UsmClock& clock)
        : session(crypto, keys, clock), request(session)
    {
    }

    wchar_t address[PRINTER_ADDRESS_MAX + 1] = {};
    // Declared before request, which binds to it: members are built in this order.
    UsmSession session;
    UsmStatusRequest request;
    UsmFailure failure = UsmFailure::None;  // when the exchange could not begin
    unsigned long long lastUse = 0;
    unsigned reported = 0;  // a bit per UsmFailure already reported
};

UsmPrinterSessions::UsmPrinterSessions() : m_keys(m_crypto) {}

UsmPrinterSessions::~UsmPrinterSessions() = default;

void UsmPrinterSessions::BeginCycle(const SnmpProtocolSettings& settings)
{
    m_settings = settings;
}

UsmPrinterSessions::Entry* UsmPrinterSessions::Find(const wchar_t* address)
{
    for (auto& entry : m_entries) {
        if (entry && std::wcscmp(entry->address, address) == 0) {
            return entry.get();
        }
    }
    return nullptr;
}

// The address's session; a new one in a free place, else in place of the one prepared longest
// ago: with more places than a batch runs exchanges at once, never one still running.
UsmPrinterSessions::Entry* UsmPrinterSessions::Take(const wchar_t* address)
{
    if (Entry* found = Find(address)) {
        return found;
    }
    std::unique_ptr<Entry>* place = nullptr;
    for (auto& entry : m_entries) {
        if (!entry) {
            place = &entry;
            break;
        }
        if (place == nullptr || entry->lastUse < (*place)->lastUse) {
            place = &entry;
        }
    }
    // When the allocation fails, reset stores null: the old session is gone, the place is free
    // again and Prepare gives no matcher.
    place->reset(new (std::nothrow) Entry(m_crypto, m_keys, m_clock));
    if (*place) {
        // The array starts zeroed and its last unit is never written, so the copy stays
        // terminated.
        wcsncpy((*place)->address, address, PRINTER_ADDRESS_MAX);
    }
    return place->get();
}

const ReplyMatcher* UsmPrinterSessions::Prepare(size_t, const wchar_t* address)
{
    if (address == nullptr || wcsnlen(address, PRINTER_ADDRESS_MAX + 1) > PRINTER_ADDRESS_MAX) {
        return nullptr;
    }
    Entry* entry = Take(address);
    if (entry == nullptr) {
        return nullptr;
    }
    entry->lastUse = ++m_uses;
    entry->failure = UsmFailure::None;
    if (!m_settings.UsableVersion3() || !m_crypto.Ready()) {
        entry->failure = m_crypto.Ready() ? UsmFailure::Settings : UsmFailure::Crypto;
        return nullptr;
    }
    if (!entry->request.Prepare(m_settings.credentials)) {
        entry->failure = entry->request.Failure();
        return nullptr;
    }
    return &entry->request;
}

UsmFailure UsmPrinterSessions::Failure(const wchar_t* address, bool& firstTime)
{
    firstTime = false;
    Entry* entry = address != nullptr ? Find(address) : nullptr;
    if (entry == nullptr) {
        return UsmFailure::None;
    }
    const UsmFailure failure =
        entry->failure != UsmFailure::None ? entry->failure : entry->request.Failure();
    if (failure != UsmFailure::None) {
        // Each reason has its own bit: one numbered 3 sets 8, and later calls find it set, in
        // later cycles too, until the entry is replaced.
        const unsigned bit = 1u << static_cast<unsigned>(failure);
        firstTime = (entry->reported & bit) == 0;
        entry->reported |= bit;
    }
    return failure;
}

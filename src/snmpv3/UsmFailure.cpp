/*
 * Gives each UsmFailure a readable text and a metrics label. Both public functions go through
 * NamesOf, which searches one table, so the two names of a reason stay side by side.
 */
#include "snmpv3/UsmFailure.h"

namespace {

struct FailureNames {
    UsmFailure failure;
    const char* text;
    const char* label;
};

// A new UsmFailure value needs a row here, or it is reported as "no failure". The None row must
// stay first, because NamesOf falls back to index 0.
constexpr FailureNames kNames[] = {
    {UsmFailure::None, "no failure", "none"},
    {UsmFailure::Settings, "settings not usable", "settings"},
    {UsmFailure::Crypto, "system crypto failed", "crypto"},
    {UsmFailure::WrongDigest, "wrong digest", "wrong_digest"},
    {UsmFailure::UnknownUserName, "unknown user name", "unknown_user_name"},
    {UsmFailure::UnsupportedSecurityLevel, "unsupported security level",
     "unsupported_security_level"},
    {UsmFailure::DecryptionError, "decryption error", "decryption_error"},
    {UsmFailure::NotInTimeWindow, "not in time window after re-synchronization",
     "not_in_time_window"},
    {UsmFailure::UnknownEngineId, "unknown engine ID after discovery", "unknown_engine_id"},
    {UsmFailure::UnknownContext, "unknown context", "unknown_context"},
    {UsmFailure::NotAuthorized, "user not authorized for the status object", "not_authorized"},
    {UsmFailure::NoStatusObject, "no status object", "no_status_object"},
};

const FailureNames& NamesOf(UsmFailure failure)
{
    for (const FailureNames& names : kNames) {
        if (names.failure == failure) {
            return names;
        }
    }
    // The fallback keeps the returned reference valid, so callers get a string even for a value
    // without a row.
    return kNames[0];
}

}  // namespace

const char* UsmFailureText(UsmFailure failure)
{
    return NamesOf(failure).text;
}

const char* UsmFailureLabel(UsmFailure failure)
{
    return NamesOf(failure).label;
}

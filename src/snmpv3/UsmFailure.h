#pragma once

// Why a printer could not be asked over SNMPv3. The printer then shows as not reachable; the
// reason goes to the event log (once per printer and reason), the metrics and the probe.
enum class UsmFailure {
    None,
    Settings,                  // a v3 setting is missing or not acceptable
    Crypto,                    // the system's crypto failed
    WrongDigest,               // Report usmStatsWrongDigests: wrong auth passphrase or protocol
    UnknownUserName,           // Report usmStatsUnknownUserNames
    UnsupportedSecurityLevel,  // Report usmStatsUnsupportedSecLevels
    DecryptionError,           // Report usmStatsDecryptionErrors: wrong priv passphrase
    NotInTimeWindow,           // again after the one re-synchronization
    UnknownEngineId,           // again after discovering the engine afresh
    UnknownContext,            // Report snmpUnknownContexts or snmpUnavailableContexts
    NotAuthorized,             // authorizationError: the user may not read the status object
    NoStatusObject,            // an authentic answer without the status block
};

// The reason in words for the probe and the event log ("wrong digest").
const char* UsmFailureText(UsmFailure failure);
// The reason as the metrics label value ("wrong_digest"): a small fixed set.
const char* UsmFailureLabel(UsmFailure failure);

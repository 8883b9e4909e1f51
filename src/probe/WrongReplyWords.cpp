/*
 * Puts the reason for a failed exchange into words, in a buffer the caller owns. One function
 * words a reply that was received but not accepted, the other an SNMPv3 failure; snprintf cuts
 * text that is too long and still terminates it, provided capacity is not 0.
 */
#include "probe/WrongReplyWords.h"

#include <cstdio>

namespace {

// The error-status names of SNMP (v1's first six, then those SNMPv2 added), by number.
const char* const kErrorStatusNames[] = {
    "noError",       "tooBig",         "noSuchName",        "badValue",
    "readOnly",      "genErr",         "noAccess",          "wrongType",
    "wrongLength",   "wrongEncoding",  "wrongValue",        "noCreation",
    "inconsistentValue", "resourceUnavailable", "commitFailed", "undoFailed",
    "authorizationError", "notWritable", "inconsistentName",
};
// Signed, like the error status it bounds.
constexpr long long ERROR_STATUS_NAMES = sizeof kErrorStatusNames / sizeof kErrorStatusNames[0];

}  // namespace

void WrongReplyWords(const ReplyCheck& check, char* words, std::size_t capacity)
{
    switch (check.reason) {
    case WrongReplyReason::Community:
        std::snprintf(words, capacity, "another community than the one sent");
        break;
    case WrongReplyReason::ErrorStatus:
        // The number comes from the reply, so both ends are checked before it indexes the table:
        // 18 gives inconsistentName, while 19 or -1 is told by number alone.
        if (check.errorStatus >= 0 && check.errorStatus < ERROR_STATUS_NAMES) {
            std::snprintf(words, capacity, "error status %lld (%s)", check.errorStatus,
                          kErrorStatusNames[check.errorStatus]);
        } else {
            std::snprintf(words, capacity, "error status %lld", check.errorStatus);
        }
        break;
    case WrongReplyReason::Object:
        std::snprintf(words, capacity, "another object than the status object");
        break;
    case WrongReplyReason::Value:
        std::snprintf(words, capacity, "the status object's value is no status block");
        break;
    case WrongReplyReason::None:
        std::snprintf(words, capacity, "no answer");
        break;
    }
}

void Snmpv3FailureWords(UsmFailure failure, SnmpSettingProblem problem, char* words,
                        std::size_t capacity)
{
    // The setting is named only when the settings are what failed; with another failure `problem`
    // is ignored, even if it is set.
    if (failure == UsmFailure::Settings && problem != SnmpSettingProblem::None) {
        std::snprintf(words, capacity, "SNMPv3: %s (%ls)", UsmFailureText(failure),
                      SnmpSettingName(problem));
        return;
    }
    std::snprintf(words, capacity, "SNMPv3: %s", UsmFailureText(failure));
}

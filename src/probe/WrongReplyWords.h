#pragma once

#include <cstddef>

#include "network/ReplyCheck.h"
#include "snmpv3/SnmpProtocolSettings.h"
#include "snmpv3/UsmFailure.h"

// Why the printer's reply was no answer, in English words for support staff and monitoring
// ("error status 2 (noSuchName)"), in `words` of `capacity` bytes. Pure formatting.
void WrongReplyWords(const ReplyCheck& check, char* words, std::size_t capacity);

// Why an SNMPv3 exchange got no answer ("SNMPv3: wrong digest"; unusable settings name the
// setting, never its value), in `words` of `capacity` bytes.
void Snmpv3FailureWords(UsmFailure failure, SnmpSettingProblem problem, char* words,
                        std::size_t capacity);

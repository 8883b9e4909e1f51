#pragma once

#include <cstddef>

#include "network/ReplyCheck.h"

// Why the printer's reply was no answer, in English words for support staff and monitoring
// ("error status 2 (noSuchName)"), in `words` of `capacity` bytes. Pure formatting.
void WrongReplyWords(const ReplyCheck& check, char* words, std::size_t capacity);

#pragma once

#include <windows.h>

#include <cstddef>

#include "snmpv3/Snmpv3Message.h"

#include "network/ReplyCheck.h"
#include "statusblock/StatusBlockSize.h"

// The longest datagram an exchange reads whole: a UDP datagram within an Ethernet frame, as
// an SNMPv3 reply with a long engine ID and digest may need. Anything longer is dropped.
constexpr size_t REPLY_DATAGRAM_CAPACITY = SNMPV3_MESSAGE_CAPACITY;

// The request one printer exchange sends and the check that binds a reply to it. The
// exchange sends Request() on every try and hands every datagram from the printer's address
// and port to Match: only an answer ends its wait; whatever else comes is dropped, so that
// only time ends a wait. Another protocol (a secured one, say) is another implementation.
class ReplyMatcher {
public:
    virtual const BYTE* Request() const = 0;
    virtual int RequestLength() const = 0;
    // The verdict on a datagram of `length` bytes at the start of `datagram`; on an answer the
    // status block at the start of the zero-filled `block`, else an all-zero block.
    virtual ReplyCheck Match(const BYTE* datagram, size_t length,
                             BYTE (&block)[STATUS_BUFFER_SIZE]) const = 0;

protected:
    ~ReplyMatcher() = default;
};

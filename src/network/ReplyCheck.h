#pragma once

// What a datagram from the printer's address and port is to the exchange that asked.
// Plain C++, with no platform header, so that the reply parser that gives it can be fuzzed
// on its own.
enum class ReplyVerdict {
    Answer,      // the printer's answer to this request, with the status block
    Drop,        // not a reply to this request (does not parse, another request-id): read
                 // and forgotten, as if it had never come
    WrongReply,  // the printer's reply to this request, but not an answer: the reason says why
    // A step of a secured protocol (SNMPv3: the engine discovered, the clock re-synchronized):
    // the request has changed and is sent at once, with fresh receive windows, within the
    // exchange's time. The protocol bounds how often it may come in one exchange.
    Resend,
    // The printer refused this request for a reason the protocol names (SNMPv3: a wrong
    // digest, an unknown user): the exchange ends at once without an answer.
    Refused,
};

// Why a reply to this request is not an answer. The exchange drops it like any other
// datagram (a spoofer must not end a wait), but keeps the reason for the support tool.
enum class WrongReplyReason {
    None,
    Community,    // another community than the one sent
    ErrorStatus,  // an error-status other than noError (an agent without the object: 2)
    Object,       // another object than the status object, or not exactly one binding
    Value,        // the status object with a value that is no 60-byte OCTET STRING
};

struct ReplyCheck {
    ReplyVerdict verdict = ReplyVerdict::Drop;
    WrongReplyReason reason = WrongReplyReason::None;
    long long errorStatus = 0;  // with WrongReplyReason::ErrorStatus
};

/*
 * Converts an SNMPv3 message between its BER bytes and the fields of Snmpv3Message. Parse opens
 * the outer SEQUENCE and then reads version, global data, security parameters and scoped data in
 * that fixed order, since each read goes on where the last one stopped. Build writes the same
 * order through local buffers, inner parts first, and ends by parsing its own output. Both
 * directions thus share one set of checks and leave the fields pointing into the finished bytes.
 */
#include "snmpv3/Snmpv3Message.h"

#include "snmpv3/BerTags.h"
#include "snmpv3/BerWriter.h"

namespace {

constexpr std::int64_t SNMP_VERSION_3 = 3;
constexpr std::int64_t USER_BASED_SECURITY_MODEL = 3;
constexpr std::int64_t MAX_INT32 = 2147483647;
constexpr std::int64_t MIN_MAX_SIZE = 484;

bool ReadGlobalData(BerReader& body, Snmpv3Message& message)
{
    BerReader global;
    BerReader flags;
    std::int64_t model = 0;
    if (!body.Read(BER_SEQUENCE, global) || !global.ReadInteger(message.msgId) ||
        !global.ReadInteger(message.maxSize) || !global.Read(BER_OCTET_STRING, flags) ||
        !global.ReadInteger(model) || !global.AtEnd()) {
        return false;
    }
    // Both bounds are inclusive: a maxSize of 484 is taken, 483 is refused. The flags size is
    // checked before the byte is read below.
    if (message.msgId < 0 || message.msgId > MAX_INT32 || message.maxSize < MIN_MAX_SIZE ||
        message.maxSize > MAX_INT32 || flags.Size() != 1 || model != USER_BASED_SECURITY_MODEL) {
        return false;
    }
    message.flags = flags.Data()[0];
    // Privacy without authentication is an invalid combination (RFC 3412 7.2 step 5).
    return (message.flags & (SNMPV3_FLAG_AUTH | SNMPV3_FLAG_PRIV)) != SNMPV3_FLAG_PRIV;
}

}  // namespace

bool Snmpv3Message::Parse(const std::uint8_t* bytes, std::size_t size)
{
    BerReader whole(bytes, size);
    BerReader body;
    BerReader security;
    std::int64_t version = 0;
    if (!whole.Read(BER_SEQUENCE, body) || !whole.AtEnd() || !body.ReadInteger(version) ||
        version != SNMP_VERSION_3 || !ReadGlobalData(body, *this) ||
        !body.Read(BER_OCTET_STRING, security) || !usm.Parse(security.Data(), security.Size())) {
        return false;
    }
    // authParameters points into `bytes`, so the pointer difference is its offset. UsmSession
    // needs it to blank or fill in the digest in place.
    authOffset = static_cast<std::size_t>(usm.authParameters.Data() - bytes);
    if ((flags & SNMPV3_FLAG_PRIV) != 0) {
        BerReader encrypted;
        if (!body.Read(BER_OCTET_STRING, encrypted)) {
            return false;
        }
        data = encrypted;
    } else {
        // Noted before the read moves on, so the span up to the new position holds the element's
        // tag and length as well as its contents.
        const std::uint8_t* start = body.Data();
        BerReader scoped;
        if (!body.Read(BER_SEQUENCE, scoped)) {
            return false;
        }
        data = BerReader(start, static_cast<std::size_t>(body.Data() - start));
    }
    return body.AtEnd();
}

std::size_t Snmpv3Message::Build(std::uint8_t* out, std::size_t capacity)
{
    // In-range values need at most 6 + 6 + 3 + 3 = 18 bytes in shortest form.
    std::uint8_t globalBuffer[32];
    BerWriter global(globalBuffer, sizeof globalBuffer);
    global.Integer(msgId);
    global.Integer(maxSize);
    global.Element(BER_OCTET_STRING, &flags, 1);
    global.Integer(USER_BASED_SECURITY_MODEL);

    std::uint8_t securityBuffer[256];
    BerWriter security(securityBuffer, sizeof securityBuffer);
    usm.Write(security);

    std::uint8_t bodyBuffer[SNMPV3_MESSAGE_CAPACITY];
    BerWriter body(bodyBuffer, sizeof bodyBuffer);
    body.Integer(SNMP_VERSION_3);
    body.Element(BER_SEQUENCE, global);
    body.Element(BER_OCTET_STRING, security);
    if ((flags & SNMPV3_FLAG_PRIV) != 0) {
        body.Element(BER_OCTET_STRING, data.Data(), data.Size());
    } else {
        body.Raw(data.Data(), data.Size());
    }

    BerWriter message(out, capacity);
    message.Element(BER_SEQUENCE, body);
    // Read back, the message tells where its authentication parameters lie.
    if (!message.Ok() || !Parse(out, message.Size())) {
        return 0;
    }
    return message.Size();
}

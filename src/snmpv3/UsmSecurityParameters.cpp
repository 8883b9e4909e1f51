/*
 * Reads and writes the USM fields as one SEQUENCE. Parse and Write must keep the same field order,
 * as BER elements are found by position here. Parse chains its reads, so the first bad field stops
 * it and the fields before it are already overwritten; after false none of them should be used.
 */
#include "snmpv3/UsmSecurityParameters.h"

#include "snmpv3/BerTags.h"

namespace {

constexpr std::int64_t MAX_INT32 = 2147483647;
constexpr std::size_t MAX_NAME = 32;        // SnmpEngineID, SnmpAdminString
constexpr std::size_t MAX_PARAMETERS = 64;  // the longest digest

// Empty strings pass, which discovery relies on: its engine ID, user name and parameters are all
// empty.
bool ReadString(BerReader& from, std::size_t max, BerReader& text)
{
    return from.Read(BER_OCTET_STRING, text) && text.Size() <= max;
}

bool ReadCount(BerReader& from, std::int64_t& value)
{
    return from.ReadInteger(value) && value >= 0 && value <= MAX_INT32;
}

}  // namespace

bool UsmSecurityParameters::Parse(const std::uint8_t* bytes, std::size_t size)
{
    BerReader whole(bytes, size);
    BerReader fields;
    return whole.Read(BER_SEQUENCE, fields) && whole.AtEnd() &&
           ReadString(fields, MAX_NAME, engineId) && ReadCount(fields, engineBoots) &&
           ReadCount(fields, engineTime) && ReadString(fields, MAX_NAME, userName) &&
           ReadString(fields, MAX_PARAMETERS, authParameters) &&
           ReadString(fields, MAX_PARAMETERS, privParameters) && fields.AtEnd();
}

void UsmSecurityParameters::Write(BerWriter& writer) const
{
    // Fields at their upper bounds take 34 + 6 + 6 + 34 + 66 + 66 = 212 bytes with their headers,
    // so they fit.
    std::uint8_t buffer[256];
    BerWriter fields(buffer, sizeof buffer);
    fields.Element(BER_OCTET_STRING, engineId.Data(), engineId.Size());
    fields.Integer(engineBoots);
    fields.Integer(engineTime);
    fields.Element(BER_OCTET_STRING, userName.Data(), userName.Size());
    fields.Element(BER_OCTET_STRING, authParameters.Data(), authParameters.Size());
    fields.Element(BER_OCTET_STRING, privParameters.Data(), privParameters.Size());
    writer.Element(BER_SEQUENCE, fields);
}

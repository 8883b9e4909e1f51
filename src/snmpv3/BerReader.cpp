#include "snmpv3/BerReader.h"

#include "snmpv3/BerTags.h"

bool BerReader::PeekTag(std::uint8_t& tag) const
{
    if (AtEnd()) {
        return false;
    }
    tag = *m_at;
    return true;
}

bool BerReader::Read(std::uint8_t tag, BerReader& contents)
{
    if (Size() < 2 || m_at[0] != tag) {
        return false;
    }
    const std::uint8_t* at = m_at + 2;
    const std::size_t left = static_cast<std::size_t>(m_end - at);
    std::size_t length = m_at[1];
    if (length >= 0x80) {
        // Long form; 0x80 alone is the indefinite form, which SNMP does not use. Each step
        // is checked against what is left, so the length cannot overflow.
        const std::size_t count = length & 0x7F;
        if (count == 0 || count > left) {
            return false;
        }
        length = 0;
        for (std::size_t i = 0; i < count; ++i) {
            length = (length << 8) | at[i];
            if (length > left) {
                return false;
            }
        }
        at += count;
    }
    if (length > static_cast<std::size_t>(m_end - at)) {
        return false;
    }
    contents = BerReader(at, length);
    m_at = at + length;
    return true;
}

bool BerReader::ReadInteger(std::int64_t& value)
{
    BerReader contents;
    BerReader rest = *this;
    if (!rest.Read(BER_INTEGER, contents) || contents.Size() == 0 || contents.Size() > 8) {
        return false;
    }
    std::uint64_t bits = (contents.m_at[0] & 0x80) != 0 ? ~std::uint64_t{0} : 0;
    for (const std::uint8_t* p = contents.m_at; p != contents.m_end; ++p) {
        bits = (bits << 8) | *p;
    }
    value = static_cast<std::int64_t>(bits);
    *this = rest;
    return true;
}

bool BerReader::ReadAny(std::uint8_t& tag, BerReader& contents)
{
    // A tag number of 31 or more would take further bytes; SNMP uses none.
    return PeekTag(tag) && (tag & 0x1F) != 0x1F && Read(tag, contents);
}

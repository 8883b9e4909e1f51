#pragma once

#include <cstddef>
#include <cstdint>

// Reads BER elements of definite length from bytes that came from outside (an SNMP message,
// its security parameters, a decrypted scoped PDU). Nothing is read past the bytes given; a
// failed read leaves the reader where it was. Plain C++ with no platform header, so that it
// is fuzzed natively.
class BerReader {
public:
    BerReader() = default;
    BerReader(const std::uint8_t* data, std::size_t size) : m_at(data), m_end(data + size) {}

    // The next element if it has this tag: its contents, and where they start.
    bool Read(std::uint8_t tag, BerReader& contents);
    // The next element whatever its (one-byte) tag.
    bool ReadAny(std::uint8_t& tag, BerReader& contents);
    // An INTEGER of at most 8 contents bytes, sign-extended.
    bool ReadInteger(std::int64_t& value);
    // The next element's tag without reading it; false at the end.
    bool PeekTag(std::uint8_t& tag) const;

    const std::uint8_t* Data() const { return m_at; }
    std::size_t Size() const { return static_cast<std::size_t>(m_end - m_at); }
    bool AtEnd() const { return m_at == m_end; }

private:
    const std::uint8_t* m_at = nullptr;
    const std::uint8_t* m_end = nullptr;
};

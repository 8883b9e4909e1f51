/*
 * Appends tag, length and contents to a fixed buffer, with lengths in the shortest form. Nested
 * elements are built inside out, because the length of the inner bytes has to be known before the
 * outer header is written. A failure passes from the inner writer to the outer one, so Ok on the
 * outermost covers both.
 */
#include "snmpv3/BerWriter.h"

#include <cstring>

#include "snmpv3/BerTags.h"

void BerWriter::Element(std::uint8_t tag, const std::uint8_t* contents, std::size_t size)
{
    std::uint8_t head[6] = {tag};
    std::size_t headSize = 2;
    if (size < 0x80) {
        head[1] = static_cast<std::uint8_t>(size);
    } else if (size <= 0xFF) {
        head[1] = 0x81;
        head[2] = static_cast<std::uint8_t>(size);
        headSize = 3;
    } else if (size <= 0xFFFF) {
        // 300 bytes give 82 01 2C: two length bytes, high byte first.
        head[1] = 0x82;
        head[2] = static_cast<std::uint8_t>(size >> 8);
        head[3] = static_cast<std::uint8_t>(size);
        headSize = 4;
    } else {
        m_ok = false;
    }
    // Subtracting from the room left avoids the overflow that adding the sizes could cause; m_size
    // never exceeds m_capacity, so the differences do not wrap.
    if (!m_ok || m_capacity - m_size < headSize || m_capacity - m_size - headSize < size) {
        m_ok = false;
        return;
    }
    std::memcpy(m_buffer + m_size, head, headSize);
    // Contents may be null when size is 0, as for BER_NULL.
    if (size != 0) {
        std::memmove(m_buffer + m_size + headSize, contents, size);
    }
    m_size += headSize + size;
}

void BerWriter::Element(std::uint8_t tag, const BerWriter& contents)
{
    if (!contents.Ok()) {
        m_ok = false;
        return;
    }
    Element(tag, contents.Data(), contents.Size());
}

void BerWriter::Raw(const std::uint8_t* bytes, std::size_t size)
{
    if (!m_ok || m_capacity - m_size < size) {
        m_ok = false;
        return;
    }
    if (size != 0) {
        std::memmove(m_buffer + m_size, bytes, size);
    }
    m_size += size;
}

void BerWriter::Integer(std::int64_t value)
{
    std::uint8_t bytes[8];
    std::size_t count = 8;
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[7 - i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    }
    // Leading bytes that only repeat the sign of the next one are left out.
    std::size_t first = 0;
    // 128 keeps 00 80, since 80 alone would read as -128; 127 shrinks to 7F. One byte stays even
    // for 0.
    while (count - first > 1 &&
           ((bytes[first] == 0x00 && (bytes[first + 1] & 0x80) == 0) ||
            (bytes[first] == 0xFF && (bytes[first + 1] & 0x80) != 0))) {
        ++first;
    }
    Element(BER_INTEGER, bytes + first, count - first);
}

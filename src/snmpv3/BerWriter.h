#pragma once

#include <cstddef>
#include <cstdint>

// Writes BER elements one after another into a buffer of fixed size. A write that does not
// fit marks the writer failed, and every later write does nothing. A constructed element is
// written into a writer of its own first and then added whole (Element with its bytes).
// Plain C++ with no platform header.
class BerWriter {
public:
    BerWriter(std::uint8_t* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity) {}

    void Element(std::uint8_t tag, const std::uint8_t* contents, std::size_t size);
    // A constructed element; a failed `contents` fails this writer too.
    void Element(std::uint8_t tag, const BerWriter& contents);
    // Bytes that already are whole elements.
    void Raw(const std::uint8_t* bytes, std::size_t size);
    // An INTEGER in the fewest bytes.
    void Integer(std::int64_t value);

    bool Ok() const { return m_ok; }
    const std::uint8_t* Data() const { return m_buffer; }
    std::size_t Size() const { return m_size; }

private:
    std::uint8_t* m_buffer;
    std::size_t m_capacity;
    std::size_t m_size = 0;
    bool m_ok = true;
};

/*
 * Collects bytes in one heap block that grows by doubling. Every append ends in the overload
 * taking a length, which alone sets and checks the failed mark. No terminator is stored, so Data()
 * must be read with Size().
 */
#include "metrics/TextBuffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t FIRST_CAPACITY = 4096;
constexpr size_t NUMBER_TEXT_CAPACITY = 48;
}  // namespace

TextBuffer::~TextBuffer()
{
    std::free(m_data);
}

void TextBuffer::Append(const char* text, size_t length)
{
    if (m_failed || length == 0) {
        return;
    }
    if (length > m_capacity - m_size) {
        // With 4000 of 4096 bytes used and 5000 to add, 8192 leaves only 4192 free, so the
        // capacity becomes 16384.
        size_t capacity = m_capacity == 0 ? FIRST_CAPACITY : m_capacity;
        while (capacity - m_size < length) {
            if (capacity > static_cast<size_t>(-1) / 2) {
                m_failed = true;
                return;
            }
            capacity *= 2;
        }
        char* grown = static_cast<char*>(std::realloc(m_data, capacity));
        if (grown == nullptr) {
            m_failed = true;
            return;
        }
        m_data = grown;
        m_capacity = capacity;
    }
    std::memcpy(m_data + m_size, text, length);
    m_size += length;
}

void TextBuffer::Append(const char* text)
{
    Append(text, std::strlen(text));
}

void TextBuffer::AppendInteger(long long value)
{
    char text[NUMBER_TEXT_CAPACITY];
    const int length = std::snprintf(text, sizeof text, "%lld", value);
    Append(text, static_cast<size_t>(length));
}

void TextBuffer::AppendDecimal(double value)
{
    char text[NUMBER_TEXT_CAPACITY];
    const int length = std::snprintf(text, sizeof text, "%.6f", value);
    // snprintf returns the length it needed, so a huge value such as 1e300 fails this test.
    if (length > 0 && static_cast<size_t>(length) < sizeof text) {
        Append(text, static_cast<size_t>(length));
    } else {
        Append("NaN");
    }
}

#pragma once

#include <cstddef>

// A growing byte text whose allocations never throw: once one fails the buffer is marked
// failed and takes nothing more, and the caller drops what it was composing. Kept free of
// platform headers, like the text composed in it.
class TextBuffer {
public:
    TextBuffer() = default;
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void Append(const char* text, size_t length);
    void Append(const char* text);
    void AppendChar(char c) { Append(&c, 1); }
    void AppendInteger(long long value);
    // A decimal with up to six places after the point, as the metric formats read it.
    void AppendDecimal(double value);

    bool Failed() const { return m_failed; }
    const char* Data() const { return m_data != nullptr ? m_data : ""; }
    size_t Size() const { return m_size; }

private:
    char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    bool m_failed = false;
};

#pragma once

#include <utility>

// Owns one platform resource and releases it exactly once. Traits gives the value that
// means "none" and the release call; each handle kind of the system is one alias of this.
template <typename T, typename Traits>
class UniqueResource {
public:
    UniqueResource() = default;
    explicit UniqueResource(T value) : m_value(value) {}
    ~UniqueResource() { Reset(); }

    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : m_value(other.Release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }

    T Get() const { return m_value; }
    bool IsValid() const { return m_value != Traits::Invalid(); }
    explicit operator bool() const { return IsValid(); }

    // For calls that hand a new resource back through a pointer.
    T* Receive()
    {
        Reset();
        return &m_value;
    }

    T Release() { return std::exchange(m_value, Traits::Invalid()); }

    void Reset(T value = Traits::Invalid())
    {
        if (IsValid()) {
            Traits::Close(m_value);
        }
        m_value = value;
    }

private:
    T m_value = Traits::Invalid();
};

#pragma once

// Owns one handle that a platform seam (the spooler view, the USB side) handed out and gives
// it back through the same seam exactly once, so a test's scripted handles are released the
// same way as real ones. Traits gives the handle type, its "none" value and the release call.
template <typename Api, typename Traits>
class SeamHandle {
public:
    using Type = typename Traits::Type;

    explicit SeamHandle(Api& api, Type value = Traits::Invalid()) : m_api(api), m_value(value) {}
    ~SeamHandle()
    {
        if (IsValid()) {
            Traits::Close(m_api, m_value);
        }
    }
    SeamHandle(const SeamHandle&) = delete;
    SeamHandle& operator=(const SeamHandle&) = delete;

    Type Get() const { return m_value; }
    bool IsValid() const { return m_value != Traits::Invalid(); }
    explicit operator bool() const { return IsValid(); }

private:
    Api& m_api;
    Type m_value;
};

/*
 * Turns the text of a setting into a security level or protocol by comparing it with fixed names.
 * The output is written only on a match, so the caller's value stays as it was when the text is
 * unknown or null.
 */
#include "snmpv3/UsmProtocolNames.h"

namespace {

// Equal without regard to the case of ASCII letters (the names are ASCII).
bool SameName(const wchar_t* text, const wchar_t* name)
{
    // Only A to Z are folded, so the result does not depend on the locale.
    const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
    if (text == nullptr) {
        return false;
    }
    for (; *text != L'\0' && *name != L'\0'; ++text, ++name) {
        if (fold(*text) != fold(*name)) {
            return false;
        }
    }
    // The loop ends with the shorter text, so both must be at their end here; otherwise "SHA"
    // would match "SHA-256".
    return *text == L'\0' && *name == L'\0';
}

}  // namespace

bool ParseSecurityLevel(const wchar_t* text, UsmSecurityLevel& level)
{
    if (SameName(text, L"authPriv")) {
        level = UsmSecurityLevel::AuthPriv;
        return true;
    }
    if (SameName(text, L"authNoPriv")) {
        level = UsmSecurityLevel::AuthNoPriv;
        return true;
    }
    return false;
}

bool ParseAuthProtocol(const wchar_t* text, UsmAuthProtocol& protocol)
{
    static const struct {
        const wchar_t* name;
        UsmAuthProtocol protocol;
    } kNames[] = {
        {L"MD5", UsmAuthProtocol::Md5},         {L"SHA", UsmAuthProtocol::Sha1},
        {L"SHA-1", UsmAuthProtocol::Sha1},      {L"SHA-256", UsmAuthProtocol::Sha256},
        {L"SHA-384", UsmAuthProtocol::Sha384},  {L"SHA-512", UsmAuthProtocol::Sha512},
    };
    for (const auto& entry : kNames) {
        if (SameName(text, entry.name)) {
            protocol = entry.protocol;
            return true;
        }
    }
    return false;
}

// There is no output parameter because both names mean the same protocol.
bool ParsePrivProtocol(const wchar_t* text)
{
    return SameName(text, L"AES") || SameName(text, L"AES-128");
}

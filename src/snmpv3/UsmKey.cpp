/*
 * Copies keys and wipes their bytes on destruction.
 */
#include "snmpv3/UsmKey.h"

#include <cstring>

#include "snmpv3/SecretWipe.h"

UsmKey::UsmKey(const UsmKey& other) : size(other.size)
{
    std::memcpy(bytes, other.bytes, sizeof bytes);
}

UsmKey& UsmKey::operator=(const UsmKey& other)
{
    // Copying the whole array overwrites the tail of a longer former key.
    std::memcpy(bytes, other.bytes, sizeof bytes);
    size = other.size;
    return *this;
}

UsmKey::~UsmKey()
{
    WipeSecret(bytes, sizeof bytes);
}

// The native fuzz build has no SecureZeroMemory: a volatile store the compiler keeps.
#include "snmpv3/SecretWipe.h"

void WipeSecret(void* data, std::size_t size)
{
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = 0;
    }
}

/*
 * Fills the caller's bytes with zeros through the Windows API.
 */
#include "snmpv3/SecretWipe.h"

#include <windows.h>

void WipeSecret(void* data, std::size_t size)
{
    SecureZeroMemory(data, size);
}

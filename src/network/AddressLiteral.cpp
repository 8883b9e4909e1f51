/*
 * inet_pton must accept the whole text, first as IPv4, then as IPv6; nothing is looked up.
 */
#include "network/AddressLiteral.h"

#include <winsock2.h>
#include <ws2tcpip.h>

int AddressLiteralFamily(const char* address)
{
    in_addr v4;
    in6_addr v6;
    if (inet_pton(AF_INET, address, &v4) == 1) {
        return AF_INET;
    }
    return inet_pton(AF_INET6, address, &v6) == 1 ? AF_INET6 : AF_UNSPEC;
}

#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include "framework/UniqueResource.h"

// The Winsock resources of the network exchange, each released exactly once.

struct SocketTraits {
    static SOCKET Invalid() { return INVALID_SOCKET; }
    static void Close(SOCKET s) { closesocket(s); }
};
using Socket = UniqueResource<SOCKET, SocketTraits>;

struct AddrInfoTraits {
    static addrinfo* Invalid() { return nullptr; }
    static void Close(addrinfo* list) { freeaddrinfo(list); }
};
using AddrInfo = UniqueResource<addrinfo*, AddrInfoTraits>;

// A started Winsock session: "true" is owned and ends with WSACleanup.
struct WinsockSessionTraits {
    static bool Invalid() { return false; }
    static void Close(bool) { WSACleanup(); }
};
using WinsockSession = UniqueResource<bool, WinsockSessionTraits>;

// Starts Winsock 2.2; the result is invalid when the library could not be started.
inline WinsockSession StartWinsock()
{
    WSADATA data;
    return WinsockSession(WSAStartup(MAKEWORD(2, 2), &data) == 0);
}

#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include "network/SnmpStatusRequest.h"

// Printers answer SNMP on the standard agent port.
constexpr USHORT SNMP_AGENT_PORT = 161;

// The exchange's name resolution: the sockets library's getaddrinfo, whose results are
// released with freeaddrinfo. A test resolves printer names to loopback addresses through it.
using ResolveAddressFn = int(WSAAPI*)(const char* node, const char* service,
                                      const addrinfo* hints, addrinfo** result);

// What the network exchange sends and where: the community of the request and the printer's
// UDP port. The product builds one from the settings when it starts asking printers and reads
// the community again before each cycle, so that a changed policy or setting counts from the
// next cycle; the support tool and the tests build their own.
struct NetworkExchangeOptions {
    char community[STATUS_COMMUNITY_CAPACITY];
    USHORT port;
    ResolveAddressFn resolve = &getaddrinfo;
    bool followCommunitySetting = false;

    // The "StatusCommunity" setting, read now and before each cycle, and the SNMP agent port.
    static NetworkExchangeOptions FromSettings();
};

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

// How long an exchange waits. The monitor's cycle counts its tries: per attempt (IPv4, then
// IPv6) up to `passes` sends, each followed by `windowsPerPass` receive windows of `windowUs`
// microseconds, so that an absent printer costs a cycle little. With a `budgetUs` the tries
// go on instead until that long after the exchange began (the support tool's time limit):
// an IPv4 attempt that an IPv6 attempt may follow gets the first half, and keeps the rest
// when the printer has no IPv6 address. A window ends only when its time is up or the
// answer came: what else arrives is read and dropped.
struct ExchangeTiming {
    long long windowUs = 5000;
    int windowsPerPass = 3;
    int passes = 3;
    long long budgetUs = 0;  // 0: the counts alone end an attempt
};

// What the network exchange sends and where: the community of the request and the printer's
// UDP port. The product builds one from the settings when it starts asking printers and reads
// the community again before each cycle, so that a changed policy or setting counts from the
// next cycle; the support tool and the tests build their own.
struct NetworkExchangeOptions {
    char community[STATUS_COMMUNITY_CAPACITY];
    USHORT port;
    ResolveAddressFn resolve = &getaddrinfo;
    bool followCommunitySetting = false;
    ExchangeTiming timing;

    // The "StatusCommunity" setting, read now and before each cycle, and the SNMP agent port.
    static NetworkExchangeOptions FromSettings();
};

#pragma once

#include "network/NetworkExchangeOptions.h"

// What the support tool was asked to do: one network printer or one USB printer.
struct ProbeArguments {
    const wchar_t* address = nullptr;  // network printer: IPv4, IPv6 or host name
    const wchar_t* usbPort = nullptr;  // USB printer: port name such as USB001
    NetworkExchangeOptions network{};
};

// Shown for bad arguments.
extern const wchar_t PROBE_USAGE[];

// Reads the command line as wmain gets it (argv[0] is the program). The community comes from
// --community or else from the product's setting; the port from --port or else 161. False
// for anything it cannot take.
bool ParseProbeArguments(int argc, wchar_t** argv, ProbeArguments& arguments);

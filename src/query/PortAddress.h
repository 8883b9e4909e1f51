#pragma once

#include "query/PrinterExchange.h"
#include "query/SpoolerApi.h"

// The printer address of a port as the monitor asks it: the port monitor's "IPAddress"
// answer, or the port's own name when its monitor gives none (a port that is no network
// port: "USB001", "FILE:"). Whole up to PRINTER_ADDRESS_CAPACITY - 1 units.
void ReadPortAddress(SpoolerApi& spooler, const wchar_t* port,
                     wchar_t (&address)[PRINTER_ADDRESS_CAPACITY]);

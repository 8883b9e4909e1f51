#pragma once

#include "probe/ProbeArguments.h"
#include "query/PrinterExchange.h"

// Whether the queue of --queue prints to the printer the probe asks: the toner history of
// another printer's queue would judge this printer by another's pages.
enum class QueuePrinter { Same, Other, NoQueue };

// Compares the queue's port with --usb, or the address the monitor would ask for the queue
// (its port's "IPAddress", else the port's name) with -H: the same text, or names that share
// an address. `queueAddress` receives what the queue names.
QueuePrinter CheckQueuePrinter(const ProbeArguments& arguments,
                               wchar_t (&queueAddress)[PRINTER_ADDRESS_CAPACITY]);

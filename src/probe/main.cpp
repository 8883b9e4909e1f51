// vq7100probe: asks one printer once, the way the monitor does, and prints its answer for
// support staff. It leaves the monitor's status file alone.
#include <windows.h>

#include "network/NetworkStatusExchange.h"
#include "probe/ConsoleOutput.h"
#include "probe/ProbeArguments.h"
#include "probe/ProbeReport.h"
#include "usb/UsbStatusExchange.h"
#include "usb/Win32UsbPlatform.h"

namespace {

bool AskUsbPrinter(const wchar_t* portName, BYTE (&block)[STATUS_BUFFER_SIZE])
{
    Win32UsbPlatform usb;
    return ReadUsbStatusBlock(usb, portName, block);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    ProbeArguments arguments;
    if (!ParseProbeArguments(argc, argv, arguments)) {
        WriteOutput(STD_ERROR_HANDLE, PROBE_USAGE);
        return 2;
    }
    BYTE block[STATUS_BUFFER_SIZE] = {};
    const bool answered =
        arguments.usbPort != nullptr
            ? AskUsbPrinter(arguments.usbPort, block)
            : NetworkStatusExchange(arguments.network, false).Fetch(arguments.address, block);
    if (!answered) {
        PrintLine(L"No answer from %ls",
                  arguments.usbPort != nullptr ? arguments.usbPort : arguments.address);
        return 1;
    }
    PrintStatusReport(block);
    return 0;
}

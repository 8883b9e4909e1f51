// vq7100probe: asks one printer once, the way the monitor does, and prints its answer for
// support staff, as printer metrics, or as a monitoring plugin. It leaves the monitor's status
// file alone.
#include <windows.h>

#include "metrics/Utf8Text.h"
#include "network/NetworkStatusExchange.h"
#include "probe/ConsoleOutput.h"
#include "probe/ProbeArguments.h"
#include "probe/ProbeReport.h"
#include "usb/UsbStatusExchange.h"
#include "usb/Win32UsbPlatform.h"

namespace {

constexpr int ADDRESS_TEXT_CAPACITY = 1024;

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
        if (AsksForNagios(argc, argv)) {
            const char line[] = "VQ7100 UNKNOWN - bad arguments\n";
            WriteUtf8Output(line, sizeof line - 1);
            return NAGIOS_UNKNOWN;
        }
        return 2;
    }
    BYTE block[STATUS_BUFFER_SIZE] = {};
    const wchar_t* printer = arguments.usbPort != nullptr ? arguments.usbPort : arguments.address;
    const bool answered =
        arguments.usbPort != nullptr
            ? AskUsbPrinter(arguments.usbPort, block)
            : NetworkStatusExchange(arguments.network, false).Fetch(arguments.address, block);
    if (arguments.format != ProbeFormat::Report) {
        char printerText[ADDRESS_TEXT_CAPACITY];
        ToUtf8(printer, printerText, sizeof printerText);
        const NagiosFacts facts = ProbeFactsOf(printerText, answered, block);
        if (arguments.format == ProbeFormat::Nagios) {
            return PrintNagiosReport(facts);
        }
        PrintPrometheusReport(arguments, facts);
        return answered ? 0 : 1;
    }
    if (!answered) {
        PrintLine(L"No answer from %ls", printer);
        return 1;
    }
    PrintStatusReport(block);
    return 0;
}

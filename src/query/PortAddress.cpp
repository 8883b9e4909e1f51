/*
 * Finds a port's printer address by asking its port monitor through an Xcv handle, which closes
 * itself on return.
 */
#include "query/PortAddress.h"

#include "framework/BoundedCopy.h"
#include "query/PrinterStatusRecord.h"

namespace {

constexpr DWORD XCV_SERVER_READ = 0x20002;
constexpr DWORD ADDRESS_OUTPUT_BYTES = 512;

}  // namespace

void ReadPortAddress(SpoolerApi& spooler, const wchar_t* port,
                     wchar_t (&address)[PRINTER_ADDRESS_CAPACITY])
{
    // The port's name goes in first, so it stands as the answer when the open below fails.
    BoundedCopy(address, port);
    // The prefix takes 9 units, so a 63-unit port name and the end need 73 of the 80.
    wchar_t xcvName[PORT_NAME_CAPACITY + 16] = L",XcvPort ";
    BoundedAppend(xcvName, port);
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, XCV_SERVER_READ};
    HANDLE opened = nullptr;
    SpoolerHandle xcv(spooler, spooler.OpenPrinter(xcvName, &opened, &defaults) ? opened : nullptr);
    if (!xcv) {
        return;
    }
    // One unit more than the output asked for, so the text is always terminated.
    wchar_t output[ADDRESS_OUTPUT_BYTES / sizeof(wchar_t) + 1] = {};
    DWORD needed = 0;
    DWORD status = 0;
    spooler.XcvData(xcv.Get(), L"IPAddress", reinterpret_cast<BYTE*>(output),
                    ADDRESS_OUTPUT_BYTES, &needed, &status);
    BoundedCopy(address, output);
}

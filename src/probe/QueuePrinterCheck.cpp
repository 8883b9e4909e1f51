/*
 * Decides whether a print queue leads to the printer named on the command line. The spooler gives
 * the queue's port name; a USB port is compared by that name, while a network port is first turned
 * into an address, then compared as text and at last by resolving both names. The lookup comes
 * last because it may have to wait for the network.
 */
#include "probe/QueuePrinterCheck.h"

#include <cstring>
#include <cwchar>

#include "framework/BoundedCopy.h"
#include "framework/Handles.h"
#include "metrics/Utf8Text.h"
#include "network/NetworkHandles.h"
#include "query/PortAddress.h"
#include "query/Win32SpoolerApi.h"

namespace {

// A UTF-16 unit needs at most 3 bytes in UTF-8 and a surrogate pair 4, so 4 bytes a unit hold a
// name of that capacity with its terminator.
constexpr size_t NAME_BYTES = 4 * PRINTER_ADDRESS_CAPACITY;

// Compares the bare address and ignores the port. Different families never match, so an IPv4
// address differs from its IPv4-mapped IPv6 form.
bool SameAddress(const sockaddr* a, const sockaddr* b)
{
    if (a->sa_family != b->sa_family) {
        return false;
    }
    if (a->sa_family == AF_INET) {
        return reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in*>(b)->sin_addr.s_addr;
    }
    return a->sa_family == AF_INET6 &&
           std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                       &reinterpret_cast<const sockaddr_in6*>(b)->sin6_addr,
                       sizeof(in6_addr)) == 0;
}

AddrInfo Resolve(ResolveAddressFn resolve, const wchar_t* name)
{
    char text[NAME_BYTES];
    ToUtf8(name, text, sizeof text);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps the resolver from listing the same address once for each type.
    hints.ai_socktype = SOCK_DGRAM;
    AddrInfo found;
    if (resolve(text, nullptr, &hints, found.Receive()) != 0) {
        // A failed lookup counts as an empty list, in which the loops of ShareAnAddress find
        // nothing to compare.
        found.Release();
    }
    return found;
}

// Two names of one printer: "printer7" and its address, say.
bool ShareAnAddress(ResolveAddressFn resolve, const wchar_t* a, const wchar_t* b)
{
    // Declared before the two lists, so that it is destroyed after them and Winsock still runs
    // while they are freed.
    const WinsockSession session = StartWinsock();
    const AddrInfo first = Resolve(resolve, a);
    const AddrInfo second = Resolve(resolve, b);
    // One common address is enough: 2 addresses against 3 take at most 6 comparisons.
    for (const addrinfo* x = first.Get(); x != nullptr; x = x->ai_next) {
        for (const addrinfo* y = second.Get(); y != nullptr; y = y->ai_next) {
            if (SameAddress(x->ai_addr, y->ai_addr)) {
                return true;
            }
        }
    }
    return false;
}

// The queue's port name in `port`; false when there is no such queue.
bool QueuePort(Win32SpoolerApi& spooler, const wchar_t* queue,
               wchar_t (&port)[PRINTER_ADDRESS_CAPACITY])
{
    HANDLE opened = nullptr;
    const SpoolerHandle printer(
        spooler, spooler.OpenPrinter(queue, &opened, nullptr) ? opened : nullptr);
    DWORD needed = 0;
    // The first call has no buffer and is expected to fail with ERROR_INSUFFICIENT_BUFFER, which
    // leaves the size in `needed`; another error means the queue cannot be read.
    if (!printer || (!GetPrinterW(printer.Get(), 2, nullptr, 0, &needed) &&
                     GetLastError() != ERROR_INSUFFICIENT_BUFFER)) {
        return false;
    }
    const ByteBuffer buffer = AllocateBytes(needed);
    if (!buffer || !GetPrinterW(printer.Get(), 2, buffer.get(), needed, &needed)) {
        return false;
    }
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.get());
    // pPortName points into the buffer, which is freed on return, so the name is copied out.
    BoundedCopy(port, info->pPortName != nullptr ? info->pPortName : L"");
    return true;
}

}  // namespace

QueuePrinter CheckQueuePrinter(const ProbeArguments& arguments,
                               wchar_t (&queueAddress)[PRINTER_ADDRESS_CAPACITY])
{
    Win32SpoolerApi spooler;
    wchar_t port[PRINTER_ADDRESS_CAPACITY];
    // NoQueue also covers a queue that opens but whose port cannot be read.
    if (!QueuePort(spooler, arguments.queue, port)) {
        queueAddress[0] = L'\0';
        return QueuePrinter::NoQueue;
    }
    if (arguments.usbPort != nullptr) {
        BoundedCopy(queueAddress, port);
        // Case does not count: "usb001" matches USB001.
        return _wcsicmp(port, arguments.usbPort) == 0 ? QueuePrinter::Same : QueuePrinter::Other;
    }
    ReadPortAddress(spooler, port, queueAddress);
    if (queueAddress[0] == L'\0') {
        // A port whose monitor answered with no address names no printer.
        BoundedCopy(queueAddress, port);
        return QueuePrinter::Other;
    }
    // Equal text settles it without a lookup, so a name that does not resolve still matches
    // itself.
    return _wcsicmp(queueAddress, arguments.address) == 0 ||
                   ShareAnAddress(arguments.network.resolve, queueAddress, arguments.address)
               ? QueuePrinter::Same
               : QueuePrinter::Other;
}

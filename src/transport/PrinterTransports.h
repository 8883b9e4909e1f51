#pragma once

#include "network/NetworkExchangeOptions.h"
#include "query/PrinterExchange.h"
#include "usb/UsbPlatform.h"

// How the worker asks real printers: the USB status exchange and the network exchange
// (IPv4, then IPv6; a cycle's network printers side by side), with the network options
// given when the worker is set up (the community read again before each cycle when they ask
// for it).
class PrinterTransports : public PrinterExchange {
public:
    PrinterTransports(UsbPlatform& usb, const NetworkExchangeOptions& options)
        : m_usb(usb), m_options(options)
    {
    }

    void QueryUsb(CThreadQueryStatus& worker, PrinterStatusRecord& record, int& bReport) override;
    void QueryNetwork(CThreadQueryStatus& worker, NetworkQuery* queries, size_t count,
                      NetworkQueryDone& done) override;

private:
    UsbPlatform& m_usb;
    NetworkExchangeOptions m_options;
};

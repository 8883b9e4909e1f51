#pragma once

#include <memory>

#include "network/NetworkExchangeOptions.h"
#include "network/UsmPrinterSessions.h"
#include "query/PrinterExchange.h"
#include "transport/Snmpv3FailureLog.h"
#include "usb/UsbPlatform.h"

// How the worker asks real printers: the USB status exchange and the network exchange
// (IPv4, then IPv6; a cycle's network printers side by side), with the network options
// given when the worker is set up (the community and the SNMP version settings read again
// before each cycle when they ask for it). With version 3 each network printer is asked over
// SNMPv3 with its session, kept from cycle to cycle with the keys derived once.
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
    SnmpProtocolSettings m_protocol;
    // Made at the first cycle that asks over SNMPv3.
    std::unique_ptr<UsmPrinterSessions> m_sessions;
    Snmpv3FailureLog m_failureLog;
};

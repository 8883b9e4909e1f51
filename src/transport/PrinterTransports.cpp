/*
 * Passes the worker's queries on to the USB or the network code, choosing the SNMP version for
 * each cycle of network printers.
 */
#include "transport/PrinterTransports.h"

#include "network/NetworkStatusQuery.h"
#include <new>

#include "network/StatusCommunitySetting.h"
#include "usb/UsbStatusExchange.h"

void PrinterTransports::QueryUsb(CThreadQueryStatus& worker, PrinterStatusRecord& record,
                                 int& bReport)
{
    QueryUsbStatus(m_usb, worker, record, bReport);
}

void PrinterTransports::QueryNetwork(CThreadQueryStatus& worker, NetworkQuery* queries,
                                     size_t count, NetworkQueryDone& done)
{
    // Read before the version is tested, so a changed setting takes effect with this cycle.
    if (m_options.followCommunitySetting) {
        ReadStatusCommunitySetting(m_options.community);
        ReadSnmpProtocolSettings(m_protocol);
    }
    if (m_protocol.version != 3) {
        QueryNetworkPrinters(worker, queries, count, done, m_options);
        return;
    }
    // Version 3 never falls back to version 1: without its sessions no printer is asked.
    if (!m_sessions) {
        // After a failed allocation the pointer stays null, and the next version 3 cycle tries
        // again.
        m_sessions.reset(new (std::nothrow) UsmPrinterSessions);
    }
    if (!m_sessions) {
        // Each query is still reported, with 0 for no answer.
        for (size_t i = 0; i < count; ++i) {
            done.OnNetworkQueryDone(queries[i], 0);
        }
        return;
    }
    m_sessions->BeginCycle(m_protocol);
    QueryNetworkPrintersV3(worker, queries, count, done, m_options, *m_sessions, m_failureLog);
}

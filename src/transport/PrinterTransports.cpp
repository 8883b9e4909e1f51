#include "transport/PrinterTransports.h"

#include "network/NetworkStatusQuery.h"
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
    if (m_options.followCommunitySetting) {
        ReadStatusCommunitySetting(m_options.community);
    }
    QueryNetworkPrinters(worker, queries, count, done, m_options);
}

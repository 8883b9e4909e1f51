#include "transport/PrinterTransports.h"

#include "transport/NetworkStatusQuery.h"
#include "transport/UsbStatusExchange.h"

void PrinterTransports::QueryUsb(CThreadQueryStatus& worker, PrinterStatusRecord& record,
                                 int& bReport)
{
    QueryUsbStatus(m_usb, worker, record, bReport);
}

int PrinterTransports::QueryNetwork(CThreadQueryStatus& worker, PrinterStatusRecord& record,
                                    int& bReport)
{
    return QueryNetworkStatus(worker, record, bReport, m_options);
}

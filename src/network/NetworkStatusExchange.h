#pragma once

#include <winsock2.h>

#include "network/NetworkExchangeBatch.h"
#include "network/NetworkExchangeOptions.h"
#include "network/NetworkPrinterExchange.h"
#include "statusblock/StatusBlock.h"

// Asks one network printer for its status block over UDP with the SNMP status request and
// hands back the raw block, without decoding it: the support tool only shows it. Every fetch
// starts and ends its own Winsock session and socket; nothing survives a call.
class NetworkStatusExchange {
public:
    // With pauseBetweenTries the exchange waits 100 ms after each send and after each
    // receive window that brought nothing (platform 6.2 needs the time to deliver the reply).
    NetworkStatusExchange(const NetworkExchangeOptions& options, bool pauseBetweenTries);

    // Over IPv4 and, when that brings no reply or the address is no IPv4 address or IPv4
    // name, over IPv6. An address longer than PRINTER_ADDRESS_MAX units is not asked.
    bool Fetch(const wchar_t* address, BYTE (&block)[STATUS_BUFFER_SIZE]) const;
    // The same; without an answer, `wrongReply` tells the printer's last reply that was no
    // answer (a Drop verdict when none came).
    bool Fetch(const wchar_t* address, BYTE (&block)[STATUS_BUFFER_SIZE],
               ReplyCheck& wrongReply) const;

    // The same with the request of `source` (an SNMPv3 session) instead of the community's.
    bool Fetch(const wchar_t* address, BYTE (&block)[STATUS_BUFFER_SIZE], ReplyCheck& wrongReply,
               NetworkExchangeBatch::RequestSource& source) const;

    // One attempt over one address family. A text that is no IPv4 or IPv6 address is a host
    // name.
    bool FetchV4(const wchar_t* address, BYTE (&block)[STATUS_BUFFER_SIZE]) const;
    bool FetchV6(const wchar_t* address, BYTE (&block)[STATUS_BUFFER_SIZE]) const;

private:
    bool FetchOver(ExchangeFamilies families, const wchar_t* address,
                   BYTE (&block)[STATUS_BUFFER_SIZE], ReplyCheck& wrongReply,
                   NetworkExchangeBatch::RequestSource* source = nullptr) const;

    const NetworkExchangeOptions& m_options;
    bool m_pauseBetweenTries;
};

/*
 * Builds the exchange options from the community setting and the SNMP agent port; the other
 * members keep their initial values.
 */
#include "transport/NetworkExchangeOptions.h"

#include "transport/StatusCommunitySetting.h"

NetworkExchangeOptions NetworkExchangeOptions::FromSettings()
{
    NetworkExchangeOptions options{};
    ReadStatusCommunitySetting(options.community);
    options.port = SNMP_AGENT_PORT;
    return options;
}

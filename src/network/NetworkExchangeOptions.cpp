/*
 * Takes the community from the settings and leaves the resolver and the timing at their defaults.
 */
#include "network/NetworkExchangeOptions.h"

#include "network/StatusCommunitySetting.h"

NetworkExchangeOptions NetworkExchangeOptions::FromSettings()
{
    NetworkExchangeOptions options{};
    ReadStatusCommunitySetting(options.community);
    options.port = SNMP_AGENT_PORT;
    options.followCommunitySetting = true;
    return options;
}

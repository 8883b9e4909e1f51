#pragma once

#include "network/NetworkStatusQuery.h"

// What IT sees of a printer the SNMPv3 exchange could not ask: every failure counted in the
// metrics by its reason, and the first of each reason per printer in the event log.
class Snmpv3FailureLog : public SnmpFailureReport {
public:
    void OnSnmpFailure(const NetworkQuery& query, UsmFailure failure, bool firstTime) override;
};

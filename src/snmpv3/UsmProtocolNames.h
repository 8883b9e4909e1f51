#pragma once

#include "snmpv3/UsmProtocol.h"

// The names of net-snmp's snmpget (-l, -a, -x), taken without regard to case, as the settings,
// the policies and the probe's options give them. False for any other text.

// "authPriv", "authNoPriv".
bool ParseSecurityLevel(const wchar_t* text, UsmSecurityLevel& level);
// "MD5", "SHA" or "SHA-1", "SHA-256", "SHA-384", "SHA-512".
bool ParseAuthProtocol(const wchar_t* text, UsmAuthProtocol& protocol);
// "AES" or "AES-128": the only privacy protocol offered.
bool ParsePrivProtocol(const wchar_t* text);

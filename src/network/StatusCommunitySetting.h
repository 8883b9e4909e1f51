#pragma once

#include <windows.h>

#include "network/SnmpStatusRequest.h"

// The SNMP community of the status request: the registry value "StatusCommunity" (REG_SZ)
// under HKEY_LOCAL_MACHINE\SETTINGS_KEY_PATH, else "zazevu", which the printers ship with.
constexpr char DEFAULT_STATUS_COMMUNITY[] = "zazevu";
constexpr wchar_t STATUS_COMMUNITY_VALUE[] = L"StatusCommunity";

// Copies a community of `units` UTF-16 units into ASCII. Accepts only 1 to
// STATUS_COMMUNITY_MAX printable ASCII characters (0x20..0x7E): anything else could not be
// sent as the printer expects. On false `community` is left unchanged.
bool CopyCommunityText(const wchar_t* text, size_t units,
                       char (&community)[STATUS_COMMUNITY_CAPACITY]);

// The "StatusCommunity" policy when it is an acceptable community; else the setting as the
// registry holds it now; the default when the value is missing, is not REG_SZ or is not an
// acceptable community.
void ReadStatusCommunitySetting(char (&community)[STATUS_COMMUNITY_CAPACITY]);

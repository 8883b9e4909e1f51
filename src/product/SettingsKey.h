#pragma once

// The product's settings ("Language", "StatusCommunity", "MetricsDirectory") live under this
// key of HKEY_LOCAL_MACHINE, named after the printer driver the product ships with.
constexpr wchar_t SETTINGS_KEY_PATH[] = L"Software\\Velmar Q7300DW Series PCL6";

// An administrator fixes a setting by the value of the same name under this key, of
// HKEY_LOCAL_MACHINE (machine policy, which wins) or of HKEY_CURRENT_USER (user policy). The
// administrative templates in installer/policy/ write it.
constexpr wchar_t POLICY_KEY_PATH[] = L"Software\\Policies\\Velmar\\Q7100 Status Monitor";

constexpr wchar_t LANGUAGE_VALUE[] = L"Language";

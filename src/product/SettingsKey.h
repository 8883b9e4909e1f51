#pragma once

// The product's settings ("Language", "StatusCommunity") live under this key of
// HKEY_LOCAL_MACHINE, named after the printer driver the product ships with.
constexpr wchar_t SETTINGS_KEY_PATH[] = L"Software\\Velmar Q7300DW Series PCL6";

#pragma once

#include <cstddef>

// Overwrites key material and passphrases so that they do not linger in freed memory; the
// compiler may not drop it as a dead store. The product's build uses the system's
// SecureZeroMemory; the native fuzz build links a stand-in.
void WipeSecret(void* data, std::size_t size);

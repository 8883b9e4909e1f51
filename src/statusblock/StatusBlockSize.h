#pragma once

#include <cstddef>

// The printer's status block is 60 bytes, the same over USB and the network. Callers always
// hand it over at the start of a zero-filled buffer of STATUS_BUFFER_SIZE bytes. Kept apart
// from the platform headers so that the byte parsers can be built on their own.
constexpr std::size_t STATUS_BLOCK_SIZE = 60;
constexpr std::size_t STATUS_BUFFER_SIZE = 256;

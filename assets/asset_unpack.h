#pragma once
// The show carries its larger data packed, in the LZ4 block format, and unpacks each item once,
// before the program's own code runs, into a table in static storage where it stays for the
// whole run. embed packs them at build time and checks that they unpack to the same bytes.

#include <cstdint>

// Unpacks `packed` into `out`, never reading or writing outside either; returns whether the
// packed bytes made exactly `outBytes` bytes.
bool AssetUnpack(const uint8_t* packed, uint32_t packedBytes, uint8_t* out, uint32_t outBytes);

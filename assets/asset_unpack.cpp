#include "assets/asset_unpack.h"

#include <cstring>

namespace {

constexpr uint8_t LengthMask = 15;        // a token's nibble: this value means "more length follows"
constexpr uint8_t MoreLength = 255;       // a length byte of this value means another follows
constexpr uint32_t MinMatch = 4;          // a match copies at least this many bytes
constexpr uint32_t MaxLength = 1u << 30;  // far beyond any table: a longer length is refused before it can wrap

// Adds the length bytes that follow a nibble of LengthMask; false if they run past the end.
bool ReadLength(const uint8_t*& in, const uint8_t* end, uint32_t& length) {
    if ((length & LengthMask) != LengthMask) return true;
    for (uint8_t more = MoreLength; more == MoreLength; length += more) {
        if (in == end || length > MaxLength) return false;
        more = *in++;
    }
    return true;
}

}  // namespace

bool AssetUnpack(const uint8_t* packed, uint32_t packedBytes, uint8_t* out, uint32_t outBytes) {
    const uint8_t* in = packed;
    const uint8_t* const end = packed + packedBytes;
    uint32_t at = 0;
    while (in != end) {
        const uint8_t token = *in++;
        uint32_t literals = token >> 4;
        if (!ReadLength(in, end, literals) || literals > static_cast<uint32_t>(end - in) || literals > outBytes - at)
            return false;
        if (literals != 0) std::memcpy(out + at, in, literals);  // `out` may be null for no bytes
        in += literals;
        at += literals;
        if (in == end) break;  // the last sequence is literals only
        if (end - in < 2) return false;
        const uint32_t offset = static_cast<uint32_t>(in[0] | in[1] << 8);
        in += 2;
        uint32_t length = token & LengthMask;
        if (!ReadLength(in, end, length) || offset == 0 || offset > at || length + MinMatch > outBytes - at)
            return false;
        // Byte by byte: a match may overlap the bytes it makes.
        for (length += MinMatch; length > 0; --length, ++at) out[at] = out[at - offset];
    }
    return at == outBytes;
}

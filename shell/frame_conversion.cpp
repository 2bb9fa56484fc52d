#include "shell/frame_conversion.h"

#include "screen/screen_buffer.h"

#include <bit>
#include <cstddef>
#include <cstring>

// SSE2 is part of the x86-64 baseline: used directly there. On 32-bit x86 it is not, so there it
// is compiled for that one function and chosen at run time when the processor has it.
#if defined(__SSE2__)
#include <emmintrin.h>
#define MORVEX_SSE2_ALWAYS 1
#define MORVEX_SSE2_FUNCTION
#elif defined(__i386__) && defined(__GNUC__)
#include <emmintrin.h>
#define MORVEX_SSE2_AT_RUN_TIME 1
#define MORVEX_SSE2_FUNCTION __attribute__((target("sse2")))
#endif

static_assert(std::endian::native == std::endian::little, "the words below hold pixels in little-endian order");

namespace {

constexpr uint8_t ColourBits = DimIndexBit - 1;
constexpr uint32_t BytesZeroAndTwo = 0x00010001;
constexpr uint32_t DimPairs = DimIndexBit * BytesZeroAndTwo;
constexpr uint32_t ColourPairs = ColourBits * BytesZeroAndTwo;

// Four pixels to two words of the upper row and two of the lower row. Each half of the source
// word is spread first so that its two pixels sit in bytes 0 and 2.
void ConvertWord(uint32_t pixels, uint8_t* upper, uint8_t* lower) {
    const uint32_t spread[2] = {(pixels & 0xFF) | ((pixels & 0xFF00) << 8),
                                ((pixels >> 16) & 0xFF) | ((pixels >> 8) & 0xFF0000)};
    for (uint32_t half = 0; half < 2; ++half) {
        const uint32_t s = spread[half];
        const uint32_t colour = s & ColourPairs;
        const uint32_t top = s | ((s | DimPairs) << 8);
        const uint32_t bottom = colour | DimPairs | (colour << 8);
        std::memcpy(upper + 4 * half, &top, 4);
        std::memcpy(lower + 4 * half, &bottom, 4);
    }
}

void ConvertRowWords(const uint8_t* source, uint8_t* upper, uint8_t* lower) {
    for (uint32_t x = 0; x < ScreenWidth; x += 4) {
        uint32_t pixels;
        std::memcpy(&pixels, source + x, 4);
        ConvertWord(pixels, upper + 2 * x, lower + 2 * x);
    }
}

#if MORVEX_SSE2_ALWAYS || MORVEX_SSE2_AT_RUN_TIME
// Sixteen pixels at a time: the upper row interleaves p with p | 0x80, the lower row
// (p & 0x7F) | 0x80 with p & 0x7F.
MORVEX_SSE2_FUNCTION void ConvertRowSse2(const uint8_t* source, uint8_t* upper, uint8_t* lower) {
    const __m128i dim = _mm_set1_epi8(static_cast<char>(DimIndexBit));
    const __m128i colourBits = _mm_set1_epi8(ColourBits);
    for (uint32_t x = 0; x < ScreenWidth; x += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        const __m128i pDim = _mm_or_si128(p, dim);
        const __m128i colour = _mm_and_si128(p, colourBits);
        const __m128i colourDim = _mm_or_si128(colour, dim);
        auto* up = reinterpret_cast<__m128i*>(upper + 2 * x);
        auto* down = reinterpret_cast<__m128i*>(lower + 2 * x);
        _mm_storeu_si128(up, _mm_unpacklo_epi8(p, pDim));
        _mm_storeu_si128(up + 1, _mm_unpackhi_epi8(p, pDim));
        _mm_storeu_si128(down, _mm_unpacklo_epi8(colourDim, colour));
        _mm_storeu_si128(down + 1, _mm_unpackhi_epi8(colourDim, colour));
    }
}
#endif

template <void (*ConvertRow)(const uint8_t*, uint8_t*, uint8_t*)>
void ConvertRows(const uint8_t* source, uint8_t* target, int32_t pitch) {
    for (uint32_t y = 0; y < ScreenHeight; ++y) {
        uint8_t* upper = target + static_cast<ptrdiff_t>(2 * y) * pitch;
        ConvertRow(source + y * ScreenWidth, upper, upper + pitch);
    }
}

}  // namespace

void ConvertScreenWords(const uint8_t* source, uint8_t* target, int32_t pitch) {
    ConvertRows<ConvertRowWords>(source, target, pitch);
}

void ConvertScreen(const uint8_t* source, uint8_t* target, int32_t pitch) {
#if MORVEX_SSE2_ALWAYS
    ConvertRows<ConvertRowSse2>(source, target, pitch);
#elif MORVEX_SSE2_AT_RUN_TIME
    static const bool sse2 = __builtin_cpu_supports("sse2");
    if (sse2)
        ConvertRows<ConvertRowSse2>(source, target, pitch);
    else
        ConvertRows<ConvertRowWords>(source, target, pitch);
#else
    ConvertRows<ConvertRowWords>(source, target, pitch);
#endif
}

/*
 * Hashes a buffer into two 64-bit words by one of two routes, chosen by length. Below 192 bytes,
 * HashShort runs four words of state through ShortMix and ShortEnd; from 192 bytes on, twelve
 * words take each whole block through Mix, and End folds in a padded last block. Both routes start
 * from the caller's two seeds and overwrite them with the result. The state lives on the stack, so
 * calls share nothing. Rotation counts and step order define the output: a change to either gives
 * different hashes for the same bytes.
 */
#include "Runtime/Utilities/SpookyHash.h"

#include "Runtime/Utilities/HashReadWords.h"

#include <cstring>

namespace
{
using HashWords::Load32;
using HashWords::Load64;
using HashWords::RotateLeft64;

constexpr size_t kStateWords = 12;
constexpr size_t kBlockSize = kStateWords * 8; // 96
// An input of exactly 192 bytes already takes the long form, as two whole blocks and an empty
// tail.
constexpr size_t kShortLimit = 2 * kBlockSize; // 192
// Any odd constant with a mix of bits would do; this one is the published value.
constexpr uint64_t kConstant = 0xDEADBEEFDEADBEEFull;

// Each group of three lines rotates one word, adds its neighbour and xors the sum into a third
// word. Twelve groups go three times round h2, h3, h0, h1. Each step can be undone, so mixing
// loses none of the state.
inline void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h2 = RotateLeft64(h2, 50);
    h2 += h3;
    h0 ^= h2;
    h3 = RotateLeft64(h3, 52);
    h3 += h0;
    h1 ^= h3;
    h0 = RotateLeft64(h0, 30);
    h0 += h1;
    h2 ^= h0;
    h1 = RotateLeft64(h1, 41);
    h1 += h2;
    h3 ^= h1;
    h2 = RotateLeft64(h2, 54);
    h2 += h3;
    h0 ^= h2;
    h3 = RotateLeft64(h3, 48);
    h3 += h0;
    h1 ^= h3;
    h0 = RotateLeft64(h0, 38);
    h0 += h1;
    h2 ^= h0;
    h1 = RotateLeft64(h1, 37);
    h1 += h2;
    h3 ^= h1;
    h2 = RotateLeft64(h2, 62);
    h2 += h3;
    h0 ^= h2;
    h3 = RotateLeft64(h3, 34);
    h3 += h0;
    h1 ^= h3;
    h0 = RotateLeft64(h0, 5);
    h0 += h1;
    h2 ^= h0;
    h1 = RotateLeft64(h1, 36);
    h1 += h2;
    h3 ^= h1;
}

// Eleven groups of xor, rotate and add. The last one writes h1 and h0, the two words HashShort
// returns.
inline void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h3 ^= h2;
    h2 = RotateLeft64(h2, 15);
    h3 += h2;
    h0 ^= h3;
    h3 = RotateLeft64(h3, 52);
    h0 += h3;
    h1 ^= h0;
    h0 = RotateLeft64(h0, 26);
    h1 += h0;
    h2 ^= h1;
    h1 = RotateLeft64(h1, 51);
    h2 += h1;
    h3 ^= h2;
    h2 = RotateLeft64(h2, 28);
    h3 += h2;
    h0 ^= h3;
    h3 = RotateLeft64(h3, 9);
    h0 += h3;
    h1 ^= h0;
    h0 = RotateLeft64(h0, 47);
    h1 += h0;
    h2 ^= h1;
    h1 = RotateLeft64(h1, 54);
    h2 += h1;
    h3 ^= h2;
    h2 = RotateLeft64(h2, 32);
    h3 += h2;
    h0 ^= h3;
    h3 = RotateLeft64(h3, 25);
    h0 += h3;
    h1 ^= h0;
    h0 = RotateLeft64(h0, 63);
    h1 += h0;
}

// The seeds start in a and b, the constant in c and d. A length of 55 takes one 32-byte round,
// then the 16-byte round as 23 bytes remain, and leaves 7 bytes for the switch.
void HashShort(const uint8_t* p, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    size_t remainder = length % 32;
    uint64_t a = *hash1;
    uint64_t b = *hash2;
    uint64_t c = kConstant;
    uint64_t d = kConstant;

    if (length > 15)
    {
        const uint8_t* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            // These two words go in after the mix, so it is the next ShortMix or the closing
            // ShortEnd that spreads them.
            a += Load64(p + 16);
            b += Load64(p + 24);
        }
        if (remainder >= 16)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    // The last 0 to 15 bytes, with the length in the top byte of d.
    d += static_cast<uint64_t>(length) << 56;
    // The length is below 192 here, so the shift into the top byte loses no bits. Tail bytes 0 to
    // 7 go to c and bytes 8 to 14 to d, where byte 14 sits highest at bit 48, just under the
    // length.
    switch (remainder)
    {
    case 15: d += static_cast<uint64_t>(p[14]) << 48; [[fallthrough]];
    case 14: d += static_cast<uint64_t>(p[13]) << 40; [[fallthrough]];
    case 13: d += static_cast<uint64_t>(p[12]) << 32; [[fallthrough]];
    case 12:
        // Twelve bytes are read in two loads. For a tail of 14, p[13] and p[12] were added at bits
        // 40 and 32 on the way down, and these loads cover the rest.
        d += Load32(p + 8);
        c += Load64(p);
        break;
    case 11: d += static_cast<uint64_t>(p[10]) << 16; [[fallthrough]];
    case 10: d += static_cast<uint64_t>(p[9]) << 8; [[fallthrough]];
    case 9: d += static_cast<uint64_t>(p[8]); [[fallthrough]];
    case 8: c += Load64(p); break;
    case 7: c += static_cast<uint64_t>(p[6]) << 48; [[fallthrough]];
    case 6: c += static_cast<uint64_t>(p[5]) << 40; [[fallthrough]];
    case 5: c += static_cast<uint64_t>(p[4]) << 32; [[fallthrough]];
    case 4: c += Load32(p); break;
    case 3: c += static_cast<uint64_t>(p[2]) << 16; [[fallthrough]];
    case 2: c += static_cast<uint64_t>(p[1]) << 8; [[fallthrough]];
    case 1: c += static_cast<uint64_t>(p[0]); break;
    case 0:
        // An empty tail has no bytes to load, so the constant goes in instead. A length of 0 comes
        // straight here and p is never read.
        c += kConstant;
        d += kConstant;
        break;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

struct LongState
{
    uint64_t s[kStateWords];
};

inline void Mix(const uint8_t* data, LongState& state)
{
    uint64_t* s = state.s;
    uint64_t w[kStateWords];
    for (size_t i = 0; i < kStateWords; ++i)
        w[i] = Load64(data + 8 * i);
    // Word i goes into s[i]; then two neighbours are folded and s[i] rotated.
    static constexpr int kRotations[kStateWords] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
#pragma GCC unroll 12
    // Indices wrap round the twelve words. Step 0 adds w[0] to s[0], xors s[10] into s[2] and s[0]
    // into s[11], rotates s[0] by 11, then adds s[1] to s[11]. The steps depend on one another's
    // results, so they cannot be reordered.
    for (size_t i = 0; i < kStateWords; ++i)
    {
        s[i] += w[i];
        s[(i + 2) % kStateWords] ^= s[(i + 10) % kStateWords];
        s[(i + 11) % kStateWords] ^= s[i];
        s[i] = RotateLeft64(s[i], kRotations[i]);
        s[(i + 11) % kStateWords] += s[(i + 1) % kStateWords];
    }
}

// Stirs the state without new input. Step 0 adds h[1] to h[11], xors h[11] into h[2] and rotates
// h[1] by 44.
inline void EndPartial(LongState& state)
{
    uint64_t* h = state.s;
    static constexpr int kRotations[kStateWords] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
    // Step i: h[i-1] += h[i+1]; h[i+2] ^= h[i-1]; h[i+1] = rotl(h[i+1], r[i]).
#pragma GCC unroll 12
    for (size_t i = 0; i < kStateWords; ++i)
    {
        h[(i + 11) % kStateWords] += h[(i + 1) % kStateWords];
        h[(i + 2) % kStateWords] ^= h[(i + 11) % kStateWords];
        h[(i + 1) % kStateWords] = RotateLeft64(h[(i + 1) % kStateWords], kRotations[i]);
    }
}

// Adds the last block word by word without a Mix, so the three passes alone spread it. Runs once,
// after the last whole block.
inline void End(const uint8_t* data, LongState& state)
{
    for (size_t i = 0; i < kStateWords; ++i)
        state.s[i] += Load64(data + 8 * i);
    EndPartial(state);
    EndPartial(state);
    EndPartial(state);
}
} // namespace

void SpookyHash::Hash128(const void* bytes, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    if (length < kShortLimit)
    {
        HashShort(p, length, hash1, hash2);
        return;
    }

    LongState state;
    // The twelve words are four repeats of first seed, second seed, constant; the first seed lands
    // in s[0], s[3], s[6] and s[9].
    for (size_t i = 0; i < kStateWords; i += 3)
    {
        state.s[i] = *hash1;
        state.s[i + 1] = *hash2;
        state.s[i + 2] = kConstant;
    }

    // A length of 1023 gives 10 whole blocks, 960 bytes, and a remainder of 63.
    const size_t wholeBlocks = length / kBlockSize;
    for (size_t block = 0; block < wholeBlocks; ++block, p += kBlockSize)
        Mix(p, state);

    // The tail, zero-padded to a block, with its length in the block's last byte.
    const size_t remainder = length - wholeBlocks * kBlockSize;
    uint8_t last[kBlockSize] = {};
    std::memcpy(last, p, remainder);
    // The remainder is at most 95, so it fits one byte and the tail never reaches this last
    // position. It keeps apart tails that differ only in trailing zero bytes.
    last[kBlockSize - 1] = static_cast<uint8_t>(remainder);
    End(last, state);

    *hash1 = state.s[0];
    *hash2 = state.s[1];
}

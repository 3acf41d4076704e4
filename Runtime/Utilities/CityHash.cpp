/*
 * Hashes a byte range to 64 bits by a route chosen by length: up to 16 bytes, 17 to 32, 33 to 64,
 * or longer. The short routes read words from both ends of the input and let them overlap, so they
 * need no tail loop or padding. The long route keeps seven words of state in x, y, z and the pairs
 * v and w, seeds them from the tail and then folds in whole blocks. The arithmetic is unsigned and
 * wraps modulo 2^64. Constants, rotations and the order of steps define the result, so altering
 * them changes the hash values.
 */
#include "Runtime/Utilities/CityHash.h"

#include "Runtime/Utilities/HashReadWords.h"

#include <utility>

namespace
{
using HashWords::Load32;
using HashWords::Load64;
using HashWords::RotateRight64;

constexpr uint64_t k0 = 0xC3A5C85C97CB3127ull;
constexpr uint64_t k1 = 0xB492B66FBE98F273ull;
constexpr uint64_t k2 = 0x9AE16A3B2F90404Full;
constexpr uint64_t kMul = 0x9DDFEA08EB382D69ull;

inline uint64_t ShiftMix(uint64_t value) { return value ^ (value >> 47); }

// Multiplication carries differences only towards the high bits, so each product is folded down by
// 47 bits before the next one.
inline uint64_t HashLen16(uint64_t u, uint64_t v, uint64_t mul)
{
    uint64_t a = (u ^ v) * mul;
    a ^= a >> 47;
    uint64_t b = (v ^ a) * mul;
    b ^= b >> 47;
    return b * mul;
}

// Used by the long route, where the multiplier can be fixed because the length already enters
// through the seeds.
inline uint64_t HashLen16(uint64_t u, uint64_t v) { return HashLen16(u, v, kMul); }

uint64_t HashLen0To16(const uint8_t* s, size_t length)
{
    // Two 8-byte loads cover 8 to 16 bytes: at length 8 they read the same bytes, at 11 they share
    // five, at 16 they just meet.
    if (length >= 8)
    {
        // k2 is odd and length * 2 is even, so the multiplier stays odd and multiplying by it
        // loses no information modulo 2^64.
        const uint64_t mul = k2 + length * 2;
        const uint64_t a = Load64(s) + k2;
        const uint64_t b = Load64(s + length - 8);
        const uint64_t c = RotateRight64(b, 37) * mul + a;
        const uint64_t d = (RotateRight64(a, 25) + b) * mul;
        return HashLen16(c, d, mul);
    }
    if (length >= 4)
    {
        const uint64_t mul = k2 + length * 2;
        const uint64_t a = Load32(s);
        return HashLen16(length + (a << 3), Load32(s + length - 4), mul);
    }
    if (length > 0)
    {
        const uint8_t a = s[0];
        // First, middle and last byte cover 1 to 3 bytes: length 1 reads s[0] three times, length
        // 2 reads s[0], s[1] and s[1].
        const uint8_t b = s[length >> 1];
        const uint8_t c = s[length - 1];
        const uint32_t y = static_cast<uint32_t>(a) + (static_cast<uint32_t>(b) << 8);
        const uint32_t z = static_cast<uint32_t>(length) + (static_cast<uint32_t>(c) << 2);
        return ShiftMix(y * k2 ^ z * k0) * k2;
    }
    // Reached without reading s, so an empty range never dereferences the pointer.
    return k2;
}

uint64_t HashLen17To32(const uint8_t* s, size_t length)
{
    const uint64_t mul = k2 + length * 2;
    const uint64_t a = Load64(s) * k1;
    const uint64_t b = Load64(s + 8);
    // At length 17 the two tail words start at bytes 9 and 1, at length 32 at 24 and 16, so
    // together with the head words they leave no gap.
    const uint64_t c = Load64(s + length - 8) * mul;
    const uint64_t d = Load64(s + length - 16) * k2;
    return HashLen16(RotateRight64(a + b, 43) + RotateRight64(c, 30) + d, a + RotateRight64(b + k2, 18) + c, mul);
}

uint64_t HashLen33To64(const uint8_t* s, size_t length)
{
    const uint64_t mul = k2 + length * 2;
    uint64_t a = Load64(s) * k2;
    uint64_t b = Load64(s + 8);
    // The four tail words begin at length - 32, which is 1 to 32 here, so they overlap or meet the
    // four head words.
    const uint64_t c = Load64(s + length - 24);
    const uint64_t d = Load64(s + length - 32);
    const uint64_t e = Load64(s + 16) * k2;
    const uint64_t f = Load64(s + 24) * 9;
    const uint64_t g = Load64(s + length - 8);
    const uint64_t h = Load64(s + length - 16) * mul;
    const uint64_t u = RotateRight64(a + g, 43) + (RotateRight64(b, 30) + c) * 9;
    const uint64_t v = ((a + g) ^ d) + f + 1;
    const uint64_t w = __builtin_bswap64((u + v) * mul) + h;
    const uint64_t x = RotateRight64(e + f, 42) + c;
    const uint64_t y = (__builtin_bswap64((v + w) * mul) + g) * mul;
    const uint64_t z = e + f + c;
    // The new a takes the old b, and the next line takes the new a, so the two lines cannot change
    // places.
    a = __builtin_bswap64((x + z) * mul + y) + b;
    b = ShiftMix((z + a) * mul + d + h) * mul;
    return b + x;
}

// Mixes 32 bytes into two running values: (first, second).
inline std::pair<uint64_t, uint64_t> WeakHashLen32WithSeeds(const uint8_t* s, uint64_t a, uint64_t b)
{
    const uint64_t w = Load64(s);
    const uint64_t x = Load64(s + 8);
    const uint64_t y = Load64(s + 16);
    const uint64_t z = Load64(s + 24);
    a += w;
    b = RotateRight64(b + a + z, 21);
    // Saved before x and y are added: the second result needs the seed plus w alone.
    const uint64_t c = a;
    a += x;
    a += y;
    b += RotateRight64(a, 44);
    return {a + z, b + c};
}
} // namespace

uint64_t CityHash64(const void* bytes, size_t length)
{
    const uint8_t* s = static_cast<const uint8_t*>(bytes);
    if (length <= 16)
        return HashLen0To16(s, length);
    if (length <= 32)
        return HashLen17To32(s, length);
    if (length <= 64)
        return HashLen33To64(s, length);

    // Longer inputs: the last 64 bytes seed the state, then every 64-byte block from the start
    // is mixed in (the final partial block overlaps the seeding bytes).
    uint64_t x = Load64(s + length - 40);
    uint64_t y = Load64(s + length - 16) + Load64(s + length - 56);
    uint64_t z = HashLen16(Load64(s + length - 48) + length, Load64(s + length - 24));
    std::pair<uint64_t, uint64_t> v = WeakHashLen32WithSeeds(s + length - 64, length, z);
    // Takes x as loaded from the tail, so it must come before the next line overwrites x.
    std::pair<uint64_t, uint64_t> w = WeakHashLen32WithSeeds(s + length - 32, y + k1, x);
    x = x * k1 + Load64(s);

    // Rounds length - 1 down to a multiple of 64: 65 and 128 give 64, one pass, and 129 gives 128,
    // two passes. It is at least 64 here, so the countdown ends exactly at 0. The last 1 to 64
    // bytes enter only through the seeds.
    size_t remaining = (length - 1) & ~static_cast<size_t>(63);
    do
    {
        x = RotateRight64(x + y + v.first + Load64(s + 8), 37) * k1;
        y = RotateRight64(y + v.second + Load64(s + 48), 42) * k1;
        x ^= w.second;
        y += v.first + Load64(s + 40);
        z = RotateRight64(z + w.first, 33) * k1;
        // Needs the w.first of the previous round, so v is renewed before w.
        v = WeakHashLen32WithSeeds(s, v.second * k1, x + w.first);
        w = WeakHashLen32WithSeeds(s + 32, z + w.second, y + Load64(s + 16));
        std::swap(z, x);
        s += 64;
        remaining -= 64;
    } while (remaining != 0);
    return HashLen16(HashLen16(v.first, w.first) + ShiftMix(y) * k1 + z, HashLen16(v.second, w.second) + x);
}

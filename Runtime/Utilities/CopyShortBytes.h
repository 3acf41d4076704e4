#pragma once
// A copy for runs that are usually short (names, small arrays, constant blocks), where a copy of
// variable length costs more to start than to run: up to 64 bytes go as two fixed-width moves
// that may overlap, longer runs through memcpy.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace CopyShortBytesDetail
{
// Both ends are read before either is written.
template <size_t Width> inline void CopyOverlapping(uint8_t* out, const uint8_t* in, size_t size)
{
    uint8_t head[Width];
    uint8_t tail[Width];
    std::memcpy(head, in, Width);
    std::memcpy(tail, in + size - Width, Width);
    std::memcpy(out, head, Width);
    std::memcpy(out + size - Width, tail, Width);
}
} // namespace CopyShortBytesDetail

inline void CopyShortBytes(uint8_t* out, const uint8_t* in, size_t size)
{
    using CopyShortBytesDetail::CopyOverlapping;
    if (size > 64)
        std::memcpy(out, in, size);
    else if (size >= 32)
        CopyOverlapping<32>(out, in, size);
    else if (size >= 16)
        CopyOverlapping<16>(out, in, size);
    else if (size >= 8)
        CopyOverlapping<8>(out, in, size);
    else if (size >= 4)
        CopyOverlapping<4>(out, in, size);
    else if (size > 0)
    {
        out[0] = in[0];
        out[size / 2] = in[size / 2];
        out[size - 1] = in[size - 1];
    }
}

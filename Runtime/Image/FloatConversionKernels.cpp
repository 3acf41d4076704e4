// The floating-point conversion table and the two bridges between the floating-point formats
// and ARGB32.
#include "Runtime/Image/FloatPixelLayout.h"
#include "Runtime/Image/FloatToByteBlockKernel.h"
#include "Runtime/Image/ImageConversion.h"
#include "Runtime/Image/PixelFormatLists.h"
#include "Runtime/Math/Color.h"

#include <array>
#include <utility>

namespace
{
// Half-precision 1.0: the exponent field holds the bias, 15, and the mantissa is 0.
constexpr uint16_t kHalfOne = 0x3C00;
// 1 / 255 as a float. 255 times this value rounds to exactly 1.0f, so a full byte becomes exactly
// one.
constexpr float kByteToFloat = 0.0039215689f;

// Channels present on both sides are copied, converted only between float and half; channels
// the source lacks become 1.
template <TextureFormat Source, TextureFormat Destination> void ConvertFloatRow(const PixelRowJob& job, const void*)
{
    constexpr FloatPixelLayout src = GetFloatPixelLayout(Source);
    constexpr FloatPixelLayout dst = GetFloatPixelLayout(Destination);
    const uint8_t* in = job.source;
    uint8_t* out = job.destination;
    for (uint64_t i = 0; i < job.pixelCount; ++i, in += src.BytesPerPixel(), out += dst.BytesPerPixel())
    {
        for (int32_t c = 0; c < 4; ++c)
        {
            // Channels are matched by colour, not by position: from ARGBFloat to RGBAFloat, red
            // moves from component 1 to 0 and alpha from 0 to 3. Writing starts before the pixel
            // is fully read, so source and destination must not overlap.
            const int32_t to = dst.channel[c];
            const int32_t from = src.channel[c];
            if (to < 0)
                continue;
            if (from < 0)
            {
                if constexpr (dst.isHalf)
                    std::memcpy(out + to * 2, &kHalfOne, 2);
                else
                    StoreFloatComponent<false>(out, to, 1.0f);
            }
            else if constexpr (src.isHalf == dst.isHalf)
            {
                // With equal component types the bytes are copied untouched, which keeps NaN
                // payloads and values outside 0 to 1 as they are.
                const int32_t size = src.isHalf ? 2 : 4;
                std::memcpy(out + to * size, in + from * size, size);
            }
            else
            {
                StoreFloatComponent<dst.isHalf>(out, to, LoadFloatComponent<src.isHalf>(in, from));
            }
        }
    }
}

// ARGB32 bytes {a, r, g, b}; channels the source lacks become 255.
template <TextureFormat Source> void ConvertFloatRowToARGB32(const PixelRowJob& job, const void*)
{
    constexpr FloatPixelLayout src = GetFloatPixelLayout(Source);
    // Indexed by channel in the order red, green, blue, alpha, so alpha, channel 3, goes to byte
    // 0.
    constexpr int32_t kArgbByteOfChannel[4] = {1, 2, 3, 0};
    const uint8_t* in = job.source;
    uint8_t* out = job.destination;
    for (uint64_t i = 0; i < job.pixelCount; ++i, in += src.BytesPerPixel(), out += 4)
    {
        for (int32_t c = 0; c < 4; ++c)
        {
            // An RGHalf pixel (1.0, 0.0) has no blue or alpha and becomes {255, 255, 0, 255}.
            const int32_t from = src.channel[c];
            out[kArgbByteOfChannel[c]] =
                from < 0 ? uint8_t(255) : NormalizedFloatToByte(LoadFloatComponent<src.isHalf>(in, from));
        }
    }
}

// The reverse bridge: walks the channels and stores those the destination has, so RFloat takes
// byte 1 and drops the rest. Results lie between 0 and 1, and byte 51 becomes about 0.2.
template <TextureFormat Destination> void ConvertARGB32RowToFloat(const PixelRowJob& job, const void*)
{
    constexpr FloatPixelLayout dst = GetFloatPixelLayout(Destination);
    constexpr int32_t kArgbByteOfChannel[4] = {1, 2, 3, 0};
    const uint8_t* in = job.source;
    uint8_t* out = job.destination;
    for (uint64_t i = 0; i < job.pixelCount; ++i, in += 4, out += dst.BytesPerPixel())
    {
        for (int32_t c = 0; c < 4; ++c)
        {
            if (dst.channel[c] >= 0)
                StoreFloatComponent<dst.isHalf>(out, dst.channel[c], in[kArgbByteOfChannel[c]] * kByteToFloat);
        }
    }
}

constexpr int32_t kFloatEntryCount = kFloatFormatCount * kFloatFormatCount;

// Maps a flat index to a format pair, with the source as the row and the destination as the
// column: index 1 is source 0 to destination 1. Pairs of equal formats get an empty reference, so
// users of the table must handle them without a kernel.
template <size_t Index> constexpr PixelKernelRef MakeFloatEntry()
{
    constexpr TextureFormat source = kFloatFormatList[Index / kFloatFormatCount];
    constexpr TextureFormat destination = kFloatFormatList[Index % kFloatFormatCount];
    if constexpr (source == destination)
        return PixelKernelRef{};
    else
        return PixelKernelRef{&ConvertFloatRow<source, destination>, nullptr};
}

// Expands to one entry per index, which instantiates a row kernel for each pair of different
// formats at compile time.
template <size_t... Indices>
constexpr std::array<PixelKernelRef, kFloatEntryCount> MakeFloatTable(std::index_sequence<Indices...>)
{
    return {MakeFloatEntry<Indices>()...};
}

constexpr std::array<PixelKernelRef, kFloatEntryCount> kFloatEntries =
    MakeFloatTable(std::make_index_sequence<kFloatEntryCount>());
// Points into kFloatEntries, which therefore has to be a static object defined before it.
constexpr ConversionTable kFloatTable = {kFloatFormatList, kFloatFormatCount, kFloatFormatList, kFloatFormatCount,
                                         kFloatEntries.data()};

// Each entry carries a row kernel that takes any pixel count. RFloat also gets a block kernel,
// which accepts multiples of 4, so its row kernel remains necessary for the pixels left over.
template <size_t Index> constexpr FloatToByteEntry MakeFloatToByteEntry()
{
    constexpr TextureFormat source = kFloatFormatList[Index];
    FloatToByteEntry entry;
    entry.kernel = PixelKernelRef{&ConvertFloatRowToARGB32<source>, nullptr};
    if constexpr (source == kTexFormatRFloat)
    {
        entry.blockKernel = &ConvertRFloatToARGB32Blocks;
        entry.blockSize = 4;
    }
    return entry;
}

template <size_t... Indices>
constexpr std::array<FloatToByteEntry, kFloatFormatCount> MakeFloatToByteTable(std::index_sequence<Indices...>)
{
    return {MakeFloatToByteEntry<Indices>()...};
}

// Entry i belongs to kFloatFormatList[i], the same order as in the float-to-byte table, so one
// format index serves both.
template <size_t... Indices>
constexpr std::array<PixelKernelRef, kFloatFormatCount> MakeByteToFloatTable(std::index_sequence<Indices...>)
{
    return {PixelKernelRef{&ConvertARGB32RowToFloat<kFloatFormatList[Indices]>, nullptr}...};
}

constexpr std::array<FloatToByteEntry, kFloatFormatCount> kFloatToByteEntries =
    MakeFloatToByteTable(std::make_index_sequence<kFloatFormatCount>());
constexpr std::array<PixelKernelRef, kFloatFormatCount> kByteToFloatEntries =
    MakeByteToFloatTable(std::make_index_sequence<kFloatFormatCount>());
} // namespace

const ConversionTable& GetFloatConversionTable() { return kFloatTable; }

// The index is a position in kFloatFormatList and is not range-checked. The entry has static
// storage, so callers may keep its address.
const FloatToByteEntry& GetFloatToByteEntry(int32_t floatFormatIndex) { return kFloatToByteEntries[floatFormatIndex]; }

PixelKernelRef GetByteToFloatKernel(int32_t floatFormatIndex) { return kByteToFloatEntries[floatFormatIndex]; }

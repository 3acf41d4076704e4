// The integer conversion table: direct kernels for the listed pairs, each reading the source
// pixel into the ARGB word and writing it in the destination layout.
#include "Runtime/Image/ImageConversion.h"
#include "Runtime/Image/IntegerPixelCodec.h"
#include "Runtime/Image/PixelFormatLists.h"

#include <array>
#include <utility>

namespace
{
// One instance exists per direct pair. The unnamed pointer belongs to the kernel signature; the
// table stores null for it, since the template arguments already fix both formats.
template <TextureFormat Source, TextureFormat Destination> void ConvertIntegerRow(const PixelRowJob& job, const void*)
{
    using SourceCodec = IntegerPixelCodec<Source>;
    using DestinationCodec = IntegerPixelCodec<Destination>;
    const uint8_t* src = job.source;
    uint8_t* dst = job.destination;
    // Each pointer steps by its own format's pixel size, so RGB24 to ARGB32 moves 3 and 4 bytes. A
    // count of 0 touches neither buffer.
    for (uint64_t i = 0; i < job.pixelCount; ++i)
    {
        DestinationCodec::Encode(dst, SourceCodec::Decode(src));
        src += SourceCodec::kBytes;
        dst += DestinationCodec::kBytes;
    }
}

struct FormatPair
{
    TextureFormat source;
    TextureFormat destination;
};

// ARGB32 to every other integer format is direct as well (see IsDirectPair).
constexpr FormatPair kDirectPairs[] = {
    {kTexFormatInternal8, kTexFormatARGB32}, {kTexFormatInternal8, kTexFormatRGB565},
    {kTexFormatInternal8, kTexFormatRGB24},  {kTexFormatInternal8, kTexFormatARGB4444},
    {kTexFormatAlpha8, kTexFormatARGB32},    {kTexFormatRGB565, kTexFormatARGB32},
    {kTexFormatRGB565, kTexFormatInternal8}, {kTexFormatRGB565, kTexFormatRGB24},
    {kTexFormatRGB565, kTexFormatARGB4444},  {kTexFormatRGB565, kTexFormatBGR24},
    {kTexFormatRGB24, kTexFormatARGB32},     {kTexFormatRGB24, kTexFormatInternal8},
    {kTexFormatRGB24, kTexFormatRGB565},     {kTexFormatRGB24, kTexFormatARGB4444},
    {kTexFormatARGB1555, kTexFormatARGB32},  {kTexFormatARGB1555, kTexFormatRGBA32},
    {kTexFormatARGB4444, kTexFormatARGB32},  {kTexFormatARGB4444, kTexFormatInternal8},
    {kTexFormatARGB4444, kTexFormatRGB565},  {kTexFormatARGB4444, kTexFormatRGB24},
    {kTexFormatARGB4444, kTexFormatABGR32},  {kTexFormatRGBA4444, kTexFormatARGB32},
    {kTexFormatRGBA4444, kTexFormatABGR32},  {kTexFormatBGRA32, kTexFormatARGB32},
    {kTexFormatBGRA32, kTexFormatABGR32},    {kTexFormatRGBA32, kTexFormatARGB32},
    {kTexFormatRGBA32, kTexFormatARGB1555},  {kTexFormatRGBA32, kTexFormatABGR32},
    {kTexFormatBGR24, kTexFormatARGB32},     {kTexFormatABGR32, kTexFormatARGB32},
    {kTexFormatR8, kTexFormatARGB32},        {kTexFormatRG16, kTexFormatARGB32},
};

// Evaluated at compile time while the table is built. Negative formats and a format paired with
// itself are never direct.
constexpr bool IsDirectPair(TextureFormat source, TextureFormat destination)
{
    if (source < 0 || destination < 0 || source == destination)
        return false;
    // The remaining destinations all qualify, so these pairs need no rows in the list above.
    if (source == kTexFormatARGB32)
        return true;
    for (const FormatPair& pair : kDirectPairs)
        if (pair.source == source && pair.destination == destination)
            return true;
    return false;
}

constexpr int32_t kIntegerEntryCount = kIntegerFormatCount * kIntegerFormatCount;

// Index runs row by row, one row per source: with n formats, index n + 2 is source 1 and
// destination 2. A lookup has to use the same order.
template <size_t Index> constexpr PixelKernelRef MakeEntry()
{
    constexpr TextureFormat source = kIntegerFormatList[Index / kIntegerFormatCount];
    constexpr TextureFormat destination = kIntegerFormatList[Index % kIntegerFormatCount];
    // Only the chosen branch is instantiated, so indirect pairs generate no kernel and get an
    // empty entry.
    if constexpr (IsDirectPair(source, destination))
        return PixelKernelRef{&ConvertIntegerRow<source, destination>, nullptr};
    else
        return PixelKernelRef{};
}

// Expands to one MakeEntry call per index, in ascending order, which puts each entry at its own
// position.
template <size_t... Indices>
constexpr std::array<PixelKernelRef, kIntegerEntryCount> MakeTable(std::index_sequence<Indices...>)
{
    return {MakeEntry<Indices>()...};
}

constexpr std::array<PixelKernelRef, kIntegerEntryCount> kIntegerEntries =
    MakeTable(std::make_index_sequence<kIntegerEntryCount>());

// The same list serves both axes, matching the square layout of the entries. The entries have
// static storage, so the pointer handed over here holds for the whole run.
constexpr ConversionTable kIntegerTable = {kIntegerFormatList, kIntegerFormatCount, kIntegerFormatList,
                                           kIntegerFormatCount, kIntegerEntries.data()};
} // namespace

const ConversionTable& GetIntegerConversionTable() { return kIntegerTable; }

/*
 * Converts vertex channels between two layouts, working through the vertices in passes of 512.
 * ConvertVertexData unpacks its arguments for ConvertVertexChannels, which calls ConvertRange for
 * each pass. ConvertRange picks the cheapest route for a channel: one block for unchanged
 * neighbours, a copy with padding for equal formats, integer conversion, or ConvertFloatLike. Most
 * routes take a Run, which describes one channel's vertices on both sides. Unsupported channels
 * come back as a bit mask that is merged over the passes and logged once at the end.
 */
#include "Runtime/Graphics/Mesh/VertexData/ConvertVertexChannels.h"

#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{
// Goes through memcpy because a channel may start at any byte offset. Dereferencing a cast pointer
// could break the alignment and aliasing rules.
template <typename T> T Load(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}
template <typename T> void Store(uint8_t* p, T value) { std::memcpy(p, &value, sizeof(T)); }

// Widens a half float (1 sign, 5 exponent and 10 mantissa bits) to 32 bits without loss. The
// exponent bias goes from 15 to 127, hence the 112 added below: 0x3c00 has exponent 15, which
// becomes 127, giving 1.0.
float HalfToFloat(uint16_t half)
{
    const uint32_t sign = (half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    // The top exponent means infinity or not-a-number. The mantissa is carried along so that a NaN
    // does not turn into an infinity.
    if (exponent == 0x1F)
        return BitsAsFloat(sign | 0x7F800000u | (mantissa << 13));
    if (exponent != 0)
        return BitsAsFloat(sign | ((exponent + 112) << 23) | (mantissa << 13));
    // Keeps the sign of zero, and guarantees a set bit for the loop below, which would otherwise
    // not end.
    if (mantissa == 0)
        return BitsAsFloat(sign);
    // Denormal: shift the leading bit up into the implicit position.
    int shift = 0;
    // For 0x0001 the leading bit needs ten shifts to reach 0x400, so the exponent field becomes
    // 113 - 10 = 103, which is 2^-24.
    while ((mantissa & 0x400u) == 0)
    {
        mantissa <<= 1;
        ++shift;
    }
    return BitsAsFloat(sign | (static_cast<uint32_t>(113 - shift) << 23) | ((mantissa & 0x3FFu) << 13));
}

// NaN stores 0 (a NaN has no integer value to convert to).
uint8_t FloatToUNorm8(float x) { return x > 0.0f ? static_cast<uint8_t>(std::min(x, 1.0f) * 255.0f + 0.5f) : 0; }
// Adding 0.5 and taking the floor sends ties upwards, so the result is not symmetric: 0.5 gives
// 63.5 and stores 64, while -0.5 gives -63.5 and stores -63. The clamp keeps results within -127
// to 127, so -128 is not produced.
int8_t FloatToSNorm8(float x)
{
    // The clamp would let a NaN through, and converting that to an integer is undefined.
    if (x != x)
        return 0;
    return static_cast<int8_t>(std::floor(std::clamp(x, -1.0f, 1.0f) * 127.0f + 0.5f));
}

// The half value of each possible 8-bit component, so that 8-bit sources need a lookup per
// component instead of a division and a float-to-half conversion.
struct HalfTables
{
    std::array<uint16_t, 256> unorm8;
    std::array<uint16_t, 256> snorm8;
};
const HalfTables& GetHalfTables()
{
    // Built on the first call and constant afterwards. The language makes the initialisation of a
    // local static safe when several threads arrive together.
    static const HalfTables s_Tables = []
    {
        HalfTables tables{};
        for (int b = 0; b < 256; ++b)
        {
            tables.unorm8[b] = FloatToHalf(static_cast<float>(b / 255.0));
            // Indexed by the raw byte, not by the signed value: entry 0x81 holds -127 / 127 = -1.
            // Entry 0x80 holds -128 / 127, slightly below -1, and is not clamped.
            tables.snorm8[b] = FloatToHalf(static_cast<float>(static_cast<int8_t>(b) / 127.0));
        }
        return tables;
    }();
    return s_Tables;
}

// Depends on the integer formats being numbered without gaps from UInt8 to SInt32; a format
// inserted between them would be taken for an integer.
bool IsIntegerFormat(uint8_t format) { return format >= kVertexFormatUInt8 && format <= kVertexFormatSInt32; }
// The two formats share their component arithmetic, but converting one into the other is still an
// unsupported pair.
bool IsUNorm8Like(uint8_t format) { return format == kVertexFormatColor || format == kVertexFormatUNorm8; }

// One channel over a range of vertices. The pointers already address that channel in the first
// vertex of the range, and the strides lead to the next vertex.
struct Run
{
    uint32_t count;
    const uint8_t* source;
    uint32_t sourceStride;
    uint8_t* destination;
    uint32_t destinationStride;
    int common; // components converted
    int destinationDimension;
};

// Converts `common` components per vertex with f, then fills the rest: component 3 gets fill,
// the others zero.
template <int Common, int Dimension, typename S, typename D, typename F> void ConvertRunOf(const Run& run, D fill, F f)
{
    const uint8_t* s = run.source;
    uint8_t* d = run.destination;
    for (uint32_t v = 0; v < run.count; ++v, s += run.sourceStride, d += run.destinationStride)
    {
        // Both counts are constants here, so the compiler can unroll the component loops inside
        // the vertex loop.
        for (int c = 0; c < Common; ++c)
            Store<D>(d + c * sizeof(D), f(Load<S>(s + c * sizeof(S))));
        // A source with one component and a destination with four gives x, 0, 0, fill. With three
        // or fewer destination components, fill is not used.
        for (int c = Common; c < Dimension; ++c)
            Store<D>(d + c * sizeof(D), c == 3 ? fill : D(0));
    }
}

// The component counts fixed at compile time for every pair a layout can have (1-4 each).
template <typename S, typename D, typename F> void ConvertRun(const Run& run, D fill, F f)
{
    // The factor 8 keeps the keys distinct, as the dimension stays below it: 3 components into 4
    // gives 28. The common count is the smaller of the two dimensions, so pairs with common above
    // the destination dimension do not occur and have no case.
    switch (run.common * 8 + run.destinationDimension)
    {
#define VORUN_CONVERT_RUN_CASE(common, dimension)                                                                      \
    case common * 8 + dimension: return ConvertRunOf<common, dimension, S, D>(run, fill, f);
        VORUN_CONVERT_RUN_CASE(1, 1)
        VORUN_CONVERT_RUN_CASE(1, 2)
        VORUN_CONVERT_RUN_CASE(1, 3)
        VORUN_CONVERT_RUN_CASE(1, 4)
        VORUN_CONVERT_RUN_CASE(2, 2)
        VORUN_CONVERT_RUN_CASE(2, 3)
        VORUN_CONVERT_RUN_CASE(2, 4)
        VORUN_CONVERT_RUN_CASE(3, 3)
        VORUN_CONVERT_RUN_CASE(3, 4)
        VORUN_CONVERT_RUN_CASE(4, 4)
#undef VORUN_CONVERT_RUN_CASE
    default: break;
    }
    // Handles counts outside the table with the same fill rule, at the cost of loops whose lengths
    // are known only at run time.
    const uint8_t* s = run.source;
    uint8_t* d = run.destination;
    for (uint32_t v = 0; v < run.count; ++v, s += run.sourceStride, d += run.destinationStride)
    {
        for (int c = 0; c < run.common; ++c)
            Store<D>(d + c * sizeof(D), f(Load<S>(s + c * sizeof(S))));
        for (int c = run.common; c < run.destinationDimension; ++c)
            Store<D>(d + c * sizeof(D), c == 3 ? fill : D(0));
    }
}

// Moves N bytes per vertex and clears the padding after them. The constant size lets the compiler
// replace the memcpy call with a few moves.
template <size_t N> void CopyFixed(const Run& run, size_t padding)
{
    const uint8_t* s = run.source;
    uint8_t* d = run.destination;
    for (uint32_t v = 0; v < run.count; ++v, s += run.sourceStride, d += run.destinationStride)
    {
        std::memcpy(d, s, N);
        if (padding != 0)
            std::memset(d + N, 0, padding);
    }
}

// Same format and dimension: the bytes move unchanged.
bool IsPlainCopy(const ChannelInfo& from, const ChannelInfo& to)
{
    // The format check keeps unknown formats out of the block path, and a channel with no
    // components neither starts nor joins a block.
    return from.format == to.format && from.format < kVertexFormatCount && from.dimension == to.dimension &&
           from.GetDimension() != 0;
}

template <size_t N>
void CopyBlocksOf(uint32_t count, const uint8_t* s, uint32_t sourceStride, uint8_t* d, uint32_t destinationStride)
{
    for (uint32_t v = 0; v < count; ++v, s += sourceStride, d += destinationStride)
        std::memcpy(d, s, N);
}

// count blocks of `bytes` from one stride to another; one memcpy when both are packed alike.
void CopyBlocks(uint32_t count, const uint8_t* s, uint32_t sourceStride, uint8_t* d, uint32_t destinationStride,
                uint32_t bytes)
{
    // Both strides must equal the block size. With a wider stride, a single memcpy would also
    // overwrite the bytes between blocks, which belong to other channels.
    if (sourceStride == bytes && destinationStride == bytes)
    {
        // Widened before multiplying so that a large count times the block size does not wrap at
        // 32 bits.
        std::memcpy(d, s, static_cast<size_t>(count) * bytes);
        return;
    }
    // Whole multiples of 4 from 8 to 64 bytes get a loop with a constant copy size; other sizes
    // use the general loop at the end.
    switch (bytes)
    {
#define VORUN_COPY_BLOCKS_CASE(n)                                                                                      \
    case n: return CopyBlocksOf<n>(count, s, sourceStride, d, destinationStride);
        VORUN_COPY_BLOCKS_CASE(8)
        VORUN_COPY_BLOCKS_CASE(12)
        VORUN_COPY_BLOCKS_CASE(16)
        VORUN_COPY_BLOCKS_CASE(20)
        VORUN_COPY_BLOCKS_CASE(24)
        VORUN_COPY_BLOCKS_CASE(28)
        VORUN_COPY_BLOCKS_CASE(32)
        VORUN_COPY_BLOCKS_CASE(36)
        VORUN_COPY_BLOCKS_CASE(40)
        VORUN_COPY_BLOCKS_CASE(44)
        VORUN_COPY_BLOCKS_CASE(48)
        VORUN_COPY_BLOCKS_CASE(52)
        VORUN_COPY_BLOCKS_CASE(56)
        VORUN_COPY_BLOCKS_CASE(60)
        VORUN_COPY_BLOCKS_CASE(64)
#undef VORUN_COPY_BLOCKS_CASE
    default: break;
    }
    for (uint32_t v = 0; v < count; ++v, s += sourceStride, d += destinationStride)
        std::memcpy(d, s, bytes);
}

// Extra components become zero bytes here, including the fourth one of a position, unlike in
// ConvertRun. Three floats into four copy 12 bytes and clear 4; four into three copy 12 and clear
// none, dropping the last component.
void CopySameFormat(const Run& run, size_t componentSize)
{
    const size_t copied = componentSize * static_cast<size_t>(run.common);
    const size_t padding = componentSize * static_cast<size_t>(run.destinationDimension - run.common);
    switch (copied)
    {
    case 4: return CopyFixed<4>(run, padding);
    case 8: return CopyFixed<8>(run, padding);
    case 12: return CopyFixed<12>(run, padding);
    case 16: return CopyFixed<16>(run, padding);
    default: break;
    }
    // Reached for sizes such as 6 bytes, three 16-bit components.
    const uint8_t* s = run.source;
    uint8_t* d = run.destination;
    for (uint32_t v = 0; v < run.count; ++v, s += run.sourceStride, d += run.destinationStride)
    {
        std::memcpy(d, s, copied);
        std::memset(d + copied, 0, padding);
    }
}

// A signed 64-bit result holds the full range of both 32-bit formats. Signed sources are
// sign-extended and unsigned ones zero-extended, which decides the upper bits when the destination
// is wider.
int64_t LoadInteger(const uint8_t* p, uint8_t format)
{
    switch (format)
    {
    case kVertexFormatUInt8: return *p;
    case kVertexFormatSInt8: return static_cast<int8_t>(*p);
    case kVertexFormatUInt16: return Load<uint16_t>(p);
    case kVertexFormatSInt16: return Load<int16_t>(p);
    case kVertexFormatUInt32: return Load<uint32_t>(p);
    default: return Load<int32_t>(p);
    }
}

// Keeps the low bits and does not saturate: 0x1234 stored in one byte becomes 0x34. The size alone
// matters, because signed and unsigned destinations of equal width receive the same bits.
void StoreInteger(uint8_t* p, uint8_t format, int64_t value)
{
    switch (kVertexFormatComponentSize[format])
    {
    case 1: *p = static_cast<uint8_t>(value); break;
    case 2: Store<uint16_t>(p, static_cast<uint16_t>(value)); break;
    default: Store<uint32_t>(p, static_cast<uint32_t>(value)); break;
    }
}

void ConvertIntegers(const Run& run, uint8_t sourceFormat, uint8_t destinationFormat)
{
    const size_t sourceSize = kVertexFormatComponentSize[sourceFormat];
    const size_t destinationSize = kVertexFormatComponentSize[destinationFormat];
    const uint8_t* s = run.source;
    uint8_t* d = run.destination;
    for (uint32_t v = 0; v < run.count; ++v, s += run.sourceStride, d += run.destinationStride)
    {
        for (int c = 0; c < run.common; ++c)
            StoreInteger(d + c * destinationSize, destinationFormat, LoadInteger(s + c * sourceSize, sourceFormat));
        // Added components are zero for each channel, positions included.
        std::memset(d + run.common * destinationSize, 0, (run.destinationDimension - run.common) * destinationSize);
    }
}

// False for a pair this routine does not convert.
bool ConvertFloatLike(const Run& run, uint8_t from, uint8_t to, bool isPosition)
{
    // The lambdas for 8-bit sources below capture this reference; it stays valid because the
    // tables are static.
    const HalfTables& tables = GetHalfTables();
    if (from == kVertexFormatFloat32)
    {
        // The fill is 1 in the destination's own encoding for positions (0x3c00 as a half, 255 or
        // 127 in the 8-bit formats) and 0 for other channels. The same choice is repeated in the
        // branches below.
        if (to == kVertexFormatFloat16)
            ConvertRun<float, uint16_t>(run, isPosition ? 0x3c00 : 0, [](float x) { return FloatToHalf(x); });
        else if (IsUNorm8Like(to))
            ConvertRun<float, uint8_t>(run, isPosition ? 255 : 0, FloatToUNorm8);
        else if (to == kVertexFormatSNorm8)
            ConvertRun<float, int8_t>(run, isPosition ? 127 : 0, FloatToSNorm8);
        else
            return false;
    }
    else if (from == kVertexFormatFloat16)
    {
        // Halves reach the 8-bit formats by way of float, so clamping, rounding and the NaN rule
        // are the same as for float sources.
        if (to == kVertexFormatFloat32)
            ConvertRun<uint16_t, float>(run, isPosition ? 1.0f : 0.0f, HalfToFloat);
        else if (IsUNorm8Like(to))
            ConvertRun<uint16_t, uint8_t>(run, isPosition ? 255 : 0,
                                          [](uint16_t h) { return FloatToUNorm8(HalfToFloat(h)); });
        else if (to == kVertexFormatSNorm8)
            ConvertRun<uint16_t, int8_t>(run, isPosition ? 127 : 0,
                                         [](uint16_t h) { return FloatToSNorm8(HalfToFloat(h)); });
        else
            return false;
    }
    else if (IsUNorm8Like(from))
    {
        if (to == kVertexFormatFloat32)
            ConvertRun<uint8_t, float>(run, isPosition ? 1.0f : 0.0f, [](uint8_t b) { return b / 255.0f; });
        else if (to == kVertexFormatFloat16)
            ConvertRun<uint8_t, uint16_t>(run, isPosition ? 0x3c00 : 0, [&](uint8_t b) { return tables.unorm8[b]; });
        else
            return false;
    }
    else if (from == kVertexFormatSNorm8)
    {
        // Multiplies by about 1/127, so -128 gives roughly -1.00787 and is not clamped, in
        // agreement with the table. The half branch loads the component as an unsigned byte
        // because the table is indexed by the raw byte.
        if (to == kVertexFormatFloat32)
            ConvertRun<int8_t, float>(run, isPosition ? 1.0f : 0.0f, [](int8_t b) { return b * 0.007874016f; });
        else if (to == kVertexFormatFloat16)
            ConvertRun<uint8_t, uint16_t>(run, isPosition ? 0x3c00 : 0, [&](uint8_t b) { return tables.snorm8[b]; });
        else
            return false;
    }
    else
        return false;
    return true;
}
} // namespace

// Repeats the decisions of ConvertRange and ConvertFloatLike without touching data. A pair added
// to or removed from those must be changed here too, or the answer will differ from what a
// conversion does.
bool IsVertexFormatConversionSupported(uint8_t from, uint8_t to)
{
    if (from == to)
        return from < kVertexFormatCount;
    if (IsIntegerFormat(from) && IsIntegerFormat(to))
        return true;
    const bool fromFloat = from == kVertexFormatFloat32 || from == kVertexFormatFloat16;
    const bool toFloat = to == kVertexFormatFloat32 || to == kVertexFormatFloat16;
    if (fromFloat)
        return toFloat || IsUNorm8Like(to) || to == kVertexFormatSNorm8;
    if (IsUNorm8Like(from) || from == kVertexFormatSNorm8)
        return toFloat;
    return false;
}

namespace
{
// Vertices [first, first + count) of every channel; returns the channels whose pair of formats is
// not supported (left untouched).
uint32_t ConvertRange(uint32_t first, uint32_t count, uint32_t channels, const VertexStreams& sourceStreams,
                      const VertexChannelLayout& sourceChannels, const uint8_t* sourceBytes,
                      const VertexStreams& destinationStreams, const VertexChannelLayout& destinationChannels,
                      uint8_t* destinationBytes)
{
    uint32_t unsupported = 0;
    // The second condition ends the loop once the remaining bits of the mask are zero: a mask of
    // 0b1001 stops after channel 3, and an empty mask runs no step.
    for (int channel = 0; channel < kVertexChannelCount && (1u << channel) <= channels; ++channel)
    {
        if ((channels & (1u << channel)) == 0)
            continue;
        const ChannelInfo& from = sourceChannels[channel];
        const ChannelInfo& to = destinationChannels[channel];
        // Unchanged channels that follow one another in both layouts move as one block per vertex.
        if (IsPlainCopy(from, to))
        {
            uint32_t bytes = VertexChannelSize(from.format, from.dimension);
            int last = channel;
            // Extends the block while the next channel is requested and starts exactly where the
            // block ends on both sides. Three floats at offset 0 and three at offset 12 merge into
            // 24 bytes. A channel missing from the mask ends the block, so its destination bytes
            // are not written.
            while (last + 1 < kVertexChannelCount && (channels & (1u << (last + 1))) != 0)
            {
                const ChannelInfo& nextFrom = sourceChannels[last + 1];
                const ChannelInfo& nextTo = destinationChannels[last + 1];
                if (!IsPlainCopy(nextFrom, nextTo) || nextFrom.stream != from.stream || nextTo.stream != to.stream ||
                    nextFrom.offset != from.offset + bytes || nextTo.offset != to.offset + bytes)
                    break;
                bytes += VertexChannelSize(nextFrom.format, nextFrom.dimension);
                ++last;
            }
            // A channel without a matching neighbour gains nothing from this path and goes on to
            // CopySameFormat below.
            if (last > channel)
            {
                // The mask limits the stream index to 0 to 3.
                const VertexStream& fromStream = sourceStreams[from.stream & 3];
                const VertexStream& toStream = destinationStreams[to.stream & 3];
                // The vertex index is widened first so that the byte offset is not computed in 32
                // bits.
                CopyBlocks(count, sourceBytes + fromStream.offset + from.offset + size_t(first) * fromStream.stride,
                           fromStream.stride,
                           destinationBytes + toStream.offset + to.offset + size_t(first) * toStream.stride,
                           toStream.stride, bytes);
                // The loop's increment then moves past the last channel of the block.
                channel = last;
                continue;
            }
        }
        const VertexStream& fromStream = sourceStreams[from.stream & 3];
        const VertexStream& toStream = destinationStreams[to.stream & 3];
        Run run{count,
                sourceBytes + fromStream.offset + from.offset + size_t(first) * fromStream.stride,
                fromStream.stride,
                destinationBytes + toStream.offset + to.offset + size_t(first) * toStream.stride,
                toStream.stride,
                std::min(from.GetDimension(), to.GetDimension()),
                to.GetDimension()};
        // The range check comes before the size table is indexed. Two equal but unknown formats
        // fall through to ConvertFloatLike, which rejects them.
        if (from.format == to.format && from.format < kVertexFormatCount)
        {
            CopySameFormat(run, kVertexFormatComponentSize[from.format]);
            continue;
        }
        if (IsIntegerFormat(from.format) && IsIntegerFormat(to.format))
        {
            ConvertIntegers(run, from.format, to.format);
            continue;
        }
        // Only the position channel gets 1 as its missing fourth component. A rejected pair has
        // written nothing, so just its bit is recorded.
        if (!ConvertFloatLike(run, from.format, to.format, channel == kVertexChannelPosition))
            unsupported |= 1u << channel;
    }
    return unsupported;
}

// Vertices per pass over the channels: the source vertices stay in the cache from one channel to
// the next.
constexpr uint32_t kVerticesPerPass = 512;
} // namespace

void ConvertVertexChannels(uint32_t count, uint32_t channels, const VertexStreams& sourceStreams,
                           const VertexChannelLayout& sourceChannels, const uint8_t* sourceBytes,
                           const VertexStreams& destinationStreams, const VertexChannelLayout& destinationChannels,
                           uint8_t* destinationBytes)
{
    uint32_t unsupported = 0;
    uint32_t first = 0;
    // The body runs once even for a count of 0: no vertex is written, but unsupported pairs are
    // still found and logged. A count of 1300 is split into 512, 512 and 276.
    do
    {
        const uint32_t part = std::min(kVerticesPerPass, count - first);
        unsupported |= ConvertRange(first, part, channels, sourceStreams, sourceChannels, sourceBytes,
                                    destinationStreams, destinationChannels, destinationBytes);
        first += part;
    } while (first < count);
    // Logging waits until the passes are done, so a channel is reported once and not once for each
    // 512 vertices.
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        if ((unsupported & (1u << channel)) == 0)
            continue;
        const ChannelInfo& from = sourceChannels[channel];
        const ChannelInfo& to = destinationChannels[channel];
        ErrorString(FormatString("Unsupported conversion of vertex data (format %d to %d, dimensions %d to %d)",
                                 from.format, to.format, from.GetDimension(), to.GetDimension())
                        .c_str());
    }
}

void ConvertVertexData(uint32_t count, uint32_t channels, const VertexData& source, VertexData& destination)
{
    ConvertVertexChannels(count, channels, source.GetStreams(), source.GetChannels(), source.GetDataPtr(),
                          destination.GetStreams(), destination.GetChannels(), destination.GetDataPtr());
}

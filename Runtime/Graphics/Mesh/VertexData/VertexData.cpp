/*
 * Keeps a mesh's vertices in one memory block of up to four streams, with a record per channel
 * saying where its values lie. SetLayout fills in the records, and UpdateStreams derives strides,
 * stream offsets, the channel mask and the total size from them, so a layout has to be settled
 * before AllocateData can size the block. Resize and the copying constructors carry existing
 * vertices into a new layout, by plain copy where possible and by conversion otherwise. The block
 * may belong to the caller, which m_External records. The functions at the end compute packed
 * single-stream layouts without needing a VertexData.
 */
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Mesh/VertexData/ConvertVertexChannels.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexLayoutBatchable.h"
#include "Runtime/Utilities/ByteSwap.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <utility>

namespace
{
constexpr size_t kVertexDataAlignment = 32;
// Extra bytes behind the vertex data. m_DataSize does not include them, so each allocation has to
// add them itself.
constexpr size_t kVertexDataPadding = 16;

// The contents are uninitialised and the result can be null, so callers test it before writing.
uint8_t* AllocateBlock(uint64_t dataSize)
{
    const size_t size = static_cast<size_t>(dataSize) + kVertexDataPadding;
    return static_cast<uint8_t*>(VORUN_MALLOC_ALIGNED(kMemVertexData, size, kVertexDataAlignment));
}

uint8_t* AllocateZeroedBlock(uint64_t dataSize)
{
    uint8_t* block = AllocateBlock(dataSize);
    if (block != nullptr)
        std::memset(block, 0, static_cast<size_t>(dataSize) + kVertexDataPadding);
    return block;
}
} // namespace

VertexData::VertexData() : m_Channels{}, m_Streams{} {}

VertexData::VertexData(const VertexData& source) : VertexData()
{
    m_OwnerLabel = source.m_OwnerLabel;
    VertexChannelFormats formats;
    source.GetChannelFormats(formats);
    // All source channels are passed as added, which makes SetLayout take each format from the
    // source.
    SetLayout(source.m_VertexCount, source.m_CurrentChannels, 0, source.GetStreamMasks(), formats);
    // A source without a block yields a copy that has the layout but no data either.
    if (source.m_Data == nullptr)
        return;
    AllocateData();
    if (m_Data == nullptr)
        return;
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, static_cast<size_t>(m_DataSize));
    else
        ConvertVertexData(m_VertexCount, m_CurrentChannels, source, *this);
}

VertexData::VertexData(const VertexData& source, uint32_t channels, const VertexStreamMasks& streams,
                       const VertexChannelFormats& formats)
    : VertexData()
{
    m_OwnerLabel = source.m_OwnerLabel;
    SetLayout(source.m_VertexCount, channels, 0, streams, formats);
    if (source.m_Data == nullptr)
        return;
    AllocateData();
    if (m_Data == nullptr)
        return;
    // Only when records and streams match entirely do the bytes mean the same in both blocks,
    // allowing a plain copy.
    const bool same = m_DataSize == source.m_DataSize && m_CurrentChannels == source.m_CurrentChannels &&
                      m_Channels == source.m_Channels &&
                      std::memcmp(m_Streams, source.m_Streams, sizeof(m_Streams)) == 0;
    if (same)
        std::memcpy(m_Data, source.m_Data, static_cast<size_t>(m_DataSize));
    else
        ConvertVertexData(m_VertexCount, channels & source.m_CurrentChannels, source, *this);
}

VertexData::~VertexData() { FreeOwnedBlock(); }

// Frees the block only if this object owns it, and merely forgets an external one. Both fields are
// reset, so a second call does nothing. Layout, count and m_DataSize stay as they were.
void VertexData::FreeOwnedBlock()
{
    if (m_Data != nullptr && !m_External)
        VORUN_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
    m_External = false;
}

// The layout survives, so AllocateData can later provide a fresh block of the same size.
void VertexData::ReleaseData() { FreeOwnedBlock(); }

// Uses the current m_DataSize, so the layout and vertex count must be set first. The old vertices
// are lost, and m_Data is null if the allocation fails.
void VertexData::AllocateData()
{
    FreeOwnedBlock();
    m_Data = AllocateZeroedBlock(m_DataSize);
}

void VertexData::Clear()
{
    FreeOwnedBlock();
    m_Channels = VertexChannelLayout{};
    m_VertexCount = 0;
    // Runs after the records and the count are emptied, because it derives the zero size and empty
    // mask from them.
    UpdateStreams();
}

// Changes only the description and never touches m_Data, so the caller has to bring the block into
// line afterwards.
void VertexData::SetLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                           const VertexStreamMasks& streams, const VertexChannelFormats& formats)
{
    m_VertexCount = vertexCount;
    // Removal comes first, so a channel named in both masks ends up present.
    m_CurrentChannels = (m_CurrentChannels & ~removeChannels) | addChannels;
    uint8_t running[kMaxVertexStreams] = {0, 0, 0, 0};
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        const uint32_t bit = 1u << channel;
        ChannelInfo& info = m_Channels[channel];
        if ((m_CurrentChannels & bit) == 0)
        {
            info = ChannelInfo{};
            continue;
        }
        int stream = 0;
        // If several streams claim a channel, the lowest-numbered one gets it.
        while (stream < kMaxVertexStreams && (streams[stream] & bit) == 0)
            ++stream;
        // The emptied record also takes the channel out of m_CurrentChannels, which UpdateStreams
        // rebuilds from the records.
        if (stream == kMaxVertexStreams)
        {
            ErrorString("Channel missing from vertex stream layout");
            info = ChannelInfo{};
            continue;
        }
        info.stream = static_cast<uint8_t>(stream);
        // Channels that were already there and are not added again keep their format and
        // dimension, but still get a new stream and offset.
        if ((addChannels & bit) != 0)
        {
            info.format = formats[channel].format;
            info.dimension = formats[channel].dimension & 0xF;
        }
        // Channels are packed in index order within a stream. With default formats in one stream,
        // position is at 0, normal at 12, tangent at 24 and colour at 40, for a stride of 44.
        info.offset = running[stream];
        running[stream] = static_cast<uint8_t>(running[stream] + VertexChannelSize(info.format, info.dimension));
    }
    UpdateStreams();
}

// Recomputes everything that follows from m_Channels and m_VertexCount, so it must run after
// either changes.
void VertexData::UpdateStreams()
{
    std::memset(m_Streams, 0, sizeof(m_Streams));
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        const ChannelInfo& info = m_Channels[channel];
        if (info.dimension == 0)
            continue;
        const uint8_t size = VertexChannelSize(info.format, info.dimension);
        VertexStream& stream = m_Streams[info.stream & 3];
        m_VertexSize += size;
        stream.stride = static_cast<uint8_t>(stream.stride + size);
        stream.channelMask |= 1u << channel;
        m_CurrentChannels |= 1u << channel;
    }
    uint64_t total = 0;
    for (VertexStream& stream : m_Streams)
    {
        if (stream.stride == 0)
            continue;
        // Streams start on multiples of 16: 3 vertices of 12 bytes end at 36, so the next stream
        // begins at 48. The end of the last stream is not rounded.
        total = (total + 15) & ~uint64_t(15);
        stream.offset = static_cast<uint32_t>(total);
        // Widened first, as stride times count can exceed 32 bits.
        total += static_cast<uint64_t>(stream.stride) * m_VertexCount;
    }
    m_DataSize = total;
    m_StandardLayout = IsVertexLayoutBatchable(m_Channels);
}

void VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                        const VertexStreamMasks& streams, const VertexChannelFormats& formats)
{
    // SetLayout overwrites the members that describe the old block, so they are saved while they
    // still match its bytes.
    const VertexChannelLayout oldChannels = m_Channels;
    VertexStreams oldStreams;
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    uint8_t* oldData = m_Data;
    const bool oldExternal = m_External;
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const uint64_t oldSize = m_DataSize;

    SetLayout(vertexCount, addChannels, removeChannels, streams, formats);
    if (vertexCount == 0)
    {
        FreeOwnedBlock();
        return;
    }
    // Growing in place is possible only for an owned block whose channels and streams all stay
    // put. With several streams, a new count usually moves the later ones and sends the call down
    // the conversion path.
    if (oldData != nullptr && !oldExternal && oldChannels == m_Channels &&
        std::memcmp(oldStreams, m_Streams, sizeof(oldStreams)) == 0)
    {
        if (oldSize == m_DataSize)
            return;
        const size_t newSize = static_cast<size_t>(m_DataSize) + kVertexDataPadding;
        auto* grown =
            static_cast<uint8_t*>(VORUN_REALLOC_ALIGNED(kMemVertexData, oldData, newSize, kVertexDataAlignment));
        m_Data = grown;
        // When growing, zeroing starts at the old data end, so the new vertices and the padding
        // behind them read as zero.
        if (grown != nullptr && oldSize < newSize)
            std::memset(grown + oldSize, 0, newSize - static_cast<size_t>(oldSize));
        return;
    }
    // Channels present before and after. Without an old block there is nothing to carry over.
    const uint32_t common = oldData != nullptr ? oldMask & m_CurrentChannels : 0;
    // When the kept channels write every byte of every vertex, only the bytes between and after
    // the streams need zeroing.
    bool covered = common == m_CurrentChannels && oldCount >= vertexCount && StreamsArePacked();
    // Dropping the normal can leave every remaining byte covered, but adding a colour cannot,
    // since no old values would fill it.
    for (int channel = 0; covered && channel < kVertexChannelCount; ++channel)
    {
        // An unsupported pair leaves its destination as it was, so it needs the zeroed block.
        const uint8_t from = oldChannels.channels[channel].format;
        const uint8_t to = m_Channels[channel].format;
        if ((common & (1u << channel)) != 0 && !IsVertexFormatConversionSupported(from, to))
            covered = false;
    }
    // A covered block skips the full clear, because conversion is about to overwrite the vertices
    // anyway.
    m_Data = covered ? AllocateBlock(m_DataSize) : AllocateZeroedBlock(m_DataSize);
    // Even if the old block was external, the new one is owned and will be freed here.
    m_External = false;
    if (covered && m_Data != nullptr)
        ZeroOutsideStreams();
    // Only vertices that exist in both sizes are converted; further ones keep the zeros of the new
    // block.
    if (oldData != nullptr && m_Data != nullptr)
        ConvertVertexChannels(oldCount < vertexCount ? oldCount : vertexCount, common, oldStreams, oldChannels, oldData,
                              m_Streams, m_Channels, m_Data);
    // Has to wait until the conversion has read the old block. An external one is left to its
    // owner.
    if (oldData != nullptr && !oldExternal)
        VORUN_FREE(kMemVertexData, oldData);
}

bool VertexData::StreamsArePacked() const
{
    for (const VertexStream& stream : m_Streams)
    {
        // Summed in 32 bits because the stride is kept in 8: channels adding up to 260 bytes would
        // show a stride of 4, and the mismatch is reported here.
        uint32_t bytes = 0;
        for (int channel = 0; channel < kVertexChannelCount; ++channel)
        {
            if ((stream.channelMask & (1u << channel)) != 0)
                bytes += VertexChannelSize(m_Channels[channel].format, m_Channels[channel].dimension);
        }
        if (bytes != stream.stride)
            return false;
    }
    return true;
}

void VertexData::ZeroOutsideStreams()
{
    // Relies on UpdateStreams placing the streams in ascending order, so each gap lies between the
    // previous end and the next offset.
    uint64_t end = 0;
    for (const VertexStream& stream : m_Streams)
    {
        if (stream.stride == 0)
            continue;
        if (stream.offset > end)
            std::memset(m_Data + end, 0, static_cast<size_t>(stream.offset - end));
        end = stream.offset + static_cast<uint64_t>(stream.stride) * m_VertexCount;
    }
    // Clears whatever follows the last stream, including the padding that m_DataSize leaves out.
    std::memset(m_Data + end, 0, static_cast<size_t>(m_DataSize - end) + kVertexDataPadding);
}

VertexStreamMasks VertexData::GetStreamMasks() const
{
    return {m_Streams[0].channelMask, m_Streams[1].channelMask, m_Streams[2].channelMask, m_Streams[3].channelMask};
}

void VertexData::GetChannelFormats(VertexChannelFormats& out) const
{
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
        out[channel] = {m_Channels[channel].format, static_cast<uint8_t>(m_Channels[channel].dimension & 0xF)};
}

// For an absent channel or missing block the pointer is null, which callers must test; the stride
// of 1 carries no meaning then. The vertex number is not compared with m_VertexCount.
StrideIterator VertexData::MakeStrideIterator(int channel, uint32_t vertex) const
{
    if (channel < 0 || channel >= kVertexChannelCount || m_Data == nullptr || !m_Channels[channel].IsValid())
        return {nullptr, 1};
    const ChannelInfo& info = m_Channels[channel];
    const VertexStream& stream = m_Streams[info.stream & 3];
    return {m_Data + stream.offset + info.offset + static_cast<size_t>(vertex) * stream.stride, stream.stride};
}

// The range must lie within m_VertexCount, as nothing here limits it. Channels the layout lacks
// are skipped.
void VertexData::FillChannels(uint32_t firstVertex, uint32_t count, uint32_t channels)
{
    for (int channel = 0; channel < kVertexChannelCount && (1u << channel) <= channels; ++channel)
    {
        if ((channels & (1u << channel)) == 0)
            continue;
        const StrideIterator it = MakeStrideIterator(channel, firstVertex);
        if (it.pointer == nullptr)
            continue;
        const uint8_t size = VertexChannelSize(m_Channels[channel].format, m_Channels[channel].dimension);
        // Colour bytes all become 0xFF, opaque white for a four-byte colour, and other channels
        // become zero.
        const int value = channel == kVertexChannelColor ? 0xFF : 0;
        for (uint32_t v = 0; v < count; ++v)
            std::memset(it.pointer + static_cast<size_t>(v) * it.stride, value, size);
    }
}

// Works in place on the owned or external block, so a second call restores the first state.
void VertexData::SwapEndianness()
{
    if (m_Data == nullptr)
        return;
    for (const VertexStream& stream : m_Streams)
    {
        if (stream.stride == 0)
            continue;
        for (uint32_t v = 0; v < m_VertexCount; ++v)
        {
            uint8_t* vertex = m_Data + stream.offset + static_cast<size_t>(v) * stream.stride;
            // Offsets are summed in channel order, the order in which SetLayout packs a stream.
            uint32_t offset = 0;
            for (int channel = 0; channel < kVertexChannelCount; ++channel)
            {
                if ((stream.channelMask & (1u << channel)) == 0)
                    continue;
                const ChannelInfo& info = m_Channels[channel];
                const uint8_t componentSize = VertexChannelSize(info.format, 1);
                for (int c = 0; c < info.GetDimension(); ++c)
                {
                    uint8_t* component = vertex + offset + c * componentSize;
                    if (info.format == kVertexFormatFloat32)
                    {
                        // Goes through a local word because a component need not lie on a 4-byte
                        // boundary.
                        uint32_t word;
                        std::memcpy(&word, component, 4);
                        word = SwapBytes(word);
                        std::memcpy(component, &word, 4);
                    }
                    else if (info.format == kVertexFormatFloat16)
                        std::swap(component[0], component[1]);
                }
                offset += VertexChannelSize(info.format, info.dimension);
            }
        }
    }
}

// Exchanges the blocks without copying vertices. m_External must travel with m_Data, or the wrong
// object would free a block.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_StandardLayout, other.m_StandardLayout);
    std::swap(m_External, other.m_External);
    std::swap(m_OwnerLabel, other.m_OwnerLabel);
}

// Uses the caller's memory without copying it, so that memory must outlive its use here. The
// channel index is not checked and must be 0 to 11.
void VertexData::InitExternal(void* data, uint32_t vertexCount, int channel, VertexChannelFormatDimension format)
{
    // Must come before m_External is set, since it reads the old flag to decide whether to free.
    FreeOwnedBlock();
    m_Channels[channel].format = format.format;
    m_Channels[channel].dimension = format.dimension & 0xF;
    m_VertexCount = vertexCount;
    UpdateStreams();
    m_Data = static_cast<uint8_t*>(data);
    m_External = true;
}

bool VertexData::ReadChannelsAreValid() const
{
    // Kept in 32 bits so that a total above 255, which an 8-bit stride cannot hold, is seen
    // instead of wrapping.
    uint32_t strides[kMaxVertexStreams] = {0, 0, 0, 0};
    for (const ChannelInfo& info : m_Channels.channels)
    {
        if ((info.dimension & 0xF) == 0)
            continue;
        // Also guards the next statement, which uses format and stream as array indices.
        if (info.format >= kVertexFormatCount || info.stream >= kMaxVertexStreams || (info.dimension & 0xF) > 4)
            return false;
        strides[info.stream] += kVertexFormatComponentSize[info.format] * (info.dimension & 7u);
    }
    for (uint32_t stride : strides)
    {
        if (stride > 255)
            return false;
    }
    // Needs a second pass because strides are complete only after all channels are summed. A
    // Float32 x 3 channel at offset 8 of a 12-byte stream fails, as 8 + 12 is 20.
    for (const ChannelInfo& info : m_Channels.channels)
    {
        if ((info.dimension & 0xF) != 0 &&
            info.offset + kVertexFormatComponentSize[info.format] * (info.dimension & 7u) > strides[info.stream])
            return false;
    }
    return true;
}

// Lays out the explicit and default channels one after another in stream 0 and returns the stride.
// Alias channels take no space. Records of channels in none of the masks are not written.
uint32_t BuildMixedSingleStreamLayout(VertexChannelLayout& out, const VertexChannelFormats& formats,
                                      uint32_t explicitChannels, uint32_t defaultChannels, uint32_t aliasChannels)
{
    const uint32_t layoutChannels = explicitChannels | defaultChannels;
    const uint32_t all = layoutChannels | aliasChannels;
    // As a signed value, an empty mask or one with bit 31 set is not positive; out is then left
    // unchanged.
    if (static_cast<int32_t>(all) <= 0)
        return 0;
    uint32_t running = 0;
    // An alias repeats the nearest laid-out channel before it: with position and colour laid out,
    // an aliased texcoord 0 reads the colour. With none before it, the alias gets this empty,
    // absent record.
    ChannelInfo last{};
    for (int channel = 0; channel < kVertexChannelCount && (1u << channel) <= all; ++channel)
    {
        const uint32_t bit = 1u << channel;
        if ((layoutChannels & bit) != 0)
        {
            // A channel in both masks uses the caller's format.
            const VertexChannelFormatDimension& format =
                (explicitChannels & bit) != 0 ? formats[channel] : kDefaultVertexChannelFormats[channel];
            last = ChannelInfo{0, static_cast<uint8_t>(running), format.format, format.dimension};
            out[channel] = last;
            running += VertexChannelSize(format.format, format.dimension);
        }
        else if ((aliasChannels & bit) != 0)
            out[channel] = last;
    }
    return running;
}

uint32_t BuildSingleStreamLayout(VertexChannelLayout& out, const VertexChannelFormats& formats, uint32_t layoutChannels,
                                 uint32_t aliasChannels)
{
    return BuildMixedSingleStreamLayout(out, formats, layoutChannels, 0, aliasChannels);
}

uint32_t BuildDefaultSingleStreamLayout(VertexChannelLayout& out, uint32_t layoutChannels, uint32_t aliasChannels)
{
    // No channel is explicit, so the formats argument is never consulted.
    return BuildMixedSingleStreamLayout(out, kDefaultVertexChannelFormats, 0, layoutChannels, aliasChannels);
}

uint32_t ComputePackedOffsets(uint32_t channels, const VertexChannelFormats& formats, uint8_t* offsets)
{
    if (static_cast<int32_t>(channels) <= 0)
        return 0;
    uint32_t running = 0;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        if ((channels & (1u << channel)) == 0)
            continue;
        // A null offsets array asks for the total only. Otherwise, entries of absent channels stay
        // untouched; default position and colour give 0 and 12, with 16 returned.
        if (offsets != nullptr)
            offsets[channel] = static_cast<uint8_t>(running);
        running += VertexChannelSize(formats[channel].format, formats[channel].dimension);
    }
    return running;
}

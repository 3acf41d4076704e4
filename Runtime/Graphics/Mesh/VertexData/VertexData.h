#pragma once
// The vertices of a mesh as one block of bytes and the layout of its channels: each present
// channel has a format, a dimension, one of four interleaved streams and an offset inside its
// stream's vertex. Streams lie one after the other, each at a multiple of 16. The block is owned
// (m_DataSize + 16 bytes, 32-aligned, vertex-data label) except for external single-channel views,
// which only serve as conversion sources and destinations. Not locked: the owner serialises use.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct VertexStream
{
    uint32_t channelMask;
    uint32_t offset;
    uint8_t stride;
    uint8_t padding[3];
};
static_assert(sizeof(VertexStream) == 12);

using VertexStreams = VertexStream[kMaxVertexStreams];
// The channel masks of the four streams: a stream assignment.
using VertexStreamMasks = std::array<uint32_t, kMaxVertexStreams>;

struct StrideIterator
{
    uint8_t* pointer;
    uint32_t stride;
};

class VertexData
{
  public:
    VertexData();
    // The copy has the same layout and bytes and the source's owner label.
    VertexData(const VertexData& source);
    // A copy of the source laid out with the given channel set, stream assignment and formats;
    // the source's bytes are converted into it where the layouts differ.
    VertexData(const VertexData& source, uint32_t channels, const VertexStreamMasks& streams,
               const VertexChannelFormats& formats);
    VertexData& operator=(const VertexData&) = delete;
    ~VertexData();

    // Recomputes the layout in place; the vertex bytes are not touched. A channel to keep that no
    // stream names is logged and laid out as absent.
    void SetLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                   const VertexStreamMasks& streams, const VertexChannelFormats& formats);
    // Streams, vertex size, channel set, data size and standard-layout flag from the channel
    // records as they stand.
    void UpdateStreams();
    // SetLayout, then keeps the data of the channels that stay (converted where their layout moved).
    void Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels, const VertexStreamMasks& streams,
                const VertexChannelFormats& formats);

    VertexStreamMasks GetStreamMasks() const;
    // {format, dimension} of every channel; an absent channel gives {format, 0}.
    void GetChannelFormats(VertexChannelFormats& out) const;

    // Null with stride 1 for channel -1, an absent channel or no vertex bytes.
    StrideIterator MakeStrideIterator(int channel, uint32_t vertex = 0) const;
    // Colour bytes become 0xFF whatever the format, every other channel 0.
    void FillChannels(uint32_t firstVertex, uint32_t count, uint32_t channels);
    // Byte-swaps the Float32 and Float16 components of every vertex.
    void SwapEndianness();
    void Swap(VertexData& other);
    void ReleaseData();
    // The one channel at offset 0 of stream 0 over caller-owned bytes; on a fresh VertexData only.
    void InitExternal(void* data, uint32_t vertexCount, int channel, VertexChannelFormatDimension format);
    // Frees the owned block, if any, and allocates a zeroed one of m_DataSize + 16 bytes.
    void AllocateData();
    // Refused layouts (from outside data) leave the object empty: no channels, no vertices.
    void Clear();

    const VertexChannelLayout& GetChannels() const { return m_Channels; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels.channels[channel]; }
    const VertexStream& GetStream(int stream) const { return m_Streams[stream]; }
    const VertexStreams& GetStreams() const { return m_Streams; }
    uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int channel) const { return (m_CurrentChannels & (1u << channel)) != 0; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint64_t GetDataSize() const { return m_DataSize; }
    bool HasStandardLayout() const { return m_StandardLayout; }
    MemLabelId GetOwnerLabel() const { return m_OwnerLabel; }
    void SetOwnerLabel(MemLabelId label) { m_OwnerLabel = label; }

    // The serialized form; VertexDataTransfer.h defines it.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "VertexData"; }

  private:
    // The channel records read from outside data describe a layout this class can hold.
    bool ReadChannelsAreValid() const;
    // Every stream's stride is the sum of its channels' sizes (no gaps inside a vertex).
    bool StreamsArePacked() const;
    // Zeroes the bytes between the streams and after the last, up to the end of the padding.
    void ZeroOutsideStreams();
    void FreeOwnedBlock();

    VertexChannelLayout m_Channels;
    VertexStreams m_Streams;
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint64_t m_DataSize = 0;
    bool m_StandardLayout = true;
    // External views do not own their bytes.
    bool m_External = false;
    MemLabelId m_OwnerLabel = kMemVertexData;
};

// Writes the layout of the channels of one stream (stream 0); returns the stride. Channels only in
// the alias mask copy the record last written for a layout channel. 0 and nothing written when
// the union of the masks is not positive.
uint32_t BuildSingleStreamLayout(VertexChannelLayout& out, const VertexChannelFormats& formats, uint32_t layoutChannels,
                                 uint32_t aliasChannels);
uint32_t BuildDefaultSingleStreamLayout(VertexChannelLayout& out, uint32_t layoutChannels, uint32_t aliasChannels);
uint32_t BuildMixedSingleStreamLayout(VertexChannelLayout& out, const VertexChannelFormats& formats,
                                      uint32_t explicitChannels, uint32_t defaultChannels, uint32_t aliasChannels);
// Running offsets of the mask's channels packed in index order; returns the stride.
uint32_t ComputePackedOffsets(uint32_t channels, const VertexChannelFormats& formats, uint8_t* offsets);

#pragma once
// The channel records of a vertex layout. The twelve records of a layout are also the key of the
// devices' vertex-declaration caches, so they are compared as 48 plain bytes.
#include <cstdint>
#include <cstring>

struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension; // low 4 bits: component count, 0 = absent; layout arithmetic reads 3 bits

    bool IsValid() const { return (dimension & 7) != 0; }
    uint8_t GetDimension() const { return dimension & 7; }
};
static_assert(sizeof(ChannelInfo) == 4);

enum
{
    kShaderChannelCount = 12,
    kMaxVertexStreams = 4,
};

// Twelve channel records in channel order: position, normal, tangent, colour, texcoords 0-7.
struct VertexChannelLayout
{
    ChannelInfo channels[kShaderChannelCount];

    ChannelInfo& operator[](int channel) { return channels[channel]; }
    const ChannelInfo& operator[](int channel) const { return channels[channel]; }

    const uint64_t* Words() const { return reinterpret_cast<const uint64_t*>(channels); }
    // All 48 bytes take part, absent channels and the upper dimension bits included.
    bool operator==(const VertexChannelLayout& other) const
    {
        return std::memcmp(channels, other.channels, sizeof(channels)) == 0;
    }
    bool operator!=(const VertexChannelLayout& other) const { return !(*this == other); }
    // The six 64-bit words compared from the last down to the first.
    bool operator<(const VertexChannelLayout& other) const
    {
        uint64_t mine[6];
        uint64_t theirs[6];
        std::memcpy(mine, channels, sizeof(mine));
        std::memcpy(theirs, other.channels, sizeof(theirs));
        for (int word = 5; word >= 0; --word)
        {
            if (mine[word] != theirs[word])
                return mine[word] < theirs[word];
        }
        return false;
    }
};
static_assert(sizeof(VertexChannelLayout) == 48);

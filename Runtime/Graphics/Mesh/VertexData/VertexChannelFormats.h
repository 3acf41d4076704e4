#pragma once
// The vertex channels, the numeric formats of their components and the default format of each
// channel. A channel's index is its bit in every channel mask.
#include <cstdint>

enum VertexChannel : int32_t
{
    kVertexChannelPosition = 0,
    kVertexChannelNormal = 1,
    kVertexChannelTangent = 2,
    kVertexChannelColor = 3,
    kVertexChannelTexCoord0 = 4,
    kVertexChannelTexCoord7 = 11,
    kVertexChannelCount = 12,
};

constexpr uint32_t kVertexChannelMaskAll = 0xFFF;

enum VertexChannelFormat : uint8_t
{
    kVertexFormatFloat32 = 0,
    kVertexFormatFloat16 = 1,
    kVertexFormatColor = 2,
    kVertexFormatUNorm8 = 3,
    kVertexFormatSNorm8 = 4,
    kVertexFormatUNorm16 = 5,
    kVertexFormatSNorm16 = 6,
    kVertexFormatUInt8 = 7,
    kVertexFormatSInt8 = 8,
    kVertexFormatUInt16 = 9,
    kVertexFormatSInt16 = 10,
    kVertexFormatUInt32 = 11,
    kVertexFormatSInt32 = 12,
    kVertexFormatCount = 13,
};

// One {format, dimension} pair; layouts take twelve of them, one per channel.
struct VertexChannelFormatDimension
{
    uint8_t format;
    uint8_t dimension;
};
static_assert(sizeof(VertexChannelFormatDimension) == 2);

using VertexChannelFormats = VertexChannelFormatDimension[kVertexChannelCount];

// Bytes of one component, by format code.
extern const uint8_t kVertexFormatComponentSize[kVertexFormatCount];
// Position, normal Float32 x 3; tangent Float32 x 4; colour Color x 4; texcoords Float32 x 2.
extern const VertexChannelFormats kDefaultVertexChannelFormats;

// Component size x dimension; 8-bit like all layout arithmetic. A format code outside the table
// (only outside data can hold one) counts as size 0.
inline uint8_t VertexChannelSize(uint8_t format, uint8_t dimension)
{
    return format < kVertexFormatCount ? static_cast<uint8_t>(kVertexFormatComponentSize[format] * (dimension & 7)) : 0;
}

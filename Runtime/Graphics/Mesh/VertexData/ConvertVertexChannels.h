#pragma once
// Copies channels of a range of vertices from one layout into another, converting each component
// from the source channel's format and dimension to the destination's. Allocates nothing and
// keeps no state; an unsupported pair of formats is logged and leaves its destination untouched.
// Both blocks must hold `count` vertices in their layouts.
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"

#include <cstdint>

void ConvertVertexChannels(uint32_t count, uint32_t channels, const VertexStreams& sourceStreams,
                           const VertexChannelLayout& sourceChannels, const uint8_t* sourceBytes,
                           const VertexStreams& destinationStreams, const VertexChannelLayout& destinationChannels,
                           uint8_t* destinationBytes);
void ConvertVertexData(uint32_t count, uint32_t channels, const VertexData& source, VertexData& destination);

// Whether ConvertVertexChannels converts between two different formats.
bool IsVertexFormatConversionSupported(uint8_t sourceFormat, uint8_t destinationFormat);

#pragma once
// The vertex layout of screen-space and camera-facing quads built into the dynamic vertex
// buffer: position (3 floats), colour (4 bytes) and one texture coordinate (2 floats), 24 bytes.
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelLayout.h"

#include <cstring>

inline VertexChannelLayout MakePositionColorUVLayout()
{
    VertexChannelLayout layout;
    std::memset(&layout, 0, sizeof(layout));
    layout.channels[kVertexChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat32, 3};
    layout.channels[kVertexChannelColor] = ChannelInfo{0, 12, kVertexFormatUNorm8, 4};
    layout.channels[kVertexChannelTexCoord0] = ChannelInfo{0, 16, kVertexFormatFloat32, 2};
    return layout;
}

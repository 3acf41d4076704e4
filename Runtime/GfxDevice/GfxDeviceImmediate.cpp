// Immediate mode: vertices written one by one straight into a dynamic-buffer chunk of 768
// vertices, drawn at the end (or when the chunk is full, continuing triangle strips).
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// Counts whole primitives only: 8 triangle vertices give 8 / 3 = 2 and the last two are dropped.
// Very short strips give zero or less (an empty triangle strip -2, an empty line strip -1), which
// is why ImmediateEnd tests for more than zero.
int32_t ImmediatePrimitiveCount(int32_t topology, int32_t vertices)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return vertices / 3;
    case kPrimitiveTriangleStrip: return vertices - 2;
    case kPrimitiveQuads: return vertices / 4;
    case kPrimitiveLines: return vertices / 2;
    case kPrimitiveLineStrip: return vertices - 1;
    default: return vertices;
    }
}

// The chunk's one-stream layout: position, normal, colour and four 3-component texcoords.
VertexChannelLayout MakeImmediateLayout(uint32_t channelMask)
{
    VertexChannelLayout layout{};
    // The offsets must match ImmediateVertexData byte for byte: position ends at 12, normal at 24,
    // the four colour floats at 40, and four texcoords of 12 bytes each end at 88, the vertex
    // stride. A channel missing from the mask is still copied into the chunk; the layout just does
    // not mention it.
    const struct
    {
        int channel;
        uint8_t offset;
        uint8_t dimension;
    } kChannels[] = {{0, 0, 3}, {1, 12, 3}, {3, 24, 4}, {4, 40, 3}, {5, 52, 3}, {6, 64, 3}, {7, 76, 3}};
    for (const auto& entry : kChannels)
    {
        if ((channelMask & (1u << entry.channel)) == 0)
            continue;
        layout.channels[entry.channel] = ChannelInfo{0, entry.offset, 0, entry.dimension};
    }
    return layout;
}
} // namespace

void GfxDevice::ResetImmediateVertex()
{
    if (m_Immediate == nullptr)
        return;
    ImmediateVertexData& vertex = m_Immediate->current;
    std::memset(&vertex, 0, sizeof(vertex));
    // Colour starts as opaque white, so vertices sent without ImmediateColor are not transparent
    // black.
    vertex.color[0] = vertex.color[1] = vertex.color[2] = vertex.color[3] = 1.0f;
}

// A refused chunk leaves the write pointer null, the same mark as no open batch, so
// ImmediateVertex and ImmediateEnd then return at once.
void GfxDevice::OpenImmediateChunk()
{
    ImmediateModeState& state = *m_Immediate;
    state.chunk = DynamicVBOChunkHandle();
    if (GetCachedDynamicVBO().GetChunk(sizeof(ImmediateVertexData), ImmediateModeState::kChunkVertices, 0,
                                       state.topology, &state.chunk))
        state.writePointer = static_cast<uint8_t*>(state.chunk.vbPtr);
    else
        state.writePointer = nullptr;
    state.vertexCount = 0;
}

void GfxDevice::ImmediateBegin(int32_t topology, uint32_t channelMask)
{
    ImmediateModeState& state = *m_Immediate;
    // An open batch wins: the new topology and mask are ignored, and later vertices join the first
    // batch until ImmediateEnd.
    if (state.writePointer != nullptr)
        return;
    state.channelMask = channelMask;
    state.topology = topology;
    state.skipShaderCheck = 0;
    OpenImmediateChunk();
    // Attributes set before the batch begins are lost here; set them after ImmediateBegin.
    ResetImmediateVertex();
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    ImmediateModeState& state = *m_Immediate;
    if (state.writePointer == nullptr)
        return;
    state.current.position[0] = x;
    state.current.position[1] = y;
    state.current.position[2] = z;
    std::memcpy(state.writePointer, &state.current, sizeof(ImmediateVertexData));
    state.writePointer += sizeof(ImmediateVertexData);
    ++state.vertexCount;
    // Keeps the 767th vertex. When the next one fills the chunk, saved and current are the strip's
    // last two vertices.
    if (state.vertexCount == ImmediateModeState::kChunkVertices - 1 && state.topology == kPrimitiveTriangleStrip)
        state.saved = state.current;
    if (state.vertexCount < ImmediateModeState::kChunkVertices)
        return;
    // ImmediateEnd leaves topology, channel mask and current attributes alone, so the new chunk
    // continues the same batch. Since 768 divides by 2, 3 and 4, a full chunk never cuts a line,
    // triangle or quad in two.
    ImmediateEnd();
    OpenImmediateChunk();
    if (state.topology == kPrimitiveTriangleStrip && state.writePointer != nullptr)
    {
        std::memcpy(state.writePointer, &state.saved, sizeof(ImmediateVertexData));
        std::memcpy(state.writePointer + sizeof(ImmediateVertexData), &state.current, sizeof(ImmediateVertexData));
        state.writePointer += 2 * sizeof(ImmediateVertexData);
        state.vertexCount = 2;
    }
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    float* normal = m_Immediate->current.normal;
    normal[0] = x;
    normal[1] = y;
    normal[2] = z;
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    float* color = m_Immediate->current.color;
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        ImmediateTexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
        return;
    float* coords = m_Immediate->current.texCoords[unit];
    coords[0] = x;
    coords[1] = y;
    coords[2] = z;
}

void GfxDevice::ImmediateEnd()
{
    ImmediateModeState& state = *m_Immediate;
    if (state.writePointer == nullptr)
        return;
    const int32_t primitives = ImmediatePrimitiveCount(state.topology, state.vertexCount);
    bool shaderBound = true;
    if (!state.skipShaderCheck && !IsShaderActive(kShaderVertex))
    {
        ErrorString("GL.End requires material.SetPass before!");
        shaderBound = false;
    }
    VertexDeclaration* declaration = GetVertexDeclarationFromCache(MakeImmediateLayout(state.channelMask), 1);
    DynamicVBO& vbo = GetCachedDynamicVBO();
    // The chunk is released even when nothing will be drawn, and before DrawChunk, with the number
    // of vertices really written.
    vbo.ReleaseChunk(state.chunk, static_cast<uint32_t>(state.vertexCount), 0);
    if (primitives > 0 && shaderBound)
        vbo.DrawChunk(state.chunk, declaration, nullptr, 0);
    state.chunk = DynamicVBOChunkHandle();
    state.writePointer = nullptr;
    state.vertexCount = 0;
}

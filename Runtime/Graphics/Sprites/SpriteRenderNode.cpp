/*
 * Draws one sprite node by copying its mesh into a chunk of the device's dynamic vertex buffer,
 * with flips and the renderer colour applied on the way. DrawSpriteRenderNode checks the mesh,
 * FindRideAlong locates the bytes to copy beside each position, and DrawLayoutFor supplies the
 * matching output layout. The chunk is filled and released, then properties and stencil state are
 * set, and the draw comes last. A mesh that does not fit the expected layout is skipped without a
 * message.
 */
#include "Runtime/Graphics/Sprites/SpriteRenderNode.h"

#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cstring>

namespace
{
FastPropertyName g_RendererColorName("_RendererColor");
FastPropertyName g_FlipName("_Flip");

// The declaration list sprite draws share in the device's cache.
constexpr int kSpriteDeclarationList = 2;

// The bytes that ride along with the positions: the present channels from the first one after
// position (colour when the node's colour replaces it) through texture coordinate 7, which
// must lie back to back in one stream.
struct RideAlong
{
    // Points at the first vertex's extra bytes, and stays null when no such channel is present.
    const uint8_t* start = nullptr;
    uint32_t stride = 0;
    uint32_t bytes = 0;
    // Mask of the channels found, which the caller adds to the draw layout.
    uint32_t channels = 0;
};

// Walks the channels in order and requires each to start where the previous one ended, so one
// block copy per vertex can carry them all. With position in bytes 0 to 11 and a two-float uv at
// offset 12 of a 20-byte stride, it finds 8 bytes from offset 12.
bool FindRideAlong(const VertexData& data, int firstChannel, RideAlong& out)
{
    const uint32_t mask = data.GetChannelMask();
    int expectedOffset = -1;
    int stream = -1;
    // Stops once the channel's bit exceeds the whole mask, as no higher channel can be present.
    for (int channel = firstChannel; channel < kVertexChannelCount && (1u << channel) <= mask; ++channel)
    {
        const ChannelInfo& info = data.GetChannel(channel);
        if (!data.HasChannel(channel) || !info.IsValid())
            continue;
        const uint32_t size = VertexChannelSize(info.format, info.dimension);
        if (stream < 0)
        {
            // The first channel found fixes the stream and the starting offset for the rest.
            stream = info.stream;
            out.stride = data.GetStream(stream).stride;
            out.start = data.GetDataPtr() + data.GetStream(stream).offset + info.offset;
            expectedOffset = info.offset;
        }
        // A gap, another order or a second stream would make the single copy pick up wrong bytes.
        if (info.stream != stream || info.offset != expectedOffset)
            return false;
        expectedOffset += int(size);
        out.bytes += size;
        out.channels |= 1u << channel;
    }
    // Finding nothing is a success with zero bytes; otherwise the run must end within the stride.
    return stream < 0 || uint32_t(expectedOffset) <= out.stride;
}

// The draw layout of the last sprite mesh layout drawn: consecutive sprites share one, so the
// layout is built once for a run of them. Plain data, so no device or cache lifetime matters.
// One per drawing thread.
struct SpriteDrawLayout
{
    // The mesh's channel layout and the channel mask together form the key; layout and stride are
    // the result built from them.
    VertexChannelLayout source{};
    uint32_t channels = 0;
    VertexChannelLayout layout{};
    uint32_t stride = 0;
    bool valid = false;
};
thread_local SpriteDrawLayout t_LastSpriteDrawLayout;

// The returned reference points at the thread's single entry, so it holds only until a call with
// another layout overwrites it.
const SpriteDrawLayout& DrawLayoutFor(const VertexData& data, uint32_t layoutChannels)
{
    SpriteDrawLayout& cached = t_LastSpriteDrawLayout;
    if (cached.valid && cached.channels == layoutChannels && cached.source == data.GetChannels())
        return cached;
    VertexChannelFormats formats;
    data.GetChannelFormats(formats);
    // The renderer colour is written as one packed 32-bit word, four bytes of 8 bits each.
    formats[kVertexChannelColor] = VertexChannelFormatDimension{kVertexFormatUNorm8, 4};
    cached.source = data.GetChannels();
    cached.channels = layoutChannels;
    // Reset first, so channels of the previous layout do not linger in the new one.
    cached.layout = VertexChannelLayout{};
    cached.stride = BuildSingleStreamLayout(cached.layout, formats, layoutChannels, 0);
    cached.valid = true;
    return cached;
}
} // namespace

void DrawSpriteRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels, int32_t materialIndex)
{
    GfxDevice& device = GetGfxDevice();
    const RenderNode& node = queue.GetNode(nodeIndex);
    const auto* sprite = static_cast<const SpriteRenderNodeData*>(node.rendererData);
    if (sprite == nullptr || sprite->mesh == nullptr)
        return;
    const SharedMeshData& mesh = *sprite->mesh;
    const VertexData& data = mesh.vertexData;
    const ChannelInfo& position = data.GetChannel(kVertexChannelPosition);
    const uint32_t vertexCount = data.GetVertexCount();
    const uint32_t indexCount = uint32_t(mesh.indexBuffer.size() / sizeof(uint16_t));
    // The transform below reads three floats per position from stream 0 and the indices are copied
    // as 16-bit values, so any other shape is left undrawn.
    if (mesh.indexFormat != 0 || vertexCount == 0 || indexCount == 0 || data.GetDataPtr() == nullptr ||
        !data.HasChannel(kVertexChannelPosition) || position.stream != 0 || position.format != kVertexFormatFloat32 ||
        position.GetDimension() != 3)
        return;

    const bool writeColor = (channels & (1u << kVertexChannelColor)) != 0;
    RideAlong extra;
    // When the node supplies the colour, the search starts after the colour channel, so the mesh's
    // own colour is not copied as well.
    if (!FindRideAlong(data, writeColor ? kVertexChannelColor + 1 : kVertexChannelColor, extra))
        return;

    // For a mesh with position and a two-float uv plus the node's colour, a vertex takes 12 + 4 +
    // 8 = 24 bytes.
    const uint32_t layoutChannels =
        (1u << kVertexChannelPosition) | (writeColor ? 1u << kVertexChannelColor : 0u) | extra.channels;
    const SpriteDrawLayout& drawLayout = DrawLayoutFor(data, layoutChannels);
    const uint32_t stride = drawLayout.stride;
    VertexDeclaration* declaration = device.GetVertexDeclarationFromCache(drawLayout.layout, kSpriteDeclarationList);

    DynamicVBO& vbo = device.GetCachedDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // Without room in the buffer the sprite is not drawn in this call.
    if (!vbo.GetChunk(stride, vertexCount, indexCount, 0, &chunk) || chunk.vbPtr == nullptr || chunk.ibPtr == nullptr)
        return;

    const ColorRGBA32 color =
        Sprite::ColorToVertexColor(ColorRGBAf(sprite->color[0], sprite->color[1], sprite->color[2], sprite->color[3]));
    uint32_t colorWord = 0;
    std::memcpy(&colorWord, &color, sizeof(colorWord));
    // The indices need no change, because the vertices are written to the chunk in their original
    // order.
    std::memcpy(chunk.ibPtr, mesh.indexBuffer.data(), size_t(indexCount) * sizeof(uint16_t));
    // Negating the constants changes nothing here (no constant normal or tangent is written) but
    // lets the transform take its sprite kernel.
    uint32_t flags = writeColor ? uint32_t(kTransformConstantColor | kTransformNegateConstants) : 0u;
    // The low byte of flip mirrors X and the bits above it mirror Y: 0x0001 flips X, 0x0100 flips
    // Y and 0x0101 flips both.
    flags |= (sprite->flip & 0xFF) != 0 ? uint32_t(kTransformMirrorX) : 0u;
    flags |= (sprite->flip >> 8) != 0 ? uint32_t(kTransformMirrorY) : 0u;
    const uint8_t* positions = data.GetDataPtr() + data.GetStream(0).offset + position.offset;
    // The identity matrix keeps positions in their stored space, so only the mirror flags alter
    // them. A null extra pointer goes with zero extra bytes.
    TransformVertices(chunk.vbPtr, Matrix4x4f::identity, vertexCount, positions, data.GetStream(0).stride,
                      extra.bytes != 0 ? extra.start : nullptr, extra.stride, extra.bytes, flags, colorWord);
    // Writing is finished here; the chunk is released with its final counts before it is drawn.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);

    // Properties and stencil state must be on the device before DrawChunk, which uses what is set
    // at that moment.
    ApplyRenderNodeCustomProperties(device, node, uint32_t(materialIndex));
    // Zero leaves the device's current stencil state in place.
    if (sprite->maskInteraction != 0)
        Sprite::SetMaskInteractionStencilState(
            Sprite::CreateMaskInteractionStencilState(int32_t(sprite->maskInteraction)));
    vbo.DrawChunk(chunk, declaration, nullptr, 0);
}

namespace
{
// Sprite nodes are recognised (by instancing) through the installed draw function.
RegisterRuntimeInitializeAndCleanup
    g_SpriteRenderNodeDrawCallback([](void*) { SetSpriteRenderNodeDrawCallback(&DrawSpriteRenderNode); },
                                   [](void*) { SetSpriteRenderNodeDrawCallback(nullptr); });
} // namespace

const FastPropertyName& GetSpriteRendererColorPropertyName() { return g_RendererColorName; }
const FastPropertyName& GetSpriteFlipPropertyName() { return g_FlipName; }

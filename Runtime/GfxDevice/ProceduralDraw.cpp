/*
 * Issues draws without vertex buffers and counts them in the frame statistics. Requests the
 * platform cannot serve log an error and return before anything is drawn or counted. Quads become
 * indexed triangles where the platform has no quad topology, which only the direct draw can do.
 */
#include "Runtime/GfxDevice/ProceduralDraw.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr uint32_t kIndirectCapabilities = 0x4800;
// 16384 quads have 65536 vertices, the most that 16-bit indices (0 to 65535) can address.
constexpr int32_t kMaxSixteenBitQuads = 16384;

void CountDraw(GfxDevice& device, uint64_t vertices)
{
    GfxFrameDrawStats& stats = device.GetFrameStats().draw;
    ++stats.drawCalls;
    ++stats.batchedDrawCalls;
    stats.vertices += vertices;
}
} // namespace

void DrawProcedural(GfxDevice& device, int32_t topology, int32_t vertexCount, int32_t instanceCount)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (instanceCount >= 2 && !caps.HasInstancing())
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    // Counts of 0 or below are counted as one instance here, while the device receives the value
    // unchanged.
    const uint64_t instances = static_cast<uint64_t>(instanceCount > 0 ? instanceCount : 1);
    if (topology != kPrimitiveQuads || caps.supportsQuadTopology)
    {
        device.DrawNullGeometry(topology, vertexCount, instanceCount);
        CountDraw(device, static_cast<uint64_t>(vertexCount > 0 ? vertexCount : 0) * instances);
        return;
    }
    if (vertexCount < 4)
        return;
    // Whole quads only: 10 vertices give 2 quads and 12 indices, two triangles for each quad.
    const int32_t quads = vertexCount / 4;
    if (quads > kMaxSixteenBitQuads && !caps.supports32BitIndexBuffer)
    {
        ErrorString("Too much quads for DrawProcedural (platform does not support 32bits index buffer)");
        return;
    }
    GfxBuffer* indices = device.GetQuadIndexBuffer(quads);
    if (indices == nullptr)
    {
        ErrorString("Unable to create ProceduralQuad Index Buffer");
        return;
    }
    device.DrawIndexedNullGeometry(kPrimitiveTriangles, indices, quads * 6, instanceCount, 0);
    CountDraw(device, static_cast<uint64_t>(vertexCount) * instances);
}

void DrawProceduralIndirect(GfxDevice& device, int32_t topology, GfxBuffer* argumentBuffer, uint32_t argumentOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Both bits must be set, hence the comparison with the mask instead of a test for non-zero.
    if ((caps.shaderCapabilityBits & kIndirectCapabilities) != kIndirectCapabilities)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (argumentBuffer == nullptr)
    {
        ErrorString("Graphics.DrawProceduralIndirect with invalid buffer");
        return;
    }
    // The replacement in DrawProcedural needs the vertex count to size its index buffer, and here
    // that count is only in the argument buffer.
    if (topology == kPrimitiveQuads && !caps.supportsQuadTopology)
    {
        ErrorString("DrawProceduralIndirect can't draw quads if platform does not support quad topology");
        return;
    }
    device.DrawNullGeometryIndirect(topology, argumentBuffer, argumentOffset);
    // For the same reason the statistics count a single vertex.
    CountDraw(device, 1);
}

#pragma once
// Draws without vertex buffers, as command buffers run them (Graphics.DrawProcedural and
// Graphics.DrawProceduralIndirect). Quads on a device without native quads draw as triangles
// through the device's shared quad index buffer. Refused draws log their error and draw nothing.
// Main thread (or wherever the device is driven).
#include <cstdint>

class GfxBuffer;
class GfxDevice;

void DrawProcedural(GfxDevice& device, int32_t topology, int32_t vertexCount, int32_t instanceCount);
void DrawProceduralIndirect(GfxDevice& device, int32_t topology, GfxBuffer* argumentBuffer, uint32_t argumentOffset);

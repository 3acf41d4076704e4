#pragma once
// The buffers and range of one draw of one sub-mesh: what the mesh's GPU data, a renderer's extra
// streams and the device's default stream give a draw call.
#include "Runtime/Graphics/Mesh/MeshGpuData.h"
#include "Runtime/Graphics/Mesh/VertexData/SubMesh.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelLayout.h"

#include <cstdint>

class GfxBuffer;
class GfxDevice;
class VertexDeclaration;

// The buffers of one draw.
struct MeshDrawBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    int32_t streamCount = 0;
    struct Stream
    {
        GfxBuffer* buffer = nullptr;
        uint32_t stride = 0;
    } streams[kMaxVertexStreams];
    VertexDeclaration* vertexDeclaration = nullptr;

    void Clear() { *this = MeshDrawBuffers(); }
};

// The range of one draw.
struct DrawBuffersRange
{
    int32_t topology = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(DrawBuffersRange) == 28);

// Appends the device's default vertex buffer (kind 0) when the draw needs it and a slot is free.
void AddDefaultVertexStreamIfNeeded(GfxDevice& device, MeshDrawBuffers& buffers, uint32_t vertexCount, uint32_t wanted,
                                    uint32_t available);

// The sub-mesh's range; quads without tessellation, and strips with it, draw their triangle-list
// form.
DrawBuffersRange MakeSubMeshDrawRange(const SubMesh& subMesh, bool tessellationActive);
// A hull or domain program is bound.
bool IsTessellationActive(GfxDevice& device);

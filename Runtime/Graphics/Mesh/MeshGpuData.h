#pragma once
// The GPU side of a mesh: its index buffer, up to four vertex buffers and the vertex format. The
// mesh holds one reference; the upload code fills the record.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <atomic>
#include <cstdint>

class GfxBuffer;
class MeshVertexFormat;

struct MeshGpuData
{
    struct StreamSlot
    {
        GfxBuffer* buffer = nullptr;
        uint32_t stride = 0;
        // What the buffer was created with; an upload with the same descriptor may reuse it.
        GfxBufferDesc desc{};
    };

    explicit MeshGpuData(MemLabelId inLabel) : label(inLabel) {}

    MemLabelId label;
    std::atomic<int32_t> refCount{1};
    GfxBuffer* indexBuffer = nullptr;
    GfxBufferDesc indexDesc{};
    StreamSlot streams[4];
    MeshVertexFormat* vertexFormat = nullptr;
};

// Drops one reference; at zero frees the record with its label.
void ReleaseMeshGpuData(MeshGpuData* data);

#pragma once
// The key of a render pipeline state: everything a draw fixes in the pipeline. It is zero-filled
// before its fields are set and hashed and compared as raw bytes.
#include <cstdint>
#include <cstring>

class GpuProgramMetal;
class VertexDeclarationMetal;
struct DeviceBlendState;

namespace metal
{
struct PipeKey
{
    const GpuProgramMetal* vertexProgram;
    const GpuProgramMetal* fragmentProgram;
    const VertexDeclarationMetal* vertexDeclaration;
    const DeviceBlendState* blendState;
    uint64_t fragmentRemapKey;
    uint16_t attachmentFormatIndex;
    uint16_t vertexBufferBase;
    uint8_t tessellated;
    // 255: the draw has no such stream; 0: one element repeats for every vertex.
    uint8_t streamStrides[4];
    uint8_t padding[7];

    static PipeKey Zeroed()
    {
        PipeKey key;
        std::memset(static_cast<void*>(&key), 0, sizeof(key));
        return key;
    }
};
static_assert(sizeof(PipeKey) == 56);
} // namespace metal

#pragma once
// What a compute kernel has bound, as the device receives it (GfxDevice::UpdateComputeResources).
#include <cstdint>
#include <vector>

class GfxBuffer;

struct ComputeShaderResources
{
    struct RandomWrite
    {
        GfxBuffer* buffer = nullptr;
        int32_t textureID = 0;
        int32_t valueWord = 0;
        uint32_t flags = 0;
    };
    static constexpr uint32_t kRandomWriteTexture = 0x80000000u;

    std::vector<int32_t> constantBufferBindIndex;
    std::vector<int32_t> textureIDs;
    std::vector<int32_t> textureWords;
    std::vector<GfxBuffer*> buffers;
    std::vector<RandomWrite> randomWrites;
};

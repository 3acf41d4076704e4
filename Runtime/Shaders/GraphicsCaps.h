#pragma once
// What the active device can do, filled by the device at creation. Only the capabilities the
// device layer reads are here so far; everything else grows with the shader system.
#include <cstdint>

struct GraphicsCaps
{
    int32_t activeTier = 0;
    int32_t maxRenderTextureSize = 4096;
    // Clip-space depth runs from -1 to 1 (OpenGL ES); false means 0 to 1.
    bool clipDepthMinusOneToOne = false;
    bool usesReverseZ = false;
    // Whether draws need the default vertex buffers for channels a mesh lacks.
    bool requiresDefaultVertexBuffers = true;
    bool has32BitIndexBuffer = true;
    // Load and store actions may say "contents not needed".
    bool hasLoadStoreActionHint = false;
    bool hasGPUFences = false;
    bool hasInstancing = false;
    uint32_t maxConstantBufferSize = 0;
    // The GL ES program types the device compiles, compared in order.
    static constexpr int kMaxSupportedProgramTypes = 10;
    int32_t supportedProgramTypes[kMaxSupportedProgramTypes] = {};
    int32_t supportedProgramTypeCount = 0;

    bool SupportsProgramType(int32_t programType) const;
};

// One process-wide record; main thread writes it at device creation, any thread reads it.
GraphicsCaps& GetGraphicsCaps();
// Puts the record back to its defaults (device destruction).
void CleanupGraphicsCaps();

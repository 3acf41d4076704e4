#pragma once
// What the active device can do, filled by the device at creation. Only the capabilities the
// device layer reads are here so far; everything else grows with the shader system.
#include <cstdint>

// The OpenGL ES device's own block at the end of the record; only that device reads it.
struct GraphicsCapsGLES
{
    // The device's final GLContextLevel (0 none, 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 with the
    // extension pack, 5 to 12 desktop 3.2 to 4.5).
    int32_t level = 0;
    bool hasDebugLabel = false;
    bool hasNVCoverageSample = false;
    // KHR_debug labels and messages instead of the EXT forms; the probe never sets it.
    bool hasKHRDebug = false;
    // Driver workaround: binding an index buffer re-binds the last vertex buffer. Unset here.
    bool rebindArrayBufferAfterIndexBuffer = false;
};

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
    bool hasMultisample = false;
    GraphicsCapsGLES gles;
};

// One process-wide record; main thread writes it at device creation, any thread reads it.
GraphicsCaps& GetGraphicsCaps();
// Puts the record back to its defaults (device destruction).
void CleanupGraphicsCaps();

#pragma once
// The rendering surface every screen owns: the request it is made from, the record's head that
// both rendering APIs share (the engine's handles, the sizes, what the request asked for), and
// the recreation that works out, from the request and the screen's new size, which of a variant's
// steps run. The engine always draws into engineColorBuffer/engineDepthBuffer; the shell decides
// whether those are the screen's own buffers or an off-screen target. Main thread.
#include "Classes/Services/CVTextureCache.h"

#include <cstdint>

struct RenderSurfaceBase;

// What a rendering surface is made with (eight 32-bit fields, non-zero is true).
struct RenderingSurfaceParams
{
    int32_t sampleCount = 0;  // 0 or 1: no multisampling
    int32_t renderWidth = 0;  // 0 or less: the screen's width
    int32_t renderHeight = 0; // 0 or less: the screen's height
    int32_t useSRGB = 0;
    int32_t useWideColor = 0;
    int32_t framebufferOnly = 0;
    int32_t noDepthStencil = 0;
    int32_t useTextureCache = 0;
};
static_assert(sizeof(RenderingSurfaceParams) == 32);

struct VorunDisplaySurfaceBase
{
    RenderSurfaceBase* engineColorBuffer = nullptr;
    RenderSurfaceBase* engineDepthBuffer = nullptr;
    // The screen's own buffer when the engine draws elsewhere, and a depth without storage.
    RenderSurfaceBase* systemColorBuffer = nullptr;
    RenderSurfaceBase* systemDepthBuffer = nullptr;
    // The texture cache, its texture and the pixel buffer behind an off-screen target made through
    // a cache; null otherwise.
    CVTextureCacheRef cvTextureCache;
    CVTextureRef cvTextureCacheTexture;
    CVPixelBufferRef cvPixelBuffer;
    uint32_t targetWidth = 0;
    uint32_t targetHeight = 0;
    uint32_t systemWidth = 0;
    uint32_t systemHeight = 0;
    int32_t sampleCount = 0; // 0 when multisampling is not supported
    int32_t useTextureCache = 0;
    int32_t useSRGB = 0;
    int32_t useWideColor = 0;
    int32_t noDepthStencil = 0;
    int32_t captureAllowed = 0;
    int32_t api = 0; // VorunRenderingAPI of the variant, written once
};

// True once graphics start on an API that multisamples (OpenGL ES 3, OpenGL ES 2 with the
// multisample extension, Metal); written before the first surface, read afterwards.
bool IsDisplayMultisampleSupported();
void SetDisplayMultisampleSupported(bool supported);

// One variant's steps; each "create" replaces what exists.
struct DisplaySurfaceSteps
{
    void (*createSystem)(VorunDisplaySurfaceBase& surface);
    void (*createTarget)(VorunDisplaySurfaceBase& surface);
    void (*createDepth)(VorunDisplaySurfaceBase& surface);
    void (*createEngineBuffers)(VorunDisplaySurfaceBase& surface);
    // The screen's buffer does not exist yet (and must be made whatever the sizes say).
    bool (*isSystemMissing)(const VorunDisplaySurfaceBase& surface);
    // Optional: takes what only this variant keeps of the request, before the screen's buffer.
    void (*storeVariantRequest)(VorunDisplaySurfaceBase& surface, const RenderingSurfaceParams& request);
    // The frame steps the display manager runs for a screen, on the graphics device's thread.
    void (*startFrame)(VorunDisplaySurfaceBase& surface);
    void (*endFrame)(VorunDisplaySurfaceBase& surface);
    void (*preparePresent)(VorunDisplaySurfaceBase& surface);
    void (*present)(VorunDisplaySurfaceBase& surface);
};

// Which steps a recreation ran.
enum DisplaySurfaceRecreated : uint32_t
{
    kRecreatedSystem = 1u << 0,
    kRecreatedTarget = 1u << 1,
    kRecreatedDepth = 1u << 2,
    kRecreatedEngineBuffers = 1u << 3,
};

// Stores the request into the record for a screen buffer of systemWidth x systemHeight pixels and
// runs the steps the changes call for; answers the DisplaySurfaceRecreated bits of what ran.
uint32_t RecreateDisplaySurface(VorunDisplaySurfaceBase& surface, const RenderingSurfaceParams& request,
                                uint32_t systemWidth, uint32_t systemHeight, const DisplaySurfaceSteps& steps);

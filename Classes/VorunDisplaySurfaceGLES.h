#pragma once
// The main display's OpenGL ES surface on this host: its context, the system framebuffer whose
// colour renderbuffer is the view's layer storage, its depth and stencil renderbuffer, and the
// engine's surfaces for the two, which the device renders into as its back buffer. There is no
// multisampling and no off-screen target, so the steps before a present only discard what the
// screen does not show. Main thread.
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/QuartzCore/CAEAGLLayer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// What a rendering surface is made with; the surface keeps the record it was last made with.
struct RenderingSurfaceParams
{
    int32_t sampleCount = 0;
    int32_t renderWidth = 0;
    int32_t renderHeight = 0;
    bool useSRGB = false;
    bool useWideColor = false;
    bool framebufferOnly = false;
    bool noDepthStencil = false;
    bool useTextureCache = false;
};

struct VorunDisplaySurfaceGLES
{
    RenderingSurfaceParams params;
    EAGLContext* context = nullptr;
    CAEAGLLayer* layer = nullptr;
    uint32_t systemFramebuffer = 0;
    uint32_t systemColorRenderbuffer = 0;
    uint32_t depthRenderbuffer = 0;
    bool discardFramebufferSupported = false;
    // The engine's surfaces for the system colour renderbuffer and the depth renderbuffer (one
    // without storage when the surface has no depth); made on first use, updated in place.
    RenderSurfaceBase* engineColorBuffer = nullptr;
    RenderSurfaceBase* engineDepthBuffer = nullptr;
};

// Takes the context and the layer, and the capability flags: discarding is core on API 3 and the
// discard extension's on API 2.
void InitRenderingGLES(VorunDisplaySurfaceGLES& surface, EAGLContext* context, CAEAGLLayer& layer);
// After the layer's storage was made: the framebuffer and renderbuffer it renders into.
void UpdateSystemBuffersGLES(VorunDisplaySurfaceGLES& surface);
// Replaces the depth and stencil renderbuffer of the system framebuffer with one of its size
// (none when the parameters ask for no depth), in the surface's context.
void CreateDepthGLES(VorunDisplaySurfaceGLES& surface, int32_t width, int32_t height);
// Makes or updates the engine's surfaces for the system colour and the depth renderbuffers, and
// registers the system framebuffer for the pair with the OpenGL ES device; nothing without one.
void CreateEngineBuffersGLES(VorunDisplaySurfaceGLES& surface, int32_t width, int32_t height);
// Destroys the engine's surfaces (and with them the renderbuffers they stand for) before the
// graphics device goes away.
void DestroyEngineBuffersGLES(VorunDisplaySurfaceGLES& surface);
// The engine side of a main surface's recreation on OpenGL ES: the pair becomes the device's back
// buffer and its current render targets; nothing without an OpenGL ES device or a colour surface.
void VorunUpdateMainDisplaySurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Discards the depth and stencil of the system framebuffer, in the surface's context.
void PreparePresentGLES(VorunDisplaySurfaceGLES& surface);
// Presents the system colour renderbuffer through the layer; false when there is none or the
// layer could not present it.
bool GLESSurfacePresent(VorunDisplaySurfaceGLES& surface);

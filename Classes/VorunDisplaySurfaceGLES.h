#pragma once
// The main display's OpenGL ES surface on this host: its context and the system framebuffer whose
// colour renderbuffer is the view's layer storage. There is no multisampling and no off-screen
// target, so the steps before a present only discard what the screen does not show. Main thread.
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/QuartzCore/CAEAGLLayer.h"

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
    bool discardFramebufferSupported = false;
};

// Takes the context and the layer, and the capability flags: discarding is core on API 3 and the
// discard extension's on API 2.
void InitRenderingGLES(VorunDisplaySurfaceGLES& surface, EAGLContext* context, CAEAGLLayer& layer);
// After the layer's storage was made: the framebuffer and renderbuffer it renders into.
void UpdateSystemBuffersGLES(VorunDisplaySurfaceGLES& surface);
// Discards the depth and stencil of the system framebuffer, in the surface's context.
void PreparePresentGLES(VorunDisplaySurfaceGLES& surface);
// Presents the system colour renderbuffer through the layer; false when there is none or the
// layer could not present it.
bool GLESSurfacePresent(VorunDisplaySurfaceGLES& surface);

#pragma once
// The OpenGL ES variant of a screen's rendering surface: the screen's framebuffer whose colour
// renderbuffer takes its storage from the view's layer, an off-screen target (a texture of the
// requested size) when the engine draws at another size or through a texture cache, a multisample
// framebuffer for 2 or more samples where multisampling is supported, the depth and stencil
// renderbuffer, and the engine's handles for them. Every step runs in the surface's context, and
// each "create" replaces what exists. Before a present the surface resolves the multisample
// buffer, copies the target onto the screen's buffer and discards what the screen does not show.
// Main thread.
#include "Classes/Services/VorunDisplaySurface.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/QuartzCore/GL/CAEAGLLayer.h"

#include <cstdint>

struct VorunDisplaySurfaceGLES : VorunDisplaySurfaceBase
{
    // The view's layer and the screen's context; the display connection keeps both alive.
    CAEAGLLayer* layer = nullptr;
    EAGLContext* context = nullptr;
    uint32_t systemFramebuffer = 0;
    uint32_t systemColorRenderbuffer = 0;
    // The off-screen target; 0 when the engine draws into the screen's buffer.
    uint32_t targetFramebuffer = 0;
    uint32_t targetColorTexture = 0;
    // The multisample buffer; 0 without multisampling.
    uint32_t msaaFramebuffer = 0;
    uint32_t msaaColorRenderbuffer = 0;
    // The target's texture when a multisample and an off-screen framebuffer both exist.
    RenderSurfaceBase* resolvedColorBuffer = nullptr;
    uint32_t depthRenderbuffer = 0;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
};

// The capability flags of the OpenGL ES surfaces, false until InitRenderingGLES.
struct DisplayCapsGLES
{
    bool discardFramebufferSupported = false;
    bool packedDepthStencilSupported = false;
};
const DisplayCapsGLES& GetDisplayCapsGLES();
// Once graphics start on OpenGL ES, with the selection context current: API 3 has discarding,
// multisampling and packed depth-stencil; API 2 has what its extensions say. Any other selected
// API is an assertion failure.
void InitRenderingGLES();

void GLESSurfaceCreateSystem(VorunDisplaySurfaceBase& surface);
void GLESSurfaceDestroySystem(VorunDisplaySurfaceBase& surface);
void GLESSurfaceCreateTarget(VorunDisplaySurfaceBase& surface);
void GLESSurfaceDestroyTarget(VorunDisplaySurfaceBase& surface);
void GLESSurfaceCreateDepth(VorunDisplaySurfaceBase& surface);
void GLESSurfaceDestroyDepth(VorunDisplaySurfaceBase& surface);
// Needs the OpenGL ES device; every handle is made on first use and updated in place afterwards.
void GLESSurfaceCreateEngineBuffers(VorunDisplaySurfaceBase& surface);
void GLESSurfaceDestroyEngineBuffers(VorunDisplaySurfaceBase& surface);
inline void GLESSurfaceStartFrame(VorunDisplaySurfaceBase&) {}
inline void GLESSurfaceEndFrame(VorunDisplaySurfaceBase&) {}
// Resolve, the copy to the screen (in the main screen's context) and the discards.
void PreparePresentGLES(VorunDisplaySurfaceBase& surface);
// Presents the screen's renderbuffer through the layer; false when there is none or the layer
// could not present it.
bool GLESSurfacePresent(VorunDisplaySurfaceBase& surface);
// The recreation steps of this variant.
const DisplaySurfaceSteps& GetDisplaySurfaceStepsGLES();

// The engine side of a main surface's recreation on OpenGL ES: the pair becomes the device's back
// buffer and its current render targets; nothing without an OpenGL ES device or a colour surface.
void VorunUpdateMainDisplaySurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);

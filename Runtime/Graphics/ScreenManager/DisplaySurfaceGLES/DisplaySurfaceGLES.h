#pragma once
// The engine side of the shell's display buffers on OpenGL ES: the surface parameters the shell
// asks for, the engine render surfaces that stand for the buffers it made, and the display's
// targets handed to the device without change detection. Main thread, with the device's
// context current.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include <cstdint>

class GfxDeviceGLES;

// The current quality level's anti-aliasing, clamped to 0..4; fallback without quality settings.
int32_t QuerySurfaceMSAASamples(int32_t fallback);
// True when the project renders in linear colour space.
bool QuerySurfaceSRGB();
// True when the effective display colour gamut is Display P3 (3).
bool QuerySurfaceWideColor();
// Gamut 0 is always accepted; gamut 3 (Display P3) only on a P3 main screen with a device whose
// capabilities have hasWideColor set.
bool AcceptDisplayColorGamut(int32_t gamut);
// The first gamut of the player settings' list that AcceptDisplayColorGamut accepts, 0 when none
// is or there are no player settings; worked out once per player-settings instance.
int32_t GetEffectiveColorGamut();
// The player settings' "disableDepthAndStencilBuffers" and "metalFramebufferOnly".
bool QuerySurfaceNoDepth();
bool QuerySurfaceFramebufferOnly();

// Makes or updates the surface for a GL texture the shell made: the surface gets a texture id when
// it has none, the name is registered under it, and the record is rebuilt from the request.
// Nothing happens without a surface or a name; returns the surface.
RenderSurfaceGLES* WrapGLDisplayBuffer(GfxDeviceGLES& device, RenderSurfaceGLES* surface, bool color, uint32_t name,
                                       const RenderSurfaceDescGLES& request);
// Makes or updates the surface for a GL renderbuffer the shell made, of the GL internal format and
// the request's size; allocated when none is given (a surface that stood for a shell texture
// forgets that texture's record). Returns the surface.
RenderSurfaceGLES* WrapGLDisplayRenderbuffer(GfxDeviceGLES& device, RenderSurfaceGLES* surface, bool color,
                                             uint32_t renderbuffer, uint32_t glInternalFormat,
                                             const RenderSurfaceDescGLES& request);
// The shell's framebuffer, made in the current context, renders into the pair: the device's
// framebuffer cache names it for their set-up.
void RegisterDisplayFramebuffer(GfxDeviceGLES& device, RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                uint32_t framebuffer);
// The pair becomes the device's back buffer, drawn through the framebuffer registered for it.
void RegisterDisplayBackBuffer(GfxDeviceGLES& device, RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Before the shell's buffers go: the default framebuffer is the back buffer again, and requested.
void ReleaseDisplayBackBuffer(GfxDeviceGLES& device);
// A surface without storage (flag 0x40), 2D, one sample, sized by the request; allocated when none
// is given, else its texture is deleted first.
RenderSurfaceGLES* InitPlaceholderSurface(GfxDeviceGLES& device, RenderSurfaceGLES* surface, bool color,
                                          const RenderSurfaceDescGLES& request);
// Deletes the surface's texture through the real device and frees the record through the
// main-thread device.
void ReleaseDisplaySurface(GfxDeviceGLES& device, GfxDevice& mainThreadDevice, RenderSurfaceBase* surface);
// Requests the pair on the device's framebuffer as they are (one colour target when a colour
// surface is given, mip 0, no cube face).
void SetDisplayRenderTargets(GfxDeviceGLES& device, RenderSurfaceBase* color, RenderSurfaceBase* depth);
// A display went away: the device finishes its GL work, then every camera showing on that display
// or rendering into the buffer goes back to its default target (ResetDisplayTargets).
void OnDisplayDisconnected(GfxDeviceGLES& device, int32_t displayIndex, const RenderSurfaceBase* targetBuffer);

// The shell's forwarders into the OpenGL ES device, in the current context. With no OpenGL ES
// device (the shell's surfaces before graphics start, or in tests of the shell alone) they act on
// the current context directly, as there is no state cache to keep in step.
// True when the device (or the current context) reports the extension.
bool VorunHasGLExtension(const char* name);
// The framebuffer, made in the current context, renders into the pair.
void VorunRegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
// kind 0 binds the draw framebuffer, 1 the read framebuffer, through the device's state cache.
void VorunBindFramebuffer(int32_t kind, uint32_t name);
// A texture name was deleted: the state cache no longer holds it bound.
void VorunForgetGLTexture(uint32_t name);
// The calling thread's current context changed to the one of that native id: the device follows
// (the main context's id selects the device's master record).
void VorunSetCurrentGLContext(uint64_t nativeContext);

// The content scale that renders a screen of that density (pixels per inch) and native scale at
// the player settings' target density: target x the quality level's fixed-DPI factor over the
// density, times the native scale, when the scaling mode is 1 (fixed DPI), the target at least 1
// and the screen denser than that; -1 otherwise. The one-argument form measures the main screen.
float VorunScreenScaleForTargetDPI(double nativeScale, float screenDPI);
float VorunScreenScaleForTargetDPI(double nativeScale);

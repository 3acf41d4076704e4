#pragma once
// The engine side of the shell's Metal display textures: the render surfaces that stand for them
// (a colour surface for a texture, with an optional resolve texture and an optional link to the
// display whose drawable replaces the texture, or the resolve texture, at the first draw of a
// frame; a depth surface for a depth and a stencil texture; surfaces without storage), their
// release, the copy of an off-screen target onto the screen's drawable, the device's current
// command buffer, and a display going away. On the thread that owns the device.
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <cstdint>

struct VorunDisplaySurfaceMTL;

// What every engine handle a display surface step makes is described with: the target
// {targetWidth, targetHeight, 1, sampleCount, 1} or the system {systemWidth, systemHeight, 1, 1, 1}.
struct DisplayRenderSurfaceDesc
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    int32_t display = 1; // the handle is a screen's (a back-buffer surface)
};

// Registers the texture under the id (a new id when none is given); returns the id.
TextureID RegisterMetalNativeTexture(GfxDeviceMetal& device, TextureID id, MTLTexture* texture);
// Makes (when `surface` is null) or resets in place the colour surface of the texture; the texture
// gives the sample count. Returns the surface.
RenderSurfaceBase* WrapMetalDisplayColor(GfxDeviceMetal& device, RenderSurfaceBase* surface, MTLTexture* texture,
                                         MTLTexture* resolve, const DisplayRenderSurfaceDesc& desc,
                                         VorunDisplaySurfaceMTL* link);
RenderSurfaceBase* WrapMetalDisplayDepth(GfxDeviceMetal& device, RenderSurfaceBase* surface, MTLTexture* depth,
                                         MTLTexture* stencil, const DisplayRenderSurfaceDesc& desc);
// A surface without storage (flag 0x40), 2D, one sample, sized by the description; made when
// none is given, else its textures are released first.
RenderSurfaceBase* InitMetalPlaceholderSurface(GfxDeviceMetal& device, RenderSurfaceBase* surface, bool color,
                                               const DisplayRenderSurfaceDesc& desc);
// Releases the surface's textures and frees the record (the device's own).
void ReleaseDisplaySurface(GfxDeviceMetal& device, RenderSurfaceBase* surface);
// The copy to the screen: the screen manager's display texture takes the target's image (the
// resolved one of a multisampled target), its size and texel size (negative vertically), the
// system pair becomes the render target, the drawable is taken through the colour surface's link,
// and the image is copied into it: byte for byte when sizes and formats agree and the drawable is
// readable, else drawn scaled. Nothing without a drawable.
void PresentDisplayTexture(GfxDeviceMetal& device, RenderSurfaceBase* target, RenderSurfaceBase* systemColor,
                           RenderSurfaceBase* systemDepth);
// The command buffer the frame is recorded into (made when none is open).
MTLCommandBuffer* GetCurrentCommandBufferMTL(GfxDeviceMetal& device);
// A display went away: every camera showing on it or rendering into the buffer goes back to its
// default target (ResetDisplayTargets).
void OnDisplayDisconnected(GfxDeviceMetal& device, int32_t displayIndex, const RenderSurfaceBase* targetBuffer);

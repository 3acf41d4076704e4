#pragma once
// The GL storage of render surfaces: a GL texture registered in the TextureIdMap under the
// surface's texture id, or GL renderbuffers held in the surface when it has no texture. Surfaces
// that share one storage under several ids count their owners in an atomic shared count, because
// render textures may release a share from the main thread while the render thread holds another.
// Everything else runs on the thread that owns the device.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <atomic>
#include <cstdint>

class CallLayerGLES;
class GfxDevice;
struct DeviceStateGLES;
struct GLTextureRecord;

enum RenderSurfaceFlagsGLES : int32_t
{
    kSurfaceMipmapped = 0x2,
    kSurfaceSRGB = 0x4,
    kSurfaceShadowCompare = 0x8,
    kSurfaceAutoMips = 0x80,
    kSurfaceMultiview = 0x200,
    kSurfaceMultisampleTexture = 0x4000,
};

struct RenderSurfaceGLES : RenderSurfaceBase
{
    std::atomic<int32_t>* sharedCount;
    uint32_t renderbuffer;
    // The engine's graphics format number.
    uint32_t format;
    uint32_t stencilRenderbuffer;
};

struct RenderSurfaceDescGLES
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    bool backBuffer = false;
};

// What the storage code needs of the device.
struct RenderSurfaceContextGLES
{
    GfxDevice& device;
    CallLayerGLES& layer;
    DeviceStateGLES& state;
};

constexpr uint32_t kStencilOnlyFormatGLES = 93;

// The GL target of the surface's texture (GL_TEXTURE_2D_MULTISAMPLE for multisample 2D textures).
uint32_t GetSurfaceTextureTargetGLES(const RenderSurfaceBase& surface);
bool FormatHasStencilGLES(uint32_t format);
bool FormatHasDepthGLES(uint32_t format);

void InitRenderSurfaceGLES(RenderSurfaceGLES& surface, bool color, const RenderSurfaceDescGLES& desc);
RenderSurfaceGLES* AllocInitRenderSurfaceGLES(GfxDevice& device, bool color, const RenderSurfaceDescGLES& desc);
GLTextureRecord* EnsureSurfaceTextureRecord(CallLayerGLES& layer, RenderSurfaceGLES& surface);
bool CreateColorSurfaceStorage(const RenderSurfaceContextGLES& context, RenderSurfaceGLES* surface, uint32_t format);
bool CreateDepthSurfaceStorage(const RenderSurfaceContextGLES& context, RenderSurfaceGLES* surface, uint32_t format);
void ShareSurfaceTexture(RenderSurfaceGLES& surface, TextureID newTexture);
void DestroySurfaceStorage(GfxDevice& device, CallLayerGLES& layer, RenderSurfaceGLES& surface);
// Presents GL objects the shell made as a surface; allocates the record when none is given.
RenderSurfaceGLES* WrapExternalSurface(GfxDevice& device, CallLayerGLES& layer, RenderSurfaceGLES* surface, bool color,
                                       int32_t dimension, TextureID texture, uint32_t renderbuffer,
                                       uint32_t glInternalFormat, int32_t flags, const RenderSurfaceDescGLES& desc);
// The texture id under which a GL texture the shell made is known (0 without a name).
TextureID WrapExternalTexture(GfxDevice& device, uint32_t name, TextureID texture, int32_t width, int32_t height,
                              uint32_t format);

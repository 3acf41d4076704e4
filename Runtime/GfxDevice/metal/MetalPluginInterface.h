#pragma once
// The table through which native plug-ins reach the Metal objects the device is using now. It is
// published twice in the plug-in interface registry, under the ids of versions 1 and 2, at engine
// initialisation. No entry transfers ownership; entries called outside a frame or pass answer nil.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"

class MTLCommandBuffer;
class MTLDevice;
class MTLRenderCommandEncoder;
class MTLRenderPassDescriptor;
class MTLTexture;
class MetalFrameworkBundle;
struct RenderSurfaceMetal;

struct MetalPluginInterface
{
    MetalFrameworkBundle* (*FrameworkBundle)();
    MTLDevice* (*Device)();
    MTLCommandBuffer* (*CommandBuffer)();
    MTLRenderCommandEncoder* (*RenderEncoder)();
    // Ends the open render pass; answers nil.
    MTLRenderCommandEncoder* (*EndRenderPass)();
    // A copy of the open pass's descriptor.
    MTLRenderPassDescriptor* (*RenderPassDescriptor)();
    // The real device's record of a surface handle of the main-thread device.
    RenderSurfaceBase* (*SurfaceRecord)(RenderSurfaceHandle surface);
    // The main texture (a colour surface's pending drawable is taken first).
    MTLTexture* (*MainTexture)(RenderSurfaceBase* surface);
    // A colour surface's resolve texture, after taking its pending drawable; nil for depth.
    MTLTexture* (*ResolveTexture)(RenderSurfaceBase* surface);
    // A depth surface's stencil texture; nil for colour.
    MTLTexture* (*StencilTexture)(RenderSurfaceBase* surface);
};

constexpr PluginInterfaceID kMetalPluginInterfaceV1ID{0x992C8EAEA95811E5ull, 0x9A62C4B5B9876117ull};
constexpr PluginInterfaceID kMetalPluginInterfaceV2ID{0x29F8F3D03833465Eull, 0x92138551C15D823Dull};

const MetalPluginInterface& GetMetalPluginInterface(int32_t version);
// Registers both versions' tables with the registry.
void RegisterMetalPluginInterfaces();
// Takes the display's next drawable for a back-buffer colour surface that still waits for one: it
// becomes the resolve texture of a multisampled surface, else the main texture, and the link to the
// display is dropped. Answers the texture the surface now draws to the screen through (the
// drawable's, or the one it already had when no display was pending), or null when the display
// had no drawable to give.
MTLTexture* AcquirePendingDrawable(RenderSurfaceMetal* surface);

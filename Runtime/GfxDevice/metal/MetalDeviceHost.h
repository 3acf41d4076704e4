#pragma once
// What the Metal device asks of the shell: the system device and framework bundle, the main
// screen's command queue, its rendering set-up, colour gamut and engine surfaces, the frame steps
// of every screen, and the drawable of a screen's surface. Handed over when the device is made
// (CreateMetalGfxDevice) and kept for its life; every call is filled. Main thread, or the render
// thread when rendering is threaded.
class MetalFrameworkBundle;
class MTLCommandQueue;
class MTLDevice;
class MTLTexture;
struct RenderSurfaceBase;
struct VorunDisplaySurfaceMTL;

struct MetalDeviceHost
{
    // Nil where Metal is unavailable.
    MTLDevice* (*systemDevice)();
    void (*patchCompatibility)(MTLDevice* device);
    MetalFrameworkBundle* (*frameworkBundle)();
    // Nil before the main screen's rendering is initialised.
    MTLCommandQueue* (*mainCommandQueue)();
    void (*initMainDisplayRendering)();
    bool (*mainDisplayUsesWideColor)();
    void (*startFrameRendering)();
    void (*endFrameRendering)();
    RenderSurfaceBase* (*mainEngineColorBuffer)();
    RenderSurfaceBase* (*mainEngineDepthBuffer)();
    // The surface's drawable texture, or null without one.
    MTLTexture* (*acquireDrawableTexture)(VorunDisplaySurfaceMTL* surface);
};

// The host the device was made with; every call null before.
const MetalDeviceHost& GetMetalDeviceHost();

#pragma once
// The shell's display connections. This host has one screen, the main display; its connection
// keeps the screen's system size and the size its rendering surface renders at, which the view
// writes when its surface is made. Initialising rendering prepares the display's Metal surface:
// the layer, the command queue and, frame by frame, the drawable. Main thread, or the render
// thread that owns the Metal device.
#include "Platform/QuartzCore/CAMetalLayer.h"

#include <cstdint>

// The engine's render-surface records; the shell only holds them.
struct RenderSurfaceBase;

struct VorunDisplaySurfaceMTL
{
    RenderSurfaceBase* colorSurface = nullptr;
    RenderSurfaceBase* depthSurface = nullptr;
    MetalRef<CAMetalLayer> layer;
    MetalRef<MTLCommandQueue> commandQueue;
    // The drawable of the frame, taken at the first pass into the back buffer until presented.
    MetalRef<CAMetalDrawable> drawable;
    MetalRef<MTLTexture> drawableTexture;
};

struct DisplayConnection
{
    // The platform screen object the engine's displays name; the connection's own address here.
    const void* screen = nullptr;
    int32_t systemWidth = 0;
    int32_t systemHeight = 0;
    int32_t renderingWidth = 0;
    int32_t renderingHeight = 0;
    bool renderingInitialised = false;
    VorunDisplaySurfaceMTL surface;

    // Makes the layer (drawables of the rendering size, or the system size before one is known)
    // and the command queue on the shell's Metal device.
    void InitRendering();
};

class DisplayManager
{
  public:
    static DisplayManager& Instance();

    DisplayConnection& mainDisplay() { return m_Main; }
    // Around the Metal device's commit of a frame: the end presents the frame's drawable on the
    // device's frame command buffer; the start lets the next frame take a new drawable.
    void endFrameRendering();
    void startFrameRendering();
    // Null for a screen that has no connection (and for null).
    DisplayConnection* Find(const void* screen);

  private:
    DisplayManager();
    DisplayConnection m_Main;
};

// Write the screen's system (or, after initialising its rendering, rendering) width and height;
// nothing for a null or unknown screen.
void VorunGetDisplaySystemExtents(const void* screen, int32_t* width, int32_t* height);
void VorunActivateDisplay(const void* screen, int32_t* width, int32_t* height);

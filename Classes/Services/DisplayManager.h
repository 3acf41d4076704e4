#pragma once
// The shell's display connections, one per screen the platform knows: the main screen's, made at
// start-up, and one for each external screen from its connection to its disconnection. The main
// connection keeps the screen's system size and the size its rendering surface renders at, which
// the view writes when its surface is made; initialising its rendering prepares the display's
// Metal surface record: the layer, the device and the command queues. Another screen's
// view, window and surface are made by the shell's connection delegate when the engine first
// activates the screen. Main thread, or the render thread that owns the Metal device.
#include "Classes/Services/VorunDisplaySurface.h"
#include "Platform/QuartzCore/CAMetalLayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The engine's render-surface records; the shell only holds them.
struct RenderSurfaceBase;
struct UIScreen;

// A screen's Metal surface: the record head every surface shares and the Metal objects the
// surface steps of VorunDisplaySurfaceMTL.h make.
struct VorunDisplaySurfaceMTL : VorunDisplaySurfaceBase
{
    MetalRef<CAMetalLayer> layer;
    MetalRef<MTLDevice> device;
    MetalRef<MTLCommandQueue> commandQueue;
    MetalRef<MTLCommandQueue> drawableCommandQueue;
    // The drawable taken this frame; nil until taken and after the frame.
    MetalRef<CAMetalDrawable> drawable;
    // Placeholder screen textures of the system size and the layer's format.
    MetalRef<MTLTexture> proxyTextures[3];
    int32_t frameIndex = 0;
    // A proxy texture, replaced by the drawable's once the drawable is taken.
    MetalRef<MTLTexture> systemColorTexture;
    MetalRef<MTLTexture> targetColorRT;
    MetalRef<MTLTexture> targetAAColorRT;
    MetalRef<MTLTexture> depthTexture;
    MetalRef<MTLTexture> stencilTexture;
    uint32_t colorFormat = 0;
    int32_t framebufferOnly = 0;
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
    // The screen's Metal surface record on Metal, set up by InitRendering.
    VorunDisplaySurfaceMTL surface;
    // The rendering surface record of the screen once it has one (the Metal record above, or one
    // the shell's view or delegate owns), and the steps of its variant (null: the owner runs them).
    VorunDisplaySurfaceBase* displaySurface = nullptr;
    const DisplaySurfaceSteps* surfaceSteps = nullptr;
    // A rendering size asked for by requestRenderingResolution:, applied after the next present;
    // (-1, -1) until one is, then the surface's target size.
    bool needRecreateSurface = false;
    double requestedRenderingWidth = -1.0;
    double requestedRenderingHeight = -1.0;

    void RequestRenderingResolution(double width, double height);
    // What the surface is made again from once a requested rendering size applies: the surface's
    // own settings at the requested size (a texture cache when it has one, framebufferOnly 0).
    RenderingSurfaceParams RequestedSurfaceParams() const;
    // After a present: a requested size is applied through the surface's steps at the screen's
    // system size, and the request then reads the new target size. Nothing without a request.
    void ApplyRequestedRenderingSize();

    // Once: the Metal record takes the layer (made here, with drawables of the rendering size, or
    // the system size before one is known, when none was given), the shell's Metal device and two
    // command queues of it; its api is Metal.
    void InitRendering();
};

// What the shell above the engine does for the connections: it makes a screen's view, window and
// surface when the engine activates it, presents it, tears it down when the screen goes, and
// hands the engine its display list.
class DisplayConnectionDelegate
{
  public:
    virtual ~DisplayConnectionDelegate() = default;
    virtual void ActivateConnection(DisplayConnection& connection) = 0;
    virtual void ReleaseConnection(DisplayConnection& connection) = 0;
    virtual void UpdateDisplayList(const void* const* screens, uint32_t count) = 0;
};

class DisplayManager
{
  public:
    // Makes the process-wide manager, once, at launch; a manager made already (Instance made it)
    // is kept, and the second making is an assertion failure.
    static void Initialize();
    // Made on first use when Initialize has not run.
    static DisplayManager& Instance();

    DisplayConnection& mainDisplay() { return m_Main; }
    // Null forgets the delegate (then screens connect and go without views or surfaces).
    void SetDelegate(DisplayConnectionDelegate* delegate) { m_Delegate = delegate; }
    DisplayConnectionDelegate* GetDelegate() const { return m_Delegate; }
    // A screen's connection, then the engine's display list again.
    void ScreenDidConnect(UIScreen* screen);
    // The delegate releases the connection's objects, the connection goes, then the list again.
    void ScreenDidDisconnect(UIScreen* screen);
    // The main screen first, then the other connections in connection order, at most 8.
    void UpdateDisplayListInVorun();
    uint64_t displayCount() const { return 1 + m_Others.size(); }
    // The connections with a rendering surface, the main one first.
    void EnumerateDisplays(const std::function<void(DisplayConnection&)>& block);
    // Test support: the external connections go without the delegate.
    void ForgetExternalScreensForTesting() { m_Others.clear(); }
    // Inside the graphics device's present, for every connection whose surface has its steps:
    // the before-present and present steps, then a requested rendering size; the end-of-frame
    // steps (before the device commits the frame); the start-of-frame steps (after it).
    void present();
    void endFrameRendering();
    void startFrameRendering();
    // Null for a screen that has no connection (and for null): the engine's handles, which scripts
    // can make up, are looked up here.
    DisplayConnection* Find(const void* screen);
    // The shell's lookup by a platform object: the connection of the screen, or null; an object
    // that is not a screen (null included) is an assertion failure.
    DisplayConnection* operator[](const void* screen);

  private:
    DisplayManager();
    DisplayConnection m_Main;
    std::vector<std::unique_ptr<DisplayConnection>> m_Others;
    DisplayConnectionDelegate* m_Delegate = nullptr;
};

// Activate the screen's connection (an external screen gets its view and surface on first use),
// then write its system, or its rendering, width and height; nothing for a null or unknown screen.
void VorunGetDisplaySystemSize(const void* screen, int32_t* width, int32_t* height);
void VorunActivateDisplay(const void* screen, int32_t* width, int32_t* height);
// The main screen is display 0 of the engine's list.
inline int32_t VorunMainDisplayIndex() { return 0; }
// The start-of-frame step of every screen (the graphics device, after committing a frame).
void VorunStartFrameRendering();
// The end-of-frame step of every screen (the graphics device, before committing a frame).
void ShellEndFrameRendering();
// The main screen's engine handles: what the engine draws the frame into; null before the main
// screen has a rendering surface.
RenderSurfaceBase* ShellMainDisplayEngineColorBuffer();
RenderSurfaceBase* ShellMainDisplayEngineDepthBuffer();

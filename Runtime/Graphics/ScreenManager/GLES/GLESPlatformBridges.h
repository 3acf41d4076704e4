#pragma once
// What the OpenGL ES device asks of the platform: the main display's context, which every other
// GL context of the process shares, and the current-context state of the calling thread. Called
// on the main thread; the main context lives until the process ends.
#include <cstdint>

class EGLContextGL;
struct GfxFrameStats;

// The API version that asks for a desktop core 4.5 context (the device's desktop levels).
constexpr int32_t kGLESPlatformDesktopCore = 45;

// Makes the main display's context current on the calling thread and clears the back-buffer blit
// record. `apiVersion` 2 asks for OpenGL ES 2, kGLESPlatformDesktopCore for desktop core, any other
// value for OpenGL ES 3. The context of a kind is made on the first call that asks for it and
// reused later. Returns false, with the reason on the console, when the context cannot be made or
// made current.
bool InitializeGLESPlatform(int32_t apiVersion);
// The shell's main display surface context: from now on it is the main context of its kind, in
// place of one made here, so the device renders in the surface's share group. The shell keeps it
// alive while it is set; null goes back to the contexts made here.
void SetMainDisplaySurfaceContext(const EGLContextGL* context);
// Makes the main display's context current on the calling thread; false before
// InitializeGLESPlatform made it.
bool MakeMainContextCurrent();
// Makes no context current on the calling thread.
bool ClearCurrentContext();
// Contexts are never lost on this platform: writes false to `lost` and reports success (unless
// the EGL layer's test switch plays a loss or a failing query).
bool QueryOptionalFeature(bool* lost);
// The native id of the calling thread's current context; 0xDEADDEADDEADDEAD when none.
uint64_t GetCurrentGLESContext();
// The native id of the main display's context; 0xDEADDEADDEADDEAD before one exists.
uint64_t GetMainGLESContext();

// The GL objects of the device's blit of its back buffer to the screen. The code that builds the
// record installs `release`, which deletes them.
struct BackBufferBlit
{
    uint32_t program = 0;
    uint32_t vertexShader = 0;
    uint32_t fragmentShader = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    bool linearToSRGB = false;
    void (*release)(BackBufferBlit& record) = nullptr;
};
BackBufferBlit& GetBackbufferBlitRecord();
// Releases the record's GL objects and clears it.
void DestroyBackbufferBlitProgram();

// Fills the shell's frame-statistics record from a device's statistics and sends the present
// request.
void NotifyPresent(const GfxFrameStats& stats);

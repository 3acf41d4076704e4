#pragma once
// Headless GL contexts over the host's EGL: one display on the surfaceless platform (no window
// system, no DRM device), contexts for OpenGL ES 2 and 3 and desktop core 4.5, each drawn to a
// pbuffer of its own size, so it has a default framebuffer. Contexts made with a share context
// join its share group. A context is current on one thread at a time, as EGL requires; the
// display is opened once per process on first use and stays open.
#include <cstdint>
#include <memory>
#include <string>

enum class EGLContextAPI : int32_t
{
    kOpenGLES2 = 0,
    kOpenGLES3 = 1,
    kOpenGLCore45 = 2,
};

// The native context id when no context is current.
constexpr uint64_t kEGLNoContextId = 0xDEADDEADDEADDEADull;

class EGLContextGL
{
  public:
    // Null with the reason in `error` when the display, a config, the context or its pbuffer
    // cannot be made; sizes below 1 are refused. `shareWith` may be null.
    static std::unique_ptr<EGLContextGL> Create(EGLContextAPI api, int32_t width, int32_t height,
                                                const EGLContextGL* shareWith, std::string& error);
    ~EGLContextGL();
    EGLContextGL(const EGLContextGL&) = delete;
    EGLContextGL& operator=(const EGLContextGL&) = delete;

    // Makes this context and its pbuffer current on the calling thread.
    bool MakeCurrent() const;
    // The id that EGLGetCurrentContextId answers while this context is current.
    uint64_t GetNativeId() const;
    EGLContextAPI GetAPI() const { return m_API; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }

  private:
    EGLContextGL() = default;
    EGLContextAPI m_API = EGLContextAPI::kOpenGLES3;
    void* m_Context = nullptr;
    void* m_Surface = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// Makes no context current on the calling thread.
bool EGLClearCurrentContext();
// The calling thread's current context, or kEGLNoContextId.
uint64_t EGLGetCurrentContextId();
// eglGetProcAddress: extension and desktop-only GL functions. Never null for a GL name under
// glvnd, even when the driver lacks the function.
void* EGLGetGLProcAddress(const char* name);

// Test switches. While unavailable, no context can be made or made current (as on a host without
// an EGL display or driver). The context-loss state is what the platform's loss query answers.
void EGLSetUnavailableForTesting(bool unavailable);
enum class EGLContextLossForTesting : int32_t
{
    kNone = 0,
    kLost = 1,
    kQueryFails = 2,
};
void EGLSetContextLossForTesting(EGLContextLossForTesting state);
EGLContextLossForTesting EGLGetContextLossForTesting();

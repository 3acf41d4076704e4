#pragma once
// Every GL call of the OpenGL ES device goes through one CallLayerGLES: a table of entry points
// resolved by name when the device starts, the extension and driver queries and the error check.
// Used only by the thread that owns the device's GL context; gCallLayerGLES (the layer that was
// initialised last) and the bind-buffer wrapper's state are process-wide and assume that one
// GL-using thread.
#include "Platform/EGL/EGLContextGL.h"
#include "Runtime/GfxDevice/opengles/GLContextLevel.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// One typed slot per GL function, named by its core name. Null until a lookup fills it; a
// caller calls an optional function only when the capability record says the feature exists.
struct GLEntryPointsGLES
{
#define GL_CORE_ENTRY(name, result, params) result(GL_APIENTRY* name) params = nullptr;
#include "Runtime/GfxDevice/opengles/GLEntryPointsGLES.def"
};

// Answers the address of a GL function by name, or null.
using GLFunctionLookup = void* (*)(const char* name);

// The process's own symbols (libGLESv2 is linked in), opened once; then eglGetProcAddress for
// names the process does not export (extension and desktop-only functions).
void* LookupGLFunction(const char* name);

struct FramebufferBitsGLES
{
    int32_t redBits = 0;
    int32_t greenBits = 0;
    int32_t blueBits = 0;
    int32_t alphaBits = 0;
    int32_t depthBits = 0;
    int32_t stencilBits = 0;
    int32_t samples = 0;
    int32_t sampleBuffers = 0;
    int32_t coverageSamples = 0;
    int32_t coverageBuffers = 0;
};

class CallLayerGLES;

// Debug messages into the GL debug stream, when the driver offers KHR_debug.
struct DebugMessageGLES
{
    CallLayerGLES* layer = nullptr;
    void Insert(const char* message) const;
};

class CallLayerGLES
{
  public:
    CallLayerGLES();
    ~CallLayerGLES();
    CallLayerGLES(const CallLayerGLES&) = delete;
    CallLayerGLES& operator=(const CallLayerGLES&) = delete;

    // Once per device, with the master context current: records the current context and the
    // level, publishes the layer in gCallLayerGLES, fills the entry points through `lookup` and
    // runs the capability probe, which may lower the level.
    void Init(GLContextLevel level, GLFunctionLookup lookup = LookupGLFunction);
    // Phase 1 stores the lookup of every core name; phase 2 fills still-empty slots from
    // suffixed and alternative names, by extension and level.
    void LoadEntryPoints(GLContextLevel level, GLFunctionLookup lookup);

    const GLEntryPointsGLES& GL() const { return m_GL; }
    // Tests and driver workarounds replace single slots.
    GLEntryPointsGLES& MutableGL() { return m_GL; }

    bool HasExtension(const char* name) const;
    EngineString GetExtensionsString() const;
    // glGetString of GL_VENDOR + which: 0 vendor, 1 renderer, 2 version, 3 extensions; null for
    // any other index or when the driver answers nothing.
    const char* GetDriverString(int32_t which) const;
    // One glGetIntegerv value, 0 when GL writes nothing.
    int32_t GetInteger(GLenum pname) const;
    FramebufferBitsGLES GetFramebufferBits() const;
    // 0 glFlush, 1 glFinish, anything else nothing.
    void Submit(int32_t kind) const;
    // Drains and reports pending GL errors as assert entries; true when none was pending.
    bool CheckErrors(const char* label, const char* file, int32_t line) const;

    // False and no change for kEGLNoContextId.
    bool SetCurrentContext(uint64_t id);
    uint64_t GetCurrentContext() const { return m_CurrentContext; }
    bool IsCacheValid() const { return m_CacheValid; }
    const DebugMessageGLES& GetDebugMessage() const { return m_DebugMessage; }

  private:
    GLEntryPointsGLES m_GL;
    DebugMessageGLES m_DebugMessage;
    uint64_t m_CurrentContext = kEGLNoContextId;
    bool m_CacheValid = false;
};

extern CallLayerGLES* gCallLayerGLES;

// The name the bind-buffer wrapper last bound to GL_ARRAY_BUFFER.
uint32_t GetRememberedArrayBufferGLES();

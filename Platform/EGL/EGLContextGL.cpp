/*
 * Opens one surfaceless EGL display for the process and makes contexts on it, each with its own
 * pbuffer. `Create` goes through display, API binding, config, context and surface in that order
 * and stops at the first failure with a text in `error`. The finished object owns both handles and
 * its destructor gives them back, while the display stays open. The free functions report or clear
 * what is current on the calling thread, whichever object made it so. Of the two test switches,
 * one makes `Create` and `MakeCurrent` fail and the other only holds a value to be read back.
 */
#include "Platform/EGL/EGLContextGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <atomic>
#include <mutex>

namespace
{
// Either `display` is set or `error` holds the reason why it is not.
struct DisplayState
{
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string error;
};

// Codes without a case, such as EGL_CONTEXT_LOST, share the default text.
const char* EGLErrorName(EGLint code)
{
    switch (code)
    {
    case EGL_SUCCESS: return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    default: return "EGL error";
    }
}

// `eglGetError` reports on the last EGL call of this thread and then resets, so this must come
// right after the failed call, before any cleanup.
std::string Failure(const char* what) { return std::string(what) + " failed: " + EGLErrorName(eglGetError()); }

// Opened once; the driver keeps its own state for the display until the process ends.
const DisplayState& GetDisplay()
{
    static DisplayState state;
    static std::once_flag once;
    // A failure is kept as well: later calls get the same error and do not try again.
    std::call_once(once,
                   []
                   {
                       auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                           eglGetProcAddress("eglGetPlatformDisplayEXT"));
                       if (getPlatformDisplay == nullptr)
                       {
                           state.error = "eglGetPlatformDisplayEXT is missing";
                           return;
                       }
                       EGLDisplay display =
                           getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
                       if (display == EGL_NO_DISPLAY)
                       {
                           state.error = Failure("eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA)");
                           return;
                       }
                       EGLint major = 0;
                       EGLint minor = 0;
                       if (eglInitialize(display, &major, &minor) != EGL_TRUE)
                       {
                           state.error = Failure("eglInitialize");
                           return;
                       }
                       // Set only after `eglInitialize` has succeeded, so callers need to test
                       // nothing but `display`.
                       state.display = display;
                   });
    return state;
}
std::atomic<bool> g_UnavailableForTesting{false};
std::atomic<int32_t> g_ContextLossForTesting{0};
} // namespace

void EGLSetUnavailableForTesting(bool unavailable) { g_UnavailableForTesting.store(unavailable); }

void EGLSetContextLossForTesting(EGLContextLossForTesting state)
{
    g_ContextLossForTesting.store(static_cast<int32_t>(state));
}

EGLContextLossForTesting EGLGetContextLossForTesting()
{
    return static_cast<EGLContextLossForTesting>(g_ContextLossForTesting.load());
}

std::unique_ptr<EGLContextGL> EGLContextGL::Create(EGLContextAPI api, int32_t width, int32_t height,
                                                   const EGLContextGL* shareWith, std::string& error)
{
    // Asked before `GetDisplay`, so a refused call does not open the display.
    if (g_UnavailableForTesting.load())
    {
        error = "EGL is switched off for this test";
        return nullptr;
    }
    if (width < 1 || height < 1)
    {
        error = "pbuffer size must be at least 1x1";
        return nullptr;
    }
    const DisplayState& state = GetDisplay();
    if (state.display == EGL_NO_DISPLAY)
    {
        error = state.error;
        return nullptr;
    }
    const bool desktop = api == EGLContextAPI::kOpenGLCore45;
    // The bound API is per-thread state that `eglCreateContext` reads to choose between GL and GL
    // ES, so it is set anew for each context.
    if (eglBindAPI(desktop ? EGL_OPENGL_API : EGL_OPENGL_ES_API) != EGL_TRUE)
    {
        error = Failure("eglBindAPI");
        return nullptr;
    }
    const EGLint renderable =
        desktop ? EGL_OPENGL_BIT : (api == EGLContextAPI::kOpenGLES2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES3_BIT);
    // The sizes are minimums, so the chosen config may have more bits. Depth and stencil are
    // included to give the default framebuffer both.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       renderable,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_STENCIL_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // The call can succeed and still match nothing, which only a count of 0 shows.
    if (eglChooseConfig(state.display, configAttributes, &config, 1, &configCount) != EGL_TRUE || configCount < 1)
    {
        error = configCount < 1 ? std::string("no EGL config with a pbuffer for the requested API")
                                : Failure("eglChooseConfig");
        return nullptr;
    }
    // ES 2 asks for version 2 and ES 3 for 3; the driver may answer with a later compatible
    // version.
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, api == EGLContextAPI::kOpenGLES2 ? 2 : 3, EGL_NONE};
    const EGLint desktopAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // With no context to share with, the new one starts a share group of its own.
    EGLContext share = shareWith != nullptr ? static_cast<EGLContext>(shareWith->m_Context) : EGL_NO_CONTEXT;
    EGLContext context = eglCreateContext(state.display, config, share, desktop ? desktopAttributes : esAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        error = Failure("eglCreateContext");
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(state.display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
    {
        // The text is built first, as destroying the context would replace the error code. No
        // object owns the context yet, so it is destroyed by hand.
        error = Failure("eglCreatePbufferSurface");
        eglDestroyContext(state.display, context);
        return nullptr;
    }
    std::unique_ptr<EGLContextGL> result(new EGLContextGL());
    result->m_API = api;
    result->m_Context = context;
    result->m_Surface = surface;
    result->m_Width = width;
    result->m_Height = height;
    return result;
}

EGLContextGL::~EGLContextGL()
{
    const DisplayState& state = GetDisplay();
    // EGL puts off destroying a context that is current, so it is released first. The test sees
    // only the calling thread; a context current on another one stays current there.
    if (eglGetCurrentContext() == static_cast<EGLContext>(m_Context))
        eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(state.display, static_cast<EGLSurface>(m_Surface));
    eglDestroyContext(state.display, static_cast<EGLContext>(m_Context));
}

bool EGLContextGL::MakeCurrent() const
{
    if (g_UnavailableForTesting.load())
        return false;
    const DisplayState& state = GetDisplay();
    EGLSurface surface = static_cast<EGLSurface>(m_Surface);
    return eglMakeCurrent(state.display, surface, surface, static_cast<EGLContext>(m_Context)) == EGL_TRUE;
}

// The value of the handle itself, converted as in `EGLGetCurrentContextId`, so the two can be
// compared.
uint64_t EGLContextGL::GetNativeId() const { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m_Context)); }

bool EGLClearCurrentContext()
{
    const DisplayState& state = GetDisplay();
    // Without a display there is nothing to pass to `eglMakeCurrent`; the call still succeeds if
    // nothing is current.
    if (state.display == EGL_NO_DISPLAY)
        return eglGetCurrentContext() == EGL_NO_CONTEXT;
    return eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
}

uint64_t EGLGetCurrentContextId()
{
    EGLContext context = eglGetCurrentContext();
    // A null handle would turn into 0, so this case gets an id of its own.
    if (context == EGL_NO_CONTEXT)
        return kEGLNoContextId;
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(context));
}

void* EGLGetGLProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

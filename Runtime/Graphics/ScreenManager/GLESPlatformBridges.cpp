#include "Runtime/Graphics/ScreenManager/GLESPlatformBridges.h"

#include "Platform/EGL/EGLContextGL.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <memory>
#include <string>

namespace
{
// The device draws into framebuffer objects of the display surface, never into the main
// context's own pbuffer, so the smallest one will do.
constexpr int32_t kMainSurfaceSize = 1;

std::unique_ptr<EGLContextGL>& MainContext()
{
    // Deliberately never destroyed: contexts made later may still share with it at exit.
    static auto* context = new std::unique_ptr<EGLContextGL>();
    return *context;
}
} // namespace

bool InitializeGLESPlatform(int32_t apiVersion)
{
    std::unique_ptr<EGLContextGL>& context = MainContext();
    if (context == nullptr)
    {
        const EGLContextAPI api = apiVersion == 2 ? EGLContextAPI::kOpenGLES2 : EGLContextAPI::kOpenGLES3;
        std::string error;
        context = EGLContextGL::Create(api, kMainSurfaceSize, kMainSurfaceSize, nullptr, error);
        if (context == nullptr)
        {
            PrintToConsole("OpenGL ES: cannot create the main context: %s\n", error.c_str());
            return false;
        }
    }
    return MakeMainContextCurrent();
}

bool MakeMainContextCurrent()
{
    const std::unique_ptr<EGLContextGL>& context = MainContext();
    return context != nullptr && context->MakeCurrent();
}

bool ClearCurrentContext() { return EGLClearCurrentContext(); }

bool QueryOptionalFeature(bool* lost)
{
    if (lost != nullptr)
        *lost = false;
    return true;
}

uint64_t GetCurrentGLESContext() { return EGLGetCurrentContextId(); }

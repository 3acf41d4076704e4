#pragma once
// A Mesa context made current and a call layer initialised on it, its state reset to the
// device's defaults; for tests and benchmarks that run real GL.
#include "Platform/EGL/EGLContextGL.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include <memory>
#include <string>

struct MesaCallLayerGLES
{
    // False with the reason in `error` when no context can be made current.
    bool Start(GLContextLevel level, int32_t width, int32_t height, std::string& error)
    {
        const EGLContextAPI api = level == kGLContextLevelES20 ? EGLContextAPI::kOpenGLES2
                                  : IsGLContextLevelES(level)  ? EGLContextAPI::kOpenGLES3
                                                               : EGLContextAPI::kOpenGLCore45;
        context = EGLContextGL::Create(api, width, height, nullptr, error);
        if (context == nullptr || !context->MakeCurrent())
            return false;
        layer.Init(level);
        Reset();
        return true;
    }
    void Reset() { layer.ResetState(context->GetNativeId(), kGLDefaultObjectHandle, kGLDefaultObjectHandle); }

    std::unique_ptr<EGLContextGL> context;
    CallLayerGLES layer;
};

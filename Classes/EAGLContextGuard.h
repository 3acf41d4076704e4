#pragma once
// Makes a context current for a scope and restores the previously current one when the scope
// ends, also when an exception leaves it; the engine's OpenGL ES device hears of both changes. A
// null context, or a surface of the Metal variant, leaves the current one as it is. A context that
// cannot be made current again at the end stops the process: GL work would go to the wrong one.
// Main thread.
#include "Classes/Services/RenderingAPI.h"
#include "Classes/VorunDisplaySurfaceGLES.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/DisplaySurfaceGLES.h"

#include <cstdio>
#include <cstdlib>

class EAGLContextGuard
{
  public:
    explicit EAGLContextGuard(EAGLContext* context) { Enter(context); }
    explicit EAGLContextGuard(const VorunDisplaySurfaceBase& surface)
    {
        if (surface.api != apiMetal)
            Enter(static_cast<const VorunDisplaySurfaceGLES&>(surface).context);
    }
    ~EAGLContextGuard()
    {
        if (!m_Switched)
            return;
        if (!EAGLContext::SetCurrentContext(m_Previous))
        {
            std::fputs("vorun-player: cannot make the previous OpenGL ES context current again\n", stderr);
            std::abort();
        }
        if (m_Previous != nullptr)
            VorunSetCurrentGLContext(m_Previous->GetEGLContext().GetNativeId());
    }
    EAGLContextGuard(const EAGLContextGuard&) = delete;
    EAGLContextGuard& operator=(const EAGLContextGuard&) = delete;

  private:
    void Enter(EAGLContext* context)
    {
        m_Previous = EAGLContext::GetCurrentContext();
        m_Switched = context != nullptr && context != m_Previous && EAGLContext::SetCurrentContext(context);
        if (m_Switched)
            VorunSetCurrentGLContext(context->GetEGLContext().GetNativeId());
    }

    EAGLContext* m_Previous = nullptr;
    bool m_Switched = false;
};

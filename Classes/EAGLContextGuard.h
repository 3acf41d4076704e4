#pragma once
// Makes a context current for a scope and restores the previously current one when the scope
// ends, also when an exception leaves it. A null context leaves the current one as it is (Metal
// surfaces have none). Main thread.
#include "Platform/EAGL/EAGLContext.h"

class EAGLContextGuard
{
  public:
    explicit EAGLContextGuard(EAGLContext* context) : m_Previous(EAGLContext::GetCurrentContext())
    {
        m_Switched = context != nullptr && context != m_Previous && EAGLContext::SetCurrentContext(context);
    }
    ~EAGLContextGuard()
    {
        if (m_Switched)
            EAGLContext::SetCurrentContext(m_Previous);
    }
    EAGLContextGuard(const EAGLContextGuard&) = delete;
    EAGLContextGuard& operator=(const EAGLContextGuard&) = delete;

  private:
    EAGLContext* m_Previous;
    bool m_Switched = false;
};

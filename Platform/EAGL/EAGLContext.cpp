/*
 * Ties an `EGLContextGL` to its share group and remembers which wrapper is current. `Create` hands
 * the group's first context to EGL as the one to share with. The destructor clears the raw
 * pointers that refer to the dying object, in the group and in `g_CurrentContext`.
 */
#include "Platform/EAGL/EAGLContext.h"

#include <string>

namespace
{
// Contexts are one pixel of pbuffer: they draw into framebuffer objects.
constexpr int32_t kPbufferSize = 1;
// One value for the process, not one per thread, and changed only by `SetCurrentContext`; making
// an `EGLContextGL` current directly does not update it.
EAGLContext* g_CurrentContext = nullptr;
} // namespace

std::unique_ptr<EAGLContext> EAGLContext::Create(int32_t api, const std::shared_ptr<EAGLSharegroup>& sharegroup)
{
    if (api != kEAGLRenderingAPIOpenGLES2 && api != kEAGLRenderingAPIOpenGLES3)
        return nullptr;
    std::shared_ptr<EAGLSharegroup> group = sharegroup != nullptr ? sharegroup : std::make_shared<EAGLSharegroup>();
    std::string error;
    std::unique_ptr<EGLContextGL> context =
        EGLContextGL::Create(api == kEAGLRenderingAPIOpenGLES2 ? EGLContextAPI::kOpenGLES2 : EGLContextAPI::kOpenGLES3,
                             kPbufferSize, kPbufferSize, group->m_First, error);
    if (context == nullptr)
        return nullptr;
    std::unique_ptr<EAGLContext> result(new EAGLContext());
    result->m_API = api;
    result->m_Sharegroup = std::move(group);
    result->m_Context = std::move(context);
    if (result->m_Sharegroup->m_First == nullptr)
        result->m_Sharegroup->m_First = result->m_Context.get();
    return result;
}

EAGLContext::~EAGLContext()
{
    if (g_CurrentContext == this)
        SetCurrentContext(nullptr);
    if (m_Sharegroup->m_First == m_Context.get())
        m_Sharegroup->m_First = nullptr;
}

bool EAGLContext::SetCurrentContext(EAGLContext* context)
{
    const bool made = context != nullptr ? context->m_Context->MakeCurrent() : EGLClearCurrentContext();
    // A refused switch keeps the context recorded before.
    if (made)
        g_CurrentContext = context;
    return made;
}

EAGLContext* EAGLContext::GetCurrentContext() { return g_CurrentContext; }

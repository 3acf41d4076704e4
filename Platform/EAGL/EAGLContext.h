#pragma once
// OpenGL ES contexts of the rendering API 2 or 3 over the host's EGL, and their share groups:
// contexts made with a share group see each other's objects. One context is current per thread
// (the main thread here). Main thread.
#include "Platform/EGL/EGLContextGL.h"

#include <cstdint>
#include <memory>

class EAGLSharegroup;

enum EAGLRenderingAPI : int32_t
{
    kEAGLRenderingAPIOpenGLES2 = 2,
    kEAGLRenderingAPIOpenGLES3 = 3,
};

class EAGLContext
{
  public:
    // Null when the API is neither 2 nor 3 or the host cannot make the context. A null share
    // group starts a new one.
    static std::unique_ptr<EAGLContext> Create(int32_t api,
                                               const std::shared_ptr<EAGLSharegroup>& sharegroup = nullptr);
    ~EAGLContext();
    EAGLContext(const EAGLContext&) = delete;
    EAGLContext& operator=(const EAGLContext&) = delete;

    int32_t GetAPI() const { return m_API; }
    const std::shared_ptr<EAGLSharegroup>& GetSharegroup() const { return m_Sharegroup; }
    const EGLContextGL& GetEGLContext() const { return *m_Context; }

    // Null makes no context current. False when the host refuses.
    static bool SetCurrentContext(EAGLContext* context);
    static EAGLContext* GetCurrentContext();

  private:
    EAGLContext() = default;
    int32_t m_API = 0;
    std::shared_ptr<EAGLSharegroup> m_Sharegroup;
    std::unique_ptr<EGLContextGL> m_Context;
};

// The context every context of the group shares with: the group's first one.
class EAGLSharegroup
{
  public:
    const EGLContextGL* GetShareContext() const { return m_First; }

  private:
    friend class EAGLContext;
    const EGLContextGL* m_First = nullptr;
};

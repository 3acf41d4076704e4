/*
 * Makes real contexts through the host's driver and checks them with GL calls, so it needs a host
 * with a working surfaceless EGL. `MakeCurrentContext` leaves the new context current for the GL
 * calls that follow it. The `unique_ptr` frees a context at the end of its test, and freeing the
 * current one leaves none current.
 */
#include "Platform/EGL/EGLContextGL.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Uses EXPECT because ASSERT needs a function that returns void. The result may be null, so
// callers assert on it before using it.
std::unique_ptr<EGLContextGL> MakeCurrentContext(EGLContextAPI api, int32_t width, int32_t height,
                                                 const EGLContextGL* share = nullptr)
{
    std::string error;
    std::unique_ptr<EGLContextGL> context = EGLContextGL::Create(api, width, height, share, error);
    EXPECT_NE(context, nullptr) << error;
    if (context != nullptr)
    {
        EXPECT_TRUE(context->MakeCurrent());
    }
    return context;
}

struct APICase
{
    EGLContextAPI api;
    const char* versionPrefix;
    GLint minMajor;
    GLint minMinor;
};

class EGLContextAPITest : public ::testing::TestWithParam<APICase>
{
};

TEST_P(EGLContextAPITest, ContextIsCurrentWithCompletePbufferOfRequestedSize)
{
    const APICase& c = GetParam();
    // Width and height differ, so a mix-up of the two would show in the viewport.
    std::unique_ptr<EGLContextGL> context = MakeCurrentContext(c.api, 37, 21);
    ASSERT_NE(context, nullptr);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version, c.versionPrefix, std::strlen(c.versionPrefix)), 0) << version;
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Compares each version as one number: 3.2 gives 32 and passes a minimum of 3.0, which gives
    // 30.
    EXPECT_GE(major * 10 + minor, c.minMajor * 10 + c.minMinor);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // GL sets the viewport to the surface's size when a context first becomes current, so this
    // reads the size of the pbuffer.
    EXPECT_EQ(viewport[2], 37);
    EXPECT_EQ(viewport[3], 21);
    EXPECT_EQ(EGLGetCurrentContextId(), context->GetNativeId());
    EXPECT_EQ(context->GetAPI(), c.api);
    EXPECT_TRUE(EGLClearCurrentContext());
    EXPECT_EQ(EGLGetCurrentContextId(), kEGLNoContextId);
}

// Mesa answers ES 3.2 to both ES versions.
INSTANTIATE_TEST_SUITE_P(APIs, EGLContextAPITest,
                         ::testing::Values(APICase{EGLContextAPI::kOpenGLES2, "OpenGL ES ", 2, 0},
                                           APICase{EGLContextAPI::kOpenGLES3, "OpenGL ES 3", 3, 0},
                                           APICase{EGLContextAPI::kOpenGLCore45, "4.", 4, 5}));

TEST(EGLContextGL, SharedContextSeesTheMastersObjectsAndClearingRendersOnItsPbuffer)
{
    std::unique_ptr<EGLContextGL> master = MakeCurrentContext(EGLContextAPI::kOpenGLES3, 4, 4);
    ASSERT_NE(master, nullptr);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A generated name becomes a texture only once it is bound; without this `glIsTexture` would
    // answer false.
    glBindTexture(GL_TEXTURE_2D, texture);
    // Completes the texture's creation before another context of the group looks for it.
    glFinish();

    std::unique_ptr<EGLContextGL> plugin = MakeCurrentContext(EGLContextAPI::kOpenGLES3, 2, 2, master.get());
    ASSERT_NE(plugin, nullptr);
    EXPECT_NE(plugin->GetNativeId(), master->GetNativeId());
    EXPECT_EQ(EGLGetCurrentContextId(), plugin->GetNativeId());
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // The far corner of the 2x2 pbuffer. Clear values of 1 and 0 read back as the bytes 255 and 0.
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[3], 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ASSERT_TRUE(master->MakeCurrent());
    glDeleteTextures(1, &texture);
    EXPECT_TRUE(EGLClearCurrentContext());
}

TEST(EGLContextGL, RefusesEmptyPbuffer)
{
    std::string error;
    EXPECT_EQ(EGLContextGL::Create(EGLContextAPI::kOpenGLES3, 0, 4, nullptr, error), nullptr);
    EXPECT_FALSE(error.empty());
    // Emptied so that the next check sees only the text of the second call.
    error.clear();
    EXPECT_EQ(EGLContextGL::Create(EGLContextAPI::kOpenGLES3, 4, -1, nullptr, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(EGLContextGL, DestroyingTheCurrentContextLeavesNoneCurrent)
{
    std::unique_ptr<EGLContextGL> context = MakeCurrentContext(EGLContextAPI::kOpenGLES3, 1, 1);
    ASSERT_NE(context, nullptr);
    context.reset();
    EXPECT_EQ(EGLGetCurrentContextId(), kEGLNoContextId);
}

TEST(EGLContextGL, ProcAddressFindsExtensionFunctions)
{
    EXPECT_NE(EGLGetGLProcAddress("glDebugMessageInsertKHR"), nullptr);
}
} // namespace

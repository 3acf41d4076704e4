/*
 * Checks that a 2 x 2 BGRA frame becomes a native texture on both rendering paths: OpenGL ES
 * through a fixture with a live context, Metal through a plain test. The fixture selects the API,
 * makes a context current and registers it before a test initialises its sampling, and tear-down
 * undoes this in reverse. The selected API outlives a single test, so the Metal test sets OpenGL
 * ES again at its end.
 */
#include "Classes/Video/VideoSampling.h"

#include "Classes/Services/MainDisplayContextGLES.h"
#include "Classes/Services/RenderingAPI.h"
#include "Classes/Services/VorunMetalShell.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/Metal/MTLTexture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace
{
// A 2 x 2 frame whose texels are all (B, G, R, A) = (value, 2, 3, 255).
AVMovieFrame Frame(uint8_t value)
{
    AVMovieFrame frame;
    // Four passes of four bytes give 16 bytes, just what 2 x 2 texels need.
    for (int i = 0; i < 4; ++i)
        frame.bgra.insert(frame.bgra.end(), {value, 2, 3, 255});
    return frame;
}

GLint TextureParameter(GLuint texture, GLenum name)
{
    // Leaves the texture bound; a caller that needs its earlier binding has to restore it.
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

class VideoSamplingGLESTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        VorunSetSelectedRenderingAPI(apiOpenGLES3);
        m_Context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(m_Context, nullptr);
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context.get()));
        VorunSetMainDisplayContextGLES(m_Context.get());
    }
    void TearDown() override
    {
        // Released while the context is still current and registered, since deleting GL textures
        // needs a current context.
        VideoSamplingRelease(&m_Sampling);
        VorunSetMainDisplayContextGLES(nullptr);
        EAGLContext::SetCurrentContext(nullptr);
    }

    // Owned here. The registrations are given the raw pointer, so TearDown clears them before this
    // member is destroyed.
    std::unique_ptr<EAGLContext> m_Context;
    CMVideoSampling m_Sampling;
};
} // namespace

TEST_F(VideoSamplingGLESTest, EachSampleReplacesTheLastTextureWhichTheFlushDeletes)
{
    VideoSamplingInit(&m_Sampling);
    EXPECT_EQ(VideoSamplingLastTexture(&m_Sampling), 0);
    GLuint bound = 0;
    glGenTextures(1, &bound);
    // A texture other than 0 is bound, so that a restored binding can be told from one merely
    // reset to 0.
    glBindTexture(GL_TEXTURE_2D, bound);

    uint32_t width = 0;
    uint32_t height = 0;
    const intptr_t first = VideoSamplingTakeSample(&m_Sampling, Frame(1), 2, 2, &width, &height);
    ASSERT_NE(first, 0);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    GLint current = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &current);
    EXPECT_EQ(static_cast<GLuint>(current), bound) << "the caller's binding is put back";

    const intptr_t second = VideoSamplingTakeSample(&m_Sampling, Frame(7), 2, 2, &width, &height);
    ASSERT_NE(second, 0);
    EXPECT_EQ(VideoSamplingLastTexture(&m_Sampling), second);
    EXPECT_EQ(glIsTexture(static_cast<GLuint>(first)), GL_FALSE) << "released and flushed before the second";
    const GLuint texture = static_cast<GLuint>(second);
    // GL's defaults are a mipmap minifying filter and GL_REPEAT, so these checks hold only if the
    // sampling set the parameters itself.
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);

    // The frame's pixels, read back as RGBA.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // OpenGL ES has no call to read a texture directly, so it is attached to a framebuffer and
    // read from there.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    uint8_t rgba[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    // Frame(7) stores the bytes 7, 2, 3, 255 as B, G, R, A, so RGBA reads 3, 2, 7, 255. With red
    // and blue swapped, these two would be 7 and 3.
    EXPECT_EQ(rgba[0], 3);
    EXPECT_EQ(rgba[2], 7);
    glDeleteTextures(1, &bound);

    // Pixels that do not fit the size give no texture.
    EXPECT_EQ(VideoSamplingTakeSample(&m_Sampling, Frame(1), 3, 2, &width, &height), 0);
    // A 3 x 2 image needs 24 bytes and the frame has 16. The width was 2 from the last call, so 0
    // shows that the failing call wrote it.
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(VideoSamplingLastTexture(&m_Sampling), 0);
}

TEST_F(VideoSamplingGLESTest, WithoutTheCacheASampleGivesNoTexture)
{
    // Undoes the registration made in SetUp, and must come before the init for the sampling to
    // start without a display context.
    VorunSetMainDisplayContextGLES(nullptr);
    VideoSamplingInit(&m_Sampling);
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_EQ(VideoSamplingTakeSample(&m_Sampling, Frame(1), 2, 2, &width, &height), 0);
    EXPECT_EQ(width, 2u) << "the image's size still";
}

TEST(VideoSamplingMetal, TheNativeTextureIsTheMetalTextureSharingTheFramesBytes)
{
    VorunSetSelectedRenderingAPI(apiMetal);
    CMVideoSampling sampling;
    VideoSamplingInit(&sampling);
    uint32_t width = 0;
    uint32_t height = 0;
    const intptr_t native = VideoSamplingTakeSample(&sampling, Frame(5), 2, 2, &width, &height);
    ASSERT_NE(native, 0);
    // On Metal the returned integer is a pointer to the texture object, not a GL name.
    const MTLTexture* texture = reinterpret_cast<const MTLTexture*>(native);
    EXPECT_EQ(texture, GetMetalTextureFromCVTextureCache(sampling.cvTextureCacheTexture));
    EXPECT_EQ(texture->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    // Equal addresses, not just equal bytes, prove that the texture shares the image buffer's
    // memory.
    EXPECT_EQ(texture->SampleImage(0, 0, 0, 0), sampling.cvImageBuffer->BaseAddress());
    EXPECT_EQ(texture->SampleImage(0, 0, 0, 0)[0], 5);
    VideoSamplingRelease(&sampling);
    EXPECT_EQ(VideoSamplingLastTexture(&sampling), 0);
    // Drops the shell's Metal device once the sampling has let go of its texture, so later tests
    // start afresh.
    ResetShellMetalObjects();
    VorunSetSelectedRenderingAPI(apiOpenGLES3);
}

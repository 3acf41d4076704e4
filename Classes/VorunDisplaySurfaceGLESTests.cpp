#include "Classes/VorunDisplaySurfaceGLES.h"

#include "Classes/EAGLContextGuard.h"
#include "Runtime/Files/FilesTestHelpers.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{
class VorunDisplaySurfaceGLESTest : public testing::TestWithParam<int32_t>
{
  protected:
    void SetUp() override
    {
        m_Context = EAGLContext::Create(GetParam());
        ASSERT_NE(m_Context, nullptr);
        m_Layer.SetFrameWriter(std::make_unique<PNGFrameWriter>(m_Folder.Path()));
    }
    void TearDown() override { EAGLContext::SetCurrentContext(nullptr); }

    ScopedTemporaryDirectory m_Folder;
    std::unique_ptr<EAGLContext> m_Context;
    CAEAGLLayer m_Layer;
};

TEST_P(VorunDisplaySurfaceGLESTest, AFramePresentsAfterItsDiscardsWithoutAGLError)
{
    VorunDisplaySurfaceGLES surface;
    InitRenderingGLES(surface, m_Context.get(), m_Layer);
    // Mesa has the discard extension on OpenGL ES 2; OpenGL ES 3 has invalidation.
    EXPECT_TRUE(surface.discardFramebufferSupported);
    {
        EAGLContextGuard guard(m_Context.get());
        ASSERT_TRUE(m_Layer.RenderbufferStorageFromDrawable(4, 6));
    }
    UpdateSystemBuffersGLES(surface);
    EXPECT_EQ(surface.systemFramebuffer, m_Layer.GetFramebuffer());
    EXPECT_EQ(surface.systemColorRenderbuffer, m_Layer.GetRenderbuffer());

    PreparePresentGLES(surface);
    EXPECT_TRUE(GLESSurfacePresent(surface));
    EXPECT_TRUE(GLESSurfacePresent(surface));
    EXPECT_EQ(m_Layer.GetFrameWriter()->GetFramesWritten(), 2u);
    EAGLContextGuard guard(m_Context.get());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(VorunDisplaySurfaceGLESTest, NoStorageOrNoContextPresentsNothing)
{
    VorunDisplaySurfaceGLES surface;
    InitRenderingGLES(surface, m_Context.get(), m_Layer);
    PreparePresentGLES(surface);
    EXPECT_FALSE(GLESSurfacePresent(surface)) << "no storage yet";
    VorunDisplaySurfaceGLES metal;
    InitRenderingGLES(metal, nullptr, m_Layer);
    EXPECT_FALSE(metal.discardFramebufferSupported);
    EXPECT_FALSE(GLESSurfacePresent(metal));
    EXPECT_EQ(m_Layer.GetFrameWriter()->GetFramesWritten(), 0u);
}

INSTANTIATE_TEST_SUITE_P(APIs, VorunDisplaySurfaceGLESTest,
                         testing::Values(kEAGLRenderingAPIOpenGLES2, kEAGLRenderingAPIOpenGLES3));
} // namespace

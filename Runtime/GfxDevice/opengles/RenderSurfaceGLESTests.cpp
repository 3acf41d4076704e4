// Render-surface storage on Mesa: sample clamping, shared storage under two ids, placeholders and
// the comparison state of depth textures.
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"

#include <gtest/gtest.h>

namespace RenderSurfaceGLESTests
{

namespace
{
constexpr int32_t kFormatRGBA8 = 8;

class RenderSurfaceGLESTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(m_Mesa.Start()); }
    GfxDeviceGLES& Device() { return *m_Mesa.device; }
    MesaGfxDeviceGLES m_Mesa;
};

// Eight samples are asked for where the device allows 4, so the surface must report 4. No texture
// id is given, so the storage has to be a renderbuffer and its name must not be zero.
TEST_F(RenderSurfaceGLESTest, SamplesAreClampedToTheDeviceLimit)
{
    const int32_t maxSamples = GetGraphicsCaps().gles.maxSamples;
    ASSERT_EQ(maxSamples, 4);
    RenderSurfaceHandle renderbuffer = Device().CreateRenderColorSurface(TextureID(), 8, 8, 8, 1, 2, kFormatRGBA8, 0);
    EXPECT_EQ(renderbuffer.object->samples, 4);
    EXPECT_NE(static_cast<RenderSurfaceGLES*>(renderbuffer.object)->renderbuffer, 0u);
    Device().DestroyRenderSurface(renderbuffer);
}

// Follows the owner count from sharing to deletion. While ids 600 and 601 both own the storage,
// destroying the first surface removes only the record of id 600; the GL name has to live until
// the second is destroyed too.
TEST_F(RenderSurfaceGLESTest, SharedStorageIsDeletedWithItsLastOwner)
{
    RenderSurfaceHandle first = Device().CreateRenderColorSurface(TextureID(600), 8, 8, 1, 1, 2, kFormatRGBA8, 0);
    auto* surface = static_cast<RenderSurfaceGLES*>(first.object);
    const GLTextureRecord* record = FindGLTextureRecord(TextureID(600));
    ASSERT_NE(record, nullptr);
    const uint32_t name = record->name;
    ASSERT_NE(name, 0u);

    // A share under id 0 only counts the owner.
    ShareSurfaceTexture(*surface, TextureID());
    EXPECT_EQ(surface->sharedCount->load(), 2);
    // Takes the extra share back by hand, so the count is 1 again and the clone below raises it to
    // 2. Left in place, it would make that count 3 and keep the GL texture alive after both
    // surfaces are destroyed.
    surface->sharedCount->fetch_sub(1);

    RenderSurfaceHandle second(CloneRenderSurface(Device(), TextureID(601), *surface));
    EXPECT_EQ(surface->sharedCount->load(), 2);
    ASSERT_NE(FindGLTextureRecord(TextureID(601)), nullptr);
    EXPECT_EQ(FindGLTextureRecord(TextureID(601))->name, name);

    Device().DestroyRenderSurface(first);
    EXPECT_EQ(FindGLTextureRecord(TextureID(600)), nullptr);
    ASSERT_NE(FindGLTextureRecord(TextureID(601)), nullptr);
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    Device().DestroyRenderSurface(second);
    EXPECT_EQ(FindGLTextureRecord(TextureID(601)), nullptr);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

TEST_F(RenderSurfaceGLESTest, APlaceholderGetsNoGLObjects)
{
    m_Mesa.Record();
    RenderSurfaceHandle placeholder =
        Device().CreateRenderColorSurface(TextureID(), 8, 8, 1, 1, 2, kFormatRGBA8, kSurfaceCreateFailed);
    // Both ways of making storage are added up, so the zero shows that neither a renderbuffer nor
    // a texture name was generated.
    EXPECT_EQ(m_Mesa.driver->CountCalls("glGenRenderbuffers") + m_Mesa.driver->CountCalls("glGenTextures"), 0u);
    Device().DestroyRenderSurface(placeholder);
}

TEST_F(RenderSurfaceGLESTest, DepthComparisonIsSetOnlyOnSingleSampleTextures)
{
    m_Mesa.Record();
    // GL rejects sampler parameters on multisample texture targets, so the comparison mode may be
    // set once for 1 sample and not at all for 4.
    for (const auto& [samples, expectedCalls] : {std::pair{1, 1u}, std::pair{4, 0u}})
    {
        m_Mesa.driver->ClearCalls();
        RenderSurfaceHandle depth =
            Device().CreateRenderDepthSurface(TextureID(610 + samples), 8, 8, samples, 1, 2, FirstDepthFormat(false),
                                              kSurfaceShadowCompare | (samples > 1 ? kSurfaceMultisampleTexture : 0));
        size_t compareCalls = 0;
        // Argument 1 of glTexParameteri is the parameter name; filtering and wrap settings go
        // through the same entry point and must not be counted.
        for (const ScriptedGLCall& call : m_Mesa.driver->GetCalls())
            compareCalls += call.name == "glTexParameteri" && call.arguments[1] == GL_TEXTURE_COMPARE_MODE ? 1 : 0;
        EXPECT_EQ(compareCalls, expectedCalls) << samples;
        Device().DestroyRenderSurface(depth);
    }
}
} // namespace

} // namespace RenderSurfaceGLESTests

/*
 * Exercises grab passes, which copy the rendered surface into a pooled render texture and bind it
 * under a shader property name, against a device that records its calls. Tests drive two paths:
 * applying a pass directly, which takes a texture and copies at once, and preparing it into a
 * GrabTextureMap, which takes and binds the texture but leaves the copy to a later apply. Results
 * are read from the recorded calls, the texture bound in the global context's sheet, and the
 * buffer pool's taken and free counts.
 */
#include "Runtime/Shaders/GrabPass/GrabPass.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

namespace
{
class GrabPassEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterRenderTextureClasses(registry);
                RegisterShaderClasses(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// Initialising a global registers the environment before main starts the tests. Googletest owns
// the object from then on, so nothing here deletes it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new GrabPassEnvironment);

// The camera being rendered, with a pixel rectangle set by the test.
class FakeCamera : public CameraState
{
  public:
    int32_t GetPixelWidth() const override { return int32_t(rect.width); }
    int32_t GetPixelHeight() const override { return int32_t(rect.height); }
    bool IsRendering() const override { return rendering; }
    Rectf GetScreenViewportRect() const override { return rect; }
    Rectf GetEyeViewportRect(int32_t) const override { return Rectf(0, 0, 1, 1); }

    // Matches the screen size set by the fixture. The pixel size is cut from the same rectangle,
    // so a test that assigns it changes both the viewport and the size of the grab.
    Rectf rect{0.0f, 0.0f, 64.0f, 32.0f};
    bool rendering = true;
};

class GrabPassTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        UpdateScreenSizeAndOrientation(64, 32, kLandscapeLeft);
        GetGraphicsCaps().npotRenderTextureSupport = 2;
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        // Each format gets the sample and single-sample render bits, so the choice of a format
        // cannot make a grab fail.
        for (uint32_t& word : GetGraphicsCaps().formatCaps)
            word |= kGraphicsFormatCapRender | kGraphicsFormatCapSample;
        CreateRenderManager();
        GetRenderManager()->SetCurrentCamera(&m_Camera);
        // The context may already exist in this process. The flag records who created it, so that
        // TearDown destroys only the fixture's own.
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsContext = true;
        }
        InstallGrabPasses();
        ResetGrabTextures();
        m_Named.m_GrabTextureName = FastPropertyName("_Backdrop");
    }
    void TearDown() override
    {
        // The grab textures go back to the pool before the pool is emptied and destroyed. The
        // render manager goes while the camera it points to, a fixture member, is still alive.
        ReleaseGrabTextures();
        Qarn::SetGrabPassFunction(nullptr);
        GetRenderBufferManager().Cleanup();
        RenderBufferManager::Destroy();
        if (m_OwnsContext)
            DestroyGlobalShaderPassContext();
        DestroyRenderManager();
        ResetScreenManagerIPhoneState();
    }

    // Without a map the pass takes the direct path; with one it uses the record prepared for its
    // name.
    int32_t Apply(Qarn::Pass& pass, GrabTextureMap* grabs = nullptr)
    {
        return pass.ApplyPass(0, nullptr, Context(), nullptr, 0, nullptr, nullptr, grabs);
    }
    // A running total for the whole test, because the recording device lives as long as the
    // fixture.
    size_t Grabs() const { return m_Device->GetCallsNamed("GrabIntoRenderTexture").size(); }
    ShaderPassContext& Context() const { return GetGlobalShaderPassContext(); }
    // The texture id the context's global sheet binds under the name, 0 for none.
    int32_t BoundTexture(FastPropertyName name) const
    {
        const int32_t offset = Context().properties.GetTextureValueOffset(name);
        return offset >= 0 ? Context().properties.GetTexEnv(offset).textureID : 0;
    }
    RenderTexture* TextureBound(FastPropertyName name) const
    {
        // Gives null for an unbound name, and the type check keeps a bound texture of another
        // class from being cast.
        Texture* texture = Texture::FindTextureByID(TextureID(BoundTexture(name)));
        return texture != nullptr && texture->Is(RenderTexture::GetClassType()) ? static_cast<RenderTexture*>(texture)
                                                                                : nullptr;
    }

    ScopedMainRecordingDevice m_Device;
    FakeCamera m_Camera;
    Qarn::Pass m_Unnamed{Qarn::kPassGrab};
    Qarn::Pass m_Named{Qarn::kPassGrab};
    bool m_OwnsContext = false;
};

TEST_F(GrabPassTest, WithoutARenderingCameraTheDirectGrabChangesNothing)
{
    // The refusal must leave no trace: no copy, no binding and no texture taken from the pool.
    m_Camera.rendering = false;
    EXPECT_EQ(Apply(m_Unnamed), -1);
    EXPECT_EQ(Grabs(), 0u);
    EXPECT_EQ(BoundTexture(GetGrabTextureName()), 0);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
}

TEST_F(GrabPassTest, UnnamedGrabsCopyAtEveryUseAndNamedOnesOncePerFrame)
{
    EXPECT_EQ(Apply(m_Unnamed), -1);
    RenderTexture* first = TextureBound(GetGrabTextureName());
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "GrabPass Temp");
    EXPECT_EQ(first->GetWidth(), 64);
    EXPECT_EQ(first->GetHeight(), 32);
    Apply(m_Unnamed);
    EXPECT_EQ(Grabs(), 2u) << "two unnamed grabs, two copies";
    EXPECT_NE(TextureBound(GetGrabTextureName()), nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 1) << "the second replaced the first";

    Apply(m_Named);
    Apply(m_Named);
    EXPECT_EQ(Grabs(), 3u) << "the named grab copied once";
    RenderTexture* named = TextureBound(m_Named.m_GrabTextureName);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 2);

    // Ends the frame for the grabs: the unnamed and the named texture both become free but stay in
    // the pool, and the name no longer counts as already copied.
    ReleaseGrabTextures();
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
    EXPECT_EQ(GetRenderBufferManager().GetFreeCount(), 2);
    Apply(m_Named);
    EXPECT_EQ(Grabs(), 4u) << "a new frame copies again";

    // The player's clean-up returns them too, before the pool goes.
    GlobalCallbacks::Get().beforePlayerCleanup.Invoke();
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
}

TEST_F(GrabPassTest, PreparedGrabsClipTheirRectangleAndCopyAtTheirTurn)
{
    // The rectangle spans -10 to 90. Clipping its left edge to 0 leaves a copy 90 wide, while the
    // texture keeps the camera's full width of 100.
    m_Camera.rect = Rectf(-10.0f, 0.0f, 100.0f, 32.0f);
    GrabTextureMap grabs;
    ASSERT_TRUE(PrepareGrabPass(grabs, m_Unnamed, m_Camera));
    ASSERT_TRUE(PrepareGrabPass(grabs, m_Named, m_Camera));
    EXPECT_TRUE(PrepareGrabPass(grabs, m_Named, m_Camera)) << "already prepared";
    EXPECT_EQ(grabs.GetCount(), 2u);
    EXPECT_EQ(Grabs(), 0u) << "preparing copies nothing";
    const GrabRecord* unnamed = grabs.Find(GetGrabTextureName().index);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->rect.x, 0);
    EXPECT_EQ(unnamed->rect.width, 90);
    EXPECT_EQ(unnamed->rect.height, 32);
    EXPECT_EQ(unnamed->flags, GrabRecord::kUnnamed);
    EXPECT_EQ(unnamed->desc.width, 100);
    EXPECT_NE(BoundTexture(GetGrabTextureName()), 0) << "bound in the shared context ahead of drawing";

    // Four applies give three copies: two for the unnamed record and one for the named record,
    // whose second use finds the copy done.
    Apply(m_Unnamed, &grabs);
    Apply(m_Unnamed, &grabs);
    EXPECT_EQ(Grabs(), 2u) << "unnamed: every use";
    Apply(m_Named, &grabs);
    Apply(m_Named, &grabs);
    EXPECT_EQ(Grabs(), 3u) << "named: the first use only";
    const std::vector<RecordingGfxDevice::Call> calls = m_Device->GetCallsNamed("GrabIntoRenderTexture");
    EXPECT_EQ(calls[0].arguments, "surface,(0 0 90 32)");
    EXPECT_EQ(m_Device->GetFrameStats().renderTextureGrabs, 3);
}

TEST_F(GrabPassTest, APreparedGrabSharesANamedTextureGrabbedEarlierInTheFrame)
{
    Apply(m_Named);
    EXPECT_EQ(Grabs(), 1u);
    RenderTexture* direct = TextureBound(m_Named.m_GrabTextureName);
    GrabTextureMap grabs;
    ASSERT_TRUE(PrepareGrabPass(grabs, m_Named, m_Camera));
    // The record starts out as copied because the direct grab already filled this name's texture,
    // so the apply below only has to bind it.
    EXPECT_EQ(grabs.Find(m_Named.m_GrabTextureName.index)->flags, GrabRecord::kCopied);
    Apply(m_Named, &grabs);
    EXPECT_EQ(Grabs(), 1u) << "shared, not copied again";
    EXPECT_EQ(TextureBound(m_Named.m_GrabTextureName), direct);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 1);
}

TEST_F(GrabPassTest, WithoutAPoolTextureNothingIsBoundAndPreparingFails)
{
    m_Camera.rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    // The camera passed in still reports that it is rendering, so the rendering flag is not what
    // makes preparing fail.
    GetRenderManager()->SetCurrentCamera(static_cast<CameraState*>(nullptr));
    GrabTextureMap grabs;
    EXPECT_FALSE(PrepareGrabPass(grabs, m_Unnamed, m_Camera)) << "a derived size without a current camera";
    EXPECT_TRUE(grabs.IsEmpty());
    EXPECT_EQ(BoundTexture(GetGrabTextureName()), 0);
}
} // namespace

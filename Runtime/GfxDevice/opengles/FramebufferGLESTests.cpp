// FramebufferGLES on Mesa with every GL call recorded: the framebuffer cache, deferred binding,
// don't-care loads, clears read back and the destruction of an active target.
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"

#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace FramebufferGLESTests
{

namespace
{
using Arguments = std::vector<int64_t>;
constexpr int32_t kFormatRGBA8 = 8;
constexpr int32_t kSize = 16;

// Runs the tests against a started device. Surfaces made through Color and Depth are remembered
// and destroyed in TearDown, so a test that destroys one itself must also take it out of
// m_Surfaces.
class FramebufferGLESTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no test runs on a device
        // that did not start. Recording begins only afterwards, which keeps the start-up calls out
        // of the counts.
        ASSERT_TRUE(m_Mesa.Start());
        m_Mesa.Record();
    }
    GfxDeviceGLES& Device() { return *m_Mesa.device; }
    FramebufferGLES& Framebuffer() { return Device().GetFramebuffer(); }
    ScriptedGLDriver& Driver() { return *m_Mesa.driver; }

    RenderSurfaceBase* Color(int32_t texture, int32_t dimension = 2, int32_t flags = 0, int32_t depth = 1)
    {
        RenderSurfaceHandle handle = Device().CreateRenderColorSurface(TextureID(texture), kSize, kSize, 1, depth,
                                                                       dimension, kFormatRGBA8, flags);
        // The list keeps a handle to the surface while the caller gets only the raw pointer, which
        // stays usable until TearDown or an explicit destroy.
        m_Surfaces.push_back(handle);
        return handle.object;
    }
    RenderSurfaceBase* Depth(int32_t texture)
    {
        RenderSurfaceHandle handle =
            Device().CreateRenderDepthSurface(TextureID(texture), kSize, kSize, 1, 1, 2, FirstDepthFormat(true), 0);
        m_Surfaces.push_back(handle);
        return handle.object;
    }
    GfxRenderTargetSetup TargetSetup(RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        GfxRenderTargetSetup setup;
        InitRenderTargetSetup(setup, color, depth);
        return setup;
    }
    // Reads one pixel of the framebuffer that is bound now, not of the one last requested. Pending
    // targets must have been applied or cleared first, or the colour comes from the earlier
    // target.
    std::array<uint8_t, 4> ReadPixel(int32_t x, int32_t y)
    {
        std::array<uint8_t, 4> pixel{};
        Device().GetCallLayer().BindFramebuffer(1, Framebuffer().GetBoundHandle());
        Device().GetCallLayer().GL().glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }
    void TearDown() override
    {
        for (RenderSurfaceHandle& handle : m_Surfaces)
            Device().DestroyRenderSurface(handle);
    }

    MesaGfxDeviceGLES m_Mesa;
    std::vector<RenderSurfaceHandle> m_Surfaces;
};

// Requests alternate between two set-ups that share a depth surface. Framebuffers are made when
// first requested, but binding waits for ApplyPendingTargets.
TEST_F(FramebufferGLESTest, EqualSetUpsShareOneFramebufferAndRequestsWithoutDrawingCostNothing)
{
    RenderSurfaceBase* a = Color(500);
    RenderSurfaceBase* b = Color(501);
    RenderSurfaceBase* depth = Depth(502);
    // Creating the three surfaces issued GL calls of its own, so the record is emptied before
    // counting.
    Driver().ClearCalls();
    Framebuffer().SetRenderTargets(TargetSetup(a, depth));
    Framebuffer().SetRenderTargets(TargetSetup(b, depth));
    Framebuffer().SetRenderTargets(TargetSetup(a, depth));
    // Three requests but two distinct set-ups: the third equals the first and must reuse its
    // framebuffer.
    EXPECT_EQ(Driver().CountCalls("glGenFramebuffers"), 2u);
    Framebuffer().ApplyPendingTargets();
    ASSERT_EQ(Framebuffer().GetRequestedSetup().color[0], a);
    // Kept to show later that applying b really moved to another framebuffer name.
    const uint32_t nameOfA = Framebuffer().GetBoundHandle().name;
    EXPECT_EQ(Device().GetCallLayer().GL().glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // Both exist now: a series of requests is only cache look-ups, and the last one is bound.
    Driver().ClearCalls();
    Framebuffer().SetRenderTargets(TargetSetup(b, depth));
    Framebuffer().SetRenderTargets(TargetSetup(a, depth));
    Framebuffer().SetRenderTargets(TargetSetup(b, depth));
    EXPECT_TRUE(Driver().GetCalls().empty());
    Framebuffer().ApplyPendingTargets();
    EXPECT_EQ(Driver().CountCalls("glBindFramebuffer"), 1u);
    EXPECT_NE(Framebuffer().GetBoundHandle().name, nameOfA);
    // Both set-ups are 16 by 16, so switching between them is expected to leave the viewport
    // alone.
    EXPECT_EQ(Driver().CountCalls("glViewport"), 0u);
}

TEST_F(FramebufferGLESTest, APlaceholderColourGivesADepthOnlyFramebuffer)
{
    RenderSurfaceBase* depth = Depth(510);
    // The back buffer's colour surface is a placeholder without storage.
    GfxRenderTargetSetup setup = TargetSetup(&Framebuffer().GetBackBufferColor(), depth);
    // Checks the premise first: without the failed flag on the colour surface, the zero colour
    // count below would prove nothing.
    ASSERT_NE(setup.color[0]->flags & kSurfaceCreateFailed, 0);
    EXPECT_EQ(MakeFramebufferKeyGLES(setup).colorCount, 0u);
    // The capability record is global and outlives this test, so the flag is put back straight
    // after the one call that needs it.
    GetGraphicsCaps().gles.noES2CompatibilityPath = true;
    Driver().ClearCalls();
    Framebuffer().GetOrCreateFramebuffer(setup);
    GetGraphicsCaps().gles.noES2CompatibilityPath = false;
    // The two entry points are summed because the depth surface may be attached as a texture or as
    // a renderbuffer. Either way two attachments are expected, and none for the colour.
    EXPECT_EQ(Driver().CountCalls("glFramebufferTexture2D") + Driver().CountCalls("glFramebufferRenderbuffer"), 2u);
    // One draw buffer, GL_NONE.
    EXPECT_EQ(Driver().GetFirstArguments("glDrawBuffers").at(0), 1);
}

// Face 9 is beyond the six faces and must end at the last one, POSITIVE_X + 5; face -1 must end at
// POSITIVE_X itself.
TEST_F(FramebufferGLESTest, CubeFacesAreClampedAndANegativeFaceAttachesPositiveX)
{
    RenderSurfaceBase* cube = Color(520, 4);
    for (const auto& [face, expected] :
         {std::pair{9, GL_TEXTURE_CUBE_MAP_POSITIVE_X + 5}, std::pair{-1, GL_TEXTURE_CUBE_MAP_POSITIVE_X}})
    {
        GfxRenderTargetSetup setup = TargetSetup(cube, nullptr);
        setup.cubemapFace = face;
        // Emptied for each face, because GetFirstArguments would otherwise return the attachment
        // of the previous round.
        Driver().ClearCalls();
        Framebuffer().GetOrCreateFramebuffer(setup);
        const Arguments attach = Driver().GetFirstArguments("glFramebufferTexture2D");
        // The call takes target, attachment, texture target, texture and level. The size is
        // asserted before index 2, the texture target, is read.
        ASSERT_EQ(attach.size(), 5u) << face;
        EXPECT_EQ(attach[2], expected) << face;
    }
}

// Covers both ways a don't-care load can end on these GPUs: absorbed by a clear that covers
// everything, or turned into a clear of its own when the targets are applied.
TEST_F(FramebufferGLESTest, AClearRightAfterASwitchClearsOnceAndReadsBack)
{
    GetGraphicsCaps().gles.powerVROrMali = true;
    RenderSurfaceBase* color = Color(530);
    RenderSurfaceBase* depth = Depth(531);
    color->loadAction = kLoadActionDontCare;
    depth->loadAction = kLoadActionDontCare;
    Framebuffer().SetRenderTargets(TargetSetup(color, depth));
    Driver().ClearCalls();
    Framebuffer().Clear(7, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    // The switch is still pending when Clear runs. A separate clear for the don't-care loads would
    // raise this count to 2.
    EXPECT_EQ(Driver().CountCalls("glClear"), 1u);
    EXPECT_EQ(ReadPixel(3, 3), (std::array<uint8_t, 4>{255, 0, 0, 255}));

    // A don't-care load without a covering clear becomes a clear to opaque black.
    RenderSurfaceBase* other = Color(532);
    Framebuffer().SetRenderTargets(TargetSetup(other, nullptr));
    other->loadAction = kLoadActionDontCare;
    // The set-up equals the one requested just before; only the surface's load action has changed
    // in between. The new action must still take effect when the targets are applied.
    Framebuffer().SetRenderTargets(TargetSetup(other, nullptr));
    Driver().ClearCalls();
    Framebuffer().ApplyPendingTargets();
    EXPECT_EQ(Driver().CountCalls("glClear"), 1u);
    EXPECT_EQ(ReadPixel(0, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    GetGraphicsCaps().gles.powerVROrMali = false;
}

TEST_F(FramebufferGLESTest, DestroyingTheRequestedSurfaceSwitchesToTheBackBuffer)
{
    RenderSurfaceBase* color = Color(540);
    Framebuffer().SetRenderTargets(TargetSetup(color, nullptr));
    // Clearing applies the pending request, so the surface is both requested and bound when it is
    // destroyed.
    Framebuffer().Clear(1, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    const size_t cached = Framebuffer().GetCachedFramebufferCount();
    LogCapture log;
    // A second handle to the same object. The copy in m_Surfaces is erased below by object
    // pointer, or TearDown would destroy the surface again.
    RenderSurfaceHandle handle(color);
    Device().DestroyRenderSurface(handle);
    m_Surfaces.erase(std::remove_if(m_Surfaces.begin(), m_Surfaces.end(),
                                    [color](const RenderSurfaceHandle& h) { return h.object == color; }),
                     m_Surfaces.end());
    EXPECT_TRUE(log.Contains(FramebufferGLES::kDestroyActiveMessage));
    EXPECT_EQ(Framebuffer().GetCachedFramebufferCount(), cached - 1);
    EXPECT_EQ(Framebuffer().GetRequestedSetup().color[0], &Framebuffer().GetBackBufferColor());
    // No ApplyPendingTargets comes before this check: destroying the active target has to bind the
    // back buffer at once, not just request it.
    EXPECT_EQ(Framebuffer().GetBoundHandle(), Framebuffer().GetBackBufferHandle());
    EXPECT_EQ(FindGLTextureRecord(TextureID(540)), nullptr);
    // Rendering goes on into the back buffer.
    Framebuffer().Clear(2, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_TRUE(Device().GetCallLayer().CheckErrors("after", "", 0));
}

TEST_F(FramebufferGLESTest, DestroyingAPlaceholderColourLeavesNoSetUpPointingAtIt)
{
    // A depth-only target: its colour is a placeholder, which no framebuffer key names.
    RenderSurfaceBase* placeholder = Color(0, 2, kSurfaceCreateFailed);
    RenderSurfaceBase* depth = Depth(560);
    Framebuffer().SetRenderTargets(TargetSetup(placeholder, depth));
    Framebuffer().ApplyPendingTargets();
    ASSERT_EQ(Framebuffer().GetBoundSetup().color[0], placeholder);
    // Back to the back buffer without drawing: the bound set-up still holds the target.
    Framebuffer().SetRenderTargets(
        TargetSetup(&Framebuffer().GetBackBufferColor(), &Framebuffer().GetBackBufferDepth()));
    ASSERT_EQ(Framebuffer().GetBoundSetup().color[0], placeholder);

    LogCapture log;
    // The placeholder goes first, while the bound set-up still names it, then the depth surface.
    // The checks run after each step, so a pointer left behind by either destroy is caught.
    for (RenderSurfaceBase* surface : {placeholder, depth})
    {
        RenderSurfaceHandle handle(surface);
        Device().DestroyRenderSurface(handle);
        m_Surfaces.erase(std::remove_if(m_Surfaces.begin(), m_Surfaces.end(),
                                        [surface](const RenderSurfaceHandle& h) { return h.object == surface; }),
                         m_Surfaces.end());
        EXPECT_NE(Framebuffer().GetBoundSetup().color[0], placeholder);
        EXPECT_NE(Framebuffer().GetRequestedSetup().color[0], placeholder);
    }
    // The destroyed surfaces were bound but no longer requested, so this does not count as
    // destroying the active target.
    EXPECT_FALSE(log.Contains(FramebufferGLES::kDestroyActiveMessage));
    Framebuffer().ApplyPendingTargets();
    EXPECT_EQ(Framebuffer().GetBoundHandle(), Framebuffer().GetBackBufferHandle());
    EXPECT_TRUE(Device().GetCallLayer().CheckErrors("after", "", 0));
}

TEST_F(FramebufferGLESTest, EndOfFrameDiscardsTheBackBuffersDepthAndStencil)
{
    Device().BeginFrame();
    Framebuffer().ApplyPendingTargets();
    Driver().ClearCalls();
    Device().EndFrame();
    ASSERT_TRUE(GetGraphicsCaps().gles.hasInvalidateFramebuffer);
    // The placeholder back buffer has no depth format: nothing to discard on the default framebuffer.
    EXPECT_EQ(Driver().CountCalls("glInvalidateFramebuffer"), 0u);

    RenderSurfaceBase* color = Color(550);
    RenderSurfaceBase* depth = Depth(551);
    Framebuffer().SetRenderTargets(TargetSetup(color, depth));
    Framebuffer().ApplyPendingTargets();
    Driver().ClearCalls();
    Framebuffer().DiscardBoundDepthStencil(false);
    // Argument 1 of glInvalidateFramebuffer is the number of attachments: depth and stencil make
    // 2.
    EXPECT_EQ(Driver().GetFirstArguments("glInvalidateFramebuffer").at(1), 2);
}
// Needs no device, since the look-up only compares the storage fields of plain records.
TEST(FindColorAttachmentGLES, MatchesByRenderbufferElseTextureElseNeither)
{
    RenderSurfaceGLES texture{};
    texture.textureID = TextureID(30);
    RenderSurfaceGLES renderbuffer{};
    renderbuffer.renderbuffer = 7;
    RenderSurfaceGLES neither{};
    GfxRenderTargetSetup setup{};
    setup.colorCount = 3;
    setup.color[0] = &texture;
    setup.color[1] = &renderbuffer;
    setup.color[2] = &neither;

    // Copies of the records, as the back buffer keeps them, are found by their storage.
    RenderSurfaceGLES sameRenderbuffer{};
    sameRenderbuffer.renderbuffer = 7;
    // Carries the texture of slot 0 as well as the renderbuffer of slot 1. The expected answer 1
    // shows that the renderbuffer decides when there is one.
    sameRenderbuffer.textureID = TextureID(30);
    RenderSurfaceGLES sameTexture{};
    sameTexture.textureID = TextureID(30);
    RenderSurfaceGLES otherTexture{};
    otherTexture.textureID = TextureID(31);
    EXPECT_EQ(FindColorAttachmentGLES(setup, sameRenderbuffer), 1);
    EXPECT_EQ(FindColorAttachmentGLES(setup, sameTexture), 0);
    EXPECT_EQ(FindColorAttachmentGLES(setup, RenderSurfaceGLES{}), 2);
    // A miss also returns 0, so callers cannot tell it from a match in the first slot.
    EXPECT_EQ(FindColorAttachmentGLES(setup, otherTexture), 0) << "not found";
    // Slot 2 still holds its pointer, but the search must stop at colorCount, so the record that
    // was found at 2 is now a miss.
    setup.colorCount = 2;
    EXPECT_EQ(FindColorAttachmentGLES(setup, RenderSurfaceGLES{}), 0) << "beyond the colour count";
}
} // namespace

} // namespace FramebufferGLESTests

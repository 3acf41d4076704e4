/*
 * Checks how a graphics device handles render surfaces, render targets and emulated render passes
 * by driving a RecordingGfxDevice, which keeps calls as a name and a text of arguments. Tests make
 * surfaces through the fixture, fill a GfxRenderTargetSetup or a RenderPassSetup, and then look at
 * the recorded calls, the device state and the captured log. Recorded calls accumulate, so tests
 * that count or compare them clear the list just before the step they measure. The fixture
 * destroys the surfaces made through its helpers after each test, so a test cleans up only what it
 * creates directly. A few tests exercise free functions for packed words, rectangles and clones.
 */
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class GfxDeviceRenderTargetsTest : public testing::Test
{
  protected:
    // Emulated passes bind their inputs as textures of the global shader property set.
    void SetUp() override
    {
        // A context that already exists belongs to someone else. The flag records whether this
        // fixture created it, so that TearDown destroys only its own.
        m_OwnsGlobals = GetGlobalShaderPassContextPtr() == nullptr;
        if (m_OwnsGlobals)
            CreateGlobalShaderPassContext();
    }
    void TearDown() override
    {
        // Surfaces go first, while the scale manager that dynamically scaled ones register with
        // and the shader globals still exist.
        for (RenderSurfaceHandle& handle : m_Surfaces)
            device.DestroyRenderSurface(handle);
        DynamicScaleManager::Destroy();
        if (m_OwnsGlobals)
            DestroyGlobalShaderPassContext();
    }

    // The handle stays in m_Surfaces and TearDown destroys it, so tests must not destroy the
    // returned object themselves. The pointer is to the surface and not to the vector element, so
    // it survives later growth of m_Surfaces.
    RenderSurfaceBase* Color(int32_t width, int32_t height, int32_t samples = 1, int32_t flags = 0)
    {
        m_Surfaces.push_back(
            device.CreateRenderColorSurface(device.CreateTextureID(), width, height, samples, 1, 2, 0, flags));
        return m_Surfaces.back().object;
    }
    RenderSurfaceBase* Depth(int32_t width, int32_t height)
    {
        m_Surfaces.push_back(device.CreateRenderDepthSurface(device.CreateTextureID(), width, height, 1, 1, 2, 0, 0));
        return m_Surfaces.back().object;
    }

    static RenderPassAttachment Attachment(RenderSurfaceBase* surface, int32_t load, int32_t store)
    {
        // Value initialisation zeroes the fields not set here, such as the clear value that one
        // test fills in afterwards.
        RenderPassAttachment attachment{};
        attachment.surface = surface;
        attachment.loadAction = load;
        attachment.storeAction = store;
        return attachment;
    }
    // Both lists hold indices into the attachments of the RenderPassSetup, not surfaces. The
    // position in `colors` is the colour slot within the subpass, so {2} puts attachment 2 in slot
    // 0.
    static RenderPassSubPass SubPass(std::initializer_list<int32_t> colors, std::initializer_list<int32_t> inputs = {})
    {
        RenderPassSubPass subPass;
        for (int32_t color : colors)
            subPass.colors.push_back(color);
        for (int32_t input : inputs)
            subPass.inputs.push_back(input);
        return subPass;
    }

    std::vector<RecordingGfxDevice::Call> TargetCalls() const { return device.GetCallsNamed("SetRenderTargetsImpl"); }

    RecordingGfxDevice device;
    std::vector<RenderSurfaceHandle> m_Surfaces;
    bool m_OwnsGlobals = false;
};

TEST_F(GfxDeviceRenderTargetsTest, ANewSurfaceHasOneSampleAndItsKind)
{
    // This surface bypasses the fixture's list, so the test has to deallocate it itself at the
    // end.
    RenderSurfaceBase* surface = device.AllocRenderSurface(true);
    EXPECT_EQ(surface->samples, 1);
    EXPECT_EQ(surface->colorSurface, 1);
    EXPECT_EQ(surface->width, 0);
    EXPECT_EQ(surface->flags, 0);
    EXPECT_EQ(surface->resolveSurface, nullptr);
    device.DeallocRenderSurface(surface);
}

TEST_F(GfxDeviceRenderTargetsTest, AFailedNativeCreationStillGivesTheSurfaceFlagged)
{
    device.SetFailSurfaceCreation(true);
    // A failed creation is reported through a flag on a non-null surface, not through a null
    // pointer. The surface asks for dynamic scaling, yet a failed one must stay out of the
    // manager; the same request succeeds and registers once failures are switched off.
    RenderSurfaceBase* surface = Color(16, 16, 1, kSurfaceDynamicallyScaled);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->flags & kSurfaceCreateFailed, kSurfaceCreateFailed);
    EXPECT_FALSE(DynamicScaleManager::Get().IsRegistered(surface));
    device.SetFailSurfaceCreation(false);
    RenderSurfaceBase* scaled = Color(16, 16, 1, kSurfaceDynamicallyScaled);
    EXPECT_TRUE(DynamicScaleManager::Get().IsRegistered(scaled));
}

TEST_F(GfxDeviceRenderTargetsTest, BackBuffersAreNeverDestroyed)
{
    RenderSurfaceHandle backBuffer = device.GetBackBufferColorSurface();
    ASSERT_TRUE(backBuffer.IsValid());
    // The request to destroy leaves the back buffer handle valid. The default-constructed handle
    // below checks that an empty one is accepted too.
    device.DestroyRenderSurface(backBuffer);
    EXPECT_TRUE(backBuffer.IsValid());
    RenderSurfaceHandle none;
    device.DestroyRenderSurface(none);
}

TEST_F(GfxDeviceRenderTargetsTest, SetRenderTargetsRefusesSurfacesOfTheWrongKind)
{
    RenderSurfaceBase* color = Color(8, 8);
    RenderSurfaceBase* depth = Depth(8, 8);
    LogCapture log;
    device.ClearCalls();
    GfxRenderTargetSetup setup{};
    setup.colorCount = 1;
    // The first call has a depth surface in a colour slot; the second has a good colour target but
    // a colour surface as depth. Each setup holds one mistake, so both messages must appear.
    setup.color[0] = depth;
    setup.cubemapFace = 3;
    device.SetRenderTargets(setup);
    setup.color[0] = color;
    setup.depth = color;
    device.SetRenderTargets(setup);
    EXPECT_TRUE(log.Contains("SetRenderTargets: Cannot set a depth surface as a color render target"));
    EXPECT_TRUE(log.Contains("SetRenderTargets: Cannot set a color surface as a depth render target"));
    // Refusal comes before the device implementation is reached: no target call is recorded and
    // the active count stays 0.
    EXPECT_TRUE(TargetCalls().empty());
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 0);
    // color[0] already holds the colour surface from the second attempt, so replacing the depth
    // makes the whole setup valid and exactly one target call goes through.
    setup.depth = depth;
    device.SetRenderTargets(setup);
    EXPECT_EQ(TargetCalls().size(), 1u);
    EXPECT_EQ(device.GetCurrentTargetWidth(), 8);
    RenderSurfaceHandle colors[8];
    RenderSurfaceHandle depthOut;
    EXPECT_EQ(device.GetActiveRenderTargets(colors, depthOut), 1);
    EXPECT_EQ(depthOut.object, depth);
}

TEST_F(GfxDeviceRenderTargetsTest, TheViewportIsTheFullTargetAtTheActiveMipLevel)
{
    GfxRenderTargetSetup setup{};
    InitRenderTargetSetup(setup, Color(64, 32), Depth(64, 32));
    // A level's size is the base size shifted right by the level: level 1 of 64x32 is 32x16, so
    // the base-size viewport no longer counts as full there. At level 6 the width is 64 >> 6 = 1
    // while the height would be 0 and is raised to 1; at level 7 both sides are raised. An offset
    // or a side one pixel short also makes the answer false.
    const struct
    {
        int32_t mipLevel;
        RectInt viewport;
        bool full;
    } cases[] = {
        {0, {0, 0, 64, 32}, true},
        {0, {0, 0, 64, 31}, false},
        {0, {1, 0, 63, 32}, false},
        {1, {0, 0, 32, 16}, true},
        {1, {0, 0, 64, 32}, false},
        // Each side is at least 1.
        {6, {0, 0, 1, 1}, true},
        {7, {0, 0, 1, 1}, true},
    };
    for (const auto& c : cases)
    {
        // The targets are set before the viewport because the comparison depends on the mip level
        // that is active.
        setup.mipLevel = c.mipLevel;
        device.SetRenderTargets(setup);
        EXPECT_EQ(device.GetActiveMipLevel(), c.mipLevel);
        device.SetViewport(c.viewport);
        EXPECT_EQ(device.IsViewportFullTarget(), c.full) << c.mipLevel << " " << c.viewport.width;
    }
}

TEST_F(GfxDeviceRenderTargetsTest, BeginRenderPassValidatesInOrder)
{
    RenderSurfaceBase* a = Color(16, 16);
    RenderSurfaceBase* b = Color(32, 16);
    RenderSurfaceBase* multi = Color(16, 16, 4);
    RenderSurfaceBase* depth = Depth(16, 16);
    struct Case
    {
        std::vector<RenderPassAttachment> attachments;
        int32_t depthIndex;
        bool withSubPass;
        const char* message;
    };
    // The cases follow the order of the checks. The first one has a subpass naming attachment 0 of
    // an empty list, yet only the missing attachments are reported. The multisampled surface has
    // the same 16x16 size as its partner, so it passes the resolution check and fails on samples.
    // The last two differ in depthIndex: 1 makes the second colour surface the depth attachment,
    // and -1 makes the lone depth surface a colour attachment.
    const Case cases[] = {
        {{}, -1, true, "BeginRenderPass: No attachments specified"},
        {{Attachment(a, 0, 0)}, -1, false, "BeginRenderPass: No subpasses specified"},
        {{Attachment(a, 0, 0), Attachment(nullptr, 0, 0)}, -1, true, "BeginRenderPass: Attachment surface == NULL"},
        {{Attachment(a, 0, 0), Attachment(b, 0, 0)},
         -1,
         true,
         "BeginRenderPass: Attachment resolutions must match: (16x16) vs (32x16) in attachment 1"},
        {{Attachment(a, 0, 0), Attachment(multi, 0, 0)},
         -1,
         true,
         "BeginRenderPass: Attachment AA sample counts must match"},
        {{Attachment(a, 0, 0), Attachment(a, 0, 0)},
         1,
         true,
         "BeginRenderPass: Cannot use color surface as depth attachment"},
        {{Attachment(depth, 0, 0)}, -1, true, "BeginRenderPass: Cannot use depth surface as color attachment"},
    };
    for (const Case& c : cases)
    {
        RenderPassSetup setup;
        for (const RenderPassAttachment& attachment : c.attachments)
            setup.attachments.push_back(attachment);
        setup.depthAttachmentIndex = c.depthIndex;
        if (c.withSubPass)
            setup.subPasses.push_back(SubPass({0}));
        LogCapture log;
        device.BeginRenderPass(setup);
        // Exactly one message shows that validation stops at the first failure, and currentSubPass
        // of -1 shows that no pass was entered.
        EXPECT_EQ(log.GetCount(), 1u) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_EQ(device.GetRenderPassState().currentSubPass, -1);
    }
}

TEST_F(GfxDeviceRenderTargetsTest, OutOfRangeAttachmentIndicesAreRefused)
{
    RenderPassSetup setup;
    setup.attachments.push_back(Attachment(Color(4, 4), 0, 0));
    // With one attachment only index 0 exists, so index 3 must stop the pass before it starts.
    setup.subPasses.push_back(SubPass({3}));
    LogCapture log;
    device.BeginRenderPass(setup);
    EXPECT_EQ(device.GetRenderPassState().currentSubPass, -1);
    EXPECT_EQ(log.GetCount(), 1u);
}

TEST_F(GfxDeviceRenderTargetsTest, AZeroSizedFirstAttachmentLeavesTheReferenceToTheNext)
{
    RenderPassSetup setup;
    // The 0x0 surface would mismatch the 16x8 ones if it were the reference size. The second
    // attachment takes that role instead, the third matches it, and the pass starts without a
    // message.
    setup.attachments.push_back(Attachment(Color(0, 0), 0, 0));
    setup.attachments.push_back(Attachment(Color(16, 8), 0, 0));
    setup.attachments.push_back(Attachment(Color(16, 8), 0, 0));
    setup.subPasses.push_back(SubPass({1, 2}));
    LogCapture log;
    device.BeginRenderPass(setup);
    EXPECT_EQ(log.GetCount(), 0u);
    EXPECT_EQ(device.GetRenderPassState().currentSubPass, 0);
    device.EndRenderPass();
}

TEST_F(GfxDeviceRenderTargetsTest, EmulatedPassesResolveLoadAndStoreActionsPerSubPass)
{
    RenderPassSetup setup;
    // 0: not needed after its last use, used in subpasses 0 and 1. 1: the same but also read as
    // an input. 2: cleared, used in subpasses 0 and 2.
    setup.attachments.push_back(Attachment(Color(8, 8), kLoadActionLoad, kStoreActionDontCare));
    setup.attachments.push_back(Attachment(Color(8, 8), kLoadActionLoad, kStoreActionDontCare));
    RenderPassAttachment cleared = Attachment(Color(8, 8), kLoadActionClear, kStoreActionStore);
    cleared.clearValue[0] = 0.5f;
    setup.attachments.push_back(cleared);
    setup.subPasses.push_back(SubPass({0, 1, 2}));
    setup.subPasses.push_back(SubPass({0, 1}, {1}));
    setup.subPasses.push_back(SubPass({2}, {1}));

    device.ClearCalls();
    device.BeginRenderPass(setup);
    device.NextSubPass();
    device.NextSubPass();
    const auto& actions = device.GetRenderPassState().actions;
    ASSERT_EQ(actions.size(), 3u);
    // Read these as actions[subpass].colorStore[slot]. Attachment 0 asks for DontCare, but subpass
    // 1 still needs its contents, so subpass 0 stores them and only the last use drops them.
    EXPECT_EQ(actions[0].colorStore[0], kStoreActionStore);
    EXPECT_EQ(actions[1].colorStore[0], kStoreActionDontCare);
    // Attachment 1 is read as an input in subpass 2, so its last use as a colour target must store
    // as well, although its own store action is DontCare.
    EXPECT_EQ(actions[0].colorStore[1], kStoreActionStore);
    EXPECT_EQ(actions[1].colorStore[1], kStoreActionStore);
    // Attachment 2 is cleared at its first use, in slot 2 of subpass 0. In subpass 2 it sits in
    // slot 0 and must load, since a second clear would erase what was drawn.
    EXPECT_EQ(actions[0].colorLoad[2], kLoadActionClear);
    EXPECT_EQ(actions[2].colorLoad[0], kLoadActionLoad);

    // One target call per subpass, with 3, 2 and 1 colour targets. The single clear follows the
    // first binding and carries the 0.5 set above.
    const std::vector<RecordingGfxDevice::Call> expected = {
        {"SetRenderTargetsImpl", "targets(3 flags 0x20 depth no)"},
        {"Clear", "1,(0.5 0 0 0),0,0"},
        {"SetRenderTargetsImpl", "targets(2 flags 0x20 depth no)"},
        {"SetRenderTargetsImpl", "targets(1 flags 0x20 depth no)"},
    };
    EXPECT_EQ(device.GetCalls(), expected);
    // Subpass 2 reads attachment 1 through the first framebuffer input.
    const ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
    const int32_t input = globals.GetTextureValueOffset(FastPropertyName("_VorunFBInput0"));
    // A negative offset means the property is absent; the assertion ends the test before it could
    // be used for a lookup.
    ASSERT_GE(input, 0);
    EXPECT_EQ(globals.GetTexEnv(input).textureID, setup.attachments[1].surface->textureID.m_ID);
    EXPECT_EQ(globals.GetTexEnv(input).dimension, 2);
    device.EndRenderPass();
    EXPECT_EQ(device.GetRenderPassState().currentSubPass, -1);
}

TEST_F(GfxDeviceRenderTargetsTest, SubPassCallsOutsideOrPastThePassAreRefused)
{
    LogCapture log;
    device.NextSubPass();
    device.EndRenderPass();
    EXPECT_TRUE(log.Contains("NextSubPass: Not inside a renderpass"));
    EXPECT_TRUE(log.Contains("EndRenderPass: Not inside a renderpass"));

    RenderPassSetup setup;
    setup.attachments.push_back(Attachment(Color(8, 8), 0, 0));
    setup.subPasses.push_back(SubPass({0}));
    device.BeginRenderPass(setup);
    // The pass has a single subpass, so the first advance is already one too many. The refusal
    // must leave the pass open, which the silent EndRenderPass afterwards confirms.
    device.NextSubPass();
    EXPECT_TRUE(log.Contains("NextSubPass: Already at the last subpass"));
    log.Clear();
    device.EndRenderPass();
    EXPECT_EQ(log.GetCount(), 0u);
    EXPECT_EQ(device.GetRenderPassState().currentSubPass, -1);
}

TEST_F(GfxDeviceRenderTargetsTest, EndingAPassResolvesOnlyWhatCanBeResolved)
{
    RenderSurfaceBase* target = Color(8, 8);
    RenderSurfaceBase* multi = Color(8, 8, 4);
    // Both attachments have 4 samples, but only this one has a resolve target, so ending the pass
    // resolves one surface and logs an error for the other.
    multi->resolveSurface = target;
    RenderPassSetup antialiased;
    antialiased.attachments.push_back(Attachment(multi, 0, kStoreActionResolve));
    antialiased.attachments.push_back(Attachment(Color(8, 8, 4), 0, kStoreActionStoreAndResolve));
    antialiased.subPasses.push_back(SubPass({0, 1}));
    device.BeginRenderPass(antialiased);
    // Cleared after the pass has begun, so that the count covers only what EndRenderPass does.
    device.ClearCalls();
    LogCapture log;
    device.EndRenderPass();
    EXPECT_EQ(device.CountCalls("ResolveColorSurface"), 1u);
    EXPECT_TRUE(log.Contains("Error: Attempting to resolve render surface with no resolve target specified."));

    RenderSurfaceBase* single = Color(8, 8);
    // The opposite case: a resolve target is present, but the surface has one sample, so nothing
    // is resolved. The log capture from the first half is still active and collects this message
    // too.
    single->resolveSurface = target;
    RenderPassSetup plain;
    plain.attachments.push_back(Attachment(single, 0, kStoreActionResolve));
    plain.subPasses.push_back(SubPass({0}));
    device.BeginRenderPass(plain);
    device.ClearCalls();
    device.EndRenderPass();
    EXPECT_EQ(device.CountCalls("ResolveColorSurface"), 0u);
    EXPECT_TRUE(log.Contains("Error: Attempting to resolve a render surface that isn't antialiased."));
}

TEST_F(GfxDeviceRenderTargetsTest, PackedTargetWords)
{
    // Only the top four bits are set. They read back as face -1, so the face is signed, while the
    // mip level and the slice stay 0.
    const int32_t word = static_cast<int32_t>(0xF0000000u);
    EXPECT_EQ(PackedRenderTarget::CubeFace(word), -1);
    EXPECT_EQ(PackedRenderTarget::MipLevel(word), 0);
    EXPECT_EQ(PackedRenderTarget::DepthSlice(word), 0);
    // The arguments are slice, mip level and face. A slice of -1 must come back as -1 without
    // spilling its sign bits into the other two fields.
    const int32_t packed = PackedRenderTarget::Pack(-1, 3, 5);
    EXPECT_EQ(PackedRenderTarget::DepthSlice(packed), -1);
    EXPECT_EQ(PackedRenderTarget::MipLevel(packed), 3);
    EXPECT_EQ(PackedRenderTarget::CubeFace(packed), 5);
}

TEST_F(GfxDeviceRenderTargetsTest, FlippingRectanglesToTheSurfaceOrigin)
{
    RenderSurfaceBase surface{};
    surface.height = 100;
    EXPECT_EQ(FlipRectToSurfaceOrigin(&surface, RectInt(0, 10, 20, 30)), RectInt(0, 10, 20, 30));
    // Only a back buffer is flipped: y becomes 100 - 10 - 30 = 60. The rectangle at y = 90 would
    // land at -20, so it is clipped to start at 0 and its height shrinks from 30 to 10. A null
    // surface leaves the rectangle unchanged.
    surface.backBuffer = 1;
    EXPECT_EQ(FlipRectToSurfaceOrigin(&surface, RectInt(0, 10, 20, 30)), RectInt(0, 60, 20, 30));
    EXPECT_EQ(FlipRectToSurfaceOrigin(&surface, RectInt(0, 90, 20, 30)), RectInt(0, 0, 20, 10));
    EXPECT_EQ(FlipRectToSurfaceOrigin(nullptr, RectInt(1, 2, 3, 4)), RectInt(1, 2, 3, 4));
}

TEST_F(GfxDeviceRenderTargetsTest, ClonedSurfacesShareTheSourceTexture)
{
    RenderSurfaceBase* source = Color(8, 4);
    device.ClearCalls();
    RenderSurfaceHandle clone(CloneRenderSurface(device, TextureID(77), *source));
    EXPECT_EQ(clone.object->textureID.m_ID, 77);
    EXPECT_EQ(clone.object->width, 8);
    // The clone was not made by a fixture helper, so it is added here for TearDown to destroy.
    m_Surfaces.push_back(clone);
}
} // namespace

/*
 * Checks how cameras get, change and lose their targets, and how the format and sample count of
 * those targets are chosen. The tests assign a texture or raw surfaces through CameraTargets, then
 * look at the camera's buffers, the render manager's on-screen and off-screen lists, and the
 * captured log. The release tests destroy or release a texture that is in use and expect the
 * camera back on the default target, with one message for each enabled camera affected.
 */
#include "Runtime/Camera/CameraRendering/CameraRenderingTestFixture.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"

namespace
{
using CameraTargetsTest = CameraRenderingTest;

TEST_F(CameraTargetsTest, TargetColorFormatFollowsTheTierTheCameraAndTheFormats)
{
    struct Case
    {
        bool tierHDR;
        int32_t hdrMode;
        bool hdr;
        bool no10Bit;
        bool halfSupported;
        bool r11g11b10Supported;
        int32_t expected;
    };
    // In row three the tier asks for mode 2 (R11G11B10), which the device lacks, so half (2) is
    // chosen. Row five has no HDR format at all and may use 10-bit, giving 8. The last two rows
    // forbid 10-bit and have HDR off in the camera or in the tier, so they end at the default 7.
    const Case cases[] = {
        {true, 1, true, true, true, true, 2},    {true, 2, true, true, true, true, 22},
        {true, 2, true, true, true, false, 2},   {true, 0, true, true, true, true, 2},
        {true, 1, true, false, false, false, 8}, {false, 1, true, false, true, true, 8},
        {true, 1, false, true, true, true, 7},   {false, 1, true, true, true, true, 7},
    };
    for (const Case& c : cases)
    {
        Tier().useHDR = c.tierHDR;
        Tier().hdrMode = c.hdrMode;
        GraphicsCaps& caps = GetGraphicsCaps();
        // Both entries are overwritten in each pass, so a row never sees the support set by an
        // earlier one.
        caps.formatCaps[kGraphicsFormatRGBAHalf] = c.halfSupported ? uint32_t(kGraphicsFormatCapRender) : 0u;
        caps.formatCaps[kGraphicsFormatB10G11R11] = c.r11g11b10Supported ? uint32_t(kGraphicsFormatCapRender) : 0u;
        EXPECT_EQ(GetCameraTargetColorFormat(c.hdr, false, c.no10Bit), c.expected)
            << "tier HDR " << c.tierHDR << " mode " << c.hdrMode << " camera HDR " << c.hdr;
    }
}

TEST_F(CameraTargetsTest, QualitySampleCountIsClampedAndOneWithoutMultisampling)
{
    // Pairs of the quality setting and the expected count: values below 1 rise to 1 and values
    // above 8 drop to 8.
    const int32_t cases[][2] = {{0, 1}, {1, 1}, {4, 4}, {8, 8}, {16, 8}};
    for (const auto& c : cases)
    {
        AntiAliasing() = c[0];
        EXPECT_EQ(GetQualityAntiAliasingSampleCount(), c[1]) << c[0];
    }
    // The quality setting is still 16 from the last pass, which would give 8, so a result of 1 can
    // only come from the missing multisample support.
    GetGraphicsCaps().hasMultisample = false;
    EXPECT_EQ(GetQualityAntiAliasingSampleCount(), 1);
}

TEST_F(CameraTargetsTest, AColourCountOutsideOneToEightIsRefusedAndTheTargetStays)
{
    Camera& camera = MakeCamera();
    RenderTexture& texture = MakeTexture();
    CameraTargets::SetTargetTexture(camera, &texture);
    // Nine entries, so that the count of 9 still describes a real array; only the first handle is
    // filled in.
    RenderSurfaceHandle colors[9] = {texture.GetColorSurfaceHandle()};
    for (int32_t count : {0, 9, -1})
    {
        // A fresh capture for each count, so exactly one error is expected every time.
        LogCapture log;
        EXPECT_FALSE(CameraTargets::SetTargetBuffers(camera, nullptr, count, colors, RenderSurfaceHandle(), nullptr));
        ASSERT_EQ(log.GetCount(), 1u) << count;
        EXPECT_EQ(log.GetEntries()[0].type, kLogTypeError);
        EXPECT_EQ(log.GetEntries()[0].instanceID, camera.GetInstanceID());
        // The refused calls passed a null texture, so an ID that is still set shows that the
        // camera was left alone.
        EXPECT_EQ(camera.GetTargetTexture(), texture.GetInstanceID());
        EXPECT_EQ(camera.GetTargetColorBuffer(0).object, texture.GetColorSurfaceHandle().object);
        EXPECT_EQ(camera.GetTargetColorBufferCount(), 1);
    }
}

// The three sources are asked in order, and a later one is not consulted once an earlier one
// applies.
TEST_F(CameraTargetsTest, DynamicResolutionFollowsTheTargetThenExplicitBuffersThenTheCamera)
{
    enum Target
    {
        kScaledTexture,
        kPlainTexture,
        kScaledBuffers,
        kScreen,
    };
    struct Case
    {
        Target target;
        bool allow;
        bool supported;
        bool uses;
    };
    // In the first row the camera's setting is off, but the scaled texture decides. The scaled
    // buffers row succeeds without device support because only the surface flag is read there. The
    // screen rows need both the camera's setting and device support.
    const Case cases[] = {
        {kScaledTexture, false, true, true},  {kScaledTexture, true, false, false}, {kPlainTexture, true, true, false},
        {kScaledBuffers, false, false, true}, {kScreen, true, true, true},          {kScreen, true, false, false},
        {kScreen, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.allow << " " << c.supported);
        GetGraphicsCaps().hasDynamicResolution = c.supported;
        Camera& camera = MakeCamera();
        camera.m_AllowDynamicResolution = c.allow;
        RenderTexture& texture = MakeTexture();
        // Set before the surfaces are created, which happens in SetTargetTexture or in the
        // explicit call below.
        texture.SetUseDynamicScale(c.target != kPlainTexture);
        if (c.target == kScaledTexture || c.target == kPlainTexture)
            CameraTargets::SetTargetTexture(camera, &texture);
        if (c.target == kScaledBuffers)
        {
            ASSERT_TRUE(texture.CreateWithoutSurfaceReuse());
            RenderSurfaceHandle color = texture.GetColorSurfaceHandle();
            // The flag is put on the surface by hand, since this row has device support switched
            // off and needs a scaled surface regardless.
            color.object->flags |= kSurfaceDynamicallyScaled;
            RenderTexture* textures[1] = {&texture};
            ASSERT_TRUE(
                CameraTargets::SetTargetBuffers(camera, nullptr, 1, &color, texture.GetDepthSurfaceHandle(), textures));
            // Without this the buffer's flag would be passed over and the camera's own setting
            // used, which is off in this row.
            camera.SetExplicitTargetBuffers(true);
        }
        EXPECT_EQ(CameraTargets::GetUsesDynamicResolution(camera), c.uses);
        // Also clears the explicit flag, and lets go of the texture before the next row makes
        // another.
        CameraTargets::SetTargetTexture(camera, nullptr);
    }
    GetGraphicsCaps().hasDynamicResolution = false;
}

TEST_F(CameraTargetsTest, ATargetTextureMovesTheCameraOffScreenAndBack)
{
    Camera& camera = MakeCamera();
    RenderTexture& texture = MakeTexture(320, 160);
    RenderManager& manager = *GetRenderManager();
    CameraTargets::SetTargetTexture(camera, &texture);
    EXPECT_TRUE(texture.IsCreated()) << "the surfaces are made when missing";
    EXPECT_EQ(manager.GetOffscreenCameras().size(), 1u);
    EXPECT_TRUE(manager.GetOnscreenCameras().empty());
    EXPECT_EQ(camera.GetCurrentTargetTexture(), &texture);
    EXPECT_EQ(camera.GetTargetDepthBuffer().object, texture.GetDepthSurfaceHandle().object);
    // 320 by 160 gives an aspect of 2.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f) << "the implicit aspect follows the new target";

    CameraTargets::SetTargetTexture(camera, nullptr);
    EXPECT_EQ(camera.GetTargetTexture(), kInstanceIDNone);
    EXPECT_EQ(camera.GetCurrentTargetTexture(), nullptr);
    // The camera is moved and not copied: it is back in one list and gone from the other.
    EXPECT_EQ(manager.GetOnscreenCameras().size(), 1u);
    EXPECT_TRUE(manager.GetOffscreenCameras().empty());
}

TEST_F(CameraTargetsTest, CleaningUpATargetTextureLogsForEnabledCamerasAndLeavesTheBackBuffer)
{
    Camera& enabled = MakeCamera();
    Camera& disabled = MakeCamera();
    disabled.SetEnabled(false);
    RenderTexture& texture = MakeTexture();
    CameraTargets::SetTargetTexture(enabled, &texture);
    CameraTargets::SetTargetTexture(disabled, &texture);
    RenderManager& manager = *GetRenderManager();
    // Stands in for a stack that is being rendered with the texture as its key target. The manager
    // finds it only because it is set as the current state.
    CameraStackRenderingState state;
    state.SetKeyTargetTexture(&texture);
    manager.SetCurrentStackState(&state);

    LogCapture log;
    DestroySingleObject(&texture);
    // The manager holds a pointer to a local object, so it is detached as soon as the release is
    // over.
    manager.SetCurrentStackState(nullptr);
    EXPECT_EQ(log.CountMessage("Releasing render texture that is set as Camera.targetTexture!"), 1u);
    // One entry in total: the disabled camera logs nothing, and the warning for target buffers
    // stays away because these cameras have a target texture.
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].instanceID, enabled.GetInstanceID());
    for (Camera* camera : {&enabled, &disabled})
    {
        EXPECT_EQ(camera->GetTargetTexture(), kInstanceIDNone);
        EXPECT_EQ(camera->GetCurrentTargetTexture(), nullptr);
    }
    EXPECT_EQ(state.GetKeyTargetTexture(), nullptr) << "the current stack's key target goes too";
}

TEST_F(CameraTargetsTest, ReleasingSurfacesSetAsTargetBuffersWarnsAndFallsBackToTheBackBuffer)
{
    Camera& camera = MakeCamera();
    Camera& other = MakeCamera();
    RenderTexture& texture = MakeTexture();
    ASSERT_TRUE(texture.CreateWithoutSurfaceReuse());
    // The same surface fills both colour slots, yet the camera is warned about once, since the
    // search stops at the first slot that matches.
    RenderSurfaceHandle colors[2] = {texture.GetColorSurfaceHandle(), texture.GetColorSurfaceHandle()};
    RenderTexture* owners[2] = {&texture, &texture};
    ASSERT_TRUE(CameraTargets::SetTargetBuffers(camera, nullptr, 2, colors, texture.GetDepthSurfaceHandle(), owners));
    // Buffers without a target texture leave the camera in the on-screen list.
    EXPECT_EQ(GetRenderManager()->GetOnscreenCameras().size(), 2u);
    EXPECT_TRUE(camera.GetCurrentTargetTexture() == nullptr);

    LogCapture log;
    texture.Release();
    const char* warning = "Releasing a render texture which is being used as a camera target (via "
                          "Camera.SetTargetBuffers) for camera with name 'Camera'.";
    // Once: the colour surface goes first and resets the buffers, depth included.
    EXPECT_EQ(log.CountMessage(warning), 1u);
    // The second camera never used the texture, so no entry may name it.
    for (const CapturedLogEntry& entry : log.GetEntries())
        EXPECT_EQ(entry.instanceID, camera.GetInstanceID());
    EXPECT_EQ(camera.GetTargetColorBuffer(0).object, nullptr);
    EXPECT_EQ(camera.GetTargetColorBuffer(1).object, nullptr);
    EXPECT_EQ(camera.GetTargetDepthBuffer().object, nullptr);
    // The reset also brings the count from 2 back to 1.
    EXPECT_EQ(camera.GetTargetColorBufferCount(), 1);
    EXPECT_EQ(other.GetTargetColorBufferCount(), 1);
}

// A camera is reset for either of two reasons: it shows on the display, or it renders into the
// display's buffer.
TEST_F(CameraTargetsTest, ADisconnectedDisplayResetsTheCamerasOnItOrOnItsBuffer)
{
    Camera& onDisplay = MakeCamera();
    Camera& onBuffer = MakeCamera();
    Camera& elsewhere = MakeCamera();
    RenderTexture& a = MakeTexture();
    RenderTexture& b = MakeTexture();
    RenderTexture& c = MakeTexture();
    CameraTargets::SetTargetTexture(onDisplay, &a);
    CameraTargets::SetTargetTexture(onBuffer, &b);
    CameraTargets::SetTargetTexture(elsewhere, &c);
    // Stored directly in the field, because ResetTargetsOfDisplay compares the field and not the
    // getter's answer.
    onBuffer.m_TargetDisplay = 1;
    elsewhere.m_TargetDisplay = 2;
    // Display 0 catches the first camera, and the colour surface of b catches the second, whose
    // display is 1. The third has display 2 and another surface, so it keeps its texture.
    CameraTargets::ResetTargetsOfDisplay(0, b.GetColorSurfaceHandle().object);
    EXPECT_EQ(onDisplay.GetTargetTexture(), kInstanceIDNone);
    EXPECT_EQ(onBuffer.GetTargetTexture(), kInstanceIDNone);
    EXPECT_EQ(elsewhere.GetTargetTexture(), c.GetInstanceID());
    EXPECT_EQ(elsewhere.GetTargetDisplay(), 0) << "one display here, whatever was stored";
}
} // namespace

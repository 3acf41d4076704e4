/*
 * Checks what a camera stack renders into and which render textures it borrows on the way. Most
 * tests configure a camera first, then open a CameraStackScope, which makes that camera and its
 * stack state current until the block ends. The last test drives a CameraStackRenderingState by
 * hand, in the order a render loop would: begin the stack, set the current camera, ask for
 * targets, finish. The taken count of the render buffer manager serves as the ledger, since a
 * stack that has ended must have given back the intermediate and temporaries it borrowed.
 */
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"

#include "Runtime/Camera/CameraRendering/CameraRenderingTestFixture.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"

namespace
{
using CameraStackRenderingStateTest = CameraRenderingTest;

constexpr uint32_t kDynamicScaleBit = kRTDynamicallyScalable;

// Walks a table of flag and target combinations through one camera. A stack needs an intermediate
// when it is forced to, or when it is HDR and its final target cannot hold HDR; otherwise it
// renders straight into its own texture or the back buffer.
TEST_F(CameraStackRenderingStateTest, TargetKindsFollowTheStackFlagsAndTheTarget)
{
    // HDR has to be allowed by the tier, or the camera's own HDR flag would have no effect and the
    // HDR rows would expect the wrong kind.
    Tier().useHDR = true;
    Camera& camera = MakeCamera();
    camera.m_HDR = false;
    struct Case
    {
        const char* what;
        bool forceIntoRT;
        bool hdr;
        // Format 7 is the default format and 2 the half-float one, so an HDR camera can render
        // directly into 2 but not into 7.
        int32_t textureFormat; // -1: no target texture
        int32_t expected;
    };
    const Case cases[] = {
        {"plain camera: the back buffer", false, false, -1, CameraStackRenderingState::kTargetBackBuffer},
        {"forced intermediate", true, false, -1, CameraStackRenderingState::kTargetIntermediate},
        {"HDR on the screen", false, true, -1, CameraStackRenderingState::kTargetIntermediate},
        {"own LDR texture", false, false, 7, CameraStackRenderingState::kTargetOwn},
        {"HDR into an LDR texture", false, true, 7, CameraStackRenderingState::kTargetIntermediate},
        {"HDR into a half texture", false, true, 2, CameraStackRenderingState::kTargetOwn},
    };
    for (const Case& c : cases)
    {
        camera.m_ForceIntoRT = c.forceIntoRT;
        camera.m_HDR = c.hdr;
        RenderTexture* texture = nullptr;
        if (c.textureFormat >= 0)
        {
            texture = &MakeTexture();
            // The format is set before SetTargetTexture, because that call creates the surfaces
            // when they are missing.
            texture->SetColorFormat(c.textureFormat);
        }
        CameraTargets::SetTargetTexture(camera, texture);
        // The scope opens only after the flags and the target are in place. It is rebuilt for each
        // row, so no state carries over from the row before.
        CameraStackScope scope(camera);
        EXPECT_EQ(scope.GetState().GetTargetKind(), c.expected) << c.what;
        // One pointer per kind: the camera's texture, null for the back buffer, or the first eye
        // texture of the intermediate, which is also what CameraTargets::GetStackTarget returns.
        RenderTexture* expectedTarget = c.expected == CameraStackRenderingState::kTargetOwn ? texture
                                        : c.expected == CameraStackRenderingState::kTargetBackBuffer
                                            ? nullptr
                                            : scope.GetState().GetIntermediate().GetEyeTexture(0);
        EXPECT_EQ(camera.GetCurrentTargetTexture(), expectedTarget) << c.what;
        EXPECT_EQ(scope.GetState().GetCurrentTarget(), expectedTarget) << c.what;
        EXPECT_EQ(scope.GetState().GetFinalTarget(), texture) << c.what << ": the last camera resolves to its own";
    }
    // The last row leaves a texture set. Clearing it means its later release does not find it as a
    // camera's target, which would log an error.
    CameraTargets::SetTargetTexture(camera, nullptr);
}

TEST_F(CameraStackRenderingStateTest, CustomColourSurfacesRenderDirectly)
{
    Camera& camera = MakeCamera();
    RenderTexture& texture = MakeTexture();
    // SetTargetBuffers takes surface handles as they are and creates nothing, unlike
    // SetTargetTexture, so the texture must have its surfaces first.
    ASSERT_TRUE(texture.CreateWithoutSurfaceReuse());
    RenderSurfaceHandle color = texture.GetColorSurfaceHandle();
    RenderTexture* owner = &texture;
    // With a null texture the camera has no target texture ID. The stack can only learn of the
    // off-screen target from the colour buffers, which is why the key carries a count of custom
    // colours.
    ASSERT_TRUE(CameraTargets::SetTargetBuffers(camera, nullptr, 1, &color, texture.GetDepthSurfaceHandle(), &owner));
    EXPECT_EQ(camera.GetPixelWidth(), 256) << "measured on the colour buffer, not the screen";
    EXPECT_EQ(camera.GetPixelHeight(), 128);
    CameraStackScope scope(camera);
    EXPECT_EQ(scope.GetState().GetKey().customColorCount, 1);
    EXPECT_EQ(scope.GetState().GetTargetKind(), CameraStackRenderingState::kTargetOwn);
}

// Two descriptors from the same camera: forward with HDR, then deferred without HDR but with
// dynamic resolution.
TEST_F(CameraStackRenderingStateTest, TheIntermediateDescriptorTakesTheStackFormatAndFlags)
{
    Tier().useHDR = true;
    Tier().hdrMode = 1;
    AntiAliasing() = 4;
    Camera& camera = MakeCamera();
    camera.m_ForceIntoRT = true;
    {
        CameraStackScope scope(camera);
        const RenderTextureDesc desc = scope.GetState().GetIntermediateDesc();
        EXPECT_EQ(desc.flags, 134u);
        EXPECT_EQ(desc.colorFormat, 2) << "HDR in a tier that allows it";
        EXPECT_EQ(desc.depthFormat, 2);
        EXPECT_EQ(desc.antiAliasing, 4);
        // A width of -1 means the size is taken from the camera at allocation, so the texture
        // below comes out at the screen size.
        EXPECT_EQ(desc.width, -1);
        RenderTexture* intermediate = camera.GetCurrentTargetTexture();
        ASSERT_NE(intermediate, nullptr);
        EXPECT_EQ(intermediate->GetWidth(), kScreenWidth) << "sized from the camera";
        EXPECT_EQ(intermediate->GetHeight(), kScreenHeight);
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 1);
    }
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0) << "the scope gives the intermediate back";

    Tier().useHDR = false;
    // Path 3 is a deferred path. It brings the sample count down to 1 although the quality level
    // still asks for 4.
    camera.SetRenderingPath(3);
    GetGraphicsCaps().hasDynamicResolution = true;
    camera.m_AllowDynamicResolution = true;
    {
        CameraStackScope scope(camera);
        const RenderTextureDesc desc = scope.GetState().GetIntermediateDesc();
        // 1158 is the earlier 134 plus 1024; the next line checks that the dynamic scaling bit is
        // among the flags.
        EXPECT_EQ(desc.flags, 1158u);
        EXPECT_EQ(desc.flags & kDynamicScaleBit, kDynamicScaleBit);
        EXPECT_EQ(desc.colorFormat, 7) << "no HDR in this tier";
        EXPECT_EQ(desc.antiAliasing, 1) << "a deferred camera does not multisample";
    }
    // The graphics caps are reached through a global accessor, so the change is undone here.
    GetGraphicsCaps().hasDynamicResolution = false;
}

// Temporaries are kept per type for the length of a stack. Type 1 is the exception: it hands out
// whatever texture is active and takes nothing from the pool.
TEST_F(CameraStackRenderingStateTest, BuiltinTemporariesAreBorrowedOncePerStackAndTypeOneNever)
{
    Camera& camera = MakeCamera();
    RenderBufferManager& pool = GetRenderBufferManager();
    CameraStackScope scope(camera);
    CameraStackRenderingState& state = scope.GetState();
    EXPECT_EQ(state.GetTemporaryBuiltinRenderTexture(1, -1, -1, 2, 7, 0, 0, 1, 0), nullptr)
        << "type 1 is the active texture: the back buffer here";
    EXPECT_EQ(pool.GetTakenCount(), 0);
    RenderTexture* depth = state.GetTemporaryBuiltinRenderTexture(3, -1, -1, 2, 1, 0, 0, 1, 0);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetWidth(), kScreenWidth);
    // Size and formats differ from the first request, yet the same texture comes back: once a type
    // is held, only the type decides. The taken count therefore stays at 1.
    EXPECT_EQ(state.GetTemporaryBuiltinRenderTexture(3, 16, 16, 0, 7, 0, 0, 1, 0), depth) << "held for the stack";
    EXPECT_EQ(pool.GetTakenCount(), 1);

    RenderTexture& active = MakeTexture();
    RenderTexture::SetActive(&active, 0, -1, 0, 0);
    EXPECT_EQ(state.GetTemporaryBuiltinRenderTexture(1, 8, 8, 0, 7, 0, 0, 1, 0), &active);
    // Makes the back buffer active again, so the test's texture is not left as the active one.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);

    LogCapture log;
    EXPECT_EQ(state.GetTemporaryBuiltinRenderTexture(5, 64, 32, 0, 7, 0, 0, 0, 0), nullptr);
    // The message repeats the second to fifth arguments, but the call passes the depth format (0)
    // before the colour format (7) and the message prints them the other way round.
    EXPECT_TRUE(log.Contains("Failed to create temporary builtin render texture (type 5 size 64x32 color format 7 "
                             "depth format 0)"));
    state.ReleaseTemporaries();
    EXPECT_EQ(pool.GetTakenCount(), 0);
}

// Scopes nest like a stack: closing the inner one brings back the outer camera and state, and
// closing the outer one brings back null.
TEST_F(CameraStackRenderingStateTest, AScopeMakesItsCameraAndStateCurrentAndRestoresThePrevious)
{
    Camera& outer = MakeCamera();
    Camera& inner = MakeCamera();
    RenderManager& manager = *GetRenderManager();
    {
        CameraStackScope first(outer);
        EXPECT_EQ(manager.GetCurrentCamera(), static_cast<CameraState*>(&outer));
        EXPECT_EQ(manager.GetCurrentStackState(), &first.GetState());
        {
            CameraStackScope second(inner);
            EXPECT_EQ(manager.GetCurrentCamera(), static_cast<CameraState*>(&inner));
            // A scope stands for a stack of one camera, which is therefore the last one, and it
            // counts as the first stack even when nested in another scope.
            EXPECT_TRUE(second.GetState().IsLastCamera());
            EXPECT_TRUE(second.GetState().IsFirstStack());
        }
        EXPECT_EQ(manager.GetCurrentCamera(), static_cast<CameraState*>(&outer));
        EXPECT_EQ(manager.GetCurrentStackState(), &first.GetState());
    }
    EXPECT_EQ(manager.GetCurrentCamera(), nullptr);
    EXPECT_EQ(manager.GetCurrentStackState(), nullptr);
}

// First checks the state on its own, then its use together with the render manager.
TEST_F(CameraStackRenderingStateTest, AStackStateTakesTheFlagsAndEndsOfItsStack)
{
    Tier().useHDR = true;
    Camera& a = MakeCamera(Vector3f(0, 0, 0), 0.0f);
    Camera& b = MakeCamera(Vector3f(0, 0, 0), 1.0f);
    dynamic_array<CameraStack> stacks;
    BuildCameraStacks(GetRenderManager()->GetOnscreenCameras(), stacks);
    // Both cameras have the same viewport and target and follow each other in depth order, so they
    // share one stack.
    ASSERT_EQ(stacks.size(), 1u);
    CameraStackRenderingState state;
    state.InitFromStack(stacks[0], true);
    EXPECT_EQ(state.GetFirstCamera(), &a);
    EXPECT_EQ(state.GetLastCamera(), &b);
    EXPECT_TRUE(state.GetHDR());
    EXPECT_EQ(state.GetTargetKind(), CameraStackRenderingState::kTargetIntermediate);
    // Whether a camera is last depends on the current camera, so it must be set before
    // IsLastCamera or GetFinalTargetTexture is asked.
    state.SetCurrentCamera(&a);
    EXPECT_FALSE(state.IsLastCamera());
    state.SetCurrentCamera(&b);
    EXPECT_TRUE(state.IsLastCamera());
    EXPECT_EQ(state.GetFinalTargetTexture(), nullptr) << "the last camera shows on the screen";
    state.Reset();
    EXPECT_EQ(state.GetFirstCamera(), nullptr);

    // The render manager's loop: the state is current for the stack, its temporaries go after it.
    RenderManager& manager = *GetRenderManager();
    state.BeginStackOf(manager, stacks[0], false);
    EXPECT_EQ(manager.GetCurrentStackState(), &state);
    EXPECT_FALSE(state.IsFirstStack());
    state.SetCurrentCamera(&a);
    // The state and the manager each keep a current camera, and both are set here.
    manager.SetCurrentCamera(&a);
    // The first request allocates the intermediate, which is one taken buffer; the temporary below
    // is the second.
    ASSERT_NE(CameraTargets::GetStackTarget(state), nullptr);
    ASSERT_NE(state.GetTemporaryBuiltinRenderTexture(3, -1, -1, 2, 1, 0, 0, 1, 0), nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 2);
    // Gives both buffers back and takes the state off the manager. The manager's current camera is
    // cleared separately on the next line.
    state.FinishStackOf(manager);
    manager.SetCurrentCamera(nullptr);
    EXPECT_EQ(manager.GetCurrentStackState(), nullptr);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
}
} // namespace

/*
 * Drives CameraStereo with a fake two-eyed device and checks how often it culls, which eyes it
 * renders, in what order and with which flags. The device writes its begin, end and culling calls
 * to a log, a recording eye function stands in for the real render, and a callback counts finished
 * culls. The fixture installs the device, the callback and the player settings before each test
 * and removes them after it. Further tests cover the motion vector history per eye, the route
 * through the render manager, and the device state that SetupStereo loads and EndStereo clears.
 */
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/CameraRendering/RenderManagerWalk.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/CameraStereo.h"
#include "Runtime/Camera/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/VRDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderCompilerExtensions.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <string>
#include <vector>

namespace
{
// The fixture produces a PlayerSettings object, so its class has to be in the type registry first;
// this static adds the registration to runtime start-up.
RegisterRuntimeInitializeAndCleanup g_StereoTestClasses(
    [](void*)
    {
        TypeRegistry& registry = GetTypeRegistry();
        REGISTER_CLASS(PlayerSettings);
    },
    nullptr, 1);

// Two eyes 0.064 apart looking down -z from the origin, with a log of its brackets.
class StereoTestDevice : public VRDevice
{
  public:
    bool IsActive() const override { return true; }
    // A view matrix undoes the eye's position: eye 0 stands at x -0.032, so its view shifts the
    // world by +0.032.
    Matrix4x4f GetEyeViewMatrix(int32_t eye) const override
    {
        Matrix4x4f view;
        view.SetTranslate(Vector3f(eye == 0 ? 0.032f : -0.032f, 0.0f, 0.0f));
        return view;
    }
    Matrix4x4f GetEyeProjectionMatrix(int32_t eye) const override
    {
        Matrix4x4f projection;
        // The x scales differ, 1 and 1.5, so a test can tell which eye's projection it was given.
        projection.SetScale(Vector3f(eye == 0 ? 1.0f : 1.5f, 1.0f, 1.0f));
        return projection;
    }
    Vector3f GetEyePosition(int32_t eye) const override { return Vector3f(eye == 0 ? -0.032f : 0.032f, 0.0f, 0.0f); }
    bool SupportsCombinedCulling() const override { return combinedCulling; }
    void GetCombinedCullingMatrices(Matrix4x4f& view, Matrix4x4f& projection) const override
    {
        view = Matrix4x4f::identity;
        projection.SetScale(Vector3f(0.5f, 0.5f, 1.0f));
    }
    // The tests compare these strings exactly, including their place among the begin and end
    // entries.
    void SetCullingShared(bool shared) override { log.push_back(shared ? "shared culling" : "culling per eye"); }
    bool SupportsSinglePass() const override { return true; }
    float GetAspect(const Rectf&, int32_t, int32_t) const override { return 0.9f; }
    Rectf GetEyeRect(int32_t eye) const override { return Rectf(eye == 0 ? 0.0f : 0.5f, 0.0f, 0.5f, 1.0f); }
    Vector2f GetEyeTextureSize() const override { return Vector2f(200.0f, 100.0f); }
    void BeginEye(int32_t eye) override
    {
        // EndEye leaves the rendering eye as it is, so the value set here holds until the next
        // BeginEye.
        log.push_back("begin " + std::to_string(eye));
        renderingEye = eye;
    }
    int32_t GetRenderingEye() const override { return renderingEye; }
    void EndEye(int32_t eye) override { log.push_back("end " + std::to_string(eye)); }

    // Left false, this makes RenderStereo take the single pass only for cameras that target both
    // eyes.
    bool combinedCulling = false;
    int32_t renderingEye = 0;
    std::vector<std::string> log;
};

struct EyeCall
{
    Matrix4x4f view;
    uint32_t flags;
    // Good for comparing addresses only: the results are locals of RenderStereo and are gone once
    // it returns.
    CullResults* results;
};

class RecordingEyeFunction : public CameraStereo::PerformEyeRenderFunction
{
  public:
    void operator()(Camera& camera, CullResults& results, uint32_t flags) override
    {
        // The view is copied here because RenderStereo restores the camera's own matrices before
        // the test can look.
        calls.push_back({camera.GetWorldToCameraMatrix(), flags, &results});
    }
    std::vector<EyeCall> calls;
};

int g_Culls = 0;
// Runs after each finished cull, so the count tells a shared cull (1) from one per eye (2).
void CountCull(const CullingVisibleLists&) { ++g_Culls; }

class CameraStereoTest : public RenderLoopTest
{
  protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        // The pointer refers to a member of this fixture, so TearDown has to take it out before
        // the fixture is destroyed.
        SetVRDeviceForTests(&m_VR);
        g_Culls = 0;
        RegisterCallback(GlobalCallbacks::Get().numbered[GlobalCallbacks::kAfterCulling], &CountCull);
        m_PlayerSettings = &Produce<PlayerSettings>();
        SetManagerPtrInContext(kPlayerSettings, m_PlayerSettings);
    }
    void TearDown() override
    {
        // Pointers and callback go before the base fixture is torn down, so nothing there can
        // reach this test's device or settings.
        SetManagerPtrInContext(kPlayerSettings, nullptr);
        UnregisterCallback(GlobalCallbacks::Get().numbered[GlobalCallbacks::kAfterCulling], &CountCull);
        SetVRDeviceForTests(nullptr);
        RenderLoopTest::TearDown();
    }

    StereoTestDevice m_VR;
    RecordingEyeFunction m_Eyes;
    PlayerSettings* m_PlayerSettings = nullptr;
};

TEST_F(CameraStereoTest, WithoutADeviceNothingIsStereo)
{
    Camera& camera = MakeCamera();
    camera.m_TargetEye = 3;
    // Targeting both eyes makes the camera stereo while the device is installed; the same camera
    // stops being stereo once it is removed.
    EXPECT_TRUE(camera.GetStereoEnabled());
    SetVRDeviceForTests(nullptr);
    EXPECT_FALSE(camera.GetStereoEnabled());
    // RenderStereo returns before it culls, which is why both the call list and the cull count
    // stay empty.
    CameraStereo::RenderStereo(camera, 4, 0, m_Eyes);
    EXPECT_TRUE(m_Eyes.calls.empty());
    EXPECT_EQ(g_Culls, 0);
}

// Gives matrices that no eye produces by itself, so a value found later can be traced to the store
// that wrote it.
Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x, 0.0f, 0.0f));
    return matrix;
}

TEST_F(CameraStereoTest, MotionVectorHistoryIsKeptPerEye)
{
    Camera& camera = MakeCamera();
    camera.m_TargetEye = 3;
    // The history is filled when the camera is added, and the target eyes were set only after it
    // was made, so it is taken out and added again.
    camera.RemoveFromManager();
    camera.AddToManager();
    // The history starts as each eye's own view-projection.
    const Matrix4x4f eyes[2] = {CalculateNonJitteredViewProjection(camera, 0),
                                CalculateNonJitteredViewProjection(camera, 1)};
    EXPECT_NE(eyes[0], eyes[1]);
    for (int32_t eye = 0; eye < 2; ++eye)
    {
        EXPECT_EQ(camera.GetPreviousStereoViewProjection(eye), eyes[eye]) << eye;
        EXPECT_EQ(camera.GetCurrentStereoViewProjection(eye), eyes[eye]) << eye;
    }
    // Kept to show later that storing one eye's history leaves the camera's non-stereo history
    // alone.
    const Matrix4x4f mono = camera.GetPreviousViewProjection();

    // Multi-pass: the pass of the eye being rendered reads and writes that eye alone.
    m_VR.BeginEye(1);
    MotionVectorRenderObject record{};
    FillMotionVectorMatrices(camera, record);
    EXPECT_EQ(record.previousViewProjection, eyes[1]);
    EXPECT_EQ(record.nonJitteredViewProjection, eyes[1]);
    record.nonJitteredViewProjection = Translation(5.0f);
    // Writes the current matrix of eye 1 only. The previous one changes when
    // StorePreviousViewProjection moves the current matrix over at the end of the step.
    StoreMotionVectorMatrices(camera, record);
    EXPECT_EQ(camera.GetCurrentStereoViewProjection(1), Translation(5.0f));
    EXPECT_EQ(camera.GetCurrentStereoViewProjection(0), eyes[0]);
    camera.StorePreviousViewProjection();
    EXPECT_EQ(camera.GetPreviousStereoViewProjection(1), Translation(5.0f));
    EXPECT_EQ(camera.GetPreviousViewProjection(), mono);

    // Single-pass: both eyes at once.
    GetGfxDevice().SetSinglePassStereo(1);
    FillMotionVectorMatrices(camera, record);
    // Eye 0 was not touched by the multi-pass step and still has its first matrix, while eye 1
    // carries the translation of 5 stored there.
    EXPECT_EQ(record.stereoPreviousViewProjection[0], eyes[0]);
    EXPECT_EQ(record.stereoPreviousViewProjection[1], Translation(5.0f));
    record.stereoNonJitteredViewProjection[0] = Translation(6.0f);
    record.stereoNonJitteredViewProjection[1] = Translation(7.0f);
    StoreMotionVectorMatrices(camera, record);
    // The mode is switched off before the history moves on, and still both eyes must advance: 6
    // for eye 0 and 7 for eye 1.
    GetGfxDevice().SetSinglePassStereo(0);
    camera.StorePreviousViewProjection();
    EXPECT_EQ(camera.GetPreviousStereoViewProjection(0), Translation(6.0f));
    EXPECT_EQ(camera.GetPreviousStereoViewProjection(1), Translation(7.0f));

    // A custom eye projection for rendering holds until the camera is added again.
    EXPECT_EQ(camera.GetStereoProjectionMatrixForRendering(1), m_VR.GetEyeProjectionMatrix(1));
    // Set for eye 1 alone, so eye 0 must go on answering with the device's projection.
    camera.SetCustomStereoProjectionForRendering(1, Translation(8.0f));
    EXPECT_EQ(camera.GetStereoProjectionMatrixForRendering(1), Translation(8.0f));
    EXPECT_EQ(camera.GetStereoProjectionMatrixForRendering(0), m_VR.GetEyeProjectionMatrix(0));
    camera.RemoveFromManager();
    camera.AddToManager();
    EXPECT_EQ(camera.GetStereoProjectionMatrixForRendering(1), m_VR.GetEyeProjectionMatrix(1));
}

TEST_F(CameraStereoTest, TheLeftEyeAloneIsCulledOnceAndRendered)
{
    Camera& camera = MakeCamera();
    // Target eye is a bit mask: 1 is eye 0 alone, 2 would be eye 1, and 3 is both.
    camera.m_TargetEye = 1;
    const Matrix4x4f viewBefore = camera.GetWorldToCameraMatrix();
    CameraStereo::RenderStereo(camera, 4, 0, m_Eyes);
    EXPECT_EQ(g_Culls, 1);
    ASSERT_EQ(m_Eyes.calls.size(), 1u);
    EXPECT_EQ(m_Eyes.calls[0].view, m_VR.GetEyeViewMatrix(0));
    // The flags arrive unchanged, since no single-pass bit is added when eyes render one at a
    // time.
    EXPECT_EQ(m_Eyes.calls[0].flags, 4u);
    // One eye cannot share a cull between two, so the device is told to cull per eye, and eye 1 is
    // skipped in both loops.
    EXPECT_EQ(m_VR.log, (std::vector<std::string>{"culling per eye", "begin 0", "end 0"}));
    EXPECT_EQ(camera.GetWorldToCameraMatrix(), viewBefore);
    EXPECT_FALSE(camera.GetKeepCurrentTarget());
}

TEST_F(CameraStereoTest, BothEyesInOneSinglePassGetTheModesFlag)
{
    Camera& camera = MakeCamera();
    camera.m_TargetEye = 3;
    GetGraphicsCaps().singlePassStereoMode = 2;
    struct Case
    {
        int32_t path;
        uint32_t flag;
    };
    // Setting 1 takes the device's mode (2, instancing); setting 2 multiview when the device has it.
    GetGraphicsCaps().gles.hasMultiview = true;
    // Both settings end at mode 2 here, setting 1 through the caps value and setting 2 through the
    // multiview cap, so both expect bit 8 (0x100) and total flags of 0x104.
    for (const Case& c : {Case{1, 0x100u}, Case{2, 0x100u}})
    {
        m_Eyes.calls.clear();
        m_VR.log.clear();
        g_Culls = 0;
        m_PlayerSettings->m_StereoRenderingPath = c.path;
        EXPECT_EQ(CameraStereo::GetSinglePassStereoMode(camera), 2);
        CameraStereo::RenderStereo(camera, 4, 0, m_Eyes);
        EXPECT_EQ(g_Culls, 1);
        ASSERT_EQ(m_Eyes.calls.size(), 1u);
        EXPECT_EQ(m_Eyes.calls[0].flags, 4u | c.flag);
        EXPECT_EQ(m_VR.log, (std::vector<std::string>{"shared culling", "begin 0", "end 0"}));
        // Bits 0 and 1 together: the device is told that the one pass covers both eyes.
        EXPECT_EQ(m_Device->GetStereoEyeMask(), 3);
    }
    // Without a single-pass setting both eyes render in turn from the one shared cull.
    m_PlayerSettings->m_StereoRenderingPath = 0;
    m_Eyes.calls.clear();
    g_Culls = 0;
    CameraStereo::RenderStereo(camera, 4, 0, m_Eyes);
    EXPECT_EQ(g_Culls, 1);
    ASSERT_EQ(m_Eyes.calls.size(), 2u);
    // Equal addresses prove that the second eye was drawn from the same culling results as the
    // first.
    EXPECT_EQ(m_Eyes.calls[0].results, m_Eyes.calls[1].results);
    EXPECT_EQ(m_Eyes.calls[1].view, m_VR.GetEyeViewMatrix(1));
    // The caps are shared beyond this test, so the values changed above are set back.
    GetGraphicsCaps().singlePassStereoMode = 0;
    GetGraphicsCaps().gles.hasMultiview = false;
}

// The extension callback is a plain function, so it finds its log through this pointer, which must
// be set before any event is sent.
std::vector<std::string>* g_EyeLog = nullptr;
void LogExtensionEvent(int32_t event, void* argument)
{
    // The argument is not an address but the eye index carried in a pointer, so it is turned back
    // into a number and never followed.
    g_EyeLog->push_back("event " + std::to_string(event) + " eye " +
                        std::to_string(reinterpret_cast<intptr_t>(argument)));
}

TEST_F(CameraStereoTest, ExtensionsHearOfEachEyeBeforeAndAfterItRenders)
{
    Camera& camera = MakeCamera();
    camera.m_TargetEye = 3;
    // Events go into the same log as the device's own calls, which is what makes their order
    // relative to begin and end visible.
    g_EyeLog = &m_VR.log;
    dynamic_array<ExtensionEventEntry>& extensions = GetExtensionEventList();
    extensions.push_back({nullptr, &LogExtensionEvent, nullptr});
    struct Case
    {
        int32_t singlePassMode;
        std::vector<std::string> log;
    };
    // Event 1 comes before an eye and event 0 after it. Rendering in turn gives this pair for each
    // eye; the single pass gives it once, for eye 0.
    const Case cases[] = {
        {0,
         {"shared culling", "event 1 eye 0", "begin 0", "end 0", "event 0 eye 0", "event 1 eye 1", "begin 1", "end 1",
          "event 0 eye 1"}},
        {2, {"shared culling", "event 1 eye 0", "begin 0", "end 0", "event 0 eye 0"}},
    };
    for (const Case& c : cases)
    {
        m_VR.log.clear();
        GetGraphicsCaps().singlePassStereoMode = c.singlePassMode;
        // Setting 1 takes the mode from the caps, and setting 0 turns the single pass off for the
        // first case.
        m_PlayerSettings->m_StereoRenderingPath = c.singlePassMode != 0 ? 1 : 0;
        CameraStereo::RenderStereo(camera, 4, 0, m_Eyes);
        EXPECT_EQ(m_VR.log, c.log) << "single-pass mode " << c.singlePassMode;
    }
    GetGraphicsCaps().singlePassStereoMode = 0;
    // The entry goes before the log pointer is cleared, since an event sent in between would write
    // through null.
    extensions.clear();
    g_EyeLog = nullptr;
}

TEST_F(CameraStereoTest, CallerViewsEqualToTheDevicesCountAsTheDevicesAndCullOnce)
{
    Camera& camera = MakeCamera();
    camera.m_TargetEye = 3;
    camera.SetStereoViewMatrix(0, m_VR.GetEyeViewMatrix(0));
    camera.SetStereoViewMatrix(1, m_VR.GetEyeViewMatrix(1));
    // State 1 marks the views as the caller's, which rules out a shared cull until RenderStereo
    // compares them with the device's and moves the state to 2.
    EXPECT_EQ(camera.GetStereoViewSetByCaller(), 1);
    EXPECT_FALSE(Camera::CanCullBothEyesAtOnce(camera));
    CameraStereo::RenderStereo(camera, 4, 0, m_Eyes);
    EXPECT_EQ(camera.GetStereoViewSetByCaller(), 2);
    EXPECT_EQ(g_Culls, 1);

    // Views of their own stay the caller's: each eye is culled.
    Matrix4x4f other;
    other.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
    // Replacing one eye is enough: the views count as the caller's again, no longer match the
    // device's, and both eyes are culled separately.
    camera.SetStereoViewMatrix(0, other);
    g_Culls = 0;
    CameraStereo::RenderStereo(camera, 4, 0, m_Eyes);
    EXPECT_EQ(camera.GetStereoViewSetByCaller(), 1);
    EXPECT_EQ(g_Culls, 2);
}

TEST_F(CameraStereoTest, TheRenderManagerRendersAStereoCameraThroughItsEyes)
{
    // Installing the render call replaces a table shared by the whole program, so the old one is
    // kept and put back at the end.
    const RenderManagerCalls saved = RenderManager::GetCalls();
    InstallCameraRenderCall();
    Camera& camera = MakeCamera();
    camera.m_TargetEye = 3;
    ASSERT_TRUE(camera.GetStereoEnabled());
    RenderManagerWalk::RenderCameras(*GetRenderManager(), 0);
    // Both eyes culled at once, then each rendered between the device's begin and end.
    EXPECT_EQ(g_Culls, 1);
    EXPECT_EQ(m_VR.log, (std::vector<std::string>{"shared culling", "begin 0", "end 0", "begin 1", "end 1"}));
    RenderManager::SetCalls(saved);
}

TEST_F(CameraStereoTest, AfterTheEyesTheCameraRendersToTheBackBufferAgain)
{
    RenderTexture& target = MakeTexture(64, 32);
    Camera& camera = MakeCamera();
    camera.m_TargetEye = 3;
    CameraTargets::SetTargetTexture(camera, &target);
    ASSERT_EQ(camera.GetTargetTexture(), target.GetInstanceID());
    // Made active so that the last check proves RenderStereo moved the device off this texture,
    // and does not just find it never bound.
    RenderTexture::SetActive(&target, 0, -1, 0, 0);
    CameraStereo::RenderStereo(camera, 4, 0, m_Eyes);
    EXPECT_EQ(m_Eyes.calls.size(), 2u);
    EXPECT_EQ(camera.GetTargetTexture(), kInstanceIDNone);
    // A null current target stands for the back buffer here, matching the empty target ID checked
    // above it.
    EXPECT_EQ(camera.GetCurrentTargetTexture(), nullptr);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
}

TEST_F(CameraStereoTest, SinglePassSetUpSwitchesTheModeAndKeywordAndLoadsTheEyes)
{
    Camera& camera = MakeCamera();
    camera.m_TargetEye = 3;
    ShaderPassContext context;
    CameraStereo::SetupStereo(camera, context, 0x100, false);
    // The mode is 2 although this test sets no caps value, because instancing does not depend on
    // the reported mode.
    EXPECT_EQ(m_Device->GetSinglePassStereo(), 2);
    EXPECT_TRUE(context.keywords.IsEnabled(kShaderKeywordStereoInstancingOn));
    CameraStereo::EndStereo(camera, context, 0x100);
    EXPECT_EQ(m_Device->GetSinglePassStereo(), 0);
    EXPECT_FALSE(context.keywords.IsEnabled(kShaderKeywordStereoInstancingOn));
    // Without the flags nothing changes.
    CameraStereo::SetupStereo(camera, context, 4, false);
    EXPECT_EQ(m_Device->GetSinglePassStereo(), 0);
}

TEST_F(CameraStereoTest, EyeViewportsAreTheEyeRectanglesOfTheEyeTexture)
{
    Camera& camera = MakeCamera();
    camera.m_TargetEye = 3;
    ShaderPassContext context;
    // The dynamic-resolution factors are 1 here, so a scaled viewport is the full one.
    for (bool scaled : {false, true})
    {
        CameraStereo::SetupStereo(camera, context, 0x100, scaled);
        // The eye rectangles are the left and right halves of a 200 by 100 texture: 0.5 * 200
        // gives a width of 100 for both and a start at x 100 for eye 1.
        EXPECT_EQ(m_Device->GetStereoViewport(0), (RectInt{0, 0, 100, 100})) << scaled;
        EXPECT_EQ(m_Device->GetStereoViewport(1), (RectInt{100, 0, 100, 100})) << scaled;
        CameraStereo::EndStereo(camera, context, 0x100);
    }
}
} // namespace

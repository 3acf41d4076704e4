/*
 * Places a few renderers along the z axis, culls them with Camera::Cull or its standalone form,
 * and checks which come out visible, in what order, and what else the results carry. Several tests
 * hook into the cull through callbacks. Most hooks are plain functions without a user pointer, so
 * they record what they saw in namespace variables, which the test resets before culling and reads
 * afterwards. The hooks are set in global places, so the test that installs one takes it out
 * again; otherwise later culls would run it too.
 */
#include "Runtime/Camera/CameraCulling.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraSceneTestFixture.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"
#include "Runtime/Culling/CameraCullingSnapshotFromCamera.h"
#include "Runtime/Culling/CameraRenderData.h"
#include "Runtime/Culling/RendererVisibility.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <vector>

namespace
{
using CameraCullingTest = CameraSceneTest;

// Spans several lines, and the line breaks inside the string are part of the message that the last
// test counts in the log.
constexpr char kAddAfterCullingError[] =
    "Unable to add Renderer to the Scene after Culling.\nPossible cause: A Camera callback, such as OnPreRender, "
    "called Graphics.DrawMesh.\nSolution: If this is the cause, move the callback to earlier in the frame, to in "
    "OnPreCull, for example.";

// An intermediate renderer with a unit box at `center`.
IntermediateRenderer* MakeIntermediate(const Vector3f& center)
{
    // The 0.5 values are half sizes: a box centred at z = 10 reaches from 9.5 to 10.5. The
    // renderer comes back as a raw pointer, and the caller has to hand it to a list or delete it.
    auto* renderer = new IntermediateRenderer(kRendererTypeDefault);
    renderer->SetWorldData(Matrix4x4f::identity, 0, AABB(center, Vector3f(0.5f, 0.5f, 0.5f)));
    return renderer;
}

// A scene renderer whose "OnWillRenderObject" submits an intermediate renderer.
class SubmittingRenderer : public CullingTest::TestRenderer
{
  public:
    // Called while a cull is under way, which makes the addition come too late. The test that uses
    // this class relies on that timing.
    void RendererWillRender() override
    {
        IntermediateRenderer* renderer = MakeIntermediate(Vector3f(0.0f, 0.0f, 10.0f));
        // A false return means the list did not take the renderer, so it is still owned here and
        // would leak without the delete. The cast comes before the shift because shifting a plain
        // int by 63 bits is undefined.
        if (!GetSceneIntermediateRenderers()->Add(*renderer, uint64_t(1) << 63))
            delete renderer;
        // Counted whether or not the addition was accepted, so a test can tell a refused addition
        // from a callback that never ran.
        ++calls;
    }
    int calls = 0;
};

// The far plane is at 100, so on layer 0 the box at 98 stays and the one at 102 goes. Layer 1 has
// its own distance of 50, so 48 stays and 52 goes. With half sizes of 0.5, these four boxes end
// 1.5 short of their limit or start 1.5 beyond it, so rounding does not decide the outcome. The
// layer 2 box at -5 lies behind the camera.
TEST_F(CameraCullingTest, LayerDistancesCullAtTheFarPlaneOrTheirDistance)
{
    Camera& camera = MakeCamera();
    camera.SetFar(100.0f);
    // Indexed by layer. The entries left at 0 set no distance of their own, so layer 0 is limited
    // by the far plane alone.
    float distances[32] = {};
    distances[1] = 50.0f;
    camera.SetLayerCullDistances(distances);
    const BaseRenderer* nearFar = AddRenderer(0, Vector3f(0.0f, 0.0f, 98.0f));
    AddRenderer(0, Vector3f(0.0f, 0.0f, 102.0f));
    const BaseRenderer* nearLayer = AddRenderer(1, Vector3f(0.0f, 0.0f, 48.0f));
    AddRenderer(1, Vector3f(0.0f, 0.0f, 52.0f));
    AddRenderer(2, Vector3f(0.0f, 0.0f, -5.0f));

    for (bool occlusion : {false, true})
    {
        SCOPED_TRACE(occlusion);
        // Without occlusion data in the scene, occlusion culling acts as if off.
        camera.m_OcclusionCulling = occlusion;
        // Made anew in each pass, so the second cull cannot pass on what the first one left
        // behind.
        CullResults results;
        Camera::Cull(camera, results, 0);
        ASSERT_TRUE(results.isValid);
        EXPECT_EQ(results.sceneCullingParameters.layerCullMode, kLayerCullPlanar);
        EXPECT_EQ(results.sceneCullingParameters.occlusionActive, 0);
        // Comparing vectors checks the order as well as the contents: the layer 0 renderer comes
        // before the layer 1 renderer.
        EXPECT_EQ(Visible(results), (std::vector<const BaseRenderer*>{nearFar, nearLayer}));
    }

    // Spherical: the values as they are, 0 setting no limit.
    camera.SetLayerCullSpherical(true);
    // The same two renderers are expected as in planar mode, so the visible list cannot tell the
    // modes apart. The checks on the mode and on the stored distance of 50 do that.
    CullResults results;
    Camera::Cull(camera, results, 0);
    EXPECT_EQ(results.sceneCullingParameters.layerCullMode, kLayerCullSpherical);
    EXPECT_EQ(results.sceneCullingParameters.layerFarCullDistances[1], 50.0f);
    EXPECT_EQ(Visible(results), (std::vector<const BaseRenderer*>{nearFar, nearLayer}));
}

// Culls one disabled camera twice. Without flags the results stay invalid; with
// kCullEvenWhenDisabled the same camera gives valid results holding its one renderer.
TEST_F(CameraCullingTest, DisabledCameraIsCulledOnlyWhenAsked)
{
    Camera& camera = MakeCamera();
    AddRenderer(0, Vector3f(0.0f, 0.0f, 10.0f));
    camera.SetEnabled(false);
    CullResults skipped;
    Camera::Cull(camera, skipped, 0);
    EXPECT_FALSE(skipped.isValid);

    CullResults standalone;
    Camera::Cull(camera, standalone, kCullEvenWhenDisabled);
    EXPECT_TRUE(standalone.isValid);
    EXPECT_EQ(Visible(standalone).size(), 1u);
    // The mark that a cull is running must not outlast the call, even for a camera that is
    // disabled.
    EXPECT_FALSE(camera.IsCulling());
}

TEST_F(CameraCullingTest, StandaloneCullingTakesDisabledCamerasAndTheReplacementTag)
{
    Camera& camera = MakeCamera();
    const BaseRenderer* renderer = AddRenderer(0, Vector3f(0.0f, 0.0f, 10.0f));
    camera.SetEnabled(false);
    // Only carried through to the results and compared there. No shader with this ID is made, so
    // the cull has to work without loading one.
    const InstanceID replacement = 4242;
    CullResults results;
    // No flag is passed for the disabled camera: the standalone entry point culls it on its own
    // account.
    Camera::CullForStandaloneRender(camera, replacement, "RenderType", results);
    EXPECT_TRUE(results.isValid);
    EXPECT_EQ(results.replacementShader, replacement);
    // The tag goes in as a string and is kept as the ID of that name, so the expected value has to
    // come from the same name lookup.
    EXPECT_EQ(results.replacementTag, ShaderTagNameToID("RenderType"));
    EXPECT_EQ(results.sceneCullingParameters.cullShadows, 1);
    EXPECT_EQ(Visible(results), (std::vector<const BaseRenderer*>{renderer}));

    // Without a replacement shader the tag is not used.
    CullResults plain;
    // The tag is the same as in the first call, so the ID of 0 in the results comes from the
    // missing replacement shader alone.
    Camera::CullForStandaloneRender(camera, kInstanceIDNone, "RenderType", plain);
    EXPECT_TRUE(plain.isValid);
    EXPECT_EQ(plain.replacementShader, kInstanceIDNone);
    EXPECT_EQ(plain.replacementTag, 0);
}

// What the hooks of the after-culling test saw. Two hooks write here: one counts transform
// updates, the other copies that count at the moment it runs. The copy is what proves the order of
// the two.
struct AfterCullingVisit
{
    int32_t calls = 0;
    CullingVisibleLists lists;
    int32_t transformUpdates = 0;
    int32_t transformUpdatesBeforeCallback = 0;
};
AfterCullingVisit g_AfterCulling;

void RecordAfterCulling(const CullingVisibleLists& lists)
{
    ++g_AfterCulling.calls;
    g_AfterCulling.lists = lists;
    // Taken at the time of the call: 1 here and 2 at the end means that one update ran before the
    // callback and one after it.
    g_AfterCulling.transformUpdatesBeforeCallback = g_AfterCulling.transformUpdates;
}

void CountTransformUpdate(RendererScene&) { ++g_AfterCulling.transformUpdates; }

// Names the list in one place, so registering and unregistering act on the same one.
CallbackListStorage& AfterCullingList() { return GlobalCallbacks::Get().numbered[GlobalCallbacks::kAfterCulling]; }

// Of the three renderers, those at 10 and 20 are in view and the one at -10 is behind the camera,
// so two are visible. The expected sequence is transform update, callback, transform update.
TEST_F(CameraCullingTest, AfterCullingCallbacksGetTheVisibleListsBetweenTwoTransformUpdates)
{
    Camera& camera = MakeCamera();
    AddRenderer(0, Vector3f(0.0f, 0.0f, 10.0f));
    AddRenderer(0, Vector3f(0.0f, 0.0f, -10.0f));
    AddRenderer(0, Vector3f(0.0f, 0.0f, 20.0f));
    // The variable outlives the test, so without this reset a repeated run in the same process
    // would start from the old counts.
    g_AfterCulling = AfterCullingVisit{};
    ASSERT_TRUE(RegisterCallback<const CullingVisibleLists&>(AfterCullingList(), &RecordAfterCulling));
    SetRendererSceneTransformUpdate(&CountTransformUpdate);
    {
        CullResults results;
        Camera::Cull(camera, results, 0);
        ASSERT_TRUE(results.isValid);
        EXPECT_EQ(g_AfterCulling.calls, 1);
        // Each renderer list is compared, including those that hold nothing, so a callback that
        // was given the lists in another order would fail here.
        for (int32_t j = 0; j < kRendererListCount; ++j)
        {
            EXPECT_EQ(g_AfterCulling.lists.indices[j], results.visible[j].indices);
            EXPECT_EQ(g_AfterCulling.lists.counts[j], uint32_t(results.visible[j].size));
        }
        EXPECT_EQ(Visible(results).size(), 2u);
        // Once before the lists are gathered, once after the callbacks.
        EXPECT_EQ(g_AfterCulling.transformUpdatesBeforeCallback, 1);
        EXPECT_EQ(g_AfterCulling.transformUpdates, 2);
    }
    // A camera that is not culled calls nothing.
    camera.SetEnabled(false);
    {
        // Nothing resets the counters between the two blocks, so 1 and 2 are still the totals of
        // the first cull.
        CullResults skipped;
        Camera::Cull(camera, skipped, 0);
        EXPECT_EQ(g_AfterCulling.calls, 1);
        EXPECT_EQ(g_AfterCulling.transformUpdates, 2);
    }
    SetRendererSceneTransformUpdate(nullptr);
    UnregisterCallback<const CullingVisibleLists&>(AfterCullingList(), &RecordAfterCulling);
}

CameraCullingQuality g_TestQuality;
// Answers the quality query with a copy of g_TestQuality, so the test can change one field between
// two checks without installing the query again.
bool AnswerTestQuality(CameraCullingQuality& out)
{
    out = g_TestQuality;
    return true;
}

// Shadows need a quality level above 0 and three device capabilities; the bool argument says
// whether the shadow distance counts too. With level 2 and distance 0, passing true gives no
// shadows and passing false gives shadows. The camera's own test adds the build's setting, and the
// last part follows the values into a real cull.
TEST_F(CameraCullingTest, ShadowsNeedTheDeviceTheLevelAndADistance)
{
    // Must stay ahead of the query set below: once that answers with level 2, the same call gives
    // true.
    EXPECT_FALSE(AreShadowsEnabled(false));
    SetCameraCullingQualityQuery(AnswerTestQuality);
    g_TestQuality.shadows = 2;
    g_TestQuality.shadowDistance = 0.0f;
    EXPECT_FALSE(AreShadowsEnabled(true));
    EXPECT_TRUE(AreShadowsEnabled(false));
    g_TestQuality.shadowDistance = 40.0f;
    EXPECT_TRUE(AreShadowsEnabled(true));
    GraphicsCaps& caps = GetGraphicsCaps();
    // Each of the three device values is needed.
    for (bool GraphicsCaps::*value : {&GraphicsCaps::supportsShadowMaps, &GraphicsCaps::supportsShadowDepthSampling,
                                      &GraphicsCaps::hasNativeShadowMap})
    {
        // Writes to the live capabilities, not to a copy, so the functions under test see the
        // change at once.
        caps.*value = false;
        EXPECT_FALSE(AreShadowsEnabled(false));
        // Put back so that the next pass fails through its own capability alone, and so that the
        // checks after the loop start from a device that can do shadows.
        caps.*value = true;
    }
    // The camera's test also needs a build with shadows.
    EXPECT_TRUE(Camera::AreShadowsEnabled());
    // With no build settings in the context the camera's test has just passed, so their absence
    // does not switch shadows off. Once they are set, hasShadows decides.
    BuildSettings& build = Produce<BuildSettings>();
    SetManagerPtrInContext(kBuildSettings, &build);
    EXPECT_TRUE(Camera::AreShadowsEnabled());
    build.hasShadows = false;
    EXPECT_FALSE(Camera::AreShadowsEnabled());
    // The free function does not look at the build settings: it still says yes while the camera's
    // test says no.
    EXPECT_TRUE(AreShadowsEnabled(true));
    // Removed before the checks that follow, so that a false result there comes from the quality
    // values and not from hasShadows.
    SetManagerPtrInContext(kBuildSettings, nullptr);
    g_TestQuality.shadowDistance = 0.0f;
    EXPECT_FALSE(Camera::AreShadowsEnabled());
    g_TestQuality.shadowDistance = 40.0f;
    g_TestQuality.shadows = 0;
    // The distance is 40 and is not even asked for here, so the level of 0 is the only reason left
    // for the refusal.
    EXPECT_FALSE(AreShadowsEnabled(false));

    // A level with shadows: culling fills the shadow range from it.
    g_TestQuality.shadows = 1;
    g_TestQuality.shadowProjection = 0;
    Camera& camera = MakeCamera();
    // The quality still gives a shadow distance of 40, but the far plane is nearer, so 30 is what
    // the shadow data must hold.
    camera.SetFar(30.0f);
    CullResults results;
    Camera::Cull(camera, results, 0);
    ASSERT_NE(results.shadowCullData, nullptr);
    EXPECT_FLOAT_EQ(results.shadowCullData->shadowDistance, 30.0f);
    EXPECT_EQ(results.shadowCullData->sphereUsed, 0);
    SetCameraCullingQualityQuery(nullptr);
}

// Handed to the custom cull hook as its user data: the camera goes in, and whether the nested cull
// gave valid results comes out.
struct RecursiveCull
{
    Camera* camera;
    bool inner = false;
};

// Runs inside the outer Camera::Cull and starts a second cull of the same camera. It leaves the
// index list as it got it, so it does not itself change what the outer cull finds.
void CullAgain(const SceneNode*, const AABB*, IndexList&, void* userData)
{
    RecursiveCull& state = *static_cast<RecursiveCull*>(userData);
    CullResults inner;
    Camera::Cull(*state.camera, inner, 0);
    state.inner = inner.isValid;
}

TEST_F(CameraCullingTest, RecursiveCullingIsRefused)
{
    Camera& camera = MakeCamera();
    const BaseRenderer* renderer = AddRenderer(0, Vector3f(0.0f, 0.0f, 10.0f));
    RecursiveCull state{&camera};
    LogCapture capture;
    CullResults results;
    // Cull takes the hook from the results it is given, so both fields have to be set before the
    // call.
    results.sceneCullingParameters.customCull = CullAgain;
    results.sceneCullingParameters.customCullUserData = &state;
    Camera::Cull(camera, results, 0);
    EXPECT_TRUE(results.isValid);
    EXPECT_FALSE(state.inner);
    // The inner flag starts as false and would look the same if the hook had never run. The
    // message proves that the nested cull was tried and turned down.
    EXPECT_TRUE(
        capture.Contains("Recursive culling with the same camera is not possible for camera with name 'Camera'."));
    // The refusal only concerns the nested call; the outer one still finishes with its renderer.
    EXPECT_EQ(Visible(results), (std::vector<const BaseRenderer*>{renderer}));
}

TEST_F(CameraCullingTest, RenderDataFromTheCamera)
{
    Camera& camera = MakeCamera();
    camera.SetFar(250.0f);
    Matrix4x4f worldToClip;
    // A plain scale that does not come from the camera, so finding it in the data shows that the
    // argument was stored and not a matrix worked out from the camera.
    worldToClip.SetScale(Vector3f(2.0f, 3.0f, 4.0f));
    CameraRenderData data;
    CameraRenderData::FromCamera(data, camera, worldToClip);
    EXPECT_EQ(data.cameraType, camera.GetCameraType());
    EXPECT_EQ(data.farPlane, 250.0f);
    EXPECT_EQ(data.orthographic, camera.GetOrthographic());
    EXPECT_FLOAT_EQ(data.farPlaneWorldSpaceLength, camera.CalculateFarPlaneWorldSpaceLength());
    EXPECT_EQ(data.worldToClip, worldToClip);
    EXPECT_EQ(data.worldToCamera, camera.GetWorldToCameraMatrix());
    EXPECT_EQ(data.cullingMatrix, camera.GetCullingMatrix());

    // From a shadow pass: type 1 and the values of the camera the shadow data was taken from.
    camera.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    ShadowCullData shadow;
    shadow.camera = CameraCullingSnapshot::FromCamera(camera, false);
    CameraRenderData shadowData;
    CameraRenderData::FromShadowCulling(shadowData, shadow, worldToClip);
    CameraRenderData::FromCamera(data, camera, worldToClip);
    EXPECT_EQ(shadowData.cameraType, 1);
    EXPECT_EQ(shadowData.worldToClip, worldToClip);
    // Compared element by element within 1e-5, with the index printed on failure. The culling
    // matrix and worldToClip have to match exactly.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(shadowData.worldToCamera.m_Data[i], data.worldToCamera.m_Data[i], 1e-5f) << i;
    EXPECT_EQ(shadowData.cullingMatrix, data.cullingMatrix);
    EXPECT_EQ(shadowData.velocity, data.velocity);
    EXPECT_FLOAT_EQ(shadowData.farPlaneWorldSpaceLength, data.farPlaneWorldSpaceLength);
    EXPECT_EQ(shadowData.farPlane, 250.0f);
    EXPECT_EQ(shadowData.orthographic, data.orthographic);
}
} // namespace

namespace
{
// Puts one renderer in the scene's list and one in the first camera's own list. The first camera
// sees both, the scene's before its own; the second sees only the shared one.
TEST_F(CameraCullingTest, ACamerasOwnIntermediateRenderersAreCulledOnlyWithThatCamera)
{
    Camera& first = MakeCamera();
    Camera& second = MakeCamera();
    IntermediateRenderer* shared = MakeIntermediate(Vector3f(0.0f, 0.0f, 10.0f));
    IntermediateRenderer* own = MakeIntermediate(Vector3f(0.0f, 0.0f, 12.0f));
    GetSceneIntermediateRenderers()->Add(*shared, uint64_t(1) << 63);
    // The list is found by the camera's instance ID, so the same ID is needed to delete it at the
    // end.
    GetPerCameraIntermediateRenderers(first.GetInstanceID()).Add(*own, uint64_t(1) << 63);

    CullResults firstResults;
    Camera::Cull(first, firstResults, 0);
    EXPECT_EQ(Visible(firstResults), (std::vector<const BaseRenderer*>{shared, own}));
    CullResults secondResults;
    Camera::Cull(second, secondResults, 0);
    EXPECT_EQ(Visible(secondResults), (std::vector<const BaseRenderer*>{shared}));
    // The test empties both lists itself, so neither renderer is left for a later cull.
    GetSceneIntermediateRenderers()->Clear(0);
    DeletePerCameraIntermediateRenderers(first.GetInstanceID());
}

// What the light stage saw of the results when it was scheduled.
struct LightStageVisit
{
    int calls = 0;
    size_t visible = 0;
    size_t willRenderObject = 0;
};
LightStageVisit g_LightStage;

// Keeps sizes only, so nothing refers to the results once the cull is over.
void RecordLightStage(CullResults& results)
{
    ++g_LightStage.calls;
    // Set to zero because the loop below adds up. A second call would then record its own total
    // and not the sum of both.
    g_LightStage.visible = 0;
    for (const IndexList& list : results.visible)
        g_LightStage.visible += size_t(list.size);
    g_LightStage.willRenderObject = results.willRenderObject.size();
}

// Empty on purpose: what counts for the test is that a callback is registered in the interest
// list, not what it does.
void InterestedInLightCulling() {}

TEST_F(CameraCullingTest, WithLightCullingCallbacksTheLightStageSeesTheCollectedCallbacks)
{
    const BaseRenderer* asking = AddRenderer(0, Vector3f(0.0f, 0.0f, 10.0f));
    // Marks the node as wanting the callback, which is what brings the renderer into
    // willRenderObject.
    GetRendererScene().GetNodes()[asking->GetSceneHandle()].willRender = 1;
    Camera& camera = MakeCamera();
    // The stage is global, so the current one is kept and put back after the cull.
    const CullingLightStage saved = GetCullingLightStage();
    CullingLightStage stage;
    stage.schedule = &RecordLightStage;
    SetCullingLightStage(stage);
    CallbackListStorage& interest = GlobalCallbacks::Get().numbered[GlobalCallbacks::kLightCullingInterest];
    ASSERT_TRUE(RegisterCallback(interest, &InterestedInLightCulling));
    g_LightStage = LightStageVisit{};
    {
        CullResults results;
        Camera::Cull(camera, results, 0);
        EXPECT_TRUE(results.isValid);
        EXPECT_EQ(results.willRenderObject.size(), 1u);
    }
    UnregisterCallback(interest, &InterestedInLightCulling);
    SetCullingLightStage(saved);
    EXPECT_EQ(g_LightStage.calls, 1);
    EXPECT_EQ(g_LightStage.visible, 1u);
    EXPECT_EQ(g_LightStage.willRenderObject, 1u) << "the collection completed before the light stage";
}

// The renderer tries to add another one from its callback during the cull. The attempt has to be
// refused with one message, leave the list empty and leave it unlocked for later additions.
TEST_F(CameraCullingTest, AnAdditionFromOnWillRenderObjectIsRefused)
{
    // Added by hand because the test needs its own renderer class. m_Renderers owns the object, so
    // the reference taken next stays good as long as the entry does.
    m_Renderers.push_back(std::make_unique<SubmittingRenderer>());
    auto& renderer = static_cast<SubmittingRenderer&>(*m_Renderers.back());
    RendererScene& scene = GetRendererScene();
    const int32_t handle = scene.AddRenderer(renderer);
    // The handle is also the index into the scene's nodes and bounds, so those can be filled in
    // only after AddRenderer has returned it.
    renderer.SetSceneHandle(handle);
    scene.GetNodes()[handle].willRender = 1;
    scene.GetBounds()[handle] = AABB(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(0.5f, 0.5f, 0.5f));
    Camera& camera = MakeCamera();
    LogCapture log;
    CullResults results;
    Camera::Cull(camera, results, 0);
    EXPECT_EQ(renderer.calls, 1);
    EXPECT_EQ(log.CountMessage(kAddAfterCullingError), 1u);
    EXPECT_EQ(GetSceneIntermediateRenderers()->GetCount(), 0u);
    EXPECT_FALSE(GetSceneIntermediateRenderers()->IsLocked()) << "unlocked once culling is done";
}
} // namespace

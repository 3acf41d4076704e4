// The session camera driver, the app's own two camera drivers and the clip-plane sync over the
// stand-in scene, stand-ins of the engine's camera calls and the recording native side.
#include "Samples/Demo/Scripts/ARCameraVideoBackground.h"
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ARSessionCameraDriver.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/AppCameraDrivers.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace ARSessionCameraDriverTests
{

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

// What the engine side of the stand-in calls saw and answers.
struct EngineStandIn
{
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Camera* main = nullptr;
    Transform* transform = nullptr;
    std::vector<Matrix4x4> projections;
};
EngineStandIn g_Engine;

// The camera argument is ignored, so all cameras report the same clip distances and a test moves
// them through g_Engine.
float NearClip(Camera*) { return g_Engine.nearClip; }
float FarClip(Camera*) { return g_Engine.farClip; }
void SetProjection(Camera*, Matrix4x4* value) { g_Engine.projections.push_back(*value); }

// The local positions the driver set.
const std::vector<Vector3>& Positions() { return SceneStandIn::Get().localPositions; }

class ARSessionCameraDriverTest : public ::testing::Test
{
  protected:
    // Order matters: the runtime has to exist before managed objects are made, and
    // SceneStandIn::Install empties the scene, so the pose, main camera and shared transform are
    // filled in after it.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        const struct
        {
            const char* name;
            const void* function;
        } calls[] = {
            {"VorunEngine.Camera::get_nearClipPlane()", reinterpret_cast<const void*>(&NearClip)},
            {"VorunEngine.Camera::get_farClipPlane()", reinterpret_cast<const void*>(&FarClip)},
            {"VorunEngine.Camera::set_projectionMatrix_Injected(VorunEngine.Matrix4x4&)",
             reinterpret_cast<const void*>(&SetProjection)},
        };
        for (const auto& call : calls)
            torvic_add_internal_call(call.name, call.function);
        SceneStandIn::Install();
        g_Engine = EngineStandIn{};
        g_Engine.main = NewManaged<Camera>();
        g_Engine.transform = NewManaged<Transform>();
        // SetLocalPosition looks the transform up with at(), so without this entry the first
        // followed frame would throw.
        SceneStandIn::Get().poses[g_Engine.transform] = ScenePose{};
        SceneStandIn::Get().mainCamera = g_Engine.main;
        SceneStandIn::Get().componentTransform = g_Engine.transform;
        // lastCamera is static and outlives a test; zeroing it brings back the state before the
        // first frame, which ApplySessionPose recognises by its zero projection.
        ArSessionInterface::lastCamera = VorunARCamera{};
    }
    ARSessionTestBridge& Bridge() { return ARSessionTestBridge::Get(); }
};

TEST_F(ARSessionCameraDriverTest, OnlyAChangedDistanceSyncsAndOnlyOnce)
{
    auto* sync = NewManaged<CameraClipPlaneSync>();
    sync->targetCamera = g_Engine.main;
    // Called directly because the camera was assigned by hand, while Start would replace it with a
    // component lookup.
    sync->Sync();
    using Planes = std::vector<std::pair<float, float>>;
    EXPECT_EQ(Bridge().clipPlanes, (Planes{{0.3f, 1000.0f}}));
    sync->Update();
    EXPECT_EQ(Bridge().clipPlanes.size(), 1u);
    g_Engine.farClip = 50.0f;
    sync->Update();
    // The second Update compares against the 50 stored by the first and sends nothing, hence two
    // records and not three.
    sync->Update();
    EXPECT_EQ(Bridge().clipPlanes, (Planes{{0.3f, 1000.0f}, {0.3f, 50.0f}}));
    g_Engine.nearClip = 0.1f;
    sync->Update();
    EXPECT_EQ(Bridge().clipPlanes.back(), (std::pair<float, float>{0.1f, 50.0f}));

    // Update checks the camera before it compares distances, so a missing one raises instead of
    // being skipped.
    sync->targetCamera = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { sync->Update(); }), "NullReferenceException");
}

TEST_F(ARSessionCameraDriverTest, StartRunsWorldTrackingOnlyWhenSupportedAndFallsBackToTheMainCamera)
{
    for (bool supported : {false, true})
    {
        // The bridge keeps its logs between rounds, so they are cleared to count the
        // configurations of this round alone.
        Bridge().calls.clear();
        Bridge().worldConfigs.clear();
        Bridge().worldTrackingSupported = supported;
        auto* driver = NewManaged<SessionCameraDriver>();
        driver->Construct();
        driver->Start();
        EXPECT_EQ(driver->trackedCamera, g_Engine.main);
        EXPECT_EQ(driver->session, ArSessionInterface::get_Instance());
        ASSERT_EQ(Bridge().worldConfigs.size(), supported ? 1u : 0u);
        if (supported)
        {
            const VorunARWorldTrackingConfigRecord& r = Bridge().worldConfigs[0];
            // The four numbers are gravity alignment (0), horizontal planes (1) and the two flags
            // that Construct turned on.
            EXPECT_EQ(
                (std::vector<int32_t>{r.alignment, r.planeDetection, r.getPointCloudData, r.enableLightEstimation}),
                (std::vector<int32_t>{0, 1, 1, 1}));
        }
    }
    // The scene's log is not cleared in the loop: 60 appears once per round, which shows that the
    // unsupported round asks for it too.
    EXPECT_EQ(SceneStandIn::Get().frameRates, (std::vector<int32_t>{60, 60}));
}

TEST_F(ARSessionCameraDriverTest, TheCameraFollowsTheLastCameraLocally)
{
    auto* driver = NewManaged<SessionCameraDriver>();
    driver->Construct();
    driver->Update();
    EXPECT_TRUE(Positions().empty()) << "no camera, nothing to do";

    // With a camera but no session, the null check in ApplySessionPose raises before the
    // projection is read.
    driver->trackedCamera = g_Engine.main;
    EXPECT_EQ(CorlibRaisedClassName([&] { driver->Update(); }), "NullReferenceException") << "no session yet";

    driver->session = ArSessionInterface::get_Instance();
    driver->Update();
    EXPECT_TRUE(Positions().empty() && g_Engine.projections.empty())
        << "before the session's first frame its camera is all zeros: the camera keeps its own";
    // ArMatrix is written column by column: the fourth group holds the translation (1, 2, 3), and
    // the projection's third and fourth groups give e32 = -1 and e23 = -0.02.
    ArSessionInterface::lastCamera.cameraPose = ArMatrix{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
    ArSessionInterface::lastCamera.projection = ArMatrix{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, -1, -1}, {0, 0, -0.02f, 0}};
    driver->Update();
    ASSERT_EQ(Positions().size(), 1u);
    EXPECT_EQ((std::vector<float>{Positions()[0].x, Positions()[0].y, Positions()[0].z}),
              (std::vector<float>{1, 2, -3}));
    ASSERT_EQ(SceneStandIn::Get().localRotations.size(), 1u);
    // The pose has no rotation. A unit quaternion with w = -1 is the same rotation as one with w =
    // 1, so the sign is just a result of the conversion.
    EXPECT_EQ(SceneStandIn::Get().localRotations[0].w, -1.0f);
    ASSERT_EQ(g_Engine.projections.size(), 1u);
    EXPECT_EQ(g_Engine.projections[0].e00, 2.0f);
    EXPECT_EQ(g_Engine.projections[0].e11, 3.0f);
    EXPECT_EQ(g_Engine.projections[0].e32, -1.0f);
    EXPECT_EQ(g_Engine.projections[0].e23, -0.02f);
}
TEST_F(ARSessionCameraDriverTest, TheBackgroundAndItsMaterialMoveWithTheCamera)
{
    // The camera goes into owners but not into components, so the component lists hold nothing but
    // backgrounds and backgroundOf can take the last entry.
    auto cameraOn = [](GameObject* owner)
    {
        auto* camera = NewManaged<Camera>();
        SceneStandIn::Get().owners[camera] = owner;
        return camera;
    };
    auto backgroundOf = [](GameObject* owner) -> CameraVideoBackground*
    {
        const std::vector<Component*>& list = SceneStandIn::Get().components[owner];
        return list.empty() ? nullptr : reinterpret_cast<CameraVideoBackground*>(list.back());
    };
    GameObject* first = NewManaged<GameObject>();
    GameObject* second = NewManaged<GameObject>();
    GameObject* third = NewManaged<GameObject>();
    Camera* a = cameraOn(first);
    Camera* b = cameraOn(second);
    Camera* c = cameraOn(third);
    auto* material = NewManaged<Material>();
    auto* otherMaterial = NewManaged<Material>();

    auto* driver = NewManaged<SessionCameraDriver>();
    driver->Construct();
    // Nothing has been saved yet, so the new background gets a null material; the test then sets
    // one to have something to move.
    driver->AttachToCamera(a);
    ASSERT_NE(backgroundOf(first), nullptr);
    EXPECT_EQ(backgroundOf(first)->get_backgroundMaterial(), nullptr);
    backgroundOf(first)->set_backgroundMaterial(material);

    // SetCamera first saves the material from the first camera, then attaches to the second, which
    // has no background of its own and so receives the saved one.
    driver->SetCamera(b);
    EXPECT_EQ(backgroundOf(first), nullptr) << "the old camera loses its background";
    ASSERT_NE(backgroundOf(second), nullptr);
    EXPECT_EQ(backgroundOf(second)->get_backgroundMaterial(), material);
    EXPECT_EQ(driver->trackedCamera, b);

    // A camera that already has a background gives its material to the new one.
    SceneStandIn::Get().Attach(third, TorvicClassOf<CameraVideoBackground>());
    backgroundOf(third)->set_backgroundMaterial(otherMaterial);
    CameraVideoBackground* old = backgroundOf(third);
    // The driver still carries `material` from the previous move, but the third camera's own
    // background overrides it with otherMaterial. The second camera keeps its background, since
    // AttachToCamera does not clear the old camera.
    driver->AttachToCamera(c);
    EXPECT_EQ(SceneStandIn::Get().destroyed.back(), reinterpret_cast<Managed::VorunEngine::Object*>(old));
    ASSERT_NE(backgroundOf(third), nullptr);
    EXPECT_NE(backgroundOf(third), old);
    EXPECT_EQ(backgroundOf(third)->get_backgroundMaterial(), otherMaterial);
    EXPECT_EQ(driver->savedBackgroundMaterial, otherMaterial);

    // With null as the new camera, the third one still loses its background and its material is
    // saved, after which Update has nothing to follow.
    driver->SetCamera(nullptr);
    EXPECT_EQ(backgroundOf(third), nullptr);
    EXPECT_EQ(driver->trackedCamera, nullptr);
    driver->Update();
    EXPECT_TRUE(Positions().empty());
}

TEST_F(ARSessionCameraDriverTest, TheOrientationDriverRunsItsSessionWithoutASupportCheckAndFollowsAtOnce)
{
    // With support switched off, a recorded configuration shows that this driver starts its
    // session regardless.
    Bridge().worldTrackingSupported = false;
    auto* driver = NewManaged<Managed::Demo::OrientationCameraDriver>();
    driver->Start();
    ASSERT_EQ(Bridge().orientationConfigs.size(), 1u);
    const VorunAROrientationTrackingConfigRecord& r = Bridge().orientationConfigs[0];
    EXPECT_EQ((std::vector<int32_t>{r.alignment, r.getPointCloudData, r.enableLightEstimation}),
              (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(driver->trackedCamera, g_Engine.main);
    EXPECT_EQ(SceneStandIn::Get().frameRates, (std::vector<int32_t>{60}));

    ArSessionInterface::lastCamera.cameraPose = ArMatrix{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {4, 5, 6, 1}};
    ArSessionInterface::lastCamera.projection = ArMatrix{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, -1, -1}, {0, 0, -0.02f, 0}};
    driver->Update();
    ASSERT_EQ(Positions().size(), 1u);
    EXPECT_EQ((std::vector<float>{Positions()[0].x, Positions()[0].y, Positions()[0].z}),
              (std::vector<float>{4, 5, -6}));
}

TEST_F(ARSessionCameraDriverTest, TheFrameGatedDriverLeavesItsCameraUntilTheFirstFrameThenFollows)
{
    // The event is static and may hold other handlers; once cleared, it contains just what this
    // driver's Start adds, which the null check further down depends on.
    ArSessionInterface::ARFrameUpdatedEvent = nullptr;
    auto* driver = NewManaged<Managed::Demo::FrameGatedCameraDriver>();
    driver->trackedCamera = g_Engine.main;
    driver->Start();
    driver->Update();
    EXPECT_TRUE(Positions().empty()) << "a camera placed by hand stays";
    EXPECT_TRUE(g_Engine.projections.empty());
    EXPECT_TRUE(Bridge().orientationConfigs.empty() && Bridge().worldConfigs.empty()) << "it starts no session";

    // The event's argument is an all-zero camera and serves as the signal alone; the projection
    // that lets the camera follow is put into lastCamera below.
    NotNull(ArSessionInterface::ARFrameUpdatedEvent)->Invoke(VorunARCamera{});
    EXPECT_EQ(ArSessionInterface::ARFrameUpdatedEvent, nullptr) << "the handler ran once and left";
    ArSessionInterface::lastCamera.projection = ArMatrix{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, -1, -1}, {0, 0, -0.02f, 0}};
    driver->Update();
    driver->Update();
    // Two updates after the event give two writes, so the camera is followed on each Update and
    // not once per event.
    EXPECT_EQ(Positions().size(), 2u);
    EXPECT_EQ(g_Engine.projections.size(), 2u);
}
} // namespace

} // namespace ARSessionCameraDriverTests

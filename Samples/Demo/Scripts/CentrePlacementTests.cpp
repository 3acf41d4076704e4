// The centre placer, the space painter and the point-cloud particles over the stand-in scene and
// the recording native side: hit results the bridge answers, frames raised through the session's
// frame event, the particles each system is given.
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/CentreHitPlacer.h"
#include "Samples/Demo/Scripts/PointCloudParticles.h"
#include "Samples/Demo/Scripts/SpacePainter.h"

#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;
using namespace Managed::Demo;

// Screen points map to world points straight ahead.
void ScreenToWorld(Camera*, Vector3* screen, Vector3* world) { *world = {0.0f, 0.0f, screen->z}; }
// Odd sizes make the placer's integer halving visible: 641 / 2 is 320 and 961 / 2 is 480, where a
// float division would give 320.5 and 480.5.
int32_t ScreenWidth() { return 641; }
int32_t ScreenHeight() { return 961; }
// The turn about y that looks along a level direction: all the placer asks for.
void LevelLookRotation(Vector3* forward, Vector3*, Quaternion* rotation)
{
    // A quaternion holds the sine and cosine of half the angle. For a forward of (0, 0, -0.5) the
    // angle is half a turn, so y comes out at about 1 in size and w at about 0.
    const float half = std::atan2(forward->x, forward->z) * 0.5f;
    *rotation = Quaternion{0.0f, std::sin(half), 0.0f, std::cos(half)};
}
// Holds the last set of particles handed to each system. A system without an entry has not been
// drawn, which is why some tests check that the whole map is empty.
std::map<ParticleSystem*, std::vector<ParticleSystemParticle>> g_Particles;
void SetParticles(ParticleSystem* system, TorvicArrayOf<ParticleSystemParticle>* particles, int32_t size)
{
    // Copies just the first size elements, since the array may be longer than the part in use.
    // Element 0 is addressed whatever the size, so the array must not be empty.
    const auto* first = &TorvicArrayAt(particles, 0);
    g_Particles[system].assign(first, first + size);
}

VorunARHitTestResultRecord HitAt(float x, float y, float z) { return ARSessionTestBridge::PlaneHitAt(x, y, z); }

// Gives each test a scene with one main camera, native calls answered by the functions above, and
// no frame handlers or particles left from another test. Tests tilt the camera with Pitch, raise
// device frames with Frame, and call the scripts' Start and Update themselves.
class CentrePlacementTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        // Each function is registered under the full script signature of the call it answers,
        // parameter types included.
        ARSessionTestBridge::AddInternalCalls({
            {"VorunEngine.Camera::ScreenToWorldPoint_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&)",
             reinterpret_cast<const void*>(&ScreenToWorld)},
            {"VorunEngine.Quaternion::LookRotation_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&,"
             "VorunEngine.Quaternion&)",
             reinterpret_cast<const void*>(&LevelLookRotation)},
            {"VorunEngine.Screen::get_width()", reinterpret_cast<const void*>(&ScreenWidth)},
            {"VorunEngine.Screen::get_height()", reinterpret_cast<const void*>(&ScreenHeight)},
            {"VorunEngine.ParticleSystem::SetParticles(VorunEngine.ParticleSystem/Particle[],System.Int32)",
             reinterpret_cast<const void*>(&SetParticles)},
        });
        SceneStandIn::Install();
        SceneStandIn& scene = SceneStandIn::Get();
        GameObject* camera = scene.Make("camera");
        scene.mainCamera = reinterpret_cast<Camera*>(scene.Attach(camera, TorvicClassOf<Camera>()));
        scene.componentTransform = scene.transforms.at(camera);
        // Points at the scene's own pose for the camera, so a later Pitch changes what the scripts
        // see.
        m_Eye = &scene.PoseOf(camera);
        // The event is static and outlives a test; clearing it keeps handlers of earlier objects
        // from receiving this test's frames.
        ArSessionInterface::ARFrameUpdatedEvent = nullptr;
        g_Particles.clear();
    }
    ARSessionTestBridge& Bridge() { return ARSessionTestBridge::Get(); }
    // The camera turned about x by the angle (positive looks down).
    void Pitch(float degrees)
    {
        // Dividing by 360 and not 180 gives half the angle in radians: 30 degrees becomes about
        // 0.262. The view direction then has a y of -0.5, so its dot product with straight down is
        // 0.5.
        const float half = degrees * 3.14159265f / 360.0f;
        m_Eye->rotation = Quaternion{std::sin(half), 0.0f, 0.0f, std::cos(half)};
    }
    // Goes through the real event, so a handler must have been added first; with none, the null
    // check fails.
    static void Frame(VorunARCamera camera) { NotNull(ArSessionInterface::ARFrameUpdatedEvent)->Invoke(camera); }

    ScenePose* m_Eye = nullptr;
};

TEST_F(CentrePlacementTest, ThePlacerPutsTheModelOnTheCentreHitOrShowsALevelIndicatorWhileLookingDown)
{
    SceneStandIn& scene = SceneStandIn::Get();
    auto* placer = NewManaged<CentreHitPlacer>();
    placer->Construct();
    placer->model = scene.Make("model");
    placer->indicator = scene.Make("indicator");
    placer->Start();
    // The initial state already shows the indicator, before any hit test has run.
    EXPECT_EQ(placer->get_State(), 0);
    EXPECT_FALSE(scene.active[placer->model]);
    EXPECT_TRUE(scene.active[placer->indicator]);

    // No plane: the camera held level hides the indicator, looking down shows it level.
    Pitch(0.0f);
    placer->Update();
    EXPECT_EQ(placer->get_State(), 1);
    EXPECT_FALSE(scene.active[placer->indicator]) << "a level camera (dot product 0) hides it";
    EXPECT_FLOAT_EQ(static_cast<float>(Bridge().hitX), 320.0f / 640.0f) << "the centre in whole pixels";
    EXPECT_FLOAT_EQ(static_cast<float>(Bridge().hitY), 480.0f / 960.0f);
    // The bridge records the type it was asked for, which shows that Update passed the
    // plane-within-extent type and no other.
    EXPECT_EQ(Bridge().hitTypes, 16u);

    Pitch(30.0f);
    placer->Update();
    EXPECT_TRUE(scene.active[placer->indicator]);
    const ScenePose& shown = scene.PoseOf(placer->indicator);
    EXPECT_FLOAT_EQ(shown.position.z, 0.5f) << "indicatorDistance in front";
    const Vector3 facing = Quaternion::op_Multiply(shown.rotation, Vector3{0, 0, 1});
    EXPECT_NEAR(facing.y, 0.0f, 1e-6f) << "level";
    EXPECT_NEAR(facing.z, -1.0f, 1e-6f) << "facing back toward the camera";

    // Two results in one answer: the model has to take the first, and a position of 7 would reveal
    // that the last one was used.
    Bridge().hitResults = {HitAt(1, 2, 3), HitAt(7, 7, 7)};
    placer->Update();
    EXPECT_EQ(placer->get_State(), 2);
    EXPECT_TRUE(scene.active[placer->model]);
    EXPECT_FALSE(scene.active[placer->indicator]);
    const Vector3 at = scene.PoseOf(placer->model).position;
    // The z of 3 arrives as -3, because the pose conversion flips that axis between the device's
    // space and the scene's.
    EXPECT_EQ((std::vector<float>{at.x, at.y, at.z}), (std::vector<float>{1, 2, -3}));

    // Once placed the model follows every later centre hit.
    Bridge().hitResults = {HitAt(4, 0, 1)};
    placer->Update();
    EXPECT_EQ(scene.PoseOf(placer->model).position.x, 4.0f);
}

// Five points against a limit of three show the cut, and a frame without points then shows that
// the old particles do not linger.
TEST_F(CentrePlacementTest, PointCloudsDrawAtMostTheirLimitAndAFrameWithoutPointsClearsThem)
{
    auto* cloud = NewManaged<PointCloudParticles>();
    cloud->Construct();
    cloud->maxPoints = 3;
    cloud->particleSize = 0.25f;
    // The test adds the frame handler itself and does not call Start; it has to be in place before
    // the first Frame.
    ArSessionInterface::add_ARFrameUpdatedEvent(HandlerOn<ARFrameUpdate, &PointCloudParticles::OnFrame>(cloud));
    cloud->system = NewManaged<ParticleSystem>();

    cloud->Update();
    EXPECT_TRUE(g_Particles.empty()) << "nothing before a frame";
    VorunARCamera frame{};
    frame.featurePoints = Managed::System::Collections::Generic::TorvicNewArrayOf<Vector3>(5);
    for (int32_t i = 0; i < 5; ++i)
        TorvicArrayAt(frame.featurePoints, i) = Vector3{static_cast<float>(i), 0, 0};
    Frame(frame);
    cloud->Update();
    const std::vector<ParticleSystemParticle>& drawn = g_Particles[cloud->system];
    // An assertion that ends the test, because the lines below index up to element 2. The first
    // three points are the ones kept, so the last drawn has x 2.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].m_Position.x, 2.0f);
    EXPECT_EQ(drawn[2].m_StartSize.y, 0.25f);
    EXPECT_EQ(drawn[2].m_StartColor.g, 255);

    frame.featurePoints = nullptr;
    Frame(frame);
    cloud->Update();
    // Without points the system still receives one particle of size 0, which replaces the three
    // drawn before.
    ASSERT_EQ(g_Particles[cloud->system].size(), 1u);
    EXPECT_EQ(g_Particles[cloud->system][0].m_StartSize.x, 0.0f) << "one invisible particle";
}

TEST_F(CentrePlacementTest, ThePainterAddsPointsOnlyWhilePaintingAndEachPaintingStartsANewStroke)
{
    SceneStandIn& scene = SceneStandIn::Get();
    GameObject* pickerObject = scene.Make("picker");
    auto* picker = reinterpret_cast<HsvColorModel*>(scene.Attach(pickerObject, TorvicClassOf<HsvColorModel>()));
    picker->Construct();
    auto* painter = reinterpret_cast<SpacePainter*>(scene.Attach(scene.Make("painter"), TorvicClassOf<SpacePainter>()));
    painter->Construct();
    // A live engine object, so the picker's event reaches it.
    static int s_NativePainter = 0;
    painter->m_CachedPtr = &s_NativePainter;
    painter->colourModel = picker;
    painter->particlePrefab =
        reinterpret_cast<ParticleSystem*>(scene.Attach(scene.Make("stroke"), TorvicClassOf<ParticleSystem>()));
    painter->Start();
    EXPECT_FALSE(scene.active[pickerObject]) << "the picker starts hidden";
    // Start must paint into a stroke of its own and leave the prefab untouched.
    ASSERT_NE(painter->currentStroke, painter->particlePrefab);
    Pitch(0.0f);

    auto frameAt = [](float x)
    {
        VorunARCamera frame{};
        // The position sits in the last group of four. The nines elsewhere would show up in the
        // result if the painter read its position from another place.
        frame.cameraPose = ArMatrix{{9, 9, 9, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}, {x, 0, 0, 1}};
        return frame;
    };
    Frame(frameAt(1.0f));
    painter->Update();
    EXPECT_EQ(painter->points->get_Count(), 0) << "idle paints nothing";
    EXPECT_FLOAT_EQ(painter->lastPosition.x, 1.0f) << "but follows the device";
    EXPECT_FLOAT_EQ(painter->lastPosition.z, 0.2f) << "paintDistance ahead";
    EXPECT_TRUE(g_Particles.empty());

    // The first step leads from idle to the colour choice and the second to painting, so the
    // colour is set between them.
    painter->NextMode();
    EXPECT_TRUE(scene.active[pickerObject]) << "the colour choice shows the picker";
    picker->set_Color({1.0f, 0.0f, 0.0f, 1.0f});
    painter->NextMode();
    EXPECT_FALSE(scene.active[pickerObject]);
    ParticleSystem* first = painter->currentStroke;
    // The frame at 2.3 is only 0.3 from the point at 2.0 and is dropped, while 3.0 is far enough
    // away. Two of the three frames therefore become points.
    painter->minDistance = 0.5f;
    Frame(frameAt(2.0f));
    Frame(frameAt(2.3f));
    Frame(frameAt(3.0f));
    painter->Update();
    ASSERT_EQ(g_Particles[first].size(), 2u) << "a point needs minDistance from the last";
    EXPECT_EQ(g_Particles[first][1].m_Position.x, 3.0f);
    EXPECT_EQ(g_Particles[first][1].m_StartColor.r, 255);
    EXPECT_EQ(g_Particles[first][1].m_StartColor.g, 0);

    // Three more steps go once round the modes and end in painting again.
    painter->NextMode();
    painter->NextMode();
    painter->NextMode();
    EXPECT_NE(painter->currentStroke, first);
    // The painted stroke sits at index 1, so another entry went into the list before it.
    EXPECT_EQ(painter->finishedStrokes->get_Item(1), first) << "the earlier stroke is kept";
    EXPECT_EQ(painter->points->get_Count(), 0) << "and the new one starts empty";
    // Starting the new stroke sends nothing to the old system, which keeps its two particles.
    EXPECT_EQ(g_Particles[first].size(), 2u);
}
} // namespace

/*
 * Drives the flare manager through real cameras, flare layers and transforms, and reads back the
 * brightness values it keeps per camera and per entry. A test adds a flare layer to register its
 * camera, adds lights as manager entries, then calls UpdateBrightness with a fixed frame time and
 * checks the values. The manager is process-wide, so the fixture destroys it after each test to
 * make handles and entry counts start from zero. Where occlusion matters, a fake physics scene
 * supplies the colliders and logs the synchronisation calls.
 */
#include "Runtime/Camera/FlareManager.h"

#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/FakePhysicsScene.h"
#include "Runtime/Camera/FlareLayer.h"

#include <string>
#include <vector>

namespace
{
// At the default fade speed of 3 per second, one such frame raises a value by 3 / 60 = 0.05 and
// lowers it by half of that, 0.025.
constexpr float kFrame = 1.0f / 60.0f;

class FlareManagerTest : public CameraTest
{
  protected:
    void TearDown() override
    {
        CameraTest::TearDown();
        // Runs after the base tear-down. Entries left behind would shift the handles the next test
        // gets, and one test expects its fourth AddFlare to return exactly 3.
        FlareManager::Destroy();
    }

    FlareLayer& AddFlareLayer(Camera& camera)
    {
        FlareLayer& layer = Produce<FlareLayer>();
        EXPECT_TRUE(AddComponent(camera.GetGameObject(), layer));
        return layer;
    }

    // A point light's entry whose transform sits at the position.
    int32_t AddLight(const Vector3f& position)
    {
        GameObject& gameObject = Produce<GameObject>();
        gameObject.OnCreatedOrLoaded(0);
        Transform& transform = Produce<Transform>();
        EXPECT_TRUE(AddComponent(gameObject, transform));
        transform.SetPosition(position);
        gameObject.Activate();
        const int32_t handle = FlareManager::Get().AddFlare();
        // The reference points into the manager's entry array, which a later AddFlare may grow, so
        // it is used only inside this call and the tests keep the handle instead.
        FlareEntry& entry = FlareManager::Get().GetEntry(handle);
        entry.transform = &transform;
        // A new entry ignores every layer, which would let its ray pass through any collider. Zero
        // makes all layers block the light.
        entry.ignoreLayers = 0;
        return handle;
    }

    // Needs a registered camera: GetBrightness returns null for any other, and the result is
    // dereferenced unchecked.
    float Value(const Camera& camera, int32_t handle)
    {
        return (*FlareManager::Get().GetBrightness(camera))[static_cast<size_t>(handle)];
    }
};

TEST_F(FlareManagerTest, LayersRegisterTheirCameraWithOneArraySizedToTheEntries)
{
    FlareManager& manager = FlareManager::Get();
    for (int i = 0; i < 3; ++i)
        manager.AddFlare();
    Camera& camera = MakeCamera();
    // Creating a camera does not register it; its array appears only once a flare layer is added.
    EXPECT_EQ(manager.GetBrightness(camera), nullptr);
    FlareLayer& first = AddFlareLayer(camera);
    AddFlareLayer(camera);
    ASSERT_NE(manager.GetBrightness(camera), nullptr);
    EXPECT_EQ(manager.GetBrightness(camera)->size(), 3u);
    for (float value : *manager.GetBrightness(camera))
        EXPECT_EQ(value, 0.0f);
    // A fourth entry grows every registered camera's array.
    EXPECT_EQ(manager.AddFlare(), 3);
    EXPECT_EQ(manager.GetBrightness(camera)->size(), 4u);
    // Removing one of two layers removes the camera's array for both.
    first.SetEnabled(false);
    EXPECT_EQ(manager.GetBrightness(camera), nullptr);
    // Enabling the layer again registers the camera afresh, with an array sized to the four
    // entries that exist by now.
    first.SetEnabled(true);
    EXPECT_EQ(manager.GetBrightness(camera)->size(), 4u);
}

TEST_F(FlareManagerTest, FreedEntriesAreReusedWithTheirValuesReset)
{
    Camera& camera = MakeCamera();
    AddFlareLayer(camera);
    const int32_t kept = AddLight(Vector3f(0.0f, 0.0f, 10.0f));
    const int32_t freed = AddLight(Vector3f(1.0f, 0.0f, 10.0f));
    FlareManager& manager = FlareManager::Get();
    // Lifts both values above 0, so that the zero read after the reuse can only come from the
    // reset.
    manager.UpdateBrightness(camera, kFrame);
    EXPECT_GT(Value(camera, freed), 0.0f);
    manager.GetEntry(freed).used = false;
    // The freed slot is handed out again instead of a third one being appended. Only that slot's
    // value is cleared; the other light keeps the brightness it had reached.
    EXPECT_EQ(manager.AddFlare(), freed);
    EXPECT_EQ(manager.GetEntryCount(), 2u);
    EXPECT_EQ(Value(camera, freed), 0.0f);
    EXPECT_GT(Value(camera, kept), 0.0f);
}

TEST_F(FlareManagerTest, BrightnessRisesInTwentyFramesAndFallsInForty)
{
    Camera& camera = MakeCamera();
    AddFlareLayer(camera);
    const int32_t handle = AddLight(Vector3f(0.0f, 0.0f, 10.0f));
    FlareManager& manager = FlareManager::Get();
    int frames = 0;
    // The tolerance absorbs the rounding of twenty additions of 0.05, which need not sum to
    // exactly 1. The limit of 100 frames ends the loop if the value never gets there.
    while (Value(camera, handle) < 1.0f - 1e-5f && frames < 100)
    {
        manager.UpdateBrightness(camera, kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 20);
    // One more step hits the upper clamp, so the value is now exactly 1 and can be compared
    // without a tolerance.
    manager.UpdateBrightness(camera, kFrame);
    EXPECT_EQ(Value(camera, handle), 1.0f);
    // Far to the side the light is off screen.
    manager.GetEntry(handle).transform->SetPosition(Vector3f(100.0f, 0.0f, 10.0f));
    frames = 0;
    while (Value(camera, handle) > 1e-5f && frames < 100)
    {
        manager.UpdateBrightness(camera, kFrame);
        ++frames;
    }
    // Falling runs at half speed: 1 / 0.025 = 40 frames, twice as long as the rise.
    EXPECT_EQ(frames, 40);
    manager.UpdateBrightness(camera, kFrame);
    EXPECT_EQ(Value(camera, handle), 0.0f);
    // Only the transform was moved, so the entry's position shows that the update copies it from
    // there.
    EXPECT_EQ(manager.GetEntry(handle).position, Vector3f(100.0f, 0.0f, 10.0f));
}

TEST_F(FlareManagerTest, ViewportEdgesAndTheFarPlaneAreOffScreen)
{
    struct Case
    {
        Vector3f point;
        bool onScreen;
    };
    // The centre passes, a point on any of the four edges fails, and the last point lies just
    // inside two edges at once, which pins the comparison as strict.
    const Case cases[] = {
        {{0.5f, 0.5f, 1.0f}, true},  {{0.0f, 0.5f, 1.0f}, false}, {{1.0f, 0.5f, 1.0f}, false},
        {{0.5f, 0.0f, 1.0f}, false}, {{0.5f, 1.0f, 1.0f}, false}, {{1e-4f, 0.9999f, 1.0f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFlareViewportPointOnScreen(c.point), c.onScreen) << c.point.x << ", " << c.point.y;

    Camera& camera = MakeCamera();
    // Both lights sit straight ahead in the middle of the view, so the far distance of 50 alone
    // separates the one at 60 from the one at 40.
    camera.SetFar(50.0f);
    AddFlareLayer(camera);
    const int32_t beyond = AddLight(Vector3f(0.0f, 0.0f, 60.0f));
    const int32_t inside = AddLight(Vector3f(0.0f, 0.0f, 40.0f));
    FlareManager::Get().UpdateBrightness(camera, kFrame);
    EXPECT_EQ(Value(camera, beyond), 0.0f);
    EXPECT_GT(Value(camera, inside), 0.0f);
}

TEST_F(FlareManagerTest, OcclusionRaysRunWithAutomaticSynchronisationOff)
{
    FakePhysicsScene physics;
    // The last argument is the collider's layer; layer 3 is the one a light below chooses to
    // ignore.
    physics.AddSphere(Vector3f(0.0f, 0.0f, 5.0f), 1.0f, 3);
    physics.AddBox(Vector3f(4.0f, 0.0f, 5.0f), Vector3f(0.5f, 0.5f, 0.5f), 4);
    Camera& camera = MakeCamera();
    AddFlareLayer(camera);
    FlareManager& manager = FlareManager::Get();

    // Nothing to cast: the switch is still turned off and back, without a synchronisation.
    manager.UpdateBrightness(camera, kFrame);
    EXPECT_EQ(physics.log, (std::vector<std::string>{"auto off", "auto on"}));

    const int32_t hidden = AddLight(Vector3f(0.0f, 0.0f, 10.0f));
    // The line from the origin to (8, 0, 10) passes through (4, 0, 5), the centre of the box.
    const int32_t boxed = AddLight(Vector3f(8.0f, 0.0f, 10.0f));
    const int32_t ignoring = AddLight(Vector3f(0.0f, 0.0f, 12.0f));
    // This light is behind the sphere as well, but its ray skips layer 3, so it must still
    // brighten.
    manager.GetEntry(ignoring).ignoreLayers = 1u << 3;
    // Beyond the box seen from the camera, but not behind the sphere.
    const int32_t clear = AddLight(Vector3f(-8.0f, 0.0f, 10.0f));
    // More than ten entries make a second job.
    for (int i = 0; i < 10; ++i)
        AddLight(Vector3f(-1.0f - float(i) * 0.1f, 2.0f, 10.0f));
    physics.log.clear();
    // Starting with the switch off shows that the update restores the earlier state rather than
    // turning it on: the log ends in "auto off" here, where the first update ended in "auto on".
    physics.autoSync = false;
    manager.UpdateBrightness(camera, kFrame);
    EXPECT_EQ(physics.log, (std::vector<std::string>{"sync skipped", "auto off", "auto off"}));
    EXPECT_FALSE(physics.autoSync);
    // One ray per entry: the four named lights plus the ten from the loop. The counter is read
    // with load because the rays are cast on job threads.
    EXPECT_EQ(physics.raycasts.load(), 14);
    EXPECT_EQ(physics.raycastsWithAutoSync.load(), 0);
    EXPECT_EQ(Value(camera, hidden), 0.0f);
    EXPECT_EQ(Value(camera, boxed), 0.0f);
    EXPECT_GT(Value(camera, ignoring), 0.0f);
    EXPECT_GT(Value(camera, clear), 0.0f);
}

TEST_F(FlareManagerTest, AnUnregisteredCameraUpdatesNothing)
{
    FakePhysicsScene physics;
    Camera& camera = MakeCamera();
    AddLight(Vector3f(0.0f, 0.0f, 10.0f));
    FlareManager::Get().UpdateBrightness(camera, kFrame);
    // Not even the synchronisation switch is touched, so the camera lookup has to come before any
    // physics call.
    EXPECT_TRUE(physics.log.empty());
    EXPECT_EQ(FlareManager::Get().GetBrightness(camera), nullptr);
}
} // namespace

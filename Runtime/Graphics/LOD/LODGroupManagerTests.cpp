/*
 * Exercises records, level selection, fades, camera states and transform updates on a manager that
 * belongs to the fixture, apart from the global one made at start-up. Time comes from a scripted
 * clock, so a test first moves it more than 1 ms on to have masks computed and then reads them for
 * a throwaway or a fixed camera. With the usual camera the relative distance is twice the world
 * distance, so a level of height 0.5 and world size 1 ends at distance 1. Groups and engine
 * objects made through the fixture are freed by its destructor.
 */
#include "Runtime/Graphics/LOD/LODGroupManager.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/LOD/LODGroupDefinition.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace
{
// The object model comes up before the job system and goes down after it.
class LODEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel();
        InitializeJobSystem();
    }
    void TearDown() override
    {
        ShutdownJobSystem();
        CleanupObjectModel();
    }
};
// GoogleTest takes ownership of the environment and deletes it. The variable is there so that the
// registration runs during static initialization, before the tests start.
testing::Environment* const g_LODEnvironment = testing::AddGlobalTestEnvironment(new LODEnvironment);

// The time since start-up, moved by hand; it starts at 0 with each test.
int64_t g_WallMicroseconds = 0;
timeval ScriptedWallClock()
{
    // Splits the count into whole seconds and the rest: 1000500000 gives 1000 s and 500000
    // microseconds.
    return {time_t(g_WallMicroseconds / 1000000), suseconds_t(g_WallMicroseconds % 1000000)};
}
timeval FixedBootTime() { return {100, 0}; }

// A 90-degree camera at bias 1: the relative distance is twice the distance.
LODParameters CameraAt(float z)
{
    LODParameters parameters;
    parameters.fieldOfView = 90.0f;
    parameters.cameraPosition = Vector3f(0.0f, 0.0f, z);
    return parameters;
}

// The manager is a member, so it is destroyed after the destructor's body has removed the groups
// from it. Objects are remembered by instance id and not by pointer, so one that is already gone
// can be told by a null lookup.
class LODGroupManagerTest : public testing::Test
{
  protected:
    LODGroupManagerTest() : manager(kMemRenderer)
    {
        g_WallMicroseconds = int64_t{1000} * 1000000;
        SetTimeSinceStartupSources({&ScriptedWallClock, &FixedBootTime});
        // Later waits are counted from this 0, and a new camera state has a last update of 0 as
        // well.
        EXPECT_EQ(GetTimeSinceStartup(), 0.0);
    }
    ~LODGroupManagerTest() override
    {
        // Groups leave the manager before they are deleted, because records point to them, and
        // before the objects below are destroyed, because removal still uses the group's
        // transform. For a group that was never added, the removal does nothing.
        for (LODGroupDefinition* group : groups)
        {
            manager.RemoveLODGroup(*group);
            delete group;
        }
        // The first pass destroys everything that is not a GameObject, such as transforms, and the
        // second pass the GameObjects themselves.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (InstanceID id : made)
            {
                Object* object = ResolvePPtr(id);
                if (object != nullptr && (pass == 1) == object->Is(GameObject::GetClassType()))
                    DestroySingleObject(object);
            }
        }
        // Takes the scripted clock away again, so that code running after this test does not read
        // it.
        SetTimeSinceStartupSources({});
    }

    // Rounds to whole microseconds, as a product such as 0.0009 × 1e6 may fall just short of 900
    // and truncation would then lose one.
    static void Advance(double seconds) { g_WallMicroseconds += std::llround(seconds * 1e6); }

    // A group with no transform at `point`, world size `size`, one level per height.
    LODGroupDefinition& MakeGroup(std::initializer_list<float> heights, float size = 1.0f,
                                  Vector3f point = Vector3f(0.0f, 0.0f, 0.0f))
    {
        LODGroupDefinition* group = new LODGroupDefinition;
        group->size = size;
        group->localReferencePoint = point;
        for (float height : heights)
        {
            LODLevelDefinition level;
            level.screenRelativeTransitionHeight = height;
            group->levels.push_back(level);
        }
        groups.push_back(group);
        return *group;
    }

    // Produces an object of exactly the class asked for, which is what makes the cast valid, and
    // records its id for the destructor.
    template <typename T> T& Make()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

    Transform& MakeNode()
    {
        GameObject& gameObject = Make<GameObject>();
        gameObject.OnCreatedOrLoaded(0);
        Transform& transform = Make<Transform>();
        EXPECT_TRUE(AddComponent(gameObject, transform));
        // Activated only once the Transform is attached.
        gameObject.Activate();
        return transform;
    }

    // One fresh camera's result for record `record`.
    std::pair<uint8_t, float> Select(int32_t record, const LODParameters& parameters, float deltaTime = 0.0f)
    {
        // A new camera starts with mask 0, so no animated fade carries over from an earlier call.
        // Its last update is 0, so it is computed as soon as the clock has passed 1 ms.
        const InstanceID camera = nextCamera++;
        const CameraLODs lods = manager.CalculateLODMasks(camera, parameters, deltaTime);
        EXPECT_LT(size_t(record), lods.count);
        // Copied out first, since removing the camera frees the arrays.
        const std::pair<uint8_t, float> result{lods.masks[record], lods.fades[record]};
        manager.RemoveCamera(camera);
        return result;
    }

    LODGroupManager manager;
    std::vector<LODGroupDefinition*> groups;
    std::vector<InstanceID> made;
    InstanceID nextCamera = 5000;
};
} // namespace

TEST_F(LODGroupManagerTest, RecordsStartAfterTheReservedOneAndAreReused)
{
    EXPECT_EQ(manager.GetRecordCount(), 1u);
    EXPECT_EQ(manager.GetRecord(0).lodCount, 0);
    EXPECT_EQ(manager.GetLODBias(), 1.0f);
    EXPECT_EQ(manager.GetMaximumLODLevel(), 0);
    LODGroupDefinition& a = MakeGroup({0.5f, 0.2f}, 2.0f, Vector3f(1.0f, 2.0f, 3.0f));
    LODGroupDefinition& b = MakeGroup({0.25f});
    EXPECT_EQ(manager.AddLODGroup(a), 1);
    EXPECT_EQ(manager.AddLODGroup(b), 2);
    const LODGroupData& record = manager.GetRecord(1);
    EXPECT_EQ(record.lodCount, 2);
    EXPECT_EQ(record.worldSize, 2.0f);
    EXPECT_EQ(record.referencePoint.z, 3.0f);
    // World size 2 over the heights 0.5 and 0.2.
    EXPECT_FLOAT_EQ(record.relativeSizes[0], 4.0f);
    EXPECT_FLOAT_EQ(record.relativeSizes[1], 10.0f);
    EXPECT_FLOAT_EQ(record.largestRelativeSize, 10.0f);
    EXPECT_EQ(record.group, &a);
    manager.RemoveLODGroup(a);
    EXPECT_EQ(a.recordIndex, 0);
    EXPECT_EQ(manager.GetRecord(1).lodCount, 0);
    LODGroupDefinition& c = MakeGroup({0.1f});
    // The freed record 1 is taken before the array grows, so the count stays at 3: the reserved
    // record and two groups.
    EXPECT_EQ(manager.AddLODGroup(c), 1);
    EXPECT_EQ(manager.GetRecordCount(), 3u);
}

TEST_F(LODGroupManagerTest, SelectionByDistanceBiasAndMaximumLevel)
{
    // Relative sizes 2, 5 and 20.
    const int32_t record = manager.AddLODGroup(MakeGroup({0.5f, 0.2f, 0.05f}));
    // Without this wait, the new cameras would hand out their initial zeros.
    Advance(0.01);
    struct Case
    {
        float distance;
        float bias;
        int32_t maximumLevel;
        uint8_t mask;
    };
    // The relative distance is twice the listed one over the bias. At bias 1, 1.5 becomes 3,
    // between the sizes 2 and 5; at bias 2 it stays 1.5, below 2. A distance of 5 becomes 10,
    // still below 20, and 12 becomes 24, past the last size.
    const Case cases[] = {
        {0.5f, 1.0f, 0, 0b001}, // larger on screen than every height: level 0
        {1.5f, 1.0f, 0, 0b010}, {5.0f, 1.0f, 0, 0b100}, {12.0f, 1.0f, 0, 0b000}, // beyond the last level: culled
        {1.5f, 2.0f, 0, 0b001}, // a larger bias keeps finer levels longer
        {0.5f, 1.0f, 1, 0b010}, // levels below the maximum level are skipped
        {0.5f, 1.0f, 3, 0b000}, // a maximum level at the level count culls
        {0.5f, 1.0f, 2, 0b100},
    };
    for (const Case& c : cases)
    {
        manager.SetLODBias(c.bias);
        manager.SetMaximumLODLevel(c.maximumLevel);
        const auto [mask, fade] = Select(record, CameraAt(c.distance));
        EXPECT_EQ(mask, c.mask) << c.distance << " " << c.bias << " " << c.maximumLevel;
        EXPECT_EQ(fade, 0.0f);
    }
    // Maximum level 2 on a group of two levels: culled however near.
    manager.SetMaximumLODLevel(2);
    const int32_t two = manager.AddLODGroup(MakeGroup({0.5f, 0.2f}));
    EXPECT_EQ(Select(two, CameraAt(0.1f)).first, 0);
    // An orthographic camera's relative distance is 2 × size / bias, wherever it stands.
    manager.SetMaximumLODLevel(0);
    manager.SetLODBias(1.0f);
    LODParameters ortho;
    ortho.orthographic = true;
    ortho.orthoSize = 2.0f;
    ortho.cameraPosition = Vector3f(0.0f, 0.0f, 1000.0f);
    // 2 × 2 / 1 is 4, between 2 and 5, so level 1 is chosen; the 1000 units along z play no part.
    EXPECT_EQ(Select(record, ortho).first, 0b010);
}

TEST_F(LODGroupManagerTest, PercentageAndWithinLevelFades)
{
    LODGroupDefinition& group = MakeGroup({0.1f, 0.05f});
    // Fade settings have to be in place before the group is added, as that is when the fade words
    // are computed.
    group.fadeMode = LODGroupDefinition::kFadeModeCrossFade;
    group.levels[0].fadeTransitionWidth = 0.5f;
    const int32_t record = manager.AddLODGroup(group);
    // Width 10 - 1 / (0.1 + 0.5 × 0.9) in relative-size units; the second level has none.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(manager.GetRecord(record).fadeData[0]), 10.0f - 1.0f / 0.55f);
    EXPECT_EQ(manager.GetRecord(record).fadeData[1], kLODFadeNone);
    Advance(0.01);
    // Relative size 10 and width 2: at distance 9 both levels show, half faded.
    manager.GetRecordForWrite(record).fadeData[0] = std::bit_cast<uint32_t>(2.0f);
    auto [mask, fade] = Select(record, CameraAt(4.5f));
    EXPECT_EQ(mask, 0b11);
    EXPECT_NEAR(fade, 0.5f, 1e-5f);
    // Outside the band: the level alone.
    std::tie(mask, fade) = Select(record, CameraAt(3.5f));
    // Distance 7 is 3 short of the size 10, which is more than the width of 2.
    EXPECT_EQ(mask, 0b01);
    EXPECT_EQ(fade, 0.0f);

    // Interpolation within every level but the last: (distance - previous) / (size - previous).
    LODGroupDefinition& within = MakeGroup({0.5f, 0.2f, 0.1f});
    within.fadeMode = LODGroupDefinition::kFadeModeWithinLevel;
    const int32_t withinRecord = manager.AddLODGroup(within);
    EXPECT_EQ(manager.GetRecord(withinRecord).fadeData[0], kLODFadeWithinLevel);
    EXPECT_EQ(manager.GetRecord(withinRecord).fadeData[1], kLODFadeWithinLevel);
    // The last level may cross-fade in this mode, but its transition width is 0, so it gets no
    // band.
    EXPECT_EQ(manager.GetRecord(withinRecord).fadeData[2], kLODFadeNone);
    std::tie(mask, fade) = Select(withinRecord, CameraAt(1.75f));
    EXPECT_EQ(mask, 0b010);
    // Relative distance 3.5 lies halfway between the sizes 2 and 5.
    EXPECT_NEAR(fade, (3.5f - 2.0f) / (5.0f - 2.0f), 1e-5f);
    std::tie(mask, fade) = Select(withinRecord, CameraAt(0.75f));
    EXPECT_EQ(mask, 0b001);
    // Level 0 interpolates from the world size, 1, up to its relative size, 2, so 1.5 is halfway.
    EXPECT_NEAR(fade, (1.5f - 1.0f) / (2.0f - 1.0f), 1e-5f);
}

TEST_F(LODGroupManagerTest, AnimatedCrossFadesStepWithTheFrameTime)
{
    LODGroupDefinition& group = MakeGroup({0.5f, 0.2f});
    group.fadeMode = LODGroupDefinition::kFadeModeCrossFade;
    group.animateCrossFading = true;
    const int32_t record = manager.AddLODGroup(group);
    EXPECT_EQ(manager.GetRecord(record).fadeData[0], kLODFadeAnimated);
    EXPECT_EQ(manager.GetRecord(record).fadeData[1], kLODFadeAnimatedAfterLimit);
    // One camera is used throughout, since each step continues from the mask and fade the last one
    // left.
    const InstanceID camera = 77;
    // Each call 10 ms later; a frame time of 0.125 s is a fade step of 0.25.
    using Result = std::pair<uint8_t, float>;
    auto step = [&](float distance)
    {
        // Ten times the minimum interval, so each call really takes a step.
        Advance(0.01);
        const CameraLODs lods = manager.CalculateLODMasks(camera, CameraAt(distance), 0.125f);
        return Result{lods.masks[record], lods.fades[record]};
    };
    // The camera's first look has no earlier level to fade from, so level 0 shows at once.
    EXPECT_EQ(step(0.5f), (Result{0b01, 0.0f}));
    // Into level 1 (after the limit): both shown, fading from 1 down, then level 1 alone.
    EXPECT_EQ(step(1.5f), (Result{0b11, 1.0f}));
    // Steps of 0.25 are exact in binary, so the fades can be compared for equality. Four steps
    // bring the fade from 1 to 0, and the call that reaches 0 already shows level 1 alone.
    EXPECT_EQ(step(1.5f), (Result{0b11, 0.75f}));
    EXPECT_EQ(step(1.5f), (Result{0b11, 0.5f}));
    EXPECT_EQ(step(1.5f), (Result{0b11, 0.25f}));
    EXPECT_EQ(step(1.5f), (Result{0b10, 0.0f}));
    // Beyond the last level: fading out towards the culled bit, then the culled bit alone.
    EXPECT_EQ(step(6.0f), (Result{0b110, 1.0f}));
    EXPECT_EQ(step(6.0f), (Result{0b110, 0.75f}));
    // These two calls take the fade to 0.5 and then 0.25.
    step(6.0f);
    step(6.0f);
    EXPECT_EQ(step(6.0f), (Result{0b100, 0.0f}));
    // Back from the culled bit into level 1: fading up from 0 as from a coarser level.
    EXPECT_EQ(step(1.5f), (Result{0b110, 0.0f}));
    EXPECT_EQ(step(1.5f), (Result{0b110, 0.25f}));
    // Here the fade passes 0.5 and 0.75; the next step reaches 1, which ends it with level 1 alone
    // and fade 0.
    step(1.5f);
    step(1.5f);
    EXPECT_EQ(step(1.5f), (Result{0b10, 0.0f}));
    // From level 1 alone into level 0.
    EXPECT_EQ(step(0.5f), (Result{0b11, 0.0f}));
    EXPECT_EQ(step(0.5f), (Result{0b11, 0.25f}));
    // Without frame time nothing animates.
    Advance(0.01);
    // A step of 0 also ends the fade in progress: the pair 0b11 gives way to level 0 alone.
    EXPECT_EQ(manager.CalculateLODMasks(camera, CameraAt(0.5f), 0.0f).masks[record], 0b01);
}

TEST_F(LODGroupManagerTest, ForcedMaskWins)
{
    const int32_t record = manager.AddLODGroup(MakeGroup({0.5f, 0.2f}));
    // Written to the record after the group was added; a refresh of the group would keep it.
    manager.GetRecordForWrite(record).forcedLODMask = 0b10;
    Advance(0.01);
    // The relative distance of 200 is far past the largest size, 5, so without the forced mask the
    // group would be culled.
    EXPECT_EQ(Select(record, CameraAt(100.0f)), (std::pair<uint8_t, float>{0b10, 0.0f}));
}

TEST_F(LODGroupManagerTest, OneRecomputationPerMillisecondAndStatesMadeAtStartAreZero)
{
    const int32_t record = manager.AddLODGroup(MakeGroup({0.5f, 0.2f}));
    // At most 0.001 s since start-up: handed out, not computed.
    Advance(0.0005);
    CameraLODs lods = manager.CalculateLODMasks(1, CameraAt(0.5f), 0.0f);
    // The reserved record and the group's own.
    ASSERT_EQ(lods.count, 2u);
    EXPECT_EQ(lods.masks[record], 0);
    EXPECT_EQ(lods.fades[record], 0.0f);
    // 0.0015 s since start-up, and the state still has a last update of 0, so this call computes.
    Advance(0.001);
    lods = manager.CalculateLODMasks(1, CameraAt(0.5f), 0.0f);
    EXPECT_EQ(lods.masks[record], 0b01);
    // Within the millisecond the previous result stands, whatever the camera does.
    Advance(0.0009);
    lods = manager.CalculateLODMasks(1, CameraAt(1.5f), 0.0f);
    EXPECT_EQ(lods.masks[record], 0b01);
    // 0.0011 s after the last computation. The call that was turned down in between did not move
    // the last update, or this one would be too early as well.
    Advance(0.0002);
    lods = manager.CalculateLODMasks(1, CameraAt(1.5f), 0.0f);
    EXPECT_EQ(lods.masks[record], 0b10);
}

TEST_F(LODGroupManagerTest, CamerasAreIndependentAndStaleOnesAreDropped)
{
    const int32_t record = manager.AddLODGroup(MakeGroup({0.5f, 0.2f}));
    Advance(0.01);
    EXPECT_EQ(manager.CalculateLODMasks(1, CameraAt(0.5f), 0.0f).masks[record], 0b01);
    EXPECT_EQ(manager.CalculateLODMasks(2, CameraAt(1.5f), 0.0f).masks[record], 0b10);
    EXPECT_EQ(manager.GetCameraStateCount(), 2u);
    EXPECT_EQ(manager.FindCameraState(1)->lodMasks[record], 0b01);
    // Camera 2 goes on being culled; camera 1 is not for 0.5 s and more.
    Advance(0.3);
    // At 0.31 s this renews camera 2. Camera 1 was last computed at 0.01 s, so it is 0.3 s old and
    // within the stale time of 0.5 s.
    manager.CalculateLODMasks(2, CameraAt(1.5f), 0.0f);
    manager.RemoveStaleCameras();
    EXPECT_EQ(manager.GetCameraStateCount(), 2u);
    // Now 0.56 s: camera 1 is 0.55 s old and is dropped, while camera 2 is renewed just before the
    // clean-up.
    Advance(0.25);
    manager.CalculateLODMasks(2, CameraAt(1.5f), 0.0f);
    manager.RemoveStaleCameras();
    EXPECT_EQ(manager.FindCameraState(1), nullptr);
    ASSERT_NE(manager.FindCameraState(2), nullptr);
    // A returning camera starts over.
    Advance(0.01);
    EXPECT_EQ(manager.CalculateLODMasks(1, CameraAt(1.5f), 0.0f).masks[record], 0b10);
}

TEST_F(LODGroupManagerTest, CameraCleanUpRemovesItsStateFromEveryCollectedManager)
{
    manager.AddLODGroup(MakeGroup({0.5f}));
    Advance(0.01);
    manager.CalculateLODMasks(10, CameraAt(0.5f), 0.0f);
    manager.CalculateLODMasks(11, CameraAt(0.5f), 0.0f);
    // The camera's clean-up: collect the managers, remove the camera from each.
    const CameraLODKey key{0xFFFFFFFFu, 10, 0};
    dynamic_array<LODGroupManager*> managers(kMemTempAlloc);
    manager.CollectLODManagers(key, managers, false);
    ASSERT_EQ(managers.size(), GetLODManagerAllocator().GetSlotCount() - 1);
    EXPECT_EQ(managers[size_t(manager.GetManagerIndex())], &manager);
    ASSERT_NE(GetLODGroupManager(), nullptr);
    // The start-up manager holds index 0, so the fixture's manager has a later one. It fills only
    // its own slot in the list, which leaves slot 0 null here and makes the null check in the loop
    // necessary.
    EXPECT_EQ(GetLODGroupManager()->GetManagerIndex(), 0);
    for (LODGroupManager* each : managers)
    {
        if (each != nullptr)
            each->RemoveCamera(key.camera);
    }
    EXPECT_EQ(manager.FindCameraState(10), nullptr);
    EXPECT_NE(manager.FindCameraState(11), nullptr);
    // A camera never culled changes nothing.
    manager.RemoveCamera(12);
    // Camera 11 alone is left.
    EXPECT_EQ(manager.GetCameraStateCount(), 1u);
}

TEST_F(LODGroupManagerTest, ACameraStateGrowsWithRecordsAddedAfterIt)
{
    const int32_t first = manager.AddLODGroup(MakeGroup({0.5f}));
    Advance(0.01);
    CameraLODs lods = manager.CalculateLODMasks(1, CameraAt(0.5f), 0.0f);
    ASSERT_EQ(lods.count, 2u);
    const int32_t second = manager.AddLODGroup(MakeGroup({0.5f, 0.2f}));
    const int32_t third = manager.AddLODGroup(MakeGroup({0.5f, 0.2f}));
    // Within the millisecond: the new entries are there, and 0.
    lods = manager.CalculateLODMasks(1, CameraAt(1.5f), 0.0f);
    ASSERT_EQ(lods.count, 4u);
    // The camera has moved to a distance that culls this group, but its old mask stands because
    // nothing was recomputed. The arrays grew all the same, as growing does not wait for the
    // interval.
    EXPECT_EQ(lods.masks[first], 0b1);
    EXPECT_EQ(lods.masks[second], 0);
    EXPECT_EQ(lods.fades[third], 0.0f);
    Advance(0.01);
    lods = manager.CalculateLODMasks(1, CameraAt(1.5f), 0.0f);
    // Relative distance 3 is past the only size of the first group, 2, whereas the other two
    // groups have a second level that reaches to 5.
    EXPECT_EQ(lods.masks[first], 0);
    EXPECT_EQ(lods.masks[second], 0b10);
    EXPECT_EQ(lods.masks[third], 0b10);
}

TEST_F(LODGroupManagerTest, RendererInfoAndRemoval)
{
    // Plain GameObjects can play the renderers, because the levels list instance ids and the calls
    // read only the object's id.
    GameObject& a = Make<GameObject>();
    GameObject& b = Make<GameObject>();
    GameObject& outsider = Make<GameObject>();
    LODGroupDefinition& group = MakeGroup({0.5f, 0.2f, 0.1f});
    group.levels[0].renderers.push_back(a.GetInstanceID());
    group.levels[0].renderers.push_back(b.GetInstanceID());
    group.levels[2].renderers.push_back(a.GetInstanceID());
    const int32_t record = manager.AddLODGroup(group);
    // Both outputs start with values that the call has to overwrite.
    int32_t index = -1;
    uint8_t mask = 0xFF;
    manager.GetRendererLODInfo(group, a, index, mask);
    EXPECT_EQ(index, record);
    // Listed in levels 0 and 2, hence bits 0 and 2.
    EXPECT_EQ(mask, 0b101);
    manager.GetRendererLODInfo(group, outsider, index, mask);
    EXPECT_EQ(mask, 0);
    LODGroupManager::RemoveRenderer(group, a);
    manager.GetRendererLODInfo(group, a, index, mask);
    EXPECT_EQ(mask, 0);
    ASSERT_EQ(group.levels[0].renderers.size(), 1u);
    // The last entry, b, has moved into the place of a.
    EXPECT_EQ(group.levels[0].renderers[0], b.GetInstanceID());
    EXPECT_TRUE(group.levels[2].renderers.empty());
}

TEST_F(LODGroupManagerTest, AnEighthCrossFadingLevelEndsTheLoopAndWarnsWhenItListsRenderers)
{
    GameObject& renderer = Make<GameObject>();
    // Both kinds of cross-fade reach the check for the eighth level, each by its own branch.
    for (bool animated : {false, true})
    {
        LODGroupDefinition& group = MakeGroup({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f});
        group.instanceID = 4242;
        group.fadeMode = LODGroupDefinition::kFadeModeCrossFade;
        group.animateCrossFading = animated;
        for (LODLevelDefinition& level : group.levels)
            level.fadeTransitionWidth = 0.5f;
        group.levels[7].renderers.push_back(renderer.GetInstanceID());
        // The warning is logged while the group is added, so the capture has to exist first; a new
        // one in each round keeps the count at one.
        LogCapture log;
        const int32_t record = manager.AddLODGroup(group);
        const LODGroupData& data = manager.GetRecord(record);
        // A record holds eight levels; the ninth is never selected.
        EXPECT_EQ(data.lodCount, kMaximumLODLevels);
        // The eighth height, 0.2, gives the largest size. The ninth, 0.1, would give 10 if it were
        // counted.
        EXPECT_FLOAT_EQ(data.largestRelativeSize, 1.0f / 0.2f);
        // An animated eighth level still gets its word, so it can fade in from the seventh, while
        // a width is never stored for it.
        EXPECT_EQ(data.fadeData[7], animated ? kLODFadeAnimatedAfterLimit : kLODFadeNone);
        EXPECT_NE(data.fadeData[6], kLODFadeNone);
        ASSERT_EQ(log.CountMessage("Cross-fading from LOD7 to Culled is disabled."), 1u);
        EXPECT_EQ(log.GetEntries()[0].instanceID, 4242);
    }
    // Without renderers on the eighth level, or without cross-fading, no warning.
    LODGroupDefinition& quiet = MakeGroup({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f});
    quiet.fadeMode = LODGroupDefinition::kFadeModeCrossFade;
    LODGroupDefinition& none = MakeGroup({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f});
    none.levels[7].renderers.push_back(renderer.GetInstanceID());
    LogCapture log;
    manager.AddLODGroup(quiet);
    // In fade mode none, each level is done before the check that warns.
    manager.AddLODGroup(none);
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST_F(LODGroupManagerTest, TransformChangesMoveTheReferencePointAndScaleTheWorldSize)
{
    Transform& transform = MakeNode();
    transform.SetLocalPosition(Vector3f(0.0f, 0.0f, 10.0f));
    LODGroupDefinition& group = MakeGroup({0.5f, 0.2f}, 1.0f, Vector3f(0.0f, 1.0f, 0.0f));
    // Set before the group is added, which is when the manager maps the transform to the record
    // and starts watching it.
    group.transform = &transform;
    const int32_t record = manager.AddLODGroup(group);
    EXPECT_FLOAT_EQ(manager.GetRecord(record).referencePoint.z, 10.0f);
    EXPECT_FLOAT_EQ(manager.GetRecord(record).referencePoint.y, 1.0f);
    // Takes up the changes made so far, so that the next update answers for the move below.
    manager.UpdateLODGroups();

    transform.SetLocalPosition(Vector3f(0.0f, 0.0f, 20.0f));
    // The record keeps the old point until UpdateLODGroups runs.
    EXPECT_FLOAT_EQ(manager.GetRecord(record).referencePoint.z, 10.0f);
    manager.UpdateLODGroups();
    EXPECT_FLOAT_EQ(manager.GetRecord(record).referencePoint.z, 20.0f);
    EXPECT_FLOAT_EQ(manager.GetRecord(record).worldSize, 1.0f);

    // The largest absolute scale component sizes the group; the local point scales with it.
    transform.SetLocalScale(Vector3f(1.0f, -3.0f, 2.0f));
    manager.UpdateLODGroups();
    // The largest magnitude is that of -3, so the world size is 1 × 3 and the second level's size
    // is 3 / 0.2 = 15.
    EXPECT_FLOAT_EQ(manager.GetRecord(record).worldSize, 3.0f);
    EXPECT_FLOAT_EQ(manager.GetRecord(record).relativeSizes[1], 15.0f);
    // The local point (0, 1, 0) is scaled by -3 along y, and the node itself stands at y = 0.
    EXPECT_FLOAT_EQ(manager.GetRecord(record).referencePoint.y, -3.0f);
    // Distance 5 from (0, -3, 20): relative distance 10, between the sizes 6 and 15.
    Advance(0.01);
    EXPECT_EQ(Select(record, CameraAt(24.0f)).first, 0b10);

    // A removed group's transform changes no record.
    manager.RemoveLODGroup(group);
    transform.SetLocalPosition(Vector3f(0.0f, 0.0f, 30.0f));
    manager.UpdateLODGroups();
    EXPECT_EQ(manager.GetRecord(record).lodCount, 0);
}

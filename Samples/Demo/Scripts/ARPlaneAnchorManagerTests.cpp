// The plane-anchor manager, its factory and the plane generator over the stand-in scene and the
// recording native side, whose kept plane callbacks deliver the anchors as the bridge does.
#include "Samples/Demo/Scripts/ARPlaneAnchorManager.h"
#include "Samples/Demo/Scripts/ARPlaneObjectFactory.h"
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

// One scene shared by all the tests, so what they read from it depends on SceneStandIn::Install
// having run in SetUp.
SceneStandIn& g_World = SceneStandIn::Get();
using Pose = ScenePose;

// A quarter turn about y and a translation, in the native (column) order.
VorunARMatrix4x4 Turned(float x, float y, float z)
{
    // Each group of four is a column: x maps to -z, y stays, z maps to x, and the translation sits
    // in elements 12 to 14.
    return VorunARMatrix4x4{{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, x, y, z, 1}};
}

// Owns the identifier's text for as long as the native record points at it.
struct PlaneRecord
{
    std::string identifier;
    VorunARPlaneAnchorRecord record{};

    PlaneRecord(const char* id, VorunARMatrix4x4 transform, Vector3 center, Vector3 extent) : identifier(id)
    {
        record.transform = transform;
        record.center[0] = center.x;
        record.center[1] = center.y;
        record.center[2] = center.z;
        record.extent[0] = extent.x;
        record.extent[1] = extent.y;
        record.extent[2] = extent.z;
    }
    VorunARPlaneAnchorRecord Get()
    {
        // Set on each call rather than in the constructor, because copying or assigning a
        // PlaneRecord gives it a different string, and a pointer stored earlier would still lead
        // to the old one. The returned record is good only while this object lives unchanged.
        record.identifier = identifier.c_str();
        return record;
    }
};

// The tolerance absorbs float rounding, such as that from multiplying an extent by 0.1f.
void ExpectVector(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class PlaneAnchorManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        SceneStandIn::Install();
        // The events and the prefab are static and outlive a test, so a test that stopped before
        // unsubscribing would otherwise leave its handlers to the next one.
        ArSessionInterface::PlaneAnchorAddedEvent = nullptr;
        ArSessionInterface::PlaneAnchorUpdatedEvent = nullptr;
        ArSessionInterface::PlaneAnchorRemovedEvent = nullptr;
        PlaneObjectFactory::planePrefab = nullptr;
        // The callbacks have to be in place by the end of SetUp, since one test delivers an anchor
        // before any manager exists.
        ArSessionInterface::get_Instance();
    }
    VorunARPlaneAnchorCallback Callback(size_t i) const
    {
        // SessionSetCallbacks passes five callbacks, which take indices 0 to 4, so the plane
        // callbacks follow as 5 added, 6 updated and 7 removed. A missing one makes at() throw
        // instead of calling a bad pointer.
        return reinterpret_cast<VorunARPlaneAnchorCallback>(ARSessionTestBridge::Get().callbacks.at(i));
    }
    void Added(PlaneRecord& plane) { Callback(5)(plane.Get()); }
    void Updated(PlaneRecord& plane) { Callback(6)(plane.Get()); }
    void Removed(PlaneRecord& plane) { Callback(7)(plane.Get()); }

    // Allocation and Construct are separate steps, and the second one subscribes. Each test
    // therefore ends with Unsubscribe or Destroy.
    static PlaneAnchorManager* NewManager()
    {
        auto* manager = NewManaged<PlaneAnchorManager>();
        manager->Construct();
        return manager;
    }
    // Goes through CurrentPlanes, so the result has the dictionary's order and the tests compare
    // against that.
    static std::vector<GameObject*> Objects(PlaneAnchorManager* manager)
    {
        std::vector<GameObject*> objects;
        auto* list = manager->CurrentPlanes();
        for (int32_t i = 0; i < list->_size; ++i)
            objects.push_back(list->get_Item(i)->gameObject);
        return objects;
    }
    static std::vector<std::string> Names(PlaneAnchorManager* manager)
    {
        std::vector<std::string> names;
        // The name is the anchor identifier that CreatePlaneObject gave the object, so this shows
        // which anchors are held.
        for (GameObject* object : Objects(manager))
            names.push_back(g_World.names[object]);
        return names;
    }
};

// Follows a single anchor from added through updated to removed, with a prefab that has a visual
// child.
TEST_F(PlaneAnchorManagerTest, PlanesFromThePrefabArePosedScaledUpdatedAndRemoved)
{
    GameObject* prefab = g_World.MakeWithVisual("prefab");
    PlaneObjectFactory::SetPlanePrefab(prefab);
    PlaneAnchorManager* manager = NewManager();

    PlaneRecord floor("floor", Turned(1, 2, 3), {0.5f, 0, 0.25f}, {2, 0, 4});
    Added(floor);
    ASSERT_EQ(Names(manager), (std::vector<std::string>{"floor"}));
    GameObject* plane = Objects(manager)[0];
    EXPECT_NE(plane, prefab);
    // Translation with z negated; the quarter turn about y as (x, y, -z, -w).
    ExpectVector(g_World.PoseOf(plane).position, {1, 2, -3});
    const Quaternion rotation = g_World.PoseOf(plane).rotation;
    // Sine and cosine of 45 degrees, half of the quarter turn, about 0.7071. The native rotation
    // (0, 0.7071, 0, 0.7071) is thus expected as (0, 0.7071, 0, -0.7071).
    const float half = std::sqrt(0.5f);
    EXPECT_NEAR(rotation.x, 0, 1e-5f);
    EXPECT_NEAR(rotation.y, half, 1e-5f);
    EXPECT_NEAR(rotation.z, 0, 1e-5f);
    EXPECT_NEAR(rotation.w, -half, 1e-5f);
    // The visual child takes a tenth of the extent and the centre with z negated.
    GameObject* visual = g_World.visualChild.at(plane);
    ExpectVector(g_World.PoseOf(visual).localScale, {0.2f, 0, 0.4f});
    ExpectVector(g_World.PoseOf(visual).localPosition, {0.5f, 0, -0.25f});
    EXPECT_EQ(g_World.Of(plane, TorvicClassOf<PlaneAnchorMarker>()).size(), 1u);

    // An update poses the same object again and keeps the new info; unknown identifiers change
    // nothing.
    floor = PlaneRecord("floor", Turned(-1, 0, 5), {0, 0, 1}, {6, 0, 8});
    Updated(floor);
    // Never added, so both handlers should return at their ContainsKey check.
    PlaneRecord stranger("stranger", Turned(9, 9, 9), {}, {1, 1, 1});
    Updated(stranger);
    Removed(stranger);
    // Comparing pointers shows that the update reused the object instead of making another.
    ASSERT_EQ(Objects(manager), (std::vector<GameObject*>{plane}));
    ExpectVector(g_World.PoseOf(plane).position, {-1, 0, -5});
    ExpectVector(g_World.PoseOf(visual).localScale, {0.6f, 0, 0.8f});
    ExpectVector(g_World.PoseOf(visual).localPosition, {0, 0, -1});
    ExpectVector(manager->CurrentPlanes()->get_Item(0)->info.extent, {6, 0, 8});
    // Neither the update nor the stranger's removal may destroy anything, so the later check sees
    // only the floor's own removal.
    EXPECT_TRUE(g_World.destroyed.empty());

    Removed(floor);
    EXPECT_TRUE(Objects(manager).empty());
    EXPECT_EQ(g_World.destroyed, (std::vector<Managed::VorunEngine::Object*>{plane}));
    // Removing the last plane leaves the handlers subscribed, so they are taken off here.
    manager->Unsubscribe();
}

// With no prefab there is no MeshFilter to find, so UpdatePlaneObject returns after the world pose
// and ignores extent and centre.
TEST_F(PlaneAnchorManagerTest, WithoutAPrefabThePlaneIsAnEmptyPosedObject)
{
    PlaneAnchorManager* manager = NewManager();
    PlaneRecord floor("bare", Turned(0, 1, 2), {0.5f, 0, 0.25f}, {2, 0, 4});
    Added(floor);
    ASSERT_EQ(Names(manager), (std::vector<std::string>{"bare"}));
    GameObject* plane = Objects(manager)[0];
    ExpectVector(g_World.PoseOf(plane).position, {0, 1, -2});
    // No visual: the object keeps its own scale and local position.
    ExpectVector(g_World.PoseOf(plane).localScale, {1, 1, 1});
    ExpectVector(g_World.PoseOf(plane).localPosition, {0, 0, 0});
    manager->Unsubscribe();
}

// The second add fails in the dictionary, and the exception travels out through the native
// callback to the test.
TEST_F(PlaneAnchorManagerTest, ADuplicateIdentifierRaisesTheDuplicateKeyErrorAndKeepsTheFirstPlane)
{
    PlaneAnchorManager* manager = NewManager();
    PlaneRecord first("same", Turned(1, 0, 0), {}, {1, 0, 1});
    Added(first);
    GameObject* kept = Objects(manager).at(0);
    PlaneRecord second("same", Turned(2, 0, 0), {}, {1, 0, 1});
    std::string raised;
    // Caught by hand so that both class and message can be checked. If nothing is raised, the
    // message comparison below fails.
    try
    {
        Added(second);
    }
    catch (const TorvicManagedException& exception)
    {
        EXPECT_TRUE(exception.IsInstanceOf(TorvicClassOf<Managed::System::ArgumentException>()));
        raised = TorvicStringToUtf8(reinterpret_cast<Managed::System::Exception*>(exception.GetObject())->_message);
    }
    EXPECT_EQ(raised, "An item with the same key has already been added.");
    EXPECT_EQ(Objects(manager), (std::vector<GameObject*>{kept}));
    // The first anchor's x of 1, not the second's 2, shows that the kept plane wasn't posed again.
    ExpectVector(g_World.PoseOf(kept).position, {1, 0, 0});
    manager->Unsubscribe();
}

TEST_F(PlaneAnchorManagerTest, DestroyRemovesEveryPlaneObjectAndStopsListening)
{
    PlaneAnchorManager* manager = NewManager();
    // The initializer list copies each record into the vector, which works because Get sets the
    // identifier pointer afresh.
    std::vector<PlaneRecord> planes{{"a", Turned(0, 0, 0), {}, {1, 0, 1}},
                                    {"b", Turned(1, 0, 0), {}, {1, 0, 1}},
                                    {"c", Turned(2, 0, 0), {}, {1, 0, 1}}};
    for (PlaneRecord& plane : planes)
        Added(plane);
    ASSERT_EQ(Names(manager), (std::vector<std::string>{"a", "b", "c"}));
    // Taken before Destroy, since the manager forgets its entries there.
    const std::vector<GameObject*> objects = Objects(manager);

    manager->Destroy();
    // The exact sequence is compared: the objects are destroyed in the order in which the
    // dictionary lists them.
    EXPECT_EQ(g_World.destroyed, (std::vector<Managed::VorunEngine::Object*>(objects.begin(), objects.end())));
    EXPECT_TRUE(Objects(manager).empty());
    // Each event is null again once its only handler is removed, which also shows that the very
    // delegates that were added were removed.
    EXPECT_EQ(ArSessionInterface::PlaneAnchorAddedEvent, nullptr);
    EXPECT_EQ(ArSessionInterface::PlaneAnchorUpdatedEvent, nullptr);
    EXPECT_EQ(ArSessionInterface::PlaneAnchorRemovedEvent, nullptr);
    PlaneRecord late("late", Turned(0, 0, 0), {}, {1, 0, 1});
    // The recorded native callback still works after Destroy, but no handler is left to create a
    // plane.
    Added(late);
    EXPECT_TRUE(Objects(manager).empty());
}

TEST_F(PlaneAnchorManagerTest, TheGeneratorOwnsAManagerThatSeesOnlyPlanesAfterItsStart)
{
    // Delivered while no manager is subscribed, so it must not appear later.
    PlaneRecord early("early", Turned(0, 0, 0), {}, {1, 0, 1});
    Added(early);

    auto* generator = NewManaged<PlaneGenerator>();
    generator->planePrefab = g_World.MakeWithVisual("prefab");
    generator->Start();
    EXPECT_EQ(PlaneObjectFactory::planePrefab, generator->planePrefab);
    ASSERT_NE(generator->manager, nullptr);

    // The plane reported before the start stays unknown to its updates and removal.
    Updated(early);
    Removed(early);
    PlaneRecord later("later", Turned(0, 0, 0), {}, {3, 0, 3});
    Added(later);
    generator->Update();
    ASSERT_EQ(Names(generator->manager), (std::vector<std::string>{"later"}));
    GameObject* plane = Objects(generator->manager)[0];
    // The extent of 3 becomes a scale of 0.3, which also proves that Start handed the generator's
    // prefab to the factory.
    ExpectVector(g_World.PoseOf(g_World.visualChild.at(plane)).localScale, {0.3f, 0, 0.3f});

    generator->OnDestroy();
    // Only the plane made from the prefab is destroyed; the prefab itself must survive.
    EXPECT_EQ(g_World.destroyed, (std::vector<Managed::VorunEngine::Object*>{plane}));
    EXPECT_EQ(ArSessionInterface::PlaneAnchorAddedEvent, nullptr);
}

// Covers both helpers without a manager: first the null and the plain identifier, then a record
// built from a posed object.
TEST_F(PlaneAnchorManagerTest, RecordHelpersReadTheIdentifierAndBuildARecordFromAnObject)
{
    VorunARPlaneAnchorRecord record{};
    EXPECT_EQ(PlaneAnchorRecordHelpers::IdentifierText(record), nullptr);
    const char* text = "5E1F0000-0000-4000-8000-0000000000AB";
    record.identifier = text;
    EXPECT_EQ(TorvicStringToUtf8(PlaneAnchorRecordHelpers::IdentifierText(record)), text);

    GameObject* object = g_World.Make("held");
    Pose& pose = g_World.PoseOf(object);
    // With the identity rotation and a scale of 2, the matrix should have 2 on the diagonal and
    // the position in its last column. Here z stays 3, unlike the plane path, which negates it.
    pose.position = {1, 2, 3};
    pose.rotation = {0, 0, 0, 1};
    pose.localScale = {2, 2, 2};
    const VorunARPlaneAnchorRecord built = PlaneAnchorRecordHelpers::RecordFromObject(object);
    EXPECT_EQ(built.identifier, nullptr);
    EXPECT_EQ(built.alignment, 0);
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(built.transform.values[i], expected[i]) << i;
    // Nothing in the object describes a centre or an extent, so both must come back as zero.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(built.center[i], 0.0f);
        EXPECT_EQ(built.extent[i], 0.0f);
    }
}
} // namespace

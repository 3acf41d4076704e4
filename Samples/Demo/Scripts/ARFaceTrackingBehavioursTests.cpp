// The face-tracking behaviours over the stand-in scene and the recording native side, whose
// support query raises the face-tracking-not-enabled exception as this host's does; their
// handlers on face data built from test records, through stand-ins of the engine's mesh calls.
#include "Samples/Demo/Scripts/ARFaceAnchorData.h"
#include "Samples/Demo/Scripts/ARFaceTrackingBehaviours.h"
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

// What the engine side of the mesh and activation calls saw.
struct MeshStandIn
{
    int meshesMade = 0;
    // Each call in order: "vertices 3", "uv 3", "triangles 0 2 1", "bounds", "normals", "filter mesh",
    // "filter null", "active 1".
    std::vector<std::string> calls;
};
MeshStandIn g_Mesh;
// Only its address is used, as a non-null native pointer; the value is never read.
int g_NativeMesh = 0;

// The non-null cached pointer makes the mesh count as a live engine object, which
// FaceMeshBuilder::OnFaceUpdated checks before it refills. The counter tells a new mesh from a
// reused one.
void CreateMesh(Mesh* mono)
{
    mono->m_CachedPtr = &g_NativeMesh;
    ++g_Mesh.meshesMade;
}
// Yes for every mesh, so that no access check stops a fill before it is recorded.
bool CanAccess(Mesh*) { return true; }
// Channel 0 is logged as vertices and any other as uv. A null array is logged as -1, which keeps
// it apart from an empty one, logged as 0.
void SetChannel(Mesh*, int32_t channel, int32_t, int32_t, Managed::System::Array* values, int32_t size)
{
    g_Mesh.calls.push_back((channel == 0 ? "vertices " : "uv ") + std::to_string(values != nullptr ? size : -1));
}
// Logs the index values and not just their number, so that the winding shows: the triangle 0, 1, 2
// is expected as "triangles 0 2 1".
bool SetIndices(Mesh*, int32_t, int32_t, Managed::System::Array* indices, int32_t size, bool, int32_t)
{
    std::string text = "triangles";
    auto* array = reinterpret_cast<TorvicArrayOf<int32_t>*>(indices);
    for (int32_t i = 0; i < size; ++i)
        text += " " + std::to_string(TorvicArrayAt(array, i));
    g_Mesh.calls.push_back(text);
    return true;
}
void RecalculateBounds(Mesh*) { g_Mesh.calls.push_back("bounds"); }
void RecalculateNormals(Mesh*) { g_Mesh.calls.push_back("normals"); }
void SetFilterMesh(MeshFilter*, Mesh* mesh) { g_Mesh.calls.push_back(mesh != nullptr ? "filter mesh" : "filter null"); }

// One triangle (0, 1, 2) of three vertices with uvs, at the pose translated to (1, 2, 3).
struct TestFace
{
    // Four floats per vertex, the fourth unused: (0, 0, 1), (1, 0, 1) and (0, 1, 0).
    float vertices[12] = {0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0};
    float uvs[6] = {0, 0, 1, 0, 0, 1};
    int16_t triangles[3] = {0, 1, 2};
    // Each call builds a new anchor from the same data. The record points into this object's
    // arrays, so the tests keep the TestFace alive for their whole body.
    FaceAnchorData* Make()
    {
        FaceAnchorRecord record{};
        // Stored column by column, so the translation is in elements 12 to 14: 1, 2, 3. The
        // handlers are expected to put the object at (1, 2, -3), with z negated.
        record.transform = VorunARMatrix4x4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}};
        record.geometry = VorunARFaceGeometryRecord{3, 0, vertices, 3, 0, uvs, 1, 0, triangles};
        return FaceAnchorData::New(record);
    }
};

class ARFaceTrackingBehavioursTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        ARSessionTestBridge::AddInternalCalls({
            {"VorunEngine.Mesh::Internal_Create(VorunEngine.Mesh)", reinterpret_cast<const void*>(&CreateMesh)},
            {"VorunEngine.Mesh::get_canAccess()", reinterpret_cast<const void*>(&CanAccess)},
            {"VorunEngine.Mesh::SetArrayForChannelImpl(VorunEngine.Mesh/InternalShaderChannel,VorunEngine.Mesh/"
             "InternalVertexChannelType,System.Int32,System.Array,System.Int32)",
             reinterpret_cast<const void*>(&SetChannel)},
            {"VorunEngine.Mesh::SetIndicesImpl(System.Int32,VorunEngine.MeshTopology,System.Array,System.Int32,"
             "System.Boolean,System.Int32)",
             reinterpret_cast<const void*>(&SetIndices)},
            {"VorunEngine.Mesh::RecalculateBoundsImpl()", reinterpret_cast<const void*>(&RecalculateBounds)},
            {"VorunEngine.Mesh::RecalculateNormalsImpl()", reinterpret_cast<const void*>(&RecalculateNormals)},
            {"VorunEngine.MeshFilter::set_mesh(VorunEngine.Mesh)", reinterpret_cast<const void*>(&SetFilterMesh)},
        });
        SceneStandIn::Install();
        // Activation goes into the same log as the mesh calls, so one list shows the order of
        // both.
        SceneStandIn::Get().onSetActive = [](GameObject*, bool value)
        { g_Mesh.calls.push_back(value ? "active 1" : "active 0"); };
        // The one interface, made now: its creation is not what these tests look at.
        ArSessionInterface::get_Instance();
        g_Mesh = MeshStandIn{};
        // The events are static and outlive a test; handlers left from an earlier one would break
        // the null checks below.
        ArSessionInterface::FaceAnchorAddedEvent = nullptr;
        ArSessionInterface::FaceAnchorUpdatedEvent = nullptr;
        ArSessionInterface::FaceAnchorRemovedEvent = nullptr;
    }
    ARSessionTestBridge& Bridge() { return ARSessionTestBridge::Get(); }
};

TEST_F(ARFaceTrackingBehavioursTest, WithoutFaceTrackingStartLogsTheNativeErrorSubscribesNothingAndDisables)
{
    GameObject* owner = SceneStandIn::Get().Make("face");
    auto* follower =
        reinterpret_cast<FaceAnchorFollower*>(SceneStandIn::Get().Attach(owner, TorvicClassOf<FaceAnchorFollower>()));
    // The mask here, and the filter with a native pointer below, give both behaviours what they
    // need, so the support query is the one thing left to stop Start.
    follower->faceObject = SceneStandIn::Get().Make("mask");
    auto* builder =
        reinterpret_cast<FaceMeshBuilder*>(SceneStandIn::Get().Attach(owner, TorvicClassOf<FaceMeshBuilder>()));
    builder->meshFilter = NewManaged<MeshFilter>();
    builder->meshFilter->m_CachedPtr = &g_NativeMesh;

    const struct
    {
        const char* name;
        MonoBehaviour* behaviour;
        // Start is not virtual, so each row casts back to its own type to call it.
        void (*start)(MonoBehaviour*);
    } behaviours[] = {
        {"follower", follower, [](MonoBehaviour* b) { reinterpret_cast<FaceAnchorFollower*>(b)->Start(); }},
        {"mesh builder", builder, [](MonoBehaviour* b) { reinterpret_cast<FaceMeshBuilder*>(b)->Start(); }},
    };
    for (const auto& each : behaviours)
    {
        SCOPED_TRACE(each.name);
        // Cleared for each behaviour, so the single call and the single log line expected below
        // belong to this Start alone.
        Bridge().logs.clear();
        Bridge().calls.clear();
        EXPECT_NO_THROW(each.start(each.behaviour));
        EXPECT_EQ(Bridge().calls, (std::vector<std::string>{"face supported?"})) << "no face session is run";
        ASSERT_EQ(Bridge().logs.size(), 1u);
        EXPECT_EQ(Bridge().logs[0].first, 0) << "an error";
        EXPECT_NE(Bridge().logs[0].second.find("VorunARKitPluginFaceTrackingNotEnabled"), std::string::npos)
            << Bridge().logs[0].second;
        // at() throws when no enabled state was recorded, so a Start that never touched it fails
        // here and does not pass as false.
        EXPECT_EQ(SceneStandIn::Get().enabled.at(each.behaviour), false);
    }
    EXPECT_EQ(ArSessionInterface::FaceAnchorAddedEvent, nullptr);
    EXPECT_EQ(ArSessionInterface::FaceAnchorUpdatedEvent, nullptr);
    EXPECT_EQ(ArSessionInterface::FaceAnchorRemovedEvent, nullptr);
    // One entry per Start: the frame rate is set before the query raises.
    EXPECT_EQ(SceneStandIn::Get().frameRates, (std::vector<int32_t>{60, 60}));
    EXPECT_TRUE(g_Mesh.calls.empty()) << "the scene is unchanged";
}

TEST_F(ARFaceTrackingBehavioursTest, TheMeshBuilderMakesAMeshPerFaceWithTheWindingReversedAndIgnoresEarlyUpdates)
{
    TestFace face;
    auto* builder = NewManaged<FaceMeshBuilder>();
    builder->meshFilter = NewManaged<MeshFilter>();
    Transform* own = NewManaged<Transform>();
    SceneStandIn::Get().poses[own] = ScenePose{};
    // The transform that the builder's get_transform is to find, so the pose can be read back from
    // it below.
    SceneStandIn::Get().componentTransform = own;

    // faceMesh is still null, so the handler returns before it reads the pose or the geometry.
    builder->OnFaceUpdated(face.Make());
    EXPECT_TRUE(g_Mesh.calls.empty()) << "an update before any add leaves the filter untouched";

    builder->OnFaceAdded(face.Make());
    EXPECT_EQ(g_Mesh.meshesMade, 1);
    // The order in which FillFaceMesh makes its calls, shared by the add and the update checks.
    const std::vector<std::string> filled = {"vertices 3", "uv 3", "triangles 0 2 1", "bounds", "normals"};
    std::vector<std::string> expected = filled;
    // The add assigns the mesh once, after the fill.
    expected.push_back("filter mesh");
    EXPECT_EQ(g_Mesh.calls, expected);
    const ScenePose& pose = SceneStandIn::Get().poses.at(own);
    // Read from the local position, which is what the builder sets.
    EXPECT_EQ((std::vector<float>{pose.localPosition.x, pose.localPosition.y, pose.localPosition.z}),
              (std::vector<float>{1, 2, -3}));

    g_Mesh.calls.clear();
    Mesh* first = builder->faceMesh;
    builder->OnFaceUpdated(face.Make());
    // Equality with the bare fill shows that no "filter mesh" entry followed it.
    EXPECT_EQ(g_Mesh.calls, filled) << "the same mesh, not assigned again";
    EXPECT_EQ(builder->faceMesh, first);

    g_Mesh.calls.clear();
    builder->OnFaceRemoved(face.Make());
    EXPECT_EQ(g_Mesh.calls, (std::vector<std::string>{"filter null"}));
    EXPECT_EQ(builder->faceMesh, nullptr);
    builder->OnFaceAdded(face.Make());
    // The counter is not cleared within the test, so 2 means one mesh for each of the two adds.
    EXPECT_EQ(g_Mesh.meshesMade, 2) << "a new mesh for every added face";
}

TEST_F(ARFaceTrackingBehavioursTest, TheFollowerShowsItsObjectAtTheFacePoseOnlyWhileTracked)
{
    TestFace face;
    auto* follower = NewManaged<FaceAnchorFollower>();
    // faceObject is null here. OnFaceAdded calls OnFaceUpdated first, and its null check raises
    // before anything is activated.
    EXPECT_EQ(CorlibRaisedClassName([&] { follower->OnFaceAdded(face.Make()); }), "NullReferenceException");
    follower->faceObject = SceneStandIn::Get().Make("mask");
    follower->OnFaceUpdated(face.Make());
    EXPECT_TRUE(g_Mesh.calls.empty()) << "an update moves it without showing it";
    follower->OnFaceAdded(face.Make());
    follower->OnFaceRemoved(face.Make());
    // One entry for the add and one for the removal; the pose update inside the add logs nothing.
    EXPECT_EQ(g_Mesh.calls, (std::vector<std::string>{"active 1", "active 0"}));
    const ScenePose& pose = SceneStandIn::Get().PoseOf(follower->faceObject);
    // The world position this time, with the translation's 3 turned into -3. Removal hides the
    // object but leaves it where it was.
    EXPECT_EQ((std::vector<float>{pose.position.x, pose.position.y, pose.position.z}), (std::vector<float>{1, 2, -3}));
}
} // namespace

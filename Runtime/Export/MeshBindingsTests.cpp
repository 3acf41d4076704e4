/*
 * Calls the Mesh internal calls by their registered names, with a native Mesh on one side and
 * managed arrays on the other. A test typically makes a mesh, takes its wrapper as the self
 * argument and looks functions up with Icall from a full managed signature. ArrayOf and Elements
 * copy between std::vector and managed arrays so that contents can be compared by value, while the
 * native mesh is read directly to confirm what a call stored. The last test cuts the wrapper off
 * from its mesh and checks that calls raise an exception and change nothing.
 */
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace MeshBindingsTests
{

namespace
{
using Obj = ScriptingObjectPtr;
using Array = ScriptingArrayPtr;

// These names spell out the managed parameters, with a slash before a nested type, and leave out
// self because the methods are instance methods. The function types further down describe the
// native side of the same calls: self comes first and the enums are int32_t. A name and its
// function type must be changed together.
constexpr const char kSetArray[] = "VorunEngine.Mesh::SetArrayForChannelImpl(VorunEngine.Mesh/InternalShaderChannel,"
                                   "VorunEngine.Mesh/InternalVertexChannelType,System.Int32,System.Array,System.Int32)";
constexpr const char kGetArray[] = "VorunEngine.Mesh::GetAllocArrayFromChannelImpl(VorunEngine.Mesh/"
                                   "InternalShaderChannel,VorunEngine.Mesh/InternalVertexChannelType,System.Int32)";
constexpr const char kSetIndices[] = "VorunEngine.Mesh::SetIndicesImpl(System.Int32,VorunEngine.MeshTopology,"
                                     "System.Array,System.Int32,System.Boolean,System.Int32)";
constexpr const char kGetIndices[] = "VorunEngine.Mesh::GetIndicesImpl(System.Int32,System.Boolean)";
using SetArrayFunction = void(Obj, int32_t, int32_t, int32_t, Array, int32_t);
using GetArrayFunction = Array(Obj, int32_t, int32_t, int32_t);
using SetIndicesFunction = bool(Obj, int32_t, int32_t, Array, int32_t, bool, int32_t);
using GetIndicesFunction = Array(Obj, int32_t, bool);

constexpr int32_t kFloat = 0;
// Has to equal kScriptFormatColor32 in the bindings, the one format value they single out.
constexpr int32_t kColor32 = 2;

class MeshBindingsTest : public BindingTest
{
  protected:
    Mesh& MakeMesh(const char* name = "crate")
    {
        Mesh& mesh = Make<Mesh>();
        mesh.SetName(name);
        return mesh;
    }
    // Four vertices on the x axis and the given triangles in one sub-mesh.
    Mesh& MakeQuad()
    {
        Mesh& mesh = MakeMesh();
        // A unit square in the plane z = 0, split along the diagonal from vertex 0 to vertex 2.
        // The tests rely on its bounds, centre (0.5, 0.5, 0), and on its normals, which point
        // along +z.
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh.SetVertices(positions, 4);
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh.SetIndices(indices, 6, 0, 0, kSetIndices32Bit, 0);
        return mesh;
    }

    // Makes values.size() elements of sizeof(T) bytes each, with klass as the element class. T
    // need not be the whole element: nine floats under the Vector3 class fill the same 36 bytes as
    // three vectors, which is how the texture coordinates are passed below with a count of 3.
    template <typename T> static Array ArrayOf(ScriptingClassPtr klass, const std::vector<T>& values)
    {
        Array array = ScriptingArrayNew(klass, sizeof(T), values.size());
        if (!values.empty())
            std::memcpy(ScriptingArrayElementPtr(array, 0, sizeof(T)), values.data(), values.size() * sizeof(T));
        return array;
    }
    // Copies the elements out, so the result does not depend on the managed array afterwards. T
    // must have the size of one element, since the byte count is the array's length times
    // sizeof(T).
    template <typename T> static std::vector<T> Elements(Array array)
    {
        std::vector<T> values(ScriptingArrayLength(array));
        if (!values.empty())
            std::memcpy(values.data(), ScriptingArrayElementPtr(array, 0, sizeof(T)), values.size() * sizeof(T));
        return values;
    }
    static ScriptingClassPtr Int32Class() { return ScriptingClassFromName(ScriptingGetCorlib(), "System", "Int32"); }
    static const CoreScriptingClasses& Core() { return *GetCoreScriptingClasses(); }
};

TEST_F(MeshBindingsTest, InternalCreateMakesAConnectedMeshWithAnId)
{
    ScriptingClassPtr klass =
        torvic_class_from_name(torvic_image_create("VorunEngine.CoreModule.dll"), "VorunEngine", "Mesh");
    // The wrapper is allocated without its constructor, so it has no native mesh until
    // Internal_Create stores one in its cached pointer.
    Obj managed = ScriptingObjectNew(klass);
    Icall<void(Obj)>("VorunEngine.Mesh::Internal_Create(VorunEngine.Mesh)")(managed);
    Object* native = static_cast<Object*>(ScriptingObjectGetCachedPtr(managed));
    ASSERT_NE(native, nullptr);
    // This mesh came from the call under test and not from the fixture's Make, so it is handed to
    // the fixture here.
    Adopt(*native);
    // An ASSERT, because the cast below is valid only if the object really is a Mesh.
    ASSERT_TRUE(native->Is(Mesh::GetClassType()));
    Mesh& mesh = static_cast<Mesh&>(*native);
    // The link must hold both ways: the cached pointer led from the wrapper to the mesh, and the
    // mesh leads back to the same wrapper.
    EXPECT_EQ(Wrapper(mesh), managed);
    EXPECT_NE(mesh.GetInternalMeshID(), 0u);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
}

TEST_F(MeshBindingsTest, ChannelsGoInFromManagedArraysAndComeBackAsNewOnes)
{
    Mesh& mesh = MakeMesh();
    Obj self = Wrapper(mesh);
    auto set = Icall<SetArrayFunction>(kSetArray);
    auto get = Icall<GetArrayFunction>(kGetArray);
    const std::vector<Vector3f> positions = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    set(self, kVertexChannelPosition, kFloat, 3, ArrayOf(Core().Vector3, positions), 3);
    // Setting positions also fixes the vertex count, which decides the length of every array read
    // back below.
    ASSERT_EQ(mesh.GetVertexCount(), 3u);

    Array back = get(self, kVertexChannelPosition, kFloat, 3);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<Obj>(back)), ScriptingArrayClassOf(Core().Vector3, 1));
    const std::vector<Vector3f> read = Elements<Vector3f>(back);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2], Vector3f(7, 8, 9));
    // Reading at a smaller dimension drops the trailing components: the second position (4, 5, 6)
    // comes back as (4, 5).
    EXPECT_EQ(Elements<Vector2f>(get(self, kVertexChannelPosition, kFloat, 2))[1], Vector2f(4, 5));

    // Texture-coordinate set 1 at dimension 3, read back at 4 with the missing component zero.
    const std::vector<float> uv = {0.5f, 0.25f, 1, 1, 2, 3, 4, 5, 6};
    set(self, kVertexChannelTexCoord0 + 1, kFloat, 3, ArrayOf(Core().Vector3, uv), 3);
    EXPECT_EQ(mesh.GetVertexData().GetChannel(kVertexChannelTexCoord0 + 1).dimension, 3);
    const std::vector<Vector4f> uv4 = Elements<Vector4f>(get(self, kVertexChannelTexCoord0 + 1, kFloat, 4));
    ASSERT_EQ(uv4.size(), 3u);
    EXPECT_EQ(uv4[0].x, 0.5f);
    EXPECT_EQ(uv4[0].y, 0.25f);
    EXPECT_EQ(uv4[0].z, 1.0f);
    // Dimension 1 and texture-coordinate sets past 3 are not set from script.
    set(self, kVertexChannelTexCoord0, kFloat, 1, ArrayOf(Core().Vector3, uv), 3);
    set(self, kVertexChannelTexCoord0 + 4, kFloat, 2, ArrayOf(Core().Vector3, uv), 3);
    // Both calls return normally, so the absent channels are the only sign that they were ignored:
    // dimension 1 fails the 2 to 4 check, and the fifth set has no case in the switch.
    EXPECT_FALSE(mesh.GetVertexData().GetChannel(kVertexChannelTexCoord0).IsValid());
    EXPECT_FALSE(mesh.GetVertexData().GetChannel(kVertexChannelTexCoord0 + 4).IsValid());

    EXPECT_EQ(get(self, kVertexChannelPosition, kFloat, 1), nullptr) << "no array for other dimensions";
    EXPECT_EQ(get(self, kVertexChannelPosition, kFloat, 5), nullptr);
}

TEST_F(MeshBindingsTest, ColoursTravelAsColorOrColor32ArraysByTheFormatArgument)
{
    Mesh& mesh = MakeQuad();
    Obj self = Wrapper(mesh);
    auto set = Icall<SetArrayFunction>(kSetArray);
    auto get = Icall<GetArrayFunction>(kGetArray);
    // The last colour is chosen for exact fractions: 51 / 255 = 0.2, 102 / 255 = 0.4 and 153 / 255
    // = 0.6, which the float read below is checked against.
    const std::vector<ColorRGBA32> bytes = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {51, 102, 153, 0}};
    set(self, kVertexChannelColor, kColor32, 4, ArrayOf(Core().Color32, bytes), 4);
    EXPECT_EQ(mesh.GetVertexData().GetChannel(kVertexChannelColor).format, kVertexFormatColor);

    Array as32 = get(self, kVertexChannelColor, kColor32, 4);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<Obj>(as32)), ScriptingArrayClassOf(Core().Color32, 1));
    const std::vector<ColorRGBA32> back = Elements<ColorRGBA32>(as32);
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[3].g, 102);
    // The format argument decides the returned element type whatever the mesh stores, so colours
    // stored as bytes are converted to floats here.
    Array asFloat = get(self, kVertexChannelColor, kFloat, 4);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<Obj>(asFloat)), ScriptingArrayClassOf(Core().Color, 1));
    const std::vector<ColorRGBAf> floats = Elements<ColorRGBAf>(asFloat);
    EXPECT_FLOAT_EQ(floats[3].r, 0.2f);
    EXPECT_FLOAT_EQ(floats[3].b, 0.6f);

    const std::vector<ColorRGBAf> colours = {{0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}, {0, 0, 0.5f, 1}, {1, 1, 1, 1}};
    set(self, kVertexChannelColor, kFloat, 4, ArrayOf(Core().Color, colours), 4);
    EXPECT_EQ(mesh.GetVertexData().GetChannel(kVertexChannelColor).format, kVertexFormatFloat32);
    // The reverse conversion rounds: 0.5 * 255 = 127.5 becomes 128, where cutting off would give
    // 127.
    EXPECT_EQ(Elements<ColorRGBA32>(get(self, kVertexChannelColor, kColor32, 4))[0].r, 128);

    // Three colours for four vertices are refused as a whole. The mesh logs exactly one message
    // and keeps the four colours set before.
    LogCapture capture;
    set(self, kVertexChannelColor, kFloat, 4, ArrayOf(Core().Color, std::vector<ColorRGBAf>(3)), 3);
    const std::vector<CapturedLogEntry> entries = capture.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Mesh.colors is out of bounds. The supplied array needs to be the same size as the "
                                  "Mesh.vertices array.");
    EXPECT_EQ(entries[0].instanceID, 0);
    EXPECT_FLOAT_EQ(Elements<ColorRGBAf>(get(self, kVertexChannelColor, kFloat, 4))[0].r, 0.5f) << "unchanged";
}

TEST_F(MeshBindingsTest, HasChannelAnswersFalseForMinusOneAndTellsPresentChannels)
{
    Mesh& mesh = MakeQuad();
    // The coordinates go into set 1 only. As the texture-coordinate channels start at 4, channel 5
    // is present while channel 4, set 0, is not.
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh.SetUV(1, uv, 2, 4);
    auto hasChannel = Icall<bool(Obj, int32_t)>("VorunEngine.Mesh::HasChannel(VorunEngine.Mesh/InternalShaderChannel)");
    EXPECT_FALSE(hasChannel(Wrapper(mesh), -1));
    EXPECT_TRUE(hasChannel(Wrapper(mesh), kVertexChannelPosition));
    EXPECT_TRUE(hasChannel(Wrapper(mesh), 5));
    EXPECT_FALSE(hasChannel(Wrapper(mesh), 4));
    EXPECT_FALSE(hasChannel(Wrapper(mesh), kVertexChannelNormal));
}

TEST_F(MeshBindingsTest, TheUnreadableMessageNamesTheChannelAndTheMesh)
{
    Mesh& mesh = MakeMesh("rock");
    auto print = Icall<void(Obj, int32_t)>(
        "VorunEngine.Mesh::PrintErrorCantAccessChannel(VorunEngine.Mesh/InternalShaderChannel)");
    LogCapture capture;
    // The names are those script users know, not the channel names: channel 4 is "uv" without a
    // number, 11 is the eighth set, "uv8", and 0 is "vertices".
    print(Wrapper(mesh), 4);
    print(Wrapper(mesh), 11);
    print(Wrapper(mesh), 0);
    const std::vector<CapturedLogEntry> entries = capture.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, "Not allowed to access uv on mesh 'rock' (isReadable is false; Read/Write must be "
                                  "enabled in import settings)");
    EXPECT_EQ(entries[1].message, "Not allowed to access uv8 on mesh 'rock' (isReadable is false; Read/Write must be "
                                  "enabled in import settings)");
    EXPECT_EQ(entries[2].message, "Not allowed to access vertices on mesh 'rock' (isReadable is false; Read/Write "
                                  "must be enabled in import settings)");
    EXPECT_EQ(entries[0].type, kLogTypeError);
    EXPECT_EQ(entries[0].instanceID, 0) << "no context object";

    // The print call never consults this flag; it only words the message. Script asks
    // get_canAccess, which has to follow the flag in both directions.
    mesh.SetIsReadable(false);
    EXPECT_FALSE(Icall<bool(Obj)>("VorunEngine.Mesh::get_canAccess()")(Wrapper(mesh)));
    mesh.SetIsReadable(true);
    EXPECT_TRUE(Icall<bool(Obj)>("VorunEngine.Mesh::get_canAccess()")(Wrapper(mesh)));
}

TEST_F(MeshBindingsTest, IndicesComeBackAsIntArraysWithOrWithoutTheBaseVertex)
{
    Mesh& mesh = MakeQuad();
    Obj self = Wrapper(mesh);
    auto setIndices = Icall<SetIndicesFunction>(kSetIndices);
    auto getIndices = Icall<GetIndicesFunction>(kGetIndices);
    Array stored = getIndices(self, 0, false);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<Obj>(stored)), ScriptingArrayClassOf(Int32Class(), 1));
    EXPECT_EQ(Elements<int32_t>(stored), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));

    // Sub-mesh 1 has to exist before indices can be put into it; the mesh refuses a sub-mesh at or
    // past the count, as shown further down.
    mesh.SetSubMeshCount(2, true);
    EXPECT_TRUE(setIndices(self, 1, 0, ArrayOf(Int32Class(), std::vector<int32_t>{0, 1, 2}), 3, true, 1));
    // The base vertex is kept apart from the indices and added only on request: 0, 1, 2 with base
    // vertex 1 read as 1, 2, 3 when it is applied.
    EXPECT_EQ(Elements<int32_t>(getIndices(self, 1, false)), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Elements<int32_t>(getIndices(self, 1, true)), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(mesh.GetSubMesh(1).baseVertex, 1u);
    EXPECT_EQ(Icall<int32_t(Obj)>("VorunEngine.Mesh::get_subMeshCount()")(self), 2);

    // Only the given count of the array's elements is taken.
    EXPECT_TRUE(setIndices(self, 0, 0, ArrayOf(Int32Class(), std::vector<int32_t>{3, 2, 1, 0, 0, 0}), 3, false, 0));
    EXPECT_EQ(Elements<int32_t>(getIndices(self, 0, false)), (std::vector<int32_t>{3, 2, 1}));

    // A refusal answers false and keeps the stored indices.
    LogCapture log;
    // Index 4 is out of range for four vertices, and sub-mesh 2 does not exist when the count is
    // 2. Each refusal logs one message, which makes the two counted below.
    EXPECT_FALSE(setIndices(self, 0, 0, ArrayOf(Int32Class(), std::vector<int32_t>{0, 1, 4}), 3, true, 0));
    EXPECT_FALSE(setIndices(self, 2, 0, ArrayOf(Int32Class(), std::vector<int32_t>{0, 1, 2}), 3, true, 0));
    EXPECT_EQ(log.GetCount(), 2u);
    EXPECT_EQ(Elements<int32_t>(getIndices(self, 0, false)), (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(MeshBindingsTest, SubMeshMinusOneLeavesOneSubMeshHoldingTheNewIndices)
{
    Mesh& mesh = MakeQuad();
    mesh.SetSubMeshCount(3, true);
    // Puts indices into the last of three sub-meshes, so that the call with -1 has more than
    // sub-mesh 0 to clear away.
    const uint32_t triangle[3] = {1, 2, 3};
    mesh.SetIndices(triangle, 3, 2, 0, kSetIndices32Bit, 0);
    Icall<SetIndicesFunction>(kSetIndices)(Wrapper(mesh), -1, 0, ArrayOf(Int32Class(), std::vector<int32_t>{3, 1, 0}),
                                           3, true, 0);
    ASSERT_EQ(mesh.GetSubMeshCount(), 1u);
    EXPECT_EQ(Elements<int32_t>(Icall<GetIndicesFunction>(kGetIndices)(Wrapper(mesh), 0, false)),
              (std::vector<int32_t>{3, 1, 0}));
    // The total shows that the indices held earlier by the quad and by sub-mesh 2 are really gone,
    // and not just left without a sub-mesh.
    EXPECT_EQ(mesh.GetTotalIndexCount(), 3u);
}

TEST_F(MeshBindingsTest, BoundsClearNormalsDynamicAndBlendShapeLookUp)
{
    Mesh& mesh = MakeQuad();
    Obj self = Wrapper(mesh);
    AABB bounds;
    Icall<void(Obj, AABB*)>("VorunEngine.Mesh::get_bounds_Injected(VorunEngine.Bounds&)")(self, &bounds);
    EXPECT_EQ(bounds.GetCenter(), Vector3f(0.5f, 0.5f, 0.0f));
    // The extent is half the size, so the square of side 1 gives 0.5 on x and y and 0 on the flat
    // z axis.
    EXPECT_EQ(bounds.GetExtent(), Vector3f(0.5f, 0.5f, 0.0f));
    // Unlike the geometry on purpose: it shows that set bounds are taken as given, and that
    // RecalculateBoundsImpl then goes back to the vertices.
    const AABB wide(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    Icall<void(Obj, const AABB*)>("VorunEngine.Mesh::set_bounds_Injected(VorunEngine.Bounds&)")(self, &wide);
    EXPECT_EQ(mesh.GetBounds().GetCenter(), Vector3f(1, 2, 3));
    Icall<void(Obj)>("VorunEngine.Mesh::RecalculateBoundsImpl()")(self);
    EXPECT_EQ(mesh.GetBounds().GetCenter(), Vector3f(0.5f, 0.5f, 0.0f));

    Icall<void(Obj)>("VorunEngine.Mesh::RecalculateNormalsImpl()")(self);
    ASSERT_TRUE(mesh.GetVertexData().GetChannel(kVertexChannelNormal).IsValid());
    std::vector<Vector3f> normals(4);
    // Writes four runs of three floats straight into the vector, which needs Vector3f to be
    // exactly three packed floats.
    mesh.ExtractChannelAsFloats(kVertexChannelNormal, &normals[0].x, 3);
    // The first triangle's edges (1, 0, 0) and (1, 1, 0) have the cross product (0, 0, 1), so the
    // winding decides the sign here.
    EXPECT_EQ(normals[0], Vector3f(0, 0, 1));

    Icall<void(Obj)>("VorunEngine.Mesh::MarkDynamicImpl()")(self);
    EXPECT_NE(mesh.GetStateFlags() & kMeshDynamic, 0);

    MeshBlendShapeChannel channel;
    channel.name.assign("smile", kMemGeometry);
    // The only channel on the mesh, so a match must answer index 0. The look-up is case-sensitive:
    // "Smile" is not found.
    mesh.GetWritableBlendShapeData().channels.push_back(channel);
    auto index = Icall<int32_t(Obj, ScriptingStringPtr)>("VorunEngine.Mesh::GetBlendShapeIndex(System.String)");
    EXPECT_EQ(index(self, ScriptingStringNew("smile")), 0);
    EXPECT_EQ(index(self, ScriptingStringNew("Smile")), -1);
    EXPECT_EQ(index(self, nullptr), -1);

    Icall<void(Obj, bool)>("VorunEngine.Mesh::ClearImpl(System.Boolean)")(self, true);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_TRUE(mesh.GetVertexData().GetChannel(kVertexChannelNormal).IsValid()) << "layout kept";
    // Without vertices there is no layout to drop; with them it goes.
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Gives the mesh vertices again after the first clear, so that the second one, with false, has
    // a layout to remove.
    mesh.SetVertices(positions, 3);
    Icall<void(Obj, bool)>("VorunEngine.Mesh::ClearImpl(System.Boolean)")(self, false);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_FALSE(mesh.GetVertexData().GetChannel(kVertexChannelNormal).IsValid());
}

TEST_F(MeshBindingsTest, ADestroyedOrNullMeshRaisesNullReference)
{
    Mesh& mesh = MakeQuad();
    Obj self = Wrapper(mesh);
    // Makes the wrapper look like that of a destroyed mesh, although the native mesh lives on and
    // can be examined at the end.
    ScriptingObjectSetCachedPtr(self, nullptr);
    // Several calls also carry a null array, a null string or the channel -1, which the bindings
    // accept from a live mesh, so the exception must come from the check on self. ClearImpl is
    // called with a null wrapper to cover that case as well.
    const std::vector<std::function<void()>> calls = {
        [&] { Icall<GetArrayFunction>(kGetArray)(self, 0, kFloat, 3); },
        [&] { Icall<SetArrayFunction>(kSetArray)(self, 0, kFloat, 3, nullptr, 0); },
        [&] { Icall<GetIndicesFunction>(kGetIndices)(self, 0, false); },
        [&] { Icall<SetIndicesFunction>(kSetIndices)(self, -1, 0, nullptr, 0, true, 0); },
        [&] {
            Icall<bool(Obj, int32_t)>("VorunEngine.Mesh::HasChannel(VorunEngine.Mesh/InternalShaderChannel)")(self, -1);
        },
        [&] { Icall<int32_t(Obj)>("VorunEngine.Mesh::get_subMeshCount()")(self); },
        [&] { Icall<void(Obj, bool)>("VorunEngine.Mesh::ClearImpl(System.Boolean)")(nullptr, false); },
        [&] {
            Icall<int32_t(Obj, ScriptingStringPtr)>("VorunEngine.Mesh::GetBlendShapeIndex(System.String)")(self,
                                                                                                           nullptr);
        },
    };
    for (const auto& call : calls)
    {
        // A new capture for each call, so the count of 0 covers that call alone: the failure
        // reaches script as an exception and is not logged too.
        LogCapture capture;
        Obj exception = RaisedBy(call);
        EXPECT_EQ(ClassNameOf(exception), "System.NullReferenceException");
        EXPECT_EQ(capture.GetCount(), 0u);
    }
    // Connects the wrapper to its mesh again. The four vertices checked next show that the failed
    // calls left the mesh as it was.
    ScriptingObjectSetCachedPtr(self, &mesh);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1u) << "nothing was done";
    EXPECT_EQ(mesh.GetVertexCount(), 4u);
}
} // namespace

} // namespace MeshBindingsTests

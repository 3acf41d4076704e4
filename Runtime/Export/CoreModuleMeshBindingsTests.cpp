// The core module's compiled mesh and mesh filter over the real internal calls, called as
// scripts call them.
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace CoreModuleMeshBindingsTests
{

namespace
{
namespace Api = Managed::VorunEngine;
template <class T> using List = Managed::System::Collections::Generic::List<T>;

// The %s is kept for CantAccess to fill. 'crate' is the name NewMesh gives the native mesh, so a
// change to one needs the same change in the other.
constexpr char kCantAccessFormat[] =
    "Not allowed to access %s on mesh 'crate' (isReadable is false; Read/Write must be enabled in import settings)";

// The two characters of %s are replaced by the channel's name, so CantAccess("uv2") begins "Not
// allowed to access uv2 on mesh 'crate'".
std::string CantAccess(const char* channel)
{
    std::string text = kCantAccessFormat;
    text.replace(text.find("%s"), 2, channel);
    return text;
}

// Copies the managed array element by element so that an expectation can compare it whole or index
// it; an array of length zero gives an empty vector.
template <class T> std::vector<T> Elements(TorvicArrayOf<T>* array)
{
    std::vector<T> values;
    for (int32_t i = 0; i < TorvicArrayLength(array); ++i)
        values.push_back(TorvicArrayAt(array, i));
    return values;
}

// The managed array has exactly as many elements as the vector. An empty vector gives an array of
// length zero, which the channel tests pass to a setter to remove a channel.
template <class T> TorvicArrayOf<T>* ArrayOf(const std::vector<T>& values)
{
    auto* array = Managed::System::Collections::Generic::TorvicNewArrayOf<T>(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        TorvicArrayAt(array, static_cast<int64_t>(i)) = values[i];
    return array;
}

// Capacity is given apart from the count so that a list can carry unused slots behind its
// elements, which a binding must not take for data.
template <class T> List<T>* ListOf(const std::vector<T>& values, int32_t capacity)
{
    List<T>* list = List<T>::New(capacity);
    for (const T& value : values)
        list->Add(value);
    return list;
}

// The class of the managed exception the call raised, or "".
std::string Raised(const std::function<void()>& body)
{
    // Only a managed exception is turned into a name; any other C++ exception leaves this function
    // and fails the test.
    try
    {
        body();
    }
    catch (const TorvicManagedException& exception)
    {
        return exception.GetObject()->klass->name;
    }
    return "";
}

class CoreModuleMeshBindingsTest : public BindingTest
{
  protected:
    // `new Mesh()` as a script writes it, named "crate"; the native mesh belongs to the test.
    Api::Mesh* NewMesh()
    {
        // The constructor has not run yet at this point. Construct has to follow, because it makes
        // the native mesh that Native then reaches through m_CachedPtr.
        auto* managed = reinterpret_cast<Api::Mesh*>(torvic_object_new(TorvicClassOf<Api::Mesh>()));
        managed->Construct();
        Native(managed).SetName("crate");
        Adopt(Native(managed));
        return managed;
    }
    // The cached pointer is dereferenced without a null check, so the managed mesh must have been
    // constructed and its native half must still exist.
    static Mesh& Native(Api::Mesh* managed) { return *static_cast<Mesh*>(managed->m_CachedPtr); }
    // A readable quad: four positions, two triangles in one sub-mesh.
    Api::Mesh* NewQuad()
    {
        Api::Mesh* mesh = NewMesh();
        // Positions go in before the triangles, because an index is accepted only if its vertex
        // exists: index 3 needs all four. The two triangles share corners 0 and 2.
        mesh->set_vertices(ArrayOf<Api::Vector3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
        mesh->set_triangles(ArrayOf<int32_t>({0, 1, 2, 0, 2, 3}));
        return mesh;
    }
};

TEST_F(CoreModuleMeshBindingsTest, AListWritesItsCountOfElementsFromItsOwnBackingArray)
{
    Api::Mesh* mesh = NewMesh();
    std::vector<Api::Vector3> positions;
    // Position i is (i, 2i, 0.5), so a shifted or cut copy shows in the last element, which must
    // be (9, 18, 0.5).
    for (int i = 0; i < 10; ++i)
        positions.push_back({float(i), float(2 * i), 0.5f});
    List<Api::Vector3>* list = ListOf(positions, 16);
    // The test depends on six spare slots behind the ten elements; without them, count and backing
    // array length would be the same number and could not be told apart.
    ASSERT_EQ(list->get_Capacity(), 16);
    EXPECT_EQ(Api::NoAllocHelpers::ExtractArrayFromList(reinterpret_cast<Managed::System::Object*>(list)),
              reinterpret_cast<Managed::System::Array*>(list->_items))
        << "the list's own array, no copy";

    mesh->SetVertices(list);
    // The count must come from the list's 10 elements and not from the 16 slots of its array.
    EXPECT_EQ(Native(mesh).GetVertexCount(), 10u);
    const std::vector<Api::Vector3> read = Elements(mesh->get_vertices());
    ASSERT_EQ(read.size(), 10u);
    EXPECT_EQ(read[9].x, 9.0f);
    EXPECT_EQ(read[9].y, 18.0f);

    List<Api::Vector2>* uvs = ListOf<Api::Vector2>(std::vector<Api::Vector2>(10, Api::Vector2{0.25f, 0.75f}), 12);
    // Writing set 1 has to leave set 0 absent; a binding that lost the index would fill the first
    // texture coordinate channel instead.
    mesh->SetUVs(1, uvs);
    EXPECT_FALSE(Native(mesh).GetVertexData().GetChannel(kVertexChannelTexCoord0).IsValid());
    EXPECT_EQ(Native(mesh).GetVertexData().GetChannel(kVertexChannelTexCoord0 + 1).dimension, 2) << "index 1 is uv2";
    EXPECT_EQ(Elements(mesh->get_uv2())[3].y, 0.75f);

    LogCapture log;
    // Index 3 is the last one accepted, so 4 is the first beyond the range. The call logs one
    // message and adds no channel, and it raises nothing.
    mesh->SetUVs(4, uvs);
    EXPECT_EQ(log.GetCount(), 1u);
    EXPECT_FALSE(Native(mesh).GetVertexData().GetChannel(kVertexChannelTexCoord0 + 4).IsValid());
    // Read as unsigned, -1 becomes 4294967295, so the same upper bound refuses it. The log still
    // holds the message for index 4, hence a count of 2.
    mesh->SetUVs(-1, uvs);
    EXPECT_EQ(log.GetCount(), 2u) << "compared unsigned";
}

TEST_F(CoreModuleMeshBindingsTest, ChannelsComeBackTypedAndAbsentOnesEmpty)
{
    Api::Mesh* mesh = NewQuad();
    // This capture stays open for the whole test: reading absent channels and writing arrays of
    // the right length must leave it empty until the uv write of the wrong length.
    LogCapture log;
    EXPECT_EQ(TorvicArrayLength(mesh->get_normals()), 0) << "no normal channel";
    EXPECT_EQ(TorvicArrayLength(mesh->get_colorBytes()), 0);

    mesh->set_normals(ArrayOf<Api::Vector3>(std::vector<Api::Vector3>(4, Api::Vector3{0, 0, 1})));
    EXPECT_EQ(Elements(mesh->get_normals())[2].z, 1.0f);
    // A length of zero is not treated as a mismatch with the four vertices: it takes the channel
    // away, whereas the array of two uvs further down is refused.
    mesh->set_normals(ArrayOf<Api::Vector3>({}));
    EXPECT_FALSE(Native(mesh).GetVertexData().GetChannel(kVertexChannelNormal).IsValid()) << "empty removes";

    // The first colour has four different bytes, so swapped components would show: b must come
    // back as 30 and a as 40.
    mesh->set_colorBytes(ArrayOf<Api::Color32>({{10, 20, 30, 40}, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 9, 9, 9}}));
    EXPECT_EQ(Native(mesh).GetVertexData().GetChannel(kVertexChannelColor).format, kVertexFormatColor);
    const std::vector<Api::Color32> colors = Elements(mesh->get_colorBytes());
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[0].b, 30);
    EXPECT_EQ(colors[0].a, 40);
    mesh->set_tangents(ArrayOf<Api::Vector4>(std::vector<Api::Vector4>(4, Api::Vector4{1, 0, 0, -1})));
    EXPECT_EQ(Elements(mesh->get_tangents())[1].w, -1.0f);
    EXPECT_EQ(log.GetCount(), 0u);

    // A channel array of another length than the vertex count is the engine's error.
    mesh->set_uv(ArrayOf<Api::Vector2>({{0, 0}, {1, 1}}));
    EXPECT_TRUE(log.Contains("Mesh.uv is out of bounds. The supplied array needs to be the same size as the "
                             "Mesh.vertices array."));
    // The refused array has left no channel behind, so the getter returns an empty array and not
    // the two elements supplied.
    EXPECT_EQ(TorvicArrayLength(mesh->get_uv()), 0);

    // The casts make channel numbers on either side of the accepted range, 8 and -1. Both must
    // raise, unlike a valid but absent channel, which gives an empty array.
    EXPECT_EQ(Raised([&] { mesh->GetAllocArrayFromChannel<Api::Vector2>(Api::Mesh::InternalShaderChannel(8)); }),
              "ArgumentException");
    EXPECT_EQ(Raised([&] { mesh->GetAllocArrayFromChannel<Api::Vector2>(Api::Mesh::InternalShaderChannel(-1)); }),
              "ArgumentException");
    // The managed helper raises for index 4, while SetUVs logs a message for the same index.
    EXPECT_EQ(Raised([&] { Api::Mesh::UVIndexToChannel(4); }), "ArgumentException");
    // Vertex passes the channel check, so it is the cast of the result that fails. Without that
    // cast, elements of three floats would be read as elements of two.
    EXPECT_EQ(Raised([&] { mesh->GetAllocArrayFromChannel<Api::Vector2>(Api::Mesh::InternalShaderChannel::Vertex); }),
              "InvalidCastException")
        << "the engine's Vector3 array read as Vector2";
}

TEST_F(CoreModuleMeshBindingsTest, AnUnreadableMeshRefusesEveryAccessWithItsMessage)
{
    Api::Mesh* mesh = NewQuad();
    // This channel is what the refused set_uv2 call would remove; its four elements are looked for
    // again at the end.
    mesh->set_uv2(ArrayOf<Api::Vector2>(std::vector<Api::Vector2>(4, Api::Vector2{0.5f, 0.5f})));
    // Access is switched off only after the mesh is filled, since the same setters are refused
    // from here on.
    Native(mesh).SetIsReadable(false);
    const std::string indexBuffer = "Not allowed to access triangles/indices on mesh 'crate' (isReadable is false; "
                                    "Read/Write must be enabled in import settings)";
    // Each row pairs one call with the text it must log. Calls that return something check it
    // inside the lambda, and the empty arrays and lists would remove a channel if they got
    // through.
    const struct
    {
        const char* name;
        std::function<void()> access;
        std::string message;
    } cases[] = {
        {"get_vertices", [&] { EXPECT_EQ(TorvicArrayLength(mesh->get_vertices()), 0); }, CantAccess("vertices")},
        {"get_colorBytes", [&] { EXPECT_EQ(TorvicArrayLength(mesh->get_colorBytes()), 0); }, CantAccess("colors")},
        {"set_uv2", [&] { mesh->set_uv2(ArrayOf<Api::Vector2>({})); }, CantAccess("uv2")},
        {"SetNormals", [&] { mesh->SetNormals(ListOf<Api::Vector3>({}, 0)); }, CantAccess("normals")},
        {"SetUVs", [&] { mesh->SetUVs(3, ListOf<Api::Vector2>({}, 0)); }, CantAccess("uv4")},
        {"set_triangles",
         [&] {
             mesh->set_triangles(ArrayOf<int32_t>({0, 1, 2}));
         },
         indexBuffer},
        {"SetTriangles",
         [&] {
             EXPECT_FALSE(mesh->SetTriangles(ListOf<int32_t>({0, 1, 2}, 3), 0));
         },
         indexBuffer},
        {"GetIndices", [&] { EXPECT_EQ(TorvicArrayLength(mesh->GetIndices(0)), 0); }, indexBuffer},
        {"RecalculateBounds", [&] { mesh->RecalculateBounds(); },
         "Not allowed to call RecalculateBounds() on mesh 'crate'"},
        {"RecalculateNormals", [&] { mesh->RecalculateNormals(); },
         "Not allowed to call RecalculateNormals() on mesh 'crate'"},
    };
    for (const auto& c : cases)
    {
        // A new capture for each row makes the expected count of 1 belong to that row's call
        // alone.
        LogCapture log;
        c.access();
        EXPECT_EQ(log.GetCount(), 1u) << c.name;
        EXPECT_TRUE(log.Contains(c.message.c_str())) << c.name;
    }
    LogCapture log;
    mesh->MarkDynamic();
    EXPECT_EQ(log.GetCount(), 0u) << "MarkDynamic says nothing";
    // Reading must be allowed again first, or get_uv2 would return an empty array whatever the
    // mesh held. Four uvs and six indices show that neither the empty uv write nor the three-index
    // writes took effect.
    Native(mesh).SetIsReadable(true);
    EXPECT_EQ(Elements(mesh->get_uv2()).size(), 4u) << "nothing was changed";
    EXPECT_EQ(Native(mesh).GetTotalIndexCount(), 6u);
}

TEST_F(CoreModuleMeshBindingsTest, TrianglesAndIndicesPerSubMesh)
{
    Api::Mesh* mesh = NewQuad();
    EXPECT_EQ(Elements(mesh->GetIndices(0)), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    // Three indices in a list of capacity 8 replace the quad's six; the five spare slots must not
    // end up in the index buffer.
    EXPECT_TRUE(mesh->SetTriangles(ListOf<int32_t>({3, 2, 1}, 8), 0));
    EXPECT_EQ(Elements(mesh->GetIndices(0)), (std::vector<int32_t>{3, 2, 1})) << "the list's count only";

    LogCapture log;
    // The quad has a single sub-mesh, number 0, so 1 is the smallest index that has to be refused.
    EXPECT_EQ(TorvicArrayLength(mesh->GetIndices(1)), 0) << "sub-mesh equal to the count";
    EXPECT_TRUE(log.Contains("Failed getting indices. Submesh index is out of bounds."));
    EXPECT_FALSE(mesh->SetTriangles(ListOf<int32_t>({0, 1, 2}, 3), 1));
    EXPECT_TRUE(log.Contains("Failed setting triangles. Submesh index is out of bounds."));
    // Two refused calls give two messages in all, so the engine added none of its own.
    EXPECT_EQ(log.GetCount(), 2u) << "refused before the engine";

    log.Clear();
    // Four vertices allow indices 0 to 3, so 4 refers to a vertex that does not exist. The next
    // call fails for another reason: four indices do not make whole triangles.
    EXPECT_FALSE(mesh->SetTriangles(ListOf<int32_t>({0, 1, 4}, 3), 0)) << "the engine's refusal reaches the caller";
    mesh->set_triangles(ArrayOf<int32_t>({0, 1, 2, 3}));
    EXPECT_TRUE(
        log.Contains("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."));
    // Both refused writes leave the earlier triangle whole; nothing is partly replaced.
    EXPECT_EQ(Elements(mesh->GetIndices(0)), (std::vector<int32_t>{3, 2, 1}));

    // Positions may shrink only past the vertices no index refers to.
    log.Clear();
    // The triangle {3, 2, 1} refers to vertex 3, so at least four positions are needed. Two are
    // refused and the count stays at 4.
    mesh->set_vertices(ArrayOf<Api::Vector3>({{0, 0, 0}, {1, 0, 0}}));
    EXPECT_TRUE(log.Contains("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                             "referenced by the triangles array."));
    EXPECT_EQ(Native(mesh).GetVertexCount(), 4u);
    // Clearing drops the indices too, so a write of two positions, refused a moment ago, is now
    // accepted.
    mesh->Clear();
    EXPECT_EQ(TorvicArrayLength(mesh->GetIndices(0)), 0) << "one empty sub-mesh stays";
    mesh->set_vertices(ArrayOf<Api::Vector3>({{0, 0, 0}, {4, 2, 0}}));
    EXPECT_EQ(Native(mesh).GetVertexCount(), 2u);
    // The bounds follow from the new positions without a call to RecalculateBounds: x runs from 0
    // to 4, giving centre 2, and y from 0 to 2, giving a half size of 1.
    const Api::Bounds bounds = mesh->get_bounds();
    EXPECT_EQ(bounds.center.x, 2.0f);
    EXPECT_EQ(bounds.extents.y, 1.0f);
}

TEST_F(CoreModuleMeshBindingsTest, TheMeshFilterTakesTheManagedMesh)
{
    GameObject& gameObject = MakeChild("Crate", nullptr);
    MeshFilter& filter = Make<MeshFilter>();
    filter.Reset();
    ASSERT_TRUE(AddComponent(gameObject, filter));
    auto* managedFilter = reinterpret_cast<Api::MeshFilter*>(Wrapper(filter));
    Api::Mesh* mesh = NewQuad();
    managedFilter->set_mesh(mesh);
    // The filter refers to its mesh by instance id. Equal ids show that it took the given mesh
    // itself and not a copy.
    EXPECT_EQ(filter.GetSharedMeshID(), Native(mesh).GetInstanceID());
    // Null is accepted and stored as the id that stands for no mesh.
    managedFilter->set_sharedMesh(nullptr);
    EXPECT_EQ(filter.GetSharedMeshID(), kInstanceIDNone);
}
} // namespace

} // namespace CoreModuleMeshBindingsTests

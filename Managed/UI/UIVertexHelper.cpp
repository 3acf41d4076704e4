/*
 * Collects a UI mesh in nine lists borrowed from shared pools: eight parallel vertex streams and
 * one list of triangle indices. Position i in all eight streams describes one vertex, so code that
 * adds or changes a vertex has to touch them together. A helper borrows its lists in Construct, is
 * filled by the Append and Load methods, can be emptied with Clear and filled again, and is copied
 * out by WriteToMesh or ReadTriangleList. Dispose hands the lists back and leaves the fields null,
 * which RequireLists turns into a null reference error on later use.
 */
#include "Managed/UI/UIVertexHelper.h"

#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIPooledLists.h"

namespace Managed::VorunEngine::UI
{
namespace
{
// A null array adds nothing. Values are copied as they come, without padding, so a mesh stream
// shorter than the positions stays shorter in the helper.
template <class T> void AppendArray(System::Collections::Generic::List<T>* list, TorvicArrayOf<T>* values)
{
    const int64_t count = values != nullptr ? TorvicArrayLength(values) : 0;
    for (int64_t i = 0; i < count; ++i)
        list->Add(TorvicArrayAt(values, i));
}

// Takes the field by reference so that it can be nulled: once released, the list may be lent to
// another user of the pool, and this helper must not reach it any more.
template <class T> void Give(System::Collections::Generic::List<T>*& list)
{
    PooledLists<T>::Release(list);
    list = nullptr;
}
} // namespace

void VertexHelper::StaticConstruct()
{
    s_DefaultNormal = {0.0f, 0.0f, -1.0f};
    s_DefaultTangent = {1.0f, 0.0f, 0.0f, -1.0f};
}

VertexHelper* VertexHelper::New()
{
    auto* helper = reinterpret_cast<VertexHelper*>(torvic_object_new(TorvicClassOf<VertexHelper>()));
    if (helper == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    helper->Construct();
    return helper;
}

void VertexHelper::Construct()
{
    // Makes sure the class constructor has run, since the short AppendVertex reads the default
    // normal and tangent that it sets.
    torvic_class_init(TorvicClassOf<VertexHelper>());
    positions = PooledLists<Vector3>::Get();
    colors = PooledLists<Color32>::Get();
    uv0s = PooledLists<Vector2>::Get();
    uv1s = PooledLists<Vector2>::Get();
    uv2s = PooledLists<Vector2>::Get();
    uv3s = PooledLists<Vector2>::Get();
    normals = PooledLists<Vector3>::Get();
    tangents = PooledLists<Vector4>::Get();
    indices = PooledLists<int32_t>::Get();
}

void VertexHelper::Construct(Mesh* m)
{
    Construct();
    if (m == nullptr)
        TorvicRaiseNullReference();
    AppendArray(positions, m->get_vertices());
    AppendArray(colors, m->get_colorBytes());
    AppendArray(uv0s, m->get_uv());
    AppendArray(uv1s, m->get_uv2());
    AppendArray(uv2s, m->get_uv3());
    AppendArray(uv3s, m->get_uv4());
    AppendArray(normals, m->get_normals());
    AppendArray(tangents, m->get_tangents());
    AppendArray(indices, m->GetIndices(0));
}

void VertexHelper::Dispose()
{
    // Makes a second Dispose raise instead of releasing null lists to the pools.
    RequireLists();
    Give(positions);
    Give(colors);
    Give(uv0s);
    Give(uv1s);
    Give(uv2s);
    Give(uv3s);
    Give(normals);
    Give(tangents);
    Give(indices);
}

void VertexHelper::RequireLists()
{
    // One field stands for all nine, because Construct takes the lists together and Dispose nulls
    // them together. A new list must follow the same pattern for this test to cover it.
    if (positions == nullptr)
        TorvicRaiseNullReference();
}

void VertexHelper::Clear()
{
    // The lists stay borrowed and are merely emptied, so the helper can be filled again at once
    // and their storage is reused.
    RequireLists();
    positions->Clear();
    colors->Clear();
    uv0s->Clear();
    uv1s->Clear();
    uv2s->Clear();
    uv3s->Clear();
    normals->Clear();
    tangents->Clear();
    indices->Clear();
}

int32_t VertexHelper::get_vertexCount()
{
    RequireLists();
    return positions->get_Count();
}

int32_t VertexHelper::get_indexCount()
{
    RequireLists();
    return indices->get_Count();
}

void VertexHelper::ReadVertex(UIVertex& vertex, int32_t i)
{
    RequireLists();
    // Positions are read first, so an index outside them raises before the caller's vertex has
    // been changed.
    vertex.position = positions->get_Item(i);
    vertex.color = colors->get_Item(i);
    vertex.uv0 = uv0s->get_Item(i);
    vertex.uv1 = uv1s->get_Item(i);
    vertex.uv2 = uv2s->get_Item(i);
    vertex.uv3 = uv3s->get_Item(i);
    vertex.normal = normals->get_Item(i);
    vertex.tangent = tangents->get_Item(i);
}

void VertexHelper::WriteVertex(UIVertex vertex, int32_t i)
{
    RequireLists();
    // Replaces an existing vertex and never grows the streams; an index equal to the vertex count
    // is already out of range and raises here, before anything is written.
    positions->set_Item(i, vertex.position);
    colors->set_Item(i, vertex.color);
    uv0s->set_Item(i, vertex.uv0);
    uv1s->set_Item(i, vertex.uv1);
    uv2s->set_Item(i, vertex.uv2);
    uv3s->set_Item(i, vertex.uv3);
    normals->set_Item(i, vertex.normal);
    tangents->set_Item(i, vertex.tangent);
}

void VertexHelper::AppendVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal,
                                Vector4 tangent)
{
    RequireLists();
    positions->Add(position);
    colors->Add(color);
    uv0s->Add(uv0);
    uv1s->Add(uv1);
    // Zeros keep these two streams as long as the others. Without them, index i would no longer
    // mean the same vertex in all eight.
    uv2s->Add(Vector2{});
    uv3s->Add(Vector2{});
    normals->Add(normal);
    tangents->Add(tangent);
}

void VertexHelper::AppendVertex(Vector3 position, Color32 color, Vector2 uv0)
{
    AppendVertex(position, color, uv0, Vector2{}, s_DefaultNormal, s_DefaultTangent);
}

void VertexHelper::AppendVertex(UIVertex vertex)
{
    AppendVertex(vertex.position, vertex.color, vertex.uv0, vertex.uv1, vertex.normal, vertex.tangent);
}

void VertexHelper::AppendTriangle(int32_t i0, int32_t i1, int32_t i2)
{
    RequireLists();
    indices->Add(i0);
    indices->Add(i1);
    indices->Add(i2);
}

void VertexHelper::AppendQuad(TorvicArrayOf<UIVertex>* quad)
{
    // The count is taken before the vertices are added, as it is the index of the quad's first
    // corner. With 8 vertices present the corners become 8 to 11 and the triangles (8, 9, 10) and
    // (10, 11, 8), which share the edge between 8 and 10.
    const int32_t start = get_vertexCount();
    if (quad == nullptr)
        TorvicRaiseNullReference();
    for (int64_t i = 0; i < 4; ++i)
        AppendVertex(TorvicArrayAt(quad, i));
    AppendTriangle(start, start + 1, start + 2);
    AppendTriangle(start + 2, start + 3, start);
}

void VertexHelper::LoadVertexList(ListOf<UIVertex>* vertices, ListOf<int32_t>* triangleIndices)
{
    RequireLists();
    if (vertices != nullptr)
        CanvasRenderer::SplitUIVertexStreamsWithoutIndices(vertices, positions, colors, uv0s, uv1s, uv2s, uv3s, normals,
                                                           tangents);
    // Indices are appended exactly as given, with no offset for vertices that were there before,
    // so they must already count from the start of the streams.
    if (triangleIndices != nullptr)
        for (int32_t i = 0; i < triangleIndices->get_Count(); ++i)
            indices->Add(triangleIndices->get_Item(i));
}

void VertexHelper::LoadTriangleList(ListOf<UIVertex>* vertices)
{
    RequireLists();
    // Unlike LoadVertexList, this passes the index list along as well, so the split fills the
    // triangles together with the streams.
    if (vertices != nullptr)
        CanvasRenderer::SplitUIVertexStreams(vertices, positions, colors, uv0s, uv1s, uv2s, uv3s, normals, tangents,
                                             indices);
}

void VertexHelper::ReadTriangleList(ListOf<UIVertex>* output)
{
    RequireLists();
    if (output != nullptr)
        CanvasRenderer::CreateUIVertexStream(output, positions, colors, uv0s, uv1s, uv2s, uv3s, normals, tangents,
                                             indices);
}

void VertexHelper::WriteToMesh(Mesh* m)
{
    RequireLists();
    if (m == nullptr)
        TorvicRaiseNullReference();
    // Emptying comes before the limit test, so the mesh loses its old content even when the call
    // then raises. 64999 vertices pass and 65000 do not.
    m->Clear();
    if (get_vertexCount() >= kVertexLimit)
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), "Mesh can not have more than 65000 vertices");
    m->SetVertices(positions);
    m->SetColors(colors);
    m->SetUVs(0, uv0s);
    m->SetUVs(1, uv1s);
    m->SetUVs(2, uv2s);
    m->SetUVs(3, uv3s);
    m->SetNormals(normals);
    m->SetTangents(tangents);
    // Triangles follow the vertex streams because they refer to vertices by index, and the bounds
    // come last because they depend on the positions.
    m->SetTriangles(indices, 0);
    m->RecalculateBounds();
}

using AppendFull = void (VertexHelper::*)(Vector3, Color32, Vector2, Vector2, Vector3, Vector4);
using AppendSimple = void (VertexHelper::*)(Vector3, Color32, Vector2);
using AppendRecord = void (VertexHelper::*)(UIVertex);
using ConstructEmpty = void (VertexHelper::*)();
using ConstructFromMesh = void (VertexHelper::*)(Mesh*);

// Publishes the helper to managed code. New and RequireLists are not registered, so they remain
// native helpers.
TORVIC_CLASS(kUIAssembly, VertexHelper, System::Object, "VorunEngine.UI", "VertexHelper", kUIClass)
{
    Implements<System::IDisposable>();
    Field("positions", &VertexHelper::positions, kTorvicFieldPrivate);
    Field("colors", &VertexHelper::colors, kTorvicFieldPrivate);
    Field("uv0s", &VertexHelper::uv0s, kTorvicFieldPrivate);
    Field("uv1s", &VertexHelper::uv1s, kTorvicFieldPrivate);
    Field("uv2s", &VertexHelper::uv2s, kTorvicFieldPrivate);
    Field("uv3s", &VertexHelper::uv3s, kTorvicFieldPrivate);
    Field("normals", &VertexHelper::normals, kTorvicFieldPrivate);
    Field("tangents", &VertexHelper::tangents, kTorvicFieldPrivate);
    Field("indices", &VertexHelper::indices, kTorvicFieldPrivate);
    StaticField("defaultNormal", &VertexHelper::s_DefaultNormal, kTorvicFieldPrivate);
    StaticField("defaultTangent", &VertexHelper::s_DefaultTangent, kTorvicFieldPrivate);
    StaticConstructor<&VertexHelper::StaticConstruct>();
    // Construct and AppendVertex are overloaded, so their bare names do not identify one function;
    // the casts to the aliases above pick the overload that each entry registers.
    Constructor<static_cast<ConstructEmpty>(&VertexHelper::Construct)>();
    Constructor<static_cast<ConstructFromMesh>(&VertexHelper::Construct)>();
    // Registered as virtual so that it can serve as the Dispose of the IDisposable interface
    // declared above, which is how callers holding just the interface reach it.
    Virtual<&VertexHelper::Dispose>("Dispose");
    Method<&VertexHelper::Clear>("Clear");
    Method<&VertexHelper::get_vertexCount>("get_vertexCount");
    Method<&VertexHelper::get_indexCount>("get_indexCount");
    Method<&VertexHelper::ReadVertex>("ReadVertex");
    Method<&VertexHelper::WriteVertex>("WriteVertex");
    Method<static_cast<AppendFull>(&VertexHelper::AppendVertex)>("AppendVertex");
    Method<static_cast<AppendSimple>(&VertexHelper::AppendVertex)>("AppendVertex");
    Method<static_cast<AppendRecord>(&VertexHelper::AppendVertex)>("AppendVertex");
    Method<&VertexHelper::AppendTriangle>("AppendTriangle");
    Method<&VertexHelper::AppendQuad>("AppendQuad");
    Method<&VertexHelper::LoadVertexList>("LoadVertexList");
    Method<&VertexHelper::LoadTriangleList>("LoadTriangleList");
    Method<&VertexHelper::ReadTriangleList>("ReadTriangleList");
    Method<&VertexHelper::WriteToMesh>("WriteToMesh");
}
} // namespace Managed::VorunEngine::UI

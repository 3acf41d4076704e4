/*
 * Builds the vertex and index arrays for quads or eight-vertex boxes and uploads them to a mesh.
 * Construct allocates and fills everything, while Resize keeps the leading elements and completes
 * the new ones. The clears and sorts work on the arrays in place, and of these only the clears can
 * upload, positions alone. The index list depends just on element count and layout, so sorting
 * exchanges vertex data and leaves the indices as they are. The writer of the quads advances
 * vertexCount; here it is only read or set to zero.
 */
#include "Managed/Quillo/QLR_MeshInfo.h"

#include "Managed/Quillo/QuilloArrayResize.h"
#include "Managed/Quillo/QuilloAssembly.h"

#include <algorithm>
#include <bitset>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Object;

// The front quad, then the left, right, top, bottom and back sides of an element in box mode.
constexpr int32_t kBoxPattern[36] = {0, 1, 2, 2, 3, 0, 4, 5, 1, 1, 0, 4, 3, 2, 6, 6, 7, 3,
                                     1, 5, 6, 6, 2, 1, 4, 0, 3, 3, 7, 4, 7, 6, 5, 5, 4, 7};
// Two triangles, 0-1-2 and 2-3-0, that share the edge from 0 to 2.
constexpr int32_t kQuadPattern[6] = {0, 1, 2, 2, 3, 0};

int32_t VerticesPer(bool box) { return box ? 8 : 4; }
// A box has six sides of two triangles, 6 * 2 * 3 = 36 indices over its 8 shared corners; a quad
// has one side.
int32_t IndicesPer(bool box) { return box ? 36 : 6; }
// At the caps the vertex totals are 16383 * 4 = 65532 and 8191 * 8 = 65528.
int32_t Capped(int32_t size, bool box) { return std::min(size, box ? kMaxMeshBoxes : kMaxMeshQuads); }
bool Attached(VorunEngine::Mesh* mesh) { return Object::op_Implicit(mesh); }

// Lets a record whose arrays were never allocated count as empty, which is how Resize can start
// from a zeroed record.
template <class T> int32_t LengthOrZero(TorvicArrayOf<T>* array)
{
    return array != nullptr ? TorvicArrayLength(array) : 0;
}

void RaiseNegativeSize()
{
    TorvicThrow(TorvicClassOf<System::ArgumentOutOfRangeException>(), "The size must not be negative.");
}
} // namespace

void QLR_MeshInfo::StaticConstruct()
{
    s_DefaultColor = Color32{255, 255, 255, 255};
    s_DefaultNormal = Vector3{0.0f, 0.0f, -1.0f};
    s_DefaultTangent = Vector4{-1.0f, 0.0f, 0.0f, 1.0f};
}

void QLR_MeshInfo::WriteIndexPattern(TorvicArrayOf<int32_t>* indices, int32_t element, bool box)
{
    const int32_t* pattern = box ? kBoxPattern : kQuadPattern;
    const int32_t count = IndicesPer(box);
    // Quad 3 starts at vertex 12 and fills index slots 18 to 23 with 12, 13, 14, 14, 15, 12.
    const int32_t first = element * VerticesPer(box);
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(indices, element * count + i) = first + pattern[i];
}

// The two coordinate arrays and the colours are not sent here or by any other method of this
// record; the code that fills them has to upload them.
void QLR_MeshInfo::UploadPositionsNormalsTangents()
{
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetTangents(tangents);
}

void QLR_MeshInfo::UploadBounds(bool box)
{
    VorunEngine::Bounds bounds{};
    // Fixed bounds around the origin, not measured from the vertices: they reach 1920 and 1080 to
    // each side, and 32 in depth for boxes.
    bounds.Construct(Vector3{0.0f, 0.0f, 0.0f}, Vector3{3840.0f, 2160.0f, box ? 64.0f : 0.0f});
    mesh->set_bounds(bounds);
}

void QLR_MeshInfo::Construct(VorunEngine::Mesh* target, int32_t size, bool box)
{
    // The default colour, normal and tangent are zero until the class constructor has run, and the
    // loop below copies them.
    torvic_class_init(TorvicClassOf<QLR_MeshInfo>());
    using System::Collections::Generic::TorvicNewArrayOf;
    if (size < 0)
        RaiseNegativeSize();
    // Either branch leaves an empty mesh, so no old index list can conflict with the positions
    // uploaded below.
    if (Object::op_Equality(target, nullptr))
    {
        target = reinterpret_cast<VorunEngine::Mesh*>(torvic_object_new(TorvicClassOf<VorunEngine::Mesh>()));
        if (target == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        target->Construct();
    }
    else
        target->Clear();
    mesh = target;

    // Clamped before the multiplications, so the largest product is 8191 * 36 = 294876 and none
    // can overflow.
    size = Capped(size, box);
    const int32_t vertexTotal = size * VerticesPer(box);
    vertexCount = 0;
    vertices = TorvicNewArrayOf<Vector3>(vertexTotal);
    uvs0 = TorvicNewArrayOf<Vector2>(vertexTotal);
    uvs2 = TorvicNewArrayOf<Vector2>(vertexTotal);
    colors32 = TorvicNewArrayOf<Color32>(vertexTotal);
    normals = TorvicNewArrayOf<Vector3>(vertexTotal);
    tangents = TorvicNewArrayOf<Vector4>(vertexTotal);
    triangles = TorvicNewArrayOf<int32_t>(size * IndicesPer(box));
    // Positions and coordinates stay zero, so an element draws nothing until it is written.
    for (int32_t i = 0; i < vertexTotal; ++i)
    {
        TorvicArrayAt(colors32, i) = s_DefaultColor;
        TorvicArrayAt(normals, i) = s_DefaultNormal;
        TorvicArrayAt(tangents, i) = s_DefaultTangent;
    }
    for (int32_t element = 0; element < size; ++element)
        WriteIndexPattern(triangles, element, box);

    UploadPositionsNormalsTangents();
    mesh->set_triangles(triangles);
    // Comes after the index list so that these fixed bounds are the ones that remain.
    UploadBounds(box);
}

void QLR_MeshInfo::Resize(int32_t size, bool box)
{
    torvic_class_init(TorvicClassOf<QLR_MeshInfo>());
    if (size < 0)
        RaiseNegativeSize();
    size = Capped(size, box);
    const int32_t perElement = VerticesPer(box);
    // Has to be read before the arrays are resized, or growth could not be told from shrinking.
    const int32_t oldLength = LengthOrZero(vertices);
    const int32_t vertexTotal = size * perElement;
    QuilloArrayResize(vertices, vertexTotal);
    QuilloArrayResize(normals, vertexTotal);
    QuilloArrayResize(tangents, vertexTotal);
    QuilloArrayResize(uvs0, vertexTotal);
    QuilloArrayResize(uvs2, vertexTotal);
    QuilloArrayResize(colors32, vertexTotal);
    QuilloArrayResize(triangles, size * IndicesPer(box));

    // The old length is divided by the new layout's element size, because the record does not
    // store which layout it had: 32 vertices count as 8 quads or 4 boxes. A change of layout
    // therefore goes through size 0, which leaves no indices of the other pattern behind.
    const int32_t oldElements = oldLength / perElement;
    // A record without a mesh keeps its arrays for the mesh it gets later.
    const bool upload = Attached(mesh);
    // An unchanged size comes here too: no pattern is missing, but the arrays are uploaded again.
    if (size <= oldElements)
    {
        if (upload)
        {
            mesh->set_triangles(triangles);
            UploadPositionsNormalsTangents();
        }
        return;
    }
    // Growing from 4 to 8 quads visits vertices 16 to 31 and index slots 24 to 47. New colours
    // stay zero here, while Construct makes them white.
    for (int32_t element = oldElements; element < size; ++element)
    {
        for (int32_t i = element * perElement; i < (element + 1) * perElement; ++i)
        {
            TorvicArrayAt(normals, i) = s_DefaultNormal;
            TorvicArrayAt(tangents, i) = s_DefaultTangent;
        }
        WriteIndexPattern(triangles, element, box);
    }
    if (upload)
    {
        UploadPositionsNormalsTangents();
        mesh->set_triangles(triangles);
    }
}

void QLR_MeshInfo::Clear(bool uploadGeometry)
{
    if (vertices == nullptr)
        return;
    for (int32_t i = 0; i < TorvicArrayLength(vertices); ++i)
        TorvicArrayAt(vertices, i) = Vector3{};
    vertexCount = 0;
    if (uploadGeometry && Attached(mesh))
        mesh->SetVertices(vertices);
}

void QLR_MeshInfo::ClearUnused(int32_t startIndex, bool updateMesh)
{
    const int32_t length = LengthOrZero(vertices);
    // A start at or past the end returns before the upload, even when updateMesh is set. A
    // negative start passes this test and is refused by the array access below.
    if (length - startIndex <= 0)
        return;
    for (int32_t i = startIndex; i < length; ++i)
        TorvicArrayAt(vertices, i) = Vector3{};
    if (updateMesh && Attached(mesh))
        mesh->SetVertices(vertices);
}

void QLR_MeshInfo::SortQuads(int32_t order)
{
    if (order != 1 || vertexCount <= 3)
        return;
    // A trailing part of a quad is left out: 22 vertices are 5 quads, so back starts at 16. The
    // swaps are 0 with 16 and 4 with 12; at 8 the two meet, and the remaining passes do nothing.
    const int32_t quads = vertexCount / 4;
    int32_t front = 0;
    int32_t back = quads * 4 - 4;
    for (int32_t i = 0; i < quads; ++i, front += 4, back -= 4)
        if (front < back)
            SwapQuads(front, back);
}

void QLR_MeshInfo::SortQuads(System::Collections::Generic::List<int32_t>* sortOrder)
{
    if (sortOrder == nullptr)
        TorvicRaiseNullReference();
    const int32_t count = sortOrder->get_Count();
    // A list longer than the arrays is ignored without being checked.
    if (count <= 0 || LengthOrZero(vertices) < count * 4)
        return;
    // Following where a moved quad went ends only when every quad is listed once.
    std::bitset<kMaxMeshQuads + 1> listed;
    // Entries are below count, so this limit keeps every index into the bitset in range.
    if (static_cast<size_t>(count) > listed.size())
        TorvicThrow(TorvicClassOf<System::ArgumentOutOfRangeException>(),
                    "The order lists more quads than a mesh holds.");
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t entry = sortOrder->get_Item(i);
        // With count entries, all in range and none repeated, the list must name every position
        // once.
        if (entry < 0 || entry >= count || listed[static_cast<size_t>(entry)])
            TorvicThrow(TorvicClassOf<System::ArgumentException>(),
                        "The order must list every quad from 0 to its length - 1 once.");
        listed[static_cast<size_t>(entry)] = true;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t source = sortOrder->get_Item(i);
        // Positions below i are finished, and the quad that stood at one was swapped away to the
        // position its entry names. With {2, 0, 1}, step 0 swaps quads 2 and 0. Step 1 wants 0,
        // follows entry 0 to position 2 and swaps 2 with 1, which gives 2, 0, 1.
        while (source < i)
            source = sortOrder->get_Item(source);
        if (source != i)
            SwapQuads(source * 4, i * 4);
    }
}

void QLR_MeshInfo::SwapQuads(int32_t first, int32_t second)
{
    const int32_t length = LengthOrZero(vertices);
    // Subtracting from the length avoids overflow in start + 4, and no start passes when the array
    // has fewer than four vertices. Starts need not be multiples of four.
    const auto inside = [&](int32_t start) { return start >= 0 && start <= length - 4; };
    // The other arrays are measured too, so that no access can raise when half of the vertices
    // have been exchanged. Normals and tangents are not swapped.
    if (!inside(first) || !inside(second) || LengthOrZero(uvs0) < length || LengthOrZero(uvs2) < length ||
        LengthOrZero(colors32) < length)
        TorvicRaiseIndexOutOfRange();
    for (int32_t t = 0; t < 4; ++t)
    {
        std::swap(TorvicArrayAt(vertices, first + t), TorvicArrayAt(vertices, second + t));
        std::swap(TorvicArrayAt(uvs0, first + t), TorvicArrayAt(uvs0, second + t));
        std::swap(TorvicArrayAt(uvs2, first + t), TorvicArrayAt(uvs2, second + t));
        std::swap(TorvicArrayAt(colors32, first + t), TorvicArrayAt(colors32, second + t));
    }
}

TORVIC_CLASS(kQuilloAssembly, QLR_MeshInfo, System::ValueType, "Quillo", "QLR_MeshInfo", kQuilloValueType)
{
    using Self = QLR_MeshInfo;
    using VorunEngine::Mesh;
    Field("mesh", &Self::mesh);
    Field("vertexCount", &Self::vertexCount);
    Field("vertices", &Self::vertices);
    Field("normals", &Self::normals);
    Field("tangents", &Self::tangents);
    Field("uvs0", &Self::uvs0);
    Field("uvs2", &Self::uvs2);
    Field("colors32", &Self::colors32);
    Field("triangles", &Self::triangles);
    StaticField("defaultColor", &Self::s_DefaultColor, kTorvicFieldPrivate);
    StaticField("defaultNormal", &Self::s_DefaultNormal, kTorvicFieldPrivate);
    StaticField("defaultTangent", &Self::s_DefaultTangent, kTorvicFieldPrivate);
    // This is what torvic_class_init runs, through Construct or Resize, before the defaults are
    // read.
    StaticConstructor<&Self::StaticConstruct>();
    Constructor<static_cast<void (Self::*)(Mesh*, int32_t)>(&Self::Construct)>();
    Constructor<static_cast<void (Self::*)(Mesh*, int32_t, bool)>(&Self::Construct)>();
    Method<static_cast<void (Self::*)(int32_t)>(&Self::Resize)>("Resize");
    Method<static_cast<void (Self::*)(int32_t, bool)>(&Self::Resize)>("Resize");
    Method<static_cast<void (Self::*)()>(&Self::Clear)>("Clear");
    Method<static_cast<void (Self::*)(bool)>(&Self::Clear)>("Clear");
    Method<static_cast<void (Self::*)()>(&Self::ClearUnused)>("ClearUnused");
    Method<static_cast<void (Self::*)(int32_t)>(&Self::ClearUnused)>("ClearUnused");
    Method<static_cast<void (Self::*)(int32_t, bool)>(&Self::ClearUnused)>("ClearUnused");
    Method<static_cast<void (Self::*)(int32_t)>(&Self::SortQuads)>("SortQuads");
    Method<static_cast<void (Self::*)(System::Collections::Generic::List<int32_t>*)>(&Self::SortQuads)>("SortQuads");
    Method<&Self::SwapQuads>("SwapQuads");
}
} // namespace Managed::Quillo

#pragma once
// Quillo.QLR_MeshInfo: the vertex arrays of every quad a text draws with one material, and the
// mesh they are uploaded to. A plain value record kept in the text info's array and worked on in
// place; the arrays live from one generation to the next and are reallocated only when the
// capacity changes. The index list is written once per capacity; unused quads are hidden by zero
// positions. Main thread; the record only refers to its mesh, whose owner destroys it.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::Quillo
{
// Caps in quads (box mode: elements), so that no vertex index exceeds 65531.
inline constexpr int32_t kMaxMeshQuads = 16383;
inline constexpr int32_t kMaxMeshBoxes = 8191;

struct QLR_MeshInfo
{
    using Vector2 = VorunEngine::Vector2;
    using Vector3 = VorunEngine::Vector3;
    using Vector4 = VorunEngine::Vector4;
    using Color32 = VorunEngine::Color32;

    VorunEngine::Mesh* mesh;
    // The next quad starts here.
    int32_t vertexCount;
    TorvicArrayOf<Vector3>* vertices;
    TorvicArrayOf<Vector3>* normals;
    TorvicArrayOf<Vector4>* tangents;
    TorvicArrayOf<Vector2>* uvs0;
    TorvicArrayOf<Vector2>* uvs2;
    TorvicArrayOf<Color32>* colors32;
    TorvicArrayOf<int32_t>* triangles;

    // Set by the class constructor.
    static inline Color32 s_DefaultColor{};
    static inline Vector3 s_DefaultNormal{};
    static inline Vector4 s_DefaultTangent{};
    static void StaticConstruct();

    // A null mesh is replaced by a new one; a given mesh is cleared, keeping its vertex layout.
    // Sizes above the cap are clamped; a negative size raises System.ArgumentOutOfRangeException.
    void Construct(VorunEngine::Mesh* target, int32_t size) { Construct(target, size, false); }
    void Construct(VorunEngine::Mesh* target, int32_t size, bool box);

    // Keeps what was written; new quads get the default normals and tangents, their index pattern
    // and zero elsewhere. A shrinking mesh gets its index list before its positions so that it
    // never refers to vertices it no longer has; a growing one gets it last.
    void Resize(int32_t size) { Resize(size, false); }
    void Resize(int32_t size, bool box);

    // Positions only: every cleared quad collapses to a point and draws nothing.
    void Clear() { Clear(true); }
    void Clear(bool uploadGeometry);
    void ClearUnused() { ClearUnused(vertexCount); }
    void ClearUnused(int32_t startIndex) { ClearUnused(startIndex, false); }
    void ClearUnused(int32_t startIndex, bool updateMesh);

    // Code 1 reverses the written quads; other codes do nothing.
    void SortQuads(int32_t order);
    // Entry i is the quad that ends up at position i. A list that is not an ordering of 0 to
    // length - 1 raises System.ArgumentException before anything moves.
    void SortQuads(System::Collections::Generic::List<int32_t>* sortOrder);
    // The four vertices at each start; System.IndexOutOfRangeException, before anything moves,
    // when either quad is not inside the arrays.
    void SwapQuads(int32_t first, int32_t second);

  private:
    static void WriteIndexPattern(TorvicArrayOf<int32_t>* indices, int32_t element, bool box);
    void UploadPositionsNormalsTangents();
    void UploadBounds(bool box);
};
} // namespace Managed::Quillo

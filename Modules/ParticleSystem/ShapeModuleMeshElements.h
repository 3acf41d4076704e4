#pragma once
// The shape module's table of a mesh's elements (triangles and line segments) with their sizes,
// largest first, the lookup that starts the size-weighted choice near its answer, the placement
// of a point on an element and the blending of a vertex's skin matrices. The mesh data is
// outside input: corners and bone indices are checked here. Built on the main thread, read by
// the update jobs.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstddef>
#include <cstdint>

struct MeshElement
{
    float size;          // area or length
    uint32_t corners[3]; // a line repeats its second vertex
    int32_t subMeshSlot; // position among the processed sub-meshes
};

struct MeshElementLookup
{
    float cumulativeSize; // of the elements before first
    int32_t first;
};

// One sub-mesh's index data as the table reads it.
struct ShapeMeshSubMesh
{
    const uint8_t* indices; // null: the sub-mesh has no index data
    uint32_t indexCount;
    int32_t topology; // 0 triangles, 1 strip, 3 lines, 4 line strip; others drop the mesh
};

// The positions (three floats each, at stride bytes) and sub-meshes of a mesh.
struct ShapeMeshSource
{
    const uint8_t* positions;
    uint32_t positionStride;
    uint32_t vertexCount;
    uint32_t indexSize; // 2 or 4
    const ShapeMeshSubMesh* subMeshes;
    uint32_t subMeshCount;
};

class ShapeModuleMeshElements
{
  public:
    static constexpr size_t kMaxLookup = 50;

    explicit ShapeModuleMeshElements(MemLabelId label) : elements(label), lookup(label), subMeshColors(label) {}

    // Rebuilds from every sub-mesh, or from sub-mesh `only` when it is not negative. Elements with
    // a corner outside the vertex count are left out. Returns false, with the tables empty, when
    // a processed sub-mesh has no index data or a topology the table cannot read. The lookup is
    // built when withLookup is set and cleared otherwise.
    bool Build(const ShapeMeshSource& mesh, int32_t only, bool withLookup);
    void Clear();

    // The element for a draw r in [0, 1], chosen with probability proportional to its size.
    size_t ChooseWeighted(float r) const;

    dynamic_array<MeshElement> elements;
    dynamic_array<MeshElementLookup> lookup;
    dynamic_array<ColorRGBA32> subMeshColors; // white until the renderer's colours are known
    float totalSize = 0.0f;
    int32_t cornersPerElement = 0;
};

// Corner weights of a point on an element's edges for t in [0, 3]: [0, 1) runs from corner 0 to
// 1, [1, 2) from 1 to 2, [2, 3] from 2 back to 0.
void MeshEdgeWeights(float t, float weights[3]);
// Corner weights of a point on a triangle from two draws in [0, 1].
void MeshTriangleWeights(float a, float b, float weights[3]);

// The skin matrix of a vertex: bonesPerVertex 1 reads one int32 bone index, 2 a BoneWeights2 and
// any other count a BoneWeights4. A bone index outside [0, boneCount) weighs nothing.
Matrix4x4f BlendSkinMatrix(const Matrix4x4f* matrices, uint32_t boneCount, int32_t bonesPerVertex,
                           const void* influences, uint32_t vertex);

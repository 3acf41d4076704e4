#pragma once
// VorunEngine.UI.VertexHelper: the scratch buffer a UI graphic builds its mesh in, parallel vertex
// streams and a triangle list in lists taken from the shared pools, so steady mesh building
// allocates nothing. Indices are not checked against the vertex count. After Dispose every use
// raises System.NullReferenceException. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/EngineApi/textrendering/TextRenderingResultRecords.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
struct VertexHelper : System::Object
{
    template <class T> using ListOf = System::Collections::Generic::List<T>;

    // The most vertices a mesh written by WriteToMesh may have, less one.
    static constexpr int32_t kVertexLimit = 65000;

    ListOf<Vector3>* positions;
    ListOf<Color32>* colors;
    ListOf<Vector2>* uv0s;
    ListOf<Vector2>* uv1s;
    ListOf<Vector2>* uv2s;
    ListOf<Vector2>* uv3s;
    ListOf<Vector3>* normals;
    ListOf<Vector4>* tangents;
    ListOf<int32_t>* indices;

    // Set by the class constructor.
    static inline Vector3 s_DefaultNormal{};
    static inline Vector4 s_DefaultTangent{};
    static void StaticConstruct();

    static VertexHelper* New();
    void Construct();
    // The mesh's vertex streams and the indices of its sub-mesh 0.
    void Construct(Mesh* m);
    void Dispose();
    void Clear();
    int32_t get_vertexCount();
    int32_t get_indexCount();
    // System.ArgumentOutOfRangeException for an index outside the streams.
    void ReadVertex(UIVertex& vertex, int32_t i);
    void WriteVertex(UIVertex vertex, int32_t i);
    void AppendVertex(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
    void AppendVertex(Vector3 position, Color32 color, Vector2 uv0);
    // The vertex's uv2 and uv3 are not kept.
    void AppendVertex(UIVertex vertex);
    void AppendTriangle(int32_t i0, int32_t i1, int32_t i2);
    // Four vertices and the triangles (s, s+1, s+2), (s+2, s+3, s) from the old count s;
    // System.IndexOutOfRangeException after the vertices a shorter array has.
    void AppendQuad(TorvicArrayOf<UIVertex>* quad);
    // Null lists are skipped: the vertices replace the streams, the indices are appended.
    void LoadVertexList(ListOf<UIVertex>* vertices, ListOf<int32_t>* triangleIndices);
    // The vertices replace the streams, every three of them a triangle.
    void LoadTriangleList(ListOf<UIVertex>* vertices);
    // One vertex per index, in index order.
    void ReadTriangleList(ListOf<UIVertex>* output);
    // System.ArgumentException, leaving the mesh empty, at kVertexLimit vertices or more.
    void WriteToMesh(Mesh* m);

  private:
    void RequireLists();
};
} // namespace Managed::VorunEngine::UI

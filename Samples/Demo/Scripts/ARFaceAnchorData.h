#pragma once
// The managed model of a tracked face: identifier, pose, mesh and blend-shape weights, built from
// a native face-anchor record. This host's native side has no face tracking, so nothing feeds
// these at run time; the face-anchor events carry them. Main thread.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Samples/Demo/Scripts/ARSessionRecords.h"

namespace Managed::VorunEngine::AR
{
// (name, weight), passed to the native blend-shape reader as a function pointer.
struct BlendShapeEntryHandler : System::MulticastDelegate
{
    void Invoke(TorvicString* name, float weight);
};

struct FaceMeshData : System::Object
{
    VorunARFaceGeometryRecord m_Geometry;

    void Construct(VorunARFaceGeometryRecord geometry) { m_Geometry = geometry; }
    int32_t get_VertexCount() { return m_Geometry.vertexCount; }
    int32_t get_TriangleCount() { return m_Geometry.triangleCount; }
    int32_t get_UvCount() { return m_Geometry.textureCoordinateCount; }
    TorvicArrayOf<Vector3>* get_Vertices() { return ReadVertices(m_Geometry.vertices, m_Geometry.vertexCount); }
    TorvicArrayOf<Vector2>* get_Uvs()
    {
        return ReadUvs(m_Geometry.textureCoordinates, m_Geometry.textureCoordinateCount);
    }
    TorvicArrayOf<int32_t>* get_TriangleIndices()
    {
        return ReadTriangles(m_Geometry.triangleIndices, m_Geometry.triangleCount);
    }

    // Four float32 a vertex; z changes sign, the fourth is skipped. Empty for a count of 0.
    static TorvicArrayOf<Vector3>* ReadVertices(const float* vertices, int32_t count);
    static TorvicArrayOf<Vector2>* ReadUvs(const float* coordinates, int32_t count);
    // Three int16 a triangle, the second and third swapped (the engine winds the other way).
    static TorvicArrayOf<int32_t>* ReadTriangles(const int16_t* indices, int32_t count);
};

struct FaceAnchorData : System::Object
{
    FaceAnchorRecord m_FaceAnchorData;

    // Shared by every face; made by the first constructor call.
    static inline System::Collections::Generic::Dictionary<TorvicString*, float>* s_BlendShapeDictionary = nullptr;
    static inline BlendShapeEntryHandler* s_OnBlendShapeEntry = nullptr;

    void Construct(FaceAnchorRecord record);
    static FaceAnchorData* New(FaceAnchorRecord& record);
    TorvicString* get_Identifier() { return m_FaceAnchorData.get_IdentifierText(); }
    Matrix4x4 get_Pose() { return MatrixFromRecord(m_FaceAnchorData.transform); }
    FaceMeshData* get_Mesh();
    // The shared dictionary, cleared and refilled through the native reader.
    System::Collections::Generic::Dictionary<TorvicString*, float>* get_BlendShapeWeights();

    static void ReadBlendShapes(void* blendShapes, BlendShapeEntryHandler* handler);
    // Adds the entry; a name delivered twice in one refill raises System.ArgumentException.
    static void OnBlendShapeEntry(TorvicString* name, float weight);
};
} // namespace Managed::VorunEngine::AR

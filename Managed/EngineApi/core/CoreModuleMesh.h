#pragma once
// VorunEngine.Mesh over the engine's mesh: typed array and list accessors that move one vertex
// channel at a time through the engine, triangles and indices per sub-mesh, bounds; every access
// first asks whether the mesh is readable. VorunEngine.MeshFilter hands a mesh to its renderer,
// VorunEngine.NoAllocHelpers gives a list's own backing array. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// 0 = triangles.
enum class MeshTopology : int32_t
{
    Triangles = 0,
};

struct NoAllocHelpers : System::Object
{
    // The list's item array itself, null for a null list.
    static System::Array* ExtractArrayFromList(System::Object* list);
    static int32_t CountOrZero(System::Array* array);
    static int32_t CountOrZero(System::Collections::Generic::List_1* list);
};

struct Mesh : Object
{
    // Mesh/InternalShaderChannel: 0 positions, 1 normals, 2 tangents, 3 colours, 4 to 7 UV sets.
    enum class InternalShaderChannel : int32_t
    {
        Vertex = 0,
        Normal = 1,
        Tangent = 2,
        Color = 3,
        TexCoord0 = 4,
        TexCoord1 = 5,
        TexCoord2 = 6,
        TexCoord3 = 7,
    };
    // Mesh/InternalVertexChannelType: the element format the engine converts to or from.
    enum class InternalVertexChannelType : int32_t
    {
        Float = 0,
        Color = 2,
    };

    void Construct();

    TorvicArrayOf<Vector3>* get_vertices();
    void set_vertices(TorvicArrayOf<Vector3>* value);
    TorvicArrayOf<Vector3>* get_normals();
    // An empty or null array removes the channel.
    void set_normals(TorvicArrayOf<Vector3>* value);
    TorvicArrayOf<Vector4>* get_tangents();
    void set_tangents(TorvicArrayOf<Vector4>* value);
    TorvicArrayOf<Vector2>* get_uv();
    void set_uv(TorvicArrayOf<Vector2>* value);
    TorvicArrayOf<Vector2>* get_uv2();
    void set_uv2(TorvicArrayOf<Vector2>* value);
    TorvicArrayOf<Vector2>* get_uv3();
    TorvicArrayOf<Vector2>* get_uv4();
    // Packed colours: format 2, one Color32 per vertex.
    TorvicArrayOf<Color32>* get_colorBytes();
    void set_colorBytes(TorvicArrayOf<Color32>* value);

    // The list's backing array and count go to the engine; nothing is copied or allocated here.
    void SetVertices(System::Collections::Generic::List<Vector3>* inVertices);
    void SetNormals(System::Collections::Generic::List<Vector3>* inNormals);
    void SetTangents(System::Collections::Generic::List<Vector4>* inTangents);
    // The whole array (null: none).
    void SetVertices(TorvicArrayOf<Vector3>* inVertices)
    {
        SetArrayForChannel(InternalShaderChannel::Vertex, inVertices);
    }
    void SetNormals(TorvicArrayOf<Vector3>* inNormals) { SetArrayForChannel(InternalShaderChannel::Normal, inNormals); }
    void SetTangents(TorvicArrayOf<Vector4>* inTangents)
    {
        SetArrayForChannel(InternalShaderChannel::Tangent, inTangents);
    }
    void SetColors(System::Collections::Generic::List<Color32>* inColors);
    // Index 0 to 3 writes channel index + 4; any other index is logged and sets nothing.
    void SetUVs(int32_t channel, System::Collections::Generic::List<Vector2>* uvs);

    // Makes the mesh one sub-mesh holding these triangles.
    void set_triangles(TorvicArrayOf<int32_t>* value);
    bool SetTriangles(System::Collections::Generic::List<int32_t>* triangles, int32_t submesh);
    bool SetTriangles(System::Collections::Generic::List<int32_t>* triangles, int32_t submesh, bool calculateBounds,
                      int32_t baseVertex);
    TorvicArrayOf<int32_t>* GetIndices(int32_t submesh) { return GetIndices(submesh, true); }
    // An empty array when the mesh is not readable or the sub-mesh is out of range (logged).
    TorvicArrayOf<int32_t>* GetIndices(int32_t submesh, bool applyBaseVertex);

    Bounds get_bounds();
    void set_bounds(Bounds value);
    // Keeps the vertex layout.
    void Clear();
    void RecalculateBounds();
    void RecalculateNormals();
    void MarkDynamic();
    bool get_canAccess();
    int32_t get_subMeshCount();
    int32_t GetBlendShapeIndex(TorvicString* blendShapeName);

    // System.ArgumentException for a channel outside 0 to 7.
    static int32_t ChannelDefaultDimension(InternalShaderChannel channel);
    // System.ArgumentException for an index outside 0 to 3.
    static InternalShaderChannel UVIndexToChannel(int32_t uvIndex);
    void SetChannelData(InternalShaderChannel channel, InternalVertexChannelType format, int32_t dim,
                        System::Array* values, int32_t arraySize);
    bool CheckSubmeshAccess(int32_t submesh, bool errorAboutTriangles);
    bool CheckSubmeshAccessForTriangles(int32_t submesh) { return CheckSubmeshAccess(submesh, true); }
    bool CheckSubmeshAccessForIndices(int32_t submesh) { return CheckSubmeshAccess(submesh, false); }
    void PrintErrorCantAccessIndexBuffer();
    bool SetTrianglesImpl(int32_t submesh, System::Array* triangles, int32_t arraySize, bool calculateBounds,
                          int32_t baseVertex);

    // The typed fronts; T is Vector2, Vector3, Vector4 or Color32.
    template <class T> TorvicArrayOf<T>* GetAllocArrayFromChannel(InternalShaderChannel channel)
    {
        return GetAllocArrayFromChannel<T>(channel, InternalVertexChannelType::Float, ChannelDefaultDimension(channel));
    }
    // Not readable: the engine's can't-access error and an empty array; readable without the
    // channel: an empty array; otherwise the engine's array, which must be a T array
    // (System.InvalidCastException), null staying null.
    template <class T>
    TorvicArrayOf<T>* GetAllocArrayFromChannel(InternalShaderChannel channel, InternalVertexChannelType format,
                                               int32_t dim)
    {
        if (get_canAccess())
        {
            if (HasChannel(channel))
                return CastToArrayOf<T>(GetAllocArrayFromChannelImpl(channel, format, dim));
        }
        else
            PrintErrorCantAccessChannel(channel);
        return System::Collections::Generic::TorvicNewArrayOf<T>(0);
    }
    template <class T> void SetArrayForChannel(InternalShaderChannel channel, TorvicArrayOf<T>* values)
    {
        SetChannelData(channel, InternalVertexChannelType::Float, ChannelDefaultDimension(channel), AsArray(values),
                       NoAllocHelpers::CountOrZero(AsArray(values)));
    }
    template <class T>
    void SetArrayForChannel(InternalShaderChannel channel, InternalVertexChannelType format, int32_t dim,
                            TorvicArrayOf<T>* values)
    {
        SetChannelData(channel, format, dim, AsArray(values), NoAllocHelpers::CountOrZero(AsArray(values)));
    }
    template <class T>
    void WriteChannelFromList(InternalShaderChannel channel, System::Collections::Generic::List<T>* values)
    {
        WriteChannelFromList(channel, InternalVertexChannelType::Float, ChannelDefaultDimension(channel), values);
    }
    template <class T>
    void WriteChannelFromList(InternalShaderChannel channel, InternalVertexChannelType format, int32_t dim,
                              System::Collections::Generic::List<T>* values)
    {
        SetChannelData(channel, format, dim, NoAllocHelpers::ExtractArrayFromList(values),
                       NoAllocHelpers::CountOrZero(values));
    }
    template <class T>
    void SetUVChannelFromList(int32_t uvIndex, int32_t dim, System::Collections::Generic::List<T>* uvs)
    {
        if (static_cast<uint32_t>(uvIndex) > 3u)
        {
            LogInvalidUVIndex();
            return;
        }
        WriteChannelFromList(UVIndexToChannel(uvIndex), InternalVertexChannelType::Float, dim, uvs);
    }

    static void Internal_Create(Mesh* mono);
    bool HasChannel(InternalShaderChannel channel);
    void PrintErrorCantAccessChannel(InternalShaderChannel channel);
    System::Array* GetAllocArrayFromChannelImpl(InternalShaderChannel channel, InternalVertexChannelType format,
                                                int32_t dim);
    void SetArrayForChannelImpl(InternalShaderChannel channel, InternalVertexChannelType format, int32_t dim,
                                System::Array* values, int32_t arraySize);
    TorvicArrayOf<int32_t>* GetIndicesImpl(int32_t submesh, bool applyBaseVertex);
    bool SetIndicesImpl(int32_t submesh, MeshTopology topology, System::Array* indices, int32_t arraySize,
                        bool calculateBounds, int32_t baseVertex);
    void get_bounds_Injected(Bounds& ret);
    void set_bounds_Injected(Bounds& value);
    void ClearImpl(bool keepVertexLayout);
    void RecalculateBoundsImpl();
    void RecalculateNormalsImpl();
    void MarkDynamicImpl();

  private:
    template <class T> static System::Array* AsArray(TorvicArrayOf<T>* values)
    {
        return reinterpret_cast<System::Array*>(values);
    }
    static void LogInvalidUVIndex();
};

struct MeshFilter : Component
{
    // Null means no mesh.
    void set_sharedMesh(Mesh* value);
    void set_mesh(Mesh* value);
};
} // namespace Managed::VorunEngine

#include "Managed/EngineApi/core/CoreModuleMesh.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/internals/SharedInternalsFormatUtility.h"

#include <atomic>
#include <cstring>

namespace Managed::VorunEngine
{
namespace
{
using Channel = Mesh::InternalShaderChannel;
using Format = Mesh::InternalVertexChannelType;
template <class T> using List = System::Collections::Generic::List<T>;

TorvicString* TextOf(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// The fixed text with the mesh's name in place of {0}.
TorvicString* NamingMesh(const char* format, Mesh* mesh)
{
    auto* args = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(1);
    TorvicArrayAt(args, 0) = reinterpret_cast<System::Object*>(mesh->get_name());
    return FormatUtility::Format(TextOf(format), args);
}

// Logs the fixed text with the mesh's name, without a context object.
void LogNamingMesh(const char* format, Mesh* mesh)
{
    Debug::LogError(reinterpret_cast<System::Object*>(NamingMesh(format, mesh)));
}

[[noreturn]] void RaiseArgument(const char* message, const char* paramName)
{
    auto* exception =
        reinterpret_cast<System::ArgumentException*>(torvic_object_new(TorvicClassOf<System::ArgumentException>()));
    exception->_message = TextOf(message);
    exception->m_paramName = TextOf(paramName);
    torvic_raise_exception(exception);
}

// Packed colours travel as one 4-byte element per vertex.
constexpr int32_t kPackedColorDimension = 1;
} // namespace

System::Array* NoAllocHelpers::ExtractArrayFromList(System::Object* list)
{
    static std::atomic<System::Array* (*)(System::Object*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.NoAllocHelpers::ExtractArrayFromList(System.Object)")(list);
}

int32_t NoAllocHelpers::CountOrZero(System::Array* array) { return array != nullptr ? array->get_Length() : 0; }

int32_t NoAllocHelpers::CountOrZero(System::Collections::Generic::List_1* list)
{
    return list != nullptr ? list->get_Count() : 0;
}

void Mesh::Construct()
{
    Object::Construct();
    Internal_Create(this);
}

TorvicArrayOf<Vector3>* Mesh::get_vertices() { return GetAllocArrayFromChannel<Vector3>(Channel::Vertex); }
void Mesh::set_vertices(TorvicArrayOf<Vector3>* value) { SetArrayForChannel(Channel::Vertex, value); }
TorvicArrayOf<Vector3>* Mesh::get_normals() { return GetAllocArrayFromChannel<Vector3>(Channel::Normal); }
void Mesh::set_normals(TorvicArrayOf<Vector3>* value) { SetArrayForChannel(Channel::Normal, value); }
TorvicArrayOf<Vector4>* Mesh::get_tangents() { return GetAllocArrayFromChannel<Vector4>(Channel::Tangent); }
void Mesh::set_tangents(TorvicArrayOf<Vector4>* value) { SetArrayForChannel(Channel::Tangent, value); }
TorvicArrayOf<Vector2>* Mesh::get_uv() { return GetAllocArrayFromChannel<Vector2>(Channel::TexCoord0); }
void Mesh::set_uv(TorvicArrayOf<Vector2>* value) { SetArrayForChannel(Channel::TexCoord0, value); }
TorvicArrayOf<Vector2>* Mesh::get_uv2() { return GetAllocArrayFromChannel<Vector2>(Channel::TexCoord1); }
void Mesh::set_uv2(TorvicArrayOf<Vector2>* value) { SetArrayForChannel(Channel::TexCoord1, value); }
TorvicArrayOf<Vector2>* Mesh::get_uv3() { return GetAllocArrayFromChannel<Vector2>(Channel::TexCoord2); }
TorvicArrayOf<Vector2>* Mesh::get_uv4() { return GetAllocArrayFromChannel<Vector2>(Channel::TexCoord3); }

TorvicArrayOf<Color32>* Mesh::get_colorBytes()
{
    return GetAllocArrayFromChannel<Color32>(Channel::Color, Format::Color, kPackedColorDimension);
}

void Mesh::set_colorBytes(TorvicArrayOf<Color32>* value)
{
    SetArrayForChannel(Channel::Color, Format::Color, kPackedColorDimension, value);
}

void Mesh::SetVertices(List<Vector3>* inVertices) { WriteChannelFromList(Channel::Vertex, inVertices); }
void Mesh::SetNormals(List<Vector3>* inNormals) { WriteChannelFromList(Channel::Normal, inNormals); }
void Mesh::SetTangents(List<Vector4>* inTangents) { WriteChannelFromList(Channel::Tangent, inTangents); }

void Mesh::SetColors(List<Color32>* inColors)
{
    WriteChannelFromList(Channel::Color, Format::Color, kPackedColorDimension, inColors);
}

void Mesh::SetUVs(int32_t channel, List<Vector2>* uvs) { SetUVChannelFromList(channel, 2, uvs); }

void Mesh::set_triangles(TorvicArrayOf<int32_t>* value)
{
    if (!get_canAccess())
    {
        PrintErrorCantAccessIndexBuffer();
        return;
    }
    auto* array = reinterpret_cast<System::Array*>(value);
    SetIndicesImpl(-1, MeshTopology::Triangles, array, NoAllocHelpers::CountOrZero(array), true, 0);
}

bool Mesh::SetTriangles(List<int32_t>* triangles, int32_t submesh) { return SetTriangles(triangles, submesh, true, 0); }

bool Mesh::SetTriangles(List<int32_t>* triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex)
{
    if (!CheckSubmeshAccessForTriangles(submesh))
        return false;
    return SetTrianglesImpl(submesh, NoAllocHelpers::ExtractArrayFromList(triangles),
                            NoAllocHelpers::CountOrZero(triangles), calculateBounds, baseVertex);
}

bool Mesh::SetTrianglesImpl(int32_t submesh, System::Array* triangles, int32_t arraySize, bool calculateBounds,
                            int32_t baseVertex)
{
    return SetIndicesImpl(submesh, MeshTopology::Triangles, triangles, arraySize, calculateBounds, baseVertex);
}

TorvicArrayOf<int32_t>* Mesh::GetIndices(int32_t submesh, bool applyBaseVertex)
{
    if (!CheckSubmeshAccessForIndices(submesh))
        return System::Collections::Generic::TorvicNewArrayOf<int32_t>(0);
    return GetIndicesImpl(submesh, applyBaseVertex);
}

Bounds Mesh::get_bounds()
{
    Bounds bounds{};
    get_bounds_Injected(bounds);
    return bounds;
}

void Mesh::set_bounds(Bounds value) { set_bounds_Injected(value); }
void Mesh::Clear() { ClearImpl(true); }

void Mesh::RecalculateBounds()
{
    if (get_canAccess())
        RecalculateBoundsImpl();
    else
        LogNamingMesh("Not allowed to call RecalculateBounds() on mesh '{0}'", this);
}

void Mesh::RecalculateNormals()
{
    if (get_canAccess())
        RecalculateNormalsImpl();
    else
        LogNamingMesh("Not allowed to call RecalculateNormals() on mesh '{0}'", this);
}

void Mesh::MarkDynamic()
{
    if (get_canAccess())
        MarkDynamicImpl();
}

bool Mesh::get_canAccess()
{
    static std::atomic<bool (*)(Mesh*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Mesh::get_canAccess()")(this);
}

int32_t Mesh::get_subMeshCount()
{
    static std::atomic<int32_t (*)(Mesh*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Mesh::get_subMeshCount()")(this);
}

int32_t Mesh::GetBlendShapeIndex(TorvicString* blendShapeName)
{
    static std::atomic<int32_t (*)(Mesh*, TorvicString*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Mesh::GetBlendShapeIndex(System.String)")(this, blendShapeName);
}

int32_t Mesh::ChannelDefaultDimension(InternalShaderChannel channel)
{
    switch (channel)
    {
    case Channel::Vertex:
    case Channel::Normal: return 3;
    case Channel::Tangent:
    case Channel::Color: return 4;
    case Channel::TexCoord0:
    case Channel::TexCoord1:
    case Channel::TexCoord2:
    case Channel::TexCoord3: return 2;
    }
    RaiseArgument("The channel must be one of the eight vertex channels.", "channel");
}

Mesh::InternalShaderChannel Mesh::UVIndexToChannel(int32_t uvIndex)
{
    if (static_cast<uint32_t>(uvIndex) > 3u)
        RaiseArgument("The UV index must be between 0 and 3.", "uvIndex");
    return static_cast<InternalShaderChannel>(uvIndex + static_cast<int32_t>(Channel::TexCoord0));
}

void Mesh::SetChannelData(InternalShaderChannel channel, InternalVertexChannelType format, int32_t dim,
                          System::Array* values, int32_t arraySize)
{
    if (get_canAccess())
        SetArrayForChannelImpl(channel, format, dim, values, arraySize);
    else
        PrintErrorCantAccessChannel(channel);
}

bool Mesh::CheckSubmeshAccess(int32_t submesh, bool errorAboutTriangles)
{
    if (!get_canAccess())
    {
        PrintErrorCantAccessIndexBuffer();
        return false;
    }
    if (submesh >= 0 && submesh < get_subMeshCount())
        return true;
    const char* text = errorAboutTriangles ? "Failed setting triangles. Submesh index is out of bounds."
                                           : "Failed getting indices. Submesh index is out of bounds.";
    Debug::LogError(reinterpret_cast<System::Object*>(TextOf(text)), this);
    return false;
}

void Mesh::PrintErrorCantAccessIndexBuffer()
{
    LogNamingMesh("Not allowed to access triangles/indices on mesh '{0}' (isReadable is false; Read/Write must be "
                  "enabled in import settings)",
                  this);
}

void Mesh::LogInvalidUVIndex()
{
    Debug::LogError(reinterpret_cast<System::Object*>(TextOf("The uv index is invalid. Must be in the range 0 to 3.")));
}

void Mesh::Internal_Create(Mesh* mono)
{
    static std::atomic<void (*)(Mesh*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Mesh::Internal_Create(VorunEngine.Mesh)")(mono);
}

bool Mesh::HasChannel(InternalShaderChannel channel)
{
    static std::atomic<bool (*)(Mesh*, InternalShaderChannel)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Mesh::HasChannel(VorunEngine.Mesh/InternalShaderChannel)")(this,
                                                                                                            channel);
}

void Mesh::PrintErrorCantAccessChannel(InternalShaderChannel channel)
{
    static std::atomic<void (*)(Mesh*, InternalShaderChannel)> slot;
    TorvicInternalCall(slot, "VorunEngine.Mesh::PrintErrorCantAccessChannel(VorunEngine.Mesh/InternalShaderChannel)")(
        this, channel);
}

System::Array* Mesh::GetAllocArrayFromChannelImpl(InternalShaderChannel channel, InternalVertexChannelType format,
                                                  int32_t dim)
{
    static std::atomic<System::Array* (*)(Mesh*, InternalShaderChannel, InternalVertexChannelType, int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Mesh::GetAllocArrayFromChannelImpl(VorunEngine.Mesh/"
                                    "InternalShaderChannel,VorunEngine.Mesh/InternalVertexChannelType,System.Int32)")(
        this, channel, format, dim);
}

void Mesh::SetArrayForChannelImpl(InternalShaderChannel channel, InternalVertexChannelType format, int32_t dim,
                                  System::Array* values, int32_t arraySize)
{
    static std::atomic<void (*)(Mesh*, InternalShaderChannel, InternalVertexChannelType, int32_t, System::Array*,
                                int32_t)>
        slot;
    TorvicInternalCall(slot, "VorunEngine.Mesh::SetArrayForChannelImpl(VorunEngine.Mesh/InternalShaderChannel,"
                             "VorunEngine.Mesh/InternalVertexChannelType,System.Int32,System.Array,System.Int32)")(
        this, channel, format, dim, values, arraySize);
}

TorvicArrayOf<int32_t>* Mesh::GetIndicesImpl(int32_t submesh, bool applyBaseVertex)
{
    static std::atomic<TorvicArrayOf<int32_t>* (*)(Mesh*, int32_t, bool)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Mesh::GetIndicesImpl(System.Int32,System.Boolean)")(this, submesh,
                                                                                                     applyBaseVertex);
}

bool Mesh::SetIndicesImpl(int32_t submesh, MeshTopology topology, System::Array* indices, int32_t arraySize,
                          bool calculateBounds, int32_t baseVertex)
{
    static std::atomic<bool (*)(Mesh*, int32_t, MeshTopology, System::Array*, int32_t, bool, int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Mesh::SetIndicesImpl(System.Int32,VorunEngine.MeshTopology,"
                                    "System.Array,System.Int32,System.Boolean,System.Int32)")(
        this, submesh, topology, indices, arraySize, calculateBounds, baseVertex);
}

void Mesh::get_bounds_Injected(Bounds& ret)
{
    static std::atomic<void (*)(Mesh*, Bounds*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Mesh::get_bounds_Injected(VorunEngine.Bounds&)")(this, &ret);
}

void Mesh::set_bounds_Injected(Bounds& value)
{
    static std::atomic<void (*)(Mesh*, Bounds*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Mesh::set_bounds_Injected(VorunEngine.Bounds&)")(this, &value);
}

void Mesh::ClearImpl(bool keepVertexLayout)
{
    static std::atomic<void (*)(Mesh*, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.Mesh::ClearImpl(System.Boolean)")(this, keepVertexLayout);
}

void Mesh::RecalculateBoundsImpl()
{
    static std::atomic<void (*)(Mesh*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Mesh::RecalculateBoundsImpl()")(this);
}

void Mesh::RecalculateNormalsImpl()
{
    static std::atomic<void (*)(Mesh*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Mesh::RecalculateNormalsImpl()")(this);
}

void Mesh::MarkDynamicImpl()
{
    static std::atomic<void (*)(Mesh*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Mesh::MarkDynamicImpl()")(this);
}

void MeshFilter::set_sharedMesh(Mesh* value)
{
    static std::atomic<void (*)(MeshFilter*, Mesh*)> slot;
    TorvicInternalCall(slot, "VorunEngine.MeshFilter::set_sharedMesh(VorunEngine.Mesh)")(this, value);
}

void MeshFilter::set_mesh(Mesh* value)
{
    static std::atomic<void (*)(MeshFilter*, Mesh*)> slot;
    TorvicInternalCall(slot, "VorunEngine.MeshFilter::set_mesh(VorunEngine.Mesh)")(this, value);
}

TORVIC_CLASS(kCoreModuleAssembly, MeshTopology, System::Enum, "VorunEngine", "MeshTopology",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Value("Triangles", MeshTopology::Triangles);
}

TORVIC_CLASS(kCoreModuleAssembly, NoAllocHelpers, System::Object, "VorunEngine", "NoAllocHelpers",
             kTorvicTypeNotPublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&NoAllocHelpers::ExtractArrayFromList>("ExtractArrayFromList");
    Method<static_cast<int32_t (*)(System::Array*)>(&NoAllocHelpers::CountOrZero)>("CountOrZero");
    Method<static_cast<int32_t (*)(System::Collections::Generic::List_1*)>(&NoAllocHelpers::CountOrZero)>(
        "CountOrZero");
}

TORVIC_CLASS(kCoreModuleAssembly, Mesh, Object, "VorunEngine", "Mesh", kCoreModuleClass | kTorvicTypeSealed)
{
    using L2 = List<Vector2>;
    Constructor<&Mesh::Construct>();
    Method<&Mesh::get_vertices>("get_vertices", kCoreModuleAccessor);
    Method<&Mesh::set_vertices>("set_vertices", kCoreModuleAccessor);
    Method<&Mesh::get_normals>("get_normals", kCoreModuleAccessor);
    Method<&Mesh::set_normals>("set_normals", kCoreModuleAccessor);
    Method<&Mesh::get_tangents>("get_tangents", kCoreModuleAccessor);
    Method<&Mesh::set_tangents>("set_tangents", kCoreModuleAccessor);
    Method<&Mesh::get_uv>("get_uv", kCoreModuleAccessor);
    Method<&Mesh::set_uv>("set_uv", kCoreModuleAccessor);
    Method<&Mesh::get_uv2>("get_uv2", kCoreModuleAccessor);
    Method<&Mesh::set_uv2>("set_uv2", kCoreModuleAccessor);
    Method<&Mesh::get_uv3>("get_uv3", kCoreModuleAccessor);
    Method<&Mesh::get_uv4>("get_uv4", kCoreModuleAccessor);
    Method<&Mesh::get_colorBytes>("get_colorBytes", kCoreModuleAccessor);
    Method<&Mesh::set_colorBytes>("set_colorBytes", kCoreModuleAccessor);
    Method<static_cast<void (Mesh::*)(List<Vector3>*)>(&Mesh::SetVertices)>("SetVertices");
    Method<static_cast<void (Mesh::*)(List<Vector3>*)>(&Mesh::SetNormals)>("SetNormals");
    Method<static_cast<void (Mesh::*)(List<Vector4>*)>(&Mesh::SetTangents)>("SetTangents");
    Method<static_cast<void (Mesh::*)(TorvicArrayOf<Vector3>*)>(&Mesh::SetVertices)>("SetVertices");
    Method<static_cast<void (Mesh::*)(TorvicArrayOf<Vector3>*)>(&Mesh::SetNormals)>("SetNormals");
    Method<static_cast<void (Mesh::*)(TorvicArrayOf<Vector4>*)>(&Mesh::SetTangents)>("SetTangents");
    Method<&Mesh::SetColors>("SetColors");
    Method<static_cast<void (Mesh::*)(int32_t, L2*)>(&Mesh::SetUVs)>("SetUVs");
    Method<&Mesh::set_triangles>("set_triangles", kCoreModuleAccessor);
    Method<static_cast<bool (Mesh::*)(List<int32_t>*, int32_t)>(&Mesh::SetTriangles)>("SetTriangles");
    Method<static_cast<bool (Mesh::*)(List<int32_t>*, int32_t, bool, int32_t)>(&Mesh::SetTriangles)>("SetTriangles");
    Method<static_cast<TorvicArrayOf<int32_t>* (Mesh::*)(int32_t)>(&Mesh::GetIndices)>("GetIndices");
    Method<static_cast<TorvicArrayOf<int32_t>* (Mesh::*)(int32_t, bool)>(&Mesh::GetIndices)>("GetIndices");
    Method<&Mesh::get_bounds>("get_bounds", kCoreModuleAccessor);
    Method<&Mesh::set_bounds>("set_bounds", kCoreModuleAccessor);
    Method<&Mesh::Clear>("Clear");
    Method<&Mesh::RecalculateBounds>("RecalculateBounds");
    Method<&Mesh::RecalculateNormals>("RecalculateNormals");
    Method<&Mesh::MarkDynamic>("MarkDynamic");
    Method<&Mesh::get_canAccess>("get_canAccess", kCoreModuleAccessor);
    Method<&Mesh::get_subMeshCount>("get_subMeshCount", kCoreModuleAccessor);
    Method<&Mesh::GetBlendShapeIndex>("GetBlendShapeIndex");
    Method<&Mesh::ChannelDefaultDimension>("ChannelDefaultDimension", kTorvicMethodPrivate);
    Method<&Mesh::UVIndexToChannel>("UVIndexToChannel", kTorvicMethodPrivate);
    Method<&Mesh::SetChannelData>("SetChannelData", kTorvicMethodPrivate);
    Method<&Mesh::CheckSubmeshAccess>("CheckSubmeshAccess", kTorvicMethodPrivate);
    Method<&Mesh::CheckSubmeshAccessForTriangles>("CheckSubmeshAccessForTriangles", kTorvicMethodPrivate);
    Method<&Mesh::CheckSubmeshAccessForIndices>("CheckSubmeshAccessForIndices", kTorvicMethodPrivate);
    Method<&Mesh::PrintErrorCantAccessIndexBuffer>("PrintErrorCantAccessIndexBuffer", kTorvicMethodPrivate);
    Method<&Mesh::SetTrianglesImpl>("SetTrianglesImpl", kTorvicMethodPrivate);
    Method<&Mesh::Internal_Create>("Internal_Create", kTorvicMethodPrivate);
    Method<&Mesh::HasChannel>("HasChannel", kTorvicMethodPrivate);
    Method<&Mesh::PrintErrorCantAccessChannel>("PrintErrorCantAccessChannel", kTorvicMethodPrivate);
    Method<&Mesh::GetAllocArrayFromChannelImpl>("GetAllocArrayFromChannelImpl", kTorvicMethodPrivate);
    Method<&Mesh::SetArrayForChannelImpl>("SetArrayForChannelImpl", kTorvicMethodPrivate);
    Method<&Mesh::GetIndicesImpl>("GetIndicesImpl", kTorvicMethodPrivate);
    Method<&Mesh::SetIndicesImpl>("SetIndicesImpl", kTorvicMethodPrivate);
    Method<&Mesh::get_bounds_Injected>("get_bounds_Injected", kTorvicMethodPrivate);
    Method<&Mesh::set_bounds_Injected>("set_bounds_Injected", kTorvicMethodPrivate);
    Method<&Mesh::ClearImpl>("ClearImpl", kTorvicMethodPrivate);
    Method<&Mesh::RecalculateBoundsImpl>("RecalculateBoundsImpl", kTorvicMethodPrivate);
    Method<&Mesh::RecalculateNormalsImpl>("RecalculateNormalsImpl", kTorvicMethodPrivate);
    Method<&Mesh::MarkDynamicImpl>("MarkDynamicImpl", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, Mesh::InternalShaderChannel, System::Enum, "", "InternalShaderChannel",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<Mesh>();
    Value("Vertex", Channel::Vertex);
    Value("Normal", Channel::Normal);
    Value("Tangent", Channel::Tangent);
    Value("Color", Channel::Color);
    Value("TexCoord0", Channel::TexCoord0);
    Value("TexCoord1", Channel::TexCoord1);
    Value("TexCoord2", Channel::TexCoord2);
    Value("TexCoord3", Channel::TexCoord3);
}

TORVIC_CLASS(kCoreModuleAssembly, Mesh::InternalVertexChannelType, System::Enum, "", "InternalVertexChannelType",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<Mesh>();
    Value("Float", Format::Float);
    Value("Color", Format::Color);
}

TORVIC_CLASS(kCoreModuleAssembly, MeshFilter, Component, "VorunEngine", "MeshFilter",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&MeshFilter::set_sharedMesh>("set_sharedMesh", kCoreModuleAccessor);
    Method<&MeshFilter::set_mesh>("set_mesh", kCoreModuleAccessor);
}
} // namespace Managed::VorunEngine

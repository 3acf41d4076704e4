// The native side of the managed VorunEngine.Mesh: managed arrays and arguments turned into the
// mesh's own operations. Every call first needs a live native mesh behind the wrapper
// (System.NullReferenceException otherwise). Main thread.
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <iterator>

namespace
{
// The format argument of the channel calls that asks for 8-bit colours.
constexpr int32_t kScriptFormatColor32 = 2;
// Object::OnCreatedOrLoaded's mode for objects made from script.
constexpr int32_t kMeshCreatedFromScript = 4;

// Raises the managed exception instead of returning when there is no native mesh, so callers can
// use the reference at once. Each call uses it before doing any other work, which is why a failed
// call changes nothing.
Mesh& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<Mesh>(self); }

// The one call that does not go through Self, since the wrapper has no native object yet. The
// wrapper is connected before OnCreatedOrLoaded, so that step already runs on a mesh with its
// managed side in place.
void InternalCreate(ScriptingObjectPtr managed)
{
    Object* made = Object::Produce(Mesh::GetClassType(), Mesh::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    made->Reset();
    ConnectScriptingWrapperToObject(managed, made);
    made->OnCreatedOrLoaded(kMeshCreatedFromScript);
}

// Picks the mesh setter by channel and reads the array's data as the type that setter takes. The
// managed caller has to pass an array whose element layout fits channel, format and dimension, and
// an arraySize within the array's length.
void SetArrayForChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t format, int32_t dimension,
                            ScriptingArrayPtr values, int32_t arraySize)
{
    Mesh& mesh = Self(self);
    // The address of element 0 does not depend on the element size, so a size of 1 serves every
    // element type. A null array becomes null data.
    const void* data = values != nullptr ? ScriptingArrayElementPtr(values, 0, 1) : nullptr;
    // A negative size counts as 0; cast directly, -1 would become 4294967295.
    const uint32_t count = arraySize > 0 ? static_cast<uint32_t>(arraySize) : 0;
    switch (channel)
    {
    case kVertexChannelPosition: mesh.SetVertices(static_cast<const Vector3f*>(data), count); break;
    case kVertexChannelNormal: mesh.SetNormals(static_cast<const Vector3f*>(data), count); break;
    case kVertexChannelTangent: mesh.SetTangents(static_cast<const Vector4f*>(data), count); break;
    case kVertexChannelColor:
        // Format matters for colours only: 2 means four bytes per colour, and any other value is
        // read as four floats.
        if (format == kScriptFormatColor32)
            mesh.SetColors(static_cast<const ColorRGBA32*>(data), count);
        else
            mesh.SetColorsFloat(static_cast<const ColorRGBAf*>(data), count);
        break;
    // Only the first four texture-coordinate sets are accepted, and subtracting the first channel
    // turns them into set 0 to 3. Later sets fall to the default case and are ignored without a
    // message.
    case kVertexChannelTexCoord0:
    case kVertexChannelTexCoord0 + 1:
    case kVertexChannelTexCoord0 + 2:
    case kVertexChannelTexCoord0 + 3:
        // Other dimensions are dropped silently, leaving the channel as it was.
        if (dimension >= 2 && dimension <= 4)
            mesh.SetUV(channel - kVertexChannelTexCoord0, static_cast<const float*>(data), dimension, count);
        break;
    default: break;
    }
}

// Returns a newly made managed array with one element per vertex, so script changes to it do not
// reach the mesh. The element class follows format for colours and dimension for all other
// channels.
ScriptingArrayPtr GetAllocArrayFromChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t format,
                                               int32_t dimension)
{
    const Mesh& mesh = Self(self);
    const CoreScriptingClasses& core = *GetCoreScriptingClasses();
    const uint32_t count = mesh.GetVertexCount();
    if (channel == kVertexChannelColor)
    {
        if (format == kScriptFormatColor32)
        {
            ScriptingArrayPtr array = ScriptingArrayNew(core.Color32, sizeof(ColorRGBA32), count);
            // A mesh without vertices returns an empty array, not null, and there is no first
            // element to write to.
            if (count != 0)
                mesh.ExtractColors32(static_cast<ColorRGBA32*>(ScriptingArrayElementPtr(array, 0, 1)));
            return array;
        }
        ScriptingArrayPtr array = ScriptingArrayNew(core.Color, sizeof(ColorRGBAf), count);
        if (count != 0)
            mesh.ExtractColorsFloat(static_cast<ColorRGBAf*>(ScriptingArrayElementPtr(array, 0, 1)));
        return array;
    }
    ScriptingClassPtr elementClass = dimension == 2   ? core.Vector2
                                     : dimension == 3 ? core.Vector3
                                     : dimension == 4 ? core.Vector4
                                                      : nullptr;
    // Dimensions outside 2 to 4 have no matching vector class, so the result is null rather than
    // an empty array.
    if (elementClass == nullptr)
        return nullptr;
    // Elements are packed floats, 12 bytes each for dimension 3, so the whole array can be filled
    // as one run of floats. The mesh converts to the requested dimension, which may differ from
    // the stored one.
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, static_cast<int32_t>(sizeof(float) * dimension), count);
    if (count != 0)
        mesh.ExtractChannelAsFloats(channel, static_cast<float*>(ScriptingArrayElementPtr(array, 0, 1)), dimension);
    return array;
}

bool HasChannel(ScriptingObjectPtr self, int32_t channel)
{
    const Mesh& mesh = Self(self);
    // Script can pass -1, so the range is checked before the value is used to pick a channel.
    if (channel < 0 || channel >= kVertexChannelCount)
        return false;
    // A dimension of 0 marks a channel the mesh does not have.
    return mesh.GetVertexData().GetChannel(channel).dimension != 0;
}

void PrintErrorCantAccessChannel(ScriptingObjectPtr self, int32_t channel)
{
    const Mesh& mesh = Self(self);
    // An out-of-range channel leaves the name blank instead of indexing past the name table; the
    // message is still logged.
    const char* name = channel >= 0 && channel < kVertexChannelCount ? kMeshChannelNames[channel] : "";
    ErrorString(FormatString("Not allowed to access %s on mesh '%s' (isReadable is false; Read/Write must be "
                             "enabled in import settings)",
                             name, mesh.GetName())
                    .c_str());
}

ScriptingArrayPtr GetIndicesImpl(ScriptingObjectPtr self, int32_t subMesh, bool applyBaseVertex)
{
    const Mesh& mesh = Self(self);
    // The indices are gathered in a temporary native list first, because the managed array needs
    // its length when it is made.
    dynamic_array<int32_t> indices{MemLabelId(kMemTempAlloc)};
    mesh.GetIndices(indices, static_cast<uint32_t>(subMesh), applyBaseVertex);
    ScriptingArrayPtr array = ScriptingArrayNew(ScriptingClassFromName(ScriptingGetCorlib(), "System", "Int32"),
                                                sizeof(int32_t), indices.size());
    // With no indices the zero-length array is returned as it is; there is nothing to copy.
    if (!indices.empty())
        std::memcpy(ScriptingArrayElementPtr(array, 0, sizeof(int32_t)), indices.data(),
                    indices.size() * sizeof(int32_t));
    return array;
}

// Whether the mesh took the indices; a refusal is logged by the mesh.
bool SetIndicesImpl(ScriptingObjectPtr self, int32_t subMesh, int32_t topology, ScriptingArrayPtr indices,
                    int32_t count, bool calculateBounds, int32_t baseVertex)
{
    Mesh& mesh = Self(self);
    // -1 means that the indices replace everything: the mesh is cut to a single sub-mesh first,
    // and the indices then go into sub-mesh 0.
    if (subMesh == -1)
    {
        mesh.SetSubMeshCount(1, true);
        subMesh = 0;
    }
    const void* data = indices != nullptr ? ScriptingArrayElementPtr(indices, 0, sizeof(int32_t)) : nullptr;
    // The bounds option is a negative one: the mesh recalculates unless the flag is set, so
    // calculateBounds = true adds nothing. The 32-bit flag tells the mesh how to read `data`,
    // which comes from an array of int.
    const uint32_t options = kSetIndices32Bit | (calculateBounds ? 0u : kSetIndicesDontRecalculateBounds);
    return mesh.SetIndices(data, count > 0 ? static_cast<uint32_t>(count) : 0, static_cast<uint32_t>(subMesh), topology,
                           options, static_cast<uint32_t>(baseVertex));
}

int32_t GetSubMeshCount(ScriptingObjectPtr self) { return static_cast<int32_t>(Self(self).GetSubMeshCount()); }

// The bounds cross through a pointer supplied by the caller, as the managed side's injected form
// expects, and not as a return value.
void GetBounds(ScriptingObjectPtr self, AABB* bounds) { *bounds = Self(self).GetBounds(); }

void SetBounds(ScriptingObjectPtr self, const AABB* bounds) { Self(self).SetBounds(*bounds); }

void ClearImpl(ScriptingObjectPtr self, bool keepVertexLayout) { Self(self).Clear(keepVertexLayout); }

void RecalculateBoundsImpl(ScriptingObjectPtr self) { Self(self).RecalculateBounds(); }

void RecalculateNormalsImpl(ScriptingObjectPtr self) { Self(self).RecalculateNormals(); }

void MarkDynamicImpl(ScriptingObjectPtr self) { Self(self).MarkDynamic(); }

bool GetCanAccess(ScriptingObjectPtr self) { return Self(self).GetCanAccess(); }

int32_t GetBlendShapeIndex(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    const Mesh& mesh = Self(self);
    // A null managed string is passed on as null, which the look-up answers with -1, the same as
    // for an unknown name.
    ScriptingStringArgument text(name);
    return mesh.FindBlendShapeChannelByName(text.ToUTF8OrNull());
}

// Adjacent string literals join, so MESH_CALL("HasChannel", HasChannel) registers
// "VorunEngine.Mesh::HasChannel".
#define MESH_CALL(member, function)                                                                                    \
    {                                                                                                                  \
        "VorunEngine.Mesh::" member, reinterpret_cast<const void*>(&function)                                          \
    }
// The names must match the managed members exactly. As the cast drops each function's type, a
// changed parameter has to be changed on the managed side as well; the compiler will not notice a
// mismatch.
const InternalCallDefinition kMeshCalls[] = {
    MESH_CALL("Internal_Create", InternalCreate),
    MESH_CALL("SetArrayForChannelImpl", SetArrayForChannelImpl),
    MESH_CALL("GetAllocArrayFromChannelImpl", GetAllocArrayFromChannelImpl),
    MESH_CALL("HasChannel", HasChannel),
    MESH_CALL("PrintErrorCantAccessChannel", PrintErrorCantAccessChannel),
    MESH_CALL("GetIndicesImpl", GetIndicesImpl),
    MESH_CALL("SetIndicesImpl", SetIndicesImpl),
    MESH_CALL("get_subMeshCount", GetSubMeshCount),
    MESH_CALL("get_bounds_Injected", GetBounds),
    MESH_CALL("set_bounds_Injected", SetBounds),
    MESH_CALL("ClearImpl", ClearImpl),
    MESH_CALL("RecalculateBoundsImpl", RecalculateBoundsImpl),
    MESH_CALL("RecalculateNormalsImpl", RecalculateNormalsImpl),
    MESH_CALL("MarkDynamicImpl", MarkDynamicImpl),
    MESH_CALL("get_canAccess", GetCanAccess),
    MESH_CALL("GetBlendShapeIndex", GetBlendShapeIndex),
};
#undef MESH_CALL
const InternalCallTable g_MeshCalls(0, kMeshCalls, std::size(kMeshCalls));
} // namespace

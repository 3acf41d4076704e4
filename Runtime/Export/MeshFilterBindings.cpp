// The native side of the managed VorunEngine.MeshFilter: the mesh it hands to its game object's
// mesh renderer. A null or destroyed filter raises System.NullReferenceException with an empty
// message; a null mesh means none. Main thread.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
using Obj = ScriptingObjectPtr;

MeshFilter& Self(Obj self) { return *GetNativeObjectOrRaise<MeshFilter>(self); }

// The managed mesh's instance id.
void SetSharedMesh(Obj self, Obj mesh) { Self(self).SetSharedMesh(GetInstanceIDFromScriptingWrapper(mesh)); }

// The instance id of the managed mesh's live native object; 0 when it has none.
void SetMesh(Obj self, Obj mesh)
{
    MeshFilter& filter = Self(self);
    const auto* native = mesh != nullptr ? static_cast<const Object*>(ScriptingObjectGetCachedPtr(mesh)) : nullptr;
    filter.SetSharedMesh(native != nullptr ? native->GetInstanceID() : kInstanceIDNone);
}

#define MESH_FILTER_CALL(member, function)                                                                             \
    {                                                                                                                  \
        "VorunEngine.MeshFilter::" member, reinterpret_cast<const void*>(&function)                                    \
    }
const InternalCallDefinition kMeshFilterCalls[] = {
    MESH_FILTER_CALL("set_sharedMesh", SetSharedMesh),
    MESH_FILTER_CALL("set_mesh", SetMesh),
};
#undef MESH_FILTER_CALL
const InternalCallTable g_MeshFilterCalls(0, kMeshFilterCalls, std::size(kMeshFilterCalls));
} // namespace

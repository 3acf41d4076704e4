// The native side of the managed VorunEngine.SkinnedMeshRenderer: its mesh and its blend-shape
// weights. A null or destroyed renderer raises System.NullReferenceException with an empty
// message. Main thread.
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
using Obj = ScriptingObjectPtr;

SkinnedMeshRenderer& Self(Obj self) { return *GetNativeObjectOrRaise<SkinnedMeshRenderer>(self); }

// The mesh's wrapper, or null when the renderer has no mesh.
Obj GetSharedMesh(Obj self)
{
    Mesh* mesh = Self(self).GetMesh();
    return mesh != nullptr ? ScriptingWrapperForObject(mesh) : nullptr;
}

// An index at or past the mesh's blend-shape count is logged by the renderer.
void SetBlendShapeWeight(Obj self, int32_t index, float value) { Self(self).SetBlendShapeWeight(index, value); }

const InternalCallDefinition kSkinnedMeshRendererCalls[] = {
    {"VorunEngine.SkinnedMeshRenderer::get_sharedMesh", reinterpret_cast<const void*>(&GetSharedMesh)},
    {"VorunEngine.SkinnedMeshRenderer::SetBlendShapeWeight", reinterpret_cast<const void*>(&SetBlendShapeWeight)},
};
const InternalCallTable g_SkinnedMeshRendererCalls(0, kSkinnedMeshRendererCalls, std::size(kSkinnedMeshRendererCalls));
} // namespace

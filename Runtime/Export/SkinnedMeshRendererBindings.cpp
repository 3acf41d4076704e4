// The native side of the managed VorunEngine.SkinnedMeshRenderer's mesh and blend-shape weights.
// A null or destroyed wrapper raises System.NullReferenceException. Main thread.
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
SkinnedMeshRenderer& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<SkinnedMeshRenderer>(self); }

ScriptingObjectPtr GetSharedMesh(ScriptingObjectPtr self)
{
    Mesh* mesh = Self(self).GetMesh();
    return mesh != nullptr ? ScriptingWrapperForObject(mesh) : nullptr;
}

// An index outside the mesh's blend shapes is logged by the renderer.
void SetBlendShapeWeight(ScriptingObjectPtr self, int32_t index, float weight)
{
    Self(self).SetBlendShapeWeight(index, weight);
}

const InternalCallDefinition kSkinnedMeshRendererCalls[] = {
    {"VorunEngine.SkinnedMeshRenderer::get_sharedMesh", reinterpret_cast<const void*>(&GetSharedMesh)},
    {"VorunEngine.SkinnedMeshRenderer::SetBlendShapeWeight", reinterpret_cast<const void*>(&SetBlendShapeWeight)},
};
const InternalCallTable g_SkinnedMeshRendererCalls(0, kSkinnedMeshRendererCalls, std::size(kSkinnedMeshRendererCalls));
} // namespace

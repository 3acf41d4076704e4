#pragma once
// The meshes of a text component by material index, shared by its update-cycle operations: the
// text's own for 0, the sub-mesh object's otherwise, and the hand-over of a mesh to the canvas
// renderer that draws it (the 3D text has none). Main thread.
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_WorldText.h"

namespace Managed::Quillo
{
// The sub-mesh object at i, null past the array or when missing or destroyed.
template <class Sub> Sub* SubMeshAt(TorvicArrayOf<Sub*>* subs, int32_t i)
{
    if (subs == nullptr || i < 0 || i >= TorvicArrayLength(subs))
        return nullptr;
    Sub* sub = TorvicArrayAt(subs, i);
    return VorunEngine::Object::op_Implicit(sub) ? sub : nullptr;
}

// Null when the sub-mesh object of i is missing.
template <class Text> VorunEngine::Mesh* MeshAt(Text* text, int32_t i)
{
    if (i == 0)
        return text->mesh;
    auto* sub = SubMeshAt(text->subTextObjects, i);
    return sub == nullptr ? nullptr : sub->get_mesh();
}

inline void HandToRenderer(QLR_WorldText*, int32_t, VorunEngine::Mesh*) {}
// Nothing for a sub-mesh object that is missing.
inline void HandToRenderer(QLR_CanvasText* text, int32_t i, VorunEngine::Mesh* mesh)
{
    if (i == 0)
    {
        text->get_canvasRenderer()->SetMesh(mesh);
        return;
    }
    if (QLR_ChildMeshUI* sub = SubMeshAt(text->subTextObjects, i))
        sub->get_canvasRenderer()->SetMesh(mesh);
}
} // namespace Managed::Quillo

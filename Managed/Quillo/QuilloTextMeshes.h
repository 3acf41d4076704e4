#pragma once
// The meshes of a text component by material index, shared by its update-cycle and material
// operations: the text's own for 0, the sub-mesh object's otherwise, the hand-over of a mesh to
// the canvas renderer that draws it (the 3D text has none) and the 3D text's renderer. Main thread.
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"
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

// The renderer of the 3D text's object; System.NullReferenceException when it has none.
inline VorunEngine::Renderer* RendererOf(QLR_WorldText* text)
{
    return NotNull(text->GetComponent<VorunEngine::Renderer>());
}

// The padding the text's current material needs, through the variant's slot.
inline float MaterialPadding(QLR_Text* text)
{
    return TorvicCallVirtual<static_cast<float (QLR_Text::*)()>(&QLR_Text::GetMaterialPadding)>(text);
}
} // namespace Managed::Quillo

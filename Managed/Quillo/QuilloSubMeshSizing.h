#pragma once
// The sizing both text variants run after resolving elements: each material entry from 1 on gets
// its sub-mesh object (made when missing or destroyed), the entry's material and assets unless
// the object draws them already, and every entry its mesh buffers. SubMesh is QLR_ChildMesh or
// QLR_ChildMeshUI; Variant supplies the three points where the variants differ. Main thread.
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"

namespace Managed::Quillo
{
inline bool SameMainTexture(VorunEngine::Material* a, VorunEngine::Material* b)
{
    VorunEngine::Texture* first = a->GetTexture(QLR_ShaderProperties::MainTextureId);
    VorunEngine::Texture* second = b->GetTexture(QLR_ShaderProperties::MainTextureId);
    return first != nullptr && second != nullptr && first->GetInstanceID() == second->GetInstanceID();
}

template <class SubMesh> void ApplyEntryMaterial(SubMesh* sub, const MaterialReference& entry)
{
    using VorunEngine::Object;
    const bool drawsIt = Object::op_Implicit(sub->sharedMaterial) &&
                         sub->sharedMaterial->GetInstanceID() == entry.material->GetInstanceID();
    if (!drawsIt)
    {
        sub->isDefaultMaterial = entry.isDefaultMaterial;
        if (!(entry.isDefaultMaterial && Object::op_Implicit(sub->sharedMaterial) &&
              SameMainTexture(sub->sharedMaterial, entry.material)))
        {
            sub->set_sharedMaterial(entry.material);
            sub->fontAsset = entry.fontAsset;
            sub->spriteAsset = entry.spriteAsset;
        }
    }
    if (entry.isFallbackMaterial)
    {
        sub->set_fallbackMaterial(entry.material);
        sub->fallbackSourceMaterial = entry.fallbackMaterial;
    }
}

// Variant: Add(text, entry) makes the sub-mesh object, Placed(text, object) adjusts it, Emptied(text,
// object, index) empties one beyond the table, Box(text) tells whether characters are boxes.
template <class Variant, class SubMesh> int32_t SizeSubMeshes(QLR_Text* text, TorvicArrayOf<SubMesh*>*& subTextObjects)
{
    using VorunEngine::Object;
    QLR_TextInfo* info = text->textInfo;
    const int32_t m = info->materialCount;
    if (subTextObjects == nullptr || TorvicArrayLength(subTextObjects) < m)
        QLR_TextInfo::ResizeArray(subTextObjects, VorunEngine::Mathf::NextPowerOfTwo(m + 1));
    const bool box = Variant::Box(text);
    for (int32_t j = 0; j < m; ++j)
    {
        const MaterialReference entry = TorvicArrayAt(text->materialReferences, j);
        VorunEngine::Mesh* target = text->mesh;
        if (j >= 1)
        {
            SubMesh*& sub = TorvicArrayAt(subTextObjects, j);
            if (!Object::op_Implicit(sub))
            {
                sub = Variant::Add(text, entry);
                TorvicArrayAt(info->meshInfo, j).vertices = nullptr;
            }
            Variant::Placed(text, sub);
            ApplyEntryMaterial(sub, entry);
            target = sub->get_mesh();
        }
        text->SizeMeshBuffers(j, target, box);
    }
    for (int32_t g = m; g < TorvicArrayLength(subTextObjects); ++g)
    {
        SubMesh* sub = TorvicArrayAt(subTextObjects, g);
        if (!Object::op_Implicit(sub))
            break;
        if (g < TorvicArrayLength(info->meshInfo))
            Variant::Emptied(text, sub, g);
    }
    return text->totalCharacterCount;
}
} // namespace Managed::Quillo

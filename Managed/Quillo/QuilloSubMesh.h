#pragma once
// What the 3D and the UI sub-mesh components share: the material state of one further material of
// a text (private copy, shared material, reference-counted fallback) with the padding it implies,
// the owner's change mark, the object's name and its mesh. The component S gives the fields and
// three notifications: StoreSharedMaterial, PushMaterial and PushVerticesAndMaterial. Materials are
// compared by instance identity. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/Quillo/QLR_ChildMesh.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_Text.h"

#include <string>

namespace Managed::Quillo
{
// The hide flags of every object a text makes for itself.
inline constexpr int32_t kSubMeshHideFlags = 61;

inline bool QuilloSameMaterial(VorunEngine::Material* a, VorunEngine::Material* b)
{
    return a != nullptr && b != nullptr && a->GetInstanceID() == b->GetInstanceID();
}

// The padding of the material for the owner's flags; System.NullReferenceException without one.
inline float QuilloSubMeshPadding(QLR_Text* owner, VorunEngine::Material* material)
{
    if (owner == nullptr)
        TorvicRaiseNullReference();
    return QLR_ShaderProperties::ComputePadding(material, owner->extraQuadPadding, owner->boldInUse);
}

// A change on a sub-mesh re-parses and rebuilds the whole text.
inline void QuilloMarkOwnerChanged(QLR_Text* owner)
{
    if (owner == nullptr)
        return;
    if (!owner->propertiesChanged)
        owner->set_propertiesChanged(true);
    TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkGeometryDirty>(owner);
}

// The private copy of the source, made when there is none or it was made from another material,
// now drawn with. System.ArgumentNullException when a copy of null must be made,
// System.NullReferenceException for null otherwise; the fields stay as they were.
template <class S> VorunEngine::Material* QuilloSubMeshMaterialInstance(S* self, VorunEngine::Material* source)
{
    if (self->material == nullptr)
        self->material = QLR_ChildMesh::CreateMaterialInstance(source);
    else
    {
        if (source == nullptr)
            TorvicRaiseNullReference();
        if (self->material->GetInstanceID() != source->GetInstanceID())
            self->material = QLR_ChildMesh::CreateMaterialInstance(source);
    }
    self->StoreSharedMaterial(self->material);
    self->padding = QuilloSubMeshPadding(self->textComponent, self->sharedMaterial);
    self->PushVerticesAndMaterial();
    return self->sharedMaterial;
}

// A null material raises System.ArgumentNullException and changes nothing.
template <class S> void QuilloSubMeshSetMaterial(S* self, VorunEngine::Material* value)
{
    if (value == nullptr)
        TorvicRaiseArgumentNull("value");
    if (QuilloSameMaterial(self->sharedMaterial, value))
        return;
    self->material = value;
    self->StoreSharedMaterial(value);
    self->padding = QuilloSubMeshPadding(self->textComponent, value);
    self->PushVerticesAndMaterial();
}

template <class S> void QuilloSubMeshSetSharedMaterial(S* self, VorunEngine::Material* value)
{
    self->StoreSharedMaterial(value);
    self->padding = QuilloSubMeshPadding(self->textComponent, value);
    self->PushMaterial();
}

template <class S> void QuilloSubMeshSetFallbackMaterial(S* self, VorunEngine::Material* value)
{
    if (self->fallbackMaterial == value)
        return;
    if (self->fallbackMaterial != nullptr)
        QLR_MaterialManager::ReleaseFallbackMaterial(self->fallbackMaterial);
    self->fallbackMaterial = value;
    QLR_MaterialManager::RetainFallbackMaterial(value);
    QuilloSubMeshSetSharedMaterial(self, value);
}

// The reference the fallback material holds goes back to the material manager.
template <class S> void QuilloSubMeshReleaseFallback(S* self)
{
    if (self->fallbackMaterial == nullptr)
        return;
    QLR_MaterialManager::ReleaseFallbackMaterial(self->fallbackMaterial);
    self->fallbackMaterial = nullptr;
}

// prefix + the material's name + the shared suffix.
TorvicString* QuilloSubMeshName(const char16_t* prefix, VorunEngine::Material* material);
// A new mesh with the hide flags of the text's own objects.
VorunEngine::Mesh* QuilloNewSubMeshMesh();
} // namespace Managed::Quillo

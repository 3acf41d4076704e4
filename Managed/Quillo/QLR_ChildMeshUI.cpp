/*
 * Draws one further material of a UI text through a child graphic that covers the text.
 * AddChildMeshUI builds the child, copies the material reference into it and pushes the material
 * to the canvas renderer. Later material changes pass through MarkMaterialDirty, which pushes at
 * once and leaves a flag for Rebuild, while geometry changes are only reported to the owner text.
 * The material setters hand over to the QuilloSubMesh helpers, which report back through
 * StoreSharedMaterial and the Push methods. Stencil and fallback materials are held at the
 * material manager and given back in OnDisable or OnDestroy.
 */
#include "Managed/Quillo/QLR_ChildMeshUI.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/Quillo/QLR_CanvasRebuildQueue.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloSubMesh.h"

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Object;
using VorunEngine::UI::Graphic;
using VorunEngine::UI::MaskAwareGraphic;
// False for null and also for a wrapper whose engine object has been destroyed, which a plain null
// check would let through.
bool LiveUIObject(Object* object) { return Object::op_Implicit(object); }
bool ActiveNow(Graphic* graphic)
{
    return TorvicCallVirtual<&VorunEngine::UIEvents::UIComponentBase::IsActive>(graphic);
}
} // namespace

// A null owner raises before anything is created, so no stray object is left behind.
QLR_ChildMeshUI* QLR_ChildMeshUI::AddChildMeshUI(QLR_Text* owner, MaterialReference reference)
{
    if (owner == nullptr)
        TorvicRaiseNullReference();
    // Passing the type at construction gives the object a rectangle transform from the start,
    // which the layout below depends on.
    auto* types = System::Collections::Generic::TorvicNewArrayOf<System::Type*>(1);
    TorvicArrayAt(types, 0) = VorunEngine::TypeOf<VorunEngine::RectTransform>();
    auto* child =
        reinterpret_cast<VorunEngine::GameObject*>(torvic_object_new(TorvicClassOf<VorunEngine::GameObject>()));
    if (child == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    child->Construct(QuilloSubMeshName(u"QLR Child Mesh UI [", reference.material), types);

    auto* rect = child->GetComponent<VorunEngine::RectTransform>();
    // False keeps the local values instead of the world placement, so the child follows the
    // owner's position, rotation and scale.
    rect->SetParent(owner->get_transform(), false);
    child->set_layer(owner->get_gameObject()->get_layer());
    // Anchors at the parent's corners with no size difference make the rectangle equal to the
    // owner's: under a 200 by 50 text the child is 200 by 50 and follows every resize.
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    rect->set_sizeDelta({0.0f, 0.0f});
    // With equal rectangles and pivots the local origins coincide, so vertices laid out for the
    // owner land in the same place when this child draws them.
    rect->set_pivot(owner->get_rectTransform()->get_pivot());

    // On an active object OnEnable runs inside this call, before the fields below are set, so it
    // must not rely on the owner or the shared material.
    auto* subMesh = child->AddComponent<QLR_ChildMeshUI>();
    // The engine refused the component (it names the reason in the log).
    if (!LiveUIObject(subMesh))
        TorvicRaiseNullReference();
    subMesh->get_canvasRenderer();
    subMesh->textComponent = owner;
    subMesh->materialReferenceIndex = reference.index;
    subMesh->fontAsset = reference.fontAsset;
    subMesh->spriteAsset = reference.spriteAsset;
    subMesh->isDefaultMaterial = reference.isDefaultMaterial;
    subMesh->StoreSharedMaterial(reference.material);
    // Reads the owner and the shared material, so it has to follow both assignments.
    subMesh->padding = subMesh->ComputePadding();
    // StoreSharedMaterial notifies nobody, so this is the call that brings the material to the
    // canvas renderer.
    TorvicCallVirtual<&Graphic::MarkMaterialDirty>(subMesh);
    return subMesh;
}

// Also makes a new mesh when the earlier one was destroyed from outside, so callers should not
// hold on to an old pointer.
VorunEngine::Mesh* QLR_ChildMeshUI::get_mesh()
{
    if (!LiveUIObject(mesh))
        mesh = QuilloNewSubMeshMesh();
    return mesh;
}

// The graphic base has a material field of its own. Both are written together, so code that reads
// the base field sees the same material.
void QLR_ChildMeshUI::StoreSharedMaterial(Material* value)
{
    sharedMaterial = value;
    m_Material = value;
}

VorunEngine::Material* QLR_ChildMeshUI::GetMaterialInstance(Material* source)
{
    return QuilloSubMeshMaterialInstance(this, source);
}

void QLR_ChildMeshUI::set_material(Material* value) { QuilloSubMeshSetMaterial(this, value); }
void QLR_ChildMeshUI::set_fallbackMaterial(Material* value) { QuilloSubMeshSetFallbackMaterial(this, value); }
void QLR_ChildMeshUI::SetSharedMaterial(Material* value) { QuilloSubMeshSetSharedMaterial(this, value); }
// Neither overload stores its result. UpdatePadding does, and it takes the two flags from its
// caller instead of from the owner.
float QLR_ChildMeshUI::ComputePadding() { return QuilloSubMeshPadding(textComponent, sharedMaterial); }
float QLR_ChildMeshUI::ComputePadding(Material* source) { return QuilloSubMeshPadding(textComponent, source); }

float QLR_ChildMeshUI::UpdatePadding(bool isExtraPadding, bool isUsingBold)
{
    padding = QLR_ShaderProperties::ComputePadding(sharedMaterial, isExtraPadding, isUsingBold);
    return padding;
}

// Reads back what ApplyMaterial last put in slot 0. Under a mask that can be the stencil variant
// and not the sharedMaterial field.
VorunEngine::Material* QLR_ChildMeshUI::GetSharedMaterial() { return get_canvasRenderer()->GetMaterial(0); }

// Needed when the owner's pivot moves, or the two local origins drift apart. While active it
// requires textComponent to be set.
void QLR_ChildMeshUI::SetPivotDirty()
{
    if (ActiveNow(this))
        get_rectTransform()->set_pivot(textComponent->get_rectTransform()->get_pivot());
}

void QLR_ChildMeshUI::PushVerticesAndMaterial()
{
    TorvicCallVirtual<&Graphic::MarkGeometryDirty>(this);
    TorvicCallVirtual<&Graphic::MarkMaterialDirty>(this);
}

void QLR_ChildMeshUI::MarkGeometryDirty()
{
    if (ActiveNow(this))
        QuilloMarkOwnerChanged(textComponent);
}

// The flag is raised before the push and stays raised after it, so Rebuild pushes once more.
// Listeners run last and find the renderer already updated. Unlike the geometry step, this one
// also runs while inactive.
void QLR_ChildMeshUI::MarkMaterialDirty()
{
    materialDirty = true;
    TorvicCallVirtual<&Graphic::ApplyMaterial>(this);
    if (materialDirtyListeners != nullptr)
        materialDirtyListeners->Invoke();
}

void QLR_ChildMeshUI::ApplyMaterial()
{
    VorunEngine::CanvasRenderer* renderer = get_canvasRenderer();
    if (renderer == nullptr)
        TorvicRaiseNullReference();
    // The slot has to exist before a material can be put into it.
    renderer->set_materialCount(1);
    // Asks for the render material and not the shared one, so that mask changes are included.
    // Without a shared material both this and the texture are null.
    renderer->SetMaterial(TorvicCallVirtual<&Graphic::get_renderMaterial>(this), 0);
    renderer->SetTexture(TorvicCallVirtual<&Graphic::get_mainTexture>(this));
}

// Only logs, leaving the mesh untouched. The length passed leaves out the terminating zero.
void QLR_ChildMeshUI::RebuildGeometry()
{
    static constexpr char kMessage[] = "A text's sub-mesh builds no geometry; its text uploads the mesh.";
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(torvic_string_new_utf8(kMessage, sizeof(kMessage) - 1)));
}

void QLR_ChildMeshUI::Rebuild(VorunEngine::UI::RebuildStage stage)
{
    if (stage != VorunEngine::UI::RebuildStage::BeforeRender || !materialDirty)
        return;
    TorvicCallVirtual<&Graphic::ApplyMaterial>(this);
    // Cleared only after the push, so if the push raises, the flag is still set for the next
    // rebuild.
    materialDirty = false;
}

// The modified material is returned without being stored, so sharedMaterial remains the unmasked
// one and can be modified afresh each time.
VorunEngine::Material* QLR_ChildMeshUI::get_renderMaterial()
{
    if (sharedMaterial == nullptr)
        return nullptr;
    return QLR_MaterialManager::ApplyMaterialModifiers(this, sharedMaterial);
}

VorunEngine::Texture* QLR_ChildMeshUI::get_mainTexture()
{
    if (sharedMaterial == nullptr)
        return nullptr;
    // Comes first because the property id read on the next line is set up by it.
    QLR_ShaderProperties::EnsureInitialized();
    return sharedMaterial->GetTexture(QLR_ShaderProperties::MainTextureId);
}

// Returns the base material unchanged at depth 0, and a stencil variant of it from depth 1 on. The
// depth is computed once and reused until RefreshMasking marks it stale.
VorunEngine::Material* QLR_ChildMeshUI::ModifyRenderMaterial(Material* baseMaterial)
{
    // The stencil value (the text's own reference bits) is kept where the graphic keeps its depth.
    if (stencilDirty)
    {
        stencilDepth = QLR_MaterialManager::ComputeStencilId(get_gameObject());
        stencilDirty = false;
    }
    if (stencilDepth < 1)
        return baseMaterial;
    // The new variant is acquired before the old one is released. If both are the same material,
    // its last reference is never dropped in between.
    Material* stencil = QLR_MaterialManager::AcquireStencilMaterial(baseMaterial, stencilDepth);
    if (stencilMaterial != nullptr)
        QLR_MaterialManager::ReleaseStencilMaterial(stencilMaterial);
    stencilMaterial = stencil;
    return stencilMaterial;
}

// Returning early leaves the culling state as it was. Without an owner the graphic is culled as
// usual, which covers the time before AddChildMeshUI has set it.
void QLR_ChildMeshUI::CullByRect(VorunEngine::Rect clipRect, bool validRect)
{
    if (textComponent != nullptr && textComponent->ignoreMaskCulling)
        return;
    MaskAwareGraphic::CullByRect(clipRect, validRect);
}

// The flag goes up first, so that any material push during the two calls below computes the
// stencil depth anew instead of using the old one.
void QLR_ChildMeshUI::RefreshMasking()
{
    stencilDirty = true;
    TorvicCallVirtual<&MaskAwareGraphic::RecalculateClip>(this);
    TorvicCallVirtual<&MaskAwareGraphic::RecalculateMask>(this);
}

void QLR_ChildMeshUI::OnEnable() { RefreshMasking(); }

// Leaves the rebuild queue first, so no queued rebuild reaches a graphic that has given its
// materials back.
void QLR_ChildMeshUI::OnDisable()
{
    QLR_CanvasRebuildQueue::Unregister(reinterpret_cast<VorunEngine::UI::IRebuildTarget*>(this));
    if (stencilMaterial != nullptr)
    {
        QLR_MaterialManager::ReleaseStencilMaterial(stencilMaterial);
        // Cleared so that OnDestroy, which follows a disable, does not release the same reference
        // twice.
        stencilMaterial = nullptr;
    }
    QuilloSubMeshReleaseFallback(this);
    MaskAwareGraphic::OnDisable();
}

void QLR_ChildMeshUI::OnDestroy()
{
    // The component owns its mesh and must destroy it, but the mesh may be gone already, hence the
    // check for life and not just for null.
    if (LiveUIObject(mesh))
        Object::DestroyImmediate(mesh);
    if (stencilMaterial != nullptr)
        QLR_MaterialManager::ReleaseStencilMaterial(stencilMaterial);
    stencilMaterial = nullptr;
    QuilloSubMeshReleaseFallback(this);
    TorvicCallVirtual<&MaskAwareGraphic::RecalculateClip>(this);
}

// A new parent can put the graphic under other masks. An inactive one skips this, as OnEnable does
// the same refresh later.
void QLR_ChildMeshUI::OnTransformParentChanged()
{
    if (ActiveNow(this))
        RefreshMasking();
}

// Registers the class for managed code. The quoted names are what managed lookups match, so
// renaming a C++ member does not rename its managed counterpart. The entries marked Virtual
// include the graphic operations that the code above calls through TorvicCallVirtual.
TORVIC_CLASS(kQuilloAssembly, QLR_ChildMeshUI, VorunEngine::UI::MaskAwareGraphic, "Quillo", "QLR_ChildMeshUI",
             kQuilloClass)
{
    using Self = QLR_ChildMeshUI;
    Field("fontAsset", &Self::fontAsset, kTorvicFieldPrivate);
    Field("spriteAsset", &Self::spriteAsset, kTorvicFieldPrivate);
    Field("material", &Self::material, kTorvicFieldPrivate);
    Field("sharedMaterial", &Self::sharedMaterial, kTorvicFieldPrivate);
    Field("fallbackMaterial", &Self::fallbackMaterial, kTorvicFieldPrivate);
    Field("fallbackSourceMaterial", &Self::fallbackSourceMaterial, kTorvicFieldPrivate);
    Field("isDefaultMaterial", &Self::isDefaultMaterial, kTorvicFieldPrivate);
    Field("padding", &Self::padding, kTorvicFieldPrivate);
    Field("mesh", &Self::mesh, kTorvicFieldPrivate);
    Field("textComponent", &Self::textComponent, kTorvicFieldPrivate);
    Field("materialReferenceIndex", &Self::materialReferenceIndex, kTorvicFieldPrivate);
    Constructor<&Self::Construct>();
    Method<&Self::AddChildMeshUI>("AddChildMeshUI");
    Method<&Self::get_fontAsset>("get_fontAsset");
    Method<&Self::set_fontAsset>("set_fontAsset");
    Method<&Self::get_spriteAsset>("get_spriteAsset");
    Method<&Self::set_spriteAsset>("set_spriteAsset");
    Virtual<&Self::get_material>("get_material");
    Virtual<&Self::set_material>("set_material");
    Method<&Self::get_sharedMaterial>("get_sharedMaterial");
    Method<&Self::set_sharedMaterial>("set_sharedMaterial");
    Method<&Self::get_fallbackMaterial>("get_fallbackMaterial");
    Method<&Self::set_fallbackMaterial>("set_fallbackMaterial");
    Method<&Self::get_fallbackSourceMaterial>("get_fallbackSourceMaterial");
    Method<&Self::set_fallbackSourceMaterial>("set_fallbackSourceMaterial");
    Method<&Self::get_isDefaultMaterial>("get_isDefaultMaterial");
    Method<&Self::set_isDefaultMaterial>("set_isDefaultMaterial");
    Method<&Self::get_padding>("get_padding");
    Method<&Self::set_padding>("set_padding");
    Method<&Self::get_mesh>("get_mesh");
    Method<&Self::get_textComponent>("get_textComponent");
    Method<&Self::GetMaterialInstance>("GetMaterialInstance");
    Method<&Self::SetSharedMaterial>("SetSharedMaterial");
    // The casts choose between the two overloads, whose plain address would be ambiguous; both
    // share one managed name and differ by parameter.
    Method<static_cast<float (Self::*)()>(&Self::ComputePadding)>("ComputePadding");
    Method<static_cast<float (Self::*)(VorunEngine::Material*)>(&Self::ComputePadding)>("ComputePadding");
    Method<&Self::UpdatePadding>("UpdatePadding");
    Method<&Self::GetSharedMaterial>("GetSharedMaterial");
    Method<&Self::SetPivotDirty>("SetPivotDirty");
    Virtual<&Self::MarkAllDirty>("MarkAllDirty");
    Virtual<&Self::MarkLayoutDirty>("MarkLayoutDirty");
    Virtual<&Self::MarkGeometryDirty>("MarkGeometryDirty");
    Virtual<&Self::MarkMaterialDirty>("MarkMaterialDirty");
    Virtual<&Self::ApplyMaterial>("ApplyMaterial", kTorvicMethodFamily);
    Virtual<&Self::RebuildGeometry>("RebuildGeometry", kTorvicMethodFamily);
    Virtual<&Self::Rebuild>("Rebuild");
    Virtual<&Self::get_renderMaterial>("get_renderMaterial");
    Virtual<&Self::get_mainTexture>("get_mainTexture");
    Virtual<&Self::ModifyRenderMaterial>("ModifyRenderMaterial");
    Virtual<&Self::CullByRect>("CullByRect");
    Virtual<&Self::OnEnable>("OnEnable", kTorvicMethodFamily);
    Virtual<&Self::OnDisable>("OnDisable", kTorvicMethodFamily);
    Virtual<&Self::OnDestroy>("OnDestroy", kTorvicMethodFamily);
    Virtual<&Self::OnTransformParentChanged>("OnTransformParentChanged", kTorvicMethodFamily);
    Method<&Self::RefreshMasking>("RefreshMasking", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo

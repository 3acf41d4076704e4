#pragma once
// Quillo.QLR_ChildMeshUI: the UI graphic on a child object of a UI text that draws one further
// material of the text with its own canvas renderer, over the owner's rectangle. It owns the mesh
// of one mesh-info entry and that entry's material state and takes part in masks as any maskable
// graphic, with stencil materials of the text's material manager; it builds no geometry (the owner
// uploads its mesh). Its material-dirty flag and canvas renderer are the graphic's own. Main
// thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/Quillo/MaterialReference.h"
#include "Managed/UI/UIMaskAwareGraphic.h"

namespace Managed::Quillo
{
struct QLR_FontAsset;
struct QLR_SpriteAsset;
struct QLR_Text;

struct QLR_ChildMeshUI : VorunEngine::UI::MaskAwareGraphic
{
    using Material = VorunEngine::Material;

    QLR_FontAsset* fontAsset;
    QLR_SpriteAsset* spriteAsset;
    // The private copy, made on request.
    Material* material;
    Material* sharedMaterial;
    Material* fallbackMaterial;
    Material* fallbackSourceMaterial;
    bool isDefaultMaterial;
    float padding;
    VorunEngine::Mesh* mesh;
    QLR_Text* textComponent;
    int32_t materialReferenceIndex;

    void Construct() { MaskAwareGraphic::Construct(); }

    // The child object covering the owner's rectangle, drawing the reference's material.
    static QLR_ChildMeshUI* AddChildMeshUI(QLR_Text* owner, MaterialReference reference);

    QLR_FontAsset* get_fontAsset() { return fontAsset; }
    void set_fontAsset(QLR_FontAsset* value) { fontAsset = value; }
    QLR_SpriteAsset* get_spriteAsset() { return spriteAsset; }
    void set_spriteAsset(QLR_SpriteAsset* value) { spriteAsset = value; }
    Material* get_material() { return GetMaterialInstance(sharedMaterial); }
    // Nothing when the value is the shared material already; null raises
    // System.ArgumentNullException.
    void set_material(Material* value);
    Material* get_sharedMaterial() { return sharedMaterial; }
    void set_sharedMaterial(Material* value) { SetSharedMaterial(value); }
    Material* get_fallbackMaterial() { return fallbackMaterial; }
    void set_fallbackMaterial(Material* value);
    Material* get_fallbackSourceMaterial() { return fallbackSourceMaterial; }
    void set_fallbackSourceMaterial(Material* value) { fallbackSourceMaterial = value; }
    bool get_isDefaultMaterial() { return isDefaultMaterial; }
    void set_isDefaultMaterial(bool value) { isDefaultMaterial = value; }
    float get_padding() { return padding; }
    void set_padding(float value) { padding = value; }
    // Made on first use.
    VorunEngine::Mesh* get_mesh();
    QLR_Text* get_textComponent() { return textComponent; }

    Material* GetMaterialInstance(Material* source);
    void SetSharedMaterial(Material* value);
    // For the owner's padding flags; System.NullReferenceException without an owner.
    float ComputePadding();
    float ComputePadding(Material* source);
    float UpdatePadding(bool isExtraPadding, bool isUsingBold);
    Material* GetSharedMaterial();
    // While active: the rectangle takes the owner's pivot.
    void SetPivotDirty();

    // The graphic's operations. Geometry: the owner is marked changed and rebuilds; material:
    // pushed at once and again at the next pre-render stage; all and layout: nothing.
    void MarkAllDirty() {}
    void MarkLayoutDirty() {}
    void MarkGeometryDirty();
    void MarkMaterialDirty();
    void ApplyMaterial();
    void RebuildGeometry();
    void Rebuild(VorunEngine::UI::RebuildStage stage);
    Material* get_renderMaterial();
    VorunEngine::Texture* get_mainTexture();
    Material* ModifyRenderMaterial(Material* baseMaterial);
    // Never culled by a rectangle mask while the owner ignores mask culling.
    void CullByRect(VorunEngine::Rect clipRect, bool validRect);

    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnTransformParentChanged();

    // The notifications the shared material steps use.
    void StoreSharedMaterial(Material* value);
    void PushMaterial() { TorvicCallVirtual<&VorunEngine::UI::Graphic::MarkMaterialDirty>(this); }
    void PushVerticesAndMaterial();

    // Internal step, registered as a private member.
    void RefreshMasking();
};
} // namespace Managed::Quillo

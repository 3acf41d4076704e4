#pragma once
// Quillo.QLR_ChildMesh: the component on a child object of a 3D text that draws one further
// material of the text (a fallback font's atlas, a sprite sheet) with its own mesh filter and mesh
// renderer. It owns the mesh of one mesh-info entry and that entry's material state; the text lays
// out and uploads. The fallback material's reference is held at the material manager from when it
// is set until the component is disabled or destroyed. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/Quillo/MaterialReference.h"

namespace Managed::Quillo
{
struct QLR_FontAsset;
struct QLR_SpriteAsset;
struct QLR_Text;

// The suffix of a private copy's name.
inline constexpr char kMaterialInstanceSuffix[] = " (Instance)";

struct QLR_ChildMesh : VorunEngine::MonoBehaviour
{
    using Material = VorunEngine::Material;

    QLR_FontAsset* fontAsset;
    QLR_SpriteAsset* spriteAsset;
    // The private copy, made on request.
    Material* material;
    // What the object draws with.
    Material* sharedMaterial;
    Material* fallbackMaterial;
    Material* fallbackSourceMaterial;
    bool isDefaultMaterial;
    float padding;
    VorunEngine::Renderer* renderer;
    VorunEngine::MeshFilter* meshFilter;
    VorunEngine::Mesh* mesh;
    VorunEngine::BoxCollider* boxCollider;
    QLR_Text* textComponent;

    void Construct() { MonoBehaviour::Construct(); }

    // The child object under the owner, drawing the reference's material at the owner's sorting.
    static QLR_ChildMesh* AddChildMesh(QLR_Text* owner, MaterialReference reference);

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
    // Fetched on first use. Without a renderer or a mesh filter (taken away) nothing is drawn.
    VorunEngine::Renderer* get_renderer();
    VorunEngine::MeshFilter* get_meshFilter();
    // Made on first use and given to the mesh filter.
    VorunEngine::Mesh* get_mesh();
    // The object's box collider, else a new one with a kinematic rigid body, so that moving the
    // text moves the collider without the body falling; null when the engine refuses it.
    VorunEngine::BoxCollider* get_boxCollider();
    QLR_Text* get_textComponent() { return textComponent; }

    // The private copy of the source (made when there is none or it was made from another), now
    // drawn with. System.ArgumentNullException when a copy of null must be made,
    // System.NullReferenceException for null otherwise; the fields stay as they were.
    Material* GetMaterialInstance(Material* source);
    // A copy with the source's keywords, named after it with the instance suffix.
    static Material* CreateMaterialInstance(Material* source);
    void SetSharedMaterial(Material* value);
    // For the owner's padding flags; System.NullReferenceException without an owner.
    float ComputePadding();
    float UpdatePadding(bool isExtraPadding, bool isUsingBold);
    // While enabled: the owner parses and rebuilds.
    void SetVerticesDirty();
    void SetMaterialDirty() { UpdateMaterial(); }
    void UpdateMaterial();
    Material* GetSharedMaterial();
    // Fits the box collider around the x and y extent of the mesh's first vertexCount vertices,
    // 0.1 deep; a count beyond the mesh's vertices raises System.IndexOutOfRangeException.
    void UpdateCollider(int32_t vertexCount);
    void DestroySelf();

    void OnEnable();
    void OnDisable();
    void OnDestroy();

    // The notifications the shared material steps use.
    void StoreSharedMaterial(Material* value) { sharedMaterial = value; }
    void PushMaterial() { UpdateMaterial(); }
    void PushVerticesAndMaterial();
};
} // namespace Managed::Quillo

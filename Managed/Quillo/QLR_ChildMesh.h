#pragma once
// Quillo.QLR_ChildMesh: the component on a child object of a 3D text that draws one further
// material of the text: its font and sprite asset and its materials. The layout's members of the
// component (padding, renderer, mesh, text component) come with the text. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::Quillo
{
struct QLR_FontAsset;
struct QLR_SpriteAsset;

// The suffix of a private copy's name.
inline constexpr char kMaterialInstanceSuffix[] = " (Instance)";

struct QLR_ChildMesh : VorunEngine::MonoBehaviour
{
    QLR_FontAsset* fontAsset;
    QLR_SpriteAsset* spriteAsset;
    // The private copy, made on request.
    VorunEngine::Material* material;
    // What the object draws with.
    VorunEngine::Material* sharedMaterial;

    void Construct() { MonoBehaviour::Construct(); }

    QLR_FontAsset* get_fontAsset() { return fontAsset; }
    void set_fontAsset(QLR_FontAsset* value) { fontAsset = value; }
    QLR_SpriteAsset* get_spriteAsset() { return spriteAsset; }
    void set_spriteAsset(QLR_SpriteAsset* value) { spriteAsset = value; }
    VorunEngine::Material* get_material() { return GetMaterialInstance(sharedMaterial); }

    // The private copy of the source (made when there is none or it was made from another), now
    // drawn with. System.ArgumentNullException when a copy of null must be made,
    // System.NullReferenceException for null otherwise; the fields stay as they were.
    VorunEngine::Material* GetMaterialInstance(VorunEngine::Material* source);
    // A copy with the source's keywords, named after it with the instance suffix.
    static VorunEngine::Material* CreateMaterialInstance(VorunEngine::Material* source);
};
} // namespace Managed::Quillo

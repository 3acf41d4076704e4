#pragma once
// Quillo.QLR_MaterialReferenceManager: the process-wide registry of the fonts, sprite assets,
// materials and colour gradients that texts name, keyed by name hash. Entries are never removed.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::Quillo
{
struct QLR_ColorGradient;
struct QLR_FontAsset;
struct QLR_SpriteAsset;

struct QLR_MaterialReferenceManager : System::Object
{
    template <class T> using ByHash = System::Collections::Generic::Dictionary<int32_t, T*>;

    ByHash<VorunEngine::Material>* m_Materials;
    ByHash<QLR_FontAsset>* m_FontAssets;
    ByHash<QLR_SpriteAsset>* m_SpriteAssets;
    ByHash<QLR_ColorGradient>* m_ColorGradients;

    static inline QLR_MaterialReferenceManager* s_Instance = nullptr;

    void Construct();
    static QLR_MaterialReferenceManager* get_instance();

    // A new font with its material under the font's material hash; System.ArgumentException when
    // that hash is taken already (the font stays registered).
    static void AddFontAsset(QLR_FontAsset* fontAsset);
    static void AddSpriteAsset(QLR_SpriteAsset* spriteAsset);
    // Also gives the asset the hash when its own is 0.
    static void AddSpriteAsset(int32_t hashCode, QLR_SpriteAsset* spriteAsset);
    // System.ArgumentException when the hash is taken.
    static void AddFontMaterial(int32_t hashCode, VorunEngine::Material* material);
    static void AddColorGradient(int32_t hashCode, QLR_ColorGradient* gradient);
    static bool ContainsFontAsset(QLR_FontAsset* fontAsset);
    static bool TryGetFontAsset(int32_t hashCode, QLR_FontAsset*& fontAsset);
    static bool TryGetSpriteAsset(int32_t hashCode, QLR_SpriteAsset*& spriteAsset);
    static bool TryGetColorGradient(int32_t hashCode, QLR_ColorGradient*& gradient);
    static bool TryGetMaterial(int32_t hashCode, VorunEngine::Material*& material);
};
} // namespace Managed::Quillo

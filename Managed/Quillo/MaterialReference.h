#pragma once
// Quillo.MaterialReference: one material a text draws with, its font or sprite asset, and the
// number of characters laid out with it. A text keeps an array of them and a dictionary from
// material instance id to array index; AddForFont and AddForSprite fill both. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_FontAsset;
struct QLR_SpriteAsset;

struct MaterialReference
{
    using IndexByMaterial = System::Collections::Generic::Dictionary<int32_t, int32_t>;

    int32_t index;
    QLR_FontAsset* fontAsset;
    QLR_SpriteAsset* spriteAsset;
    VorunEngine::Material* material;
    bool isDefaultMaterial;
    bool isFallbackMaterial;
    VorunEngine::Material* fallbackMaterial;
    float padding;
    int32_t referenceCount;

    // System.NullReferenceException for a null material or font, or a font without a material.
    void Construct(int32_t index, QLR_FontAsset* fontAsset, QLR_SpriteAsset* spriteAsset,
                   VorunEngine::Material* material, float padding);
    // Whether a record before the first one without a font holds the font.
    static bool Contains(TorvicArrayOf<MaterialReference>* materialReferences, QLR_FontAsset* fontAsset);
    // The material's index, its record filled when new. The array is not grown: an index past its
    // end raises System.IndexOutOfRangeException after the dictionary entry was added.
    static int32_t AddForFont(VorunEngine::Material* material, QLR_FontAsset* fontAsset,
                              TorvicArrayOf<MaterialReference>* materialReferences,
                              IndexByMaterial* materialReferenceIndexLookup);
    // The same with the font of record 0, for a sprite asset's own material.
    static int32_t AddForSprite(VorunEngine::Material* material, QLR_SpriteAsset* spriteAsset,
                                TorvicArrayOf<MaterialReference>* materialReferences,
                                IndexByMaterial* materialReferenceIndexLookup);
};
} // namespace Managed::Quillo

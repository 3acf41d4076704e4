/*
 * Gives each material of a text a stable index and fills the record at that index. AddForFont and
 * AddForSprite both ask IndexFor for the index, and write a record through Fill only when the
 * material is new. The dictionary and the array therefore have to be passed as a pair, and cleared
 * as a pair, or indices will point at the wrong records. Construct builds a single record without
 * touching either collection.
 */
#include "Managed/Quillo/MaterialReference.h"

#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
namespace
{
// Instance id of the font's own material, compared with a drawn material's id to decide
// isDefaultMaterial.
int32_t FontMaterialId(QLR_FontAsset* fontAsset)
{
    if (fontAsset == nullptr || fontAsset->material == nullptr)
        TorvicRaiseNullReference();
    return fontAsset->material->GetInstanceID();
}

// Steps 1 to 3: the known index, or the next one with the dictionary entry added.
int32_t IndexFor(VorunEngine::Material* material, MaterialReference::IndexByMaterial* lookup, bool& added)
{
    if (material == nullptr || lookup == nullptr)
        TorvicRaiseNullReference();
    const int32_t id = material->GetInstanceID();
    int32_t index = 0;
    added = !lookup->TryGetValue(id, index);
    if (added)
    {
        // The dictionary's count includes freed slots, so the live number of entries is count less
        // freeCount: 5 slots with 2 freed give index 3. It is taken before Add, which would
        // otherwise shift the index by one.
        index = lookup->count - lookup->freeCount;
        lookup->Add(id, index);
    }
    return index;
}

// Leaves padding, isFallbackMaterial and fallbackMaterial alone, so values the caller put in an
// array record survive; Construct sets those three itself.
void Fill(MaterialReference& record, int32_t index, QLR_FontAsset* fontAsset, QLR_SpriteAsset* spriteAsset,
          VorunEngine::Material* material, bool isDefaultMaterial)
{
    record.index = index;
    record.fontAsset = fontAsset;
    record.spriteAsset = spriteAsset;
    record.material = material;
    record.isDefaultMaterial = isDefaultMaterial;
    record.referenceCount = 0;
}
} // namespace

void MaterialReference::Construct(int32_t referenceIndex, QLR_FontAsset* font, QLR_SpriteAsset* sprites,
                                  VorunEngine::Material* drawnWith, float materialPadding)
{
    if (drawnWith == nullptr)
        TorvicRaiseNullReference();
    // The arguments are evaluated before Fill writes, so a null font or a font without a material
    // raises while the record is still unchanged.
    Fill(*this, referenceIndex, font, sprites, drawnWith, drawnWith->GetInstanceID() == FontMaterialId(font));
    isFallbackMaterial = false;
    fallbackMaterial = nullptr;
    padding = materialPadding;
}

bool MaterialReference::Contains(TorvicArrayOf<MaterialReference>* materialReferences, QLR_FontAsset* font)
{
    if (materialReferences == nullptr || font == nullptr)
        TorvicRaiseNullReference();
    const int32_t id = font->GetInstanceID();
    for (int32_t i = 0; i < TorvicArrayLength(materialReferences); ++i)
    {
        QLR_FontAsset* listed = TorvicArrayAt(materialReferences, i).fontAsset;
        // A record without a font marks the end of the used part, so records have to be filled
        // from 0 without gaps.
        if (!VorunEngine::Object::op_Implicit(listed))
            return false;
        if (listed->GetInstanceID() == id)
            return true;
    }
    return false;
}

int32_t MaterialReference::AddForFont(VorunEngine::Material* material, QLR_FontAsset* fontAsset,
                                      TorvicArrayOf<MaterialReference>* materialReferences,
                                      IndexByMaterial* materialReferenceIndexLookup)
{
    bool added = false;
    const int32_t index = IndexFor(material, materialReferenceIndexLookup, added);
    // A known material keeps the record of its first use, even when it now comes with another
    // font; fontAsset is not looked at in that case.
    if (!added)
        return index;
    const bool isDefault = material->GetInstanceID() == FontMaterialId(fontAsset);
    Fill(TorvicArrayAt(materialReferences, index), index, fontAsset, nullptr, material, isDefault);
    return index;
}

int32_t MaterialReference::AddForSprite(VorunEngine::Material* material, QLR_SpriteAsset* spriteAsset,
                                        TorvicArrayOf<MaterialReference>* materialReferences,
                                        IndexByMaterial* materialReferenceIndexLookup)
{
    bool added = false;
    const int32_t index = IndexFor(material, materialReferenceIndexLookup, added);
    if (!added)
        return index;
    // Record 0 has to hold the text's font before the first sprite material is added, and the
    // array cannot be empty.
    QLR_FontAsset* font = TorvicArrayAt(materialReferences, 0).fontAsset;
    // The material counts as default without a comparison, as it is taken to be the sprite asset's
    // own.
    Fill(TorvicArrayAt(materialReferences, index), index, font, spriteAsset, material, true);
    return index;
}

TORVIC_CLASS(kQuilloAssembly, MaterialReference, System::ValueType, "Quillo", "MaterialReference", kQuilloValueType)
{
    Field("index", &MaterialReference::index);
    Field("fontAsset", &MaterialReference::fontAsset);
    Field("spriteAsset", &MaterialReference::spriteAsset);
    Field("material", &MaterialReference::material);
    Field("isDefaultMaterial", &MaterialReference::isDefaultMaterial);
    Field("isFallbackMaterial", &MaterialReference::isFallbackMaterial);
    Field("fallbackMaterial", &MaterialReference::fallbackMaterial);
    Field("padding", &MaterialReference::padding);
    Field("referenceCount", &MaterialReference::referenceCount);
    Constructor<&MaterialReference::Construct>();
    Method<&MaterialReference::Contains>("Contains");
    Method<&MaterialReference::AddForFont>("AddForFont");
    Method<&MaterialReference::AddForSprite>("AddForSprite");
}
} // namespace Managed::Quillo

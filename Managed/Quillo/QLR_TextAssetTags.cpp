// QLR_Text's font, material, colour-gradient and sprite tags. Named assets are found by the value
// hash in the package's registry; a name met for the first time is loaded from the resources under
// the settings' folder and registered. Without a settings asset there is no folder, and a name the
// registry lacks is rejected. Main thread.
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_MaterialReferenceManager.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_SpriteAnimator.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"

#include <string>

namespace Managed::Quillo
{
namespace
{
using Registry = QLR_MaterialReferenceManager;
using VorunEngine::Material;
using VorunEngine::Object;

constexpr float kNoNumber = -9999.0f;

// Record 0 holds the tag's own value and the following ones its attributes. The reference points
// into the text's array, so writing through it changes the text.
TagAttribute& Record(QLR_Text& text, int32_t r) { return TorvicArrayAt(text.tagAttributes, r); }
bool IsDefault(int32_t valueHash)
{
    // Only these two spellings are compared; another one goes on to the registry and the resources
    // like an ordinary name.
    return valueHash == TagValueHash("default") || valueHash == TagValueHash("Default");
}

// The resource at the settings' folder followed by the record's value text; null without settings.
template <class T> T* LoadNamed(QLR_Text& text, const TagAttribute& record, TorvicString* (*folder)())
{
    // Checked before the folder getter is called, so the getters run only when a settings instance
    // exists.
    if (QLR_Settings::get_instance() == nullptr)
        return nullptr;
    std::u16string path;
    // Folder and name are joined without a separator: "Fonts/" and "Body" give "Fonts/Body", so
    // the folder text has to end in its own slash. A null folder leaves the name alone as the
    // path.
    if (TorvicString* prefix = folder(); prefix != nullptr)
        path.assign(prefix->chars, prefix->chars + prefix->length);
    for (int32_t i = 0; i < record.valueLength; ++i)
        path += TorvicArrayAt(text.tagChars, record.valueStartIndex + i);
    return VorunEngine::Resources::Load<T>(torvic_string_new_utf16(path.data(), static_cast<int32_t>(path.size())));
}

// Size 36 on a face of point size 90 and scale 1 gives 0.4, or 0.04 when the text is not
// orthographic. It reads currentFontAsset, so a font change has to be stored before the call.
void ApplyFontScale(QLR_Text& text)
{
    QLR_FaceInfo* face = NotNull(NotNull(text.currentFontAsset)->m_FaceInfo);
    text.fontScale = text.currentFontSize / face->pointSize * face->scale * (text.orthographic ? 1.0f : 0.1f);
}

// The index must already be in the reference table. The closing tags restore their state from what
// this stack's Remove returns.
void PushEntry(QLR_Text& text, int32_t index)
{
    text.materialReferenceStack.Add(TorvicArrayAt(text.materialReferences, index));
}
int32_t FontMaterialIndex(QLR_Text& text, Material* material, QLR_FontAsset* font)
{
    return MaterialReference::AddForFont(material, font, text.materialReferences, text.materialReferenceIndexLookup);
}

// Looks in the registry first and in the font folder second. A failed load is not registered, so
// the same name is looked up in the resources again next time.
Material* FindMaterial(QLR_Text& text, const TagAttribute& record)
{
    Material* material = nullptr;
    if (Registry::TryGetMaterial(record.valueHash, material))
        return material;
    material = LoadNamed<Material>(text, record, &QLR_Settings::get_fontAssetFolder);
    if (material != nullptr)
        Registry::AddFontMaterial(record.valueHash, material);
    return material;
}

// Finds both font and material before it changes the text's current state, so a rejected tag
// leaves font, material, scale and stack as they were.
bool OpenFont(QLR_Text& text)
{
    const TagAttribute& value = Record(text, 0);
    if (IsDefault(value.valueHash))
    {
        // Entry 0 of the reference table stands for the default, so its index is known and nothing
        // has to be looked up or added.
        const MaterialReference& entry = TorvicArrayAt(text.materialReferences, 0);
        text.currentFontAsset = entry.fontAsset;
        text.currentMaterial = entry.material;
        text.currentMaterialIndex = 0;
        ApplyFontScale(text);
        PushEntry(text, 0);
        return true;
    }
    QLR_FontAsset* font = nullptr;
    if (!Registry::TryGetFontAsset(value.valueHash, font))
    {
        font = LoadNamed<QLR_FontAsset>(text, value, &QLR_Settings::get_fontAssetFolder);
        if (font == nullptr)
            return false;
        // Happens before the attribute is checked, so a font stays registered even when the tag is
        // then rejected for its material.
        Registry::AddFontAsset(font);
    }
    const TagAttribute& attribute = Record(text, 1);
    Material* material = nullptr;
    // Both hashes at 0 mean that no attribute was written, and the font's own material is used.
    // Any attribute other than material rejects the tag.
    if (attribute.nameHash != 0 || attribute.valueHash != 0)
    {
        if (attribute.nameHash != TagNameHash("material") && attribute.nameHash != TagNameHash("MATERIAL"))
            return false;
        material = FindMaterial(text, attribute);
        if (material == nullptr)
            return false;
    }
    else
        material = font->material;
    text.currentMaterial = material;
    // The index has to be known before the push, which copies nothing but the table entry at that
    // index.
    text.currentMaterialIndex = FontMaterialIndex(text, material, font);
    PushEntry(text, text.currentMaterialIndex);
    text.currentFontAsset = font;
    ApplyFontScale(text);
    return true;
}

// Restores font, material and index together from one stack entry. The scale is then worked out
// again, since it depends on the face of the restored font.
void CloseFont(QLR_Text& text)
{
    const MaterialReference entry = text.materialReferenceStack.Remove();
    text.currentFontAsset = entry.fontAsset;
    text.currentMaterial = entry.material;
    text.currentMaterialIndex = entry.index;
    ApplyFontScale(text);
}

// Changes material and index but neither font nor scale. An unknown name returns false before
// anything in the text is changed.
bool OpenMaterial(QLR_Text& text)
{
    const TagAttribute& value = Record(text, 0);
    if (IsDefault(value.valueHash))
    {
        text.currentMaterial = TorvicArrayAt(text.materialReferences, 0).material;
        text.currentMaterialIndex = 0;
        PushEntry(text, 0);
        return true;
    }
    Material* material = FindMaterial(text, value);
    if (material == nullptr)
        return false;
    text.currentMaterial = material;
    // The entry is requested for this material paired with the font in effect, so the result
    // depends on any font tag applied before.
    text.currentMaterialIndex = FontMaterialIndex(text, material, text.currentFontAsset);
    PushEntry(text, text.currentMaterialIndex);
    return true;
}

// Gradients have a stack of their own and no entry in the material reference table. The preset is
// set and pushed together, and the closing tag sets it to whatever Remove returns.
bool OpenGradient(QLR_Text& text)
{
    const TagAttribute& value = Record(text, 0);
    QLR_ColorGradient* gradient = nullptr;
    if (!Registry::TryGetColorGradient(value.valueHash, gradient))
    {
        gradient = LoadNamed<QLR_ColorGradient>(text, value, &QLR_Settings::get_colorGradientFolder);
        if (gradient == nullptr)
            return false;
        Registry::AddColorGradient(value.valueHash, gradient);
    }
    text.colorGradientPreset = gradient;
    text.colorGradientStack.Add(gradient);
    return true;
}

// The asset of a sprite tag without a name: the component's, else the one found before, else the
// settings' global one, else the built-in one.
QLR_SpriteAsset* UnnamedSpriteAsset(QLR_Text& text)
{
    if (Object::op_Implicit(text.spriteAsset))
        return text.spriteAsset;
    if (Object::op_Implicit(text.defaultSpriteAssetCache))
        return text.defaultSpriteAssetCache;
    QLR_SpriteAsset* global =
        QLR_Settings::get_instance() != nullptr ? QLR_Settings::get_defaultSpriteAsset() : nullptr;
    // The result is kept on the text, so the settings and the built-in asset are consulted again
    // only once the kept asset no longer passes the test above. The component's own asset is never
    // stored here, so a change to it takes effect at the next tag.
    text.defaultSpriteAssetCache = Object::op_Implicit(global) ? global : QLR_SpriteAsset::get_defaultAsset();
    return text.defaultSpriteAssetCache;
}

// Returns null when neither registry nor resources have the name. The caller then rejects the tag
// instead of falling back to an unnamed asset.
QLR_SpriteAsset* NamedSpriteAsset(QLR_Text& text, const TagAttribute& value)
{
    QLR_SpriteAsset* asset = nullptr;
    if (Registry::TryGetSpriteAsset(value.valueHash, asset))
        return asset;
    asset = LoadNamed<QLR_SpriteAsset>(text, value, &QLR_Settings::get_spriteAssetFolder);
    if (asset != nullptr)
        Registry::AddSpriteAsset(value.valueHash, asset);
    return asset;
}

// A sprite index of the asset in effect, or nothing: -1 stands for none, lower ones are refused.
std::optional<int32_t> SpriteIndexOf(QLR_Text& text, float n)
{
    if (n == kNoNumber)
        return std::nullopt;
    const int32_t i = System::TruncateToInt32(n);
    const int32_t count = NotNull(NotNull(text.currentSpriteAsset)->m_SpriteList)->get_Count();
    // With three sprites, -1 to 2 pass. The fraction is already cut towards zero, so 2.7 counts as
    // 2 and -1.5 as -1.
    if (i < -1 || i > count - 1)
        return std::nullopt;
    return i;
}

// The search ends in the settings' global asset; without settings it ends after the fallbacks.
QLR_SpriteAsset* FindSpriteByName(QLR_SpriteAsset* asset, int32_t hash, int32_t& index)
{
    // The first search passes false and looks for a direct hit. The second, with true, is made
    // only if there are fallbacks or a settings instance to extend it.
    if (QLR_SpriteAsset* found = QLR_SpriteAsset::FindByNameHash(asset, hash, false, index))
        return found;
    auto* fallbacks = asset->m_FallbackSpriteAssets;
    const bool searchOn =
        (fallbacks != nullptr && fallbacks->get_Count() > 0) || QLR_Settings::get_instance() != nullptr;
    return searchOn ? QLR_SpriteAsset::FindByNameHash(asset, hash, true, index) : nullptr;
}

// Handles one record and returns false to reject the whole tag. Records are applied in their
// written order, so a name that switches the asset decides which sprite list a later index is
// checked against.
bool ReadSpriteAttribute(QLR_Text& text, const TagAttribute& record)
{
    switch (record.nameHash)
    {
        // The tag's own record passes through here too; its value has already been used by
        // PlaceSprite.
        QUILLO_TAG_CASES("sprite", "SPRITE") : return true;
        QUILLO_TAG_CASES("color", "COLOR")
            : text.spriteColor = QLR_Text::HexToColor32(text.tagChars, record.valueStartIndex, record.valueLength);
        return true;
        QUILLO_TAG_CASES("index", "INDEX")
            : if (const std::optional<int32_t> i = SpriteIndexOf(
                      text, QLR_Text::ParseNumber(text.tagChars, record.valueStartIndex, record.valueLength)))
        {
            text.spriteIndex = *i;
            return true;
        }
        return false;
        QUILLO_TAG_CASES("name", "NAME") :
        {
            int32_t i = -1;
            text.currentSpriteAsset = FindSpriteByName(text.currentSpriteAsset, record.valueHash, i);
            // Success is judged by the index, which starts at -1 and is set by the search, not by
            // the returned asset.
            if (i == -1)
                return false;
            text.spriteIndex = i;
            return true;
        }
        QUILLO_TAG_CASES("tint", "TINT")
            : text.tintSprite =
            QLR_Text::ParseNumber(text.tagChars, record.valueStartIndex, record.valueLength) != 0.0f;
        return true;
        QUILLO_TAG_CASES("anim", "ANIM") :
        {
            // Exactly three numbers are needed: "0,3,10" shows sprite 0 and hands 0, 3 and 10 to
            // the animator.
            const int32_t n = QLR_Text::ParseNumberList(text.tagChars, record.valueStartIndex, record.valueLength,
                                                        text.tagNumberList);
            if (n != 3)
                return false;
            const int32_t first = System::TruncateToInt32(TorvicArrayAt(text.tagNumberList, 0));
            if (first < -1)
                return false;
            text.spriteIndex = first;
            // The animation is started only while isParsingText is set; otherwise the tag just
            // selects its first sprite. characterCount tells the animator which element to
            // animate.
            if (text.isParsingText)
                text.GetSpriteAnimator()->DoSpriteAnimation(
                    text.characterCount, text.currentSpriteAsset, first,
                    System::TruncateToInt32(TorvicArrayAt(text.tagNumberList, 1)),
                    System::TruncateToInt32(TorvicArrayAt(text.tagNumberList, 2)));
            return true;
        }
    default: return false;
    }
}

// Settles the asset first, then the index, then the attributes, and adds the material last. The
// index starts at -1 so that a sprite from an earlier tag cannot count as this one's.
bool PlaceSprite(QLR_Text& text)
{
    text.spriteIndex = -1;
    const TagAttribute& value = Record(text, 0);
    // A value read as a hex colour is also taken as an asset name here. Other kinds leave the name
    // out and use the unnamed asset.
    if (value.valueType == TagValueKind::Literal || value.valueType == TagValueKind::HexColor)
    {
        QLR_SpriteAsset* named = NamedSpriteAsset(text, value);
        if (named == nullptr)
            return false;
        text.currentSpriteAsset = named;
    }
    else
    {
        text.currentSpriteAsset = UnnamedSpriteAsset(text);
        if (text.currentSpriteAsset == nullptr)
            return false;
    }
    // A number as the tag's value is a sprite index. This has to follow the choice of asset,
    // because the range check counts the sprites of currentSpriteAsset.
    if (value.valueType == TagValueKind::Numeric)
    {
        const std::optional<int32_t> i =
            SpriteIndexOf(text, QLR_Text::ParseNumber(text.tagChars, value.valueStartIndex, value.valueLength));
        if (!i)
            return false;
        text.spriteIndex = *i;
    }
    // The class has to be initialised before its static white is read.
    torvic_class_init(TorvicClassOf<QLR_Text>());
    // Colour and tint are reset before the attributes are read, so they do not carry over from an
    // earlier sprite and an attribute can still override them.
    text.spriteColor = QLR_Text::s_White32;
    text.tintSprite = false;
    // The records end at the first name hash of 0 or at the end of the array. The length is tested
    // first, so a full array is not read past its end.
    for (int32_t r = 0; r < TorvicArrayLength(text.tagAttributes) && Record(text, r).nameHash != 0; ++r)
        if (!ReadSpriteAttribute(text, Record(text, r)))
            return false;
    // An asset alone is not enough: the value, index, name or anim must have chosen a sprite.
    if (text.spriteIndex == -1)
        return false;
    // Reached only when every check has passed, so a rejected tag adds no reference and leaves the
    // element type alone. Nothing is pushed on the material stack, as no closing sprite tag is
    // handled here.
    text.currentMaterialIndex =
        MaterialReference::AddForSprite(text.currentSpriteAsset->material, text.currentSpriteAsset,
                                        text.materialReferences, text.materialReferenceIndexLookup);
    text.textElementType = 1;
    return true;
}
} // namespace

// An empty result means the name is none of these tags, false that the tag was recognised but
// rejected, and true that it was applied. Closing tags cannot be rejected.
std::optional<bool> ApplyAssetTag(QLR_Text& text, int32_t nameHash)
{
    switch (nameHash)
    {
        QUILLO_TAG_CASES("font", "FONT") : return OpenFont(text);
        QUILLO_TAG_CASES("/font", "/FONT") : CloseFont(text);
        return true;
        QUILLO_TAG_CASES("material", "MATERIAL") : return OpenMaterial(text);
        QUILLO_TAG_CASES("/material", "/MATERIAL") :
        {
            // Only material and index are taken from the entry; its font is ignored, because the
            // opening tag did not change the font either.
            const MaterialReference entry = text.materialReferenceStack.Remove();
            text.currentMaterial = entry.material;
            text.currentMaterialIndex = entry.index;
            return true;
        }
        QUILLO_TAG_CASES("gradient", "GRADIENT") : return OpenGradient(text);
        QUILLO_TAG_CASES("/gradient", "/GRADIENT") : text.colorGradientPreset = text.colorGradientStack.Remove();
        return true;
        QUILLO_TAG_CASES("sprite", "SPRITE") : return PlaceSprite(text);
    default: return std::nullopt;
    }
}
} // namespace Managed::Quillo

/*
 * Keeps one settings object in s_Instance and reloads it from the resources when the pointer is
 * null or its object has been destroyed. A missing asset is handled in two ways: the Get methods
 * pass it on as null, while the getters in the header go through Instance, which raises. The
 * line-breaking table hangs off the settings object and is filled on demand from two text assets.
 * The block at the end describes the class, its stored fields and its methods to the runtime.
 */
#include "Managed/Quillo/QLR_Settings.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_StyleSheet.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloText.h"

namespace Managed::Quillo
{

namespace
{
// Shared by both loaders below, which differ only in what they do when this returns null. It
// leaves the cache to them.
QLR_Settings* LoadSettings() { return VorunEngine::Resources::Load<QLR_Settings>(QuilloText(kSettingsPath)); }
} // namespace

// The result of the load is stored even when it is null, so a destroyed object does not linger in
// the cache. The next call then finds null and searches the resources again, which means an asset
// that becomes available later is still picked up.
QLR_Settings* QLR_Settings::get_instance()
{
    // op_Implicit is false for null and also for a non-null pointer whose engine object was
    // destroyed; a comparison with nullptr would let the second case through.
    if (!VorunEngine::Object::op_Implicit(s_Instance))
        s_Instance = LoadSettings();
    return s_Instance;
}

// After the cached object is destroyed and the reload fails, this can return a pointer that is not
// null yet fails op_Implicit, where get_instance would return null.
QLR_Settings* QLR_Settings::LoadDefaultSettings()
{
    if (!VorunEngine::Object::op_Implicit(s_Instance))
        if (QLR_Settings* loaded = LoadSettings(); loaded != nullptr)
            s_Instance = loaded;
    return s_Instance;
}

QLR_Settings* QLR_Settings::GetSettings() { return get_instance(); }

// Null can mean that there is no settings asset or that the asset names no default font.
// get_defaultFontAsset raises in the first case, so it tells the two apart.
QLR_FontAsset* QLR_Settings::GetFontAsset()
{
    QLR_Settings* settings = get_instance();
    return settings != nullptr ? settings->m_defaultFontAsset : nullptr;
}

QLR_SpriteAsset* QLR_Settings::GetSpriteAsset()
{
    // Fetched once into a local, so the null test and the field read see the same object and at
    // most one load runs.
    QLR_Settings* settings = get_instance();
    return settings != nullptr ? settings->m_defaultSpriteAsset : nullptr;
}

QLR_StyleSheet* QLR_Settings::GetStyleSheet()
{
    QLR_Settings* settings = get_instance();
    return settings != nullptr ? settings->m_defaultStyleSheet : nullptr;
}

// A constant text, so it works without a settings asset.
TorvicString* QLR_Settings::get_version() { return QuilloText("1.0.0"); }

QLR_Settings* QLR_Settings::Instance()
{
    QLR_Settings* settings = get_instance();
    // A plain null test is enough here, because get_instance has already replaced a destroyed
    // object or set the cache to null.
    if (settings == nullptr)
        TorvicRaiseNullReference();
    return settings;
}

// The table pointer alone decides whether anything is built. Assigning other text assets to the
// two file fields after the first use changes nothing until LoadLineBreakingRules is called.
QLR_SettingsLineBreakingTable* QLR_Settings::get_lineBreakingRules()
{
    // Instance raises before the null-tolerant loader is reached, so the loader's silent return
    // cannot end in a null table here.
    if (Instance()->m_lineBreakingRules == nullptr)
        LoadLineBreakingRules();
    return Instance()->m_lineBreakingRules;
}

void QLR_Settings::LoadLineBreakingRules()
{
    QLR_Settings* settings = get_instance();
    if (settings == nullptr)
        return;
    // An existing table is kept and only its sets are replaced: code that holds the table sees the
    // new sets, while code that holds a set keeps the old one.
    if (settings->m_lineBreakingRules == nullptr)
        settings->m_lineBreakingRules = QuilloNew<QLR_SettingsLineBreakingTable>();
    settings->m_lineBreakingRules->leadingCharacters = GetCharacters(settings->m_leadingCharacters);
    settings->m_lineBreakingRules->followingCharacters = GetCharacters(settings->m_followingCharacters);
}

QLR_Settings::CharacterSet* QLR_Settings::GetCharacters(VorunEngine::TextAsset* file)
{
    // A new set is made on each call, so the caller gets an empty set rather than null when the
    // file is null, destroyed or without text.
    CharacterSet* characters = CharacterSet::New();
    TorvicString* text = VorunEngine::Object::op_Implicit(file) ? file->get_text() : nullptr;
    // Dictionary Add raises for a key that is already present, hence the ContainsKey test. The
    // text "!! !" adds '!' at index 0, skips index 1, adds the space at index 2 and skips index 3,
    // leaving two entries. A character outside the basic plane enters as its two surrogate halves.
    if (text != nullptr)
        for (int32_t i = 0; i < text->length; ++i)
            if (!characters->ContainsKey(text->chars[i]))
                characters->Add(text->chars[i], text->chars[i]);
    return characters;
}

TORVIC_CLASS(kQuilloAssembly, QLR_Settings, VorunEngine::ScriptableObject, "Quillo", "QLR_Settings", kQuilloClass)
{
    using VorunEngine::SerializeField;
    using Self = QLR_Settings;
    // The fields stay private to managed code; the SerializeField attribute beside this flag marks
    // them as data stored in the asset.
    constexpr uint16_t kStored = kTorvicFieldPrivate;
    Field("m_wordWrapping", &Self::m_wordWrapping, kStored).Attribute<SerializeField>();
    Field("m_kerning", &Self::m_kerning, kStored).Attribute<SerializeField>();
    Field("m_extraPadding", &Self::m_extraPadding, kStored).Attribute<SerializeField>();
    Field("m_tintSprites", &Self::m_tintSprites, kStored).Attribute<SerializeField>();
    Field("m_parseEscapeSequences", &Self::m_parseEscapeSequences, kStored).Attribute<SerializeField>();
    Field("m_missingCharacter", &Self::m_missingCharacter, kStored).Attribute<SerializeField>();
    Field("m_suppressWarnings", &Self::m_suppressWarnings, kStored).Attribute<SerializeField>();
    Field("m_defaultFontAsset", &Self::m_defaultFontAsset, kStored).Attribute<SerializeField>();
    Field("m_fontAssetFolder", &Self::m_fontAssetFolder, kStored).Attribute<SerializeField>();
    Field("m_defaultFontSize", &Self::m_defaultFontSize, kStored).Attribute<SerializeField>();
    Field("m_autoSizeMinRatio", &Self::m_autoSizeMinRatio, kStored).Attribute<SerializeField>();
    Field("m_autoSizeMaxRatio", &Self::m_autoSizeMaxRatio, kStored).Attribute<SerializeField>();
    Field("m_defaultContainerSizeA", &Self::m_defaultContainerSizeA, kStored).Attribute<SerializeField>();
    Field("m_defaultContainerSizeB", &Self::m_defaultContainerSizeB, kStored).Attribute<SerializeField>();
    Field("m_autoSizeContainer", &Self::m_autoSizeContainer, kStored).Attribute<SerializeField>();
    Field("m_fallbackFontAssets", &Self::m_fallbackFontAssets, kStored).Attribute<SerializeField>();
    Field("m_matchFallbackMaterial", &Self::m_matchFallbackMaterial, kStored).Attribute<SerializeField>();
    Field("m_defaultSpriteAsset", &Self::m_defaultSpriteAsset, kStored).Attribute<SerializeField>();
    Field("m_spriteAssetFolder", &Self::m_spriteAssetFolder, kStored).Attribute<SerializeField>();
    Field("m_colorGradientFolder", &Self::m_colorGradientFolder, kStored).Attribute<SerializeField>();
    Field("m_spareFlag", &Self::m_spareFlag, kStored).Attribute<SerializeField>();
    Field("m_defaultStyleSheet", &Self::m_defaultStyleSheet, kStored).Attribute<SerializeField>();
    Field("m_leadingCharacters", &Self::m_leadingCharacters, kStored).Attribute<SerializeField>();
    Field("m_followingCharacters", &Self::m_followingCharacters, kStored).Attribute<SerializeField>();
    // Derived from the two character files, so it is kept out of the stored data and built again
    // on demand.
    Field("m_lineBreakingRules", &Self::m_lineBreakingRules, kStored | kTorvicFieldNotSerialized);
    StaticField("s_Instance", &Self::s_Instance, kTorvicFieldPrivate);
    Constructor<&Self::Construct>();
    Method<&Self::get_instance>("get_instance");
    Method<&Self::LoadDefaultSettings>("LoadDefaultSettings");
    Method<&Self::GetSettings>("GetSettings");
    Method<&Self::GetFontAsset>("GetFontAsset");
    Method<&Self::GetSpriteAsset>("GetSpriteAsset");
    Method<&Self::GetStyleSheet>("GetStyleSheet");
    Method<&Self::get_version>("get_version");
    Method<&Self::get_wordWrapping>("get_wordWrapping");
    Method<&Self::get_kerning>("get_kerning");
    Method<&Self::get_extraPadding>("get_extraPadding");
    Method<&Self::get_tintSprites>("get_tintSprites");
    Method<&Self::get_parseEscapeSequences>("get_parseEscapeSequences");
    Method<&Self::get_missingCharacter>("get_missingCharacter");
    Method<&Self::get_suppressWarnings>("get_suppressWarnings");
    Method<&Self::get_defaultFontAsset>("get_defaultFontAsset");
    Method<&Self::get_fontAssetFolder>("get_fontAssetFolder");
    Method<&Self::get_defaultFontSize>("get_defaultFontSize");
    Method<&Self::get_autoSizeMinRatio>("get_autoSizeMinRatio");
    Method<&Self::get_autoSizeMaxRatio>("get_autoSizeMaxRatio");
    Method<&Self::get_defaultContainerSizeA>("get_defaultContainerSizeA");
    Method<&Self::get_defaultContainerSizeB>("get_defaultContainerSizeB");
    Method<&Self::get_autoSizeContainer>("get_autoSizeContainer");
    Method<&Self::get_fallbackFontAssets>("get_fallbackFontAssets");
    Method<&Self::get_matchFallbackMaterial>("get_matchFallbackMaterial");
    Method<&Self::get_defaultSpriteAsset>("get_defaultSpriteAsset");
    Method<&Self::get_spriteAssetFolder>("get_spriteAssetFolder");
    Method<&Self::get_colorGradientFolder>("get_colorGradientFolder");
    Method<&Self::get_spareFlag>("get_spareFlag");
    Method<&Self::set_spareFlag>("set_spareFlag");
    Method<&Self::get_defaultStyleSheet>("get_defaultStyleSheet");
    Method<&Self::get_leadingCharacters>("get_leadingCharacters");
    Method<&Self::get_followingCharacters>("get_followingCharacters");
    Method<&Self::get_lineBreakingRules>("get_lineBreakingRules");
    Method<&Self::LoadLineBreakingRules>("LoadLineBreakingRules");
    Method<&Self::GetCharacters>("GetCharacters");
    Method<&Self::Instance>("Instance", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo

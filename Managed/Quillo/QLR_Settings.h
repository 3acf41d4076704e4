#pragma once
// Quillo.QLR_Settings: the package's one settings asset, loaded from the resources on first use:
// defaults of new text components, the fallback fonts, default sprites and styles, resource
// folders, and the line-breaking character sets built from its two character files. Reached
// through static members only; the per-field getters need the asset. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleSprites.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/Quillo/QLR_SettingsLineBreakingTable.h"

namespace Managed::Quillo
{
struct QLR_FontAsset;
struct QLR_SpriteAsset;
struct QLR_StyleSheet;

// The resource path of the settings asset.
inline constexpr char kSettingsPath[] = "Quillo/Quillo Settings";

struct QLR_Settings : VorunEngine::ScriptableObject
{
    using FontList = System::Collections::Generic::List<QLR_FontAsset*>;
    using CharacterSet = QLR_SettingsLineBreakingTable::CharacterSet;

    bool m_wordWrapping;
    bool m_kerning;
    bool m_extraPadding;
    bool m_tintSprites;
    bool m_parseEscapeSequences;
    int32_t m_missingCharacter;
    bool m_suppressWarnings;
    QLR_FontAsset* m_defaultFontAsset;
    TorvicString* m_fontAssetFolder;
    float m_defaultFontSize;
    float m_autoSizeMinRatio;
    float m_autoSizeMaxRatio;
    VorunEngine::Vector2 m_defaultContainerSizeA;
    VorunEngine::Vector2 m_defaultContainerSizeB;
    bool m_autoSizeContainer;
    FontList* m_fallbackFontAssets;
    bool m_matchFallbackMaterial;
    QLR_SpriteAsset* m_defaultSpriteAsset;
    TorvicString* m_spriteAssetFolder;
    TorvicString* m_colorGradientFolder;
    bool m_spareFlag;
    QLR_StyleSheet* m_defaultStyleSheet;
    VorunEngine::TextAsset* m_leadingCharacters;
    VorunEngine::TextAsset* m_followingCharacters;
    QLR_SettingsLineBreakingTable* m_lineBreakingRules;

    static inline QLR_Settings* s_Instance = nullptr;

    void Construct() { ScriptableObject::Construct(); }

    // Loads when the cache is empty or destroyed; null when the resources hold none.
    static QLR_Settings* get_instance();
    // The same, except that a failed load keeps what was cached.
    static QLR_Settings* LoadDefaultSettings();
    static QLR_Settings* GetSettings();
    static QLR_FontAsset* GetFontAsset();
    static QLR_SpriteAsset* GetSpriteAsset();
    static QLR_StyleSheet* GetStyleSheet();
    static TorvicString* get_version();

    // System.NullReferenceException without a settings asset.
    static bool get_wordWrapping() { return Instance()->m_wordWrapping; }
    static bool get_kerning() { return Instance()->m_kerning; }
    static bool get_extraPadding() { return Instance()->m_extraPadding; }
    static bool get_tintSprites() { return Instance()->m_tintSprites; }
    static bool get_parseEscapeSequences() { return Instance()->m_parseEscapeSequences; }
    static int32_t get_missingCharacter() { return Instance()->m_missingCharacter; }
    static bool get_suppressWarnings() { return Instance()->m_suppressWarnings; }
    static QLR_FontAsset* get_defaultFontAsset() { return Instance()->m_defaultFontAsset; }
    static TorvicString* get_fontAssetFolder() { return Instance()->m_fontAssetFolder; }
    static float get_defaultFontSize() { return Instance()->m_defaultFontSize; }
    static float get_autoSizeMinRatio() { return Instance()->m_autoSizeMinRatio; }
    static float get_autoSizeMaxRatio() { return Instance()->m_autoSizeMaxRatio; }
    static VorunEngine::Vector2 get_defaultContainerSizeA() { return Instance()->m_defaultContainerSizeA; }
    static VorunEngine::Vector2 get_defaultContainerSizeB() { return Instance()->m_defaultContainerSizeB; }
    static bool get_autoSizeContainer() { return Instance()->m_autoSizeContainer; }
    static FontList* get_fallbackFontAssets() { return Instance()->m_fallbackFontAssets; }
    static bool get_matchFallbackMaterial() { return Instance()->m_matchFallbackMaterial; }
    static QLR_SpriteAsset* get_defaultSpriteAsset() { return Instance()->m_defaultSpriteAsset; }
    static TorvicString* get_spriteAssetFolder() { return Instance()->m_spriteAssetFolder; }
    static TorvicString* get_colorGradientFolder() { return Instance()->m_colorGradientFolder; }
    static bool get_spareFlag() { return Instance()->m_spareFlag; }
    static void set_spareFlag(bool value) { Instance()->m_spareFlag = value; }
    static QLR_StyleSheet* get_defaultStyleSheet() { return Instance()->m_defaultStyleSheet; }
    static VorunEngine::TextAsset* get_leadingCharacters() { return Instance()->m_leadingCharacters; }
    static VorunEngine::TextAsset* get_followingCharacters() { return Instance()->m_followingCharacters; }

    // Built on first use.
    static QLR_SettingsLineBreakingTable* get_lineBreakingRules();
    // Builds or rebuilds both sets; nothing without a settings asset.
    static void LoadLineBreakingRules();
    // Every distinct code unit of the file, line breaks included; empty for no file.
    static CharacterSet* GetCharacters(VorunEngine::TextAsset* file);

    // get_instance, raising System.NullReferenceException when there is none.
    static QLR_Settings* Instance();
};
} // namespace Managed::Quillo

#pragma once
// Quillo.QLR_FontAsset: the package's font: a glyph atlas and its material, the face metrics, the
// glyphs, kerning pairs, fallback fonts, fonts per weight and the style constants. At run time it
// builds its character table (with glyphs for spaces and control characters the atlas lacks) and
// its kerning lookup from the stored lists. Main thread.
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/Quillo/QLR_Asset.h"
#include "Managed/Quillo/QLR_FaceInfo.h"
#include "Managed/Quillo/QLR_FontBuildSettings.h"
#include "Managed/Quillo/QLR_FontWeights.h"
#include "Managed/Quillo/QLR_Glyph.h"
#include "Managed/Quillo/QLR_GlyphDescription.h"
#include "Managed/Quillo/QLR_KerningTable.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::Quillo
{
// The resource path of the built-in default font.
inline constexpr char kDefaultFontAssetPath[] = "Quillo/Fonts/Default Font Asset";

struct QLR_FontAsset : QLR_Asset
{
    using Glyphs = System::Collections::Generic::List<QLR_Glyph*>;
    using CharacterTable = System::Collections::Generic::Dictionary<int32_t, QLR_Glyph*>;
    using KerningLookup = System::Collections::Generic::Dictionary<int32_t, QLR_KerningPair*>;
    using FontList = System::Collections::Generic::List<QLR_FontAsset*>;
    using Characters = System::Collections::Generic::List<char16_t>;

    QLR_FaceInfo* m_FaceInfo;
    VorunEngine::Texture2D* m_Atlas;
    Glyphs* m_Glyphs;
    CharacterTable* m_CharacterTable;
    KerningLookup* m_KerningLookup;
    QLR_KerningTable* m_KerningTable;
    VorunEngine::Object* m_ExtraReference;
    FontList* m_FallbackFonts;
    QLR_FontBuildSettings m_BuildSettings;
    TorvicArrayOf<QLR_FontWeights>* m_FontWeights;
    TorvicArrayOf<int32_t>* m_CharacterCodes;
    float m_RegularWeight;
    float m_RegularSpacing;
    float m_BoldWeight;
    float m_BoldSpacing;
    uint8_t m_ItalicSlant;
    uint8_t m_TabMultiple;

    static inline QLR_FontAsset* s_DefaultFontAsset = nullptr;

    void Construct();

    // Loaded from the resources once, and again only after it was destroyed.
    static QLR_FontAsset* get_builtinDefault();
    QLR_FaceInfo* get_faceInfo() { return m_FaceInfo; }
    // Builds the lookups first when the table is missing.
    CharacterTable* get_characterTable();
    KerningLookup* get_kerningLookup() { return m_KerningLookup; }
    QLR_KerningTable* get_kerningTable() { return m_KerningTable; }
    void SetFaceInfo(QLR_FaceInfo* faceInfo) { m_FaceInfo = faceInfo; }
    // The glyphs sorted by code, their codes in the order given. System.NullReferenceException,
    // with the stored glyphs left as they were, without a face record or for a null array.
    void SetGlyphs(TorvicArrayOf<QLR_GlyphDescription*>* descriptions);
    void SetKerningTable(QLR_KerningTable* table) { m_KerningTable = table; }
    // Rebuilt from scratch; nothing without a face record. System.NullReferenceException without
    // a kerning table (after the character table) or a material (after both lookups).
    void BuildLookups();
    void SortGlyphs();

    // Without building: false while there is no character table.
    bool HasCharacter(int32_t character);
    bool HasCharacter(char16_t character);
    // Through the own fallbacks, the settings' fallbacks and the settings' default font; each font
    // is asked once, so fallback lists that refer back to each other end.
    bool HasCharacter(char16_t character, bool searchFallbacks);
    bool HasCharacters(TorvicString* text);
    bool FindMissingCharacters(TorvicString* text, Characters*& missingCharacters);
    static TorvicString* GetCharacterString(QLR_FontAsset* fontAsset);
    static TorvicArrayOf<int32_t>* GetCharacterCodes(QLR_FontAsset* fontAsset);

    static bool HasCharacterInFallbacks(QLR_FontAsset* fontAsset, char16_t character);
    // The fonts HasCharacter asked so far, by instance id.
    static inline System::Collections::Generic::List<int32_t>* s_CheckedFontAssets = nullptr;
    void SynthesizeControlGlyphs();
    void CompleteFaceInfo();
    void BuildKerningLookup();
};
} // namespace Managed::Quillo

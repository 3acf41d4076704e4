#pragma once
// The character table of a font: the serialized records, the sorted lookup over them, kerning
// pairs and the font's metrics. Owned by one Font; main thread.
#include "Modules/TextRendering/Text/CharacterInfo.h"
#include "Modules/TextRendering/Text/FontFaces.h"
#include "Modules/TextRendering/Text/FontTexturePacker.h"
#include "Modules/TextRendering/Text/TextFormat.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>

namespace TextRendering
{
class Font;

// m_ConvertCase of a font whose glyphs are rasterised on demand.
constexpr int32_t kDynamicFontConvertCase = -2;
// Character queries clamp sizes to this.
constexpr int32_t kMaxCharacterQuerySize = 500;

// Bits ClampOverrides reports.
enum FontOverrideErrors : uint32_t
{
    kFontSizeOverrideRefused = 1,
    kFontStyleOverrideRefused = 2,
};

struct KerningPair
{
    uint16_t first;
    uint16_t second;
    float value;
};

class FontCore
{
  public:
    FontCore(Font& owner, MemLabelId label);
    // Closes every cached face.
    ~FontCore();
    FontCore(const FontCore&) = delete;
    FontCore& operator=(const FontCore&) = delete;

    Font& GetOwner() const { return m_Owner; }
    bool IsDynamic() const { return m_ConvertCase == kDynamicFontConvertCase; }

    // Legacy pixel scales, the lookup, and for a dynamic font its family names.
    void OnLoaded(int32_t mode);
    int32_t ConvertCharacter(int32_t code) const;
    void ClampOverrides(int32_t& size, int32_t& style, uint32_t* errors) const;

    // All zero and false when the key is missing.
    bool GetCharacterInfo(int32_t code, int32_t size, int32_t style, float scale, Rectf& uv, Rectf& vert, bool& flipped,
                          uint32_t* errors = nullptr) const;
    float GetCharacterAdvance(int32_t code, int32_t size, int32_t style, float scale) const;
    // Stamps the current frame count on the record found.
    bool MarkCharacterUsed(int32_t code, int32_t size, int32_t style, float scale);
    bool HasCharacter(int32_t code, int32_t size, int32_t style);
    bool GetKerning(uint16_t first, uint16_t second, float& value) const;

    void AddCharacterInfo(CharacterInfo record);
    // Fresh indices and sizes written back; the first record of a key wins.
    void RebuildLookup();
    // The character during which the running advance first exceeds the offset; -1 at a zero
    // advance before that; the length when it never does. A dynamic font renders the text's
    // characters first (nominal size, plain style).
    int32_t CharacterIndexAtAdvance(const char16_t* text, size_t length, int32_t size, int32_t style, float offset);

    // Kept sorted by (first, second).
    dynamic_array<KerningPair> m_KerningValues;
    float m_Tracking = 1.0f;
    int32_t m_CharacterSpacing = 0;
    int32_t m_CharacterPadding = 1;
    int32_t m_AsciiStartOffset = 0;
    bool m_UseLegacyBoundsCalculation = false;
    bool m_ShouldRoundAdvanceValue = true;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    dynamic_array<CharacterInfo> m_CharacterRects;
    dynamic_array<char> m_FontData;
    dynamic_array<EngineString> m_FontNames;
    dynamic_array<InstanceID> m_FallbackFonts;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    int32_t m_FontRenderingMode = 0;
    FontFaceCache m_FaceCache;

    FontTexturePacker m_Packing;
    // Nesting of texture rebuilds: only the outermost one tells scripts.
    int32_t m_RebuildDepth = 0;

    // The embedded face under its family name (first in m_FontNames), and the metrics of the
    // first face of the names when the ascent is still 0.
    void LoadEmbeddedFaces();
    // Dynamic fonts: renders and packs the characters the text needs at its markup's sizes and
    // styles, growing and rebuilding the texture when it is full. False when they do not fit.
    bool RequestCharacters(const char16_t* text, size_t length, int32_t size, int32_t style,
                           const dynamic_array<TextFormatChange>* changes, float renderScale);
    // Dynamic fonts: an empty texture of the packing size, every glyph dropped. False when the
    // size exceeds the device's (logged) or the font has no Texture2D.
    bool ResetCachedTexture();
    // Scripts' texture-rebuilt notification, when the font has a managed wrapper.
    void NotifyTextureRebuilt();

  private:
    // The lookup key of a query, with size defaulting, clamping and override checks applied.
    CharacterInfo QueryKey(int32_t code, int32_t size, int32_t style, float scale, uint32_t* errors) const;
    const CharacterInfo* Find(const CharacterInfo& key) const;
    void InsertIntoLookup(const CharacterInfo& record);
    // Renders, packs and uploads one glyph; false when the texture is full.
    bool AddCharacterToTexture(uint32_t code, int32_t size, int32_t style, float renderScale);

    Font& m_Owner;
    MemLabelId m_Label;
    dynamic_array<CharacterInfo> m_Lookup;
};
} // namespace TextRendering

// Feeds arbitrary bytes to the rich-text package's assets: they build font assets (duplicate glyph
// codes and kerning pairs, missing face records, kerning tables and materials, fallback graphs with
// cycles and nulls), sprite assets with fallback cycles, a style sheet, the settings with their
// fallbacks and character files; then the lookups, both searches, the character tests and the
// style dictionary run over them. A managed exception is an answer, not a fault; anything else the
// sanitizers see is, and every search must end.
//
// The assets are managed objects over stand-in native halves (QuilloStandInNatives).
#include "Fuzz/FuzzCheck.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleSprites.h"
#include "Managed/Quillo/QLR_FontSearch.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_StyleSheet.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloStandInNatives.h"
#include "Platform/Torvic/TorvicException.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;
Managed::Quillo::QuilloStandInNatives* g_Made = nullptr;
using namespace Managed::Quillo;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

// The bytes, read front to back; zeros once they run out.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    // The position stops at the size, so reading on is harmless. Every count taken after the end
    // is 0, which lets the filling loops finish on short or empty input.
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Unit() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    // Quarter steps from -32 to 31.75, never NaN or infinite: byte 0xFF is -1 as a signed value
    // and gives -0.25.
    float Small() { return static_cast<float>(static_cast<int8_t>(Byte())) / 4.0f; }
    // The length is 0 to most units: with most 3, a length byte of 9 gives 9 % 4 = 1 unit. Units
    // are unfiltered, so lone surrogates and embedded zeros occur; the explicit length keeps the
    // zeros in the string.
    TorvicString* Text(size_t most)
    {
        std::u16string text;
        for (size_t n = Byte() % (most + 1); n > 0; --n)
            text += static_cast<char16_t>(Unit());
        return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
    }
};

// Runs one call; a managed exception that leaves it is one of the answers.
template <class F> void Answer(F&& call)
{
    // Only managed exceptions stop here; any other C++ exception passes through. A call that
    // throws may leave its work half done, and the later calls then run on that state.
    try
    {
        call();
    }
    catch (const TorvicManagedException&)
    {
    }
}

// Gives null, or a list of 0 to 3 entries drawn from the pool. The pool holds the asset being
// filled too, so self references, longer cycles and repeats arise. With a pool of 3, pick 8 gives
// pool[2], while pick 6 gives a null entry. The empty test comes before the modulo, which would
// otherwise divide by zero.
template <class List, class T> List* ListOf(Reader& in, const std::vector<T*>& pool)
{
    if (in.Byte() % 5 == 4)
        return nullptr;
    List* list = List::New();
    for (int32_t n = in.Byte() % 4; n > 0; --n)
    {
        const uint8_t pick = in.Byte();
        list->Add(pick % 7 == 6 || pool.empty() ? nullptr : pool[pick % pool.size()]);
    }
    return list;
}

// Sizes and scales may come out zero or negative, since Small is used unclamped.
QLR_FaceInfo* FaceOf(Reader& in)
{
    if (in.Byte() % 6 == 5)
        return nullptr;
    QLR_FaceInfo* face = QLR_FaceInfo::New();
    face->pointSize = in.Small();
    face->scale = in.Small();
    face->ascender = in.Small();
    face->descender = in.Small();
    face->capHeight = in.Small();
    face->strikethroughOffset = in.Small();
    face->padding = in.Small();
    return face;
}

// Every font must already exist when the first one is filled, because a fallback list can name
// fonts later in the vector.
void FillFont(Reader& in, QLR_FontAsset* font, Api::Material* material, const std::vector<QLR_FontAsset*>& fonts)
{
    font->m_FaceInfo = FaceOf(in);
    font->m_TabMultiple = in.Byte();
    font->m_Glyphs = QLR_FontAsset::Glyphs::New();
    for (int32_t n = in.Byte() % 12; n > 0; --n)
    {
        QLR_Glyph* glyph = g_Made->New<QLR_Glyph>();
        // Unless the first byte is divisible by 3, the id falls in 32 to 47. With up to 11 glyphs
        // in so narrow a range duplicates are common, and RunLookups draws half its codes from the
        // same range.
        glyph->id = in.Byte() % 3 == 0 ? static_cast<int32_t>(in.Unit()) : 32 + in.Byte() % 16;
        glyph->width = in.Small();
        glyph->xAdvance = in.Small();
        glyph->yOffset = in.Small();
        glyph->scale = in.Small();
        font->m_Glyphs->Add(glyph);
    }
    if (in.Byte() % 7 != 6)
    {
        font->m_KerningTable = QLR_KerningTable::New();
        for (int32_t n = in.Byte() % 6; n > 0; --n)
            font->m_KerningTable->kerningPairs->Add(QuilloNew<QLR_KerningPair>(
                static_cast<uint32_t>(in.Unit()), static_cast<uint32_t>(in.Byte() % 4), in.Small()));
    }
    font->material = in.Byte() % 6 == 5 ? nullptr : material;
    font->m_FallbackFonts = ListOf<QLR_FontAsset::FontList>(in, fonts);
}

void FillSprites(Reader& in, QLR_SpriteAsset* asset, const std::vector<QLR_SpriteAsset*>& assets)
{
    asset->m_SpriteList = in.Byte() % 8 == 7 ? nullptr : QLR_SpriteAsset::Sprites::New();
    // A null sprite list takes no count byte, so the next byte goes to the fallback list and the
    // loop never touches the null.
    for (int32_t n = asset->m_SpriteList != nullptr ? in.Byte() % 5 : 0; n > 0; --n)
    {
        QLR_Sprite* sprite = g_Made->New<QLR_Sprite>();
        // Both keys stay in 0 to 7, the range RunLookups searches, so hits and duplicate keys are
        // frequent.
        sprite->unicode = in.Byte() % 8;
        sprite->hashCode = in.Byte() % 8;
        asset->m_SpriteList->Add(sprite);
    }
    asset->m_FallbackSpriteAssets = ListOf<QLR_SpriteAsset::SpriteAssets>(in, assets);
}

QLR_StyleSheet* StylesOf(Reader& in)
{
    QLR_StyleSheet* sheet = g_Made->New<QLR_StyleSheet>();
    sheet->m_StyleList = QLR_StyleSheet::Styles::New(1);
    sheet->m_StyleDictionary = QLR_StyleSheet::StyleDictionary::New();
    for (int32_t n = in.Byte() % 5; n > 0; --n)
    {
        QLR_Style* style = QuilloNew<QLR_Style>();
        style->m_Name = in.Text(2);
        style->m_OpeningDefinition = in.Byte() % 9 == 8 ? nullptr : in.Text(6);
        style->m_ClosingDefinition = in.Text(6);
        sheet->m_StyleList->Add(style);
    }
    return sheet;
}

// Both vectors must be non-empty, as their sizes are used as divisors, and
// QLR_Settings::s_Instance must be set, as it is dereferenced below.
void RunLookups(Reader& in, const std::vector<QLR_FontAsset*>& fonts, const std::vector<QLR_SpriteAsset*>& sprites,
                QLR_StyleSheet* styles)
{
    for (QLR_FontAsset* font : fonts)
        Answer([&] { font->BuildLookups(); });
    // At least four rounds run, even when the input has run out.
    for (int32_t n = 4 + in.Byte() % 12; n > 0; --n)
    {
        QLR_FontAsset* font = fonts[in.Byte() % fonts.size()];
        const int32_t code = in.Byte() % 2 == 0 ? 32 + in.Byte() % 16 : static_cast<int32_t>(in.Unit());
        QLR_Glyph* glyph = nullptr;
        Answer(
            [&]
            {
                QLR_FontAsset* found = QLR_FontSearch::FindGlyph(font, code, glyph);
                // A font and a glyph must be found together or not at all. If the search throws,
                // this check is skipped.
                FUZZ_CHECK((found == nullptr) == (glyph == nullptr));
            });
        // The glyph is not reset here, so this search starts with whatever the one above left in
        // it.
        Answer([&] { QLR_FontSearch::FindGlyphInList(QLR_Settings::s_Instance->m_fallbackFontAssets, code, glyph); });
        Answer([&] { font->HasCharacter(static_cast<char16_t>(code), in.Byte() % 2 == 0); });
        TorvicString* text = in.Text(4);
        QLR_FontAsset::Characters* missing = nullptr;
        Answer([&] { font->HasCharacters(text); });
        Answer([&] { font->FindMissingCharacters(text, missing); });
        int32_t index = 0;
        QLR_SpriteAsset* asset = sprites[in.Byte() % sprites.size()];
        Answer([&] { QLR_SpriteAsset::FindByUnicode(asset, in.Byte() % 8, in.Byte() % 2 == 0, index); });
        Answer([&] { QLR_SpriteAsset::FindByNameHash(asset, in.Byte() % 8, in.Byte() % 2 == 0, index); });
    }
    Answer([&] { styles->LoadStyleDictionary(); });
    for (int32_t n = in.Byte() % 4; n > 0; --n)
    {
        Answer([&] { QLR_StyleSheet::GetStyle(in.Byte() % 8); });
        Answer([&] { styles->UpdateStyleKey(in.Byte() % 8, in.Byte() % 8); });
    }
    Answer([] { QLR_Settings::LoadLineBreakingRules(); });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made afresh for each input and declared first, so it outlives the other locals.
    QuilloStandInNatives made;
    g_Made = &made;
    Reader in{data, size};
    std::vector<QLR_FontAsset*> fonts;
    std::vector<QLR_SpriteAsset*> sprites;
    // At least one font and one sprite asset, as RunLookups requires.
    const int32_t fontCount = 1 + in.Byte() % 5;
    const int32_t spriteCount = 1 + in.Byte() % 4;
    // Reading the name and the flag in their own statements fixes their place in the input; C++
    // leaves the evaluation order of arguments within one call open.
    TorvicString* materialName = in.Text(3);
    const bool gradientScale = in.Byte() % 2 == 0;
    auto* material = made.NewEngineObject<Api::Material>(materialName, gradientScale, in.Small());
    for (int32_t i = 0; i < fontCount; ++i)
        fonts.push_back(made.NewEngineObject<QLR_FontAsset>(in.Text(3)));
    for (int32_t i = 0; i < spriteCount; ++i)
        sprites.push_back(made.NewEngineObject<QLR_SpriteAsset>(in.Text(2)));
    auto* settings = made.NewEngineObject<QLR_Settings>(in.Text(1));
    auto* leading = made.NewEngineObject<Api::TextAsset>(in.Text(8));
    auto* following = made.NewEngineObject<Api::TextAsset>(in.Text(8));

    // Filling waits until all assets are made, so that links can run in either direction.
    for (QLR_FontAsset* font : fonts)
        FillFont(in, font, material, fonts);
    for (QLR_SpriteAsset* asset : sprites)
        FillSprites(in, asset, sprites);
    settings->m_suppressWarnings = in.Byte() % 2 == 0;
    settings->m_fallbackFontAssets = ListOf<QLR_FontAsset::FontList>(in, fonts);
    // The second byte is read only when the first does not choose null, so the choice shifts
    // everything read after it.
    settings->m_defaultFontAsset = in.Byte() % 3 == 2 ? nullptr : fonts[in.Byte() % fonts.size()];
    settings->m_defaultSpriteAsset = in.Byte() % 3 == 2 ? nullptr : sprites[in.Byte() % sprites.size()];
    settings->m_leadingCharacters = in.Byte() % 4 == 3 ? nullptr : leading;
    settings->m_followingCharacters = following;
    QLR_StyleSheet* styles = StylesOf(in);
    settings->m_defaultStyleSheet = styles;
    QLR_Settings::s_Instance = settings;
    QLR_StyleSheet::s_Instance = styles;

    RunLookups(in, fonts, sprites, styles);

    // These statics outlive the call while the natives do not; clearing them keeps the next input
    // from starting with stale pointers.
    QLR_Settings::s_Instance = nullptr;
    QLR_StyleSheet::s_Instance = nullptr;
    g_Made = nullptr;
    return 0;
}

// The rich-text package's glyph search through a font with two fallback levels, next to FreeType's
// character-index lookup asking the same three faces in the same order, over the same 100,000
// characters, in one process. Each font asset holds one glyph per character its face maps; the
// characters are drawn once from a fixed seed, one in ten from those only the last face has.
#include "Managed/Quillo/QLR_FontSearch.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloStandInNatives.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using namespace Managed::Quillo;

// SharedInputs prepares everything on first use, outside the timed loops: it opens the three
// faces, makes a font asset from the codes of each, chains the assets as fallbacks and draws the
// characters. Both benchmarks then read those same inputs. Each counts its hits and aborts unless
// every character was found, so neither can look fast by missing some.
constexpr int kCharacters = 100000;
// The order is the search order for both benchmarks. A file that can't be opened aborts the run.
const char* const kFaces[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

// faces[i] and fonts[i] come from the same file, so the same index means the same set of
// characters on both sides.
struct Inputs
{
    FT_Library library = nullptr;
    FT_Face faces[3] = {};
    QLR_FontAsset* fonts[3] = {};
    std::vector<int32_t> characters;
};

std::vector<int32_t> CodesOf(FT_Face face)
{
    std::vector<int32_t> codes;
    FT_UInt index = 0;
    // FreeType sets the index to 0 when the character map is empty or has no further entry, which
    // ends the loop. Codes from 0x10000 up are left out.
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index))
        if (code < 0x10000)
            codes.push_back(static_cast<int32_t>(code));
    return codes;
}

QLR_FontAsset* FontOf(QuilloStandInNatives& made, const std::vector<int32_t>& codes, const char* name)
{
    auto* material =
        made.NewEngineObject<Managed::VorunEngine::Material>(torvic_string_new_utf8("Material", 8), true, 6.0f);
    auto* font = made.NewEngineObject<QLR_FontAsset>(torvic_string_new_utf8(name, std::strlen(name)));
    QLR_FaceInfo* face = QLR_FaceInfo::New();
    face->pointSize = 48.0f;
    face->ascender = 40.0f;
    face->descender = -10.0f;
    font->m_FaceInfo = face;
    font->m_TabMultiple = 10;
    font->m_Glyphs = QLR_FontAsset::Glyphs::New(static_cast<int32_t>(codes.size()));
    for (int32_t code : codes)
    {
        QLR_Glyph* glyph = QuilloNew<QLR_Glyph>();
        glyph->id = code;
        glyph->xAdvance = 20.0f;
        font->m_Glyphs->Add(glyph);
    }
    font->m_KerningTable = QLR_KerningTable::New();
    font->material = material;
    font->m_FallbackFonts = QLR_FontAsset::FontList::New();
    // Comes after the glyph list and the kerning table are in place, since the lookups are built
    // from the asset's data.
    font->BuildLookups();
    return font;
}

const Inputs& SharedInputs()
{
    // Declared before the inputs, which are built with it, so it is constructed first and
    // destroyed after them.
    static QuilloStandInNatives made;
    static const Inputs inputs = []
    {
        Inputs in;
        if (FT_Init_FreeType(&in.library) != 0)
            std::abort();
        std::vector<int32_t> codes[3];
        for (int i = 0; i < 3; ++i)
        {
            if (FT_New_Face(in.library, kFaces[i], 0, &in.faces[i]) != 0)
                std::abort();
            codes[i] = CodesOf(in.faces[i]);
            in.fonts[i] = FontOf(made, codes[i], kFaces[i]);
        }
        // The fallbacks form a chain, not two entries on the first font, so a character that only
        // the last face has is found two levels down.
        in.fonts[0]->m_FallbackFonts->Add(in.fonts[1]);
        in.fonts[1]->m_FallbackFonts->Add(in.fonts[2]);
        std::vector<int32_t> onlyLast;
        for (int32_t code : codes[2])
            if (FT_Get_Char_Index(in.faces[0], code) == 0 && FT_Get_Char_Index(in.faces[1], code) == 0)
                onlyLast.push_back(code);
        // An empty list would make the modulo below divide by zero.
        if (onlyLast.empty())
            std::abort();
        uint32_t state = 82u;
        for (int i = 0; i < kCharacters; ++i)
        {
            // The unsigned arithmetic wraps at 32 bits, so the sequence is the same on each run.
            // The shift below drops the low bits, which repeat soonest in a generator of this
            // kind.
            state = state * 1664525u + 1013904223u;
            // Positions 9, 19, 29 and so on take a character only the last face has, 10,000 in
            // all. The others come from the first face and need no fallback.
            const std::vector<int32_t>& from = i % 10 == 9 ? onlyLast : codes[0];
            in.characters.push_back(from[(state >> 8) % from.size()]);
        }
        return in;
    }();
    return inputs;
}

void BM_FontAssetGlyphSearch(benchmark::State& state)
{
    const Inputs& in = SharedInputs();
    for (auto _ : state)
    {
        int32_t found = 0;
        for (int32_t code : in.characters)
        {
            QLR_Glyph* glyph = nullptr;
            found += QLR_FontSearch::FindGlyph(in.fonts[0], code, glyph) != nullptr;
        }
        if (found != kCharacters)
            std::abort();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_FontAssetGlyphSearch)->Unit(benchmark::kMillisecond);

void BM_FreeTypeCharIndex(benchmark::State& state)
{
    const Inputs& in = SharedInputs();
    for (auto _ : state)
    {
        int32_t found = 0;
        for (int32_t code : in.characters)
        {
            FT_UInt index = 0;
            // Stops at the first face with a nonzero index. 90,000 characters take one lookup and
            // 10,000 take three, so an iteration makes 120,000 calls.
            for (FT_Face face : in.faces)
                if ((index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code))) != 0)
                    break;
            found += index != 0;
        }
        if (found != kCharacters)
            std::abort();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_FreeTypeCharIndex)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

// A 2,000-character paragraph in DejaVu Sans at size 16, wrapped at 600 pixels with its glyphs
// already in the font texture: the text generator's preparation and layout against HarfBuzz
// shaping the same text over FreeType, broken greedily at the same width and written as the same
// quads (positions, texture coordinates, colour and six indices a glyph). The counter "lines" is
// the number of lines each side made.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Classes/Fonts/SystemFonts.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextMeshGenerator.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using Managed::VorunEngine::UIVertex;

namespace
{
constexpr int kFontSize = 16;
constexpr float kWidthLimit = 600.0f;
constexpr size_t kParagraphLength = 2000;

std::unique_ptr<ScopedMainRecordingDevice> g_Device;
TextRendering::Font* g_Font = nullptr;
Texture2D* g_Texture = nullptr;
std::vector<char> g_FaceBytes;
std::u16string g_Paragraph;

// Words of 1 to 11 letters in a fixed order, single spaces, cut at the length.
std::u16string MakeParagraph()
{
    static const char* const kWords[] = {"the",       "quick", "brown",   "fox",    "jumps",    "over",
                                         "a",         "lazy",  "dog",     "while",  "five",     "wizards",
                                         "boxing",    "jolt",  "daring",  "quartz", "vexingly", "by",
                                         "moonlight", "and",   "zephyrs", "hum",    "gently",   "Extraordin"};
    std::u16string text;
    // 7 and the 24 words share no factor, so each word comes up once before the order repeats:
    // indices 0, 7, 14, 21 and 4 give "the lazy daring hum jumps".
    for (size_t i = 0; text.size() < kParagraphLength; ++i)
    {
        for (const char* c = kWords[(i * 7) % std::size(kWords)]; *c != 0; ++c)
            text.push_back(static_cast<char16_t>(*c));
        text.push_back(u' ');
    }
    text.resize(kParagraphLength);
    return text;
}

template <typename T> T* Make()
{
    Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemFont, kCreateObjectDefault);
    object->Reset();
    return static_cast<T*>(object);
}

bool ReadFaceBytes()
{
    const SystemFontInfo info = VorunFindFont("DejaVu Sans", false, 0);
    std::ifstream file(info.path.c_str(), std::ios::binary);
    // A file that cannot be opened gives an empty range, so the check below catches a missing file
    // as well as an empty one.
    g_FaceBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (g_FaceBytes.empty())
    {
        std::fprintf(stderr, "DejaVu Sans was not found through fontconfig\n");
        return false;
    }
    return true;
}

TextRendering::TextMeshGenerator::Settings ParagraphSettings()
{
    TextRendering::TextMeshGenerator::Settings settings;
    settings.size = kFontSize;
    settings.widthLimit = kWidthLimit;
    settings.heightLimit = 1.0e6f;
    return settings;
}

void BM_TextGenerateParagraph(benchmark::State& state)
{
    dynamic_array<UIVertex> output(kMemTempAlloc);
    output.resize_initialized(4 * g_Paragraph.size() + 4, UIVertex{});
    const TextRendering::TextMeshGenerator::Settings settings = ParagraphSettings();
    size_t lines = 0;
    for (auto _ : state)
    {
        TextRendering::TextMeshGenerator generator(g_Paragraph.data(), g_Paragraph.size(), g_Font->GetCore(), settings,
                                                   output, kMemTempAlloc);
        generator.Prepare();
        benchmark::DoNotOptimize(generator.Layout());
        lines = generator.GetLines().size();
        benchmark::DoNotOptimize(generator.GetIndices(0).data());
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_TextGenerateParagraph)->Unit(benchmark::kMicrosecond);

// What the peer keeps of each glyph: its box from the pen in pixels and a texture rectangle.
struct CachedGlyph
{
    float left = 0, top = 0, width = 0, height = 0;
    float u = 0, v = 0, du = 0, dv = 0;
};

// The constructor does the work that is needed once, and Run does what is timed: shaping, quads
// and line breaks. The vectors and the HarfBuzz buffer are reused from run to run.
struct HarfBuzzParagraph
{
    HarfBuzzParagraph()
    {
        FT_Init_FreeType(&library);
        // FreeType reads the face from these bytes without copying them, so g_FaceBytes must stay
        // unchanged while the face is open.
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(g_FaceBytes.data()),
                           static_cast<FT_Long>(g_FaceBytes.size()), 0, &face);
        // The size is set before the HarfBuzz font is made, because that font takes its scale from
        // the face at creation.
        FT_Set_Pixel_Sizes(face, 0, kFontSize);
        font = hb_ft_font_create_referenced(face);
        hb_ft_font_set_funcs(font);
        buffer = hb_buffer_create();
        // FreeType's metrics and the HarfBuzz distances below are in 1/64 pixel: 1216 becomes 19
        // pixels.
        lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
        // Every glyph of the face rendered once, as the engine's texture holds the text's glyphs.
        glyphs.resize(static_cast<size_t>(face->num_glyphs));
        // Stored by glyph index, so Run can look a shaped glyph up directly. One without extents
        // keeps a zero box and gives an empty quad.
        for (FT_Long g = 0; g < face->num_glyphs; ++g)
        {
            hb_glyph_extents_t extents{};
            if (!hb_font_get_glyph_extents(font, static_cast<hb_codepoint_t>(g), &extents))
                continue;
            CachedGlyph& glyph = glyphs[static_cast<size_t>(g)];
            glyph.left = static_cast<float>(extents.x_bearing) / 64.0f;
            glyph.top = static_cast<float>(extents.y_bearing) / 64.0f;
            glyph.width = static_cast<float>(extents.width) / 64.0f;
            // HarfBuzz measures the height from the top edge with y pointing up, so it is
            // negative: -768 becomes 12 pixels.
            glyph.height = static_cast<float>(-extents.height) / 64.0f;
            // Cells in a 64 x 64 grid: glyph 200 is in column 8, row 3, so u = 0.125 and v =
            // 0.046875. Rows start over after 4,096 glyphs.
            glyph.u = static_cast<float>(g % 64) / 64.0f;
            glyph.v = static_cast<float>(g / 64 % 64) / 64.0f;
            glyph.du = glyph.width / 1024.0f;
            glyph.dv = glyph.height / 1024.0f;
        }
    }
    ~HarfBuzzParagraph()
    {
        // The HarfBuzz font holds a reference to the face, so it is released before the library.
        // FT_Done_FreeType also closes the face, which is why the face has no call of its own.
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        FT_Done_FreeType(library);
    }

    void WriteQuad(size_t q, const CachedGlyph& glyph, float x, float y)
    {
        // y grows downward here, while glyph.top is measured up from the baseline. On a baseline
        // at 19, a glyph with top 12 and height 12 spans 7 to 19. The corners run top left, top
        // right, bottom right, bottom left.
        const float l = x + glyph.left, r = l + glyph.width, t = y - glyph.top, b = t + glyph.height;
        const float px[4] = {l, r, r, l}, py[4] = {t, t, b, b};
        const float pu[4] = {glyph.u, glyph.u + glyph.du, glyph.u + glyph.du, glyph.u};
        const float pv[4] = {glyph.v, glyph.v, glyph.v + glyph.dv, glyph.v + glyph.dv};
        for (size_t c = 0; c < 4; ++c)
        {
            UIVertex& vertex = vertices[4 * q + c];
            vertex.position = {px[c], py[c], 0.0f};
            vertex.uv0 = {pu[c], pv[c]};
            vertex.color = {255, 255, 255, 255};
        }
        // 16 bits hold the vertex numbers up to quad 16383; the last of 2,000 quads starts at
        // 7996.
        const uint16_t base = static_cast<uint16_t>(4 * q);
        // Two triangles over corners 1-2-0 and 2-3-0: quad 2 adds 9, 10, 8, 10, 11, 8. Indices are
        // appended while vertices are overwritten in place, so Run has to clear the indices first.
        for (const uint16_t corner : {1, 2, 0, 2, 3, 0})
            indices.push_back(static_cast<uint16_t>(base + corner));
    }

    // Moves the quads of a word that crossed the limit to the start of the next line.
    void MoveToNextLine(size_t first, size_t end, float shift)
    {
        for (size_t q = 4 * first; q < 4 * end; ++q)
        {
            vertices[q].position.x -= shift;
            vertices[q].position.y += lineHeight;
        }
    }

    size_t Run(const std::u16string& text)
    {
        // After shaping, the buffer holds glyphs instead of text, so it must be emptied before
        // text is added again.
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                            static_cast<int>(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned int count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
        indices.clear();
        float x = 0.0f, y = 0.0f, wordX = 0.0f;
        size_t wordStart = 0, lines = 1;
        for (unsigned int i = 0; i < count; ++i)
        {
            // The cluster is the index of the UTF-16 unit a glyph came from. It is needed because
            // a ligature makes glyph and text positions differ.
            const bool space = text[info[i].cluster] == u' ';
            const float advance = static_cast<float>(position[i].x_advance) / 64.0f;
            if (space)
            {
                // A line can break after this space: the next word starts at the following glyph,
                // and wordX is the pen position there.
                wordStart = i + 1;
                wordX = x + advance;
            }
            const CachedGlyph& glyph = glyphs[info[i].codepoint];
            // Spaces get a quad too, so quad and glyph numbers stay equal, which the call to
            // MoveToNextLine relies on.
            WriteQuad(i, glyph, x + static_cast<float>(position[i].x_offset) / 64.0f, y);
            x += advance;
            // Spaces may hang past the limit, and a word that already starts its line is not
            // moved, since wordX is 0 there. If a word begun at 570 takes the pen to 606, its
            // quads move left by 570 and down a line, the pen goes to 36 and wordX becomes 0.
            // wordStart stays, as the word is the same.
            if (!space && x > kWidthLimit && wordX > 0.0f)
            {
                MoveToNextLine(wordStart, i + 1, wordX);
                x -= wordX;
                y += lineHeight;
                wordX = 0.0f;
                ++lines;
            }
        }
        return lines;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    float lineHeight = 0.0f;
    std::vector<CachedGlyph> glyphs;
    // Run writes by glyph number without growing this, so the text must not shape to more than
    // 2,001 glyphs.
    std::vector<UIVertex> vertices = std::vector<UIVertex>(4 * kParagraphLength + 4);
    std::vector<uint16_t> indices;
};

void BM_HarfBuzzParagraph(benchmark::State& state)
{
    HarfBuzzParagraph peer;
    size_t lines = 0;
    for (auto _ : state)
    {
        lines = peer.Run(g_Paragraph);
        benchmark::DoNotOptimize(peer.vertices.data());
        benchmark::DoNotOptimize(peer.indices.data());
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_HarfBuzzParagraph)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    RuntimeBenchmarkHooks hooks;
    hooks.setUp = []
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterFontClass(registry);
                RegisterMeshClass(registry);
                RegisterTextureClasses(registry);
                RegisterMaterialClasses(registry);
            });
        g_Device = std::make_unique<ScopedMainRecordingDevice>(3);
        g_Device->Get().SetLogging(false);
        GetGraphicsCaps().maxTextureSize = 4096;
        if (!ReadFaceBytes())
            return false;
        g_Paragraph = MakeParagraph();
        g_Font = Make<TextRendering::Font>();
        g_Font->SetFontSize(kFontSize);
        TextRendering::FontCore& core = g_Font->GetCore();
        core.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        core.m_FontNames.push_back(EngineString("DejaVu Sans"));
        // The same bytes the HarfBuzz side opens, so both sides lay out one face.
        core.m_FontData.assign(g_FaceBytes.data(), g_FaceBytes.data() + g_FaceBytes.size());
        g_Texture = Make<Texture2D>();
        g_Texture->SetInstanceTextureID(7);
        g_Font->SetTexture(g_Texture->GetInstanceID());
        g_Font->OnCreatedOrLoaded(1);
        // Renders the paragraph's glyphs into the texture once.
        return g_Font->GetCore().RequestCharacters(g_Paragraph.data(), g_Paragraph.size(), kFontSize, 0, nullptr, 1.0f);
    };
    hooks.tearDown = []
    {
        // Undoes setUp from the users down: the font, which was given the texture's ID, then the
        // texture, then the device, and the object model last.
        DestroySingleObject(g_Font);
        DestroySingleObject(g_Texture);
        g_Device.reset();
        CleanupObjectModel();
    };
    return RunBenchmarksInRuntime(argc, argv, hooks);
}

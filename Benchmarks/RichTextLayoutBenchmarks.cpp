// A 2,000-character paragraph with bold, colour and size tags and one sprite, wrapped at 400
// units on a UI rich text in the DejaVu Sans asset (made from the face through FreeType by the
// data writer's rasterizer), kerning off and nothing drawn (render flags 0): conversion,
// element resolution and the whole generation pass, against HarfBuzz shaping the same text
// without tags on a FreeType face of the same file, kerning off, broken greedily at spaces at
// the same width and writing one quad a glyph into the same four arrays (positions, two texture
// coordinate sets, colours). The parts of the pass run alone too: conversion with resolution,
// and the placement after layout over the laid-out text; layout is what the whole pass takes
// beyond them. The counter "lines" is the number of lines each side made.
//
// 100 UI rich texts on the canvas, each given a new 40-character text every frame (bold, a
// colour and a size change among its words; two sets of texts in turn): one frame is the
// canvases' will-render run, the rebuild registry generating each text and uploading its mesh to
// its canvas renderer, nothing drawn; against the same HarfBuzz peer over the same 100 texts
// untagged. Its parts run alone: conversion with resolution, the generation trigger's work
// without the registry (conversion, layout and upload), and the upload of the laid-out meshes;
// layout is what the generation takes beyond conversion and upload.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_Sprite.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloManagedWorld.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloRasterizedFont.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;

constexpr int32_t kPointSize = 36;
constexpr float kFontSize = 16.0f;
constexpr float kWidthLimit = 400.0f;
constexpr size_t kParagraphLength = 2000;

constexpr int32_t kTextCount = 100;
constexpr size_t kLineLength = 40;

struct Scene
{
    QuilloObjectMaker made;
    QLR_CanvasText* text = nullptr;
    TorvicString* markup = nullptr;
    std::u16string plain;
    std::vector<uint8_t> faceBytes;
    // The 100 texts and their two sets of strings, tagged and plain.
    std::vector<QLR_CanvasText*> texts;
    std::vector<TorvicString*> lineMarkup[2];
    std::vector<std::u16string> linePlain[2];
};
Scene* g_Scene = nullptr;

// Words of 1 to 11 letters in a fixed order, single spaces, cut at the length; the markup wraps
// every 20th word in bold, every 25th in a colour and every 30th in a larger size, and puts the
// sprite in place of the space in the middle.
const char* const kWords[] = {"the",      "quick", "brown",     "fox",     "jumps",   "over", "a",      "lazy",
                              "dog",      "while", "five",      "wizards", "boxing",  "jolt", "daring", "quartz",
                              "vexingly", "by",    "moonlight", "and",     "zephyrs", "hum",  "gently", "Extraordin"};

void MakeParagraph(std::u16string& plain, std::string& markup)
{
    bool sprite = false;
    for (size_t i = 0; plain.size() < kParagraphLength; ++i)
    {
        std::string word = kWords[(i * 7) % std::size(kWords)];
        word.resize(std::min(word.size(), kParagraphLength - plain.size()));
        plain.append(word.begin(), word.end());
        if (i % 20 == 0)
            word = "<b>" + word + "</b>";
        if (i % 25 == 0)
            word = "<color=#FF8000>" + word + "</color>";
        if (i % 30 == 0)
            word = "<size=120%>" + word + "</size>";
        markup += word;
        if (plain.size() >= kParagraphLength)
            break;
        plain.push_back(u' ');
        if (!sprite && plain.size() >= kParagraphLength / 2)
        {
            markup += "<sprite=0>";
            sprite = true;
        }
        else
            markup += ' ';
    }
}

QLR_SpriteAsset* SpriteAssetOf(QuilloObjectMaker& made)
{
    auto* asset = made.Asset<QLR_SpriteAsset>("Icons");
    if (asset == nullptr)
        return nullptr;
    asset->m_SpriteList = QLR_SpriteAsset::Sprites::New();
    auto* sprite = QuilloNew<QLR_Sprite>();
    sprite->name = torvic_string_new_utf8("icon", 4);
    sprite->hashCode = QLR_TextQueries::HashCode(sprite->name);
    sprite->unicode = 0xE000;
    sprite->width = 32.0f;
    sprite->height = 32.0f;
    sprite->yOffset = 28.0f;
    sprite->xAdvance = 34.0f;
    sprite->scale = 1.0f;
    asset->m_SpriteList->Add(sprite);
    Api::Texture2D* sheet = made.Atlas(64, 64);
    asset->m_SpriteSheet = sheet;
    asset->material = made.Material("Icons Material", sheet);
    return asset;
}

// Words from the list starting at `first`, cut at 40 characters; the first in bold, the third in
// a colour and the fifth larger.
void MakeLine(size_t first, std::u16string& plain, std::string& markup)
{
    for (size_t i = 0; plain.size() < kLineLength; ++i)
    {
        if (i > 0)
        {
            plain.push_back(u' ');
            markup += ' ';
        }
        std::string word = kWords[(first + i * 5) % std::size(kWords)];
        word.resize(std::min(word.size(), kLineLength - plain.size()));
        plain.append(word.begin(), word.end());
        if (i == 0)
            word = "<b>" + word + "</b>";
        if (i == 2)
            word = "<color=#FF8000>" + word + "</color>";
        if (i == 4)
            word = "<size=120%>" + word + "</size>";
        markup += word;
    }
}

// The 100 texts under their own canvas, laid out once with the first set.
bool MakeTexts(QLR_FontAsset* font)
{
    QuilloObjectMaker& made = g_Scene->made;
    QLR_Settings::s_Instance->m_defaultFontAsset = font;
    GameObject& canvas = made.Objects().Node("texts canvas", nullptr);
    made.Objects().OverlayCanvas(canvas);
    for (int32_t i = 0; i < kTextCount; ++i)
    {
        QLR_CanvasText* text = made.CanvasText(canvas, font);
        text->fontSize = kFontSize;
        text->kerning = false;
        text->wordWrapping = true;
        text->richText = true;
        text->get_rectTransform()->set_sizeDelta(Api::Vector2{kWidthLimit, 40.0f});
        g_Scene->texts.push_back(text);
        for (size_t set = 0; set < 2; ++set)
        {
            std::u16string plain;
            std::string markup;
            MakeLine(size_t(i) * 3 + set * 11, plain, markup);
            g_Scene->linePlain[set].push_back(plain);
            // Held by a handle: no managed object refers to the texts not shown.
            TorvicString* line = torvic_string_new_utf8(markup.data(), static_cast<int32_t>(markup.size()));
            torvic_gchandle_new(reinterpret_cast<TorvicObject*>(line), false);
            g_Scene->lineMarkup[set].push_back(line);
        }
        text->set_text(g_Scene->lineMarkup[0].back());
    }
    Api::Canvas::SendWillRenderCanvases();
    return g_Scene->texts.back()->textInfo != nullptr &&
           g_Scene->texts.back()->textInfo->characterCount == static_cast<int32_t>(kLineLength);
}

bool MakeScene()
{
    g_Scene = new Scene;
    QuilloObjectMaker& made = g_Scene->made;
    if (!ReadFaceFile(kDejaVuSansPath, g_Scene->faceBytes))
        return false;
    std::string markup;
    MakeParagraph(g_Scene->plain, markup);
    QLR_Settings::s_Instance = made.Asset<QLR_Settings>("Settings");
    QLR_FontAsset* font = RasterizedFontAssetOf(made, "DejaVu Sans", g_Scene->faceBytes, kPointSize, g_Scene->plain);
    if (font == nullptr || QLR_Settings::s_Instance == nullptr)
        return false;
    GameObject& canvas = made.Objects().Node("canvas", nullptr);
    made.Objects().OverlayCanvas(canvas);
    QLR_CanvasText* text = made.CanvasText(canvas, font);
    text->spriteAsset = SpriteAssetOf(made);
    text->fontSize = kFontSize;
    text->kerning = false;
    text->wordWrapping = true;
    text->richText = true;
    text->renderFlags = 0;
    text->marginWidth = kWidthLimit;
    text->marginHeight = 1.0e6f;
    g_Scene->text = text;
    // Held by a handle as the 100 texts' strings are: between runs nothing managed refers to it,
    // and a collected string reads as empty.
    g_Scene->markup = torvic_string_new_utf8(markup.data(), static_cast<int32_t>(markup.size()));
    torvic_gchandle_new(reinterpret_cast<TorvicObject*>(g_Scene->markup), false);
    return text->spriteAsset != nullptr && MakeTexts(font);
}

void Convert(QLR_CanvasText* text, TorvicString* markup)
{
    text->text = markup;
    text->inputSource = 0;
    text->ConvertInput();
    TorvicCallVirtual<&QLR_Text::ResolveElementsAndBuffers>(text, text->charBuffer);
}

void Convert(QLR_CanvasText* text) { Convert(text, g_Scene->markup); }

void LayOut(QLR_CanvasText* text)
{
    Convert(text);
    text->layoutPassCount = 0;
    TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(text);
}

void BM_RichTextLayoutParagraph(benchmark::State& state)
{
    QLR_CanvasText* text = g_Scene->text;
    for (auto _ : state)
    {
        LayOut(text);
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = double(text->textInfo->lineCount);
}
BENCHMARK(BM_RichTextLayoutParagraph)->Unit(benchmark::kMicrosecond);

void BM_RichTextResolveParagraph(benchmark::State& state)
{
    QLR_CanvasText* text = g_Scene->text;
    for (auto _ : state)
    {
        Convert(text);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RichTextResolveParagraph)->Unit(benchmark::kMicrosecond);

// Placement moves the elements by its offsets each run; the work is the same every time. The
// buffers' counts start from zero as the pass's set-up leaves them.
void BM_RichTextPlaceParagraph(benchmark::State& state)
{
    QLR_CanvasText* text = g_Scene->text;
    LayOut(text);
    for (auto _ : state)
    {
        text->textInfo->Clear();
        text->RunGenerationPhase2();
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = double(text->textInfo->lineCount);
}
BENCHMARK(BM_RichTextPlaceParagraph)->Unit(benchmark::kMicrosecond);

// The peer: the face at the asset's point size, scaled to the font size, with every glyph's
// extents read once up front as the asset holds its glyph records.
struct HarfBuzzParagraph
{
    explicit HarfBuzzParagraph(const std::vector<uint8_t>& bytes)
    {
        FT_Init_FreeType(&library);
        FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
        FT_Set_Pixel_Sizes(face, 0, kPointSize);
        font = hb_ft_font_create_referenced(face);
        hb_ft_font_set_funcs(font);
        buffer = hb_buffer_create();
        scale = kFontSize / static_cast<float>(kPointSize) / 64.0f;
        lineHeight = static_cast<float>(face->size->metrics.height) * scale;
        hb_feature_from_string("-kern", -1, &noKerning);
        extents.resize(static_cast<size_t>(face->num_glyphs));
        for (size_t g = 0; g < extents.size(); ++g)
            hb_font_get_glyph_extents(font, static_cast<hb_codepoint_t>(g), &extents[g]);
    }
    ~HarfBuzzParagraph()
    {
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        FT_Done_FreeType(library);
    }

    // The glyph's quad with its pen at (x, y), y up.
    void Place(size_t q, hb_codepoint_t glyph, float x, float y)
    {
        const hb_glyph_extents_t& e = extents[glyph];
        const float left = x + static_cast<float>(e.x_bearing) * scale;
        const float top = y + static_cast<float>(e.y_bearing) * scale;
        const float right = left + static_cast<float>(e.width) * scale;
        const float bottom = top + static_cast<float>(e.height) * scale;
        const float u = static_cast<float>(glyph % 64) / 64.0f, v = static_cast<float>(glyph / 64 % 64) / 64.0f;
        const Api::Vector3 corners[4] = {{left, bottom, 0}, {left, top, 0}, {right, top, 0}, {right, bottom, 0}};
        const Api::Vector2 uv[4] = {{u, v}, {u, v + 0.01f}, {u + 0.01f, v + 0.01f}, {u + 0.01f, v}};
        for (size_t c = 0; c < 4; ++c)
        {
            vertices[4 * q + c] = corners[c];
            uvs0[4 * q + c] = uv[c];
            uvs2[4 * q + c] = Api::Vector2{0.0f, 1.0f};
            colors32[4 * q + c] = Api::Color32{255, 255, 255, 255};
        }
    }

    // Shapes the text and breaks it greedily: a word whose glyph crosses the limit moves, with the
    // glyphs already placed, to the next line; the line count.
    size_t Run(const std::u16string& text)
    {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                            static_cast<int>(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, &noKerning, 1);
        unsigned int count = 0;
        const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pens = hb_buffer_get_glyph_positions(buffer, &count);
        float pen = 0.0f, baseline = 0.0f, wordPen = 0.0f;
        size_t word = 0, lines = 1;
        for (size_t i = 0; i < count; ++i)
        {
            const float advance = static_cast<float>(pens[i].x_advance) * scale;
            Place(i, glyphs[i].codepoint, pen + static_cast<float>(pens[i].x_offset) * scale, baseline);
            pen += advance;
            if (text[glyphs[i].cluster] == u' ')
            {
                word = i + 1;
                wordPen = pen;
                continue;
            }
            if (pen <= kWidthLimit || wordPen == 0.0f)
                continue;
            baseline -= lineHeight;
            for (size_t k = 4 * word; k < 4 * (i + 1); ++k)
                vertices[k] = Api::Vector3{vertices[k].x - wordPen, vertices[k].y - lineHeight, 0.0f};
            pen -= wordPen;
            wordPen = 0.0f;
            ++lines;
        }
        return lines;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    hb_feature_t noKerning{};
    float scale = 0.0f;
    float lineHeight = 0.0f;
    std::vector<hb_glyph_extents_t> extents;
    std::vector<Api::Vector3> vertices = std::vector<Api::Vector3>(4 * kParagraphLength);
    std::vector<Api::Vector2> uvs0 = std::vector<Api::Vector2>(4 * kParagraphLength);
    std::vector<Api::Vector2> uvs2 = std::vector<Api::Vector2>(4 * kParagraphLength);
    std::vector<Api::Color32> colors32 = std::vector<Api::Color32>(4 * kParagraphLength);
};

void BM_HarfBuzzLayoutParagraph(benchmark::State& state)
{
    HarfBuzzParagraph peer(g_Scene->faceBytes);
    size_t lines = 0;
    for (auto _ : state)
    {
        lines = peer.Run(g_Scene->plain);
        benchmark::DoNotOptimize(peer.vertices.data());
        benchmark::DoNotOptimize(peer.colors32.data());
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_HarfBuzzLayoutParagraph)->Unit(benchmark::kMicrosecond);

// The characters (4,000 when every text was generated) and lines the 100 texts hold.
void CountTexts(benchmark::State& state)
{
    int32_t characters = 0, lines = 0;
    for (QLR_CanvasText* text : g_Scene->texts)
    {
        characters += text->textInfo->characterCount;
        lines += text->textInfo->lineCount;
    }
    state.counters["characters"] = double(characters);
    state.counters["lines"] = double(lines);
}

void BM_RichTextRebuild100(benchmark::State& state)
{
    size_t frame = 0;
    for (auto _ : state)
    {
        const std::vector<TorvicString*>& lines = g_Scene->lineMarkup[++frame % 2];
        for (int32_t i = 0; i < kTextCount; ++i)
            g_Scene->texts[size_t(i)]->set_text(lines[size_t(i)]);
        Api::Canvas::SendWillRenderCanvases();
        benchmark::ClobberMemory();
    }
    CountTexts(state);
}
BENCHMARK(BM_RichTextRebuild100)->Unit(benchmark::kMicrosecond);

void BM_RichTextRebuild100Convert(benchmark::State& state)
{
    size_t frame = 0;
    for (auto _ : state)
    {
        const std::vector<TorvicString*>& lines = g_Scene->lineMarkup[++frame % 2];
        for (int32_t i = 0; i < kTextCount; ++i)
            Convert(g_Scene->texts[size_t(i)], lines[size_t(i)]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RichTextRebuild100Convert)->Unit(benchmark::kMicrosecond);

// The trigger's work on each text called directly: conversion, layout and upload.
void BM_RichTextRebuild100Generate(benchmark::State& state)
{
    size_t frame = 0;
    for (auto _ : state)
    {
        const std::vector<TorvicString*>& lines = g_Scene->lineMarkup[++frame % 2];
        for (int32_t i = 0; i < kTextCount; ++i)
        {
            QLR_CanvasText* text = g_Scene->texts[size_t(i)];
            Convert(text, lines[size_t(i)]);
            text->layoutPassCount = 0;
            TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(text);
        }
        benchmark::ClobberMemory();
    }
    CountTexts(state);
}
BENCHMARK(BM_RichTextRebuild100Generate)->Unit(benchmark::kMicrosecond);

void BM_RichTextRebuild100Upload(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (QLR_CanvasText* text : g_Scene->texts)
            text->UploadVertexData();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RichTextRebuild100Upload)->Unit(benchmark::kMicrosecond);

void BM_HarfBuzzRebuild100(benchmark::State& state)
{
    HarfBuzzParagraph peer(g_Scene->faceBytes);
    size_t frame = 0;
    size_t lines = 0;
    for (auto _ : state)
    {
        lines = 0;
        for (const std::u16string& text : g_Scene->linePlain[++frame % 2])
        {
            lines += peer.Run(text);
            benchmark::DoNotOptimize(peer.vertices.data());
            benchmark::DoNotOptimize(peer.colors32.data());
        }
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_HarfBuzzRebuild100)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    RuntimeBenchmarkHooks hooks;
    hooks.setUp = []
    {
        if (!StartQuilloManagedWorld())
            return false;
        return MakeScene();
    };
    hooks.tearDown = []
    {
        QLR_Settings::s_Instance = nullptr;
        delete g_Scene;
        StopQuilloManagedWorld();
    };
    return RunBenchmarksInRuntime(argc, argv, hooks);
}

// Lays fuzzed markup out with fuzzed settings on a UI rich-text component over real objects: the
// managed runtime with the UI assemblies, a script manager and its attribute manager, a
// recording device, an overlay canvas, and per input a new text on a canvas renderer. Registered
// for the whole run: a main font, a fallback font holding codes the main one lacks, a font and a
// material reachable by tag, a sprite asset of three sprites and the settings asset. The text's
// input is converted, its elements resolved and the generation pass run, alignment, placement,
// words, decorations and the upload included. A managed exception is an answer, except an index
// error: the records and buffers are sized before they are written, so one is a fault, as is
// anything the sanitizers see. Checks: every count of the text-info container and of the
// component lies within its array, every element's line and page lie within theirs, and every
// vertex written into a mesh buffer is finite. Then the preferred-size queries within the
// rectangle and unbounded, and the rendered sizes, under the same checks; then every hit test at
// two fuzzed points, each answer within the records it names.
//
// Input: 28 setting bytes, then the text, one unit per byte, where 0xFF introduces a
// little-endian 16-bit unit. Setting bytes: 0 switches (bit 0 word wrapping, 1 auto-size, 2 rich
// text, 3 right to left, 4 kerning, 5 volumetric, 6 control characters, 7 bold style); 1 the
// overflow mode (0 to 6); 2 the alignment (below 36: a valid code of the table, else an invalid
// code made from the byte); 3 the font size (1 to 256); 4 and 5 the rectangle's width and height
// (0 to 1020); 6 to 9 the margins (signed, within 100); 10 to 13 character, word, line and
// paragraph spacing (signed, within 100); 14 and 15 the auto-size bounds; 16 and 17 the width
// reduction and line-spacing limits (signed); 18 to 20 the visible character, word and line limits
// (255: none); 21 the shown page and first shown character (low and high nibble); 22 the texture
// mapping (bits 0-1 x, bits 4-5 y) and bit 7 the text without a sprite asset; 23 bit 0 drawn
// (render flags 255, else 0), bits 1-6 the justification ratio in 64ths, bit 7 the reversed
// sorting order; 24 to 27 the points' x and y, from a quarter of the rectangle left of (below) it
// to a quarter right of (above) it.
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/FuzzUnits.h"
#include "Fuzz/JobPoolsFuzz.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_MaterialReferenceManager.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloManagedWorld.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

bool DiscardConsoleOutput(int32_t, const char*, va_list) { return false; }

constexpr size_t kSettingBytes = 28;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

GameObject* g_CanvasObject = nullptr;
QLR_FontAsset* g_Main = nullptr;

QLR_SpriteAsset* Sprites(QuilloObjectMaker& made)
{
    auto* asset = made.Asset<QLR_SpriteAsset>("S");
    FUZZ_CHECK(asset != nullptr);
    asset->m_SpriteList = QLR_SpriteAsset::Sprites::New();
    const char* names[] = {"a", "b", "c"};
    for (int32_t k = 0; k < 3; ++k)
    {
        auto* sprite = QuilloNew<QLR_Sprite>();
        sprite->name = Text(names[k]);
        sprite->hashCode = QLR_TextQueries::HashCode(sprite->name);
        sprite->unicode = 0xE001 + k;
        sprite->width = 20.0f + 10.0f * static_cast<float>(k);
        sprite->height = 40.0f;
        sprite->yOffset = 30.0f;
        sprite->xAdvance = 24.0f;
        sprite->scale = 1.0f;
        asset->m_SpriteList->Add(sprite);
    }
    Api::Texture2D* sheet = made.Atlas(4, 4);
    asset->m_SpriteSheet = sheet;
    asset->material = made.Material("Sprites", sheet);
    asset->hashCode = QLR_TextQueries::HashCode(Text("S"));
    return asset;
}

float Signed(uint8_t byte, float range) { return static_cast<float>(static_cast<int8_t>(byte)) * range / 128.0f; }

int32_t Alignment(uint8_t byte)
{
    const int32_t vertical[] = {256, 512, 1024, 2048, 4096, 8192};
    const int32_t horizontal[] = {1, 2, 4, 8, 16, 32};
    if (byte < 36)
        return vertical[byte / 6] + horizontal[byte % 6];
    // Bare parts, two horizontal parts, zero and values beyond the table.
    return (byte & 0x3F) * ((byte & 0x40) != 0 ? 256 : 1) + ((byte & 0x80) != 0 ? 3 : 0);
}

void Apply(QLR_CanvasText* text, const uint8_t* s)
{
    text->wordWrapping = (s[0] & 1) != 0;
    text->autoSize = (s[0] & 2) != 0;
    text->richText = (s[0] & 4) != 0;
    text->isRightToLeft = (s[0] & 8) != 0;
    text->kerning = (s[0] & 16) != 0;
    text->volumetric = (s[0] & 32) != 0;
    text->parseControlCharacters = (s[0] & 64) != 0;
    text->fontStyle = (s[0] & 128) != 0 ? 1 : 0;
    text->overflowMode = s[1] % 7;
    text->alignment = Alignment(s[2]);
    text->fontSize = 1.0f + static_cast<float>(s[3]);
    const float width = 4.0f * static_cast<float>(s[4]);
    const float height = 4.0f * static_cast<float>(s[5]);
    text->margin = Api::Vector4{Signed(s[6], 100), Signed(s[7], 100), Signed(s[8], 100), Signed(s[9], 100)};
    text->characterSpacing = Signed(s[10], 100);
    text->wordSpacing = Signed(s[11], 100);
    text->lineSpacing = Signed(s[12], 100);
    text->paragraphSpacing = Signed(s[13], 100);
    text->minFontSize = static_cast<float>(s[14]) * 0.5f;
    text->maxFontSize = static_cast<float>(s[15]);
    text->autoSizeLowerBound = text->minFontSize;
    text->autoSizeUpperBound = text->maxFontSize;
    text->widthReductionLimit = Signed(s[16], 100);
    text->lineSpacingLimit = Signed(s[17], 100);
    text->visibleCharacterLimit = s[18] == 255 ? 99999 : s[18];
    text->visibleWordLimit = s[19] == 255 ? 99999 : s[19];
    text->visibleLineLimit = s[20] == 255 ? 99999 : s[20];
    text->shownPage = s[21] & 15;
    text->firstShownCharacter = s[21] >> 4;
    text->uvMappingX = s[22] & 3;
    text->uvMappingY = (s[22] >> 4) & 3;
    text->uvLineOffset = 0.25f;
    text->sortingOrder = (s[23] & 128) != 0 ? 1 : 0;
    text->renderFlags = (s[23] & 1) != 0 ? 255 : 0;
    text->justificationRatio = static_cast<float>((s[23] >> 1) & 63) / 64.0f;
    // As the component leaves them before its first pass: the rectangle inside the margins and
    // its corners centred on the pivot.
    text->marginWidth = width - text->margin.x - text->margin.z;
    text->marginHeight = height - text->margin.y - text->margin.w;
    text->widthReduction = 0.0f;
    text->lineSpacingDelta = 0.0f;
    const float x = width * 0.5f;
    const float y = height * 0.5f;
    const Api::Vector3 corners[] = {{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}};
    for (int32_t k = 0; k < 4; ++k)
        TorvicArrayAt(text->rectCorners, k) = corners[k];
}

bool Finite(const Api::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Check(QLR_CanvasText* text)
{
    QLR_TextInfo* info = text->textInfo;
    const int32_t elements = TorvicArrayLength(info->characterInfo);
    const int32_t lines = TorvicArrayLength(info->lineInfo);
    const int32_t pages = TorvicArrayLength(info->pageInfo);
    FUZZ_CHECK(text->characterCount >= 0 && text->characterCount <= elements);
    FUZZ_CHECK(info->characterCount >= 0 && info->characterCount <= elements);
    FUZZ_CHECK(info->spriteCount >= 0 && info->spriteCount <= info->characterCount);
    FUZZ_CHECK(info->lineCount >= 0 && info->lineCount <= lines);
    FUZZ_CHECK(info->pageCount >= 0 && info->pageCount <= pages);
    FUZZ_CHECK(info->wordCount >= 0 && info->wordCount <= TorvicArrayLength(info->wordInfo));
    FUZZ_CHECK(info->linkCount >= 0 && info->linkCount <= TorvicArrayLength(info->linkInfo));
    FUZZ_CHECK(info->materialCount >= 0 && info->materialCount <= TorvicArrayLength(info->meshInfo));
    for (int32_t i = 0; i < info->characterCount; ++i)
    {
        const QLR_CharacterInfo& e = TorvicArrayAt(info->characterInfo, i);
        FUZZ_CHECK(e.lineNumber >= 0 && e.lineNumber < lines);
        FUZZ_CHECK(e.pageNumber >= 0 && e.pageNumber < pages);
    }
    for (int32_t m = 0; m < info->materialCount; ++m)
    {
        const QLR_MeshInfo& buffers = TorvicArrayAt(info->meshInfo, m);
        FUZZ_CHECK(buffers.vertexCount >= 0 && buffers.vertexCount <= TorvicArrayLength(buffers.vertices));
        for (int32_t v = 0; v < buffers.vertexCount; ++v)
            FUZZ_CHECK(Finite(TorvicArrayAt(buffers.vertices, v)));
    }
}
// A point of the text's plane over its rectangle (width x height centred on the pivot) and a
// quarter of it beyond each edge.
Api::Vector3 PointOver(uint8_t xByte, uint8_t yByte, float width, float height)
{
    const auto along = [](uint8_t byte, float size)
    { return (static_cast<float>(byte) / 255.0f * 1.5f - 0.75f) * size; };
    return Api::Vector3{along(xByte, width), along(yByte, height), 0.0f};
}

// Each hit test at the point answers an index of the records it searches (or its stated none).
void CheckHitTests(QLR_CanvasText* text, Api::Vector3 point)
{
    const QLR_TextInfo* info = text->textInfo;
    const int32_t characters = info->characterCount;
    const auto index = [](int32_t found, int32_t count, int32_t none)
    { return found == none || (found >= 0 && found < count); };
    for (const bool visibleOnly : {false, true})
    {
        FUZZ_CHECK(index(QLR_TextQueries::NearestCharacter(text, point, nullptr, visibleOnly), characters, 0));
        FUZZ_CHECK(index(QLR_TextQueries::CharacterAt(text, point, nullptr, visibleOnly), characters, -1));
    }
    const int32_t line = QLR_TextQueries::NearestLine(text, point, nullptr);
    FUZZ_CHECK(index(line, info->lineCount, -1));
    FUZZ_CHECK(index(QLR_TextQueries::LineAt(text, point, nullptr), info->lineCount, -1));
    if (line >= 0)
    {
        const QLR_LineInfo& record = TorvicArrayAt(info->lineInfo, line);
        const int32_t onLine = QLR_TextQueries::NearestCharacterOnLine(text, point, line, nullptr, false);
        FUZZ_CHECK(onLine == record.lastCharacterIndex ||
                   (onLine >= record.firstCharacterIndex && onLine < record.lastCharacterIndex));
    }
    QLR_CaretSide side = QLR_CaretSide::Right;
    const int32_t caret = QLR_TextQueries::CaretIndexAt(text, point, nullptr, side);
    FUZZ_CHECK(line >= 0 || (caret == 0 && side == QLR_CaretSide::Left));
    if (characters > 0)
    {
        const int32_t before = QLR_TextQueries::CaretIndexAt(text, point, nullptr);
        FUZZ_CHECK(before >= 0 && before <= characters);
    }
    FUZZ_CHECK(index(QLR_TextQueries::NearestWord(text, point, nullptr), info->wordCount, 0));
    FUZZ_CHECK(index(QLR_TextQueries::WordAt(text, point, nullptr), info->wordCount, -1));
    FUZZ_CHECK(index(QLR_TextQueries::NearestLink(text, point, nullptr), info->linkCount, 0));
    FUZZ_CHECK(index(QLR_TextQueries::LinkAt(text, point, nullptr), info->linkCount, -1));
    QLR_TextQueries::PointInRectTransform(text->get_rectTransform(), point, nullptr);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(DiscardConsoleOutput);
    RuntimeInitialize();
    FUZZ_CHECK(StartQuilloManagedWorld());
    static QuilloObjectMaker* made = new QuilloObjectMaker;
    g_CanvasObject = &made->Objects().Node("canvas", nullptr);
    made->Objects().OverlayCanvas(*g_CanvasObject);

    QLR_Settings::s_Instance = made->Asset<QLR_Settings>("Settings");
    g_Main = made->Font("Main", 90.0f, {{0x09, 0x0A}, {0x20, 0x7E}, {0xA0, 0xAD}, {0x2026, 0x2026}});
    QLR_FontAsset* fallback = made->Font("Fallback", 45.0f, {{0x00C0, 0x017F}, {0x4E00, 0x4E20}, {0x25A1, 0x25A1}});
    g_Main->m_FallbackFonts = QLR_FontAsset::FontList::New();
    g_Main->m_FallbackFonts->Add(fallback);
    QLR_MaterialReferenceManager::AddFontAsset(made->Font("F", 45.0f, {{0x20, 0x7E}}));
    Api::Material* tagged = made->Material("M", made->Atlas(4, 4));
    QLR_MaterialReferenceManager::AddFontMaterial(QLR_TextQueries::HashCode(Text("M")), tagged);
    QLR_SpriteAsset* sprites = Sprites(*made);
    QLR_MaterialReferenceManager::AddSpriteAsset(sprites->hashCode, sprites);
    QLR_Settings::s_Instance->m_defaultSpriteAsset = sprites;
    FillJobPoolsForFuzzing();
    std::atexit(
        []
        {
            // Exit runs after the main thread's thread-local clean-up, which detached it from the
            // managed runtime; the teardown calls scripts, so the thread attaches again first.
            ScriptingThreadAttach(ScriptingDomainGet());
            QLR_Settings::s_Instance = nullptr;
            QLR_MaterialReferenceManager::s_Instance = nullptr;
            delete made;
            StopQuilloManagedWorld();
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kSettingBytes)
        return 0;
    const std::u16string units = FuzzUnitsOf(data + kSettingBytes, size - kSettingBytes);
    // Each text queues itself for a graphic rebuild that no canvas pass runs here; once the input's
    // objects are gone it leaves the queue, which would otherwise keep every text and its records.
    struct DropDestroyedTexts
    {
        ~DropDestroyedTexts() { Api::UI::CanvasRebuildRegistry::get_instance()->DropInvalidEntries(); }
    } dropDestroyed;
    QuilloObjectMaker made;
    QLR_CanvasText* text = made.CanvasText(*g_CanvasObject, g_Main);
    text->spriteAsset = (data[22] & 128) != 0 ? nullptr : QLR_Settings::s_Instance->m_defaultSpriteAsset;
    Apply(text, data);
    // Whether the pass and the queries answered without a managed exception.
    bool complete = true;
    try
    {
        text->text = torvic_string_new_utf16(units.data(), static_cast<int32_t>(units.size()));
        text->inputSource = 0;
        text->ConvertInput();
        TorvicCallVirtual<&QLR_Text::ResolveElementsAndBuffers>(text, text->charBuffer);
        text->layoutPassCount = 0;
        TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(text);
    }
    catch (const TorvicManagedException& e)
    {
        FUZZ_CHECK(!e.IsInstanceOf(TorvicClassOf<Managed::System::IndexOutOfRangeException>()));
        complete = false;
    }
    if (text->textInfo != nullptr)
        Check(text);
    // The size queries over the laid-out text and the area: measuring leaves the layout's
    // records as they were.
    try
    {
        const float width = 4.0f * static_cast<float>(data[4]);
        const float height = 4.0f * static_cast<float>(data[5]);
        text->GetPreferredWidth(Api::Vector2{width, height});
        text->GetPreferredSize(width, height);
        text->preferredWidthDirty = true;
        text->preferredHeightDirty = true;
        text->get_preferredWidth();
        text->get_preferredHeight();
        text->GetRenderedSize(true);
        text->GetRenderedSize(false);
        text->GetRenderedSize();
    }
    catch (const TorvicManagedException& e)
    {
        FUZZ_CHECK(!e.IsInstanceOf(TorvicClassOf<Managed::System::IndexOutOfRangeException>()));
        complete = false;
    }
    if (text->textInfo == nullptr)
        return 0;
    Check(text);
    // Over complete records no hit test may raise an error; after an exception the records may
    // be part of a pass, and an error is an answer.
    const float width = data[4] == 0 ? 100.0f : 4.0f * static_cast<float>(data[4]);
    const float height = data[5] == 0 ? 100.0f : 4.0f * static_cast<float>(data[5]);
    try
    {
        CheckHitTests(text, PointOver(data[24], data[25], width, height));
        CheckHitTests(text, PointOver(data[26], data[27], width, height));
    }
    catch (const TorvicManagedException&)
    {
        FUZZ_CHECK(!complete);
    }
    return 0;
}

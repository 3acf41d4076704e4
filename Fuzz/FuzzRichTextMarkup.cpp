// Feeds arbitrary bytes to a rich-text component as its text, through each input form (the
// stored text, the property, the assigning call with a string or a string builder, the formatted
// text with its numbers, and character ranges of 16- and 32-bit codes), over a style sheet whose
// styles open each other; then parses a tag at every "<" of the converted codes with fonts, a
// material, a gradient and a sprite asset registered, with the settings asset present or not. A
// managed exception is an answer, not a fault; anything else the sanitizers see is. Checks:
// charBuffer always holds its 0 within its length; an accepted tag ends at a ">" inside the
// codes, a refused one is left to be laid out as text, and tagChars holds its 0 after every tag
// that reached its ">".
//
// Input: byte 0 the input form (low 3 bits: stored text, property, assigned string, formatted
// text, characters, a character range, a code range, a string builder) and the component's
// switches (bit 3 rich text, bit 4 control characters, bit 5 settings present, bit 6 parsing
// text, bit 7 measuring); bytes 1 and 2 a character range's start and length (signed); byte 3
// the overflow mode (low 3 bits), bit 3 orthographic, bit 4 the component's sprite asset; then
// the text, one unit per byte, where 0xFF introduces a little-endian 16-bit unit.
//
// The objects are managed objects over stand-in native halves (QuilloStandInNatives).
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/FuzzUnits.h"
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_MaterialReferenceManager.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_StyleSheet.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloStandInNatives.h"
#include "Managed/Quillo/QuilloTestText.h"
#include "Platform/Torvic/TorvicException.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

template <class F> void Answer(F&& call)
{
    try
    {
        call();
    }
    catch (const TorvicManagedException&)
    {
    }
}

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
int32_t Hash(const char* text) { return QLR_TextQueries::HashCode(Text(text)); }

QLR_FaceInfo* Face(float pointSize)
{
    QLR_FaceInfo* face = QLR_FaceInfo::New();
    face->pointSize = pointSize;
    face->scale = 1.0f;
    face->lineHeight = 110.0f;
    face->ascender = 80.0f;
    face->tabWidth = 20.0f;
    face->scriptScale = 0.5f;
    face->superscriptOffset = 30.0f;
    face->subscriptOffset = -10.0f;
    return face;
}

QLR_FontAsset* FontOf(QuilloStandInNatives& made, const char* name, float pointSize)
{
    auto* font = made.NewEngineObject<QLR_FontAsset>(Text(name));
    font->m_FaceInfo = Face(pointSize);
    font->m_TabMultiple = 4;
    font->material = made.NewEngineObject<Api::Material>(Text("Font Material"));
    font->hashCode = Hash(name);
    font->materialHashCode = Hash((std::string(name) + " Material").c_str());
    return font;
}

QLR_Style* StyleOf(const char* name, const char* opening, const char* closing)
{
    auto* style = QuilloNew<QLR_Style>();
    style->m_Name = Text(name);
    style->m_OpeningDefinition = Text(opening);
    style->m_ClosingDefinition = Text(closing);
    return style;
}

// Styles that open themselves and each other, and one that opens a tag of each group.
QLR_StyleSheet* Styles(QuilloStandInNatives& made)
{
    QLR_StyleSheet* sheet = made.NewEngineObject<QLR_StyleSheet>(Text("Styles"));
    sheet->m_StyleList = QLR_StyleSheet::Styles::New(4);
    sheet->m_StyleDictionary = QLR_StyleSheet::StyleDictionary::New();
    sheet->m_StyleList->Add(StyleOf("A", "<style=B><b>", "</b></style>"));
    sheet->m_StyleList->Add(StyleOf("B", "<style=A><i>", "</i>"));
    sheet->m_StyleList->Add(StyleOf("Loop", "<style=Loop>", "<style=Loop>"));
    sheet->m_StyleList->Add(
        StyleOf("Mixed", "<size=80%><font=\"F\" material=\"M\"><sprite=\"S\" index=1><#F0A>", "</font></size><br>"));
    return sheet;
}

// As a layout pass leaves the component before it reads the first tag.
void ReadyForLayout(QLR_Text* text, QLR_FontAsset* font)
{
    text->fontAsset = font;
    text->currentFontAsset = font;
    text->currentFontSize = text->fontSize;
    text->currentMaterial = font->material;
    text->currentMaterialIndex = MaterialReference::AddForFont(font->material, font, text->materialReferences,
                                                               text->materialReferenceIndexLookup);
    text->materialReferenceStack.SetDefault(TorvicArrayAt(text->materialReferences, 0));
    text->fontScale = text->fontSize / font->m_FaceInfo->pointSize * 0.1f;
    text->currentFontWeight = 400;
    text->fontWeightStack.SetDefault(400);
    text->sizeStack.SetDefault(text->fontSize);
    text->colorStack.SetDefault(text->htmlColor);
    text->alignmentStack.SetDefault(text->alignment);
    text->textInfo = QuilloNew<QLR_TextInfo>();
    text->marginWidth = 300.0f;
}

void Convert(QLR_Text* text, int32_t form, const std::u16string& units, int32_t start, int32_t length)
{
    TorvicString* string = torvic_string_new_utf16(units.data(), static_cast<int32_t>(units.size()));
    switch (form)
    {
    case 0:
        text->text = string;
        text->inputSource = 0;
        Answer([&] { text->ConvertInput(); });
        break;
    case 1:
        Answer([&] { text->set_text(string); });
        Answer([&] { text->ConvertInput(); });
        break;
    case 2: Answer([&] { text->AssignText(string); }); break;
    case 3:
        Answer([&] { text->AssignFormattedText(string, 12.5f, -3.25f, 1e9f); });
        Answer([&] { text->ConvertInput(); });
        break;
    case 4:
    case 5:
    {
        auto* chars = TorvicNewArrayOf<char16_t>(static_cast<int32_t>(units.size()));
        for (size_t i = 0; i < units.size(); ++i)
            TorvicArrayAt(chars, static_cast<int32_t>(i)) = units[i];
        if (form == 4)
            Answer([&] { text->AssignCharacters(chars); });
        else
            Answer([&] { text->AssignCharacters(chars, start, length); });
        break;
    }
    case 6:
    {
        auto* codes = TorvicNewArrayOf<int32_t>(static_cast<int32_t>(units.size()));
        for (size_t i = 0; i < units.size(); ++i)
            TorvicArrayAt(codes, static_cast<int32_t>(i)) = units[i] == 0xFFFF ? 0x1F600 : units[i];
        Answer([&] { text->AssignCharacters(codes, start, length); });
        break;
    }
    default:
    {
        auto* builder = Managed::System::Text::StringBuilder::New();
        builder->Append(string);
        Answer([&] { text->AssignText(builder); });
        break;
    }
    }
}

bool HoldsItsZero(TorvicArrayOf<int32_t>* buffer)
{
    for (int32_t i = 0; i < TorvicArrayLength(buffer); ++i)
        if (TorvicArrayAt(buffer, i) == 0)
            return true;
    return false;
}

void ParseEveryTag(QLR_Text* text)
{
    TorvicArrayOf<int32_t>* codes = text->charBuffer;
    const int32_t length = TorvicArrayLength(codes);
    for (int32_t i = 0; i < length && TorvicArrayAt(codes, i) != 0; ++i)
    {
        if (TorvicArrayAt(codes, i) != '<' || !text->richText)
            continue;
        text->textElementType = 0;
        int32_t end = -1;
        bool accepted = false;
        Answer([&] { accepted = text->ParseRichTextTag(codes, i + 1, end); });
        FUZZ_CHECK(end >= i + 1 && end < length);
        if (TorvicArrayAt(codes, end) == '>')
            FUZZ_CHECK(TorvicArrayAt(text->tagChars, end - i - 1) == 0);
        if (accepted)
        {
            FUZZ_CHECK(TorvicArrayAt(codes, end) == '>');
            i = end;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    QuilloStandInNatives made;
    const uint8_t switches = data[0];
    const uint8_t layout = data[3];
    const std::u16string units = FuzzUnitsOf(data + 4, size - 4);

    QLR_MaterialReferenceManager::s_Instance = nullptr;
    QLR_FontAsset* main = FontOf(made, "Main", 90.0f);
    QLR_MaterialReferenceManager::AddFontAsset(FontOf(made, "F", 45.0f));
    QLR_MaterialReferenceManager::AddFontMaterial(Hash("M"), made.NewEngineObject<Api::Material>(Text("M")));
    QLR_MaterialReferenceManager::AddColorGradient(Hash("G"), made.NewEngineObject<QLR_ColorGradient>(Text("G")));
    auto* sprites = made.NewEngineObject<QLR_SpriteAsset>(Text("S"));
    sprites->m_SpriteList = QLR_SpriteAsset::Sprites::New();
    for (const char* name : {"a", "b", "c"})
    {
        QLR_Sprite* sprite = made.New<QLR_Sprite>();
        sprite->name = Text(name);
        sprite->hashCode = Hash(name);
        sprites->m_SpriteList->Add(sprite);
    }
    sprites->material = made.NewEngineObject<Api::Material>(Text("Sprites"));
    QLR_MaterialReferenceManager::AddSpriteAsset(Hash("S"), sprites);

    QLR_StyleSheet* styles = Styles(made);
    QLR_StyleSheet::s_Instance = styles;
    Answer([&] { styles->LoadStyleDictionary(); });
    QLR_Settings* settings = nullptr;
    if ((switches & 0x20) != 0)
    {
        settings = made.NewEngineObject<QLR_Settings>(Text("Settings"));
        settings->m_defaultStyleSheet = styles;
        settings->m_defaultSpriteAsset = sprites;
        settings->m_fontAssetFolder = Text("Fonts/");
    }
    QLR_Settings::s_Instance = settings;

    auto* text = made.New<Managed::QuilloTests::PlainText>();
    text->Construct();
    text->richText = (switches & 0x08) != 0;
    text->parseControlCharacters = (switches & 0x10) != 0;
    text->isParsingText = (switches & 0x40) != 0;
    text->isComputingPreferredSize = (switches & 0x80) != 0;
    text->overflowMode = layout & 7;
    text->orthographic = (layout & 8) != 0;
    text->spriteAsset = (layout & 16) != 0 ? sprites : nullptr;
    text->charBuffer = TorvicNewArrayOf<int32_t>(8);
    ReadyForLayout(text, main);

    Convert(text, switches & 7, units, static_cast<int8_t>(data[1]), static_cast<int8_t>(data[2]));
    FUZZ_CHECK(HoldsItsZero(text->charBuffer));
    ParseEveryTag(text);
    FUZZ_CHECK(HoldsItsZero(text->charBuffer));

    QLR_Settings::s_Instance = nullptr;
    QLR_StyleSheet::s_Instance = nullptr;
    QLR_MaterialReferenceManager::s_Instance = nullptr;
    return 0;
}

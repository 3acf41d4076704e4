// The preferred-size pass: the layout loop's first phase reduced to measuring. It walks charBuffer
// over the element records the last resolution left, with the layout state, tags, metrics and word
// wrapping of the generation pass, and writes only six fields per element into the component's
// measureCharacterInfo, never textInfo. Its re-runs (width step, size step, soft hyphen) start the
// pass again from set-up in a loop, so any number of them keeps the stack flat. Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_FaceInfo.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_SettingsLineBreakingTable.h"
#include "Managed/Quillo/QLR_Sprite.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextElement.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"
#include "Managed/Quillo/QuilloLayoutRules.h"
#include "Managed/Quillo/QuilloText.h"
#include "Platform/Torvic/ClassLibrary/CorlibChar.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Vector2;

// Value of lineHeightTag when no tag sets the line height. It is compared with ==, so it must
// match exactly what the layout state stores.
constexpr float kNoLineHeight = -32767.0f;
// These two are bits of the alignment, not whole values: 520 is 512 + 8 and therefore counts as
// justified.
constexpr int32_t kJustifiedAlignment = 8;
constexpr int32_t kJustifiedAllAlignment = 16;
// SetUp counts each run in autoSizeIterationCount. At this count the size search stops and returns
// what it has; a width step sets the count back to 0.
constexpr int32_t kIterationLimit = 21;
constexpr int32_t kGlyph = 0;
constexpr int32_t kSprite = 1;

bool HasStyle(int32_t style, QLR_StyleFlags flag) { return (style & static_cast<int32_t>(flag)) != 0; }
// Codes above 0xFFFF are kept from the cast to char16_t, which would cut 0x10020 down to 0x20, a
// space.
bool IsUnit(int32_t code) { return code >= 0 && code <= 0xFFFF; }
bool IsWhiteSpaceCode(int32_t code) { return IsUnit(code) && System::Char::IsWhiteSpace(char16_t(code)); }

// A missing set contains nothing, so without rules no break is forbidden.
bool ContainsCode(QLR_SettingsLineBreakingTable::CharacterSet* set, int32_t code)
{
    return set != nullptr && set->ContainsKey(code);
}

// The second code goes in the upper 16 bits: 65 and 86 give 86 x 65536 + 65 = 5636161. The
// unsigned arithmetic keeps large codes from overflowing a signed integer.
int32_t KerningPairKey(int32_t first, int32_t second)
{
    return static_cast<int32_t>(static_cast<uint32_t>(first) + (static_cast<uint32_t>(second) << 16u));
}

// Integer part of v x 100 + 1, over 100: 12.345 gives 12.35, 12 gives 12.01. The integer part is
// managed code's conversion, the smallest int32 outside its range, never an undefined one.
float RoundUp(float v) { return static_cast<float>(System::TruncateToInt32(v * 100.0f + 1.0f)) / 100.0f; }
// To a multiple of 0.05.
float RoundSize(float v) { return static_cast<float>(System::TruncateToInt32(v * 20.0f + 0.5f)) / 20.0f; }

// The next power of two up to 1024, beyond that 256 spare: 5 gives 8, 1024 stays 1024, 1025 gives
// 1281. For 0 it gives 1, so the array has at least one element.
int32_t GrownLength(int32_t needed)
{
    if (needed > 1024)
        return needed + 256;
    int32_t n = 1;
    while (n < needed)
        n <<= 1;
    return n;
}

// What one run measures with.
struct MeasureRequest
{
    bool ignoreAutoSize;
    float fontSize;
    float width;
    float height;
};

// One run: either a result, or the request of the next run.
struct MeasureEnd
{
    // Empty when the pass has to start again; then next holds the request to run.
    std::optional<Vector2> result;
    MeasureRequest next;
};

// What the advance of one element adds up.
struct ElementSpacing
{
    float scale;
    // In font units; Advance multiplies it by the element's scale.
    float kerningAdvance;
    // Already scaled, and already added to xAdvance when Advance runs, which subtracts it again.
    float monoOffset;
    // A factor on the element's advance, 1 when no synthetic bold applies.
    float bold;
};

// One object makes one run, so its own fields start fresh each time. What must outlast a run is
// kept in the component: the size bounds, the width reduction, the iteration count and the
// character buffer. Run calls SetUp, then MeasureCode for each buffer position, then End, and each
// of them can end the run early or ask for another.
class PreferredSizeRun
{
  public:
    PreferredSizeRun(QLR_Text& text, const MeasureRequest& request) : t(text), m_Request(request) {}
    MeasureEnd Run();

  private:
    // Set-up; a result when the pass ends there.
    std::optional<Vector2> SetUp();
    // nullopt to go on with the next buffer position.
    std::optional<MeasureEnd> MeasureCode();
    // Per element, in the order MeasureCode runs them. SkipTag: true when the position held a tag
    // that counts no element.
    bool SkipTag();
    // The element's glyph or sprite and its scale; false when it has none and counts no element.
    bool LoadSprite(const QLR_CharacterInfo& record, int32_t k, int32_t recordMaterial, int32_t& code,
                    float& elementScale);
    bool LoadGlyph(const QLR_CharacterInfo& record, int32_t k, float smallCaps, float& elementScale);
    float KerningAdvance(int32_t code, int32_t k, int32_t last);
    // The element's vertical metrics into the scratch record and the line; its ascender.
    float PlaceVertically(int32_t k, const QLR_FaceInfo& face, float s);
    bool Overflows(int32_t code, const QLR_TextElement& element, float measuredScale);
    void CorrectLineOffset();
    void Advance(int32_t code, const QLR_TextElement& element, const QLR_FaceInfo& face, const ElementSpacing& spacing);
    void CarriageReturn();
    void CloseLine(int32_t k, int32_t last);
    void NewLine(int32_t k, float elementAscender);
    std::optional<MeasureEnd> LineBreak();
    MeasureEnd Shrink();
    MeasureEnd End();
    void TestWrapPoint(int32_t code);
    void Snapshot();
    QLR_CharacterInfo& Scratch(int32_t k) { return TorvicArrayAt(t.measureCharacterInfo, k); }
    QLR_CharacterInfo& Record(int32_t k) { return TorvicArrayAt(t.textInfo->characterInfo, k); }
    int32_t CodeAt(int32_t i)
    {
        // Outside the buffer the code reads as 0, the terminator, so a buffer filled to its last
        // position also ends the loop.
        return i >= 0 && i < TorvicArrayLength(t.charBuffer) ? TorvicArrayAt(t.charBuffer, i) : 0;
    }
    MeasureEnd Again(bool ignoreAutoSize, float fontSize)
    {
        return {std::nullopt, {ignoreAutoSize, fontSize, m_Request.width, m_Request.height}};
    }
    float ScaleOf(QLR_FaceInfo* face, float size) const
    {
        // Size 36 over a point size of 72 with a face scale of 1 gives 0.5, and a tenth of that
        // when the text is not orthographic.
        return size / face->pointSize * face->scale * (t.orthographic ? 1.0f : 0.1f);
    }

    QLR_Text& t;
    const MeasureRequest m_Request;
    // Position in charBuffer. It runs ahead of characterCount, because tags take positions but
    // count no element.
    int32_t m_Index = 0;
    float m_BaseScale = 0.0f;
    float m_LineGap = 0.0f;
    float m_WidthBase = 0.0f;
    float m_WidestLine = 0.0f;
    // Right edge of the last element that was tested for width. White space is not tested, so
    // spaces at the end of a line do not widen it.
    float m_ElementRight = 0.0f;
    // Sum of the wrapped pieces since the last explicit line break. Pieces of 70 and 30 count as
    // 100, so the width is that of the text without wrapping.
    float m_AccumulatedWidth = 0.0f;
    float m_Height = 0.0f;
    // Buffer position of the last wrap. Being sent back to the same one means that no progress was
    // made.
    int32_t m_LastWrapIndex = 0;
    // True until a regular break point is found; before that there is only the middle of a word to
    // break at.
    bool m_IsFirstWord = true;
    bool m_ForceCharacterWrap = false;
};

std::optional<Vector2> PreferredSizeRun::SetUp()
{
    const bool usable = VorunEngine::Object::op_Implicit(t.fontAsset) && t.fontAsset->get_characterTable() != nullptr;
    if (!usable)
    {
        const std::string message = "Can't measure the text of the component with instance id " +
                                    std::to_string(t.GetInstanceID()) + ": it has no usable font asset.";
        VorunEngine::Debug::LogWarning(reinterpret_cast<System::Object*>(QuilloText(message.c_str())));
        return Vector2{0.0f, 0.0f};
    }
    // The length is tested before position 0 is read; a terminator there means empty text.
    if (t.charBuffer == nullptr || TorvicArrayLength(t.charBuffer) == 0 || TorvicArrayAt(t.charBuffer, 0) == 0)
        return Vector2{0.0f, 0.0f};
    // The element records are the container's: without one nothing was resolved to measure.
    if (t.textInfo == nullptr || t.textInfo->characterInfo == nullptr)
        return Vector2{0.0f, 0.0f};

    // The scratch array is replaced only when it is too short, so its records may hold values of
    // an earlier run. An element must be measured before its scratch record is read.
    if (t.measureCharacterInfo == nullptr || TorvicArrayLength(t.measureCharacterInfo) < t.totalCharacterCount)
        t.measureCharacterInfo =
            System::Collections::Generic::TorvicNewArrayOf<QLR_CharacterInfo>(GrownLength(t.totalCharacterCount));

    QLR_FaceInfo* face = t.fontAsset->get_faceInfo();
    m_BaseScale = ScaleOf(face, m_Request.fontSize);
    // The space between lines beyond the glyphs' own height: a line height of 50 with ascender 40
    // and descender -8 leaves 2.
    m_LineGap = face->lineHeight - (face->ascender - face->descender);
    // The small addition keeps a line exactly as wide as the request from overflowing through
    // rounding.
    m_WidthBase = m_Request.width + 0.0001f;
    t.ResetLayoutState(m_Request.fontSize, m_BaseScale);
    t.isComputingPreferredSize = true;
    // A wrap point saved by an earlier run must not be restored in this one.
    t.savedWordWrapState = WordWrapState{};
    ++t.autoSizeIterationCount;
    return std::nullopt;
}

MeasureEnd PreferredSizeRun::Run()
{
    if (std::optional<Vector2> early = SetUp())
        return {early, {}};
    // SkipTag and LineBreak move m_Index too. They leave it on the last position already dealt
    // with, and the increment goes on from there.
    for (m_Index = 0; CodeAt(m_Index) != 0; ++m_Index)
    {
        // The resolution recorded the elements it counted; nothing lies beyond.
        if (t.characterCount >= TorvicArrayLength(t.textInfo->characterInfo) ||
            t.characterCount >= TorvicArrayLength(t.measureCharacterInfo))
            break;
        if (std::optional<MeasureEnd> end = MeasureCode())
            return *end;
    }
    return End();
}

bool PreferredSizeRun::SkipTag()
{
    t.isParsingText = true;
    t.textElementType = kGlyph;
    int32_t endIndex = 0;
    // Parsing starts behind the opening bracket. If it fails, the bracket is measured as an
    // ordinary character.
    const bool accepted = t.ParseRichTextTag(t.charBuffer, m_Index + 1, endIndex);
    t.isParsingText = false;
    if (!accepted)
        return false;
    m_Index = endIndex;
    // A sprite tag is an element itself, so it returns false with m_Index already at the tag's
    // end, and the sprite is measured in place of the bracket.
    return t.textElementType != kSprite;
}

bool PreferredSizeRun::LoadSprite(const QLR_CharacterInfo& record, int32_t k, int32_t recordMaterial, int32_t& code,
                                  float& elementScale)
{
    t.currentSpriteAsset = record.spriteAsset;
    t.spriteIndex = record.spriteIndex;
    QLR_SpriteAsset::Sprites* sprites = t.currentSpriteAsset == nullptr ? nullptr : t.currentSpriteAsset->m_SpriteList;
    if (sprites == nullptr || t.spriteIndex < 0 || t.spriteIndex >= sprites->get_Count())
        return false;
    QLR_Sprite* sprite = sprites->get_Item(t.spriteIndex);
    if (sprite == nullptr)
        return false;
    t.cachedTextElement = sprite;
    // The code is still the tag's opening bracket. Sprite 3 becomes 0xE003, a private-use code
    // that is neither white space nor a line break.
    if (code == '<')
        code = 0xE000 + t.spriteIndex;
    t.currentFontAsset = t.fontAsset;
    QLR_FaceInfo* face = t.fontAsset->get_faceInfo();
    QLR_CharacterInfo& scratch = Scratch(k);
    scratch.scale = ScaleOf(face, t.currentFontSize);
    scratch.elementType = kSprite;
    // Fits the sprite's height to the font's ascender: scale 0.5, ascender 40 and height 80 give
    // 0.25, so the sprite is 20 high, as is the ascender. The sprite's own scale comes on top.
    elementScale = scratch.scale * face->ascender / sprite->height * sprite->scale;
    t.currentMaterialIndex = recordMaterial;
    return true;
}

bool PreferredSizeRun::LoadGlyph(const QLR_CharacterInfo& record, int32_t k, float smallCaps, float& elementScale)
{
    t.cachedTextElement = record.textElement;
    if (t.cachedTextElement == nullptr)
        return false;
    t.currentMaterialIndex = record.materialReferenceIndex;
    // The small-caps factor is part of this scale, and MeasureCode divides it out again for the
    // vertical metrics.
    t.fontScale = smallCaps * ScaleOf(t.currentFontAsset->get_faceInfo(), t.currentFontSize);
    elementScale = t.fontScale * t.fontScaleMultiplier * t.cachedTextElement->scale;
    Scratch(k).elementType = kGlyph;
    return true;
}

// Adds two parts: this element as the first of the pair with its successor, and as the second of
// the pair with its predecessor. The next code comes from the resolved record, since it has not
// been measured yet; the previous one comes from the scratch record, as it was measured.
float PreferredSizeRun::KerningAdvance(int32_t code, int32_t k, int32_t last)
{
    float advance = 0.0f;
    QLR_FontAsset::KerningLookup* lookup = t.currentFontAsset->get_kerningLookup();
    if (lookup == nullptr)
        return advance;
    QLR_KerningPair* pair = nullptr;
    if (k < last && lookup->TryGetValue(KerningPairKey(code, Record(k + 1).character), pair) && pair != nullptr)
        advance = pair->m_FirstGlyphAdjustments.xAdvance;
    pair = nullptr;
    if (k >= 1 && lookup->TryGetValue(KerningPairKey(Scratch(k - 1).character, code), pair) && pair != nullptr)
        advance += pair->m_SecondGlyphAdjustments.xAdvance;
    return advance;
}

float PreferredSizeRun::PlaceVertically(int32_t k, const QLR_FaceInfo& face, float s)
{
    QLR_CharacterInfo& scratch = Scratch(k);
    float elementAscender = face.ascender * s + t.baselineOffset;
    const float elementDescender = face.descender * s + t.baselineOffset;
    scratch.baseLine = t.baselineOffset - t.lineOffset;
    // The stored metrics include the line offset, which grows downwards, while the line's maximum
    // and minimum are relative to its own baseline.
    scratch.ascender = elementAscender - t.lineOffset;
    scratch.descender = elementDescender - t.lineOffset;
    t.maxLineAscender = std::max(t.maxLineAscender, elementAscender);
    t.maxLineDescender = std::min(t.maxLineDescender, elementDescender);
    if (HasStyle(t.currentFontStyle, QLR_StyleFlags::Superscript) ||
        HasStyle(t.currentFontStyle, QLR_StyleFlags::Subscript))
    {
        // A superscript or subscript counts for the line at full size: with a script scale of 0.5,
        // an ascender of 30 at a baseline offset of 10 gives (30 - 10) / 0.5 = 40. The ascender
        // handed back is the line's maximum before that correction.
        const float lineAscender = t.maxLineAscender;
        const float f = face.scriptScale;
        t.maxLineAscender = std::max(lineAscender, (elementAscender - t.baselineOffset) / f);
        t.maxLineDescender = std::min(t.maxLineDescender, (elementDescender - t.baselineOffset) / f);
        elementAscender = lineAscender;
    }
    // Only the first line sets the top of the text; later ones lie below it.
    if (t.lineNumber == 0)
        t.maxAscender = std::max(t.maxAscender, elementAscender);
    return elementAscender;
}

bool PreferredSizeRun::Overflows(int32_t code, const QLR_TextElement& element, float measuredScale)
{
    // White space may hang over the edge and never causes a break, except for a tab. Returning
    // here also leaves m_ElementRight at the last tested element.
    if (code != 0x09 && t.textElementType != kSprite && (IsWhiteSpaceCode(code) || code == 0x200B))
        return false;
    float limit = m_WidthBase - t.marginLeftTag - t.marginRightTag;
    // -1 means that no width tag is open; a tag can only make the limit smaller.
    if (t.widthTag != -1.0f)
        limit = std::min(limit, t.widthTag);
    m_ElementRight = t.xAdvance + element.xAdvance * (1.0f - t.widthReduction) * measuredScale;
    // Justified lines may run 5 percent over: a limit of 200 accepts up to 210.
    const float tolerance = (t.currentAlignment & (kJustifiedAlignment | kJustifiedAllAlignment)) != 0 ? 1.05f : 1.0f;
    return m_ElementRight > limit * tolerance;
}

// When a taller element appears in a later line, the line moves down by the difference. The start
// ascender is raised with it, so the same difference is not applied again: 30 to 36 adds 6 once,
// and the next element finds 0.
void PreferredSizeRun::CorrectLineOffset()
{
    if (t.lineNumber > 0 && std::abs(t.maxLineAscender - t.startOfLineAscender) >= 0.0001f &&
        t.lineHeightTag == kNoLineHeight && !t.isNewPage)
    {
        const float d = t.maxLineAscender - t.startOfLineAscender;
        t.lineOffset += d;
        t.startOfLineAscender += d;
    }
}

void PreferredSizeRun::Advance(int32_t code, const QLR_TextElement& element, const QLR_FaceInfo& face,
                               const ElementSpacing& spacing)
{
    const float elementScale = spacing.scale;
    const float w = 1.0f - t.widthReduction;
    const float regularSpacing = t.currentFontAsset->m_RegularSpacing;
    if (code == 0x09)
    {
        const float stop = elementScale * face.tabWidth;
        // Goes to the next tab stop. With stops every 40, 50 goes to 80; from exactly 80 the
        // rounding stays at 80, so a whole stop is added and it goes to 120.
        const float next = std::ceil(t.xAdvance / stop) * stop;
        t.xAdvance = next > t.xAdvance ? next : t.xAdvance + stop;
    }
    else if (t.monoSpacingTag != 0.0f)
        t.xAdvance += w * (t.characterSpacingTag + t.monoSpacingTag - spacing.monoOffset +
                           elementScale * (t.characterSpacing + regularSpacing));
    else
        t.xAdvance +=
            w * (t.characterSpacingTag + elementScale * (spacing.kerningAdvance + spacing.bold * element.xAdvance +
                                                         t.characterSpacing + regularSpacing));
    if (code != 0x09 && (IsWhiteSpaceCode(code) || code == 0x200B))
        t.xAdvance += t.wordSpacing * elementScale;
}

void PreferredSizeRun::CarriageReturn()
{
    // The pen goes back without a new line, so the width reached is recorded before it is lost.
    m_WidestLine = std::max(m_WidestLine, m_AccumulatedWidth + t.xAdvance);
    t.xAdvance = t.indentTag;
    m_AccumulatedWidth = 0.0f;
}

void PreferredSizeRun::CloseLine(int32_t k, int32_t last)
{
    if (t.lineNumber > 0 && std::abs(t.maxLineAscender - t.startOfLineAscender) >= 0.0001f &&
        t.lineHeightTag == kNoLineHeight)
        t.lineOffset += t.maxLineAscender - t.startOfLineAscender;
    // Must run before NewLine, which resets the line's descender. The line offset turns it into a
    // depth from the first baseline.
    t.maxDescender = std::min(t.maxDescender, t.maxLineDescender - t.lineOffset);
    t.firstCharacterOfLine = k + 1;
    // End reads only m_AccumulatedWidth, so the last line puts the overall maximum there: a widest
    // line of 120 and a last one of 110 give 120. Other lines go to m_WidestLine and the sum
    // starts again.
    if (k == last)
        m_AccumulatedWidth = std::max(m_WidestLine, m_ElementRight + m_AccumulatedWidth);
    else
    {
        m_WidestLine = std::max(m_WidestLine, m_ElementRight + m_AccumulatedWidth);
        m_AccumulatedWidth = 0.0f;
    }
    m_Height = t.maxAscender - t.maxDescender;
}

void PreferredSizeRun::NewLine(int32_t k, float elementAscender)
{
    t.SaveLayoutState(t.savedWordWrapState, m_Index, k);
    ++t.lineNumber;
    // Descender and ascender are already scaled, while gap and spacing are in font units and take
    // the base scale. Descender -8, ascender 40 and a gap of 2 at scale 1 move the next line down
    // by 50. A line-height tag replaces all but line and paragraph spacing.
    if (t.lineHeightTag == kNoLineHeight)
        t.lineOffset += -t.maxLineDescender + elementAscender +
                        (m_LineGap + t.lineSpacing + t.paragraphSpacing + t.lineSpacingDelta) * m_BaseScale;
    else
        t.lineOffset += t.lineHeightTag + (t.lineSpacing + t.paragraphSpacing) * m_BaseScale;
    // Extreme values, so the first element of the new line sets both.
    t.maxLineAscender = -32767.0f;
    t.maxLineDescender = 32767.0f;
    t.startOfLineAscender = elementAscender;
    t.xAdvance = t.lineIndentTag + t.indentTag;
}

// Measures one buffer position. The order matters: the element is loaded and placed before the
// width test, and the pen moves only when the test passes, so an element that causes a break is
// not counted and is measured again on the next line.
std::optional<MeasureEnd> PreferredSizeRun::MeasureCode()
{
    const int32_t k = t.characterCount;
    const int32_t last = t.totalCharacterCount - 1;
    QLR_CharacterInfo& record = Record(k);
    t.textElementType = record.elementType;
    const int32_t recordMaterial = record.materialReferenceIndex;
    t.currentMaterialIndex = recordMaterial;
    t.currentFontAsset = TorvicArrayAt(t.materialReferences, recordMaterial).fontAsset;

    int32_t code = CodeAt(m_Index);
    if (code == '<' && t.richText && SkipTag())
        return std::nullopt;

    const float smallCaps =
        t.textElementType == kSprite ? 1.0f : QuilloApplyCaseStyle(code, t.currentFontStyle, t.fontStyle);

    QLR_CharacterInfo& scratch = Scratch(k);
    float elementScale = 0.0f;
    const bool loaded = t.textElementType == kSprite ? LoadSprite(record, k, recordMaterial, code, elementScale)
                                                     : LoadGlyph(record, k, smallCaps, elementScale);
    // An element without a glyph or sprite is passed over without raising characterCount, so it
    // takes up no scratch record.
    if (!loaded)
        return std::nullopt;
    QLR_TextElement& element = *t.cachedTextElement;
    QLR_FaceInfo& face = *t.currentFontAsset->get_faceInfo();

    // A soft hyphen has no size unless a break turns it into a hyphen; the width test sees it as drawn.
    const float measuredScale = elementScale;
    if (code == 0xAD)
        elementScale = 0.0f;
    // The next element's kerning and the records of a later wrap read this.
    scratch.character = static_cast<uint16_t>(code);

    ElementSpacing spacing{elementScale, t.kerning ? KerningAdvance(code, k, last) : 0.0f, 0.0f, 1.0f};
    if (t.monoSpacingTag != 0.0f)
    {
        // Centres the glyph in its fixed cell: a cell of 20 and a glyph 10 wide with an offset of
        // 1 at scale 1 give 10 - (5 + 1) = 4.
        spacing.monoOffset = t.monoSpacingTag * 0.5f - elementScale * (element.width * 0.5f + element.xOffset);
        t.xAdvance += spacing.monoOffset;
    }
    const bool bold = t.textElementType == kGlyph && !record.isUsingAlternateTypeface &&
                      HasStyle(t.currentFontStyle | t.fontStyle, QLR_StyleFlags::Bold);
    // m_BoldSpacing is a percentage: 7 widens the advance by a factor of 1.07.
    if (bold)
        spacing.bold = 1.0f + t.currentFontAsset->m_BoldSpacing * 0.01f;

    // The small-caps factor is divided out, so small capitals leave the line as high as full-size
    // letters would.
    const float elementAscender =
        PlaceVertically(k, face, t.textElementType == kSprite ? scratch.scale : elementScale / smallCaps);

    if (Overflows(code, element, measuredScale))
    {
        // The first element of a line stays even if it is too wide; moving it to a new line would
        // meet the same overflow again.
        if (t.wordWrapping && k != t.firstCharacterOfLine)
            return LineBreak();
        if (!m_Request.ignoreAutoSize && t.minFontSize < m_Request.fontSize)
            return Shrink();
    }

    CorrectLineOffset();
    Advance(code, element, face, spacing);
    if (code == 0x0D)
        CarriageReturn();
    // A line feed as the last element runs both steps, and closing comes first because it reads
    // the line's metrics that NewLine resets.
    if (code == 0x0A || k == last)
        CloseLine(k, last);
    if (code == 0x0A)
        NewLine(k, elementAscender);
    else if (t.wordWrapping || t.overflowMode == 1 || t.overflowMode == 3)
        TestWrapPoint(code);
    ++t.characterCount;
    return std::nullopt;
}

void PreferredSizeRun::Snapshot()
{
    t.SaveLayoutState(t.savedWordWrapState, m_Index, t.characterCount);
    // A regular break point exists now, so later overflows go back to it and words are no longer
    // split.
    m_IsFirstWord = false;
    t.characterWrapping = false;
}

void PreferredSizeRun::TestWrapPoint(int32_t code)
{
    const bool breakClass = IsWhiteSpaceCode(code) || code == 0x2D || code == 0x200B || code == 0xAD;
    // U+00A0 and U+202F count as white space, so they must be excluded by name to keep their words
    // together.
    const bool held = code == 0xA0 || code == 0x2011 || code == 0x202F || code == 0x2060;
    if (breakClass && !t.noBreakTag && !held)
    {
        Snapshot();
        return;
    }
    if (QuilloInCjkRanges(code) && !t.noBreakTag)
    {
        if (m_ForceCharacterWrap || m_IsFirstWord)
        {
            Snapshot();
            return;
        }
        QLR_SettingsLineBreakingTable* rules = QLR_Settings::get_lineBreakingRules();
        const int32_t k = t.characterCount;
        // A break after this character needs three things: it may end a line, another element
        // follows, and that one may begin a line. Once a regular break point exists, a failed test
        // keeps the older one.
        if (!ContainsCode(rules == nullptr ? nullptr : rules->leadingCharacters, code) &&
            k < t.totalCharacterCount - 1 &&
            !ContainsCode(rules == nullptr ? nullptr : rules->followingCharacters, Record(k + 1).character))
        {
            Snapshot();
            return;
        }
        m_IsFirstWord = false;
        return;
    }
    // Inside a word each element is saved as a wrap point only while there is no better one or
    // words are being split. The flags stay as they are, unlike in Snapshot.
    if (m_IsFirstWord || t.characterWrapping || m_ForceCharacterWrap)
        t.SaveLayoutState(t.savedWordWrapState, m_Index, t.characterCount);
}

std::optional<MeasureEnd> PreferredSizeRun::LineBreak()
{
    // Either the last break led back to the same place, or the line is still in its first word.
    // Shrinking is tried first; then the first failure allows splitting words, and the second
    // forces it for CJK text too.
    if (t.savedWordWrapState.bufferIndex == m_LastWrapIndex || m_IsFirstWord)
    {
        if (!m_Request.ignoreAutoSize && t.currentFontSize > t.minFontSize)
            return Shrink();
        if (!t.characterWrapping)
            t.characterWrapping = true;
        else
            m_ForceCharacterWrap = true;
    }
    m_Index = t.RestoreLayoutState(t.savedWordWrapState);
    // The wrap point is a soft hyphen, which now becomes visible. The hyphen goes into the
    // character buffer itself, so the next run measures it at full size, and that run keeps the
    // font size and searches no further.
    if (CodeAt(m_Index) == 0xAD)
    {
        t.isTruncated = true;
        TorvicArrayAt(t.charBuffer, m_Index) = 0x2D;
        return Again(true, m_Request.fontSize);
    }
    if (t.lineNumber > 0 && std::abs(t.maxLineAscender - t.startOfLineAscender) >= 0.0001f &&
        t.lineHeightTag == kNoLineHeight)
        t.lineOffset += t.maxLineAscender - t.startOfLineAscender;
    t.maxDescender = std::min(t.maxDescender, t.maxLineDescender - t.lineOffset);
    t.firstCharacterOfLine = t.characterCount;
    m_Height = t.maxAscender - t.maxDescender;
    ++t.lineNumber;
    if (t.lineHeightTag == kNoLineHeight)
    {
        // The first element of the new line was already measured on the old one. Subtracting its
        // baseline removes the old line offset: -10 - (-50) gives 40.
        const QLR_CharacterInfo& first = Scratch(t.characterCount);
        const float a = first.ascender - first.baseLine;
        t.lineOffset += a - t.maxLineDescender + (m_LineGap + t.lineSpacing + t.lineSpacingDelta) * m_BaseScale;
        t.startOfLineAscender = a;
    }
    else
        t.lineOffset += t.lineHeightTag + t.lineSpacing * m_BaseScale;
    // The restored pen position is the width of the piece that was kept.
    m_AccumulatedWidth += t.xAdvance;
    t.maxLineAscender = -32767.0f;
    t.maxLineDescender = 32767.0f;
    // A wrapped line starts at the indent alone; the extra line indent belongs to lines after a
    // line feed.
    t.xAdvance = t.indentTag;
    m_LastWrapIndex = m_Index;
    return std::nullopt;
}

MeasureEnd PreferredSizeRun::Shrink()
{
    const float size = m_Request.fontSize;
    // Narrower characters are tried before a smaller size. This step sets the count back, so it
    // uses up none of the size search's runs.
    if (t.widthReduction < t.widthReductionLimit / 100.0f)
    {
        t.autoSizeIterationCount = 0;
        t.widthReduction += 0.01f;
        return Again(false, size);
    }
    t.autoSizeUpperBound = size;
    // Halfway to the lower bound, at least 0.05 down and not below minFontSize: size 40 with a
    // lower bound of 20 gives 30.
    const float smaller = std::max(size - std::max((size - t.autoSizeLowerBound) * 0.5f, 0.05f), t.minFontSize);
    if (t.autoSizeIterationCount >= kIterationLimit)
        return {Vector2{m_AccumulatedWidth, m_Height}, {}};
    return Again(false, RoundSize(smaller));
}

MeasureEnd PreferredSizeRun::End()
{
    const float size = m_Request.fontSize;
    // The size fitted, so the search may go up: size 30 with an upper bound of 40 tries 35. Bounds
    // closer than 0.051, a split word, a fixed size or the maximum size end it.
    if (t.autoSizeUpperBound - t.autoSizeLowerBound > 0.051f && !t.characterWrapping && !m_Request.ignoreAutoSize &&
        t.maxFontSize > size)
    {
        t.autoSizeLowerBound = size;
        const float larger = std::min(size + std::max((t.autoSizeUpperBound - size) * 0.5f, 0.05f), t.maxFontSize);
        if (t.autoSizeIterationCount >= kIterationLimit)
            return {Vector2{m_AccumulatedWidth, m_Height}, {}};
        return Again(false, RoundSize(larger));
    }
    t.characterWrapping = false;
    t.isComputingPreferredSize = false;
    const VorunEngine::Vector4 m = t.margin;
    // Only positive margins enlarge the result: a width of 120.5 with side margins of 5 and -3
    // gives 125.5, rounded up to 125.51.
    return {Vector2{RoundUp(m_AccumulatedWidth + std::max(m.x, 0.0f) + std::max(m.z, 0.0f)),
                    RoundUp(m_Height + std::max(m.y, 0.0f) + std::max(m.w, 0.0f))},
            {}};
}
} // namespace

// Repeats runs until one has a result. The repeats come to an end: width steps move towards their
// limit, size steps are counted, and each soft-hyphen run replaces one soft hyphen in the buffer
// and turns the size search off.
VorunEngine::Vector2 QLR_Text::MeasurePreferredSize(bool ignoreAutoSize, float fontSize, float width, float height)
{
    MeasureRequest request{ignoreAutoSize, fontSize, width, height};
    for (;;)
    {
        const MeasureEnd end = PreferredSizeRun(*this, request).Run();
        if (end.result)
            return *end.result;
        request = end.next;
    }
}
} // namespace Managed::Quillo

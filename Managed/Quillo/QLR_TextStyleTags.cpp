// QLR_Text's style, colour, letter-case and marker tags: counted styles with their decoration
// colours, the weight, super- and subscript, the text colour, links and actions, and the table
// tags, which only write diagnostics. Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"

#include <algorithm>
#include <string>

namespace Managed::Quillo
{
namespace
{
using Color32 = VorunEngine::Color32;
using VorunEngine::Color;

constexpr int32_t Flag(QLR_StyleFlags flag) { return static_cast<int32_t>(flag); }

TagAttribute& StyleTagRecord(QLR_Text& text, int32_t r) { return TorvicArrayAt(text.tagAttributes, r); }

void LogStyleTag(const std::string& message)
{
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(torvic_string_new_utf8(message.data(), message.size())));
}

// A decoration colour from a tag never shows through more than the text does.
Color32 LimitedAlpha(const QLR_Text& text, Color32 colour)
{
    colour.a = std::min(colour.a, text.htmlColor.a);
    return colour;
}

void OpenStyle(QLR_Text& text, QLR_StyleFlags flag)
{
    text.currentFontStyle |= Flag(flag);
    text.styleCounters.Increment(Flag(flag));
}
void CloseStyle(QLR_Text& text, QLR_StyleFlags flag)
{
    if (text.styleCounters.Decrement(Flag(flag)) == 0)
        text.currentFontStyle &= ~Flag(flag);
}
bool SetByComponent(const QLR_Text& text, QLR_StyleFlags flag) { return (text.fontStyle & Flag(flag)) != 0; }

// Underline and strikethrough: an optional color attribute, else the text colour.
void OpenDecoration(QLR_Text& text, QLR_StyleFlags flag, Color32& colour, QLR_TagStack<Color32>& stack)
{
    OpenStyle(text, flag);
    const TagAttribute& first = StyleTagRecord(text, 1);
    if (first.nameHash == TagNameHash("color") || first.nameHash == TagNameHash("COLOR"))
        colour = LimitedAlpha(text, QLR_Text::HexToColor32(text.tagChars, first.valueStartIndex, first.valueLength));
    else
        colour = LimitedAlpha(text, text.htmlColor);
    stack.Add(colour);
}
void CloseDecoration(QLR_Text& text, QLR_StyleFlags flag, Color32& colour, QLR_TagStack<Color32>& stack)
{
    if (SetByComponent(text, flag))
        return;
    colour = stack.Remove();
    CloseStyle(text, flag);
}

float ScriptScale(QLR_FontAsset* font)
{
    const float size = NotNull(NotNull(font)->m_FaceInfo)->scriptScale;
    return size > 0.0f ? size : 1.0f;
}
void OpenScript(QLR_Text& text, QLR_StyleFlags flag)
{
    QLR_FaceInfo* face = NotNull(NotNull(text.currentFontAsset)->m_FaceInfo);
    text.fontScaleMultiplier *= ScriptScale(text.currentFontAsset);
    text.baselineOffsetStack.Push(text.baselineOffset);
    const float offset = flag == QLR_StyleFlags::Superscript ? face->superscriptOffset : face->subscriptOffset;
    text.baselineOffset += offset * text.fontScale * text.fontScaleMultiplier;
    OpenStyle(text, flag);
}
void CloseScript(QLR_Text& text, QLR_StyleFlags flag)
{
    if ((text.currentFontStyle & Flag(flag)) == 0)
        return;
    if (text.fontScaleMultiplier < 1.0f)
    {
        text.baselineOffset = text.baselineOffsetStack.Pop();
        text.fontScaleMultiplier /= ScriptScale(text.currentFontAsset);
    }
    CloseStyle(text, flag);
}

bool OpenWeight(QLR_Text& text)
{
    const TagAttribute& value = StyleTagRecord(text, 0);
    const float n = QLR_Text::ParseNumber(text.tagChars, value.valueStartIndex, value.valueLength);
    if (n == -9999.0f)
        return false;
    if (SetByComponent(text, QLR_StyleFlags::Bold))
        return true;
    text.currentFontStyle &= ~Flag(QLR_StyleFlags::Bold);
    const int32_t w = System::TruncateToInt32(n);
    switch (w)
    {
    case 100:
    case 200:
    case 300:
    case 400:
    case 500:
    case 600:
    case 800:
    case 900: text.currentFontWeight = w; break;
    case 700:
        text.currentFontWeight = 700;
        text.currentFontStyle |= Flag(QLR_StyleFlags::Bold);
        break;
    default: break;
    }
    text.fontWeightStack.Add(text.currentFontWeight);
    return true;
}

std::optional<Color32> NamedColour(int32_t valueHash)
{
    switch (valueHash)
    {
    case TagValueHash("red"): return Color32::op_Implicit(Color::get_red());
    case TagValueHash("green"): return Color32::op_Implicit(Color::get_green());
    case TagValueHash("blue"): return Color32::op_Implicit(Color::get_blue());
    case TagValueHash("white"): return Color32::op_Implicit(Color::get_white());
    case TagValueHash("black"): return Color32::op_Implicit(Color::get_black());
    case TagValueHash("yellow"): return Color32::op_Implicit(Color::get_yellow());
    case TagValueHash("orange"): return Color32{255, 128, 0, 255};
    case TagValueHash("purple"): return Color32{160, 32, 240, 255};
    default: return std::nullopt;
    }
}

bool OpenColour(QLR_Text& text, int32_t tagLength)
{
    if ((tagLength == 10 || tagLength == 11 || tagLength == 13 || tagLength == 15) &&
        TorvicArrayAt(text.tagChars, 6) == u'#')
        text.htmlColor = QLR_Text::TagHexToColor32(text.tagChars, tagLength);
    else if (const std::optional<Color32> named = NamedColour(StyleTagRecord(text, 0).valueHash))
        text.htmlColor = *named;
    else
        return false;
    text.colorStack.Add(text.htmlColor);
    return true;
}

bool SetAlpha(QLR_Text& text)
{
    if (StyleTagRecord(text, 0).valueLength != 3)
        return false;
    const int32_t high = QLR_TextQueries::HexDigitValue(TorvicArrayAt(text.tagChars, 7));
    text.htmlColor.a =
        static_cast<uint8_t>(high * 16 + QLR_TextQueries::HexDigitValue(TorvicArrayAt(text.tagChars, 8)));
    return true;
}

void BreakPage(QLR_Text& text)
{
    constexpr int32_t kPageMode = 5;
    if (text.overflowMode != kPageMode)
        return;
    text.xAdvance = text.lineIndentTag + text.indentTag;
    text.lineOffset = 0.0f;
    ++text.pageNumber;
    text.isNewPage = true;
}

bool RecordsLinks(const QLR_Text& text) { return text.isParsingText && !text.isComputingPreferredSize; }

void OpenLink(QLR_Text& text, int32_t startIndex)
{
    if (!RecordsLinks(text))
        return;
    QLR_TextInfo* info = NotNull(text.textInfo);
    const int32_t i = info->linkCount;
    if (info->linkInfo == nullptr || TorvicArrayLength(info->linkInfo) < i + 1)
        QLR_TextInfo::ResizeArray(info->linkInfo, i + 1);
    const TagAttribute& value = StyleTagRecord(text, 0);
    QLR_LinkInfo& link = TorvicArrayAt(info->linkInfo, i);
    link.textComponent = &text;
    link.hashCode = value.valueHash;
    link.linkTextFirstCharacterIndex = text.characterCount;
    link.linkIdFirstCharacterIndex = startIndex + value.valueStartIndex;
    link.linkIdLength = value.valueLength;
    link.SetId(text.tagChars, value.valueStartIndex, value.valueLength);
}

void CloseLink(QLR_Text& text)
{
    if (!RecordsLinks(text))
        return;
    QLR_TextInfo* info = NotNull(text.textInfo);
    if (info->linkInfo == nullptr || info->linkCount >= TorvicArrayLength(info->linkInfo))
        return;
    QLR_LinkInfo& link = TorvicArrayAt(info->linkInfo, info->linkCount);
    link.linkTextLength = text.characterCount - link.linkTextFirstCharacterIndex;
    ++info->linkCount;
}

void OpenAction(QLR_Text& text)
{
    if (!text.isParsingText)
        return;
    const int32_t hash = StyleTagRecord(text, 0).valueHash;
    text.actionStack.Add(hash);
    LogStyleTag("Action ID: [" + std::to_string(hash) +
                "] First character index: " + std::to_string(text.characterCount));
}

void CloseAction(QLR_Text& text)
{
    if (text.isParsingText)
        LogStyleTag("Action ID: [" + std::to_string(text.actionStack.CurrentItem()) +
                    "] Last character index: " + std::to_string(text.characterCount - 1));
    text.actionStack.Remove();
}

void LogTableWidth(QLR_Text& text, const TagAttribute& width)
{
    const float n = QLR_Text::ParseNumber(text.tagChars, width.valueStartIndex, width.valueLength);
    const char* unit = text.tagUnit == TagUnit::Ems ? "em" : text.tagUnit == TagUnit::Percent ? "%" : "px";
    LogStyleTag("Table width = " + std::to_string(n) + unit);
}

void TableCell(QLR_Text& text)
{
    for (int32_t r = 1; r < TorvicArrayLength(text.tagAttributes) && StyleTagRecord(text, r).nameHash != 0; ++r)
    {
        const TagAttribute& record = StyleTagRecord(text, r);
        if (record.nameHash == TagNameHash("width"))
            LogTableWidth(text, record);
        else if (record.nameHash == TagNameHash("align"))
        {
            switch (record.valueHash)
            {
            case TagValueHash("left"): LogStyleTag("TD align=\"left\"."); break;
            case TagValueHash("right"): LogStyleTag("TD align=\"right\"."); break;
            case TagValueHash("center"): LogStyleTag("TD align=\"center\"."); break;
            case TagValueHash("justified"): LogStyleTag("TD align=\"justified\"."); break;
            default: break;
            }
        }
    }
}
} // namespace

std::optional<bool> ApplyStyleTag(QLR_Text& text, int32_t nameHash, int32_t startIndex, int32_t tagLength)
{
    using F = QLR_StyleFlags;
    switch (nameHash)
    {
        QUILLO_TAG_CASES("b", "B") : OpenStyle(text, F::Bold);
        text.currentFontWeight = 700;
        text.fontWeightStack.Add(700);
        return true;
        QUILLO_TAG_CASES("/b", "/B") : if (!SetByComponent(text, F::Bold))
        {
            text.currentFontWeight = text.fontWeightStack.Remove();
            CloseStyle(text, F::Bold);
        }
        return true;
        QUILLO_TAG_CASES("i", "I") : OpenStyle(text, F::Italic);
        return true;
        QUILLO_TAG_CASES("/i", "/I") : CloseStyle(text, F::Italic);
        return true;
        QUILLO_TAG_CASES("u", "U") : OpenDecoration(text, F::Underline, text.underlineColor, text.underlineColorStack);
        return true;
        QUILLO_TAG_CASES("/u", "/U")
            : CloseDecoration(text, F::Underline, text.underlineColor, text.underlineColorStack);
        return true;
        QUILLO_TAG_CASES("s", "S")
            : OpenDecoration(text, F::Strikethrough, text.strikethroughColor, text.strikethroughColorStack);
        return true;
        QUILLO_TAG_CASES("/s", "/S")
            : CloseDecoration(text, F::Strikethrough, text.strikethroughColor, text.strikethroughColorStack);
        return true;
        QUILLO_TAG_CASES("mark", "MARK") :
        {
            OpenStyle(text, F::Highlight);
            const TagAttribute& value = StyleTagRecord(text, 0);
            text.highlightColor =
                LimitedAlpha(text, QLR_Text::HexToColor32(text.tagChars, value.valueStartIndex, value.valueLength));
            text.highlightColorStack.Add(text.highlightColor);
            return true;
        }
        QUILLO_TAG_CASES("/mark", "/MARK") : if (!SetByComponent(text, F::Highlight))
        {
            text.highlightColor = text.highlightColorStack.Remove();
            CloseStyle(text, F::Highlight);
        }
        return true;
        QUILLO_TAG_CASES("sup", "SUP") : OpenScript(text, F::Superscript);
        return true;
        QUILLO_TAG_CASES("/sup", "/SUP") : CloseScript(text, F::Superscript);
        return true;
        QUILLO_TAG_CASES("sub", "SUB") : OpenScript(text, F::Subscript);
        return true;
        QUILLO_TAG_CASES("/sub", "/SUB") : CloseScript(text, F::Subscript);
        return true;
        QUILLO_TAG_CASES("font-weight", "FONT-WEIGHT") : return OpenWeight(text);
        QUILLO_TAG_CASES("/font-weight", "/FONT-WEIGHT") : text.currentFontWeight = text.fontWeightStack.Remove();
        if (text.currentFontWeight == 400)
            text.currentFontStyle &= ~Flag(F::Bold);
        return true;
        QUILLO_TAG_CASES("color", "COLOR") : return OpenColour(text, tagLength);
        QUILLO_TAG_CASES("/color", "/COLOR") : text.htmlColor = text.colorStack.Remove();
        return true;
        QUILLO_TAG_CASES("alpha", "ALPHA") : return SetAlpha(text);
        QUILLO_TAG_CASES("lowercase", "LOWERCASE") : text.currentFontStyle |= Flag(F::LowerCase);
        return true;
        QUILLO_TAG_CASES("/lowercase", "/LOWERCASE") : text.currentFontStyle &= ~Flag(F::LowerCase);
        return true;
        QUILLO_TAG_CASES("uppercase", "UPPERCASE")
            : QUILLO_TAG_CASES("allcaps", "ALLCAPS") : text.currentFontStyle |= Flag(F::UpperCase);
        return true;
        QUILLO_TAG_CASES("/uppercase", "/UPPERCASE")
            : QUILLO_TAG_CASES("/allcaps", "/ALLCAPS") : text.currentFontStyle &= ~Flag(F::UpperCase);
        return true;
        QUILLO_TAG_CASES("smallcaps", "SMALLCAPS") : text.currentFontStyle |= Flag(F::SmallCaps);
        return true;
        QUILLO_TAG_CASES("/smallcaps", "/SMALLCAPS") : text.currentFontStyle &= ~Flag(F::SmallCaps);
        return true;
        QUILLO_TAG_CASES("nobr", "NOBR") : text.noBreakTag = true;
        return true;
        QUILLO_TAG_CASES("/nobr", "/NOBR") : text.noBreakTag = false;
        return true;
        QUILLO_TAG_CASES("noparse", "NOPARSE") : text.noParseTag = true;
        return true;
        QUILLO_TAG_CASES("page", "PAGE") : BreakPage(text);
        return true;
        QUILLO_TAG_CASES("link", "LINK") : OpenLink(text, startIndex);
        return true;
        QUILLO_TAG_CASES("/link", "/LINK") : CloseLink(text);
        return true;
        QUILLO_TAG_CASES("action", "ACTION") : OpenAction(text);
        return true;
        QUILLO_TAG_CASES("/action", "/ACTION") : CloseAction(text);
        return true;
        QUILLO_TAG_CASES("table", "TABLE")
            : if (StyleTagRecord(text, 1).nameHash == TagNameHash("width"))
                  LogTableWidth(text, StyleTagRecord(text, 1));
        return true;
        QUILLO_TAG_CASES("td", "TD") : TableCell(text);
        return true;
        QUILLO_TAG_CASES("th", "TH")
            : QUILLO_TAG_CASES("tr", "TR")
            : QUILLO_TAG_CASES("/table", "/TABLE")
            : QUILLO_TAG_CASES("/td", "/TD")
            : QUILLO_TAG_CASES("/th", "/TH") : QUILLO_TAG_CASES("/tr", "/TR") : case TagNameHash("/a") : return true;
    default: return std::nullopt;
    }
}
} // namespace Managed::Quillo

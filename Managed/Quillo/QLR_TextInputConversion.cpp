// QLR_Text's input conversion: a text in any of its input forms becomes the 0-ended codes of
// charBuffer, with escapes, surrogate pairs, line-break tags and style tags resolved as the form
// allows. Main thread.
#include "Managed/Quillo/QLR_InputSource.h"
#include "Managed/Quillo/QLR_StyleSheet.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextQueries.h"

#include <algorithm>
#include <cmath>

namespace Managed::Quillo
{
namespace
{
// These must stay in upper case: MatchTagAt raises the source's letters before comparing, so a
// lower-case letter here could never match.
constexpr char16_t kLineBreakTag[] = u"<BR>";
constexpr char16_t kStyleOpeningPrefix[] = u"<STYLE=";
constexpr char16_t kStyleClosingTag[] = u"</STYLE>";
// N includes the literal's closing 0; the line-break tag has N = 5 and length 4.
template <size_t N> constexpr int32_t LengthOf(const char16_t (&)[N]) { return static_cast<int32_t>(N - 1); }

// Units of a source from `begin` to `end` (exclusive), read as codes.
template <class Unit> struct SourceView
{
    // Points straight into the source and neither owns it nor checks bounds, so each reader
    // compares its index with end first.
    const Unit* units;
    int32_t begin;
    int32_t end;
    int32_t At(int32_t i) const { return static_cast<int32_t>(units[i]); }
};
// begin and end are both indices into the array; a range of 4 units starting at 3 is passed as 3
// and 7.
template <class Unit> SourceView<Unit> ViewOf(TorvicArrayOf<Unit>* array, int32_t begin, int32_t end)
{
    return {reinterpret_cast<const Unit*>(reinterpret_cast<TorvicArray*>(array)->elements), begin, end};
}

// What an input form converts.
struct Conversions
{
    // The sets further down are filled by position, so reordering these fields silently changes
    // what each input form converts.
    bool controlEscapes; // \n \r \t
    bool backslashEscape;
    bool codeEscapes; // \u and \U
    bool surrogates;
    bool tags;
};

// Appends codes to charBuffer, growing it by powers of two.
struct CodeWriter
{
    // Refers to the text's own charBuffer pointer, so when growth replaces the array the text sees
    // the new one at once.
    TorvicArrayOf<int32_t>*& buffer;
    int32_t index = 0;

    void Append(int32_t code)
    {
        Place(code);
        ++index;
    }
    // The closing 0, not counted.
    void Finish() { Place(0); }

  private:
    void Place(int32_t code)
    {
        // The index moves one step at a time, so testing for equality catches the end. The closing
        // 0 takes the same path: 8 codes in a buffer of 8 make it grow to 16. The buffer never
        // shrinks, and codes from a longer earlier text may remain behind the 0.
        if (index == TorvicArrayLength(buffer))
            QLR_TextInfo::GrowArray(buffer);
        TorvicArrayAt(buffer, index) = code;
    }
};

template <class Unit>
bool MatchTagAt(const SourceView<Unit>& source, const char16_t* literal, int32_t length, int32_t index)
{
    // A tag cut off by the end of the source is no match, and the loop below can then read without
    // further checks.
    if (source.end - index < length)
        return false;
    for (int32_t k = 0; k < length; ++k)
    {
        const int32_t code = source.At(index + k);
        // A code beyond 16 bits is compared unchanged. Cast to char16_t, 0x1003C would become
        // 0x003C, the less-than sign, and could match a tag.
        const int32_t upper =
            code >= 0 && code < 0x10000 ? QLR_TextQueries::ToUpperByTable(static_cast<char16_t>(code)) : code;
        if (upper != literal[k])
            return false;
    }
    return true;
}

// Eight digits wrap past int32 as managed arithmetic does: \UFFFFFFFF is -1.
template <class Unit> int32_t ReadHex(const SourceView<Unit>& source, int32_t first, int32_t digits)
{
    // Unsigned, so that overflow wraps instead of being undefined. The digits 0041 run through 0,
    // 0, 4 and 4 * 16 + 1 = 65.
    uint32_t value = 0;
    for (int32_t k = 0; k < digits; ++k)
        value = value * 16u +
                static_cast<uint32_t>(QLR_TextQueries::HexDigitValue(static_cast<char16_t>(source.At(first + k))));
    return static_cast<int32_t>(value);
}
template <class Unit> int32_t ReadHex8(const SourceView<Unit>& source, int32_t index)
{
    return ReadHex(source, index, 8);
}
template <class Unit> int32_t ReadHex4(const SourceView<Unit>& source, int32_t index)
{
    return ReadHex(source, index, 4);
}

// Does one conversion from start to end. Convert walks the source, while Escape and Tag consume
// what they recognize and move the index themselves. Style tags make it recursive: Tag inserts a
// style's codes through InsertCodes, which calls Tag again for tags inside them. The text's
// charBuffer must exist before Convert runs, because the writer reads its length on the first
// append.
class Converter
{
  public:
    Converter(QLR_Text* text) : m_Text(text), m_Writer{text->charBuffer} {}

    template <class Unit> void Convert(const SourceView<Unit>& source, const Conversions& conversions)
    {
        // Has to come before the loop, whose style tags push to and pop from this stack.
        m_Text->styleStack.SetDefault(0);
        for (int32_t i = source.begin; i < source.end;)
        {
            const int32_t code = source.At(i);
            // On success Escape has already moved i. Otherwise i is unchanged and the backslash
            // falls through to the plain copy, as does one at the very end, which has nothing
            // after it.
            if (code == u'\\' && i + 1 < source.end && Escape(source, conversions, i))
                continue;
            if (conversions.surrogates && code >= 0xD800 && code <= 0xDBFF && i + 1 < source.end &&
                source.At(i + 1) >= 0xDC00 && source.At(i + 1) <= 0xDFFF)
            {
                // For example D83D DE00 gives 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600. A
                // surrogate without its partner fails the test above and is copied as it is.
                m_Writer.Append((code - 0xD800) * 0x400 + (source.At(i + 1) - 0xDC00) + 0x10000);
                i += 2;
                continue;
            }
            if (conversions.tags && code == u'<' && Tag(source, i))
                continue;
            m_Writer.Append(code);
            ++i;
        }
        m_Writer.Finish();
    }

  private:
    template <class Unit> bool Escape(const SourceView<Unit>& source, const Conversions& conversions, int32_t& i)
    {
        const int32_t next = source.At(i + 1);
        // 0 means that the character is none of the three.
        const int32_t control = next == u'n' ? 10 : next == u'r' ? 13 : next == u't' ? 9 : 0;
        if (control != 0 && conversions.controlEscapes)
        {
            m_Writer.Append(control);
            i += 2;
            return true;
        }
        // The unit after the two backslashes is copied here as well, so an n there stays a letter
        // instead of forming a line break with the second backslash. Two backslashes at the end of
        // the source have no third unit, and both stay.
        if (next == u'\\' && conversions.backslashEscape && i + 2 < source.end)
        {
            m_Writer.Append(u'\\');
            m_Writer.Append(source.At(i + 2));
            i += 3;
            return true;
        }
        const int32_t digits = next == u'U' ? 8 : next == u'u' ? 4 : 0;
        // i + 1 + digits is the index of the last digit: with i = 0 and four digits that is 5, so
        // the source must have at least 6 units. A shorter escape stays text.
        if (digits != 0 && conversions.codeEscapes && i + 1 + digits < source.end)
        {
            m_Writer.Append(digits == 8 ? ReadHex8(source, i + 2) : ReadHex4(source, i + 2));
            i += 2 + digits;
            return true;
        }
        return false;
    }

    // At a less-than sign: the line-break and style tags; false leaves it to the plain copy.
    template <class Unit> bool Tag(const SourceView<Unit>& source, int32_t& i)
    {
        if (MatchTagAt(source, kLineBreakTag, LengthOf(kLineBreakTag), i))
        {
            m_Writer.Append(10);
            i += LengthOf(kLineBreakTag);
            return true;
        }
        if (MatchTagAt(source, kStyleOpeningPrefix, LengthOf(kStyleOpeningPrefix), i))
        {
            int32_t end = 0;
            // On failure i has not moved, so just the less-than sign is copied and the rest of the
            // tag follows as ordinary text.
            if (!InsertStyleOpening(source, i, end))
                return false;
            // end is the index of the closing greater-than sign, so reading goes on right after
            // it.
            i = end + 1;
            return true;
        }
        if (MatchTagAt(source, kStyleClosingTag, LengthOf(kStyleClosingTag), i))
        {
            // The result is not used: the closing tag disappears from the text even when no style
            // was found for it.
            InsertStyleClosing();
            i += LengthOf(kStyleClosingTag);
            return true;
        }
        return false;
    }

    // Quotes are skipped, so a name hashes the same with or without them, but case counts. H1 runs
    // 72, then 72 * 33 ^ 49 = 2425. The hash is unsigned so that long names wrap.
    template <class Unit> static int32_t ReadStyleHash(const SourceView<Unit>& source, int32_t start, int32_t& end)
    {
        // 0 can stand for a missing greater-than sign because the search starts at least 7 units
        // in, after the opening prefix.
        end = 0;
        uint32_t hash = 0;
        for (int32_t i = start; i < source.end; ++i)
        {
            const int32_t code = source.At(i);
            if (code == u'"')
                continue;
            if (code == u'>')
            {
                end = i;
                break;
            }
            hash = (hash * 33u) ^ static_cast<uint32_t>(code);
        }
        return static_cast<int32_t>(hash);
    }

    // A style the sheet does not hold stays text. With the style stack full the style still opens,
    // unrecorded, so its closing tag closes the style below it. A style opened from within as many
    // styles' codes as the stack holds stays text: a style whose codes open it again ends there.
    template <class Unit> bool InsertStyleOpening(const SourceView<Unit>& source, int32_t index, int32_t& end)
    {
        const int32_t hash = ReadStyleHash(source, index + LengthOf(kStyleOpeningPrefix), end);
        QLR_Style* style = QLR_StyleSheet::GetStyle(hash);
        // Rejected before anything is pushed or written, so the caller can still treat the tag as
        // text. end == 0 covers a tag that is never closed.
        if (style == nullptr || end == 0 || m_CodesDepth >= TorvicArrayLength(m_Text->styleStack.items))
            return false;
        // Pushed before its codes are copied, so that a closing tag among those codes finds this
        // style on the stack.
        m_Text->styleStack.Add(style->get_hashCode());
        InsertCodes(style->get_openingTagArray());
        return true;
    }

    bool InsertStyleClosing()
    {
        QLR_TagStack<int32_t>& styles = m_Text->styleStack;
        // Read before Remove, which takes this entry off the stack. The entry goes even if the
        // sheet no longer has the style, keeping later closing tags matched to their own openings.
        QLR_Style* style = QLR_StyleSheet::GetStyle(styles.CurrentItem());
        styles.Remove();
        if (style == nullptr)
            return false;
        InsertCodes(style->get_closingTagArray());
        return true;
    }

    // A style's codes, with the tags inside them resolved and nothing else converted.
    void InsertCodes(TorvicArrayOf<int32_t>* codes)
    {
        if (codes == nullptr)
            return;
        const SourceView<int32_t> source = ViewOf(codes, 0, TorvicArrayLength(codes));
        // Raised only after the null return above and lowered after the loop, so the depth is back
        // to its old value on each way out. InsertStyleOpening compares it with the stack's length
        // to end styles that open themselves.
        ++m_CodesDepth;
        for (int32_t i = 0; i < source.end;)
        {
            // No check of the tags setting is needed: a style's codes are reached only through
            // Tag, which Convert calls only with tags on.
            if (source.At(i) == u'<' && Tag(source, i))
                continue;
            m_Writer.Append(source.At(i));
            ++i;
        }
        --m_CodesDepth;
    }

    QLR_Text* m_Text;
    // The style codes being copied, one within another.
    int32_t m_CodesDepth = 0;
    CodeWriter m_Writer;
};

// Of a text reached through `text`: escapes only for serialized text, the control ones also only
// with control-character parsing; tags only for rich text.
Conversions StringConversions(const QLR_Text* text)
{
    const bool serialized = text->inputSource == static_cast<int32_t>(QLR_InputSource::SerializedText);
    const bool control = serialized && text->parseControlCharacters;
    // Text set through the property thus gets no escapes: a backslash and an n stay two
    // characters, while surrogate pairs are still joined.
    return {control, control, serialized, true, text->richText};
}
// Of a string builder: every escape with control-character parsing, and its tags always.
Conversions BuilderConversions(const QLR_Text* text)
{
    const bool control = text->parseControlCharacters;
    return {control, control, control, true, true};
}
constexpr Conversions kFormatBufferConversions{false, false, false, true, true};
// Used for character and code arrays alike. Control escapes are on here whatever
// parseControlCharacters says.
constexpr Conversions kCharacterConversions{true, false, false, false, true};

void CopyStringToBuffer(QLR_Text* text, TorvicString* source)
{
    if (source == nullptr)
    {
        TorvicArrayAt(text->charBuffer, 0) = 0;
        return;
    }
    // Eight is only a start; the writer grows the buffer as codes arrive.
    if (text->charBuffer == nullptr)
        text->charBuffer = System::Collections::Generic::TorvicNewArrayOf<int32_t>(8);
    Converter(text).Convert(SourceView<char16_t>{source->chars, 0, source->length}, StringConversions(text));
}

void CopyBuilderToBuffer(QLR_Text* text, System::Text::StringBuilder* source)
{
    if (source == nullptr)
    {
        TorvicArrayAt(text->charBuffer, 0) = 0;
        return;
    }
    if (text->charBuffer == nullptr)
        text->charBuffer = System::Collections::Generic::TorvicNewArrayOf<int32_t>(8);
    Converter(text).Convert(ViewOf(source->m_ChunkChars, 0, source->m_ChunkLength), BuilderConversions(text));
}

void CopyCharsToBuffer(QLR_Text* text)
{
    if (text->formatBuffer == nullptr || text->formatBufferLength == 0)
        return;
    if (text->charBuffer == nullptr)
        text->charBuffer = System::Collections::Generic::TorvicNewArrayOf<int32_t>(8);
    // Bounded by formatBufferLength, since units from an earlier, longer formatted text may follow
    // it in the array.
    Converter(text).Convert(ViewOf(text->formatBuffer, 0, text->formatBufferLength), kFormatBufferConversions);
}

// The formatted text leaves room for its closing 0 in the fixed buffer.
constexpr int32_t kFormatCapacity = 255;

void PutFormat(QLR_Text* text, int32_t& index, char16_t unit)
{
    // Further units are dropped and index stops at 255, which leaves the closing 0 its place at
    // 255 or below.
    if (index >= kFormatCapacity)
        return;
    TorvicArrayAt(text->formatBuffer, index) = unit;
    ++index;
}
} // namespace

// Shared last step of the assignments. The recorded form is what ConvertInput later switches on,
// so it must name the buffer that was actually filled.
void QLR_Text::MarkAssigned(int32_t source)
{
    inputSource = source;
    Raise(true, true, true);
    MarkDirty(true, true, false);
}

void QLR_Text::ConvertInput()
{
    parseRequired = false;
    switch (static_cast<QLR_InputSource>(inputSource))
    {
    // These two forms and the format buffer are converted only now. Text assigned through
    // charBuffer was converted during the assignment, so it takes the default branch and its codes
    // are used as they stand.
    case QLR_InputSource::SerializedText:
    case QLR_InputSource::TextProperty: Quillo::CopyStringToBuffer(this, text); break;
    case QLR_InputSource::FormatBuffer: CopyCharsToBuffer(this); break;
    default: break;
    }
    // Reads charBuffer after the conversion because growth may have replaced the array.
    TorvicCallVirtual<&QLR_Text::ResolveElementsAndBuffers>(this, charBuffer);
}

void QLR_Text::CopyStringToBuffer(TorvicString* source) { Quillo::CopyStringToBuffer(this, source); }

void QLR_Text::AssignText(TorvicString* source, bool)
{
    // Set ahead of the conversion because StringConversions reads it: a leftover SerializedText
    // would turn escapes on for this string.
    inputSource = static_cast<int32_t>(QLR_InputSource::CharBuffer);
    Quillo::CopyStringToBuffer(this, source);
    MarkAssigned(static_cast<int32_t>(QLR_InputSource::CharBuffer));
}

void QLR_Text::AssignText(System::Text::StringBuilder* source)
{
    inputSource = static_cast<int32_t>(QLR_InputSource::CharBuffer);
    CopyBuilderToBuffer(this, source);
    MarkAssigned(static_cast<int32_t>(QLR_InputSource::CharBuffer));
}

void QLR_Text::AssignCharacters(TorvicArrayOf<char16_t>* source)
{
    // A null array becomes length 0, which ConvertRange refuses, so the text keeps what it had.
    AssignCharacters(source, 0, source == nullptr ? 0 : TorvicArrayLength(source));
}

namespace
{
// A range outside the array changes nothing.
template <class Unit> bool ConvertRange(QLR_Text* text, TorvicArrayOf<Unit>* source, int32_t start, int32_t length)
{
    // Subtracting avoids an overflow of start + length. With 8 units and length 4, start 4 passes
    // and 5 is refused; a length above 8 makes the right side negative, which any start exceeds.
    // An empty range is refused as well.
    if (source == nullptr || length <= 0 || start < 0 || start > TorvicArrayLength(source) - length)
        return false;
    if (text->charBuffer == nullptr)
        text->charBuffer = System::Collections::Generic::TorvicNewArrayOf<int32_t>(8);
    Converter(text).Convert(ViewOf(source, start, start + length), kCharacterConversions);
    return true;
}
} // namespace

void QLR_Text::AssignCharacters(TorvicArrayOf<char16_t>* source, int32_t start, int32_t length)
{
    // A refused range neither changes the input form nor marks the text dirty.
    if (ConvertRange(this, source, start, length))
        MarkAssigned(static_cast<int32_t>(QLR_InputSource::CharBuffer));
}

void QLR_Text::AssignCharacters(TorvicArrayOf<int32_t>* source, int32_t start, int32_t length)
{
    if (ConvertRange(this, source, start, length))
        MarkAssigned(static_cast<int32_t>(QLR_InputSource::CharBuffer));
}

// Stops at 255 characters; a brace with fewer than two characters after it is text, and a
// decimals character that is no digit counts as 0 decimals.
void QLR_Text::AssignFormattedText(TorvicString* format, float first, float second, float third)
{
    if (format == nullptr)
        TorvicRaiseNullReference();
    const float numbers[] = {first, second, third};
    int32_t writeIndex = 0;
    // Kept across placeholders: in "{0:2} {1}" the second number is written with two decimals as
    // well.
    int32_t decimals = 0;
    for (int32_t i = 0; i < format->length && writeIndex < kFormatCapacity;)
    {
        const char16_t unit = format->chars[i];
        if (unit != u'{' || i + 2 >= format->length)
        {
            PutFormat(this, writeIndex, unit);
            ++i;
            continue;
        }
        const bool colon = format->chars[i + 2] == u':';
        if (colon)
        {
            const char16_t digit = i + 3 < format->length ? format->chars[i + 3] : u'0';
            decimals = digit >= u'0' && digit <= u'9' ? digit - u'0' : 0;
        }
        // A character other than 0, 1 or 2 selects no number; the placeholder is still skipped and
        // writes nothing.
        const int32_t selected = format->chars[i + 1] - u'0';
        if (selected >= 0 && selected <= 2)
            WriteFloatToFormatBuffer(writeIndex, decimals, numbers[selected]);
        // "{0:2}" takes five units and "{0}" three.
        i += colon ? 5 : 3;
    }
    // Ends the text and records its length without the 0 before MarkAssigned announces it; the
    // conversion into charBuffer follows in ConvertInput.
    TorvicArrayAt(formatBuffer, writeIndex) = 0;
    formatBufferLength = writeIndex;
    MarkAssigned(static_cast<int32_t>(QLR_InputSource::FormatBuffer));
}

void QLR_Text::WriteFloatToFormatBuffer(int32_t& writeIndex, int32_t decimals, float value)
{
    if (value < 0.0f)
    {
        PutFormat(this, writeIndex, u'-');
        value = -value;
    }
    // Added once the sign is off, so a number and its negative get the same digits. The steps
    // below only truncate, which makes this the one place where rounding can happen.
    value += TorvicArrayAt(roundingAddends, std::min(decimals, 9));
    const int32_t integer = System::TruncateToInt32(value);
    WriteIntToFormatBuffer(integer, writeIndex);
    if (decimals <= 0)
        return;
    PutFormat(this, writeIndex, u'.');
    // If value is now 2.25 with two decimals, 0.25 becomes 2.5 and writes 2, then the remaining
    // 0.5 becomes 5 and writes 5.
    float fraction = value - static_cast<float>(integer);
    for (int32_t k = 0; k < decimals; ++k)
    {
        fraction *= 10.0f;
        const int32_t digit = System::TruncateToInt32(fraction);
        PutFormat(this, writeIndex, static_cast<char16_t>(u'0' + digit));
        fraction -= static_cast<float>(digit);
    }
}

void QLR_Text::WriteIntToFormatBuffer(int32_t value, int32_t& writeIndex)
{
    // Widened to 64 bits because the lowest int32 has no positive counterpart in 32 bits.
    int64_t magnitude = value;
    if (magnitude < 0)
    {
        PutFormat(this, writeIndex, u'-');
        magnitude = -magnitude;
    }
    char16_t digits[20];
    int32_t count = 0;
    // Runs at least once, so 0 is written as a single digit.
    do
    {
        digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    // The digits were collected lowest first, 305 as 5, 0, 3, and are written back in reverse.
    while (count > 0)
        PutFormat(this, writeIndex, digits[--count]);
}
} // namespace Managed::Quillo

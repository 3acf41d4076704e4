// QLR_Text's tag parser: reads the characters after a "<" up to its ">" into tagChars, splitting
// them into a name and up to seven further attributes by hash, then hands the tag to its group's
// handler. Allocates nothing. Main thread.
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"

namespace Managed::Quillo
{
namespace
{
constexpr int32_t kLastAttribute = 7;

enum class Reading
{
    Name,
    Value,
    Skip,
};

bool StartsNumber(int32_t ch) { return ch == '+' || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9'); }
int32_t NameStep(int32_t h, int32_t ch)
{
    return static_cast<int32_t>((static_cast<uint32_t>(h) << 3) - static_cast<uint32_t>(h) + static_cast<uint32_t>(ch));
}
int32_t ValueStep(int32_t h, int32_t ch)
{
    return static_cast<int32_t>(((static_cast<uint32_t>(h) << 5) + static_cast<uint32_t>(h)) ^
                                static_cast<uint32_t>(ch));
}

// The reading of one tag's characters: the attribute record being filled, the kind of its value
// and what the next character is read as.
class TagReader
{
  public:
    explicit TagReader(QLR_Text& text) : m_Text(text) {}
    // Character ch at count of the tag; false when the text is no tag.
    bool Read(int32_t ch, int32_t count);
    int32_t LastRecord() const { return m_Attribute; }

  private:
    // Ends the attribute; a tag that would need a ninth record is no tag.
    bool NextRecord();
    // A value ends at its unit, closing quote or space; what follows is skipped up to a space.
    bool EndValue();
    bool ReadValue(int32_t ch, int32_t count);
    bool ReadName(int32_t ch);
    TagAttribute& Record() { return TorvicArrayAt(m_Text.tagAttributes, m_Attribute); }

    QLR_Text& m_Text;
    int32_t m_Attribute = 0;
    TagValueKind m_Kind = TagValueKind::Absent;
    Reading m_State = Reading::Name;
    bool m_SpaceSeen = false;
};

bool TagReader::NextRecord()
{
    if (m_Attribute == kLastAttribute)
        return false;
    TorvicArrayAt(m_Text.tagAttributes, ++m_Attribute) = TagAttribute{};
    m_Kind = TagValueKind::Absent;
    return true;
}

bool TagReader::EndValue()
{
    m_State = Reading::Skip;
    return NextRecord();
}

bool TagReader::ReadValue(int32_t ch, int32_t count)
{
    TagAttribute& record = Record();
    switch (m_Kind)
    {
    case TagValueKind::Absent:
        if (StartsNumber(ch))
        {
            record.valueType = m_Kind = TagValueKind::Numeric;
            record.valueStartIndex = count;
            ++record.valueLength;
        }
        else if (ch == '#')
        {
            record.valueType = m_Kind = TagValueKind::HexColor;
            record.valueStartIndex = count;
            ++record.valueLength;
        }
        else
        {
            record.valueType = m_Kind = TagValueKind::Literal;
            if (ch == '"')
                record.valueStartIndex = count + 1;
            else
            {
                record.valueStartIndex = count;
                record.valueHash = ValueStep(record.valueHash, ch);
                ++record.valueLength;
            }
        }
        return true;
    case TagValueKind::Numeric:
        if (ch == 'p' || ch == 'e' || ch == '%' || ch == ' ')
        {
            if (ch == 'e')
                m_Text.tagUnit = TagUnit::Ems;
            else if (ch == '%')
                m_Text.tagUnit = TagUnit::Percent;
            return EndValue();
        }
        ++record.valueLength;
        return true;
    case TagValueKind::Literal:
        if (ch == '"')
            return EndValue();
        record.valueHash = ValueStep(record.valueHash, ch);
        ++record.valueLength;
        return true;
    case TagValueKind::HexColor:
        if (ch == ' ')
            return EndValue();
        ++record.valueLength;
        return true;
    }
    return true;
}

bool TagReader::ReadName(int32_t ch)
{
    if (ch == ' ')
    {
        if (m_SpaceSeen || !NextRecord())
            return false;
        m_SpaceSeen = true;
        return true;
    }
    TagAttribute& record = Record();
    record.nameHash = NameStep(record.nameHash, ch);
    return true;
}

bool TagReader::Read(int32_t ch, int32_t count)
{
    if (m_State == Reading::Value && !ReadValue(ch, count))
        return false;
    if (ch == '=')
        m_State = Reading::Value;
    if (m_State == Reading::Skip)
    {
        if (ch == ' ')
            m_State = Reading::Name;
        return true;
    }
    if (m_State == Reading::Name)
        return ReadName(ch);
    return true;
}

// The read tag of count characters at startIndex: the no-parse close, a colour shorthand, or the
// handler of its name's group; false when none takes it.
bool DispatchParsedTag(QLR_Text& text, int32_t startIndex, int32_t count)
{
    const int32_t nameHash = TorvicArrayAt(text.tagAttributes, 0).nameHash;
    const bool closesNoParse = nameHash == TagNameHash("/noparse") || nameHash == TagNameHash("/NOPARSE");
    if (text.noParseTag && !closesNoParse)
        return false;
    if (closesNoParse)
    {
        text.noParseTag = false;
        return true;
    }
    if ((count == 4 || count == 5 || count == 7 || count == 9) && TorvicArrayAt(text.tagChars, 0) == u'#')
    {
        text.htmlColor = QLR_Text::TagHexToColor32(text.tagChars, count);
        text.colorStack.Add(text.htmlColor);
        return true;
    }
    if (const std::optional<bool> style = ApplyStyleTag(text, nameHash, startIndex, count))
        return *style;
    if (const std::optional<bool> size = ApplySizeTag(text, nameHash))
        return *size;
    if (const std::optional<bool> asset = ApplyAssetTag(text, nameHash))
        return *asset;
    return false;
}
} // namespace

bool QLR_Text::ParseRichTextTag(TorvicArrayOf<int32_t>* chars, int32_t startIndex, int32_t& endIndex)
{
    endIndex = startIndex;
    TorvicArrayAt(tagAttributes, 0) = TagAttribute{};
    for (int32_t r = 1; r <= 4; ++r)
        TorvicArrayAt(tagAttributes, r).nameHash = 0;
    tagUnit = TagUnit::Pixels;

    TagReader reader(*this);
    const int32_t length = TorvicArrayLength(chars);
    const int32_t capacity = TorvicArrayLength(tagChars);
    int32_t count = 0;
    for (;; ++count)
    {
        const int32_t position = startIndex + count;
        if (position >= length)
            return false;
        const int32_t ch = TorvicArrayAt(chars, position);
        if (ch == 0 || count >= capacity || ch == '<')
            return false;
        if (ch == '>')
            break;
        TorvicArrayAt(tagChars, count) = static_cast<char16_t>(ch);
        if (!reader.Read(ch, count))
            return false;
    }

    endIndex = startIndex + count;
    TorvicArrayAt(tagChars, count) = 0;
    // The record after the last one read ends the list; what an earlier tag left there (a name,
    // or a value the font tag would take for an attribute) must not count.
    const int32_t a = reader.LastRecord();
    if (a < kLastAttribute)
        TorvicArrayAt(tagAttributes, a + 1) = TagAttribute{};
    return DispatchParsedTag(*this, startIndex, count);
}
} // namespace Managed::Quillo

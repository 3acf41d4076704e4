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
} // namespace

bool QLR_Text::ParseRichTextTag(TorvicArrayOf<int32_t>* chars, int32_t startIndex, int32_t& endIndex)
{
    endIndex = startIndex;
    TorvicArrayAt(tagAttributes, 0) = TagAttribute{};
    for (int32_t r = 1; r <= 4; ++r)
        TorvicArrayAt(tagAttributes, r).nameHash = 0;
    tagUnit = TagUnit::Pixels;

    int32_t count = 0;
    int32_t a = 0;
    TagValueKind kind = TagValueKind::Absent;
    Reading state = Reading::Name;
    bool spaceSeen = false;
    const int32_t length = TorvicArrayLength(chars);
    const int32_t capacity = TorvicArrayLength(tagChars);
    // Ends the attribute at a; a tag that would need a ninth record is no tag.
    auto nextRecord = [&]()
    {
        if (a == kLastAttribute)
            return false;
        TorvicArrayAt(tagAttributes, ++a) = TagAttribute{};
        kind = TagValueKind::Absent;
        return true;
    };

    // A value ends at its unit, closing quote or space; what follows is skipped up to a space.
    auto endValue = [&]()
    {
        state = Reading::Skip;
        return nextRecord();
    };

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

        if (state == Reading::Value)
        {
            bool ok = true;
            TagAttribute& record = TorvicArrayAt(tagAttributes, a);
            switch (kind)
            {
            case TagValueKind::Absent:
                if (StartsNumber(ch))
                {
                    record.valueType = kind = TagValueKind::Numeric;
                    record.valueStartIndex = count;
                    ++record.valueLength;
                }
                else if (ch == '#')
                {
                    record.valueType = kind = TagValueKind::HexColor;
                    record.valueStartIndex = count;
                    ++record.valueLength;
                }
                else
                {
                    record.valueType = kind = TagValueKind::Literal;
                    if (ch == '"')
                        record.valueStartIndex = count + 1;
                    else
                    {
                        record.valueStartIndex = count;
                        record.valueHash = ValueStep(record.valueHash, ch);
                        ++record.valueLength;
                    }
                }
                break;
            case TagValueKind::Numeric:
                if (ch == 'p' || ch == 'e' || ch == '%' || ch == ' ')
                {
                    if (ch == 'e')
                        tagUnit = TagUnit::Ems;
                    else if (ch == '%')
                        tagUnit = TagUnit::Percent;
                    ok = endValue();
                }
                else
                    ++record.valueLength;
                break;
            case TagValueKind::Literal:
                if (ch == '"')
                    ok = endValue();
                else
                {
                    record.valueHash = ValueStep(record.valueHash, ch);
                    ++record.valueLength;
                }
                break;
            case TagValueKind::HexColor:
                if (ch == ' ')
                    ok = endValue();
                else
                    ++record.valueLength;
                break;
            }
            if (!ok)
                return false;
        }

        if (ch == '=')
            state = Reading::Value;
        if (state == Reading::Skip)
        {
            if (ch == ' ')
                state = Reading::Name;
        }
        else if (state == Reading::Name)
        {
            if (ch == ' ')
            {
                if (spaceSeen || !nextRecord())
                    return false;
                spaceSeen = true;
            }
            else
            {
                TagAttribute& record = TorvicArrayAt(tagAttributes, a);
                record.nameHash = NameStep(record.nameHash, ch);
            }
        }
    }

    endIndex = startIndex + count;
    TorvicArrayAt(tagChars, count) = 0;
    // The record after the last one read ends the list; what an earlier tag left there (a name,
    // or a value the font tag would take for an attribute) must not count.
    if (a < kLastAttribute)
        TorvicArrayAt(tagAttributes, a + 1) = TagAttribute{};
    const int32_t nameHash = TorvicArrayAt(tagAttributes, 0).nameHash;
    const bool closesNoParse = nameHash == TagNameHash("/noparse") || nameHash == TagNameHash("/NOPARSE");
    if (noParseTag && !closesNoParse)
        return false;
    if (closesNoParse)
    {
        noParseTag = false;
        return true;
    }
    if ((count == 4 || count == 5 || count == 7 || count == 9) && TorvicArrayAt(tagChars, 0) == u'#')
    {
        htmlColor = TagHexToColor32(tagChars, count);
        colorStack.Add(htmlColor);
        return true;
    }
    if (const std::optional<bool> style = ApplyStyleTag(*this, nameHash, startIndex, count))
        return *style;
    if (const std::optional<bool> size = ApplySizeTag(*this, nameHash))
        return *size;
    if (const std::optional<bool> asset = ApplyAssetTag(*this, nameHash))
        return *asset;
    return false;
}
} // namespace Managed::Quillo

// The markup scan: tag names, values and quad attributes over UTF-16 text. Names and values see
// only the low byte of each unit.
#include "Modules/TextRendering/Text/TextFormat.h"
#include "Runtime/Math/HTMLColor.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/NumberConversion.h"

#include <cstdio>
#include <cstring>

namespace
{
// Indexed by tag kind.
constexpr const char* kTagNames[] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
constexpr int kTagCount = static_cast<int>(sizeof(kTagNames) / sizeof(kTagNames[0]));
// The values index kTagNames and kTagFlags, so all three must stay in the same order. Entries from
// kTagX on have meaning only as quad attributes, and ParseFormatChanges relies on them coming
// last.
enum TagKind
{
    kTagBold,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
};
constexpr int32_t kTagFlags[] = {kTextFormatBold,
                                 kTextFormatItalic,
                                 kTextFormatColor,
                                 kTextFormatSize,
                                 kTextFormatMaterial,
                                 kTextFormatQuad,
                                 0,
                                 0,
                                 0,
                                 0};

// A view of the caller's text, which is not copied and need not be null-terminated, so reads are
// checked against length.
struct Scanner
{
    const char16_t* text;
    size_t length;
};

// Whether the name is written at pos (low bytes, ASCII upper case folded).
bool NameAt(const Scanner& s, size_t pos, const char* name, size_t nameLength)
{
    // Callers pass pos no greater than length, so the subtraction cannot wrap.
    if (nameLength > s.length - pos)
        return false;
    for (size_t i = 0; i < nameLength; ++i)
    {
        char c = static_cast<char>(s.text[pos + i] & 0xFF);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != name[i])
            return false;
    }
    return true;
}

// The first table name at pos whose following unit passes `follows`; -1 when none. pos moves past it.
template <typename Follows> int MatchName(const Scanner& s, size_t& pos, Follows follows)
{
    for (int kind = 0; kind < kTagCount; ++kind)
    {
        const size_t nameLength = std::strlen(kTagNames[kind]);
        // A name needs a unit after it, so text that ends right after a name holds no tag. A
        // prefix hit is not final: "b" matches the start of "bold", its follower 'o' is refused
        // and the loop goes on.
        if (!NameAt(s, pos, kTagNames[kind], nameLength) || pos + nameLength >= s.length)
            continue;
        if (follows(kind, s.text[pos + nameLength]))
        {
            pos += nameLength;
            return kind;
        }
    }
    return -1;
}

// Expects pos on the opening bracket. On a match pos moves to the unit after the name, otherwise
// it stays put; closing is written either way.
int ParseTagName(const Scanner& s, size_t& pos, bool& closing)
{
    size_t at = pos + 1;
    closing = at < s.length && s.text[at] == u'/';
    if (closing)
        ++at;
    const int kind = MatchName(s, at,
                               [closing](int k, char16_t next) {
                                   // An equals sign may follow only an opening name, the closing
                                   // bracket any name, and a space only quad, whose attributes
                                   // come after it.
                                   return (next == u'=' && !closing) || next == u'>' || (next == u' ' && k == kTagQuad);
                               });
    if (kind >= 0)
        pos = at;
    return kind;
}

// pos is on the '=' afterwards.
int ParseAttributeName(const Scanner& s, size_t& pos)
{
    return MatchName(s, pos, [](int, char16_t next) { return next == u'='; });
}

// Without an equals sign the value is empty and pos does not move. Otherwise pos ends on the
// terminator or at the end of the text. Quotes do not protect a closing bracket, nor a space when
// stopAtSpace is set.
EngineString ParseTagValue(const Scanner& s, size_t& pos, bool stopAtSpace)
{
    EngineString value;
    if (pos >= s.length || s.text[pos] != u'=')
        return value;
    ++pos;
    while (pos < s.length && s.text[pos] != u'>' && !(stopAtSpace && s.text[pos] == u' '))
    {
        value.push_back(static_cast<char>(s.text[pos] & 0xFF));
        ++pos;
    }
    const size_t n = value.size();
    // One matching pair of quotes is dropped, so five characters become the three of red. An empty
    // pair has n equal to 2 and stays as written, as does a value whose quotes differ.
    if (n > 2 && value[0] == value[n - 1] && (value[0] == '"' || value[0] == '\''))
        value = EngineString(value.c_str() + 1, n - 2);
    return value;
}

ColorRGBA32 ParseColorValue(const Scanner& s, size_t& pos, bool stopAtSpace)
{
    ColorRGBA32 colour;
    // The parse result is not checked; the tests expect white for a value that is not a colour.
    ParseHtmlColor(ParseTagValue(s, pos, stopAtSpace), colour);
    return colour;
}

int32_t ParseIntValue(const Scanner& s, size_t& pos, bool stopAtSpace)
{
    const EngineString value = ParseTagValue(s, pos, stopAtSpace);
    return StringToInt(value.c_str(), value.size());
}

void ParseFloatValue(const Scanner& s, size_t& pos, float& out)
{
    const EngineString value = ParseTagValue(s, pos, true);
    float parsed;
    // Written only after a successful conversion, so x=abc leaves the caller's default. The format
    // reads a leading number, so 2abc gives 2.
    if (std::sscanf(value.c_str(), "%f", &parsed) == 1)
        out = parsed;
}

// Each pass moves pos forward: a recognised attribute advances past its name and any other unit is
// stepped over, which is what ends the loop on arbitrary input. If an attribute is repeated, the
// later usable value wins.
void ParseQuadAttributes(const Scanner& s, size_t& pos, TextFormatChange& change)
{
    while (pos < s.length && s.text[pos] != u'>')
    {
        switch (ParseAttributeName(s, pos))
        {
        case kTagColor:
            change.flags |= kTextFormatColor;
            change.colour = ParseColorValue(s, pos, true);
            break;
        case kTagSize:
            change.flags |= kTextFormatSize;
            change.size = ParseIntValue(s, pos, true);
            break;
        case kTagMaterial:
            change.flags |= kTextFormatMaterial;
            change.material = ParseIntValue(s, pos, true);
            break;
        case kTagX: ParseFloatValue(s, pos, change.quadX); break;
        case kTagY: ParseFloatValue(s, pos, change.quadY); break;
        case kTagWidth: ParseFloatValue(s, pos, change.quadWidth); break;
        case kTagHeight: ParseFloatValue(s, pos, change.quadHeight); break;
        // Known names with no meaning inside a quad; the loop then steps over the equals sign and
        // value unit by unit.
        case kTagBold:
        case kTagItalic:
        case kTagQuad: break;
        default: ++pos; break;
        }
    }
}
} // namespace

dynamic_array<TextFormatChange> ParseFormatChanges(const char16_t* text, size_t length, MemLabelId label)
{
    dynamic_array<TextFormatChange> changes(label);
    const Scanner s{text, length};
    size_t p = 0;
    while (p < length)
    {
        size_t pos = p;
        bool closing = false;
        // A bracket that opens no tag is ordinary text, and scanning resumes one unit later.
        const int kind = text[p] == u'<' ? ParseTagName(s, pos, closing) : -1;
        if (kind < 0)
        {
            ++p;
            continue;
        }
        TextFormatChange change;
        change.start = static_cast<int32_t>(p);
        change.flags = kTagFlags[kind] | (closing ? kTextFormatClosing : 0);
        // A bare attribute name becomes a closing record with no kind bit. Opening records do have
        // one, so none can match it and FormatChangesBalanced rejects the whole text.
        if (kind >= kTagX)
            change.flags = kTextFormatClosing;
        if (!closing)
        {
            switch (kind)
            {
            case kTagColor: change.colour = ParseColorValue(s, pos, false); break;
            case kTagSize: change.size = ParseIntValue(s, pos, false); break;
            case kTagMaterial: change.material = ParseIntValue(s, pos, false); break;
            case kTagQuad: ParseQuadAttributes(s, pos, change); break;
            default: break;
            }
        }
        // pos is on the closing bracket, which is counted: a size=20 tag starting at 0 has its
        // bracket at 8 and gives 9.
        change.length = static_cast<int32_t>(pos - p + 1);
        changes.push_back(change);
        if (kind == kTagQuad && !closing)
        {
            // A quad encloses no text, so it closes itself with a zero-length record at the same
            // start. The copied flags, including those its attributes added, let the pair match. A
            // written closing quad tag therefore has nothing left to close and unbalances the
            // markup.
            TextFormatChange closingRecord = change;
            closingRecord.flags |= kTextFormatClosing;
            closingRecord.length = 0;
            changes.push_back(closingRecord);
        }
        p = pos + 1;
    }
    // All or nothing: one badly nested tag empties the list, so callers never see partial nesting.
    if (!FormatChangesBalanced(changes))
        changes.clear();
    return changes;
}

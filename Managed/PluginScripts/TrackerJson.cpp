/*
 * Turns JSON text into boxed class-library objects and such objects back into text. Reading is
 * recursive descent: ParseValue takes a token, ParseByToken picks the method for it, and
 * ParseObject and ParseArray share ParseContainer and come back to ParseByToken for what they
 * hold. These methods share one StringReader and a depth count, so each has to leave the reader
 * where the next expects it. Writing starts at WriteValue, which picks a form by the object's
 * class and recurses for elements and members, appending to one StringBuilder. The TORVIC_CLASS
 * blocks at the end describe the types to the runtime.
 */
#include "Managed/PluginScripts/TrackerJson.h"

#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibNumberFormat.h"
#include "Platform/Torvic/ClassLibrary/CorlibOverflowException.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace Managed
{
namespace
{
using Token = TrackerJson::Token;
using Values = System::Collections::Generic::List<System::Object*>;
using Members = System::Collections::Generic::Dictionary<TorvicString*, System::Object*>;

constexpr std::u16string_view kWhitespace = u" \t\n\r";
// What ends a bare word. Anything else stays in the word, so "12abc" reaches ParseNumber whole and
// is refused there, instead of being split into a number and a rest.
constexpr std::u16string_view kWordBreaks = u" \t\n\r{}[],:\"";

// T alone decides the class of the box, and WriteValue and callers tell values apart by that
// class, so arguments must already have the exact type wanted (int64_t, double or bool here).
template <class T> System::Object* BoxValue(T value)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

std::string Ascii(TorvicString* word)
{
    std::string text;
    // Units outside ASCII become 0x7f, which neither number parser accepts. A plain narrowing cast
    // would turn U+0131 into 0x31, the digit 1, and let a malformed number through.
    for (int32_t i = 0; i < word->length; ++i)
        text.push_back(word->chars[i] < 128 ? static_cast<char>(word->chars[i]) : '\x7f');
    return text;
}

// Int64 parse of the whole word; 0 when it is no integer or does not fit.
int64_t ParseInteger(const std::string& text)
{
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: from_chars stops without an error at the first character it can't
    // use, so "1e3" parses as 1 with the end short of the text and gives 0, while
    // 9223372036854775808 uses up all its digits but reports out of range.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// A decimal number with a point and an optional exponent; 0.0 when the word is anything else.
double ParseFloating(const std::string& text)
{
    // strtod by itself would also take leading blanks, hexadecimal, "inf" and "nan"; the character
    // filter keeps those out.
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return 0.0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // For "1.2.3" strtod stops at the second point, so the end pointer falls short and the result
    // is 0.0.
    return end == text.c_str() + text.size() ? value : 0.0;
}

// The reader's -1 at the end is no character.
char16_t ToChar(int32_t unit)
{
    if (unit < 0)
        TorvicThrow(TorvicClassOf<System::OverflowException>(),
                    "Value was either too large or too small for a character.");
    return static_cast<char16_t>(unit);
}

// The value must not be null, since its class is read at once.
bool IsInstance(System::Object* value, TorvicClass* klass)
{
    return torvic_class_is_assignable_from(klass, value->klass);
}
} // namespace

void TrackerJson::Parser::Construct(TorvicString* text) { json = System::IO::StringReader::New(text); }

void TrackerJson::Parser::Dispose()
{
    if (json != nullptr)
        json->Dispose();
}

// Peeking takes nothing from the reader, so this can be asked before PeekChar or TakeChar wherever
// the end of the text must not raise.
bool TrackerJson::Parser::AtEnd() { return json->Peek() == -1; }

char16_t TrackerJson::Parser::PeekChar() { return ToChar(json->Peek()); }

char16_t TrackerJson::Parser::TakeChar() { return ToChar(json->Read()); }

void TrackerJson::Parser::SkipWhitespace()
{
    // The first peek comes before any test for the end, so starting at the end raises: an empty
    // text gives OverflowException. A text of blanks alone leaves through the break instead, and
    // NextToken then answers None.
    while (kWhitespace.find(PeekChar()) != std::u16string_view::npos)
    {
        TakeChar();
        if (AtEnd())
            break;
    }
}

// Must not be called at the end of the text, as the first peek would raise. The word is empty if
// the reader stands on a break character, and that character stays unread.
TorvicString* TrackerJson::Parser::NextWord()
{
    std::u16string word;
    while (kWordBreaks.find(PeekChar()) == std::u16string_view::npos)
    {
        word.push_back(TakeChar());
        if (AtEnd())
            break;
    }
    return torvic_string_new_utf16(word.data(), static_cast<int32_t>(word.size()));
}

// Some tokens are taken from the reader and some are left. Commas, closing brackets and words are
// consumed here; quotes, colons, opening brackets and the first character of a number stay for the
// method that handles them, so asking again after a Colon gives Colon again.
TrackerJson::Token TrackerJson::Parser::NextToken()
{
    SkipWhitespace();
    if (AtEnd())
        return Token::None;
    switch (PeekChar())
    {
    case u'"': return Token::String;
    case u':': return Token::Colon;
    case u'[': return Token::ArrayOpen;
    case u'{': return Token::ObjectOpen;
    case u',': TakeChar(); return Token::Comma;
    case u']': TakeChar(); return Token::ArrayClose;
    case u'}': TakeChar(); return Token::ObjectClose;
    case u'-':
    case u'0':
    case u'1':
    case u'2':
    case u'3':
    case u'4':
    case u'5':
    case u'6':
    case u'7':
    case u'8':
    case u'9': return Token::Number;
    default: break;
    }
    // Every break character has been dealt with by now, as a blank or as a case above, so this
    // word has at least one character and the reader moves on.
    TorvicString* word = NextWord();
    const std::u16string_view text(word->chars, static_cast<size_t>(word->length));
    if (text == u"false")
        return Token::False;
    if (text == u"true")
        return Token::True;
    if (text == u"null")
        return Token::Null;
    // An unknown word has been consumed, yet it looks the same as the end of the text to the
    // caller. That is how "[1, nope]" becomes null as a whole.
    return Token::None;
}

System::Object* TrackerJson::Parser::ParseValue() { return ParseByToken(NextToken()); }

// Expects the token that NextToken has just returned, with the reader still where that call left
// it, because the methods chosen here begin by taking the character it left unread.
System::Object* TrackerJson::Parser::ParseByToken(Token token)
{
    switch (token)
    {
    case Token::String: return reinterpret_cast<System::Object*>(ParseString());
    case Token::Number: return ParseNumber();
    case Token::ObjectOpen: return ParseObject();
    case Token::ArrayOpen: return ParseArray();
    case Token::True: return BoxValue(true);
    case Token::False: return BoxValue(false);
    // Null lands here, and so do None and stray punctuation, so a caller can't tell the keyword
    // from malformed input by the result. A "}" met inside an array therefore adds a null item.
    default: return nullptr;
    }
}

void TrackerJson::Parser::Enter()
{
    // The count goes up before the test, so the 512th nested container still passes and the 513th
    // raises.
    if (++depth > kMaxDepth)
        TorvicThrow(TorvicClassOf<System::FormatException>(), "The JSON text nests deeper than 512 levels.");
}

// The loop shared by objects and arrays. The caller creates the container and its item callback
// fills it; when null is returned, whatever was already filled in is dropped with it.
template <class Item>
System::Object* TrackerJson::Parser::ParseContainer(Token close, System::Object* container, Item item)
{
    Enter();
    // The depth is left on every way out, so that a null container inside a larger one does not
    // count against the bound for the rest of the text.
    struct Leave
    {
        // A reference to the parser's own field, so the destructor lowers the real count on a
        // return and on an exception alike.
        int32_t& depth;
        ~Leave() { --depth; }
    } leave{depth};
    // Takes the opening bracket, which NextToken left unread; otherwise the loop would see it as
    // the first item and nest once more.
    TakeChar();
    for (;;)
    {
        const Token token = NextToken();
        // Commas are skipped, not required or counted: "[1,,2]" and "[1 2]" both read as two
        // items.
        if (token == Token::Comma)
            continue;
        // Reached on an unknown word, or when the text ends after trailing blanks as in "[1, ". A
        // text that stops right after an item, like "[1, 2", raises in SkipWhitespace instead.
        if (token == Token::None)
            return nullptr;
        if (token == close)
            return container;
        if (!item(token))
            return nullptr;
    }
}

System::Object* TrackerJson::Parser::ParseObject()
{
    Members* members = Members::New();
    return ParseContainer(Token::ObjectClose, reinterpret_cast<System::Object*>(members),
                          [&](Token)
                          {
                              // The key is read as a string whatever the token was.
                              TorvicString* key = ParseString();
                              // A missing colon ends the object as null, as in {"a" 1}. The token
                              // found has been looked at by NextToken, and a closing brace is
                              // consumed with it, which lets an outer container carry on behind
                              // {"b"}.
                              if (NextToken() != Token::Colon)
                                  return false;
                              // The colon is still in the reader. If it stayed there, ParseValue
                              // would meet it first and answer null.
                              TakeChar();
                              // set_Item replaces an earlier value, so the last of several equal
                              // keys wins: {"a":1,"a":false} keeps false. A malformed inner
                              // container is stored as a null member, and the outer object goes
                              // on.
                              members->set_Item(key, ParseValue());
                              return true;
                          });
}

System::Object* TrackerJson::Parser::ParseArray()
{
    Values* values = Values::New();
    return ParseContainer(Token::ArrayClose, reinterpret_cast<System::Object*>(values),
                          [&](Token token)
                          {
                              // A colon is left unread: taken as an item, it would be met again
                              // and again, growing the list without end.
                              if (token == Token::Colon)
                                  return false;
                              // The token goes to ParseByToken because NextToken has already
                              // consumed keywords and closing brackets; ParseValue would ask for a
                              // new token and lose this item.
                              values->Add(ParseByToken(token));
                              return true;
                          });
}

TorvicString* TrackerJson::Parser::ParseString()
{
    std::u16string text;
    // Drops the opening quote without looking at it; the caller vouches for the position.
    TakeChar();
    // The end of the text closes the string without an error, so an unclosed string keeps what was
    // read so far.
    while (!AtEnd())
    {
        const char16_t c = TakeChar();
        if (c == u'"')
            break;
        if (c != u'\\')
        {
            text.push_back(c);
            continue;
        }
        // A backslash as the very last character is dropped, and the string ends there.
        if (AtEnd())
            break;
        switch (const char16_t escaped = TakeChar())
        {
        case u'"':
        case u'\\':
        case u'/': text.push_back(escaped); break;
        case u'b': text.push_back(u'\b'); break;
        case u'f': text.push_back(u'\f'); break;
        case u'n': text.push_back(u'\n'); break;
        case u'r': text.push_back(u'\r'); break;
        case u't': text.push_back(u'\t'); break;
        case u'u':
        {
            uint32_t unit = 0;
            for (int i = 0; i < 4; ++i)
            {
                const char16_t digit = TakeChar();
                const int value = digit >= u'0' && digit <= u'9'   ? digit - u'0'
                                  : digit >= u'a' && digit <= u'f' ? digit - u'a' + 10
                                  : digit >= u'A' && digit <= u'F' ? digit - u'A' + 10
                                                                   : -1;
                if (value < 0)
                    TorvicThrow(TorvicClassOf<System::FormatException>(), "Could not find any recognizable digits.");
                unit = unit * 16 + static_cast<uint32_t>(value);
            }
            // One escape makes one UTF-16 unit, so a character beyond U+FFFF comes from two
            // escapes in a row that form a surrogate pair.
            text.push_back(static_cast<char16_t>(unit));
            break;
        }
        // An unknown escape vanishes along with its letter: a\qb reads as ab.
        default: break;
        }
    }
    return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
}

System::Object* TrackerJson::Parser::ParseNumber()
{
    const std::string word = Ascii(NextWord());
    // The point alone picks the type. "1.5e3" becomes the double 1500, whereas "1e3" goes to the
    // integer parser, which refuses the exponent and gives 0.
    if (word.find('.') == std::string::npos)
        return BoxValue(ParseInteger(word));
    return BoxValue(ParseFloating(word));
}

void TrackerJson::Serializer::Construct() { builder = System::Text::StringBuilder::New(); }

// Each byte becomes one UTF-16 unit with no decoding, so the text has to be ASCII.
void TrackerJson::Serializer::Append(const char* text)
{
    for (; *text != '\0'; ++text)
        builder->Append(static_cast<char16_t>(*text));
}

// The text must not be null. The output is pure ASCII, since whatever lies outside the printable
// range is escaped.
void TrackerJson::Serializer::WriteString(TorvicString* text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    builder->Append(u'"');
    for (int32_t i = 0; i < text->length; ++i)
    {
        const char16_t c = text->chars[i];
        switch (c)
        {
        case u'"': Append("\\\""); break;
        case u'\\': Append("\\\\"); break;
        case u'\b': Append("\\b"); break;
        case u'\f': Append("\\f"); break;
        case u'\n': Append("\\n"); break;
        case u'\r': Append("\\r"); break;
        case u'\t': Append("\\t"); break;
        default:
            if (c >= 32 && c <= 126)
            {
                builder->Append(c);
                break;
            }
            Append("\\u");
            // Writes four hex digits from the top: U+00E9 gives 0, 0, e, 9. Surrogates are escaped
            // one unit at a time, which ParseString puts back together in the same order.
            for (int shift = 12; shift >= 0; shift -= 4)
                builder->Append(static_cast<char16_t>(kHex[(c >> shift) & 0xF]));
        }
    }
    builder->Append(u'"');
}

// Walks raw element storage, where size is the distance in bytes between two elements and must fit
// elementClass.
void TrackerJson::Serializer::WriteBoxedElements(TorvicClass* elementClass, const uint8_t* elements, int32_t count,
                                                 int32_t size)
{
    builder->Append(u'[');
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            builder->Append(u',');
        // Both factors are widened before the multiplication, so the offset can't overflow 32 bits
        // in a large array.
        const uint8_t* element = elements + static_cast<size_t>(i) * static_cast<size_t>(size);
        // WriteValue needs an object whose class it can read, so value types are boxed first. For
        // reference types the slot already holds the object pointer, which may be null and is then
        // written as null.
        WriteValue(elementClass->valueType ? reinterpret_cast<System::Object*>(torvic_value_box(elementClass, element))
                                           : *reinterpret_cast<System::Object* const*>(element));
    }
    builder->Append(u']');
}

// Returns false before anything has been appended, so WriteValue can go on to try another form.
bool TrackerJson::Serializer::WriteList(System::Object* value)
{
    TorvicClass* klass = value->klass;
    if (klass->rank == 1 && klass->elementClass != nullptr && klass->arrayElementSize > 0)
    {
        auto* array = reinterpret_cast<TorvicArray*>(value);
        WriteBoxedElements(klass->elementClass, array->elements, static_cast<int32_t>(array->length),
                           klass->arrayElementSize);
        return true;
    }
    if (klass->genericDefinition == TorvicClassOf<System::Collections::Generic::List_1>() &&
        klass->genericArguments.size() == 1)
    {
        auto* list = reinterpret_cast<System::Collections::Generic::List_1*>(value);
        // The bound is _size, not the length of _items, because the backing array can have spare
        // slots behind the last element.
        WriteBoxedElements(klass->genericArguments[0], list->_items->elements, list->_size,
                           list->_items->klass->arrayElementSize);
        return true;
    }
    if (!IsInstance(value, TorvicClassOf<System::Collections::IList>()))
        return false;
    auto* list = reinterpret_cast<System::Collections::IList*>(value);
    // The general route for other lists: the count is asked for once, then each item is fetched by
    // index through the interface.
    const int32_t count = TorvicCallVirtual<&System::Collections::ICollection::get_Count>(
        reinterpret_cast<System::Collections::ICollection*>(value));
    builder->Append(u'[');
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            builder->Append(u',');
        WriteValue(TorvicCallVirtual<&System::Collections::IList::get_Item>(list, i));
    }
    builder->Append(u']');
    return true;
}

bool TrackerJson::Serializer::WriteDictionary(System::Object* value)
{
    // Matches just the one class that ParseObject produces. A dictionary with other type arguments
    // isn't written as an object and ends up at ToString in WriteValue.
    if (value->klass != Members::Class())
        return false;
    builder->Append(u'{');
    bool first = true;
    reinterpret_cast<Members*>(value)->ForEachEntry(
        [&](TorvicString* key, System::Object* member)
        {
            if (!first)
                builder->Append(u',');
            first = false;
            WriteString(key);
            builder->Append(u':');
            WriteValue(member);
        });
    builder->Append(u'}');
    return true;
}

// The numbers' default text: integers in decimal, floating values in the general format (15
// significant digits for a double, 7 for a single), invariant.
bool TrackerJson::Serializer::WriteNumber(System::Object* value)
{
    TorvicClass* const klass = value->klass;
    // Taken before the class is known; the pointer is read only in the branch whose class matches,
    // so the type of each cast has to agree with its test.
    void* raw = torvic_object_unbox(reinterpret_cast<TorvicObject*>(value));
    std::optional<std::string> text;
    if (klass == TorvicClassOf<int8_t>())
        text = System::FormatInteger(*static_cast<int8_t*>(raw), 1, "");
    else if (klass == TorvicClassOf<uint8_t>())
        text = System::FormatUnsigned(*static_cast<uint8_t*>(raw), "");
    else if (klass == TorvicClassOf<int16_t>())
        text = System::FormatInteger(*static_cast<int16_t*>(raw), 2, "");
    else if (klass == TorvicClassOf<uint16_t>())
        text = System::FormatUnsigned(*static_cast<uint16_t*>(raw), "");
    else if (klass == TorvicClassOf<int32_t>())
        text = System::FormatInteger(*static_cast<int32_t*>(raw), 4, "");
    else if (klass == TorvicClassOf<uint32_t>())
        text = System::FormatUnsigned(*static_cast<uint32_t*>(raw), "");
    else if (klass == TorvicClassOf<int64_t>())
        text = System::FormatInteger(*static_cast<int64_t*>(raw), 8, "");
    else if (klass == TorvicClassOf<uint64_t>())
        text = System::FormatUnsigned(*static_cast<uint64_t*>(raw), "");
    else if (klass == TorvicClassOf<float>())
        text = System::FormatFloating(*static_cast<float*>(raw), true, "");
    else if (klass == TorvicClassOf<double>())
        text = System::FormatFloating(*static_cast<double*>(raw), false, "");
    else
        return false;
    Append(text.value_or("").c_str());
    return true;
}

// The order matters: null goes first because every later step reads the object's class, and
// strings and booleans are settled before the general attempts.
void TrackerJson::Serializer::WriteValue(System::Object* value)
{
    if (value == nullptr)
    {
        Append("null");
        return;
    }
    if (value->klass == TorvicClassOf<System::String>())
    {
        WriteString(reinterpret_cast<TorvicString*>(value));
        return;
    }
    if (value->klass == TorvicClassOf<bool>())
    {
        Append(*static_cast<bool*>(torvic_object_unbox(reinterpret_cast<TorvicObject*>(value))) ? "true" : "false");
        return;
    }
    // Each attempt answers false without having written, so at most one of them adds to the
    // output.
    if (WriteList(value) || WriteDictionary(value) || WriteNumber(value))
        return;
    // A char has a class of its own, apart from uint16_t, and is written as a one-character
    // string, not as its code number.
    if (value->klass == TorvicClassOf<char16_t>())
    {
        const char16_t c = *static_cast<char16_t*>(torvic_object_unbox(reinterpret_cast<TorvicObject*>(value)));
        WriteString(torvic_string_new_utf16(&c, 1));
        return;
    }
    TorvicString* text = TorvicCallVirtual<&System::Object::ToString>(value);
    // A null from ToString is replaced because WriteString reads the length straight away.
    WriteString(text != nullptr ? text : torvic_string_new_utf8("", 0));
}

System::Object* TrackerJson::Deserialize(TorvicString* text)
{
    if (text == nullptr)
        return nullptr;
    auto* parser = NewScriptObject<Parser>();
    parser->Construct(text);
    // Set up once Construct has run, so the reader is released both on a normal return and when a
    // parse error unwinds through here.
    struct DisposeOnExit
    {
        Parser* parser;
        ~DisposeOnExit() { parser->Dispose(); }
    } dispose{parser};
    // Reads one value and looks no further: "1 2" gives 1.
    return parser->ParseValue();
}

TorvicString* TrackerJson::Serialize(System::Object* value)
{
    // A new serializer for each call, so no text is carried over from an earlier one.
    auto* serializer = NewScriptObject<Serializer>();
    serializer->Construct();
    serializer->WriteValue(value);
    return serializer->builder->ToString();
}

namespace
{
constexpr uint32_t kNestedPrivate = kTorvicTypeNestedPrivate | kTorvicTypeSealed;
} // namespace

// Abstract and sealed together mean a class that can be neither instantiated nor derived from,
// which suits one that has just static methods.
TORVIC_CLASS(kPluginScriptsAssembly, TrackerJson, System::Object, "", "TrackerJson",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&TrackerJson::Deserialize>("Deserialize");
    Method<&TrackerJson::Serialize>("Serialize");
}

TORVIC_CLASS(kPluginScriptsAssembly, TrackerJson::Token, System::Enum, "", "Token", kNestedPrivate)
{
    NestedIn<TrackerJson>();
    // The names are registered next to the enum's own constants, so a new token needs an entry
    // here as well as in the header.
    Value("None", Token::None);
    Value("ObjectOpen", Token::ObjectOpen);
    Value("ObjectClose", Token::ObjectClose);
    Value("ArrayOpen", Token::ArrayOpen);
    Value("ArrayClose", Token::ArrayClose);
    Value("Colon", Token::Colon);
    Value("Comma", Token::Comma);
    Value("String", Token::String);
    Value("Number", Token::Number);
    Value("True", Token::True);
    Value("False", Token::False);
    Value("Null", Token::Null);
}

// Registers the members that are public in the C++ struct, most of them as private to scripts; the
// character helpers, Enter and ParseContainer stay unknown to the runtime.
TORVIC_CLASS(kPluginScriptsAssembly, TrackerJson::Parser, System::Object, "", "Parser", kNestedPrivate)
{
    using P = TrackerJson::Parser;
    NestedIn<TrackerJson>();
    Implements<System::IDisposable>();
    Field("json", &P::json, kTorvicFieldPrivate);
    Field("depth", &P::depth, kTorvicFieldPrivate);
    Constructor<&P::Construct>();
    Virtual<&P::Dispose>("Dispose");
    Method<&P::ParseValue>("ParseValue", kTorvicMethodPrivate);
    Method<&P::ParseByToken>("ParseByToken", kTorvicMethodPrivate);
    Method<&P::ParseObject>("ParseObject", kTorvicMethodPrivate);
    Method<&P::ParseArray>("ParseArray", kTorvicMethodPrivate);
    Method<&P::ParseString>("ParseString", kTorvicMethodPrivate);
    Method<&P::ParseNumber>("ParseNumber", kTorvicMethodPrivate);
    Method<&P::NextToken>("NextToken", kTorvicMethodPrivate);
}

TORVIC_CLASS(kPluginScriptsAssembly, TrackerJson::Serializer, System::Object, "", "Serializer", kNestedPrivate)
{
    using S = TrackerJson::Serializer;
    NestedIn<TrackerJson>();
    Field("builder", &S::builder, kTorvicFieldPrivate);
    Constructor<&S::Construct>();
    Method<&S::WriteValue>("WriteValue", kTorvicMethodPrivate);
    Method<&S::WriteString>("WriteString", kTorvicMethodPrivate);
}
} // namespace Managed

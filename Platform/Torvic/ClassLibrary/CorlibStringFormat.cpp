// System.String::Format: composite formatting of "{index[,alignment][:format]}" items, with "{{"
// and "}}" for the braces themselves, and the text forms of the boxed primitives.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibNumberFormat.h"

#include <optional>
#include <string>

namespace Managed::System
{
namespace
{
// Malformed text, an item number with no argument, and a number format that was refused each have
// their own message; all three are raised as FormatException.
constexpr char kBadFormat[] = "Input string was not in a correct format.";
constexpr char kBadIndex[] =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
constexpr char kBadNumberFormat[] = "Format specifier was invalid.";
// Indices and widths past this are rejected rather than overflowing or asking for huge padding.
constexpr int32_t kMaxComponent = 1000000;

[[noreturn]] void ThrowFormat(const char* message) { TorvicThrow(TorvicClassOf<FormatException>(), message); }

// An exact class match: a boxed value of a class not tested for below, such as a Boolean, counts
// as no number and goes to its ToString.
template <class T> bool IsBoxed(const Object* value) { return value->klass == TorvicClassOf<T>(); }
// Does not check the type, so call it only after IsBoxed<T> has matched.
template <class T> T Unbox(Object* value) { return *static_cast<T*>(torvic_object_unbox(value)); }

// The text of a boxed number under a format; nullopt for anything that is not a number.
std::optional<std::optional<std::string>> FormatNumber(Object* value, std::string_view format)
{
    // The outer optional tells whether the value is a number, the inner one whether its format was
    // accepted. The flag tells float from double.
    if (IsBoxed<float>(value))
        return FormatFloating(Unbox<float>(value), true, format);
    if (IsBoxed<double>(value))
        return FormatFloating(Unbox<double>(value), false, format);
    // Signed values go with their size in bytes, which tells the formatter the width of the
    // original type.
    if (IsBoxed<int32_t>(value))
        return FormatInteger(Unbox<int32_t>(value), sizeof(int32_t), format);
    if (IsBoxed<int64_t>(value))
        return FormatInteger(Unbox<int64_t>(value), sizeof(int64_t), format);
    if (IsBoxed<int16_t>(value))
        return FormatInteger(Unbox<int16_t>(value), sizeof(int16_t), format);
    if (IsBoxed<int8_t>(value))
        return FormatInteger(Unbox<int8_t>(value), sizeof(int8_t), format);
    if (IsBoxed<uint8_t>(value))
        return FormatUnsigned(Unbox<uint8_t>(value), format);
    if (IsBoxed<uint16_t>(value))
        return FormatUnsigned(Unbox<uint16_t>(value), format);
    if (IsBoxed<uint32_t>(value))
        return FormatUnsigned(Unbox<uint32_t>(value), format);
    if (IsBoxed<uint64_t>(value))
        return FormatUnsigned(Unbox<uint64_t>(value), format);
    return std::nullopt;
}

// Widens char by char, which is right only for ASCII; a multi-byte UTF-8 character would become
// several wrong units.
std::u16string ToUtf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A null argument is empty; numbers honour the format; anything else is its ToString (a format
// is then ignored).
std::u16string ArgumentText(Object* value, const std::u16string& format)
{
    // Must come first, as the class tests read the object. Item still pads the empty text to its
    // width.
    if (value == nullptr)
        return u"";
    // The temporary string lives until this full expression ends, which covers the string_view's
    // use in the call.
    const std::optional<std::optional<std::string>> number =
        FormatNumber(value, std::string(format.begin(), format.end()));
    if (number)
    {
        if (!*number)
            ThrowFormat(kBadNumberFormat);
        return ToUtf16(**number);
    }
    // Dispatched on the object's own class, so overrides are used. A null result counts as empty
    // text.
    const TorvicString* text = TorvicCallVirtual<&Object::ToString>(value);
    return text == nullptr ? u"" : std::u16string(text->chars, static_cast<size_t>(text->length));
}

// Reads the format once from left to right, with m_Position as the one cursor that all methods
// advance. It borrows the text and the arguments, so both must outlive it, and an instance is good
// for one Run.
class CompositeParser
{
  public:
    CompositeParser(const TorvicString* format, Object* const* args, int32_t count)
        : m_Text(format->chars), m_Length(format->length), m_Args(args), m_Count(count)
    {
    }

    std::u16string Run()
    {
        std::u16string out;
        while (m_Position < m_Length)
        {
            // The unit is consumed here, so Peek below sees the one after it. "{{0}}" thus gives
            // "{0}" and reads no argument.
            const char16_t c = m_Text[m_Position++];
            if (c == u'{')
            {
                if (Peek() == u'{')
                {
                    ++m_Position;
                    out += u'{';
                }
                else
                    out += Item();
            }
            else if (c == u'}')
            {
                // A lone closing brace is malformed.
                if (Peek() != u'}')
                    ThrowFormat(kBadFormat);
                ++m_Position;
                out += u'}';
            }
            else
                out += c;
        }
        return out;
    }

  private:
    // The zero returned at the end matches none of the syntax characters, so most callers need no
    // bounds check of their own.
    char16_t Peek() const { return m_Position < m_Length ? m_Text[m_Position] : u'\0'; }
    void SkipSpaces()
    {
        while (Peek() == u' ')
            ++m_Position;
    }

    int32_t Number()
    {
        // At least one digit is required, so "{}" and "{-1}" are malformed.
        if (Peek() < u'0' || Peek() > u'9')
            ThrowFormat(kBadFormat);
        int32_t value = 0;
        while (Peek() >= u'0' && Peek() <= u'9')
        {
            // Checked after each digit: the value before is at most 999999, so the product stays
            // below 10000000 and cannot overflow.
            value = value * 10 + (m_Text[m_Position++] - u'0');
            if (value >= kMaxComponent)
                ThrowFormat(kBadFormat);
        }
        return value;
    }

    // Starts just after the opening brace and ends just after the closing one. Spaces may follow
    // the index, the comma and the width, but may not precede the index or separate the minus sign
    // from its digits. "{0,-5}" with "abc" gives "abc" and two spaces.
    std::u16string Item()
    {
        const int32_t index = Number();
        SkipSpaces();
        int32_t width = 0;
        bool leftAligned = false;
        if (Peek() == u',')
        {
            ++m_Position;
            SkipSpaces();
            if (Peek() == u'-')
            {
                leftAligned = true;
                ++m_Position;
            }
            width = Number();
            SkipSpaces();
        }
        std::u16string itemFormat;
        if (Peek() == u':')
        {
            ++m_Position;
            while (Peek() != u'}')
            {
                // Without the position test, an unclosed item would run past the end, since Peek
                // keeps returning zero there and never a closing brace.
                if (m_Position >= m_Length || Peek() == u'{')
                    ThrowFormat(kBadFormat);
                itemFormat += m_Text[m_Position++];
            }
        }
        // Catches an item that ends early, as in "{0", and stray text, as in "{0x}".
        if (Peek() != u'}')
            ThrowFormat(kBadFormat);
        ++m_Position;
        // Tested once the item is known to be well formed, so a malformed item reports its format
        // first. Number never returns a negative, so the upper bound is enough.
        if (index >= m_Count)
            ThrowFormat(kBadIndex);
        std::u16string text = ArgumentText(m_Args[index], itemFormat);
        // The width is a minimum: longer text is kept whole. With width 5, "42" gets three spaces,
        // in front unless left-aligned.
        if (static_cast<int32_t>(text.size()) < width)
        {
            const size_t padding = static_cast<size_t>(width) - text.size();
            if (leftAligned)
                text.append(padding, u' ');
            else
                text.insert(0, padding, u' ');
        }
        return text;
    }

    const char16_t* m_Text;
    int32_t m_Length;
    int32_t m_Position = 0;
    Object* const* m_Args;
    int32_t m_Count;
};

TorvicString* Compose(TorvicString* format, Object* const* args, int32_t count)
{
    // Tested before the parser's constructor reads the string's fields.
    if (format == nullptr)
        TorvicRaiseArgumentNull("format");
    const std::u16string text = CompositeParser(format, args, count).Run();
    return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
}
} // namespace

// The parameter itself serves as a one-element array, valid for as long as the call lasts.
TorvicString* StringMethods::Format(TorvicString* format, Object* arg0) { return Compose(format, &arg0, 1); }

TorvicString* StringMethods::Format(TorvicString* format, Object* arg0, Object* arg1)
{
    Object* const args[] = {arg0, arg1};
    return Compose(format, args, 2);
}

TorvicString* StringMethods::Format(TorvicString* format, Object* arg0, Object* arg1, Object* arg2)
{
    Object* const args[] = {arg0, arg1, arg2};
    return Compose(format, args, 3);
}

TorvicString* StringMethods::Format(TorvicString* format, TorvicArrayOf<Object*>* args)
{
    // Tested here as well as in Compose, so that when both are null the error names format and not
    // args.
    if (format == nullptr)
        TorvicRaiseArgumentNull("format");
    if (args == nullptr)
        TorvicRaiseArgumentNull("args");
    const int32_t count = TorvicArrayLength(args);
    // An empty array has no element 0 to point at. The null is never read, because with a count of
    // 0 every index is refused first.
    return Compose(format, count == 0 ? nullptr : &TorvicArrayAt(args, 0), count);
}
} // namespace Managed::System

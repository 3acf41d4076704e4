/*
 * Escapes texts for URLs and form data and turns them back. Both directions take the text's UTF-8
 * bytes, build a new byte string from them and hand it to Decode, where the caller's encoding
 * makes the managed string. The encoding therefore decides only how the resulting bytes are read,
 * not which bytes are escaped. No state is kept between calls.
 */
#include "Managed/EngineApi/vorunwebrequest/WWWTranscoder.h"

#include "Managed/EngineApi/vorunwebrequest/VorunWebRequestAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <charconv>
#include <cstring>
#include <string>

namespace Managed::VorunEngine
{
namespace
{
constexpr char kLowerHexDigits[] = "0123456789abcdef";
// Reserved in URLs and form data.
constexpr char kUrlForbidden[] = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

TorvicString* Decode(const std::string& bytes, System::Text::Encoding* encoding)
{
    auto* array = System::Collections::Generic::TorvicNewArrayOf<uint8_t>(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(reinterpret_cast<TorvicArray*>(array)->elements, bytes.data(), bytes.size());
    return TorvicCallVirtual<&System::Text::Encoding::GetString>(encoding, array);
}

// The byte of two hex digits (either case), or '?' when either is no hex digit.
char HexByte(const char* digits)
{
    // from_chars stops at the first character that is no hex digit, so the end pointer is checked
    // too: "4G" parses as 4 with one character consumed and gives '?'.
    unsigned value = 0;
    const std::from_chars_result parsed = std::from_chars(digits, digits + 2, value, 16);
    return parsed.ec == std::errc() && parsed.ptr == digits + 2 ? static_cast<char>(value) : '?';
}
} // namespace

TorvicString* WWWTranscoder::UrlEscape(TorvicString* text, System::Text::Encoding* encoding)
{
    if (text == nullptr || encoding == nullptr)
        return nullptr;
    const std::string bytes = TorvicStringToUtf8(text);
    std::string escaped;
    for (const char c : bytes)
    {
        // Unsigned, so that UTF-8 bytes above 0x7F fail the printable test and index the digit
        // table with 0 to 15: the bytes C3 A9 become "%c3%a9".
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == ' ')
            escaped += '+';
        else if (byte >= 0x20 && byte <= 0x7E && std::strchr(kUrlForbidden, c) == nullptr)
            escaped += c;
        else
        {
            escaped += '%';
            escaped += kLowerHexDigits[byte >> 4];
            escaped += kLowerHexDigits[byte & 15];
        }
    }
    return Decode(escaped, encoding);
}

TorvicString* WWWTranscoder::UrlUnescape(TorvicString* text, System::Text::Encoding* encoding)
{
    if (text == nullptr || encoding == nullptr)
        return nullptr;
    const std::string bytes = TorvicStringToUtf8(text);
    if (bytes.find_first_of("%+") == std::string::npos)
        return text;
    std::string unescaped;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // A '%' with fewer than two characters after it is copied as it stands: "5%" stays "5%".
        if (bytes[i] == '+')
            unescaped += ' ';
        else if (bytes[i] == '%' && i + 2 < bytes.size())
        {
            unescaped += HexByte(bytes.data() + i + 1);
            i += 2;
        }
        else
            unescaped += bytes[i];
    }
    return Decode(unescaped, encoding);
}

TORVIC_CLASS(kVorunWebRequestAssembly, WWWTranscoder, System::Object, "VorunEngine", "WWWTranscoder",
             kVorunWebRequestStaticClass)
{
    Method<&WWWTranscoder::UrlEscape>("UrlEscape");
    Method<&WWWTranscoder::UrlUnescape>("UrlUnescape");
}
} // namespace Managed::VorunEngine

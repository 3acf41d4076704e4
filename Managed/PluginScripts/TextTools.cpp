#include "Managed/PluginScripts/TextTools.h"

#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibCryptography.h"
#include "Platform/Torvic/ClassLibrary/CorlibNumberFormat.h"
#include "Platform/Torvic/ClassLibrary/CorlibRandom.h"
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <string>

namespace Managed
{
namespace
{
constexpr char kRandomAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// Upper-case digits on purpose: the whole text is lower-cased at the end.
constexpr char kByteFormat[] = "X2";
} // namespace

TorvicString* TextTools::HmacSha256Hex(TorvicString* key, TorvicString* message)
{
    System::Text::Encoding* utf8 = System::Text::Encoding::get_UTF8();
    TorvicArrayOf<uint8_t>* keyBytes = TorvicCallVirtual<&System::Text::Encoding::GetBytes>(utf8, key);
    TorvicArrayOf<uint8_t>* messageBytes = TorvicCallVirtual<&System::Text::Encoding::GetBytes>(utf8, message);
    using System::Security::Cryptography::HMACSHA256;
    auto* hmac = reinterpret_cast<HMACSHA256*>(torvic_object_new(TorvicClassOf<HMACSHA256>()));
    hmac->Construct(keyBytes);
    struct DisposeAtEnd
    {
        HMACSHA256* hash;
        ~DisposeAtEnd() { hash->Dispose(); }
    } disposeAtEnd{hmac};
    TorvicArrayOf<uint8_t>* digest = hmac->ComputeHash(messageBytes);
    std::string text;
    for (int64_t i = 0; i < static_cast<int64_t>(reinterpret_cast<TorvicArray*>(digest)->length); ++i)
        text += *System::FormatInteger(TorvicArrayAt(digest, i), 1, kByteFormat);
    TorvicString* upper = torvic_string_new_utf8(text.data(), text.size());
    return reinterpret_cast<System::StringInstanceMethods*>(upper)->ToLowerInvariant();
}

TorvicString* TextTools::RandomString()
{
    auto* random = reinterpret_cast<System::Random*>(torvic_object_new(TorvicClassOf<System::Random>()));
    random->Construct();
    constexpr int32_t kLength = 8;
    constexpr auto kAlphabetLength = static_cast<int32_t>(sizeof(kRandomAlphabet) - 1);
    char16_t chars[kLength];
    for (char16_t& c : chars)
        c = static_cast<char16_t>(kRandomAlphabet[random->Next(0, kAlphabetLength)]);
    return torvic_string_new_utf16(chars, kLength);
}

TorvicString* TextTools::EscapeChar(int32_t code)
{
    const char* prefix = "&";
    if (code == '#' || code == '$')
        prefix = "%";
    else if (code == '"')
        prefix = "\\";
    else if (code == '2')
        prefix = "@";
    const std::string text = prefix + *System::FormatInteger(code, sizeof(code), "");
    return torvic_string_new_utf8(text.data(), text.size());
}

TORVIC_CLASS(kPluginScriptsAssembly, TextTools, System::Object, "", "TextTools",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&TextTools::HmacSha256Hex>("HmacSha256Hex");
    Method<&TextTools::RandomString>("RandomString");
    Method<&TextTools::EscapeChar>("EscapeChar");
    Method<&TextTools::IsShortEnough>("IsShortEnough");
}
} // namespace Managed

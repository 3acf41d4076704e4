// System.Text's encodings by charset name: UTF-8 directly, every other charset through glibc's
// iconv, converting from and to the runtime's UTF-16 strings.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace Managed::System::Text
{
namespace
{
// The byte order is named because plain UTF-16 lets iconv write or interpret a byte order mark,
// while the strings' chars are handed over here as raw little-endian memory.
constexpr const char* kUtf16 = "UTF-16LE";

// Owns one iconv descriptor, which converts in one direction only. Run needs an open descriptor,
// so a caller unsure of the charset name must test IsOpen first.
struct Converter
{
    explicit Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (IsOpen())
            iconv_close(handle);
    }
    // A copy would share the descriptor, and the second destructor would close it again.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open reports failure as -1 cast to the handle type, not as null.
    bool IsOpen() const { return handle != reinterpret_cast<iconv_t>(-1); }

    // Converts all of the input; an input sequence the target cannot take, or that is not valid
    // in the source, is skipped by `step` bytes and `replacement` is written in its place.
    std::string Run(const char* input, size_t length, size_t step, const std::string& replacement)
    {
        std::string output;
        char buffer[4096];
        char* in = const_cast<char*>(input);
        size_t left = length;
        // iconv itself advances in and lowers left, so each round resumes where the last one
        // stopped, whether the buffer filled up or a sequence was skipped.
        while (left > 0)
        {
            char* out = buffer;
            size_t room = sizeof(buffer);
            const size_t result = iconv(handle, &in, &left, &out, &room);
            output.append(buffer, static_cast<size_t>(out - buffer));
            if (result != static_cast<size_t>(-1))
                continue;
            // A full buffer is no error in the input: its bytes are already in output, and the
            // next round starts with an empty buffer.
            if (errno == E2BIG)
                continue;
            // EILSEQ or an incomplete sequence at the end.
            const size_t skip = left < step ? left : step;
            in += skip;
            left -= skip;
            output += replacement;
        }
        char* out = buffer;
        size_t room = sizeof(buffer);
        // A call without input makes iconv write the bytes that bring a stateful charset, such as
        // ISO-2022-JP, back to its initial state. Without it the output could end in a shifted
        // state.
        iconv(handle, nullptr, nullptr, &out, &room);
        output.append(buffer, static_cast<size_t>(out - buffer));
        return output;
    }

    iconv_t handle;
};

std::string NameOf(TorvicString* name) { return TorvicStringToUtf8(name); }

// Folds only A to Z, so the result does not depend on the process locale: "UTF-8" and "Utf8" both
// match.
bool IsUtf8Name(const std::string& name)
{
    std::string lower;
    for (const char c : name)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return lower == "utf-8" || lower == "utf8";
}

TorvicArrayOf<uint8_t>* ToByteArray(const std::string& bytes)
{
    TorvicArrayOf<uint8_t>* array = Collections::Generic::TorvicNewArrayOf<uint8_t>(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        TorvicArrayAt(array, static_cast<int64_t>(i)) = static_cast<uint8_t>(bytes[i]);
    return array;
}

// Points into the array itself, without a copy or a terminator, so callers pass the array's length
// along with it.
const char* BytesOf(TorvicArrayOf<uint8_t>* bytes)
{
    return reinterpret_cast<const char*>(reinterpret_cast<TorvicArray*>(bytes)->elements);
}

void CheckNotNull(const void* argument, const char* name)
{
    if (argument == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), name);
}
} // namespace

// UTF-8 names return the get_UTF8 object, while any other accepted name gets a new CharsetEncoding
// on each call.
Encoding* Encoding::GetEncoding(TorvicString* name)
{
    CheckNotNull(name, "name");
    const std::string charset = NameOf(name);
    if (IsUtf8Name(charset))
        return get_UTF8();
    // Opened only to learn whether iconv knows the name; the encoding keeps the name, and each
    // later conversion opens its own descriptor.
    Converter probe(charset.c_str(), kUtf16);
    // An empty name is refused separately because iconv_open can take it to mean the locale's
    // charset.
    if (charset.empty() || !probe.IsOpen())
        TorvicThrow(TorvicClassOf<ArgumentException>(),
                    ("'" + charset + "' is not a supported encoding name.").c_str());
    auto* encoding = reinterpret_cast<CharsetEncoding*>(torvic_object_new(TorvicClassOf<CharsetEncoding>()));
    if (encoding == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    encoding->m_Name = name;
    return encoding;
}

TorvicArrayOf<uint8_t>* UTF8Encoding::GetBytes(TorvicString* text)
{
    CheckNotNull(text, "s");
    return ToByteArray(TorvicStringToUtf8(text));
}

TorvicString* UTF8Encoding::GetString(TorvicArrayOf<uint8_t>* bytes)
{
    CheckNotNull(bytes, "bytes");
    const TorvicArray* raw = reinterpret_cast<TorvicArray*>(bytes);
    return torvic_string_new_utf8(BytesOf(bytes), static_cast<size_t>(raw->length));
}

TorvicArrayOf<uint8_t>* CharsetEncoding::GetBytes(TorvicString* text)
{
    CheckNotNull(text, "s");
    Converter converter(NameOf(m_Name).c_str(), kUtf16);
    return ToByteArray(converter.Run(reinterpret_cast<const char*>(text->chars), sizeof(char16_t) * text->length,
                                     sizeof(char16_t), "?"));
}

TorvicString* CharsetEncoding::GetString(TorvicArrayOf<uint8_t>* bytes)
{
    CheckNotNull(bytes, "bytes");
    Converter converter(kUtf16, NameOf(m_Name).c_str());
    // U+FFFD in little-endian UTF-16, the form that Run's output has here. With a step of 1, one
    // undecodable byte becomes one such character.
    const std::string replacement("\xFD\xFF", 2);
    const std::string utf16 =
        converter.Run(BytesOf(bytes), reinterpret_cast<TorvicArray*>(bytes)->length, 1, replacement);
    return torvic_string_new_utf16(reinterpret_cast<const char16_t*>(utf16.data()),
                                   static_cast<int32_t>(utf16.size() / sizeof(char16_t)));
}

TORVIC_CLASS(kTorvicCorlib, CharsetEncoding, Encoding, "System.Text", "CharsetEncoding", kTorvicTypeNotPublic)
{
    Field("m_Name", &CharsetEncoding::m_Name, kTorvicFieldPrivate);
    Virtual<&CharsetEncoding::GetBytes>("GetBytes");
    Virtual<&CharsetEncoding::GetString>("GetString");
}
} // namespace Managed::System::Text

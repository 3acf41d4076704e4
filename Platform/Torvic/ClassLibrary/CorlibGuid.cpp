#include "Platform/Torvic/ClassLibrary/CorlibGuid.h"

#include "Platform/Torvic/TorvicInternal.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace Managed::System
{
namespace
{
constexpr char kHexDigits[] = "0123456789abcdef";

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 16 bytes in text order: a (4), b (2), c (2), then d to k.
void ToBytes(const Guid& g, uint8_t bytes[16])
{
    const auto a = static_cast<uint32_t>(g._a);
    const auto b = static_cast<uint16_t>(g._b);
    const auto c = static_cast<uint16_t>(g._c);
    const uint8_t head[8] = {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a),
                             uint8_t(b >> 8),  uint8_t(b),       uint8_t(c >> 8), uint8_t(c)};
    std::memcpy(bytes, head, 8);
    std::memcpy(bytes + 8, &g._d, 8);
}

Guid FromBytes(const uint8_t bytes[16])
{
    Guid g{};
    g._a = static_cast<int32_t>(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
                                uint32_t(bytes[3]));
    g._b = static_cast<int16_t>(uint16_t(bytes[4]) << 8 | bytes[5]);
    g._c = static_cast<int16_t>(uint16_t(bytes[6]) << 8 | bytes[7]);
    std::memcpy(&g._d, bytes + 8, 8);
    return g;
}

std::string Text(const Guid& g, char format)
{
    uint8_t bytes[16];
    ToBytes(g, bytes);
    std::string text;
    if (format == 'B' || format == 'P')
        text += format == 'B' ? '{' : '(';
    for (int i = 0; i < 16; ++i)
    {
        if (format != 'N' && (i == 4 || i == 6 || i == 8 || i == 10))
            text += '-';
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0xF];
    }
    if (format == 'B' || format == 'P')
        text += format == 'B' ? '}' : ')';
    return text;
}

TorvicString* NewString(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }
} // namespace

Guid Guid::s_Empty{};

std::optional<Guid> Guid::TryParseText(std::string_view text)
{
    text = Trimmed(text);
    bool hyphens = false;
    if (text.size() == 38 &&
        ((text.front() == '{' && text.back() == '}') || (text.front() == '(' && text.back() == ')')))
    {
        text = text.substr(1, 36);
        hyphens = true;
    }
    else if (text.size() == 36)
        hyphens = true;
    else if (text.size() != 32)
        return std::nullopt;
    uint8_t bytes[16];
    size_t at = 0;
    for (int i = 0; i < 16; ++i)
    {
        if (hyphens && (i == 4 || i == 6 || i == 8 || i == 10))
        {
            if (text[at] != '-')
                return std::nullopt;
            ++at;
        }
        const int high = HexValue(text[at]);
        const int low = HexValue(text[at + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
        at += 2;
    }
    return FromBytes(bytes);
}

void Guid::Construct(TorvicString* g) { *this = Parse(g); }

Guid Guid::Parse(TorvicString* input)
{
    if (input == nullptr)
        torvic_raise_exception(torvic_get_argument_null_exception("input"));
    const std::optional<Guid> parsed = TryParseText(TorvicStringToUtf8(input));
    if (!parsed)
        TorvicThrow(TorvicClassOf<FormatException>(),
                    "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).");
    return *parsed;
}

TorvicString* Guid::ToString() { return NewString(Text(*this, 'D')); }

TorvicString* Guid::ToString(TorvicString* format)
{
    const std::string f = format != nullptr ? TorvicStringToUtf8(format) : "";
    if (f.empty())
        return ToString();
    const char upper = f.size() == 1 ? static_cast<char>(f[0] & ~0x20) : '\0';
    if (upper != 'N' && upper != 'D' && upper != 'B' && upper != 'P')
        TorvicThrow(TorvicClassOf<FormatException>(),
                    "Format String can be only \"D\", \"d\", \"N\", \"n\", \"P\", \"p\", \"B\" or \"b\".");
    return NewString(Text(*this, upper));
}

bool Guid::Equals(Guid g) { return std::memcmp(this, &g, sizeof(Guid)) == 0; }

bool Guid::Equals(Object* o)
{
    if (o == nullptr || o->klass != TorvicClassOf<Guid>())
        return false;
    return Equals(*static_cast<Guid*>(torvic_object_unbox(o)));
}

Guid Guid::NewGuid()
{
    unsigned char bytes[16];
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            TorvicThrow(TorvicClassOf<InvalidOperationException>(), "No random bytes could be read for a new Guid.");
        filled += static_cast<size_t>(got);
    }
    // The version (4, random) in the high nibble of _c, the variant (10xx) in the top bits of _d.
    bytes[7] = static_cast<unsigned char>((bytes[7] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    Guid guid{};
    std::memcpy(&guid, bytes, sizeof(guid));
    return guid;
}

int32_t Guid::GetHashCode()
{
    const uint32_t tail = uint32_t(_k) | uint32_t(_h) << 8 | uint32_t(_f) << 16 | uint32_t(_d) << 24;
    return _a ^ ((int32_t(uint16_t(_b)) << 16) | uint16_t(_c)) ^ static_cast<int32_t>(tail);
}

TORVIC_CLASS(kTorvicCorlib, Guid, ValueType, "System", "Guid",
             kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSerializable | kTorvicTypeSequentialLayout)
{
    Field("_a", &Guid::_a, kTorvicFieldPrivate);
    Field("_b", &Guid::_b, kTorvicFieldPrivate);
    Field("_c", &Guid::_c, kTorvicFieldPrivate);
    Field("_d", &Guid::_d, kTorvicFieldPrivate);
    Field("_e", &Guid::_e, kTorvicFieldPrivate);
    Field("_f", &Guid::_f, kTorvicFieldPrivate);
    Field("_g", &Guid::_g, kTorvicFieldPrivate);
    Field("_h", &Guid::_h, kTorvicFieldPrivate);
    Field("_i", &Guid::_i, kTorvicFieldPrivate);
    Field("_j", &Guid::_j, kTorvicFieldPrivate);
    Field("_k", &Guid::_k, kTorvicFieldPrivate);
    StaticField("Empty", &Guid::s_Empty, kTorvicFieldPublic | kTorvicFieldInitOnly);
    StaticConstructor<&Guid::InitializeStatics>();
    Constructor<&Guid::Construct>();
    Method<&Guid::Parse>("Parse");
    Method<&Guid::NewGuid>("NewGuid");
    Virtual<static_cast<TorvicString* (Guid::*)()>(&Guid::ToString)>("ToString");
    Method<static_cast<TorvicString* (Guid::*)(TorvicString*)>(&Guid::ToString)>("ToString");
    Virtual<static_cast<bool (Guid::*)(Object*)>(&Guid::Equals)>("Equals");
    Method<static_cast<bool (Guid::*)(Guid)>(&Guid::Equals)>("Equals");
    Virtual<&Guid::GetHashCode>("GetHashCode");
    Method<&Guid::op_Equality>("op_Equality", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Guid::op_Inequality>("op_Inequality", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
} // namespace Managed::System

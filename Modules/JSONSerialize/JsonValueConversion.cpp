/*
 * Converts between JSON nodes and basic field types in both directions. A read picks its result
 * from the kind of node found, and a kind it has no rule for gives zero, false or an empty string
 * instead of an error. Integer reads up to 32 bits share two helpers and then narrow, while the
 * 64-bit ones take integer nodes or, under kJsonMetaHexBytes, hex text. Flags can change the kind
 * of node a write produces, so the matching read needs the same flags.
 */
#include "Modules/JSONSerialize/JsonValueConversion.h"

#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/HexString.h"
#include "Runtime/Utilities/NumberConversion.h"
#include "Runtime/Utilities/Word.h"

#include <cctype>

namespace
{
// A number that does not fit the destination's signedness: toward zero into 32 unsigned bits,
// negative values and NaN giving 0, 2^32 and more giving the largest value.
uint32_t TruncatedNumber(const JsonValue& node) { return SaturatingTruncate<uint32_t>(node.GetDouble()); }

int32_t SignedNumber(const JsonValue& node, uint32_t metaFlags, bool booleanAllowed)
{
    // Numbers outside int pass through the unsigned conversion and are reinterpreted: 3.7 gives 3,
    // -1.5 gives 0 and 4294967295 gives -1.
    if (node.IsNumber())
        return node.IsInt() ? node.GetInt() : static_cast<int32_t>(TruncatedNumber(node));
    if (node.IsString())
        return StringToInt(node.GetString(), node.GetStringLength());
    if (node.IsBool() && booleanAllowed && (metaFlags & kJsonMetaBoolean) != 0)
        return node.GetBool() ? 1 : 0;
    return 0;
}

uint32_t UnsignedNumber(const JsonValue& node, uint32_t metaFlags, bool booleanAllowed)
{
    // A number node of -1 is not a Uint, so it truncates to 0.
    if (node.IsNumber())
        return node.IsUint() ? node.GetUint() : TruncatedNumber(node);
    // Only non-number nodes get here; a negative integer from a string wraps modulo 2^32 in the
    // cast.
    return static_cast<uint32_t>(SignedNumber(node, metaFlags, booleanAllowed));
}

float FloatNumber(const JsonValue& node)
{
    if (node.IsNumber())
        return static_cast<float>(node.GetDouble());
    if (node.IsString())
        return StringToFloat(node.GetString(), node.GetStringLength());
    return 0.0f;
}

// Exactly 16 hexadecimal digits, two per byte in memory order; anything else gives 0.
template <typename T> T HexBytes(const JsonValue& node)
{
    static_assert(sizeof(T) == 8);
    // Length and digits are checked before decoding, so HexStringToBytes sees only complete input.
    // "1100000000000000" gives 17 on a little-endian machine.
    if (!node.IsString() || node.GetStringLength() != 2 * sizeof(T))
        return 0;
    const char* text = node.GetString();
    for (size_t i = 0; i < 2 * sizeof(T); ++i)
        if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0)
            return 0;
    T value;
    HexStringToBytes(text, sizeof(T), &value);
    return value;
}

template <typename T> JsonValue HexString(T value, JsonAllocator& allocator)
{
    // The buffer has no terminator, so the length is passed explicitly. Giving the allocator makes
    // the node copy the text, which must outlive this local array.
    char text[2 * sizeof(T)];
    BytesToHexString(&value, sizeof(T), text);
    return JsonValue(text, static_cast<rapidjson::SizeType>(sizeof(text)), allocator);
}

bool EqualsTrueIgnoringCase(const char* text, size_t length)
{
    static constexpr char kTrue[] = "true";
    if (length != 4)
        return false;
    for (size_t i = 0; i < 4; ++i)
    {
        if (ToLowerAscii(text[i]) != kTrue[i])
            return false;
    }
    return true;
}
} // namespace

void ReadJsonValue(const JsonValue& node, bool& value, uint32_t)
{
    // Any number other than zero is true, so 0.5 is too, but a string is true only when it spells
    // "true" in any letter case; "1" gives false.
    if (node.IsBool())
        value = node.GetBool();
    else if (node.IsNumber())
        value = node.GetDouble() != 0.0;
    else if (node.IsString())
        value = EqualsTrueIgnoringCase(node.GetString(), node.GetStringLength());
    else
        value = false;
}

void ReadJsonValue(const JsonValue& node, char& value, uint32_t metaFlags)
{
    // The cast keeps the low 8 bits without clamping: 300 becomes 44.
    value = static_cast<char>(SignedNumber(node, metaFlags, false));
}
void ReadJsonValue(const JsonValue& node, int8_t& value, uint32_t metaFlags)
{
    value = static_cast<int8_t>(SignedNumber(node, metaFlags, false));
}
void ReadJsonValue(const JsonValue& node, uint8_t& value, uint32_t metaFlags)
{
    // The one integer read that accepts boolean nodes, and only with kJsonMetaBoolean set; without
    // the flag, true gives 0.
    value = static_cast<uint8_t>(UnsignedNumber(node, metaFlags, true));
}
void ReadJsonValue(const JsonValue& node, int16_t& value, uint32_t metaFlags)
{
    value = static_cast<int16_t>(SignedNumber(node, metaFlags, false));
}
void ReadJsonValue(const JsonValue& node, uint16_t& value, uint32_t metaFlags)
{
    value = static_cast<uint16_t>(UnsignedNumber(node, metaFlags, false));
}
void ReadJsonValue(const JsonValue& node, int32_t& value, uint32_t metaFlags)
{
    value = SignedNumber(node, metaFlags, false);
}
void ReadJsonValue(const JsonValue& node, uint32_t& value, uint32_t metaFlags)
{
    value = UnsignedNumber(node, metaFlags, false);
}

// Integer nodes give their value; other nodes give 0.
void ReadJsonValue(const JsonValue& node, int64_t& value, uint32_t metaFlags)
{
    // With the hex flag an integer node gives 0, as it is not a string. Without it, 1.0 gives 0
    // because it is a double node, and unsigned values above the signed range wrap, so
    // 18446744073709551615 gives -1.
    if ((metaFlags & kJsonMetaHexBytes) != 0)
        value = HexBytes<int64_t>(node);
    else if (node.IsInt64())
        value = node.GetInt64();
    else if (node.IsUint64())
        value = static_cast<int64_t>(node.GetUint64());
    else
        value = 0;
}
void ReadJsonValue(const JsonValue& node, uint64_t& value, uint32_t metaFlags)
{
    // A negative integer wraps here, so -1 gives the largest value, whereas the 32-bit unsigned
    // read gives 0.
    if ((metaFlags & kJsonMetaHexBytes) != 0)
        value = HexBytes<uint64_t>(node);
    else if (node.IsUint64())
        value = node.GetUint64();
    else if (node.IsInt64())
        value = static_cast<uint64_t>(node.GetInt64());
    else
        value = 0;
}

void ReadJsonValue(const JsonValue& node, float& value, uint32_t) { value = FloatNumber(node); }
void ReadJsonValue(const JsonValue& node, double& value, uint32_t)
{
    // String nodes go through float, so their text keeps only single precision even for a double
    // field.
    value = node.IsNumber() ? node.GetDouble() : static_cast<double>(FloatNumber(node));
}

EngineString JsonNodeToString(const JsonValue& node)
{
    if (node.IsString())
        return EngineString(node.GetString(), node.GetStringLength());
    if (node.IsBool())
        return node.GetBool() ? "true" : "false";
    // The integer tests must come before IsNumber, which holds for integers as well and would
    // print 5 in floating-point form.
    if (node.IsInt())
        return IntToString(node.GetInt());
    if (node.IsUint())
        return UIntToString(node.GetUint());
    if (node.IsInt64())
        return Int64ToString(node.GetInt64());
    if (node.IsUint64())
        return UInt64ToString(node.GetUint64());
    if (node.IsNumber())
        return DoubleToString(node.GetDouble());
    return EngineString();
}

JsonValue WriteJsonValue(char value, uint32_t metaFlags, JsonAllocator& allocator)
{
    // A char is written as a number or boolean, not as text: 'A' becomes 65.
    return WriteJsonValue(static_cast<int8_t>(value), metaFlags, allocator);
}
JsonValue WriteJsonValue(int8_t value, uint32_t metaFlags, JsonAllocator&)
{
    if ((metaFlags & kJsonMetaBoolean) != 0)
        return JsonValue(value != 0);
    return JsonValue(static_cast<int>(value));
}
JsonValue WriteJsonValue(uint8_t value, uint32_t metaFlags, JsonAllocator&)
{
    // Any nonzero byte becomes true, so a 2 written with the flag reads back as 1.
    if ((metaFlags & kJsonMetaBoolean) != 0)
        return JsonValue(value != 0);
    return JsonValue(static_cast<unsigned>(value));
}
JsonValue WriteJsonValue(int64_t value, uint32_t metaFlags, JsonAllocator& allocator)
{
    // Text written under this flag reads back as 0 if the read lacks it, because the plain 64-bit
    // read ignores strings.
    if ((metaFlags & kJsonMetaHexBytes) != 0)
        return HexString(value, allocator);
    return JsonValue(value);
}
JsonValue WriteJsonValue(uint64_t value, uint32_t metaFlags, JsonAllocator& allocator)
{
    if ((metaFlags & kJsonMetaHexBytes) != 0)
        return HexString(value, allocator);
    return JsonValue(value);
}

/*
 * Maps type-tree leaves to basic kinds and converts their values between JSON and stored bytes. A
 * leaf is classified once by name and size, and the result then steers both encoding and decoding.
 * Encoding checks the JSON type and range before it touches the output, so a refused value leaves
 * the bytes as they were; decoding does no checks and trusts the kind and size it is given.
 */
#include "Tools/DataWriter/FieldTypes.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
struct BasicTypeEntry
{
    const char* name;
    BasicFieldType::Kind kind;
    int32_t size;
};
constexpr BasicTypeEntry kBasicTypes[] = {
    {"bool", BasicFieldType::kBool, 1},
    {"char", BasicFieldType::kSigned, 1},
    {"SInt8", BasicFieldType::kSigned, 1},
    {"UInt8", BasicFieldType::kUnsigned, 1},
    {"SInt16", BasicFieldType::kSigned, 2},
    {"UInt16", BasicFieldType::kUnsigned, 2},
    {"int", BasicFieldType::kSigned, 4},
    {"SInt32", BasicFieldType::kSigned, 4},
    {"unsigned int", BasicFieldType::kUnsigned, 4},
    {"UInt32", BasicFieldType::kUnsigned, 4},
    {"SInt64", BasicFieldType::kSigned, 8},
    {"UInt64", BasicFieldType::kUnsigned, 8},
    {"float", BasicFieldType::kFloat, 4},
    {"double", BasicFieldType::kFloat, 8},
    // A class stored as its persistent type id, -1 for none.
    {"Type*", BasicFieldType::kSigned, 4},
};

// Formats a number for an error message. The integer forms are tried first because 15 significant
// digits would round large 64-bit values. The value must be a number.
std::string NumberText(const rapidjson::Value& value)
{
    if (value.IsInt64())
        return std::to_string(value.GetInt64());
    if (value.IsUint64())
        return std::to_string(value.GetUint64());
    char text[64];
    std::snprintf(text, sizeof(text), "%.15g", value.GetDouble());
    return text;
}

// Matches the exact spellings that DecodeBasicField writes for values JSON numbers cannot express.
// On any other input the result is left untouched.
bool SpecialFloat(const rapidjson::Value& json, double& value)
{
    if (!json.IsString())
        return false;
    const char* text = json.GetString();
    if (std::strcmp(text, "NaN") == 0)
        value = std::numeric_limits<double>::quiet_NaN();
    else if (std::strcmp(text, "Infinity") == 0)
        value = std::numeric_limits<double>::infinity();
    else if (std::strcmp(text, "-Infinity") == 0)
        value = -std::numeric_limits<double>::infinity();
    else
        return false;
    return true;
}
} // namespace

BasicFieldType ClassifyBasicField(const TypeTreeIterator& leaf)
{
    const char* name = leaf.GetType();
    // Name and size must both match, so an "int" leaf that is not 4 bytes wide comes back as
    // unknown. In that case the name points at the leaf's own string instead of the table's, and
    // is only good while that string lives.
    for (const BasicTypeEntry& entry : kBasicTypes)
        if (std::strcmp(entry.name, name) == 0 && leaf.GetNode().m_ByteSize == entry.size)
            return {entry.kind, entry.size, entry.name};
    BasicFieldType unknown;
    unknown.name = name;
    return unknown;
}

bool EncodeBasicField(const BasicFieldType& type, const rapidjson::Value& json, uint8_t* out, std::string& error)
{
    const std::string expected = std::string("expected ") + type.name;
    switch (type.kind)
    {
    case BasicFieldType::kUnknown: error = std::string("cannot describe a field of type ") + type.name; return false;
    case BasicFieldType::kBool:
        if (!json.IsBool())
        {
            error = expected;
            return false;
        }
        out[0] = json.GetBool() ? 1 : 0;
        return true;
    case BasicFieldType::kSigned:
    case BasicFieldType::kUnsigned:
    {
        // A number written with a fraction, such as 1.0, is parsed as a double and is refused here
        // even though its value is whole.
        if (!json.IsNumber() || (!json.IsInt64() && !json.IsUint64()))
        {
            error = expected;
            return false;
        }
        const int bits = type.size * 8;
        uint64_t stored;
        bool inRange;
        if (type.kind == BasicFieldType::kUnsigned)
        {
            // Shifting a 64-bit value by 64 is undefined, so the full width has its own case. For
            // 8 bits the limit is 256 - 1 = 255.
            const uint64_t max = bits == 64 ? UINT64_MAX : (uint64_t(1) << bits) - 1;
            // A negative number fails IsUint64, which also keeps GetUint64 from being called on
            // it.
            inRange = json.IsUint64() && json.GetUint64() <= max;
            stored = inRange ? json.GetUint64() : 0;
        }
        else
        {
            const int64_t max = bits == 64 ? INT64_MAX : (int64_t(1) << (bits - 1)) - 1;
            // Derived from max to avoid overflow: 8 bits give 127 and then -128.
            const int64_t min = -max - 1;
            inRange = json.IsInt64() && json.GetInt64() >= min && json.GetInt64() <= max;
            stored = inRange ? static_cast<uint64_t>(json.GetInt64()) : 0;
        }
        if (!inRange)
        {
            error = NumberText(json) + " is out of range for " + type.name;
            return false;
        }
        // Copies the low bytes of a little-endian host's integer. As a 2-byte field, -2 becomes FE
        // FF.
        std::memcpy(out, &stored, static_cast<size_t>(type.size));
        return true;
    }
    case BasicFieldType::kFloat:
    {
        double value = 0;
        if (json.IsNumber())
            value = json.GetDouble();
        else if (!SpecialFloat(json, value))
        {
            error = expected;
            return false;
        }
        if (type.size == 4)
        {
            // Infinities and NaN skip this test because a float can hold them. A finite value here
            // can only have come from a JSON number, which NumberText requires.
            if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
            {
                error = NumberText(json) + " is out of range for float";
                return false;
            }
            const float narrow = static_cast<float>(value);
            std::memcpy(out, &narrow, 4);
        }
        else
            std::memcpy(out, &value, 8);
        return true;
    }
    }
    return false;
}

void DecodeBasicField(const BasicFieldType& type, const uint8_t* bytes, rapidjson::Value& out,
                      rapidjson::Document::AllocatorType& allocator)
{
    switch (type.kind)
    {
    case BasicFieldType::kUnknown: out.SetNull(); return;
    case BasicFieldType::kBool: out.SetBool(bytes[0] != 0); return;
    case BasicFieldType::kSigned:
    {
        int64_t value = 0;
        switch (type.size)
        {
        // Each width goes through its own signed type so that the sign is extended: byte FF
        // becomes -1, not 255.
        case 1: value = static_cast<int8_t>(bytes[0]); break;
        case 2:
        {
            int16_t v;
            std::memcpy(&v, bytes, 2);
            value = v;
            break;
        }
        case 4:
        {
            int32_t v;
            std::memcpy(&v, bytes, 4);
            value = v;
            break;
        }
        default: std::memcpy(&value, bytes, 8); break;
        }
        out.SetInt64(value);
        return;
    }
    case BasicFieldType::kUnsigned:
    {
        uint64_t value = 0;
        // The zeroed upper bytes remain for the narrower types.
        std::memcpy(&value, bytes, static_cast<size_t>(type.size));
        out.SetUint64(value);
        return;
    }
    case BasicFieldType::kFloat:
    {
        double value;
        if (type.size == 4)
        {
            float narrow;
            std::memcpy(&narrow, bytes, 4);
            value = narrow;
        }
        else
            std::memcpy(&value, bytes, 8);
        // Non-finite values become the strings that SpecialFloat reads back.
        if (std::isnan(value))
            out.SetString("NaN", allocator);
        else if (std::isinf(value))
            out.SetString(value > 0 ? "Infinity" : "-Infinity", allocator);
        else
            out.SetDouble(value);
        return;
    }
    }
}

#pragma once
// Conversions between JSON nodes and basic field values: a read takes whatever kind of node
// it finds and gives the field a value by a fixed table; a write gives the node kind of the
// field's type.
#include "Modules/JSONSerialize/JsonTempAllocator.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// An 8-bit field holding a boolean.
constexpr uint32_t kJsonMetaBoolean = 0x100;
// A 64-bit field stored as 16 hexadecimal digits of its bytes in memory order.
constexpr uint32_t kJsonMetaHexBytes = 0x1000000;

void ReadJsonValue(const JsonValue& node, bool& value, uint32_t metaFlags);
void ReadJsonValue(const JsonValue& node, char& value, uint32_t metaFlags);
void ReadJsonValue(const JsonValue& node, int8_t& value, uint32_t metaFlags);
void ReadJsonValue(const JsonValue& node, uint8_t& value, uint32_t metaFlags);
void ReadJsonValue(const JsonValue& node, int16_t& value, uint32_t metaFlags);
void ReadJsonValue(const JsonValue& node, uint16_t& value, uint32_t metaFlags);
void ReadJsonValue(const JsonValue& node, int32_t& value, uint32_t metaFlags);
void ReadJsonValue(const JsonValue& node, uint32_t& value, uint32_t metaFlags);
void ReadJsonValue(const JsonValue& node, int64_t& value, uint32_t metaFlags);
void ReadJsonValue(const JsonValue& node, uint64_t& value, uint32_t metaFlags);
void ReadJsonValue(const JsonValue& node, float& value, uint32_t metaFlags);
void ReadJsonValue(const JsonValue& node, double& value, uint32_t metaFlags);
// Any node as text: numbers in their integer or "%f" form, booleans as "true"/"false",
// containers and null as the empty string.
EngineString JsonNodeToString(const JsonValue& node);

// The plain numbers are inline: a large document writes one per element.
inline JsonValue WriteJsonValue(bool value, uint32_t, JsonAllocator&) { return JsonValue(value); }
JsonValue WriteJsonValue(char value, uint32_t metaFlags, JsonAllocator& allocator);
JsonValue WriteJsonValue(int8_t value, uint32_t metaFlags, JsonAllocator& allocator);
JsonValue WriteJsonValue(uint8_t value, uint32_t metaFlags, JsonAllocator& allocator);
inline JsonValue WriteJsonValue(int16_t value, uint32_t, JsonAllocator&) { return JsonValue(static_cast<int>(value)); }
inline JsonValue WriteJsonValue(uint16_t value, uint32_t, JsonAllocator&)
{
    return JsonValue(static_cast<unsigned>(value));
}
inline JsonValue WriteJsonValue(int32_t value, uint32_t, JsonAllocator&) { return JsonValue(static_cast<int>(value)); }
inline JsonValue WriteJsonValue(uint32_t value, uint32_t, JsonAllocator&)
{
    return JsonValue(static_cast<unsigned>(value));
}
JsonValue WriteJsonValue(int64_t value, uint32_t metaFlags, JsonAllocator& allocator);
JsonValue WriteJsonValue(uint64_t value, uint32_t metaFlags, JsonAllocator& allocator);
// Zero of either sign prints as 0.0.
inline JsonValue WriteJsonValue(double value, uint32_t, JsonAllocator&)
{
    return JsonValue(value == 0.0 ? 0.0 : value);
}
inline JsonValue WriteJsonValue(float value, uint32_t metaFlags, JsonAllocator& allocator)
{
    return WriteJsonValue(static_cast<double>(value), metaFlags, allocator);
}

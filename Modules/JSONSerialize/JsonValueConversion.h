#pragma once
// Conversions between JSON nodes and basic field values: a read takes whatever kind of node
// it finds and gives the field a value by a fixed table; a write gives the node kind of the
// field's type.
#include "Runtime/Utilities/EngineString.h"

#include <rapidjson/document.h>

#include <cstdint>

// An 8-bit field holding a boolean.
constexpr uint32_t kJsonMetaBoolean = 0x100;
// A 64-bit field stored as 16 hexadecimal digits of its bytes in memory order.
constexpr uint32_t kJsonMetaHexBytes = 0x1000000;

void ReadJsonValue(const rapidjson::Value& node, bool& value, uint32_t metaFlags);
void ReadJsonValue(const rapidjson::Value& node, char& value, uint32_t metaFlags);
void ReadJsonValue(const rapidjson::Value& node, int8_t& value, uint32_t metaFlags);
void ReadJsonValue(const rapidjson::Value& node, uint8_t& value, uint32_t metaFlags);
void ReadJsonValue(const rapidjson::Value& node, int16_t& value, uint32_t metaFlags);
void ReadJsonValue(const rapidjson::Value& node, uint16_t& value, uint32_t metaFlags);
void ReadJsonValue(const rapidjson::Value& node, int32_t& value, uint32_t metaFlags);
void ReadJsonValue(const rapidjson::Value& node, uint32_t& value, uint32_t metaFlags);
void ReadJsonValue(const rapidjson::Value& node, int64_t& value, uint32_t metaFlags);
void ReadJsonValue(const rapidjson::Value& node, uint64_t& value, uint32_t metaFlags);
void ReadJsonValue(const rapidjson::Value& node, float& value, uint32_t metaFlags);
void ReadJsonValue(const rapidjson::Value& node, double& value, uint32_t metaFlags);
// Any node as text: numbers in their integer or "%f" form, booleans as "true"/"false",
// containers and null as the empty string.
EngineString JsonNodeToString(const rapidjson::Value& node);

using JsonAllocator = rapidjson::Document::AllocatorType;
rapidjson::Value WriteJsonValue(bool value, uint32_t metaFlags, JsonAllocator& allocator);
rapidjson::Value WriteJsonValue(char value, uint32_t metaFlags, JsonAllocator& allocator);
rapidjson::Value WriteJsonValue(int8_t value, uint32_t metaFlags, JsonAllocator& allocator);
rapidjson::Value WriteJsonValue(uint8_t value, uint32_t metaFlags, JsonAllocator& allocator);
rapidjson::Value WriteJsonValue(int16_t value, uint32_t metaFlags, JsonAllocator& allocator);
rapidjson::Value WriteJsonValue(uint16_t value, uint32_t metaFlags, JsonAllocator& allocator);
rapidjson::Value WriteJsonValue(int32_t value, uint32_t metaFlags, JsonAllocator& allocator);
rapidjson::Value WriteJsonValue(uint32_t value, uint32_t metaFlags, JsonAllocator& allocator);
rapidjson::Value WriteJsonValue(int64_t value, uint32_t metaFlags, JsonAllocator& allocator);
rapidjson::Value WriteJsonValue(uint64_t value, uint32_t metaFlags, JsonAllocator& allocator);
rapidjson::Value WriteJsonValue(float value, uint32_t metaFlags, JsonAllocator& allocator);
rapidjson::Value WriteJsonValue(double value, uint32_t metaFlags, JsonAllocator& allocator);

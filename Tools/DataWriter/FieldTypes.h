#pragma once
// The basic stored types of type-tree leaves and their JSON form, shared by the description
// writer and the dump: booleans, integers range-checked against their width, and floating-point
// numbers ("NaN", "Infinity" and "-Infinity" as strings).
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

struct BasicFieldType
{
    enum Kind
    {
        kUnknown,
        kBool,
        kSigned,
        kUnsigned,
        kFloat,
    };
    Kind kind = kUnknown;
    // Stored bytes.
    int32_t size = 0;
    const char* name = "";
};

BasicFieldType ClassifyBasicField(const TypeTreeIterator& leaf);
// Little-endian bytes of type.size into out; false with "expected TYPE" or "N is out of range for
// TYPE".
bool EncodeBasicField(const BasicFieldType& type, const rapidjson::Value& json, uint8_t* out, std::string& error);
// The JSON value of stored little-endian bytes.
void DecodeBasicField(const BasicFieldType& type, const uint8_t* bytes, rapidjson::Value& out,
                      rapidjson::Document::AllocatorType& allocator);

// A field of fixed size with no alignment inside: its bytes can be stepped over at once. Holds
// for trees the engine builds (a variable part makes every size above it -1).
inline bool IsFixedSize(const TypeTreeIterator& node)
{
    const TypeTreeNode& stored = node.GetNode();
    return stored.m_ByteSize >= 0 && !stored.IsArray() && (stored.m_MetaFlag & kTransferMetaContainsAlignedData) == 0;
}

/*
 * Reads and checks single JSON members for the animation descriptions, and measures how much
 * memory a blob build needs. The readers share one contract: they return true on success, or go
 * through Fail, which sets the message and returns false, so callers can chain them with && and
 * stop at the first error. They expect entry to be a JSON object, which the caller checks
 * beforehand. BlockMeasure stands in for the real allocator during a trial build and adds up the
 * size of the block to reserve.
 */
#include "Tools/DataWriter/AnimationDescriptionValues.h"

#include <cstdlib>
#include <cstring>

namespace animation_description
{
using JsonValue = rapidjson::Value;

// Always returns false, so a caller can report and leave in one return statement.
bool Fail(std::string& error, const std::string& key, const std::string& message)
{
    error = "." + key + ": " + message;
    return false;
}

bool ReadNumbers(const JsonValue& entry, const char* name, const std::string& at, int width, float* out,
                 std::string& error)
{
    const std::string key = at.empty() ? std::string(name) : at + "." + name;
    const std::string expected = width == 1 ? "expected a number" : "expected " + std::to_string(width) + " numbers";
    const auto member = entry.FindMember(name);
    if (member == entry.MemberEnd())
        return Fail(error, key, expected);
    const JsonValue& value = member->value;
    // A width of 1 takes a bare number or, through the array path below, an array with one number.
    if (width == 1 && value.IsNumber())
    {
        out[0] = value.GetFloat();
        return true;
    }
    if (!value.IsArray() || value.Size() != rapidjson::SizeType(width))
        return Fail(error, key, expected);
    // Elements are written as they are checked, so out may be partly overwritten when a later one
    // is not a number.
    for (int i = 0; i < width; ++i)
    {
        if (!value[rapidjson::SizeType(i)].IsNumber())
            return Fail(error, key, expected);
        out[i] = value[rapidjson::SizeType(i)].GetFloat();
    }
    return true;
}

bool ReadString(const JsonValue& entry, const char* name, const std::string& at, bool required, std::string& out,
                std::string& error)
{
    const std::string key = at.empty() ? std::string(name) : at + "." + name;
    const auto member = entry.FindMember(name);
    if (member == entry.MemberEnd())
        return required ? Fail(error, key, "expected a string") : true;
    if (!member->value.IsString())
        return Fail(error, key, "expected a string");
    // Copies with the explicit length, so a zero character inside the JSON string does not cut it
    // short.
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

bool ReadBool(const JsonValue& entry, const char* name, const std::string& at, bool& out, std::string& error)
{
    const auto member = entry.FindMember(name);
    if (member == entry.MemberEnd())
        return true;
    if (!member->value.IsBool())
        return Fail(error, at.empty() ? std::string(name) : at + "." + name, "expected true or false");
    out = member->value.GetBool();
    return true;
}

bool ReadInt(const JsonValue& entry, const char* name, const std::string& at, int32_t& out, std::string& error)
{
    const auto member = entry.FindMember(name);
    if (member == entry.MemberEnd())
        return true;
    // IsInt refuses fractions, numbers written like 1.0 and values outside the 32-bit range.
    if (!member->value.IsInt())
        return Fail(error, at.empty() ? std::string(name) : at + "." + name, "expected an integer");
    out = member->value.GetInt();
    return true;
}

// Catches misspelled keys, which the optional readers would otherwise take as absent and skip
// without a message.
bool OnlyKeys(const JsonValue& entry, const std::string& at, std::initializer_list<const char*> keys,
              std::string& error)
{
    for (auto member = entry.MemberBegin(); member != entry.MemberEnd(); ++member)
    {
        bool known = false;
        for (const char* key : keys)
            known = known || std::strcmp(member->name.GetString(), key) == 0;
        if (!known)
            return Fail(error, at.empty() ? member->name.GetString() : at + "." + member->name.GetString(),
                        "unknown key");
    }
    return true;
}

bool ReadArray(const JsonValue& entry, const char* name, const std::string& at, bool required, const JsonValue*& out,
               std::string& error)
{
    out = nullptr;
    const auto member = entry.FindMember(name);
    if (member == entry.MemberEnd())
        return required ? Fail(error, at.empty() ? std::string(name) : at + "." + name, "expected an array") : true;
    if (!member->value.IsArray())
        return Fail(error, at.empty() ? std::string(name) : at + "." + name, "expected an array");
    // Points into the document, so it is valid only while the document lives and is not changed.
    out = &member->value;
    return true;
}

// Frees the raw memory only; destructors of objects built in the blocks are not run.
BlockMeasure::~BlockMeasure()
{
    while (m_Blocks != nullptr)
    {
        Block* next = m_Blocks->next;
        std::free(m_Blocks);
        m_Blocks = next;
    }
}

// Gives every request its own heap block, while m_Size advances as if all were packed into one.
// Example: 10 bytes aligned to 4, then 8 bytes aligned to 8, give 10, then 16 + 8 = 24.
void* BlockMeasure::Allocate(size_t size, size_t alignment)
{
    // A bump cursor from a block start aligned at least as strictly as every request.
    m_Size = (m_Size + alignment - 1) / alignment * alignment + size;
    const size_t blockAlignment = alignment < alignof(Block) ? alignof(Block) : alignment;
    // The list header is padded to the block's alignment, so the data behind it is aligned as
    // well.
    const size_t header = (sizeof(Block) + blockAlignment - 1) / blockAlignment * blockAlignment;
    auto* block = static_cast<Block*>(
        std::aligned_alloc(blockAlignment, (header + size + blockAlignment - 1) / blockAlignment * blockAlignment));
    if (block == nullptr)
        return nullptr;
    block->next = m_Blocks;
    m_Blocks = block;
    void* data = reinterpret_cast<uint8_t*>(block) + header;
    // Zeroed, so the trial build doesn't read leftover heap contents.
    std::memset(data, 0, size);
    return data;
}
} // namespace animation_description

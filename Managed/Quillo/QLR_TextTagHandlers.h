#pragma once
// The tag handlers of QLR_Text's tag parser, one group per file, and the two hashes by which
// tags, attribute names and value words are matched. A handler answers nothing when the tag is not
// one of its group, else whether the tag was accepted. Main thread.
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cstdint>
#include <optional>

namespace Managed::Quillo
{
struct QLR_Text;

// h = h * 7 + ch, wrapping: the hash of tag and attribute names.
constexpr int32_t TagNameHash(const char* name)
{
    uint32_t h = 0;
    for (; *name != 0; ++name)
        h = (h << 3) - h + static_cast<uint32_t>(static_cast<unsigned char>(*name));
    return static_cast<int32_t>(h);
}
// h = (h * 33) ^ ch, wrapping: the hash of value words.
constexpr int32_t TagValueHash(const char* value)
{
    uint32_t h = 0;
    for (; *value != 0; ++value)
        h = ((h << 5) + h) ^ static_cast<uint32_t>(static_cast<unsigned char>(*value));
    return static_cast<int32_t>(h);
}

// The case labels of a name in lower and in upper case, the two spellings a tag is written in.
#define QUILLO_TAG_CASES(lower, upper)                                                                                 \
    case TagNameHash(lower):                                                                                           \
    case TagNameHash(upper)

// Managed code's null check: System.NullReferenceException instead of a native fault.
template <class T> T* NotNull(T* object)
{
    if (object == nullptr)
        TorvicRaiseNullReference();
    return object;
}

// startIndex is the parse's, the index after the "<" in charBuffer.
std::optional<bool> ApplyStyleTag(QLR_Text& text, int32_t nameHash, int32_t startIndex, int32_t tagLength);
std::optional<bool> ApplySizeTag(QLR_Text& text, int32_t nameHash);
std::optional<bool> ApplyAssetTag(QLR_Text& text, int32_t nameHash);
} // namespace Managed::Quillo

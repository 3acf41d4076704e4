#pragma once
// The common string table: type and field names shared by all type trees and constant strings.
// A name's offset in the block is part of the stored format (a tree refers to it as the offset
// with bit 31 set), and names taken from the block compare by pointer. The byte after the last
// name is the static empty string.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace CommonStringTable
{
inline constexpr char kBlock[] =
    "AABB\0AnimationClip\0AnimationCurve\0AnimationState\0Array\0Base\0BitField\0bitset\0bool\0char\0"
    "ColorRGBA\0Component\0data\0deque\0double\0dynamic_array\0FastPropertyName\0first\0float\0Font\0"
    "GameObject\0Generic Mono\0GradientNEW\0GUID\0GUIStyle\0int\0list\0long long\0map\0Matrix4x4f\0"
    "MdFour\0MonoBehaviour\0MonoScript\0m_ByteSize\0m_Curve\0m_EditorClassIdentifier\0"
    "m_EditorHideFlags\0m_Enabled\0m_ExtensionPtr\0m_GameObject\0m_Index\0m_IsArray\0m_IsStatic\0"
    "m_MetaFlag\0m_Name\0m_ObjectHideFlags\0m_PrefabInternal\0m_PrefabParentObject\0m_Script\0"
    "m_StaticEditorFlags\0m_Type\0m_Version\0Object\0pair\0PPtr<Component>\0PPtr<GameObject>\0"
    "PPtr<Material>\0PPtr<MonoBehaviour>\0PPtr<MonoScript>\0PPtr<Object>\0PPtr<Prefab>\0"
    "PPtr<Sprite>\0PPtr<TextAsset>\0PPtr<Texture>\0PPtr<Texture2D>\0PPtr<Transform>\0Prefab\0"
    "Quaternionf\0Rectf\0RectInt\0RectOffset\0second\0set\0short\0size\0SInt16\0SInt32\0SInt64\0SInt8\0"
    "staticvector\0string\0TextAsset\0TextMesh\0Texture\0Texture2D\0Transform\0TypelessData\0UInt16\0"
    "UInt32\0UInt64\0UInt8\0unsigned int\0unsigned long long\0unsigned short\0vector\0Vector2f\0"
    "Vector3f\0Vector4f\0m_ScriptingClassIdentifier\0Gradient\0Type*\0int2_storage\0int3_storage\0"
    "BoundsInt\0";
// The names' bytes; the literal's own terminator is the zero byte that follows them.
inline constexpr size_t kBlockSize = 1093;
// The names and the static empty string that ends the block.
inline constexpr size_t kBlockBytes = kBlockSize + 1;
inline constexpr const char* kEmptyString = kBlock + kBlockSize;
inline constexpr int32_t kNameCount = 104;
inline constexpr uint32_t kCommonOffsetBit = 0x80000000u;
static_assert(sizeof(kBlock) == kBlockSize + 1, "the block's offsets are stored in files");

constexpr bool SameText(const char* a, const char* b)
{
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// The block's own copy of a name; a compile error when the name is not in the block.
consteval const char* Name(const char* text)
{
    for (size_t offset = 0; offset < kBlockSize; ++offset)
    {
        if ((offset == 0 || kBlock[offset - 1] == 0) && SameText(kBlock + offset, text))
            return kBlock + offset;
    }
    throw "not a common string";
}

inline bool Contains(const char* text) { return text >= kBlock && text < kBlock + kBlockSize; }
// Inside the block, the static empty string included.
inline bool ContainsWithEmpty(const char* text) { return text >= kBlock && text < kBlock + kBlockBytes; }

// The offset of the text's entry, or -1 (also for the empty text, which type trees store
// inline). A pointer into the block is its own entry.
int32_t FindOffset(const char* text);
// The name at a block offset, or null when the offset is not the start of a name.
inline const char* NameAtOffset(uint32_t offset)
{
    if (offset >= kBlockSize || (offset != 0 && kBlock[offset - 1] != 0))
        return nullptr;
    return kBlock + offset;
}
// Pointer identity inside the block, bytes otherwise; a null text equals only a null text.
// Inline: checked reads compare names for every field they look up.
inline bool Equals(const char* a, const char* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || (Contains(a) && Contains(b)))
        return false;
    // Field names that differ mostly differ in their first byte.
    return a[0] == b[0] && std::strcmp(a, b) == 0;
}
} // namespace CommonStringTable

// The hash set over the block: FNV-1a of each entry's text, bucket = hash % 20, entries of a
// bucket in block order. Built at run-time initialisation (before the other initialisers) and
// read-only until run-time clean-up, so any thread may read it.
struct CommonStringHashSet
{
    struct Entry
    {
        uint32_t hash;
        const char* text;
    };
    static constexpr uint32_t kBucketCount = 20;

    explicit CommonStringHashSet(MemLabelId memLabel);

    MemLabelId label;
    dynamic_array<Entry> buckets[kBucketCount];
};

// Null before run-time initialisation and after clean-up.
const CommonStringHashSet* GetCommonStringTable();
// The block's copy of the text, or null. A null text gives null; a pointer into the block is
// returned as it is. Without a table (outside its lifetime) the block is searched directly.
const char* FindCommonString(const CommonStringHashSet* table, const char* text);

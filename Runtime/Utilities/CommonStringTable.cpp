/*
 * Finds the shared copy of a string in a constant block of NUL-terminated strings laid end to end.
 * A hash set over the block is built at start-up, and until it exists lookups walk the block
 * instead. Both routes return a pointer into the block itself, which lets FindOffset turn a hit
 * into a byte offset.
 */
#include "Runtime/Utilities/CommonStringTable.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cstring>

namespace
{
constexpr MemLabelId kCommonStringLabel = kMemString;

CommonStringHashSet* g_CommonStringTable = nullptr;

// Bytes are read as unsigned so that those above 0x7F hash alike whether or not char is signed.
// The product wraps modulo 2^32.
uint32_t HashFNV1a(const char* text)
{
    uint32_t hash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        hash = (hash ^ *p) * 16777619u;
    return hash;
}

const char* FindInBlock(const char* text)
{
    // Stepping by length plus one skips the terminator and lands on the next string, so
    // kBlockBytes must end on a string boundary.
    for (const char* entry = CommonStringTable::kBlock;
         entry < CommonStringTable::kBlock + CommonStringTable::kBlockBytes; entry += std::strlen(entry) + 1)
    {
        if (std::strcmp(entry, text) == 0)
            return entry;
    }
    return nullptr;
}

void CreateCommonStringTable(void*)
{
    // A repeated call keeps the existing table.
    if (g_CommonStringTable == nullptr)
        g_CommonStringTable = VORUN_NEW(CommonStringHashSet, kCommonStringLabel)(kCommonStringLabel);
}

void DestroyCommonStringTable(void*) { VORUN_DELETE(g_CommonStringTable, kCommonStringLabel); }

// Before every other initialiser: names set during start-up already find their block copies.
RegisterRuntimeInitializeAndCleanup g_CommonStringTableRegistration(CreateCommonStringTable, DestroyCommonStringTable,
                                                                    -1);
} // namespace

CommonStringHashSet::CommonStringHashSet(MemLabelId memLabel) : label(memLabel)
{
    using CommonStringTable::kBlock;
    // Two walks: the first sizes each bucket exactly, so no bucket keeps spare room.
    size_t counts[kBucketCount] = {};
    for (const char* entry = kBlock; entry < kBlock + CommonStringTable::kBlockBytes; entry += std::strlen(entry) + 1)
        ++counts[HashFNV1a(entry) % kBucketCount];
    for (uint32_t i = 0; i < kBucketCount; ++i)
    {
        // Swapping in an empty array built with memLabel gives the bucket that label before it
        // reserves memory.
        dynamic_array<Entry>(memLabel).swap(buckets[i]);
        buckets[i].reserve(counts[i]);
    }
    for (const char* entry = kBlock; entry < kBlock + CommonStringTable::kBlockBytes; entry += std::strlen(entry) + 1)
    {
        const uint32_t hash = HashFNV1a(entry);
        // Only the pointer is stored, not a copy of the text. Buckets fill in block order, so a
        // repeated string would give its first entry here just as in FindInBlock.
        buckets[hash % kBucketCount].push_back(Entry{hash, entry});
    }
}

const CommonStringHashSet* GetCommonStringTable() { return g_CommonStringTable; }

const char* FindCommonString(const CommonStringHashSet* table, const char* text)
{
    if (text == nullptr)
        return nullptr;
    // Such text is returned as it is, with no hashing or search.
    if (CommonStringTable::ContainsWithEmpty(text))
        return text;
    if (table == nullptr)
        return FindInBlock(text);
    const uint32_t hash = HashFNV1a(text);
    for (const CommonStringHashSet::Entry& entry : table->buckets[hash % CommonStringHashSet::kBucketCount])
    {
        // The full hash is compared first to spare string compares, since a bucket also holds
        // other hashes with the same remainder; strcmp then settles equal hashes.
        if (entry.hash == hash && std::strcmp(entry.text, text) == 0)
            return entry.text;
    }
    return nullptr;
}

namespace CommonStringTable
{
int32_t FindOffset(const char* text)
{
    const char* entry = FindCommonString(GetCommonStringTable(), text);
    // FindCommonString may return text itself on the word of ContainsWithEmpty, so Contains is
    // asked before the pointers are subtracted.
    if (entry == nullptr || !Contains(entry))
        return -1;
    return static_cast<int32_t>(entry - kBlock);
}
} // namespace CommonStringTable

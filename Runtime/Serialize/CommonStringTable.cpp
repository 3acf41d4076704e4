#include "Runtime/Serialize/CommonStringTable.h"

#include <array>
#include <cstring>

namespace CommonStringTable
{
namespace
{
constexpr uint32_t kBucketCount = 20;

uint32_t HashFNV1a(const char* text)
{
    uint32_t hash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        hash = (hash ^ *p) * 16777619u;
    return hash;
}

struct Entry
{
    uint32_t hash;
    uint32_t offset;
};

// Buckets of (hash, offset) over the block, built once on first use; read-only afterwards.
struct LookupSet
{
    std::array<std::array<Entry, kNameCount>, kBucketCount> buckets{};
    std::array<int32_t, kBucketCount> counts{};

    LookupSet()
    {
        for (uint32_t offset = 0; offset < kBlockSize;
             offset += static_cast<uint32_t>(std::strlen(kBlock + offset)) + 1)
        {
            const uint32_t hash = HashFNV1a(kBlock + offset);
            const uint32_t bucket = hash % kBucketCount;
            buckets[bucket][counts[bucket]++] = Entry{hash, offset};
        }
    }
};

const LookupSet& GetLookupSet()
{
    static const LookupSet set;
    return set;
}
} // namespace

int32_t FindOffset(const char* text)
{
    if (text == nullptr)
        return -1;
    if (Contains(text))
        return static_cast<int32_t>(text - kBlock);
    const LookupSet& set = GetLookupSet();
    const uint32_t hash = HashFNV1a(text);
    const uint32_t bucket = hash % kBucketCount;
    for (int32_t i = 0; i < set.counts[bucket]; ++i)
    {
        const Entry& entry = set.buckets[bucket][i];
        if (entry.hash == hash && std::strcmp(kBlock + entry.offset, text) == 0)
            return static_cast<int32_t>(entry.offset);
    }
    return -1;
}

} // namespace CommonStringTable

/*
 * Welds equal positions in one pass over a chained hash table. Each vertex is looked up among
 * those already kept, then either mapped to its match or packed down and linked into its bucket.
 * Indices are rewritten last, once the whole remap is known.
 */
#include "Runtime/Geometry/WeldVertices.h"

#include <cstring>

namespace
{
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Hashed by bit patterns, matched as floats: 0.0 and -0.0 merge only when they share a bucket,
// and a coordinate that is not a number never matches.
uint32_t Bucket(const Vector3f& p, uint32_t mask)
{
    const uint32_t h = (Bits(p.x) + 11u * Bits(p.y) - 17u * Bits(p.z)) & 0x7FFFFFFFu;
    return (h ^ (h >> 12) ^ (h >> 22)) & mask;
}

// Smallest power of two not below n, so that buckets - 1 works as a bit mask: 5 gives 8, and 0
// gives 1.
size_t BucketCount(size_t n)
{
    size_t buckets = 1;
    while (buckets < n)
        buckets <<= 1;
    return buckets;
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices, dynamic_array<int32_t>& remap)
{
    const size_t n = positions.size();
    const size_t buckets = BucketCount(n);
    const uint32_t mask = static_cast<uint32_t>(buckets - 1);
    // The bucket heads, then the chain links of the kept vertices.
    dynamic_array<int32_t> table(kMemTempAlloc);
    table.resize_uninitialized(buckets + n);
    int32_t* heads = table.data();
    int32_t* next = heads + buckets;
    for (size_t b = 0; b < buckets; ++b)
        heads[b] = -1;
    remap.resize_uninitialized(n);
    Vector3f* p = positions.data();
    int32_t kept = 0;
    for (size_t i = 0; i < n; ++i)
    {
        // Copied before the write to p[kept] below; kept never exceeds i, so packing in place
        // overwrites no vertex still to be read.
        const Vector3f position = p[i];
        const uint32_t bucket = Bucket(position, mask);
        int32_t match = -1;
        for (int32_t k = heads[bucket]; k >= 0; k = next[k])
            if (p[k].x == position.x && p[k].y == position.y && p[k].z == position.z)
            {
                match = k;
                break;
            }
        if (match >= 0)
        {
            remap[i] = match;
            continue;
        }
        remap[i] = kept;
        p[kept] = position;
        next[kept] = heads[bucket];
        heads[bucket] = kept;
        ++kept;
    }
    // With nothing merged, kept equalled i at each step and every position was written back onto
    // itself.
    if (static_cast<size_t>(kept) == n)
        return false;
    positions.resize_uninitialized(static_cast<size_t>(kept));
    // Compared with the original count, since the indices still refer to the vertices as they were
    // before packing.
    for (uint32_t& index : indices)
        if (index < n)
            index = static_cast<uint32_t>(remap[index]);
    return true;
}

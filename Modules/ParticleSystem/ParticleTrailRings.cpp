/*
 * Keeps trail points in one flat buffer of equal-length rows, while three parallel index arrays
 * say which slots of each row are live. Resize has to run before a row is used, as it sets both
 * the buffer and the length at which slot indices wrap. The index arrays never shrink, so they can
 * cover more rows than the buffer does.
 */
#include "Modules/ParticleSystem/ParticleTrailRings.h"

#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>

namespace
{
constexpr uint64_t kMinRingSize = 4;
}

void ParticleTrailRings::Resize(uint64_t rows, uint64_t ringSize)
{
    if (ringSize == kKeepRingSize)
        ringSize = std::max(kMinRingSize, m_RingSize);
    VORUN_ASSERT(ringSize >= m_RingSize, "trail rings never shrink");

    if (head.size() < rows)
    {
        head.reserve(rows);
        start.reserve(rows);
        count.reserve(rows);
        head.resize_initialized(rows, ringSize - 1);
        start.resize_initialized(rows, 0);
        count.resize_initialized(rows, 0);
    }
    if (m_Rows >= rows && ringSize == m_RingSize)
        return;

    dynamic_array<Vector4f> grown(points.get_memory_label());
    grown.resize_uninitialized(static_cast<size_t>(rows * ringSize), true);
    // Index entries past m_Rows may still hold counts from before a resize to fewer rows, so only
    // rows the old buffer covers are copied.
    const uint64_t copiedRows = std::min(rows, m_Rows);
    for (uint64_t p = 0; p < rows; ++p)
    {
        if (p >= copiedRows)
        {
            // Rows the old buffer did not cover hold no points yet.
            count[p] = 0;
            start[p] = 0;
            head[p] = ringSize - 1;
            continue;
        }
        // Row() and the modulo need the old ring size, so m_RingSize changes only after the loop.
        // With start 3, count 4 and old size 4, slots 3, 0, 1, 2 move to 0, 1, 2, 3.
        const Vector4f* from = Row(p);
        Vector4f* to = grown.data() + p * ringSize;
        for (uint64_t k = 0; k < count[p]; ++k)
            to[k] = from[(start[p] + k) % m_RingSize];
        start[p] = 0;
        // Adding ringSize - 1 keeps the unsigned sum from wrapping at count 0, which gives the
        // last slot; 4 points in a ring of 8 give 11 mod 8 = 3.
        head[p] = (count[p] + ringSize - 1) % ringSize;
    }
    points.swap(grown);
    m_Rows = rows;
    m_RingSize = ringSize;
}

void ParticleTrailRings::CopyRow(uint64_t destination, uint64_t source)
{
    head[destination] = head[source];
    start[destination] = start[source];
    count[destination] = count[source];
    const Vector4f* from = Row(source);
    Vector4f* to = Row(destination);
    for (uint64_t k = 0; k < count[source]; ++k)
    {
        // The copied indices refer to the same slots, so each point keeps its slot instead of
        // moving to the front.
        const uint64_t at = (start[source] + k) % m_RingSize;
        to[at] = from[at];
    }
}

void ParticleTrailRings::ResetTrailData()
{
    std::fill(head.begin(), head.end(), m_RingSize - 1);
    std::fill(start.begin(), start.end(), 0);
    std::fill(count.begin(), count.end(), 0);
}

void CopyParticleFlag(dynamic_array<uint32_t>& destinationBits, uint64_t destination,
                      const dynamic_array<uint32_t>& sourceBits, uint64_t source)
{
    // Only the destination's own bit changes: particle 40 is bit 8 of word 1.
    const uint32_t mask = 1u << (destination % 32);
    uint32_t& word = destinationBits[static_cast<size_t>(destination / 32)];
    if ((sourceBits[static_cast<size_t>(source / 32)] >> (source % 32)) & 1u)
        word |= mask;
    else
        word &= ~mask;
}

uint64_t ParticleTrailVertexCount(const ParticleTrailRings& rings, uint64_t rows)
{
    uint64_t vertices = 0;
    const uint64_t n = std::min(rows, rings.GetRows());
    for (uint64_t p = 0; p < n; ++p)
    {
        const uint64_t points = std::min(rings.count[p], rings.GetRingSize());
        vertices += points != 0 ? 2 * points + 4 : 0;
    }
    return vertices;
}

#pragma once
// Per-particle rings of recent trail points: row p of the points buffer holds particle slot p's
// points, ringSize of them at most. The live points of row p are at (start + k) mod ringSize for
// k < count, oldest first, and head is the newest. Runs in the owning system's update job or on
// the main thread after its jobs completed.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class ParticleTrailRings
{
  public:
    static constexpr uint64_t kKeepRingSize = ~0ull; // Resize: at least 4, never less than now

    explicit ParticleTrailRings(MemLabelId label) : points(label), head(label), start(label), count(label) {}

    // Grows to rows slots of ringSize points (kKeepRingSize: max(4, current)); live points move
    // to the start of their new rows, oldest first. Callers never shrink the ring.
    void Resize(uint64_t rows, uint64_t ringSize);
    // Row destination takes source's indices and live points.
    void CopyRow(uint64_t destination, uint64_t source);
    // Empties every row; the next point of each goes to its slot 0.
    void ResetTrailData();

    uint64_t GetRows() const { return m_Rows; }
    uint64_t GetRingSize() const { return m_RingSize; }
    Vector4f* Row(uint64_t p) { return points.data() + p * m_RingSize; }
    const Vector4f* Row(uint64_t p) const { return points.data() + p * m_RingSize; }

    dynamic_array<Vector4f> points;
    dynamic_array<uint64_t> head;
    dynamic_array<uint64_t> start;
    dynamic_array<uint64_t> count;

  private:
    uint64_t m_Rows = 0;
    uint64_t m_RingSize = 0;
};

// The vertices the trails of rows [0, rows) draw with: 2n + 4 for each row of n > 0 points.
uint64_t ParticleTrailVertexCount(const ParticleTrailRings& rings, uint64_t rows);

// Sets destination's bit to source's; bit n is bit n mod 32 of word n / 32.
void CopyParticleFlag(dynamic_array<uint32_t>& destinationBits, uint64_t destination,
                      const dynamic_array<uint32_t>& sourceBits, uint64_t source);

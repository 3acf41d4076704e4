#pragma once
// The draw order of shadow casters: one 64-bit key per caster entry, so that entries of one
// material and winding are drawn one after the other, by depth within. Any thread.
#include "Runtime/Math/Matrix4x4.h"

#include <cstddef>
#include <cstdint>

class RenderNodeQueue;
struct ShadowCasterEntry;
struct ShadowCasterGroup;

struct ShadowCasterSortEntry
{
    uint64_t key;
    // Of the caster in the list handed to AddShadowCasterSortEntries.
    uint32_t casterIndex;
    uint32_t casterEntryIndex;
};
static_assert(sizeof(ShadowCasterSortEntry) == 16);

// Key bits of the pass state; entries whose keys agree in them share one pass application.
inline constexpr int32_t kShadowCasterStateKeyShift = 39;

// Appends one sort entry per caster entry of the caster at out[count] and advances count. From
// the top: bit 63 two-sided shadow casting, bits 40-62 the material's sort value, bit 39 odd
// negative scale, bits 24-38 the node's batching key, bits 16-23 the sub-mesh (0 for statically
// batched nodes), bits 0-15 the first sub-mesh of a statically batched node, else the depth of the
// caster's bounds centre under viewProjection: z / w clamped to at most 1, times 16383, a negative
// or undefined depth 0.
void AddShadowCasterSortEntries(const ShadowCasterGroup& caster, uint32_t casterIndex, const RenderNodeQueue& nodes,
                                const ShadowCasterEntry* entries, const Matrix4x4f& viewProjection, size_t& count,
                                ShadowCasterSortEntry* out);

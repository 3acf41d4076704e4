#pragma once
// The draw order of shadow casters: one 64-bit key per caster, so that casters of one material
// and winding are drawn one after the other. Any thread.
#include "Runtime/Math/Matrix4x4.h"

#include <cstddef>
#include <cstdint>

class RenderNodeQueue;
struct ShadowCasterEntry;
struct ShadowCasterGroup;

struct ShadowCasterSortPair
{
    uint64_t key;
    int32_t casterIndex;
    // Of the group in the list handed to AddShadowCasterSortKeys.
    int32_t groupIndex;
};
static_assert(sizeof(ShadowCasterSortPair) == 16);

// Key bits of the pass state; casters whose keys agree in them share one pass application.
inline constexpr int32_t kShadowCasterStateKeyShift = 39;

// Appends one pair per caster of the group at out[count] and advances count. From the top: bit 63
// two-sided shadow casting, bits 40-62 the material's sort value, bit 39 odd negative scale, bits
// 24-38 the node's batching key, bits 16-23 the sub-mesh (0 for statically batched nodes), bits
// 0-13 the depth of the group's bounds centre under worldToClip (0..16383), or the first sub-mesh
// of a statically batched node.
void AddShadowCasterSortKeys(const ShadowCasterGroup& group, int32_t groupIndex, const RenderNodeQueue& nodes,
                             const ShadowCasterEntry* casters, const Matrix4x4f& worldToClip, size_t& count,
                             ShadowCasterSortPair* out);

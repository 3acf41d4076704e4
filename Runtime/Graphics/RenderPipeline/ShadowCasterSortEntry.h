#pragma once
// The sort entries of a managed pipeline's shadow-caster draws: one 64-bit key per caster entry,
// so that sorting by key groups draws by pass, mesh and sub-mesh and orders them by depth within.
// The caster and node records they are made from belong to the shadow-caster extraction, which
// fills ShadowCasterSortKeyParts per entry. Main thread or culling jobs (pure functions).
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct ShadowCasterSortEntry
{
    uint64_t key;
    uint32_t casterIndex;
    uint32_t casterEntryIndex;
};
static_assert(sizeof(ShadowCasterSortEntry) == 16);

struct ShadowCasterSortKeyParts
{
    // Statically batched nodes sort by their range's first sub-mesh instead of depth.
    bool staticBatched;
    uint16_t staticBatchFirstSubMesh;
    // 14-bit quantised depth (ShadowCasterDepthBits); read when not statically batched.
    uint16_t depth;
    uint8_t subMesh;
    // The node's batching key (the mesh's unique id); its low 15 bits are kept.
    int32_t batchingKey;
    // Bit 2 of the node's transform-type flags (odd negative scale).
    bool oddNegativeScale;
    // The id of the entry's shadow-caster pass; its low 23 bits are kept.
    uint32_t passID;
    // The renderer's shadow-casting mode is two-sided (2).
    bool twoSided;
};

// The caster position's depth through rows 3 and 4 of the view-projection matrix, clamped to at
// most 1, in 14 bits; a negative or undefined depth gives 0.
uint16_t ShadowCasterDepthBits(const Vector3f& position, const Matrix4x4f& viewProjection);
uint64_t MakeShadowCasterSortKey(const ShadowCasterSortKeyParts& parts);

/*
 * Packs a caster's sort criteria into one 64-bit integer, from the top bit down two-sided, pass,
 * odd negative scale, batching key, sub-mesh and depth (or static first sub-mesh), so an ascending
 * sort compares them in that order.
 */
#include "Runtime/Graphics/RenderPipeline/ShadowCasterSortEntry.h"

#include <cmath>

uint16_t ShadowCasterDepthBits(const Vector3f& position, const Matrix4x4f& viewProjection)
{
    const float z = viewProjection.Get(2, 0) * position.x + viewProjection.Get(2, 1) * position.y +
                    viewProjection.Get(2, 2) * position.z + viewProjection.Get(2, 3);
    const float w = viewProjection.Get(3, 0) * position.x + viewProjection.Get(3, 1) * position.y +
                    viewProjection.Get(3, 2) * position.z + viewProjection.Get(3, 3);
    const float depth = z / w;
    // Not-a-number (w 0 with z 0) and negative depths sort first.
    if (!(depth > 0.0f))
        return 0;
    // The product is truncated: depth 0.5 gives 8191.5, stored as 8191.
    return uint16_t(std::fmin(depth, 1.0f) * 16383.0f);
}

uint64_t MakeShadowCasterSortKey(const ShadowCasterSortKeyParts& parts)
{
    // The static first sub-mesh may fill all 16 low bits, while depth is held to 14.
    const uint64_t low = parts.staticBatched ? parts.staticBatchFirstSubMesh : (parts.depth & 0x3FFFu);
    const uint64_t subMesh = parts.staticBatched ? 0 : parts.subMesh;
    return low | (subMesh << 16) | (uint64_t(uint32_t(parts.batchingKey) & 0x7FFFu) << 24) |
           (uint64_t(parts.oddNegativeScale ? 1 : 0) << 39) | (uint64_t(parts.passID & 0x7FFFFFu) << 40) |
           (uint64_t(parts.twoSided ? 1 : 0) << 63);
}

/*
 * Turns every caster of a shadow caster group into a 64-bit sort key paired with the caster's and
 * the group's index. The bits that depend on the render node alone are put together once, then
 * each caster adds its material hash and, unless the node is statically batched, its sub-mesh.
 * Pairs go into the caller's array at a running count, so calls for several groups fill one list;
 * the array must have room for all of them.
 */
#include "Runtime/Camera/RenderLoops/ShadowCasterSortKeys.h"

#include "Runtime/Camera/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"

#include <algorithm>

namespace
{
constexpr uint32_t kShadowCastingTwoSided = 2;
constexpr uint64_t kDepthOrderMax = 16383;

uint64_t DepthOrder(const RenderNode& node, const AABB& bounds, const Matrix4x4f& worldToClip)
{
    if (node.staticBatchSubMeshCount != 0)
        return uint64_t(node.firstSubMesh) & kDepthOrderMax;
    const Vector3f& p = bounds.GetCenter();
    const float z = worldToClip[2] * p.x + worldToClip[6] * p.y + worldToClip[10] * p.z + worldToClip[14];
    const float w = worldToClip[3] * p.x + worldToClip[7] * p.y + worldToClip[11] * p.z + worldToClip[15];
    // With w at 0 the division is skipped and the depth is 0. Otherwise z / w is moved from -1..1
    // to 0..1 and clamped, so z / w = 0 gives 0.5, stored as 8191 after truncation.
    const float depth = w != 0.0f ? std::clamp(z / w * 0.5f + 0.5f, 0.0f, 1.0f) : 0.0f;
    return uint64_t(depth * float(kDepthOrderMax));
}
} // namespace

void AddShadowCasterSortKeys(const ShadowCasterGroup& group, int32_t groupIndex, const RenderNodeQueue& nodes,
                             const ShadowCasterEntry* casters, const Matrix4x4f& worldToClip, size_t& count,
                             ShadowCasterSortPair* out)
{
    const RenderNode& node = nodes.GetNode(uint32_t(group.nodeIndex));
    uint64_t nodeBits = 0;
    if (((node.rendererType >> 6) & 3u) == kShadowCastingTwoSided)
        nodeBits |= uint64_t(1) << 63;
    if ((node.transformType & kRenderNodeOddNegativeScale) != 0)
        nodeBits |= uint64_t(1) << 39;
    nodeBits |= (uint64_t(uint32_t(node.batchingKey)) & 0x7FFFu) << 24;
    nodeBits |= DepthOrder(node, *group.bounds, worldToClip);
    const bool staticBatched = node.staticBatchSubMeshCount != 0;
    for (int64_t c = group.casterFirst; c < group.casterEnd; ++c)
    {
        const ShadowCasterEntry& caster = casters[c];
        uint64_t key = nodeBits | (uint64_t(caster.material->stateHash) & 0x7FFFFFu) << 40;
        if (!staticBatched)
            key |= (uint64_t(uint32_t(caster.subMeshIndex)) & 0xFFu) << 16;
        out[count++] = ShadowCasterSortPair{key, int32_t(c), groupIndex};
    }
}

/*
 * Builds the 64-bit keys that order shadow casters for drawing. The bits shared by a whole node,
 * with the depth or first sub-mesh at the bottom, are put together once; the material and sub-mesh
 * bits are then added for each caster entry.
 */
#include "Runtime/Camera/RenderLoops/ShadowCasterSortEntry.h"

#include "Runtime/Camera/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"

#include <cmath>

namespace
{
constexpr uint32_t kSortShadowCastingTwoSided = 2;

uint64_t DepthBits(const Vector3f& p, const Matrix4x4f& viewProjection)
{
    const float z = viewProjection.Get(2, 0) * p.x + viewProjection.Get(2, 1) * p.y + viewProjection.Get(2, 2) * p.z +
                    viewProjection.Get(2, 3);
    const float w = viewProjection.Get(3, 0) * p.x + viewProjection.Get(3, 1) * p.y + viewProjection.Get(3, 2) * p.z +
                    viewProjection.Get(3, 3);
    const float depth = z / w;
    // Not-a-number (z and w 0) and negative depths sort first.
    if (!(depth > 0.0f))
        return 0;
    // Truncates, so a depth of 0.5 gives 8191. The largest value, 16383, needs 14 bits and can't
    // spill into the sub-mesh bits.
    return SaturatingTruncate<uint64_t>(std::fmin(depth, 1.0f) * 16383.0f);
}
} // namespace

void AddShadowCasterSortEntries(const ShadowCasterGroup& caster, uint32_t casterIndex, const RenderNodeQueue& nodes,
                                const ShadowCasterEntry* entries, const Matrix4x4f& viewProjection, size_t& count,
                                ShadowCasterSortEntry* out)
{
    const RenderNode& node = nodes.GetNode(uint32_t(caster.nodeIndex));
    const bool staticBatched = node.staticBatchSubMeshCount != 0;
    uint64_t nodeBits = 0;
    if (((node.rendererType >> 6) & 3u) == kSortShadowCastingTwoSided)
        nodeBits |= uint64_t(1) << 63;
    if ((node.transformType & kRenderNodeOddNegativeScale) != 0)
        nodeBits |= uint64_t(1) << 39;
    // Only the low 15 bits fit the field: 0x12345 is stored as 0x2345.
    nodeBits |= (uint64_t(uint32_t(node.batchingKey)) & 0x7FFFu) << 24;
    nodeBits |= staticBatched ? uint64_t(node.firstSubMesh) : DepthBits(caster.bounds->GetCenter(), viewProjection);
    for (int64_t e = caster.casterFirst; e < caster.casterEnd; ++e)
    {
        const ShadowCasterEntry& entry = entries[e];
        uint64_t key = nodeBits | (uint64_t(entry.material->stateHash) & 0x7FFFFFu) << 40;
        if (!staticBatched)
            key |= (uint64_t(uint32_t(entry.subMeshIndex)) & 0xFFu) << 16;
        // The caller must provide room for every entry, as nothing is checked here. The indices
        // lead back from the sorted order to the group and its entry.
        out[count++] = ShadowCasterSortEntry{key, casterIndex, uint32_t(e)};
    }
}

/*
 * Draws shadow casters into the current shadow target, one cascade, cube face or spot view per
 * job. RenderShadowCastersJob picks the matrix and the group filter by light type and hands over
 * to RenderShadowCasters. That function turns the accepted groups into sort entries, sorts them
 * and walks them in key order, opening a new batch when the render state changes. Device state
 * altered on the way is put back or reset at the end, so the jobs can follow one another on the
 * same device.
 */
#include "Runtime/Camera/RenderLoops/ShadowCasterRendering.h"

#include "Runtime/Allocator/FreeTempMemory.h"
#include "Runtime/Camera/RenderLoops/PerDrawShaderState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopIntroSort.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderLoops/ShadowCasterSortEntry.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <cmath>

namespace
{
// The neutral value: a batch state starts with it and the device is left with it after drawing.
// Two-sided casters get kForceCullOff instead.
constexpr int32_t kForceCullNone = -1;
constexpr int32_t kForceCullOff = 0;
constexpr uint32_t kCasterShadowCastingTwoSided = 2;
constexpr uint32_t kSidePlaneCount = 4;

// The low six bits of rendererType hold the kind; the two bits above them are the shadow casting
// mode, hence the mask. Kinds 5 to 8 are drawn with the z component of the light's bias set to 0.
bool UsesZeroNormalBias(const RenderNode& node)
{
    const uint32_t kind = node.rendererType & 0x3Fu;
    return kind >= 5 && kind <= 8;
}

// Rejects a box lying wholly behind one of the first four planes; the other two are not tested.
// With normal (1, 0, 0), plane distance 0 and centre x -3, an extent of 2 gives -3 + 2 = -1 and
// rejects, while an extent of 4 gives 1 and keeps the box. A box outside near a corner may still
// be kept, which costs a draw but loses no shadow.
bool SidePlanesReject(const AABB& box, const Plane* planes)
{
    for (uint32_t p = 0; p < kSidePlaneCount; ++p)
    {
        const Vector3f& n = planes[p].GetNormal();
        const float distance = Dot(n, box.m_Center) + planes[p].m_Distance;
        const Vector3f absNormal(std::fabs(n.x), std::fabs(n.y), std::fabs(n.z));
        if (distance + Dot(box.m_Extent, absNormal) < 0.0f)
            return true;
    }
    return false;
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f product;
    MultiplyMatrices4x4(&a, &b, &product);
    return product;
}

// What decides whether the next caster can join the open batch.
struct BatchState
{
    uint64_t stateKey = 0;
    bool zeroNormalBias = false;
    int32_t lodFadeMode = 0;
    int32_t cullMode = kForceCullNone;
    Qarn::Pass* pass = nullptr;
    int32_t passIndex = 0;
    // False until the first caster has set the state. It is needed because a real state key can be
    // 0, the default of stateKey.
    bool open = false;
};
} // namespace

void* ShadowMapJobHeaderScratch::operator new(size_t size)
{
    return GetMemoryManager().Allocate(size, 16, MemLabelId(kMemTempJobAlloc));
}

void ShadowMapJobHeaderScratch::operator delete(void* pointer)
{
    // The label has to be the one operator new allocated with.
    GetMemoryManager().Deallocate(pointer, MemLabelId(kMemTempJobAlloc));
}

void RenderShadowCasters(ShadowMapJobHeaderScratch& job, int32_t splitIndex, const Matrix4x4f& worldToClip,
                         const ShadowCasterGroup* groups, size_t groupCount, const ShadowCasterEntry* casters,
                         RenderNodeQueue& nodes, const uint8_t* visibility)
{
    ShaderPassContext& passContext = job.passContext;
    // Counts the casters of all groups, also those filtered out below, because
    // AddShadowCasterSortEntries writes without a bounds check.
    size_t casterCount = 0;
    for (size_t j = 0; j < groupCount; ++j)
        casterCount += size_t(groups[j].casterEnd - groups[j].casterFirst);
    FreeTempMemory sortedMemory(casterCount * sizeof(ShadowCasterSortEntry), kMemTempJobAlloc);
    ShadowCasterSortEntry* sorted = sortedMemory.As<ShadowCasterSortEntry>();
    size_t count = 0;
    for (size_t j = 0; j < groupCount; ++j)
    {
        // Given visibility replaces the split mask entirely. Otherwise a mask of 5 (binary 101)
        // passes for splits 0 and 2 and fails for split 1.
        const bool passes = visibility != nullptr ? visibility[j] != 0 : ((groups[j].splitMask >> splitIndex) & 1) != 0;
        if (passes)
            AddShadowCasterSortEntries(groups[j], uint32_t(j), nodes, casters, worldToClip, count, sorted);
    }
    IntroSort(sorted, sorted + count,
              [](const ShadowCasterSortEntry& a, const ShadowCasterSortEntry& b) { return a.key < b.key; });

    GfxDevice& device = *job.device;
    device.GetFrameStats().draw.shadowCasters += count;
    // Leaves before any device state has been changed, so there is nothing to restore.
    if (count == 0)
        return;
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const ShaderKeywordSet savedKeywords = passContext.keywords;
    device.SetGlobalDepthBias(1.0f, 1.0f);
    SetLODFadeDirect(device, passContext, 0.0f);
    {
        RenderNodeBatcher batcher(job, nodes, job.dynamicBatching, true);
        LODFadeCache lodFade(batcher);
        BuiltinParamValues& block = device.GetBuiltinParamValuesForWrite();
        const int32_t biasIndex = BuiltinVectorIndex("vorun_LightShadowBias");
        // Copied by value, since the loop overwrites this entry of the block and later casters may
        // need the original z again.
        const Vector4f bias = biasIndex >= 0 ? block.vectors[biasIndex] : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        const Vector4f zeroNormalBias(bias.x, bias.y, 0.0f, bias.w);
        BatchState state;
        for (size_t i = 0; i < count; ++i)
        {
            const ShadowCasterEntry& caster = casters[sorted[i].casterEntryIndex];
            const ShadowCasterGroup* group = &groups[sorted[i].casterIndex];
            const RenderNode& node = nodes.GetNode(uint32_t(group->nodeIndex));
            lodFade.Set(node.lodFade);
            // Drops the batching key, sub-mesh and depth bits, so different meshes can share a
            // pass application. A material hash of 77 gives 154, or 155 with an odd negative
            // scale.
            const uint64_t stateKey = sorted[i].key >> kShadowCasterStateKeyShift;
            const bool zeroNormal = UsesZeroNormalBias(node);
            const int32_t lodMode = GetLODFadeKeywordMode(node.lodFade);
            // The renderer kind is not part of the sort key, so its bias choice is compared
            // separately, as is the fade mode below.
            const bool stateChanged = !state.open || stateKey != state.stateKey || zeroNormal != state.zeroNormalBias;
            if (stateChanged || lodMode != state.lodFadeMode)
            {
                // Items already added must be drawn before the bias, keywords, winding or cull
                // mode change under them.
                batcher.Flush();
                if (!state.open || zeroNormal != state.zeroNormalBias)
                {
                    if (biasIndex >= 0)
                        block.vectors[biasIndex] = zeroNormal ? zeroNormalBias : bias;
                    block.changed = 1;
                }
                SetLODFadeKeywords(passContext, lodMode);
                SetWorldTransformSign(device, (node.transformType & kRenderNodeOddNegativeScale) != 0);
                const int32_t cullMode =
                    ((node.rendererType >> 6) & 3u) == kCasterShadowCastingTwoSided ? kForceCullOff : kForceCullNone;
                if (cullMode != state.cullMode)
                    device.SetForceCullMode(cullMode);
                state.cullMode = cullMode;
                // A change of fade mode alone keeps the pass and only applies it again with the
                // new keywords.
                if (stateChanged)
                    state.pass = caster.shader->GetShadowCasterPassToUse(caster.subShaderIndex, state.passIndex);
                // Recorded even when no pass was found, so the following casters of the same state
                // are skipped without another look-up.
                state.stateKey = stateKey;
                state.zeroNormalBias = zeroNormal;
                state.lodFadeMode = lodMode;
                state.open = true;
                if (state.pass != nullptr)
                    batcher.ApplyPass(passContext, *caster.material, caster.shader, *state.pass, state.passIndex,
                                      node.nodeModeWord, false, false, nullptr, nullptr);
            }
            if (state.pass != nullptr)
                batcher.Add(BatchItem{uint32_t(group->nodeIndex), uint32_t(caster.subMeshIndex)}, false);
        }
        // The last batch has no later state change to flush it, and it must be drawn before the
        // state below is restored.
        batcher.Flush();
    }
    passContext.keywords = savedKeywords;
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    device.SetForceCullMode(kForceCullNone);
}

// The argument must be a ShadowMapJobHeaderScratch and userData a ShadowMapJobHeader, as both are
// cast unchecked. Wireframe is switched off meanwhile, because casters drawn as lines would leave
// holes in the shadow map, and is put back at the end.
void RenderShadowCastersJob(GfxDeviceAsyncCommandArg* arg, const void* userData)
{
    ShadowMapJobHeaderScratch& scratch = *static_cast<ShadowMapJobHeaderScratch*>(arg);
    const ShadowMapJobHeader& header = *static_cast<const ShadowMapJobHeader*>(userData);
    RenderNodeQueue& nodes = const_cast<RenderNodeQueue&>(header.nodes);
    GfxDevice& device = *scratch.device;
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    const ShadowCasterGroup* groups = scratch.groups.data();
    const size_t groupCount = scratch.groups.size();
    const ShadowCasterEntry* casters = header.casters.data();
    switch (header.lightType)
    {
    case kLightDirectional:
        RenderShadowCasters(scratch, scratch.splitIndex, header.splits[scratch.splitIndex].viewProjection, groups,
                            groupCount, casters, nodes, nullptr);
        break;
    case kLightPoint:
    {
        // For a point light splitIndex is the cube face. Groups are tested against that face's
        // planes here, and since the visibility array is passed on, the split index 0 given with
        // it has no effect.
        const int32_t face = scratch.splitIndex;
        const Matrix4x4f viewProjection = Multiply(header.faceProjection[face], header.faceView[face]);
        Plane planes[6];
        ExtractProjectionPlanes(viewProjection, planes);
        FreeTempMemory visibleMemory(groupCount, kMemTempJobAlloc);
        uint8_t* visible = visibleMemory.As<uint8_t>();
        for (size_t j = 0; j < groupCount; ++j)
            visible[j] = SidePlanesReject(*groups[j].bounds, planes) ? 0 : 1;
        RenderShadowCasters(scratch, 0, viewProjection, groups, groupCount, casters, nodes, visible);
        break;
    }
    default:
        // Any other light type is drawn with the spot matrices, and bit 0 of the split mask
        // decides which groups take part.
        RenderShadowCasters(scratch, 0, Multiply(header.spotProjection, header.spotView), groups, groupCount, casters,
                            nodes, nullptr);
        break;
    }
    device.SetWireframe(wireframe);
}

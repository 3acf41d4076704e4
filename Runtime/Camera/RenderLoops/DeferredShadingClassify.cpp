// The deferred shading loop's rules for its objects: the draw order, which objects go forward,
// the stencil value each G-buffer draw writes, and the sort and classification jobs.
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoopState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopIntroSort.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureDesc.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <cmath>

namespace
{
using RenderLoopSort::Ascending;
using RenderLoopSort::FloatBits;

// An index from kFirstReservedLightmapIndex up counts as no baked lightmap in HasBakedLightmap,
// yet unless it is exactly 0xFFFF it still sends the object forward in shadowmask mode 2.
constexpr uint16_t kNoBakedLightmap = 0xFFFF;
// Bit 7, set in every value GetGBufferStencilValue returns; the final pass hands the same 128 to
// its shader as "_StencilNonBackground", so the two constants have to change together.
constexpr int32_t kGBufferStencilBase = 128;
constexpr int32_t kGBufferStencilNoLightmap = 64;
// Probe modes from here on sample light probes (or custom probe data).
constexpr int32_t kFirstProbeMode = 2;

bool HasBakedLightmap(const RenderNode& node) { return node.lightmapIndex < kFirstReservedLightmapIndex; }

bool ReceivesShadows(const RenderNode& node) { return (node.rendererFlags & kRendererReceiveShadows) != 0; }

// Conservative: the bounds' half size along the view direction is taken off the depth, so an
// object reaching into the range counts. With distance 50, depth 53 and a projected 5, 48 is
// inside. The negated comparison also keeps a NaN depth in range.
bool WithinShadowRange(const DeferredRenderLoop& loop, const RenderObjectData& object, const RenderNode& node)
{
    const Vector3f& extent = node.worldBounds.GetExtent();
    const Vector3f& view = loop.viewDirection;
    const float projected = extent.x * std::fabs(view.x) + extent.y * std::fabs(view.y) + extent.z * std::fabs(view.z);
    return !(loop.shadowDistance < object.cameraDepth && loop.shadowDistance < object.cameraDepth - projected);
}
} // namespace

// The default case serves target 4, the shadowmask. In HDR, target 3 is not looked up here,
// because CreateGBufferTargets puts the camera target in its place.
GBufferTargetDesc GetGBufferTargetDesc(int32_t target, bool deviceRendersRGB10A2)
{
    const int32_t wide = deviceRendersRGB10A2 ? kRTFormatARGB2101010 : kRTFormatARGB32;
    switch (target)
    {
    case 0: return {10, kRTFormatARGB32, 0};
    case 1: return {11, kRTFormatARGB32, 0};
    case 2: return {12, wide, 1};
    case 3: return {13, wide, 1};
    default: return {16, kRTFormatARGB32, 1};
    }
}

// 0 when no mixed light is visible, 1 when the device can bind the extra shadowmask target, 2 when
// it cannot; mode 2 makes IsDeferredObjectDrawnForward send lightmapped objects to the forward
// loop.
int32_t ChooseDeferredShadowmaskMode(const VisibleLights& lights, int32_t maxRenderTargets)
{
    if (!lights.directionalMixed && !lights.spotPointMixed)
        return 0;
    return maxRenderTargets >= kGBufferMaxTargets ? 1 : 2;
}

bool IsDeferredObjectDrawnForward(const RenderNode& node, int32_t probeMode, bool mainLightMixed,
                                  int32_t shadowmaskMode)
{
    if (mainLightMixed && (HasBakedLightmap(node) || probeMode >= kFirstProbeMode))
        return true;
    return shadowmaskMode == 2 && node.lightmapIndex != kNoBakedLightmap;
}

// Example: an object with neither lightmap nor probes gives 128 + 64 = 192; if its layer has
// stencil bit 2, the result is 192 + 4 = 196.
int32_t GetGBufferStencilValue(const RenderNode& node, int32_t probeMode, const LightLayerStencilTable& table)
{
    int32_t value = kGBufferStencilBase;
    if (probeMode < kFirstProbeMode && !HasBakedLightmap(node))
        value |= kGBufferStencilNoLightmap;
    // The range check comes first because the layer indexes a table of 32 layers; -1 marks a layer
    // without a stencil bit, which must not reach the shift.
    if (node.layer >= 0 && node.layer < 32 && table.stencilBits[node.layer] != -1)
        value |= 1 << table.stencilBits[node.layer];
    return value;
}

GfxStencilState MakeGBufferStencilState()
{
    constexpr uint8_t kCompareAlways = 8;
    constexpr uint8_t kStencilKeep = 0;
    constexpr uint8_t kStencilReplace = 2;
    // The mask 0xCF leaves out bits 16 and 32, while the bits 128 and 64 of GetGBufferStencilValue
    // lie inside it.
    return MakeTwoSidedStencilState(0xFF, 0xCF, kCompareAlways, kStencilReplace, kStencilKeep, kStencilKeep);
}

// Three-way comparison: negative when a draws first, 0 for a tie. Sorting key and queue come
// before everything that merely saves state changes.
int32_t CompareDeferredObjectKeys(const RenderObjectData& a, const RenderObjectData& b, const RenderNode& na,
                                  const RenderNode& nb, bool frontToBack)
{
    if (int32_t c = Ascending(a.sortingKey, b.sortingKey))
        return c;
    if (int32_t c = Ascending(a.renderQueue, b.renderQueue))
        return c;
    if (frontToBack)
    {
        // Dropping 24 bits of a float leaves its sign and upper seven exponent bits, so magnitudes
        // 2 and 7 share a bucket and 8 starts the next. Within a bucket the batching keys below
        // decide, and fixed buckets keep the order transitive.
        if (int32_t c = Ascending(FloatBits(a.sortDistance) >> 24, FloatBits(b.sortDistance) >> 24))
            return c;
    }
    const bool staticA = na.staticBatchSubMeshCount != 0;
    const bool staticB = nb.staticBatchSubMeshCount != 0;
    // Statically batched objects are ordered by material, batching key and first sub-mesh, so that
    // draws which may be joined end up next to each other.
    if (staticA && staticB)
    {
        if (int32_t c = Ascending(a.materialSortKey, b.materialSortKey))
            return c;
        if (int32_t c = Ascending(na.batchingKey, nb.batchingKey))
            return c;
        return Ascending(na.firstSubMesh, nb.firstSubMesh);
    }
    if (staticA != staticB)
        return staticA ? -1 : 1;
    // The realtime index fills the high half and so weighs more: lightmap 3 with realtime lightmap
    // 1 gives 0x00010003.
    const uint32_t pairA = uint32_t(na.lightmapIndex) | (uint32_t(na.realtimeLightmapIndex) << 16);
    const uint32_t pairB = uint32_t(nb.lightmapIndex) | (uint32_t(nb.realtimeLightmapIndex) << 16);
    if (int32_t c = Ascending(pairA, pairB))
        return c;
    if (int32_t c = Ascending(a.materialSortKey, b.materialSortKey))
        return c;
    // The arguments are swapped here and in the last comparison, so the larger instancing key and
    // the larger sortDistance come first.
    if (int32_t c = Ascending(b.instancingKey, a.instancingKey))
        return c;
    return Ascending(b.sortDistance, a.sortDistance);
}

bool CompareDeferredRenderObjects(const RenderObjectData& a, const RenderObjectData& b, const RenderNode& nodeA,
                                  const RenderNode& nodeB, bool frontToBack)
{
    return CompareDeferredObjectKeys(a, b, nodeA, nodeB, frontToBack) < 0;
}

// A sub-shader already chosen for the object wins over the shader's deferred one; -1 means there
// is neither, and the object goes forward.
int32_t GetDeferredSubShaderIndex(const RenderObjectData& object)
{
    if (object.subShaderIndex != -1)
        return object.subShaderIndex;
    const Qarn::RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->m_SubShaderIndexByPath[Qarn::kSubShaderPathDeferredShading] : -1;
}

// Reorders loop.objects in place. Forward marks and visit order refer to positions in that list,
// so classification has to run after this job.
void SortDeferredObjects(void* userData)
{
    DeferredRenderLoop& loop = *static_cast<DeferredRenderLoop*>(userData);
    const RenderNodeQueue& nodes = *loop.context->renderNodeQueue;
    const bool frontToBack = loop.frontToBack;
    IntroSort(loop.objects.begin(), loop.objects.end(),
              [&nodes, frontToBack](const RenderObjectData& a, const RenderObjectData& b)
              {
                  return CompareDeferredRenderObjects(a, b, nodes.GetNode(uint32_t(a.nodeIndex)),
                                                      nodes.GetNode(uint32_t(b.nodeIndex)), frontToBack);
              });
}

// Fills the receiver bounds, forward marks, leftovers and light layers, which the main thread may
// read once the classification fence is complete.
void ClassifyDeferredObjects(void* userData)
{
    DeferredRenderLoop& loop = *static_cast<DeferredRenderLoop*>(userData);
    const RenderNodeQueue& nodes = *loop.context->renderNodeQueue;
    uint32_t usedLayers = 0;
    for (uint32_t i : loop.visitOrder)
    {
        const RenderObjectData& object = loop.objects[i];
        const RenderNode& node = nodes.GetNode(uint32_t(object.nodeIndex));
        // Receivers that end up forward widen the bounds too, since this comes before the choice
        // of path.
        const bool receiver = ReceivesShadows(node) && WithinShadowRange(loop, object, node);
        if (receiver)
            loop.receiverBounds.Encapsulate(node.worldBounds);
        bool forward = GetDeferredSubShaderIndex(object) == -1;
        if (!forward)
        {
            const int32_t probeMode = GetObjectAmbientMode(loop.lightingContext, node, true, 0);
            forward = IsDeferredObjectDrawnForward(node, probeMode, loop.mainLightMixed, loop.shadowmaskMode);
            if (forward)
                loop.forwardMarks[i] |= kDeferredMarkForward;
        }
        if (forward)
        {
            loop.leftovers->Append() = object;
            if (receiver)
                loop.leftoversReceiveShadows = 1;
            // Skipping the rest keeps a forward object's layer out of usedLayers, so stencil bits
            // are shared out among the layers the G-buffer really draws.
            continue;
        }
        if (node.layer >= 0 && node.layer < 32)
            usedLayers |= 1u << node.layer;
    }
    // Objects on layers 0 and 8 give 0x101, which is then cut down to the layers in the lights'
    // mask.
    loop.lightLayers = BuildLightLayerStencilTable(usedLayers & loop.layerMask);
}

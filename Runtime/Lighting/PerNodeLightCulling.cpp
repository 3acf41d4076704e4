/*
 * Finds the lights that reach each render node and sorts them by importance. The calling thread
 * decides which nodes need lights and splits the nodes into ranges; each parallel job then appends
 * to its own result array and writes only its own nodes' offsets, so the jobs share no written
 * data. A combining step joins the slices into the output and frees the job data. The jobs keep
 * pointers to the queue, the lights and the output, which is why the render data gets its own copy
 * of the lights and is released only after the fence.
 */
#include "Runtime/Lighting/PerNodeLightCulling.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Culling/RendererCullingJobs.h"
#include "Runtime/Geometry/CullingPlanes.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/PerNodeSlices.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// One test is one node against one light.
constexpr int32_t kLightTestsPerJob = 500;
constexpr uint16_t kNoLightmap = 0xFFFF;
// Both special values lie above 0xFFFD, the last index that the job treats as a real lightmap.
constexpr uint16_t kNoLightmapSpecial = 0xFFFE;
constexpr int32_t kLastQueueWithoutLights = 2500;

// Shared by all jobs of one call and freed by the combining step. Each job touches only the result
// array and the range at its own index.
struct alignas(16) PerNodeLightJobData
{
    const RenderNode* nodes;
    const VisibleLights* lights;
    PerNodeLighting* output;
    int32_t nodeCount;
    // Start of each node's slice, counted within the result array of the job that handles the
    // node, plus the off-screen bit. The joining step turns these into offsets over all jobs.
    uint32_t* offsets;
    // Points into the same allocation as the offsets, behind them, so it is never freed on its
    // own.
    uint8_t* needsLights;
    dynamic_array<LightImportance> results[kMaxJobsPerSplit];
    JobRange ranges[kMaxJobsPerSplit];
    int32_t jobCount;
};

// Looks at the first record only, which is the main light when the flag is set.
bool IsMainLightBakedForLightmaps(const VisibleLights& lights)
{
    return lights.mainLightFlag != 0 && !lights.lights.empty() && lights.lights[0].light != nullptr &&
           lights.lights[0].bakeKind == 1;
}

// A slot that the deferred path draws forward: after queue 2500 (its custom queue, else its
// shader's), or without a sub-shader for the path (sub-shader path 3 for the light pre-pass, 4 for
// deferred shading), or without a shader.
bool SlotIsDrawnForward(const RenderNodeMaterial& slot, int32_t renderingPath)
{
    const SharedMaterialData* shared = slot.sharedMaterialData;
    const Qarn::RuntimeShader* runtime =
        shared != nullptr && shared->shader != nullptr ? shared->shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return true;
    // A negative custom queue means none is set, while 0 is a valid choice. A slot with custom
    // queue 3000 is drawn forward even when its shader's queue is 2000; a queue of exactly 2500 is
    // not enough.
    const int32_t queue = slot.customRenderQueue >= 0 ? slot.customRenderQueue : runtime->m_Queue;
    const int32_t path = renderingPath == kRenderPathDeferredLighting ? Qarn::kSubShaderPathPrePass
                                                                      : Qarn::kSubShaderPathDeferredShading;
    return queue > kLastQueueWithoutLights || runtime->m_SubShaderIndexByPath[path] == -1;
}

// The deferred paths light a node only when it cannot take its lighting from the deferred pass.
bool NeedsLightsWhenDeferred(const RenderNode& node, const VisibleLights& lights, int32_t renderingPath)
{
    // Compares with 0xFFFF only, so a node with 0xFFFE also passes here, unlike in the next check.
    if (GetGraphicsCaps().maxRenderTargets <= 4 && node.lightmapIndex != kNoLightmap)
        return true;
    if (IsMainLightBakedForLightmaps(lights) && node.lightmapIndex < kNoLightmapSpecial)
        return true;
    if ((node.rendererFlags & kRendererLightProbeMask) != 0)
        return true;
    // A node without a material array counts as having no slots, so it gives no reason for lights.
    for (uint32_t m = 0; m < node.materialCount && node.materials != nullptr; ++m)
    {
        if (SlotIsDrawnForward(node.materials[m], renderingPath))
            return true;
    }
    return false;
}

// Directional lights ignore distance; the others fade with the distance from the node's centre.
// The light record must have its shared data, which is read without a check.
float GetLightImportance(const VisibleLight& light, const RenderNode& node)
{
    const SharedLightData& data = *light.light;
    float weight = light.intensityWeight;
    if (data.m_Type == kLightDirectional)
    {
        if (data.m_Shadows.m_Type != 0)
            weight *= 16.0f;
    }
    else
    {
        const float r = data.m_Type == kLightArea ? data.m_AreaRange : data.m_Range;
        const Vector3f position(light.positionAndRange.x, light.positionAndRange.y, light.positionAndRange.z);
        const float d2 = SqrMagnitude(node.worldBounds.m_Center - position);
        // At distance 0 the full weight remains; at a distance equal to the range it is down to
        // 1/26.
        weight *= 1.0f / (1.0f + 25.0f * d2 / (r * r));
    }
    // The bias is added after the fading, so distance does not weaken the effect of the render
    // mode.
    return weight + GetLightRenderModeBias(light.renderMode);
}

// Boxes that only touch do not overlap: with centres 2 apart and extents of 1 and 1 on an axis,
// the result is false.
bool BoundsOverlapStrictly(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(a.m_Center[axis] - b.m_Center[axis]) >= a.m_Extent[axis] + b.m_Extent[axis])
            return false;
    }
    return true;
}

// Rejects by world boxes first, which is cheap, and builds the light's frustum only for nodes that
// pass.
bool SpotReachesNode(const VisibleLight& light, const RenderNode& node)
{
    if (!BoundsOverlapStrictly(light.worldBounds, node.worldBounds))
        return false;
    const SharedLightData& data = *light.light;
    const float range = data.m_Type == kLightArea ? data.m_AreaRange : data.m_Range;
    // Keeps the depth range from collapsing. A range of 100 gives planes at 0.001 and 100; a range
    // of 0 still gives 0.0001 and 0.0002.
    const float nearPlane = std::max(range * 0.00001f, 0.0001f);
    const float farPlane = std::max(range, nearPlane + 0.0001f);
    Matrix4x4f frustum;
    frustum.SetPerspectiveCotan(data.m_SpotCotangent, nearPlane, farPlane);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    frustum *= flip;
    frustum *= data.m_WorldToLocal;
    // With the node's matrix applied last, the combined matrix goes from node space through world
    // and light space to the projection. The extracted planes are therefore in node space and can
    // be tested against the local bounds directly.
    frustum *= node.worldMatrix;
    Plane planes[6];
    ExtractProjectionPlanes(frustum, planes);
    return AABBIntersectsPlanes(node.localBounds, planes, 6);
}

// The world box is a quick first test. The second test uses the node's local box under its matrix,
// which fits a rotated node more tightly than the world box does.
bool PointReachesNode(const VisibleLight& light, const RenderNode& node)
{
    const Vector4f sphere = light.positionAndRange;
    return SphereIntersectsAABB(node.worldBounds, sphere) &&
           SphereIntersectsTransformedAABB(node.localBounds, node.worldMatrix, node.transformType, sphere);
}

void CullPerNodeLightsJob(void* userData, uint32_t jobIndex)
{
    PerNodeLightJobData& data = *static_cast<PerNodeLightJobData*>(userData);
    const VisibleLights& lights = *data.lights;
    dynamic_array<LightImportance>& entries = data.results[jobIndex];
    const JobRange& range = data.ranges[jobIndex];
    // One entry more than there are groups, so that the end of the last group can be read as the
    // start of the next.
    size_t groupStart[kVisibleLightGroupCount + 1];
    for (int32_t g = 0; g <= kVisibleLightGroupCount; ++g)
        groupStart[g] = lights.GetGroupStart(g);
    for (size_t n = range.startIndex; n < range.startIndex + range.itemCount; ++n)
    {
        const uint32_t start = uint32_t(entries.size());
        uint32_t& offset = data.offsets[n];
        // Written before the node can be skipped: a node without lights still needs a valid start
        // for its empty slice.
        offset = start;
        if (data.needsLights[n] == 0)
            continue;
        const RenderNode& node = data.nodes[n];
        const bool lightmapped = node.lightmapIndex <= 0xFFFD;
        const uint32_t layerBit = 1u << (uint32_t(node.layer) & 31u);
        size_t beforeOffScreen = 0;
        for (int32_t g = 0; g < kVisibleLightGroupCount; ++g)
        {
            // Remembers how many entries came from the groups before the off-screen ones; more
            // entries at the end mean that an off-screen light reached the node.
            if (g == kOffScreenSpotLights)
                beforeOffScreen = entries.size();
            for (size_t i = groupStart[g]; i < groupStart[g + 1]; ++i)
            {
                const VisibleLight& light = lights.lights[i];
                // A lightmapped node skips all lights with a bake kind other than 0. The layer
                // mask applies to every light.
                if ((lightmapped && light.bakeKind != 0) || (light.cullingMask & layerBit) == 0)
                    continue;
                // Lights in groups that are neither spot nor point, such as directional ones, get
                // no shape test and are added on the mask alone.
                const bool spot = g == kVisibleSpotLights || g == kOffScreenSpotLights;
                const bool point = g == kVisiblePointLights || g == kOffScreenPointLights;
                if (spot && !SpotReachesNode(light, node))
                    continue;
                if (point && !PointReachesNode(light, node))
                    continue;
                entries.push_back({int32_t(i), GetLightImportance(light, node)});
            }
        }
        if (entries.size() > start)
        {
            // Sorts only this node's entries; those before start belong to earlier nodes of the
            // same job.
            std::sort(entries.begin() + start, entries.end(),
                      [](const LightImportance& a, const LightImportance& b) { return a.importance > b.importance; });
        }
        // Compares counts, not positions, so the sorting above does not affect it. The bit shares
        // the word with the start, so readers have to mask it off.
        if (entries.size() > beforeOffScreen)
            offset |= kNodeLitByOffScreenLight;
    }
}

void CombinePerNodeLights(void* userData)
{
    PerNodeLightJobData* data = static_cast<PerNodeLightJobData*>(userData);
    // The join reads the results and the offsets, so everything is freed after it. The data was
    // built with placement new, hence the explicit destructor call, which releases the result
    // arrays before the block itself goes.
    JoinPerNodeSlices(data->results, data->ranges, data->jobCount, data->offsets, kNodeLitByOffScreenLight,
                      size_t(data->nodeCount), data->output->lightEntries, data->output->lightOffsets);
    FreeWithLabel(data->offsets, kMemTempJobAlloc);
    data->~PerNodeLightJobData();
    FreeWithLabel(data, kMemTempJobAlloc);
}
} // namespace

void CullPerNodeLights(int32_t renderingPath, const RenderNodeQueue& queue, const VisibleLights& lights,
                       PerNodeLighting& out, JobQueue* jobQueue)
{
    const int32_t nodeCount = int32_t(queue.GetNodeCount());
    const int32_t lightCount = int32_t(lights.lights.size());
    if (nodeCount == 0 || lightCount == 0)
        return;
    auto* data = new (AllocateWithLabel(sizeof(PerNodeLightJobData), alignof(PerNodeLightJobData), kMemTempJobAlloc,
                                        kAllocateOptionNone, "", __LINE__)) PerNodeLightJobData();
    data->nodes = &queue.GetNode(0);
    data->lights = &lights;
    data->output = &out;
    data->nodeCount = nodeCount;
    // Five bytes per node: with 100 nodes the offsets take the first 400 bytes and the flags the
    // 100 after them. Putting the four-byte offsets first keeps them aligned.
    data->offsets = static_cast<uint32_t*>(AllocateWithLabel(size_t(nodeCount) * (sizeof(uint32_t) + 1), 16,
                                                             kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__));
    data->needsLights = reinterpret_cast<uint8_t*>(data->offsets + nodeCount);
    const bool forward = renderingPath == 0 || renderingPath == 1;
    for (int32_t n = 0; n < nodeCount; ++n)
        data->needsLights[n] =
            forward || NeedsLightsWhenDeferred(queue.GetNode(uint32_t(n)), lights, renderingPath) ? 1 : 0;

    data->jobCount = SplitPerNodeJobRanges(data->ranges, nodeCount, lightCount, kLightTestsPerJob, jobQueue);
    for (int32_t j = 0; j < data->jobCount; ++j)
    {
        // Room for five lights per node is only a starting size; push_back can still grow the
        // array.
        data->results[j].reserve(data->ranges[j].itemCount * 5);
    }
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kNeverKick, jobQueue);
    // From here on the data belongs to the jobs. The combining step may free it at any moment, so
    // it must not be touched after this call.
    dispatcher.ScheduleParallelJob(out.lightsFence, CullPerNodeLightsJob, data, uint32_t(data->jobCount),
                                   CombinePerNodeLights, JobFence());
}

// Example: 400 nodes and 12 lights at 500 tests per job make 4800 tests, so 10 jobs and at least
// 40 nodes in each.
int32_t SplitPerNodeJobRanges(JobRange* ranges, int32_t nodeCount, int32_t itemCount, int32_t testsPerJob,
                              JobQueue* jobQueue)
{
    // Multiplied in 64 bits, since nodes times items can exceed the 32-bit range in a large scene.
    const int64_t tests = int64_t(nodeCount) * itemCount;
    const int32_t jobs = int32_t((tests + testsPerJob - 1) / testsPerJob);
    int32_t minimum = jobs > 0 ? nodeCount / jobs : 0;
    // With 3 nodes, 1000 items and 500 tests per job there would be 6 jobs, and 3 / 6 rounds down
    // to 0; a job still needs one node.
    if (minimum == 0)
        minimum = 1;
    return SplitIntoJobRanges(ranges, nodeCount, ComputeJobCount(nodeCount, minimum, GetCullingWorkerCount(jobQueue)));
}

void FillRenderNodeLighting(CullResults& results, RenderNodeData& data)
{
    data.visibleLights = results.visibleLights;
    for (VisibleLight& record : data.visibleLights.lights)
    {
        // The copied records hold plain pointers to the shared light data, so the copy takes
        // references of its own. ReleaseRenderNodeLighting gives them back.
        if (record.light != nullptr)
            record.light->Retain();
    }
    // Passes the copy and not the results' own lights, because the jobs read it after this
    // function has returned.
    CullPerNodeLights(results.sceneCullingParameters.renderingPath, data.queue, data.visibleLights,
                      data.perNodeLighting, results.jobQueue);
}

void ReleaseRenderNodeLighting(RenderNodeData& data)
{
    // Must come first: running jobs still read the shared light data that the next line lets go.
    CompleteFence(data.perNodeLighting.lightsFence);
    ReleaseVisibleLights(data.visibleLights);
}

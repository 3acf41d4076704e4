// The player's boot of a data folder whose scene holds 2,000 mesh renderers on five layers, a
// camera and five lights (directional, two points, two spots, one of them behind the camera). The
// child process (a death test) culls the camera without workers and with every worker of a job
// queue and checks that both give the same visible lists, visible lights, shadow casters and
// prepared nodes, and that these equal a plain evaluation of the same scene; it reports on
// standard error.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/CullingSceneTestSupport.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Culling/RenderNodePreparation.h"
#include "Runtime/Culling/RendererVisibility.h"
#include "Runtime/Geometry/CullingPlanes.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/PerNodeLightCulling.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Lighting/SharedLightData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace VorunCullingBootTests
{
std::vector<std::string> g_Problems;

void Check(const char* what, bool ok)
{
    if (!ok)
        g_Problems.push_back(what);
}

// What one culling pass produced, in comparable form.
struct CullingOutcome
{
    std::vector<std::vector<const BaseRenderer*>> visible;
    std::vector<std::vector<float>> lights;
    std::vector<int64_t> lightCounts;
    std::vector<std::vector<const BaseRenderer*>> casters;
    std::vector<const BaseRenderer*> nodes;
    // Per node: its lights' indices in importance order, then its off-screen bit.
    std::vector<std::vector<int32_t>> nodeLights;

    bool operator==(const CullingOutcome& o) const
    {
        return visible == o.visible && lights == o.lights && lightCounts == o.lightCounts && casters == o.casters &&
               nodes == o.nodes && nodeLights == o.nodeLights;
    }
};

// The results' render data: built once, the same nodes and lights, one more reference on each
// light while it lives, and alive past the results' own reference while held.
void CheckRenderNodeData(CullResults& results, const RenderNodeQueue& nodes)
{
    RenderNodeData* data = results.GetRenderNodeData();
    Check("render data is built once", results.GetRenderNodeData() == data);
    bool sameNodes = data->queue.GetNodeCount() == nodes.GetNodeCount();
    for (uint32_t i = 0; sameNodes && i < nodes.GetNodeCount(); ++i)
        sameNodes = data->queue.GetNode(i).renderer == nodes.GetNode(i).renderer;
    Check("render data holds the prepared nodes", sameNodes);
    Check("render data copies the visible lights",
          data->visibleLights.lights.size() == results.visibleLights.lights.size() &&
              !results.visibleLights.lights.empty());
    bool identity = results.visibleLightIndices.size() == results.visibleLights.lights.size();
    for (size_t i = 0; identity && i < results.visibleLightIndices.size(); ++i)
        identity = results.visibleLightIndices[i] == int32_t(i);
    Check("the visible-light index list names every visible light in order", identity);
    const LightmapSettings* lightmaps = GetLightmapSettings();
    Check("render data holds the lightmap settings' shared data",
          lightmaps == nullptr ? data->sharedLightmapData == nullptr
                               : data->sharedLightmapData == &lightmaps->GetSharedData());
    Check("render data copies the visible reflection probes",
          data->reflectionProbes.size() == 2 && results.visibleReflectionProbes.size() == 2 &&
              data->reflectionProbes[0].visible == 1 && data->reflectionProbes[1].visible == 0);
    CompleteFence(data->perNodeLighting.probesFence);
    Check("every node has a probe slice", data->perNodeLighting.probeOffsets.size() == nodes.GetNodeCount() + 1);
    SharedLightData* light = results.visibleLights.lights[0].light;
    const int32_t references = light->GetRefCount();
    data->AddRef();
    results.ReleaseRenderNodeData();
    CompleteFence(data->perNodeLighting.lightsFence);
    Check("held render data outlives the results' reference",
          data->refCount.load() == 1 && data->perNodeLighting.lightOffsets.size() == nodes.GetNodeCount() + 1);
    data->Release();
    Check("the last release drops the copied lights", light->GetRefCount() == references - 1);
}

CullingOutcome Cull(Camera& camera, JobQueue* queue, CullResults& results)
{
    results.jobQueue = queue;
    Camera::Cull(camera, results, 0);
    results.SyncJobs();
    CullingOutcome outcome;
    for (int32_t j = 0; j < kRendererListCount; ++j)
    {
        std::vector<const BaseRenderer*>& list = outcome.visible.emplace_back();
        const SceneNode* nodes = results.sceneCullingParameters.renderers[j].nodes;
        for (int32_t i = 0; i < results.visible[j].size; ++i)
            list.push_back(nodes[results.visible[j].indices[i]].renderer);
    }
    for (const VisibleLight& light : results.visibleLights.lights)
    {
        outcome.lights.push_back({float(light.type), light.light->m_Range, float(light.inView), float(light.offScreen),
                                  light.fade, float(light.shadowIndex), light.screenRects[0].x,
                                  light.screenRects[0].width, light.positionAndRange.z});
    }
    for (int64_t count : results.visibleLights.counts)
        outcome.lightCounts.push_back(count);
    for (const ShadowedLightCulling& light : results.shadowedLights)
    {
        std::vector<const BaseRenderer*>& list = outcome.casters.emplace_back();
        for (int32_t j = 0; j < kRendererListCount; ++j)
        {
            const SceneNode* nodes = results.sceneCullingParameters.renderers[j].nodes;
            for (int32_t i = 0; i < light.casters[j].size; ++i)
                list.push_back(nodes[light.casters[j].indices[i]].renderer);
        }
    }
    CulledRendererLists lists;
    for (int32_t j = 0; j < kRendererListCount; ++j)
    {
        lists.sceneNodes[j] = results.sceneCullingParameters.renderers[j].nodes;
        lists.visible[j] = results.visible[j];
    }
    lists.lodData = results.lodData.data();
    lists.lodDataCount = int32_t(results.lodData.size());
    RenderNodeQueue queueOfNodes(kMemRenderer);
    PrepareRenderNodes(lists, kPrepareAppendProjectorNodes | kPrepareFillLightingData, queueOfNodes, queue);
    for (uint32_t i = 0; i < queueOfNodes.GetNodeCount(); ++i)
        outcome.nodes.push_back(queueOfNodes.GetNode(i).renderer);

    CheckRenderNodeData(results, queueOfNodes);

    PerNodeLighting lighting;
    CullPerNodeLights(1, queueOfNodes, results.visibleLights, lighting, queue);
    CompleteFence(lighting.lightsFence);
    for (uint32_t i = 0; i + 1 < lighting.lightOffsets.size(); ++i)
    {
        std::vector<int32_t>& slice = outcome.nodeLights.emplace_back();
        const uint32_t first = lighting.lightOffsets[i] & ~kNodeLitByOffScreenLight;
        const uint32_t end = lighting.lightOffsets[i + 1] & ~kNodeLitByOffScreenLight;
        for (uint32_t e = first; e < end; ++e)
            slice.push_back(lighting.lightEntries[e].lightIndex);
        slice.push_back((lighting.lightOffsets[i] & kNodeLitByOffScreenLight) != 0 ? 1 : 0);
    }
    return outcome;
}

// The renderers of every list, in list order, whose node and bounds pass `test`.
template <typename Test>
std::vector<const BaseRenderer*> RenderersWhere(const SceneCullingParameters& parameters, const Test& test)
{
    std::vector<const BaseRenderer*> out;
    for (int32_t j = 0; j < kRendererListCount; ++j)
    {
        const RendererCullingList& list = parameters.renderers[j];
        for (int32_t i = 0; i < list.count; ++i)
        {
            if (list.nodes[i].renderer != nullptr && test(list.nodes[i], list.bounds[i]))
                out.push_back(list.nodes[i].renderer);
        }
    }
    return out;
}

// The same questions answered node by node, without the culling code's jobs or plane groups.
void CheckAgainstPlainEvaluation(const CullResults& results, const CullingOutcome& outcome)
{
    const SceneCullingParameters& parameters = results.sceneCullingParameters;
    const std::vector<const BaseRenderer*> expected = RenderersWhere(
        parameters,
        [&](const SceneNode& node, const AABB& box)
        {
            const bool drawn = (node.flags >> kSceneNodeShadowCastingShift) != 3;
            const bool inMask = ((kCullingSceneMask >> node.layer) & 1) != 0;
            // The camera looks down +z from the origin: the far plane is z = 80.
            const bool beforeFar = box.m_Center.z - box.m_Extent.z <= kCullingSceneFar;
            return drawn && inMask && beforeFar && AABBIntersectsPlanes(box, parameters.cullingPlanes, 6);
        });
    std::vector<const BaseRenderer*> actual;
    for (int32_t j = 0; j < kRendererListCount; ++j)
        actual.insert(actual.end(), outcome.visible[j].begin(), outcome.visible[j].end());
    Check("some renderers are culled and some are visible",
          !expected.empty() && expected.size() < kCullingSceneRendererCount);
    Check("the visible renderers are the plainly visible ones", actual == expected);
    Check("one node per visible renderer, in order", outcome.nodes == expected);
    Check("every node has its light slice", outcome.nodeLights.size() == expected.size());
    // The sun (record 0) lights every node.
    bool sunEverywhere = !outcome.nodeLights.empty();
    for (const std::vector<int32_t>& slice : outcome.nodeLights)
        sunEverywhere &= std::find(slice.begin(), slice.end() - 1, 0) != slice.end() - 1;
    Check("the sun lights every node", sunEverywhere);

    // The sun, the two spots and points as placed: Spot A and both points in view, the spot
    // behind the camera off screen.
    const std::vector<int64_t> counts{1, 1, 2, 1, 0};
    Check("the visible-light groups", outcome.lightCounts == counts);
    Check("the sun is the main light", results.visibleLights.mainLightFlag == 1);
    if (outcome.lights.size() == 5)
    {
        // Its sphere reaches past the side planes, but its pyramid lies behind the camera.
        Check("the spot behind the camera has no rectangle and fade 1",
              outcome.lights[4][4] == 1.0f && outcome.lights[4][7] == 0.0f);
        Check("the spot behind the camera is off screen", outcome.lights[4][3] == 1.0f);
    }

    // Point A's casters: casting nodes of the camera's layers inside its caster planes and range.
    int pointLights = 0;
    for (const ShadowedLightCulling& light : results.shadowedLights)
    {
        if (light.lightType != 2)
            continue;
        ++pointLights;
        const std::vector<const BaseRenderer*> casters =
            RenderersWhere(parameters,
                           [&](const SceneNode& node, const AABB& box)
                           {
                               const bool casts = (node.flags >> kSceneNodeShadowCastingShift) != 0;
                               const bool inMask =
                                   ((kCullingSceneMask & light.lightCullingMask) >> node.layer & 1) != 0;
                               return casts && inMask &&
                                      AABBIntersectsPlanes(box, light.cullingParameters.cullingPlanes,
                                                           light.cullingParameters.cullingPlaneCount) &&
                                      SqrDistanceToAABB(light.lightPosition, box) < light.lightRange * light.lightRange;
                           });
        const size_t index = size_t(&light - results.shadowedLights.data());
        Check("the point light has casters", !casters.empty());
        Check("the point light's casters are the plain ones", outcome.casters[index] == casters);
    }
    Check("one shadowed point light", pointLights == 1);
    Check("the directional light and the lights in view cast shadows", results.shadowedLights.size() >= 2);
}

void BootCulledScene()
{
    ScopedTemporaryDirectory folder;
    Camera* camera = &BootCullingSceneOrExit(folder);
    RendererScene& scene = GetRendererScene();
    Check("every renderer is in the renderer scene", scene.GetNodeCount() == kCullingSceneRendererCount);

    // The player starts the job system: culling without a queue of its own uses its workers.
    Check("the player's job workers", GetJobQueue() != nullptr && GetJobWorkerCount() >= 1);
    // One probe around the scene, one far behind the camera's far plane.
    ReflectionProbeComponent probes[2];
    probes[0].boxSize = Vector3f(400.0f, 400.0f, 400.0f);
    probes[1].probeToWorld.SetTranslate(Vector3f(0.0f, 0.0f, -1.0e5f));
    for (ReflectionProbeComponent& probe : probes)
        GetReflectionProbeManagerPtr()->AddProbe(probe);
    CullResults player;
    const CullingOutcome players = Cull(*camera, nullptr, player);
    JobQueue allWorkers("Culling Check", "CullingCheck", -1);
    CullResults parallel;
    const CullingOutcome all = Cull(*camera, &allWorkers, parallel);
    // Without any queue the jobs run where they are scheduled.
    ShutdownJobSystem();
    CullResults single;
    const CullingOutcome none = Cull(*camera, nullptr, single);
    Check("no workers and every worker agree", none == all);
    Check("the player's workers and every worker agree", players == all);
    CheckAgainstPlainEvaluation(parallel, all);
    for (ReflectionProbeComponent& probe : probes)
        GetReflectionProbeManagerPtr()->RemoveProbe(probe);
    ReportProblemsAndExit(g_Problems, "culling boot checked");
}

TEST(VorunCullingBoot, CullingAgreesOnEveryWorkerCountAndWithAPlainEvaluation)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(BootCulledScene(), testing::ExitedWithCode(0), "culling boot checked\n$");
}
} // namespace VorunCullingBootTests

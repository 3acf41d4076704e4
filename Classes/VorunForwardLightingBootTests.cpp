// The player's boot of the culling scene (2,000 mesh renderers, five lights) on the OpenGL ES device
// over Mesa. The child process (a death test) culls the camera on every worker of a job queue and
// takes the results' render data (nodes and per-node light lists, built on the workers), then checks each node's
// forward light selection against a selection computed here from the node's list, and what the base pass's light set-up
// of one node leaves in the device's built-in values; it reports on standard error.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/CullingSceneTestSupport.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/PerNodeLighting.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Lighting/LightShaderData.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Lighting/TextureBindingInfo.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace VorunForwardLightingBootTests
{
constexpr int32_t kModeAuto = 0;
constexpr int32_t kModeImportant = 1;
constexpr int32_t kModeNotImportant = 2;
constexpr int32_t kDirectional = 1;
constexpr int32_t kMaxVertexLights = 4;

std::vector<std::string> g_Problems;

void Check(const std::string& what, bool ok)
{
    if (!ok)
        g_Problems.push_back(what);
}

// What the selection of one node must give.
struct ExpectedSelection
{
    const VisibleLight* mainLight = nullptr;
    std::vector<const VisibleLight*> pixelLights;
    std::vector<const VisibleLight*> vertexLights;
    float addFade = 1.0f;
    float vertexFade = 1.0f;
};

// The blend fade at list position k between its neighbours' scores; 1 where it does not apply.
float BoundaryFade(const LightImportance* list, int32_t n, int32_t k)
{
    if (k < 1 || k >= n - 1)
        return 1.0f;
    const float d = list[k - 1].importance - list[k + 1].importance;
    if (d >= 1000.0f)
        return 1.0f;
    return std::clamp((list[k].importance - list[k + 1].importance) / (d + 0.001f), 0.0f, 1.0f);
}

// The forward selection of a list (highest score first) for a pixel-light limit, without
// cookies, lightmaps or probes: the main light; Important lights and Auto lights below the limit
// per pixel; the next non-directional lights per vertex, up to four; the light at the pixel
// boundary faded into the vertex lights.
ExpectedSelection SelectLights(const LightImportance* list, int32_t n, const VisibleLights& visible,
                               const RenderNode& node, int32_t limit)
{
    ExpectedSelection out;
    if (visible.mainLightFlag != 0 && !visible.lights.empty() &&
        ((visible.lights[0].cullingMask >> node.layer) & 1u) != 0 && visible.lights[0].hasCookie == 0)
        out.mainLight = &visible.lights[0];
    int32_t boundary = -1;
    for (int32_t i = 0; i < n; ++i)
    {
        const VisibleLight& light = visible.lights[size_t(list[i].lightIndex)];
        if (&light == out.mainLight)
            continue;
        if (out.mainLight == nullptr && light.type == kDirectional && light.renderMode != kModeNotImportant &&
            light.hasCookie == 0)
        {
            out.mainLight = &light;
            continue;
        }
        if (light.renderMode == kModeImportant ||
            (light.renderMode == kModeAuto && int32_t(out.pixelLights.size()) < limit))
        {
            out.pixelLights.push_back(&light);
            if (int32_t(out.pixelLights.size()) == limit && light.renderMode == kModeAuto)
                boundary = i;
        }
        else if (light.type != kDirectional && out.vertexLights.size() < size_t(kMaxVertexLights))
            out.vertexLights.push_back(&light);
    }
    const int32_t vertexBefore = int32_t(out.vertexLights.size());
    bool dropped = false;
    if (boundary >= 1 && boundary < n - 1)
    {
        out.addFade = BoundaryFade(list, n, boundary);
        const VisibleLight& faded = visible.lights[size_t(list[boundary].lightIndex)];
        if (faded.type != kDirectional)
        {
            out.vertexLights.insert(out.vertexLights.begin(), &faded);
            if (out.vertexLights.size() > size_t(kMaxVertexLights))
            {
                out.vertexLights.pop_back();
                dropped = true;
            }
        }
    }
    if (!out.vertexLights.empty())
        out.vertexFade = BoundaryFade(list, n, int32_t(out.pixelLights.size()) + vertexBefore - (dropped ? 2 : 1));
    return out;
}

bool SameSelection(const ForwardLightsBlock& block, const ExpectedSelection& expected)
{
    if (block.mainLight != expected.mainLight || block.additionalLightCount != int32_t(expected.pixelLights.size()) ||
        block.vertexLightCount != int32_t(expected.vertexLights.size()) ||
        std::fabs(block.lastAddLightBlendFade - expected.addFade) > 1e-6f ||
        std::fabs(block.lastVertexLightBlendFade - expected.vertexFade) > 1e-6f || block.mainLightOcclusion != 1.0f)
        return false;
    std::vector<const VisibleLight*> lights = expected.pixelLights;
    lights.insert(lights.end(), expected.vertexLights.begin(), expected.vertexLights.end());
    for (int32_t i = 0; i < block.GetLightCount(); ++i)
    {
        if (block.GetLights()[i] != lights[size_t(i)] || block.GetLightOcclusions()[i] != 1.0f)
            return false;
    }
    return true;
}

bool Near(const Vector4f& a, const Vector4f& b, float tolerance)
{
    for (int i = 0; i < 4; ++i)
    {
        if (std::fabs(a[i] - b[i]) > tolerance)
            return false;
    }
    return true;
}

std::string Text(const Vector4f& v)
{
    char text[128];
    std::snprintf(text, sizeof(text), "(%g, %g, %g, %g)", v.x, v.y, v.z, v.w);
    return text;
}

// The base pass of a node lit by the sun and "Point B" (limit 0: every light but the sun is a
// vertex light; no node of the scene lies in reach of two of the other lights): the x lanes hold
// the scene's x of the vertex light (told apart by range), the main light colour is the sun's, in
// the gamma colour space of the player.
void CheckBasePassOfOneNode(const RenderNodeQueue& nodes, const PerNodeLighting& lighting, const VisibleLights& visible)
{
    const std::map<float, float> xByRange = {{10.0f, 0.0f}, {15.0f, 30.0f}, {20.0f, -20.0f}};
    constexpr float kPointBRange = 15.0f;
    ForwardLightSelectFlags flags;
    flags.pixelLightLimit = 0;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    const ForwardLightsBlock* chosen = nullptr;
    for (uint32_t i = 0; i < nodes.GetNodeCount() && chosen == nullptr; ++i)
    {
        const uint32_t first = lighting.lightOffsets[i] & ~kNodeLitByOffScreenLight;
        const uint32_t end = lighting.lightOffsets[i + 1] & ~kNodeLitByOffScreenLight;
        buffer.clear();
        ComputeForwardLightsBlock(buffer, lighting.lightEntries.data() + first, end - first, visible, nodes.GetNode(i),
                                  {}, nullptr, false, flags, 0.0f);
        const auto* block = reinterpret_cast<const ForwardLightsBlock*>(buffer.data());
        if (block->vertexLightCount >= 1 && block->GetLights()[0]->light->m_Range == kPointBRange)
            chosen = block;
    }
    Check("a node lit by Point B", chosen != nullptr);
    if (chosen == nullptr)
        return;
    const ForwardLightsBlock& block = *chosen;
    Check("the sun is the node's main light", block.mainLight == &visible.lights[0]);
    Vector4f expectedX(0, 0, 0, 0);
    for (int32_t i = 0; i < block.vertexLightCount && i < kMaxVertexLights; ++i)
    {
        const auto found = xByRange.find(block.GetLights()[i]->light->m_Range);
        Check("a vertex light of the scene's ranges", found != xByRange.end());
        expectedX[i] = found != xByRange.end() ? found->second : 0.0f;
    }
    ShaderPassContext context;
    const TextureBindingInfo noTexture;
    SetupForwardBaseLights(block, context, noTexture, noTexture);
    const Vector4f x = GetBuiltinVectorOrProblem("vorun_4LightPosX0", g_Problems);
    Check("vorun_4LightPosX0 " + Text(x) + " instead of " + Text(expectedX), Near(x, expectedX, 1e-5f));
    const ColorRGBAf& sun = kCullingSceneSunColor;
    const float k = kCullingSceneSunIntensity;
    const Vector4f expectedColor(sun.r * k, sun.g * k, sun.b * k, sun.a * k);
    const Vector4f color = GetBuiltinVectorOrProblem("_LightColor0", g_Problems);
    Check("_LightColor0 " + Text(color) + " instead of " + Text(expectedColor), Near(color, expectedColor, 1e-3f));
}

void BootForwardLitScene()
{
    ScopedTemporaryDirectory folder;
    Camera* camera = &BootCullingSceneOrExit(folder);
    JobQueue workers("Forward Lighting Check", "ForwardLightingCheck", -1);
    CullResults results;
    results.jobQueue = &workers;
    Camera::Cull(*camera, results, 0);
    results.SyncJobs();
    // The nodes and their light lists as the render loops get them: the results' render data, its
    // per-node lighting built on the workers.
    RenderNodeData& data = *results.GetRenderNodeData();
    CompleteFence(data.perNodeLighting.lightsFence);
    const RenderNodeQueue& nodes = data.queue;
    const PerNodeLighting& lighting = data.perNodeLighting;
    const VisibleLights& visible = data.visibleLights;
    Check("some nodes", nodes.GetNodeCount() > 0 && lighting.lightOffsets.size() == nodes.GetNodeCount() + 1);
    bool allAuto = true;
    for (const VisibleLight& light : visible.lights)
        allAuto &= light.renderMode == kModeAuto;
    Check("the scene's lights are all of the Auto render mode", allAuto);

    // Every node's block for pixel-light limits 0, 1 and 4 against the selection computed here.
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    for (int32_t limit : {0, 1, 4})
    {
        ForwardLightSelectFlags flags;
        flags.pixelLightLimit = limit;
        buffer.clear();
        uint32_t mismatches = 0;
        int32_t mostVertexLights = 0;
        int32_t mostPixelLights = 0;
        for (uint32_t i = 0; i < nodes.GetNodeCount(); ++i)
        {
            const uint32_t first = lighting.lightOffsets[i] & ~kNodeLitByOffScreenLight;
            const uint32_t end = lighting.lightOffsets[i + 1] & ~kNodeLitByOffScreenLight;
            const LightImportance* list = lighting.lightEntries.data() + first;
            const RenderNode& node = nodes.GetNode(i);
            const size_t offset =
                ComputeForwardLightsBlock(buffer, list, end - first, visible, node, {}, nullptr, false, flags, 0.0f);
            const auto& block = *reinterpret_cast<const ForwardLightsBlock*>(buffer.data() + offset);
            const ExpectedSelection expected = SelectLights(list, int32_t(end - first), visible, node, limit);
            mismatches += SameSelection(block, expected) ? 0 : 1;
            mostVertexLights = std::max(mostVertexLights, block.vertexLightCount);
            mostPixelLights = std::max(mostPixelLights, block.additionalLightCount);
        }
        const std::string at = " (limit " + std::to_string(limit) + ")";
        Check("every node's block equals the computed selection: " + std::to_string(mismatches) + " differ" + at,
              mismatches == 0);
        Check("some node has vertex lights" + at, limit != 0 || mostVertexLights >= 1);
        Check("some node has pixel lights" + at, limit == 0 || mostPixelLights >= 1);
    }
    CheckBasePassOfOneNode(nodes, lighting, visible);
    results.ReleaseRenderNodeData();
    ReportProblemsAndExit(g_Problems, "forward lighting boot checked");
}

TEST(VorunForwardLightingBoot, EveryNodesSelectionAndOneNodesBasePassLights)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(BootForwardLitScene(), testing::ExitedWithCode(0), "forward lighting boot checked\n$");
}
} // namespace VorunForwardLightingBootTests

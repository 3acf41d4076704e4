// The four-cascade shadow map of the sun over the written grid of 10,000 cubes, booted through the
// shell on the OpenGL ES device over Mesa (the camera looks across the grid, so the cascades share
// the casters):
// - BM_RenderShadowMap: per shadow map the light's preparation (PrepareShadowMap: sizes, splits,
//   the casters' render nodes, the set-up job on a worker) and RenderShadowMap (the texture, four
//   tiles, the caster batches with their sort keys and sort, the device's draws), then glFinish;
// - BM_ShadowMapSetupJob: the preparation and set-up job alone;
// - BM_ShadowCasterSort: the caster sort keys and their sort alone, per tile over the same batches;
// - BM_RawGLESShadowMapLimit: the limit, a raw GL ES loop on the same context drawing the same cubes
//   of each tile (the set-up job's split masks) depth-only into the same four viewports of the
//   engine's own shadow-map texture, with the shadow-caster program built from the same GLSL text:
//   a clear, then per draw glUniformMatrix4fv and glDrawElements, then glFinish.
// Items are casters drawn (a cube visible in two tiles counts twice).
#include "Benchmarks/CubeGridScene.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoopIntroSort.h"
#include "Runtime/Camera/RenderLoops/ShadowCasterSortEntry.h"
#include "Runtime/Camera/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/Camera/RenderLoops/ShadowMapPreparation.h"
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The culled camera and its shadowed sun, the receivers' bounds of the whole grid.
struct ShadowScene
{
    CullResults results;
    const VisibleLight* sun = nullptr;
    MinMaxAABB receivers{Vector3f(-45.0f, -0.25f, -45.0f), Vector3f(45.0f, 0.25f, 45.0f)};

    bool Cull()
    {
        dynamic_array<Object*> cameras(kMemTempAlloc);
        Object::FindObjectsOfType(Camera::GetClassType(), cameras, false);
        if (cameras.empty())
            return false;
        Camera& camera = *static_cast<Camera*>(cameras[0]);
        GetRenderManager()->SetCurrentCamera(camera.GetInstanceID(), nullptr);
        Camera::Cull(camera, results, 0);
        for (const VisibleLight& light : results.GetRenderNodeData()->visibleLights.lights)
            if (light.type == kLightDirectional && light.shadowIndex >= 0)
                sun = &light;
        return sun != nullptr;
    }
    ShadowMapJobHeader* Prepare() { return PrepareShadowMap(results, *sun, receivers); }
};

std::unique_ptr<ShadowScene> g_Scene;

// The caster draws of every tile, as the set-up job split them, and the tiles' places.
struct ShadowDraws
{
    int32_t tileWidth = 0, tileHeight = 0, mapWidth = 0, mapHeight = 0;
    std::vector<int32_t> tileX, tileY;
    std::vector<Matrix4x4f> viewProjections;
    std::vector<std::vector<Matrix4x4f>> worlds;
    int64_t drawCount = 0;
    // The batches RenderShadowMap gives each tile.
    int32_t batchesPerTile = 1;

    bool Read(ShadowMapJobHeader& header)
    {
        CompleteFence(header.setupJobFence);
        tileWidth = header.tileWidth;
        tileHeight = header.tileHeight;
        mapWidth = header.width;
        mapHeight = header.height;
        for (int32_t split = 0; split < header.splitCount; ++split)
        {
            if (!header.splits[split].valid)
                continue;
            tileX.push_back((split % header.atlasColumns) * tileWidth);
            tileY.push_back((split / header.atlasColumns) * tileHeight);
            viewProjections.push_back(header.splits[split].viewProjection);
            std::vector<Matrix4x4f>& tile = worlds.emplace_back();
            for (const ShadowCasterGroup& group : header.casterGroups)
                if (((group.splitMask >> split) & 1) != 0)
                    for (int64_t c = group.casterFirst; c < group.casterEnd; ++c)
                        tile.push_back(header.nodes.GetNode(uint32_t(group.nodeIndex)).worldMatrix);
            drawCount += int64_t(tile.size());
        }
        const int32_t groups = int32_t(header.casterGroups.size());
        batchesPerTile =
            std::max(1, std::min(GetGfxDevice().GetRenderJobCount(groups),
                                 (groups + kShadowCasterGroupsPerBatch - 1) / kShadowCasterGroupsPerBatch));
        return header.cascadeCount == 4 && viewProjections.size() == 4 && drawCount > 0;
    }
};

ShadowDraws g_Draws;

void SetCasters(benchmark::State& state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * g_Draws.drawCount);
    state.counters["casters_drawn"] = double(g_Draws.drawCount);
}

void BM_RenderShadowMap(benchmark::State& state)
{
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    const int32_t drawCallsBefore = GetGfxDevice().GetFrameStats().draw.drawCalls;
    for (auto _ : state)
    {
        ShadowMapJobHeader* header = g_Scene->Prepare();
        RenderTexture* map = header != nullptr ? RenderShadowMap(*header, passContext, 0) : nullptr;
        glFinish();
        if (map == nullptr)
        {
            state.SkipWithError("no shadow map");
            break;
        }
        GetRenderBufferManager().ReleaseTempBuffer(map);
        header->Release();
    }
    SetCasters(state);
    // Dynamic batching joins the small cubes: fewer device draws than the raw loop's one per caster.
    state.counters["device_draws_per_map"] =
        double(GetGfxDevice().GetFrameStats().draw.drawCalls - drawCallsBefore) / double(state.iterations());
}

void BM_ShadowMapSetupJob(benchmark::State& state)
{
    for (auto _ : state)
    {
        ShadowMapJobHeader* header = g_Scene->Prepare();
        if (header == nullptr)
        {
            state.SkipWithError("no shadow map job");
            break;
        }
        CompleteFence(header->setupJobFence);
        header->Release();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCubeGridRenderers);
}

void BM_ShadowCasterSort(benchmark::State& state)
{
    ShadowMapJobHeader* header = g_Scene->Prepare();
    CompleteFence(header->setupJobFence);
    const size_t groupCount = header->casterGroups.size();
    std::vector<ShadowCasterSortEntry> sorted(header->casters.size());
    const size_t perBatch = groupCount / size_t(g_Draws.batchesPerTile);
    const auto less = [](const ShadowCasterSortEntry& a, const ShadowCasterSortEntry& b) { return a.key < b.key; };
    for (auto _ : state)
    {
        for (int32_t split = 0; split < header->splitCount; ++split)
        {
            for (int32_t b = 0; b < g_Draws.batchesPerTile; ++b)
            {
                const size_t first = size_t(b) * perBatch;
                const size_t end = b == g_Draws.batchesPerTile - 1 ? groupCount : first + perBatch;
                size_t count = 0;
                for (size_t j = first; j < end; ++j)
                {
                    const ShadowCasterGroup& group = header->casterGroups[j];
                    if (((group.splitMask >> split) & 1) != 0)
                        AddShadowCasterSortEntries(group, uint32_t(j - first), header->nodes, header->casters.data(),
                                                   header->splits[split].viewProjection, count, sorted.data());
                }
                IntroSort(sorted.data(), sorted.data() + count, less);
                benchmark::DoNotOptimize(sorted.data());
            }
        }
    }
    header->Release();
    SetCasters(state);
}

// The raw loop's program, target and uniforms.
struct RawShadowMap
{
    GLuint program = 0, framebuffer = 0, depthTexture = 0;
    GLint objectToWorld = -1, matrixVP = -1, bias = -1;
    RawCubeMesh cube;
    RenderTexture* map = nullptr;

    // Draws into the engine's own map texture, kept out of the pool for the process.
    bool Build(RenderTexture& engineMap)
    {
        map = &engineMap;
        for (const std::string& text : SampleLitColorGlslTexts())
            if (text.find("#define SHADOWS_DEPTH 1") != std::string::npos &&
                text.find("vorun_LightShadowBias") != std::string::npos)
                program = BuildRawGlslProgram(text);
        if (program == 0)
            return false;
        objectToWorld = glGetUniformLocation(program, "vorun_ObjectToWorld");
        matrixVP = glGetUniformLocation(program, "vorun_MatrixVP");
        bias = glGetUniformLocation(program, "vorun_LightShadowBias");
        depthTexture = GLuint(reinterpret_cast<uintptr_t>(
            GetGfxDevice().GetNativeTexturePointer(TextureID(engineMap.GetInstanceTextureID()))));
        if (depthTexture == 0)
            return false;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return complete && cube.Build();
    }
};

RawShadowMap g_Raw;

void BM_RawGLESShadowMapLimit(benchmark::State& state)
{
    glBindFramebuffer(GL_FRAMEBUFFER, g_Raw.framebuffer);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    for (auto _ : state)
    {
        glViewport(0, 0, g_Draws.mapWidth, g_Draws.mapHeight);
        glClearDepthf(1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(g_Raw.program);
        glBindVertexArray(g_Raw.cube.vao);
        glUniform4f(g_Raw.bias, 0.0f, 1.0f, 0.0f, 0.0f);
        for (size_t tile = 0; tile < g_Draws.worlds.size(); ++tile)
        {
            glViewport(g_Draws.tileX[tile], g_Draws.tileY[tile], g_Draws.tileWidth, g_Draws.tileHeight);
            glUniformMatrix4fv(g_Raw.matrixVP, 1, GL_FALSE, g_Draws.viewProjections[tile].GetPtr());
            for (const Matrix4x4f& world : g_Draws.worlds[tile])
            {
                glUniformMatrix4fv(g_Raw.objectToWorld, 1, GL_FALSE, world.GetPtr());
                glDrawElements(GL_TRIANGLES, g_Raw.cube.indexCount, GL_UNSIGNED_SHORT, nullptr);
            }
        }
        glFinish();
    }
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The raw loop changed GL state behind the device's cache.
    GetGfxDevice().InvalidateState();
    SetCasters(state);
}
} // namespace

BENCHMARK(BM_RenderShadowMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawGLESShadowMapLimit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShadowMapSetupJob)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShadowCasterSort)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::string bundle = WriteCubeGridBundle(CubeGridOptions{true});
    if (bundle.empty())
    {
        std::fprintf(stderr, "the bundle was not written\n");
        return 1;
    }
    int status = 1;
    {
        CubeGridShell shell;
        if (shell.Boot(bundle, "ShadowMapBenchmarks"))
        {
            g_Scene = std::make_unique<ShadowScene>();
            ShadowMapJobHeader* header = g_Scene->Cull() ? g_Scene->Prepare() : nullptr;
            RenderTexture* map =
                header != nullptr ? RenderShadowMap(*header, GetGlobalShaderPassContext(), 0) : nullptr;
            if (map == nullptr || !g_Draws.Read(*header) || !g_Raw.Build(*map))
                std::fprintf(stderr, "the shadowed sun's four-cascade map or the raw loop could not be made\n");
            else
            {
                std::fprintf(stderr, "map %d x %d, tiles %d x %d, %lld caster draws, %d batch(es) per tile\n",
                             g_Draws.mapWidth, g_Draws.mapHeight, g_Draws.tileWidth, g_Draws.tileHeight,
                             static_cast<long long>(g_Draws.drawCount), g_Draws.batchesPerTile);
                benchmark::RunSpecifiedBenchmarks();
                status = 0;
            }
            if (header != nullptr)
                header->Release();
            if (map != nullptr)
                GetRenderBufferManager().ReleaseTempBuffer(map);
            g_Scene.reset();
            shell.Terminate();
        }
    }
    benchmark::Shutdown();
    RemoveCubeGridBundle(bundle);
    return status;
}

// Measured on the shared 15-core host at load average 9 to 20, llvmpipe rasterizing a 256 x 256 map
// (four 128 x 128 tiles, 16,786 caster draws over the four tiles), wall time: RenderShadowMap with
// its preparation 50.5 / 51.7 ms against the raw loop's 54.1 / 55.3 ms over two runs (0.93x: the
// engine's dynamic batching joins the cubes into 21 device draws where the raw loop makes one per
// caster); the preparation and set-up job alone 5.1 / 5.5 ms, the caster sort keys and sort 0.36 /
// 0.39 ms.

// The frame time of a written scene of 1,000 and of 10,000 mesh renderers (cubes of one material
// of the sample scene's "Sample/Lit Color" shader, one directional light, one camera) on the
// OpenGL ES device over Mesa, into the view's 256 x 256 layer: one display-link frame of the shell
// through the full path (culling, render data, render lists and their sort, forward jobs, device
// calls), against the limit, a raw GL ES loop on the same Mesa context of glUniformMatrix4fv
// (object-to-world and world-to-object) and glDrawElements per mesh with a program built from the
// same GLSL text, the same cube and the same target. Both end the frame with glFinish, so the
// rasteriser's work is in both. The bundle holds 10,000 renderers; the 1,000 case deactivates the
// game objects past the first 1,000.
#include "Benchmarks/CubeGridScene.h"
#include "Classes/VorunAppController.h"
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
CubeGridShell* g_Shell = nullptr;

void SetActiveRenderers(int count)
{
    const std::vector<GameObject*>& cubes = g_Shell->Cubes();
    for (size_t i = 0; i < cubes.size(); ++i)
        cubes[i]->SetActive(int(i) < count);
}

void BM_FullPathFrame(benchmark::State& state)
{
    SetActiveRenderers(int(state.range(0)));
    // The activation's own work stays out of the measured frames.
    g_Shell->Loop().RunOneTurn();
    glFinish();
    for (auto _ : state)
    {
        g_Shell->Loop().RunOneTurn();
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FullPathFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The limit's program: the base pass of the shader's first variant, split as the device splits it.
struct RawScene
{
    GLuint program = 0;
    RawCubeMesh cube;
    GLint objectToWorld = -1, worldToObject = -1, matrixVP = -1, lightPos = -1, lightColor = -1, color = -1;
    GLuint framebuffer = 0;
    std::vector<float> worlds, inverses;

    bool Build()
    {
        const std::vector<std::string> texts = SampleLitColorGlslTexts();
        program = texts.empty() ? 0 : BuildRawGlslProgram(texts[0]);
        if (program == 0)
            return false;
        objectToWorld = glGetUniformLocation(program, "vorun_ObjectToWorld");
        worldToObject = glGetUniformLocation(program, "vorun_WorldToObject");
        matrixVP = glGetUniformLocation(program, "vorun_MatrixVP");
        lightPos = glGetUniformLocation(program, "_WorldSpaceLightPos0");
        lightColor = glGetUniformLocation(program, "_LightColor0");
        color = glGetUniformLocation(program, "_Color");
        worlds.resize(size_t(kCubeGridRenderers) * 16);
        inverses.resize(size_t(kCubeGridRenderers) * 16);
        for (int i = 0; i < kCubeGridRenderers; ++i)
            CubeGridObjectToWorld(i, &worlds[size_t(i) * 16], &inverses[size_t(i) * 16]);
        return cube.Build();
    }
};

RawScene g_Raw;

void BM_RawGLESFrame(benchmark::State& state)
{
    const int count = int(state.range(0));
    // Perspective of 60 degrees, aspect 1, near 0.3, far 200, looking down from 80 (column-major).
    const float f = 1.0f / std::tan(3.14159265f / 6.0f);
    const float n = 0.3f, fa = 200.0f;
    const float viewProjection[16] = {f,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      (fa + n) / (n - fa),
                                      -1,
                                      0,
                                      f,
                                      0,
                                      0,
                                      0,
                                      0,
                                      2 * fa * n / (n - fa) - 80.0f * (fa + n) / (n - fa),
                                      80.0f};
    glBindFramebuffer(GL_FRAMEBUFFER, g_Raw.framebuffer);
    glViewport(0, 0, 256, 256);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    for (auto _ : state)
    {
        glClearColor(0.19f, 0.3f, 0.47f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(g_Raw.program);
        glBindVertexArray(g_Raw.cube.vao);
        glUniformMatrix4fv(g_Raw.matrixVP, 1, GL_FALSE, viewProjection);
        glUniform4f(g_Raw.lightPos, 0.3f, 0.8f, -0.5f, 0.0f);
        glUniform4f(g_Raw.lightColor, 1.0f, 1.0f, 1.0f, 1.0f);
        glUniform4f(g_Raw.color, 0.86f, 0.36f, 0.24f, 1.0f);
        for (int i = 0; i < count; ++i)
        {
            glUniformMatrix4fv(g_Raw.objectToWorld, 1, GL_FALSE, &g_Raw.worlds[size_t(i) * 16]);
            glUniformMatrix4fv(g_Raw.worldToObject, 1, GL_FALSE, &g_Raw.inverses[size_t(i) * 16]);
            glDrawElements(GL_TRIANGLES, g_Raw.cube.indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
    glBindVertexArray(0);
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_RawGLESFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::string bundle = WriteCubeGridBundle(CubeGridOptions{});
    if (bundle.empty())
    {
        std::fprintf(stderr, "the bundle was not written\n");
        return 1;
    }
    CubeGridShell shell;
    g_Shell = &shell;
    if (!shell.Boot(bundle, "FrameTimeBenchmarks"))
        return 1;
    g_Raw.framebuffer = shell.Controller().GetVorunView().GetSurface().systemFramebuffer;
    if (!g_Raw.Build())
    {
        std::fprintf(stderr, "the raw program failed\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The raw loop changed GL state behind the device's cache.
    shell.Terminate();
    RemoveCubeGridBundle(bundle);
    return 0;
}

// Measured on the shared 8-core host at load average 9 to 12, llvmpipe rasterizing: wall time per
// frame, full path against the raw loop, 1,000 renderers 11.6 ms / 10.6 ms (1.09x) and 14.3 /
// 12.9 ms (1.11x) over two runs; 10,000 renderers 73.3 / 41.7 ms (1.76x) and 68.8 / 65.5 ms
// (1.05x). The main thread's CPU time is 4.5 / 3.5 ms and 43.7 / 27.2 ms (1.6x at 10,000). Over a
// whole 10,000-renderer run (bundle writing and loading included) perf puts Mesa's rasterizer and
// shader code at 36% of the samples, the kernel at 18%, writing and loading the bundle at 10%,
// the device's draw submission at 9%, dynamic batching's vertex transforms at 5%, culling,
// render-node preparation and forward-light set-up at 4% and sorting the forward passes at 1.4%.

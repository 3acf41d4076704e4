// 10,000 one-pixel triangles on Mesa, each re-requesting program, four texture units, three
// enables, two vertex attributes and the index buffer, of which only every tenth draw changes
// anything: through the call layer's state cache, against a raw GL loop that issues every call
// and one that issues only the changes (the limit).
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GLTestProgram.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaCallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGLDriver.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Requests the full state for each of 10,000 draws and compares who filters out the repeats: the
// call layer, nobody, or the loop itself. StateOfDraw chooses between two prepared DrawStates, and
// RequestThroughLayer and RequestRaw ask for the same state through the layer and through bare GL.
// The benchmarks share one context, so any code that calls GL directly must be followed by a reset
// before the scene's layer is used again. The call layer's benchmark also repeats its draws once,
// untimed, on a second layer to count the GL calls.
constexpr int kDraws = 10000;
constexpr int kChangeEvery = 10;
constexpr int kUnits = 4;

// Summing all four samplers keeps each of them in use, since a GLSL compiler may remove a sampler
// that does not affect the output.
const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D t0;
uniform sampler2D t1;
uniform sampler2D t2;
uniform sampler2D t3;
in vec2 texcoord;
out vec4 color;
void main() { color = texture(t0, texcoord) + texture(t1, texcoord) + texture(t2, texcoord) + texture(t3, texcoord); }
)";

// One of the two alternating sets of state the draws ask for.
struct DrawState
{
    GLuint program = 0;
    GLuint textures[kUnits] = {};
    bool blend = false;
    bool depth = false;
    bool scissor = false;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
};

// Declared ahead of its definition because Scene::Make uses it for the first draws.
void RequestRaw(const GLEntryPointsGLES& gl, const DrawState& state);

// The context, the call layer and both state sets; made once for the process.
struct Scene
{
    MesaCallLayerGLES mesa;
    // Refers into mesa, so a copied Scene would still use the first one's layer. Scene is handed
    // out by reference.
    CallLayerGLES& layer = mesa.layer;
    DrawState states[2];

    static Scene& Get()
    {
        static Scene* scene = Make();
        return *scene;
    }

    // The layer's cache describes only calls made through the layer. After raw GL calls it can
    // hold stale values, and a request that matches a stale value could be dropped although the
    // context needs it.
    void Reset() { mesa.Reset(); }

  private:
    static Scene* Make()
    {
        auto* scene = new Scene;
        std::string error;
        if (!scene->mesa.Start(kGLContextLevelES30, 4, 4, error))
        {
            std::fprintf(stderr, "no GL context: %s\n", error.c_str());
            std::exit(1);
        }
        const GLEntryPointsGLES& gl = scene->layer.GL();
        for (int s = 0; s < 2; ++s)
        {
            DrawState& state = scene->states[s];
            // Both states compile the same source, but into separate program objects. Their
            // textures and buffers are separate too, so a switch of state changes every name that
            // is bound.
            state.program = CompileTestProgramGLES(gl, kTexturedVertexShaderGLES, kFragmentShader);
            gl.glUseProgram(state.program);
            for (int unit = 0; unit < kUnits; ++unit)
            {
                static const char* const kSamplerNames[kUnits] = {"t0", "t1", "t2", "t3"};
                // Sampler units are stored in the program object, so setting them once here is
                // enough and no draw has to set a uniform. The program must already be in use.
                gl.glUniform1i(gl.glGetUniformLocation(state.program, kSamplerNames[unit]), unit);
                const unsigned char texel[4] = {static_cast<unsigned char>(40 * s), 20, 30, 255};
                gl.glGenTextures(1, &state.textures[unit]);
                gl.glBindTexture(GL_TEXTURE_2D, state.textures[unit]);
                gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
                gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            }
            // State 0 enables depth only, state 1 enables blend and scissor, so all three enables
            // flip at each switch.
            state.blend = s == 1;
            state.depth = s == 0;
            state.scissor = s == 1;
            // A triangle covering the centre of one pixel.
            const float vertices[] = {-0.5f, -0.5f, 0, 0, 0.0f, -0.5f, 1, 0, -0.5f, 0.0f, 0, 1};
            const uint16_t indices[] = {0, 1, 2};
            gl.glGenBuffers(1, &state.vertexBuffer);
            gl.glBindBuffer(GL_ARRAY_BUFFER, state.vertexBuffer);
            gl.glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
            gl.glGenBuffers(1, &state.indexBuffer);
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.indexBuffer);
            gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        }
        gl.glViewport(0, 0, 4, 4);
        // The scissor rectangle equals the viewport, so turning the scissor test on costs a state
        // change but cuts nothing off.
        gl.glScissor(0, 0, 4, 4);
        // The first draws of each state compile Mesa's shader variants; keep that out of the runs.
        for (const DrawState& state : scene->states)
        {
            RequestRaw(gl, state);
            gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
        return scene;
    }
};

// Integer division groups the draws in tens: draws 0 to 9 give state 0, 10 to 19 state 1, and draw
// 25 gives state 0 again. Draw 9,999 uses state 1, so the next iteration's draw 0 is a real
// change.
const DrawState& StateOfDraw(const Scene& scene, int draw) { return scene.states[(draw / kChangeEvery) % 2]; }

// Passes on the whole state each time without comparing it to the previous draw, which leaves the
// filtering to the layer. It must ask for the same state as RequestRaw, or the benchmarks stop
// being comparable.
void RequestThroughLayer(CallLayerGLES& layer, const DrawState& state)
{
    layer.UseProgram(state.program, false);
    for (int unit = 0; unit < kUnits; ++unit)
        layer.BindTexture(unit, state.textures[unit], GL_TEXTURE_2D);
    state.blend ? layer.Enable(kGLEnableBlend) : layer.Disable(kGLEnableBlend);
    state.depth ? layer.Enable(kGLEnableDepthTest) : layer.Disable(kGLEnableDepthTest);
    state.scissor ? layer.Enable(kGLEnableScissorTest) : layer.Disable(kGLEnableScissorTest);
    // A vertex is 16 bytes, two position floats and then two texture coordinate floats, so the
    // second attribute starts at byte 8.
    layer.SetVertexAttrib(0, state.vertexBuffer, 0, 2, 16, 0);
    layer.SetVertexAttrib(1, state.vertexBuffer, 0, 2, 16, 8);
    layer.BindIndexBuffer(state.indexBuffer);
}

// Issues every call whatever the context already holds. A call added or removed here has to be
// carried over to kRawCallsPerDraw, which is counted by hand.
void RequestRaw(const GLEntryPointsGLES& gl, const DrawState& state)
{
    gl.glUseProgram(state.program);
    for (int unit = 0; unit < kUnits; ++unit)
    {
        // glBindTexture acts on the active unit, so the unit has to be selected first. That makes
        // two calls per unit, eight in all.
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        gl.glBindTexture(GL_TEXTURE_2D, state.textures[unit]);
    }
    state.blend ? gl.glEnable(GL_BLEND) : gl.glDisable(GL_BLEND);
    state.depth ? gl.glEnable(GL_DEPTH_TEST) : gl.glDisable(GL_DEPTH_TEST);
    state.scissor ? gl.glEnable(GL_SCISSOR_TEST) : gl.glDisable(GL_SCISSOR_TEST);
    gl.glBindBuffer(GL_ARRAY_BUFFER, state.vertexBuffer);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.indexBuffer);
}

// GL calls one draw of the full raw loop makes, the draw included.
constexpr double kRawCallsPerDraw = 1 + 2 * kUnits + 3 + 5 + 1 + 1;

void Finish(benchmark::State& state, const Scene& scene)
{
    scene.layer.GL().glFinish();
    state.SetItemsProcessed(state.iterations() * kDraws);
}

void BM_GLStateCacheRedundantBinds(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    // The scene's set-up, and possibly another benchmark, called GL directly before this point.
    scene.Reset();
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDraws; ++draw)
        {
            RequestThroughLayer(scene.layer, StateOfDraw(scene, draw));
            scene.layer.DrawElements(0, 0, 3, 0, 1, 2);
        }
        scene.layer.GL().glFinish();
    }
    Finish(state, scene);

    // The calls the layer makes, counted once on the recording driver with Mesa behind it.
    ScriptedGLDriver driver;
    driver.SetForwarding(true);
    CallLayerGLES counted;
    counted.Init(kGLContextLevelES30);
    // The order matters: Init comes first, then the recording driver takes over this layer's entry
    // points, and only then does ResetState run. The scene's own layer is left alone, so the timed
    // loop above carries no recording cost.
    driver.RecordEntryPoints(counted.MutableGL());
    counted.ResetState(scene.mesa.context->GetNativeId(), kGLDefaultObjectHandle, kGLDefaultObjectHandle);
    // Drops the calls made by ResetState, so that only those of the draws are counted.
    driver.ClearCalls();
    for (int draw = 0; draw < kDraws; ++draw)
    {
        RequestThroughLayer(counted, StateOfDraw(scene, draw));
        counted.DrawElements(0, 0, 3, 0, 1, 2);
    }
    // 28,000 recorded calls, for example, would give 2.8 per draw, and 19 - 2.8 = 16.2 saved.
    const double perDraw = static_cast<double>(driver.GetCalls().size()) / kDraws;

    state.counters["gl_calls_per_draw"] = perDraw;
    state.counters["gl_calls_saved_per_draw"] = kRawCallsPerDraw - perDraw;
    // The counting layer changed the shared context without the scene's layer seeing it.
    scene.Reset();
}

void BM_GLRawEveryCall(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    const GLEntryPointsGLES& gl = scene.layer.GL();
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDraws; ++draw)
        {
            RequestRaw(gl, StateOfDraw(scene, draw));
            gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    Finish(state, scene);
    // The constant adds up to 1 + 8 + 3 + 5 + 1 + 1 = 19 calls.
    state.counters["gl_calls_per_draw"] = kRawCallsPerDraw;
    scene.Reset();
}

void BM_GLRawChangedCallsOnly(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    const GLEntryPointsGLES& gl = scene.layer.GL();
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDraws; ++draw)
        {
            // This test fires exactly where StateOfDraw moves to the other state, so the loop
            // needs no comparison. Draw 0 is included, which sets up the context whatever ran
            // before.
            if (draw % kChangeEvery == 0)
                RequestRaw(gl, StateOfDraw(scene, draw));
            gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    Finish(state, scene);
    // The draw call is made every time and the other 18 calls on every tenth draw: 1 + 18 / 10 =
    // 2.8.
    state.counters["gl_calls_per_draw"] = 1 + (kRawCallsPerDraw - 1) / kChangeEvery;
    scene.Reset();
}
} // namespace

BENCHMARK(BM_GLStateCacheRedundantBinds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GLRawEveryCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GLRawChangedCallsOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

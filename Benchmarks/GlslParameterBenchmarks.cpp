// 10,000 draws on Mesa of a GLSL program with 12 loose float4s, 2 float4x4s and a 256-byte uniform
// block, alternating two property sets: through the OpenGL ES device (SetShaderPropertiesCopied,
// the program's ApplyForDraw and the uniform-buffer store's Apply), against a raw GL ES loop of
// glUniform4fv, glUniformMatrix4fv and glBufferSubData with the same values (the limit). With
// unchanged values the device path is measured too, and a recorded pass counts the glUniform
// calls and buffer uploads it makes.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Times how long it takes to bring a program's uniforms and uniform block up to date, through the
// device and by direct GL calls. One Scene, made on first use, serves all three benchmarks: Build
// writes each number both into a property sheet for the device and into plain arrays for the raw
// loop, so both send equal values. Both paths share one GL context, so the raw loop has to leave
// the device's cached state invalidated when it ends. The benchmarks issue no draw command, so a
// "draw" here is only its parameter work.
constexpr int kDraws = 10000;
constexpr int kLooseVectors = 12;
constexpr int kBlockVectors = 16;

// The #version directive must come first in GLSL ES, so the text starts right after the opening
// parenthesis. The vertex stage uses every vector, both matrices and the whole block, which keeps
// them all active; for a uniform the linker dropped, glGetUniformLocation would return -1 and
// glUniform calls on it would be ignored.
const char* const kProgramText = R"(#version 300 es
uniform vec4 _V0; uniform vec4 _V1; uniform vec4 _V2; uniform vec4 _V3; uniform vec4 _V4; uniform vec4 _V5;
uniform vec4 _V6; uniform vec4 _V7; uniform vec4 _V8; uniform vec4 _V9; uniform vec4 _V10; uniform vec4 _V11;
uniform mat4 _M0;
uniform mat4 _M1;
layout(std140) uniform Props { vec4 _P[16]; };
#ifdef VERTEX
in vec4 in_POSITION0;
out vec4 v;
void main()
{
    v = _V0 + _V1 + _V2 + _V3 + _V4 + _V5 + _V6 + _V7 + _V8 + _V9 + _V10 + _V11;
    for (int i = 0; i < 16; ++i) v += _P[i];
    gl_Position = _M0 * _M1 * in_POSITION0;
}
#endif
#ifdef FRAGMENT
in vec4 v;
out vec4 color;
void main() { color = v; }
#endif
)";

// The device on Mesa with the program bound, the two property sets and the raw loop's objects.
struct Scene
{
    MesaGfxDeviceGLES mesa;
    GpuProgramCreationRecord record;
    GlslGpuProgramGLES* program = nullptr;
    ShaderPropertySheet sheets[2];
    // Per set: 12 vectors, 2 matrices, the block's 16 vectors, as the raw loop sends them.
    float vectors[2][kLooseVectors][4] = {};
    float matrices[2][2][16] = {};
    // 16 vectors of 4 floats are 256 bytes without gaps, which is also how std140 lays out a vec4
    // array, so a set can be uploaded as it stands.
    float block[2][kBlockVectors][4] = {};
    GLint vectorLocations[kLooseVectors] = {};
    GLint matrixLocations[2] = {};
    GLuint rawBuffer = 0;

    static Scene& Get()
    {
        // Initialized once, by whichever benchmark runs first, and kept until the process ends.
        // Make exits on failure, so callers get a scene that is built.
        static Scene* scene = Make();
        return *scene;
    }
    static Scene* Make()
    {
        auto* scene = new Scene;
        // The short circuit matters: Build dereferences mesa.device, so it may run only after
        // Start has succeeded.
        if (!scene->mesa.Start() || !scene->Build())
        {
            std::fprintf(stderr, "The GLSL program did not build on Mesa\n");
            std::exit(1);
        }
        return scene;
    }
    bool Build()
    {
        GfxDeviceGLES& device = *mesa.device;
        dynamic_array<uint8_t> source;
        // The length comes from strlen, so the terminating zero is not part of the source.
        source.assign(reinterpret_cast<const uint8_t*>(kProgramText),
                      reinterpret_cast<const uint8_t*>(kProgramText) + std::strlen(kProgramText));
        GpuProgram* made = device.CreateGpuProgram(4, source, record);
        if (made == nullptr || !made->IsSupported())
            return false;
        program = static_cast<GlslGpuProgramGLES*>(made);
        for (int set = 0; set < 2; ++set)
        {
            for (int i = 0; i < kLooseVectors; ++i)
            {
                // Component 3 of _V2 is 11 in set 0 and 111 in set 1. Set 0 covers 0 to 47 and set
                // 1 covers 100 to 147, so switching sets changes every component.
                for (int c = 0; c < 4; ++c)
                    vectors[set][i][c] = static_cast<float>(set * 100 + i * 4 + c);
                const std::string name = "_V" + std::to_string(i);
                sheets[set].SetVector(FastPropertyName(name.c_str()), Vector4f(vectors[set][i][0], vectors[set][i][1],
                                                                               vectors[set][i][2], vectors[set][i][3]));
            }
            for (int m = 0; m < 2; ++m)
            {
                Matrix4x4f matrix;
                // The chained assignment gives the sheet's matrix and the raw array the same
                // element. Element 4 of _M0 is 1.0 in set 0 and 1.25 in set 1, so the matrices
                // change with the set as well.
                for (int e = 0; e < 16; ++e)
                    matrix[e] = matrices[set][m][e] = static_cast<float>(set + m + e) * 0.25f;
                sheets[set].SetMatrix(FastPropertyName(m == 0 ? "_M0" : "_M1"), matrix);
            }
            Vector4f props[kBlockVectors];
            for (int i = 0; i < kBlockVectors; ++i)
            {
                // Set 0 holds 0 to 63 and set 1 holds 1000 to 1063, so the block's contents also
                // differ completely between the sets.
                for (int c = 0; c < 4; ++c)
                    block[set][i][c] = static_cast<float>(set * 1000 + i * 4 + c);
                props[i] = Vector4f(block[set][i][0], block[set][i][1], block[set][i][2], block[set][i][3]);
            }
            sheets[set].SetVectorArray(FastPropertyName("_P"), props, kBlockVectors);
        }
        ShaderPropertySheet none;
        dynamic_array<uint8_t> noValues;
        // Binding needs a value buffer, so one is prepared from an empty sheet; the real values
        // arrive with each DeviceDraw. This must precede taking noValues.data() below, because it
        // fills that array.
        record.parameters->PrepareValues(none, noValues);
        const GpuProgram* programs[kShaderTypeCount] = {nullptr, made};
        const GpuProgramParameters* lists[kShaderTypeCount] = {nullptr, record.parameters};
        const uint8_t* buffers[kShaderTypeCount] = {nullptr, noValues.data()};
        device.SetShadersThreadable(programs, lists, buffers);

        const GLEntryPointsGLES& gl = device.GetCallLayer().GL();
        const GLuint glProgram = program->GetGLProgram();
        for (int i = 0; i < kLooseVectors; ++i)
            vectorLocations[i] = gl.glGetUniformLocation(glProgram, ("_V" + std::to_string(i)).c_str());
        matrixLocations[0] = gl.glGetUniformLocation(glProgram, "_M0");
        matrixLocations[1] = gl.glGetUniformLocation(glProgram, "_M1");
        gl.glGenBuffers(1, &rawBuffer);
        gl.glBindBuffer(GL_UNIFORM_BUFFER, rawBuffer);
        // Allocates the 256 bytes without contents. glBufferSubData can only overwrite existing
        // storage, so the raw loop depends on this call.
        gl.glBufferData(GL_UNIFORM_BUFFER, sizeof(block[0]), nullptr, GL_DYNAMIC_DRAW);
        return true;
    }
    void DeviceDraw(int set)
    {
        GfxDeviceGLES& device = *mesa.device;
        // The sheet goes to the device first, so the generation read for ApplyForDraw is the one
        // in force after the copy.
        device.SetShaderPropertiesCopied(sheets[set]);
        program->ApplyForDraw(device.GetParameterGeneration(), *record.parameters, 0);
        device.GetDeviceState().uniformBuffers.Apply(2, false);
    }
    const GLEntryPointsGLES& GL() { return mesa.device->GetCallLayer().GL(); }
};

void SetDraws(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kDraws); }

void BM_GlslParameterApply(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    for (auto _ : state)
    {
        // The lowest bit alternates the sets, 5000 draws each. As no component is equal in both,
        // each draw has a full set of changed values to deliver.
        for (int draw = 0; draw < kDraws; ++draw)
            scene.DeviceDraw(draw & 1);
        // Inside the timed loop, so an iteration includes the time GL needs to complete the
        // commands it was given.
        scene.GL().glFinish();
    }
    SetDraws(state);
}

void BM_GlslParameterApplyUnchanged(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    for (auto _ : state)
    {
        // Repeating set 0 means that at most the first draw of a run brings new values; the rest
        // measure the cost of finding nothing changed.
        for (int draw = 0; draw < kDraws; ++draw)
            scene.DeviceDraw(0);
        scene.GL().glFinish();
    }
    SetDraws(state);
    // A recorded pass of 100 unchanged draws, the table restored afterwards.
    GLEntryPointsGLES& gl = scene.mesa.device->GetCallLayer().MutableGL();
    // A copy by value, since gl refers to the device's live table. The table has to be put back
    // before driver, a local object, is destroyed.
    const GLEntryPointsGLES saved = gl;
    ScriptedGLDriver driver;
    driver.SetForwarding(true);
    driver.RecordEntryPoints(gl);
    for (int draw = 0; draw < 100; ++draw)
        scene.DeviceDraw(0);
    size_t uniformCalls = 0;
    for (const ScriptedGLCall& call : driver.GetCalls())
    {
        // A prefix test: it matches glUniform4fv and glUniformMatrix4fv but not
        // glGetUniformLocation.
        if (call.name.rfind("glUniform", 0) == 0)
            ++uniformCalls;
    }
    state.counters["glUniformCallsPer100"] = static_cast<double>(uniformCalls);
    state.counters["uploadsPer100"] =
        static_cast<double>(driver.CountCalls("glBufferSubData") + driver.CountCalls("glBufferData") +
                            driver.CountCalls("glMapBufferRange"));
    gl = saved;
}

void BM_GlslParameterRawLoop(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    const GLEntryPointsGLES& gl = scene.GL();
    // glUniform calls act on the current program, so it is made current directly, whatever the
    // call layer remembers, and the layer is then given the same program.
    gl.glUseProgram(scene.program->GetGLProgram());
    scene.mesa.device->GetCallLayer().UseProgram(scene.program->GetGLProgram(), false);
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDraws; ++draw)
        {
            const int set = draw & 1;
            // Each raw draw makes 12 vector calls, 2 matrix calls, one bind and one upload: 16 GL
            // calls, or 160000 an iteration.
            for (int i = 0; i < kLooseVectors; ++i)
                gl.glUniform4fv(scene.vectorLocations[i], 1, scene.vectors[set][i]);
            gl.glUniformMatrix4fv(scene.matrixLocations[0], 1, GL_FALSE, scene.matrices[set][0]);
            gl.glUniformMatrix4fv(scene.matrixLocations[1], 1, GL_FALSE, scene.matrices[set][1]);
            gl.glBindBuffer(GL_UNIFORM_BUFFER, scene.rawBuffer);
            gl.glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(scene.block[set]), scene.block[set]);
        }
        gl.glFinish();
    }
    SetDraws(state);
    // The device's cache no longer knows what GL holds.
    scene.mesa.device->InvalidateState();
}
} // namespace

BENCHMARK(BM_GlslParameterApply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlslParameterRawLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlslParameterApplyUnchanged)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv); }

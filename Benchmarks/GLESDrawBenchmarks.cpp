// 10,000 draws of small meshes on Mesa into a 64 x 64 render texture: through the OpenGL ES
// device's GfxDevice::DrawBuffers (two streams, 16-bit indices, one-pixel triangles so that
// submission dominates, two programs alternating every 100 draws), against a raw GL ES loop of the
// same draws with only the state calls they need (the limit): the same GL programs, buffers and
// uniform values. Both report draws per second as items per second.
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/DrawSceneGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Math/Vector4.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace
{
// Submits the same 10,000 one-triangle draws through the device and through bare GL calls.
// Scene::Start builds the programs, meshes and render target once, and leaves the target, viewport
// and world matrix set for both benchmarks. The raw loop takes the GL program and buffer names out
// of the device's own objects, so a change to the scene reaches both sides, but the tint values
// and vertex formats are written out again there and must be kept equal by hand.
constexpr int kDraws = 10000;
constexpr int kDrawsPerProgram = 100;
// Draw i uses mesh i % 8, so neighbouring draws never share a mesh and the buffers change on every
// draw. Going from draw 9,999 (mesh 7) to the next iteration's draw 0 (mesh 0) keeps this true.
constexpr int kMeshes = 8;
constexpr int32_t kTargetSize = 64;
constexpr int32_t kFormatRGBA8 = 8;

// Holds plain pointers and releases nothing. The streams repeat the positions and colors pointers
// in the form DrawBuffers takes, so replacing a buffer means refilling its stream entry too.
struct Mesh
{
    GfxBuffer* positions = nullptr;
    GfxBuffer* colors = nullptr;
    GfxBuffer* indices = nullptr;
    GfxVertexStream streams[2] = {};
};

// The cast is unchecked: it holds only for buffers made by the OpenGL ES device, as the scene's
// are.
uint32_t NameOf(GfxBuffer* buffer) { return static_cast<BufferGLES*>(buffer)->data->GetName(); }

// The device on Mesa with its target, two programs and the meshes; made once for the process.
struct Scene
{
    MesaGfxDeviceGLES mesa;
    std::array<DrawSceneProgramGLES, 2> programs;
    std::array<ShaderPropertySheet, 2> properties;
    std::array<Mesh, kMeshes> meshes;
    VertexDeclaration* declaration = nullptr;
    Matrix4x4f world;

    static Scene& Get()
    {
        static Scene* scene = Make();
        return *scene;
    }
    static Scene* Make()
    {
        auto* scene = new Scene;
        if (!scene->Start())
        {
            std::fprintf(stderr, "The OpenGL ES device did not start on Mesa\n");
            std::exit(1);
        }
        return scene;
    }
    // The device has to start first, since everything after it is created through it. Any failure
    // returns false at once and Make ends the process, so no benchmark sees a half-built scene.
    bool Start()
    {
        if (!mesa.Start())
            return false;
        GfxDeviceGLES& device = *mesa.device;
        for (int p = 0; p < 2; ++p)
        {
            if (!programs[p].Make(device))
                return false;
            // The two programs differ in the green part of the tint, 1.0 against 0.5. The raw
            // loop's tintValues repeat these numbers.
            properties[p].SetVector(FastPropertyName("_Tint"), Vector4f(1.0f, p == 0 ? 1.0f : 0.5f, 0.25f, 1.0f));
        }
        RenderSurfaceHandle color =
            device.CreateRenderColorSurface(TextureID(990), kTargetSize, kTargetSize, 1, 1, 2, kFormatRGBA8, 0);
        if (!color.IsValid())
            return false;
        GfxRenderTargetSetup setup;
        InitRenderTargetSetup(setup, color.object, nullptr);
        device.SetRenderTargets(setup);
        device.SetViewport(RectInt{0, 0, kTargetSize, kTargetSize});
        // The target is cleared once, here, so neither benchmark times a clear.
        device.Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        world.SetIdentity();
        device.SetWorldMatrix(world);
        // One-pixel triangles, each mesh at its own place.
        for (int m = 0; m < kMeshes; ++m)
        {
            // Mesh 0 starts at -0.9 and mesh 7 at 0.5. The step of 0.2 is 6.4 pixels on a 64-pixel
            // target, so the one-pixel triangles do not overlap.
            const float x = -0.9f + 0.2f * static_cast<float>(m);
            const float pixel = 2.0f / kTargetSize;
            const float positions[] = {x, 0.0f, x, pixel, x + pixel, 0.0f};
            const uint8_t colors[] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
            const uint16_t indices[] = {0, 1, 2};
            Mesh& mesh = meshes[m];
            mesh.positions = MakeDrawSceneBufferGLES(device, kGfxBufferTargetVertex, positions, sizeof(positions));
            mesh.colors = MakeDrawSceneBufferGLES(device, kGfxBufferTargetVertex, colors, sizeof(colors));
            mesh.indices = MakeDrawSceneBufferGLES(device, kGfxBufferTargetIndex, indices, sizeof(indices));
            // Strides are in bytes: two floats make 8 for a position, four bytes make 4 for a
            // colour. The raw loop's attribute pointers use the same strides.
            mesh.streams[0] = GfxVertexStream{mesh.positions, 8, 0};
            mesh.streams[1] = GfxVertexStream{mesh.colors, 4, 0};
        }
        declaration = device.GetVertexDeclaration(DrawSceneLayoutGLES());
        return true;
    }
    const GLEntryPointsGLES& GL() const { return mesa.device->GetCallLayer().GL(); }
};

void SetDraws(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kDraws);
    state.counters["draws_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kDraws), benchmark::Counter::kIsRate);
}

void BM_GLESDrawBuffers(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    GfxDeviceGLES& device = *scene.mesa.device;
    const GfxDrawRange range{kPrimitiveTriangles, 0, 3, 0, 0, 3, 0, 0};
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDraws; ++draw)
        {
            // Draw 0 always binds, so an iteration does not depend on what the last one left. Draw
            // 200 gives batch 2 and program 0, draw 300 gives program 1. The 100 batches end on
            // program 1, so the next iteration opens with a real switch.
            if (draw % kDrawsPerProgram == 0)
            {
                const int p = (draw / kDrawsPerProgram) % 2;
                scene.programs[p].Bind(device, scene.properties[p]);
            }
            const Mesh& mesh = scene.meshes[draw % kMeshes];
            device.DrawBuffers(mesh.indices, 2, mesh.streams, 2, &range, 1, scene.declaration);
        }
        scene.GL().glFinish();
    }
    SetDraws(state);
    state.counters["device_draw_calls"] = device.GetFrameStats().draw.drawCalls;
}

void BM_GLESDrawRawLimit(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    GfxDeviceGLES& device = *scene.mesa.device;
    const GLEntryPointsGLES& gl = scene.GL();
    // The device's own GL programs and locations, so only the submission differs.
    std::array<GLuint, 2> programs{};
    std::array<GLint, 2> tints{};
    std::array<GLint, 2> worlds{};
    for (int p = 0; p < 2; ++p)
    {
        programs[p] = static_cast<GlslGpuProgramGLES*>(scene.programs[p].program)->GetGLProgram();
        tints[p] = gl.glGetUniformLocation(programs[p], "_Tint");
        worlds[p] = gl.glGetUniformLocation(programs[p], "vorun_ObjectToWorld");
    }
    const float tintValues[2][4] = {{1.0f, 1.0f, 0.25f, 1.0f}, {1.0f, 0.5f, 0.25f, 1.0f}};
    // The raw loop binds no framebuffer and sets no viewport, so it relies on what the device has
    // put on the context by this point.
    device.BeforeDrawCall();
    gl.glEnableVertexAttribArray(0);
    gl.glEnableVertexAttribArray(1);
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDraws; ++draw)
        {
            if (draw % kDrawsPerProgram == 0)
            {
                const int p = (draw / kDrawsPerProgram) % 2;
                gl.glUseProgram(programs[p]);
                // glUniform calls write to the program in use, so glUseProgram has to come first.
                gl.glUniform4fv(tints[p], 1, tintValues[p]);
                gl.glUniformMatrix4fv(worlds[p], 1, GL_FALSE, scene.world.GetPtr());
            }
            const Mesh& mesh = scene.meshes[draw % kMeshes];
            gl.glBindBuffer(GL_ARRAY_BUFFER, NameOf(mesh.positions));
            // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the
            // call, so each bind must stay directly ahead of its pointer call. The null pointer is
            // a byte offset of 0.
            gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
            gl.glBindBuffer(GL_ARRAY_BUFFER, NameOf(mesh.colors));
            gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4, nullptr);
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, NameOf(mesh.indices));
            gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    // The loop changed the program, buffer and attribute bindings without the device knowing, so
    // its record of them no longer holds.
    device.InvalidateState();
    SetDraws(state);
}
} // namespace

// With wall time, work the driver does on other threads while glFinish waits counts towards the
// result.
BENCHMARK(BM_GLESDrawBuffers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GLESDrawRawLimit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();

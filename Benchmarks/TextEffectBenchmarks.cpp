// BM_TextEffectStep: one step of the app's TextJitterEffect and one of its TextZoomEffect on a
// 2,000-character 3D rich text in the DejaVu Sans asset (made from the face through FreeType by
// the data writer's rasterizer), each step's meshes uploaded to the OpenGL ES device's buffers on
// Mesa: the effects' random draws, matrices and per-vertex products, the managed meshes' new
// channels and their upload, ending with glFinish. BM_RawTextEffectStep: the peer, a plain loop
// on the same context doing the same per-vertex matrix products (a turn and an offset per
// character about its centre, then a scale) into arrays of its own and glBufferSubData of the same
// number of vertex bytes into a buffer of its own after each, ending with glFinish.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/Quillo/QuilloManagedWorld.h"
#include "Managed/Quillo/QuilloRasterizedFont.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Samples/Demo/Scripts/TextVertexEffects.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;
using Api::Matrix4x4;
using Api::Quaternion;
using Api::Vector3;

constexpr size_t kCharacters = 2000;
constexpr int32_t kPointSize = 36;
const char* const kWords[] = {"the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog", "by", "moonlight"};

struct Scene
{
    MesaGfxDeviceGLES mesa;
    GfxDevice* recording = nullptr;
    QuilloObjectMaker made;
    QLR_WorldText* text = nullptr;
    Managed::System::Collections::IEnumerator* jitter = nullptr;
    Managed::System::Collections::IEnumerator* zoom = nullptr;
    std::vector<uint8_t> faceBytes;
    // The vertex bytes of the text's first mesh on the device, for the peer.
    uint64_t vertexBytes = 0;
};
Scene* g_Scene = nullptr;

std::u16string Paragraph()
{
    std::u16string text;
    for (size_t i = 0; text.size() < kCharacters; ++i)
    {
        if (!text.empty())
            text.push_back(i % 12 == 0 ? u'\n' : u' ');
        const std::string word = kWords[(i * 7) % std::size(kWords)];
        text.append(word.begin(), word.end());
    }
    text.resize(kCharacters);
    return text;
}

// The text's meshes uploaded to the device's buffers.
void UploadMeshes(QLR_TextInfo* layout)
{
    for (int32_t i = 0; i < layout->materialCount; ++i)
        if (Api::Mesh* mesh = TorvicArrayAt(layout->meshInfo, i).mesh)
            static_cast<::Mesh*>(mesh->m_CachedPtr)->CreateGpuBuffers();
}

void Step(Managed::System::Collections::IEnumerator* routine)
{
    TorvicCallVirtual<&Managed::System::Collections::IEnumerator::MoveNext>(routine);
    UploadMeshes(g_Scene->text->get_textInfo());
}

// The 3D text draws with a mesh filter and renderer, and the engine components get their
// managed wrappers.
void RegisterMeshDrawingClasses(TypeRegistry& registry)
{
    RegisterRendererClass(registry);
    RegisterMeshFilterClass(registry);
    RegisterMeshRendererClass(registry);
}

bool MakeScene()
{
    g_Scene = new Scene;
    g_Scene->recording = GetUncheckedRealGfxDevice();
    if (!g_Scene->mesa.Start())
        return false;
    SetRealGfxDevice(g_Scene->mesa.device);
    if (!ReadFaceFile(kDejaVuSansPath, g_Scene->faceBytes))
        return false;
    const std::u16string shown = Paragraph();
    QuilloObjectMaker& made = g_Scene->made;
    QLR_Settings::s_Instance = made.Asset<QLR_Settings>("Settings");
    QLR_FontAsset* font = RasterizedFontAssetOf(made, "DejaVu Sans", g_Scene->faceBytes, kPointSize, shown);
    if (font == nullptr || QLR_Settings::s_Instance == nullptr)
        return false;
    QLR_Settings::s_Instance->m_defaultFontAsset = font;
    GameObject& node = made.Objects().Node("effect text", nullptr);
    QLR_WorldText* text = made.Objects().Script<QLR_WorldText>(node);
    text->set_font(font);
    text->set_wordWrapping(false);
    text->set_text(torvic_string_new_utf16(shown.data(), static_cast<int32_t>(shown.size())));
    g_Scene->text = text;
    auto* jitter = made.Objects().Script<Managed::Demo::TextJitterEffect>(node);
    auto* zoom = made.Objects().Script<Managed::Demo::TextZoomEffect>(node);
    g_Scene->jitter = jitter->AnimateVertices();
    g_Scene->zoom = zoom->AnimateVertices();
    // The first steps lay the text out and take the effects' copies.
    Step(g_Scene->jitter);
    Step(g_Scene->zoom);
    QLR_TextInfo* layout = text->get_textInfo();
    if (layout == nullptr || layout->characterCount != static_cast<int32_t>(kCharacters))
    {
        std::fprintf(stderr, "the text laid out %d characters\n", layout != nullptr ? layout->characterCount : -1);
        return false;
    }
    g_Scene->vertexBytes =
        static_cast<::Mesh*>(TorvicArrayAt(layout->meshInfo, 0).mesh->m_CachedPtr)->GetVertexData().GetDataSize();
    return g_Scene->vertexBytes != 0;
}

void BM_TextEffectStep(benchmark::State& state)
{
    for (auto _ : state)
    {
        Step(g_Scene->jitter);
        Step(g_Scene->zoom);
        glFinish();
    }
    state.counters["characters"] = double(g_Scene->text->get_textInfo()->characterCount);
    state.counters["vertex_bytes"] = double(g_Scene->vertexBytes);
}
BENCHMARK(BM_TextEffectStep)->Unit(benchmark::kMicrosecond);

// The peer's quads: the laid-out corners of every character, its vertex bytes and its buffer.
struct RawEffect
{
    std::vector<Vector3> laidOut;
    std::vector<Vector3> moved;
    std::vector<uint8_t> bytes;
    GLuint buffer = 0;

    RawEffect()
    {
        QLR_TextInfo* layout = g_Scene->text->get_textInfo();
        for (int32_t i = 0; i < layout->characterCount; ++i)
        {
            const QLR_CharacterInfo& c = TorvicArrayAt(layout->characterInfo, i);
            laidOut.push_back(c.bottomLeft);
            laidOut.push_back(c.topLeft);
            laidOut.push_back(c.topRight);
            laidOut.push_back(c.bottomRight);
        }
        moved.resize(laidOut.size());
        bytes.resize(g_Scene->vertexBytes);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_DYNAMIC_DRAW);
    }
    ~RawEffect() { glDeleteBuffers(1, &buffer); }

    // Each character's four corners through its matrix about its centre.
    template <class MatrixOf> void Apply(MatrixOf matrixOf)
    {
        for (size_t q = 0; q < laidOut.size(); q += 4)
        {
            const Vector3 a = laidOut[q], c = laidOut[q + 2];
            const Vector3 mid{(a.x + c.x) / 2.0f, (a.y + c.y) / 2.0f, 0.0f};
            Matrix4x4 m = matrixOf();
            for (size_t k = 0; k < 4; ++k)
            {
                const Vector3 p = laidOut[q + k];
                const Vector3 r = m.MultiplyPoint3x4(Vector3{p.x - mid.x, p.y - mid.y, p.z});
                moved[q + k] = Vector3{r.x + mid.x, r.y + mid.y, r.z};
            }
        }
        std::memcpy(bytes.data(), moved.data(), std::min(bytes.size(), moved.size() * sizeof(Vector3)));
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    }
};

void BM_RawTextEffectStep(benchmark::State& state)
{
    RawEffect raw;
    for (auto _ : state)
    {
        raw.Apply(
            []
            {
                const float x = Api::Random::Range(-0.25f, 0.25f), y = Api::Random::Range(-0.25f, 0.25f);
                return Matrix4x4::TRS(Vector3{x, y, 0.0f},
                                      Quaternion::Euler(0.0f, 0.0f, Api::Random::Range(-5.0f, 5.0f)),
                                      Vector3{1.0f, 1.0f, 1.0f});
            });
        raw.Apply(
            []
            {
                const float s = Api::Random::Range(1.0f, 1.5f);
                return Matrix4x4::TRS(Vector3{0.0f, 0.0f, 0.0f}, Quaternion::get_identity(), Vector3{s, s, 1.0f});
            });
        glFinish();
        benchmark::DoNotOptimize(raw.moved.data());
    }
    state.counters["vertex_bytes"] = double(raw.bytes.size());
}
BENCHMARK(BM_RawTextEffectStep)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    RuntimeBenchmarkHooks hooks;
    hooks.setUp = []
    {
        if (!StartQuilloManagedWorld(&RegisterMeshDrawingClasses))
            return false;
        return MakeScene();
    };
    hooks.tearDown = []
    {
        QLR_Settings::s_Instance = nullptr;
        GfxDevice* recording = g_Scene->recording;
        delete g_Scene;
        SetRealGfxDevice(recording);
        StopQuilloManagedWorld();
    };
    return RunBenchmarksInRuntime(argc, argv, hooks);
}

// BM_IMGUIRepaint: one frame of a written scene whose script's OnGUI draws 500 buttons and 500
// labels at fixed rectangles with the built-in skin, booted through the shell on the OpenGL ES
// device over Mesa into a 256 x 256 layer: the GUI's layout and repaint passes (managed controls,
// control ids, style drawing, text generation from the cache, device calls), ending with glFinish.
// BM_IMGUILayoutFrame: the same frame with the 500 labels and 500 buttons laid out by GUILayout in
// 50 horizontal groups of ten pairs instead of placed: the Layout event builds the entries, the
// layout places them, the Repaint event draws at the placed rectangles; the counter
// "layout_share" is the part of the frame's OnGUI time spent in its Layout event.
// BM_RawGUIQuads: the limit, a raw GL ES loop on the same context of the same draws with programs
// built from the same GLSL texts: per button its nine-slice background and its text, per label its
// text, each through a vertex upload into one dynamic buffer and glDrawElements, the texture and
// program switched as the GUI switches them.
#include "Benchmarks/BundleShell.h"
#include "Benchmarks/CubeGridScene.h"
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayout.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Tools/DataWriter/GUIScriptScene.h"
#include "Tools/DataWriter/SampleSceneShaders.h"
#include "Tools/DataWriter/ShaderDescription.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kControls = 500;
constexpr int kColumns = 20;
// Cells of 12.8 x 10 points over the 128 x 128 point screen (a 256 x 256 layer); each button fills
// the upper part of its cell, each label the lower part.
constexpr float kCellWidth = 12.8f;
constexpr float kCellHeight = 10.0f;

// A digit's quad of the default font at its size 16: about 9 x 12 points.
constexpr float kGlyphWidth = 9.0f;
constexpr float kGlyphHeight = 12.0f;

float CellX(int index) { return float(index % kColumns) * kCellWidth; }
float CellY(int index) { return float(index / kColumns) * kCellHeight; }
} // namespace

namespace Managed::IMGUIRepaintBenchmarks
{
namespace Api = VorunEngine;

Api::Rect RectOf(float x, float y, float width, float height)
{
    Api::Rect rect;
    rect.Construct(x, y, width, height);
    return rect;
}

// Draws the grid, or lays it out; the texts are made once and kept by the static array.
struct GUIGrid : Api::MonoBehaviour
{
    static inline TorvicArrayOf<TorvicString*>* s_Texts = nullptr;
    static inline bool s_LaidOut = false;
    // Nanoseconds of OnGUI in Layout events and in all events since the last reset.
    static inline int64_t s_LayoutNanoseconds = 0;
    static inline int64_t s_AllNanoseconds = 0;

    static void LayOut()
    {
        constexpr int kRows = 50;
        constexpr int kPairsPerRow = kControls / kRows;
        for (int row = 0; row < kRows; ++row)
        {
            Api::GUILayout::BeginHorizontal(nullptr);
            for (int pair = 0; pair < kPairsPerRow; ++pair)
            {
                TorvicString* text = TorvicArrayAt(s_Texts, row * kPairsPerRow + pair);
                Api::GUILayout::Label(text, nullptr);
                Api::GUILayout::Button(text, nullptr);
            }
            Api::GUILayout::EndHorizontal();
        }
    }

    void OnGUI()
    {
        const auto start = std::chrono::steady_clock::now();
        const bool layoutEvent = Api::Event::get_current()->get_type() == Api::EventType::Layout;
        Draw();
        const int64_t spent =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
        s_AllNanoseconds += spent;
        if (layoutEvent)
            s_LayoutNanoseconds += spent;
    }

    void Draw()
    {
        if (s_Texts == nullptr)
        {
            s_Texts = System::Collections::Generic::TorvicNewArrayOf<TorvicString*>(kControls);
            for (int i = 0; i < kControls; ++i)
            {
                const std::string text = std::to_string(i);
                TorvicArrayAt(s_Texts, i) = torvic_string_new_utf8(text.c_str(), text.size());
            }
        }
        if (s_LaidOut)
        {
            LayOut();
            return;
        }
        Api::GUIStyle* label = Api::GUI::get_skin()->get_label();
        for (int i = 0; i < kControls; ++i)
        {
            TorvicString* text = TorvicArrayAt(s_Texts, i);
            Api::GUI::Button(RectOf(CellX(i), CellY(i), kCellWidth, kCellHeight * 0.5f), text);
            Api::GUI::Label(RectOf(CellX(i), CellY(i) + kCellHeight * 0.5f, kCellWidth, kCellHeight * 0.5f),
                            Api::GUIContent::Temp(text), label);
        }
    }
};

TORVIC_CLASS("IMGUIRepaintBenchmarks.dll", GUIGrid, Api::MonoBehaviour, "IMGUIRepaintBenchmarks", "GUIGrid",
             kTorvicTypePublic)
{
    StaticField("s_Texts", &GUIGrid::s_Texts, kTorvicFieldPrivate);
    StaticField("s_LaidOut", &GUIGrid::s_LaidOut, kTorvicFieldPrivate);
    Method<&GUIGrid::OnGUI>("OnGUI");
}
} // namespace Managed::IMGUIRepaintBenchmarks

namespace
{
BundleShell* g_Shell = nullptr;

void BM_IMGUIRepaint(benchmark::State& state)
{
    // The glyphs are in the font's texture and the text meshes cached after the first frames.
    for (int frame = 0; frame < 3; ++frame)
        g_Shell->Loop().RunOneTurn();
    glFinish();
    for (auto _ : state)
    {
        g_Shell->Loop().RunOneTurn();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kControls);
}
BENCHMARK(BM_IMGUIRepaint)->Unit(benchmark::kMicrosecond);

void BM_IMGUILayoutFrame(benchmark::State& state)
{
    using Managed::IMGUIRepaintBenchmarks::GUIGrid;
    GUIGrid::s_LaidOut = true;
    for (int frame = 0; frame < 3; ++frame)
        g_Shell->Loop().RunOneTurn();
    glFinish();
    GUIGrid::s_LayoutNanoseconds = 0;
    GUIGrid::s_AllNanoseconds = 0;
    for (auto _ : state)
    {
        g_Shell->Loop().RunOneTurn();
        glFinish();
    }
    GUIGrid::s_LaidOut = false;
    state.counters["layout_share"] =
        GUIGrid::s_AllNanoseconds > 0 ? double(GUIGrid::s_LayoutNanoseconds) / double(GUIGrid::s_AllNanoseconds) : 0.0;
    state.SetItemsProcessed(state.iterations() * 2 * kControls);
}
BENCHMARK(BM_IMGUILayoutFrame)->Unit(benchmark::kMicrosecond);

// The GUI's vertex: position, colour, texture coordinate.
struct GUIVertex
{
    float x, y, z;
    uint8_t color[4];
    float u, v;
};

GLuint BuildGUIProgram(const std::string& shaderJson)
{
    rapidjson::Document shader;
    shader.Parse(shaderJson.c_str());
    std::vector<std::string> texts;
    std::string error;
    if (shader.HasParseError() || !CollectShaderGlslTexts(shader, texts, error) || texts.empty())
        return 0;
    // The device's attribute locations.
    return BuildRawGlslProgram(texts[0], {{0, "in_POSITION0"}, {3, "in_COLOR0"}, {4, "in_TEXCOORD0"}});
}

GLuint MakeTexture(GLenum format, int size)
{
    std::vector<uint8_t> texels(size_t(size) * size_t(size) * (format == GL_RGBA ? 4 : 1), 200);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RGBA ? GL_RGBA8 : GL_R8, size, size, 0,
                 format == GL_RGBA ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

// A grid of (columns + 1) x (rows + 1) vertices over the rectangle and its quads' indices.
void AppendGrid(float x, float y, float width, float height, int columns, int rows, std::vector<GUIVertex>& vertices,
                std::vector<uint16_t>& indices)
{
    vertices.clear();
    indices.clear();
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column)
            vertices.push_back({x + width * float(column) / float(columns),
                                y + height * float(row) / float(rows),
                                0.0f,
                                {255, 255, 255, 255},
                                float(column) / float(columns),
                                float(row) / float(rows)});
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const auto a = uint16_t(row * (columns + 1) + column);
            const auto b = uint16_t(a + columns + 1);
            for (uint16_t index : {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b})
                indices.push_back(index);
        }
}

struct RawGUI
{
    GLuint programs[2] = {};
    GLuint textures[3] = {};
    GLuint vao = 0;
    GLuint buffers[2] = {};
    std::vector<GUIVertex> vertices;
    std::vector<uint16_t> indices;

    bool Build()
    {
        programs[0] = BuildGUIProgram(SampleGUITextureClipShaderJson());
        programs[1] = BuildGUIProgram(SampleGUITextureClipTextShaderJson());
        if (programs[0] == 0 || programs[1] == 0)
            return false;
        textures[0] = MakeTexture(GL_RGBA, 12);
        textures[1] = MakeTexture(GL_RED, 256);
        textures[2] = MakeTexture(GL_RED, 16);
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, 64 * 1024, nullptr, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, 16 * 1024, nullptr, GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GUIVertex), nullptr);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GUIVertex),
                              reinterpret_cast<const void*>(offsetof(GUIVertex, color)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(GUIVertex),
                              reinterpret_cast<const void*>(offsetof(GUIVertex, u)));
        glBindVertexArray(0);
        return true;
    }

    void Draw(GLuint program, GLuint texture, const float world[16])
    {
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "vorun_ObjectToWorld"), 1, GL_FALSE, world);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, textures[2]);
        glUniform1i(glGetUniformLocation(program, "_GUIClipTexture"), 1);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(GUIVertex)), vertices.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data());
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    }

    // Per button its nine-slice background and its text (one glyph quad a digit, as big as the
    // default font's), per label its text.
    void Frame()
    {
        // The GUI's coordinates are points: 128 x 128 over the 256 x 256 layer.
        const float projection[16] = {2.0f / 128, 0, 0, 0, 0, -2.0f / 128, 0, 0, 0, 0, -0.02f, 0, -1, 1, -0.98f, 1};
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (GLuint program : programs)
        {
            glUseProgram(program);
            glUniformMatrix4fv(glGetUniformLocation(program, "vorun_MatrixVP"), 1, GL_FALSE, projection);
            glUniformMatrix4fv(glGetUniformLocation(program, "vorun_GUIClipTextureMatrix"), 1, GL_FALSE, identity);
        }
        glViewport(0, 0, 256, 256);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        for (int i = 0; i < kControls; ++i)
        {
            const int digits = i < 10 ? 1 : i < 100 ? 2 : 3;
            AppendGrid(CellX(i), CellY(i), kCellWidth, kCellHeight * 0.5f, 3, 3, vertices, indices);
            Draw(programs[0], textures[0], identity);
            const float text[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, CellX(i), CellY(i), 0, 1};
            AppendGrid(0.0f, 0.0f, kGlyphWidth * float(digits), kGlyphHeight, digits, 1, vertices, indices);
            Draw(programs[1], textures[1], text);
            const float below[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, CellX(i), CellY(i) + 5.0f, 0, 1};
            Draw(programs[1], textures[1], below);
        }
        glBindVertexArray(0);
    }
};

void BM_RawGUIQuads(benchmark::State& state)
{
    static RawGUI* raw = nullptr;
    if (raw == nullptr)
    {
        raw = new RawGUI();
        if (!raw->Build())
        {
            state.SkipWithError("the GUI programs did not link");
            return;
        }
    }
    raw->Frame();
    glFinish();
    for (auto _ : state)
    {
        raw->Frame();
        glFinish();
    }
    GetGfxDevice().InvalidateState();
    state.SetItemsProcessed(state.iterations() * 2 * kControls);
}
BENCHMARK(BM_RawGUIQuads)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::string bundle =
        WriteBenchmarkBundle(GUIScriptSceneJson({"IMGUIRepaintBenchmarks.dll", "IMGUIRepaintBenchmarks", "GUIGrid"}));
    if (bundle.empty())
    {
        std::fprintf(stderr, "the data writer did not write the GUI scene\n");
        return 1;
    }
    int status = 0;
    {
        BundleShell shell;
        if (!shell.Boot(bundle, argv[0], 128.0f, 128.0f, 2.0f))
            status = 1;
        else
        {
            g_Shell = &shell;
            benchmark::RunSpecifiedBenchmarks();
            g_Shell = nullptr;
            shell.Terminate();
        }
    }
    RemoveBenchmarkBundle(bundle);
    benchmark::Shutdown();
    return status;
}

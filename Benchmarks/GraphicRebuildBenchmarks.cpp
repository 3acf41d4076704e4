// 1,000 sliced images (a 16-pixel sprite with 4-pixel borders, each image 20 x 20 units) on an
// overlay canvas, recoloured every frame: the managed graphics queued by their colour change and
// rebuilt through the canvas rebuild registry's pass, their grids written into the shared work
// mesh and handed to their canvas renderers, against a plain loop that builds the same 36-vertex
// grids from each rect transform's rectangle and hands them to the same native canvas renderers
// through one mesh.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/TestSupport/UIManagedWorld.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UIImage.h"
#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;

// Measures recolouring a fixed grid of images, once through the managed rebuild pass and once by
// filling the vertex arrays by hand. MakeScene builds the objects once and both benchmarks reach
// them through g_Scene, so they update the same canvas renderers. The managed path only sets
// colours and then runs the canvas pass; the plain path fills a SlicedGrid, writes it to the one
// shared mesh and hands that over, image by image. The hooks in main start the UI world before the
// scene is made and stop it after the scene is deleted.
constexpr int kImageCount = 1000;
constexpr float kImageSize = 20.0f;
constexpr float kSpritePixels = 16.0f;
constexpr float kBorderPixels = 4.0f;

struct Scene
{
    // The pointers below refer to objects obtained from this maker; deleting a Scene does not
    // delete them one by one.
    std::unique_ptr<UIObjectMaker> made = std::make_unique<UIObjectMaker>();
    std::vector<Api::UI::Image*> images;
    std::vector<RectTransform*> rects;
    std::vector<UI::CanvasRenderer*> renderers;
    Mesh* plainMesh = nullptr;
};
Scene* g_Scene = nullptr;

void MakeScene()
{
    g_Scene = new Scene;
    UIObjectMaker& made = *g_Scene->made;
    GameObject& canvasObject = made.Node("canvas", nullptr);
    UI::Canvas& canvas = made.Produce<UI::Canvas>();
    canvas.SetFieldsForEditing(UI::Canvas::kScreenSpaceOverlay, 100.0f, false, false, 0.0f);
    AddComponent(canvasObject, canvas);
    const Rectf whole(0, 0, kSpritePixels, kSpritePixels);
    Api::Sprite* sprite =
        made.Sprite({whole, Vector4f(kBorderPixels, kBorderPixels, kBorderPixels, kBorderPixels), 100.0f, whole, {}},
                    int32_t(kSpritePixels), int32_t(kSpritePixels), false);
    for (int i = 0; i < kImageCount; ++i)
    {
        GameObject& node = made.Node("image", &canvasObject);
        RectTransform& rect = *node.QueryComponent<RectTransform>();
        rect.SetSizeDelta(Vector2f(kImageSize, kImageSize));
        // 40 columns and 25 rows, 22 units apart, leave a 2-unit gap between the 20-unit images.
        // Image 0 is at (-440, -275), image 41 at (-418, -253) and image 999 at (418, 253).
        rect.SetAnchoredPosition(Vector2f(float(i % 40) * 22.0f - 440.0f, float(i / 40) * 22.0f - 275.0f));
        UI::CanvasRenderer& renderer = made.Produce<UI::CanvasRenderer>();
        AddComponent(node, renderer);
        auto* image = made.Script<Api::UI::Image>(node);
        image->set_sprite(sprite);
        image->set_kind(Api::UI::ImageKind::Sliced);
        // The three vectors grow together, so one index means the same node in each.
        // BM_PlainSlicedFill relies on this when it pairs rects with renderers.
        g_Scene->images.push_back(image);
        g_Scene->rects.push_back(&rect);
        g_Scene->renderers.push_back(&renderer);
    }
    g_Scene->plainMesh = &made.Produce<Mesh>();
    // The first pass builds everything once.
    Api::Canvas::SendWillRenderCanvases();
}

Api::Color FrameColour(int64_t frame)
{
    // Odd and even frames swap red and blue, so consecutive frames of a run differ and each
    // set_color brings a real change. The callers increment first, so a run starts with frame 1
    // and the second colour.
    return frame % 2 == 0 ? Api::Color{1.0f, 0.5f, 0.25f, 1.0f} : Api::Color{0.25f, 0.5f, 1.0f, 1.0f};
}

void BM_GraphicRebuild(benchmark::State& state)
{
    int64_t frame = 0;
    int32_t queued = 0;
    for (auto _ : state)
    {
        const Api::Color colour = FrameColour(++frame);
        for (Api::UI::Image* image : g_Scene->images)
            image->set_color(colour);
        // Read after the colour changes and before the pass, while the queue still holds what they
        // added. Each iteration overwrites the figure, so the counter shows the last one.
        queued = Api::UI::CanvasRebuildRegistry::get_instance()->graphicQueue->get_Count();
        Api::Canvas::SendWillRenderCanvases();
    }
    // The graphics each pass rebuilt.
    state.counters["queued"] = double(queued);
}
BENCHMARK(BM_GraphicRebuild)->Unit(benchmark::kMicrosecond);

// The streams the vertex helper writes for one sliced grid, filled as it fills them.
struct SlicedGrid
{
    // Nine quads with four vertices of their own give 36 vertices, and six indices a quad give 54.
    // Normals, tangents, indices and the zero coordinates are set once by the constructor; Fill
    // rewrites only positions, colours and uv0.
    Vector3f positions[36];
    ColorRGBA32 colours[36];
    Vector2f uv0[36];
    Vector2f uvZero[36] = {};
    Vector3f normals[36];
    Vector4f tangents[36];
    uint16_t indices[54];

    SlicedGrid()
    {
        for (int v = 0; v < 36; ++v)
        {
            normals[v] = Vector3f(0.0f, 0.0f, -1.0f);
            tangents[v] = Vector4f(1.0f, 0.0f, 0.0f, -1.0f);
        }
        for (int q = 0; q < 9; ++q)
        {
            const uint16_t s = uint16_t(4 * q);
            // Two triangles sharing the diagonal from corner 0 to corner 2: quad 2 gives 8, 9, 10,
            // 10, 11, 8. The casts are needed because s + 1 is an int, which braces will not
            // narrow to uint16_t.
            const uint16_t quad[6] = {s, uint16_t(s + 1), uint16_t(s + 2), uint16_t(s + 2), uint16_t(s + 3), s};
            for (int k = 0; k < 6; ++k)
                indices[6 * q + k] = quad[k];
        }
    }
    void Fill(const Rectf& r, ColorRGBA32 colour)
    {
        // The sprite's and the canvas's 100 pixels per unit: a border pixel is a unit.
        const float b = kBorderPixels;
        // With x = -10 and width 20 the cuts fall at -10, -6, 6 and 10, and the texture cuts at 0,
        // 0.25, 0.75 and 1. Corners thus keep their size while the middle 8 pixels stretch over 12
        // units. A side shorter than 8 units would make the inner cuts cross.
        const float xs[4] = {r.x, r.x + b, r.x + r.width - b, r.x + r.width};
        const float ys[4] = {r.y, r.y + b, r.y + r.height - b, r.y + r.height};
        const float inner = kBorderPixels / kSpritePixels;
        const float us[4] = {0.0f, inner, 1.0f - inner, 1.0f};
        int v = 0;
        // Cells go column by column, and v runs on across them: the cell at x = 1, y = 2 is quad 5
        // and takes vertices 20 to 23. This numbering has to match the constructor's indices.
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
            {
                const float px[4] = {xs[x], xs[x], xs[x + 1], xs[x + 1]};
                const float py[4] = {ys[y], ys[y + 1], ys[y + 1], ys[y]};
                const float pu[4] = {us[x], us[x], us[x + 1], us[x + 1]};
                // The vertical coordinates also come from us, which works because the sprite is
                // square with equal borders on all sides.
                const float pv[4] = {us[y], us[y + 1], us[y + 1], us[y]};
                for (int c = 0; c < 4; ++c, ++v)
                {
                    positions[v] = Vector3f(px[c], py[c], 0.0f);
                    colours[v] = colour;
                    uv0[v] = Vector2f(pu[c], pv[c]);
                }
            }
    }
    void WriteTo(Mesh& mesh) const
    {
        // The mesh still holds the previous image's grid, so it is cleared first. The bounds come
        // last because they are derived from the positions just written.
        mesh.Clear(false);
        mesh.SetVertices(positions, 36);
        mesh.SetColors(colours, 36);
        // Passes the vectors as a run of floats, two per vertex, which relies on Vector2f being
        // exactly two packed floats.
        mesh.SetUV(0, &uv0[0].x, 2, 36);
        for (int set = 1; set < 4; ++set)
            mesh.SetUV(set, &uvZero[0].x, 2, 36);
        mesh.SetNormals(normals, 36);
        mesh.SetTangents(tangents, 36);
        mesh.SetIndices(indices, 54, 0, 0, 0, 0);
        mesh.RecalculateBounds();
    }
};

void BM_PlainSlicedFill(benchmark::State& state)
{
    SlicedGrid grid;
    int64_t frame = 0;
    for (auto _ : state)
    {
        const Api::Color c = FrameColour(++frame);
        // The casts truncate: 0.5 becomes 127 (from 127.5) and 0.25 becomes 63 (from 63.75).
        const ColorRGBA32 colour(uint8_t(c.r * 255.0f), uint8_t(c.g * 255.0f), uint8_t(c.b * 255.0f),
                                 uint8_t(c.a * 255.0f));
        for (int i = 0; i < kImageCount; ++i)
        {
            grid.Fill(g_Scene->rects[size_t(i)]->GetRect(), colour);
            grid.WriteTo(*g_Scene->plainMesh);
            // This must follow its own WriteTo within the same step, because the next image
            // overwrites the shared mesh.
            g_Scene->renderers[size_t(i)]->SetMesh(g_Scene->plainMesh);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainSlicedFill)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    RuntimeBenchmarkHooks hooks;
    hooks.setUp = []
    {
        if (!StartManagedUIWorld())
            return false;
        MakeScene();
        return true;
    };
    hooks.tearDown = []
    {
        // If setUp returned false before MakeScene, g_Scene is still null and the delete does
        // nothing.
        delete g_Scene;
        StopManagedUIWorld();
    };
    return RunBenchmarksInRuntime(argc, argv, hooks);
}

#include "Modules/UI/Canvas/CanvasBatchOutput.h"

#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Modules/UI/Canvas/CanvasTestFixture.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
struct Box
{
    float x0, y0, x1, y1;
};

class CanvasBatchBuildTest : public CanvasTest
{
  protected:
    void TearDown() override
    {
        output.Release();
        for (UI::CanvasInstruction& instruction : instructions)
            ReleaseSharedMeshData(instruction.mesh);
        instructions.clear();
        CanvasTest::TearDown();
    }

    // A mesh of `vertexCount` vertices on the unit square's corners and one sub-mesh of
    // triangles over them.
    Mesh& Geometry(uint32_t vertexCount)
    {
        Mesh& mesh = Produce<Mesh>();
        std::vector<Vector3f> points(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i)
            points[i] = Vector3f(float(i % 2), float(i / 2 % 2), 0.0f);
        mesh.SetVertices(points.data(), vertexCount);
        std::vector<uint16_t> indices;
        for (uint32_t i = 0; i + 2 < vertexCount; i += 4)
        {
            const uint16_t q[6] = {uint16_t(i),
                                   uint16_t(i + 1),
                                   uint16_t(i + 2),
                                   uint16_t(i + 2),
                                   uint16_t(i + 3 < vertexCount ? i + 3 : i),
                                   uint16_t(i)};
            indices.insert(indices.end(), q, q + 6);
        }
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, 0, 0, 0);
        return mesh;
    }

    // An instruction drawing the mesh with the material, placed on `box` of the canvas.
    UI::CanvasInstruction& Add(Mesh& mesh, Material& material, Box box)
    {
        UI::CanvasInstruction& instruction = instructions.emplace_back();
        instruction.mesh = mesh.AcquireSharedMeshData();
        instruction.subMeshes[0] = instruction.mesh->subMeshes[0];
        instruction.materials[0] = material.GetInstanceID();
        instruction.drawCount = 1;
        instruction.instructionIndex = int32_t(instructions.size() - 1);
        instruction.matrix.SetTranslate(Vector3f(box.x0, box.y0, 0.0f));
        instruction.localBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(box.x1 - box.x0, box.y1 - box.y0, 0));
        instruction.UpdateCanvasBounds();
        return instruction;
    }

    void Build(float alpha = 1.0f)
    {
        UI::CanvasBatchSettings settings;
        settings.alpha = alpha;
        for (const UI::CanvasInstruction& instruction : instructions)
        {
            settings.vertexTotal += instruction.subMeshes[0].vertexCount;
            settings.indexTotal += instruction.subMeshes[0].indexCount;
        }
        output.Build(instructions.data(), uint32_t(instructions.size()), settings);
        output.Wait();
    }

    // "material:index count,index count ..." per run.
    std::vector<std::string> Runs() const
    {
        std::vector<std::string> runs;
        for (const UI::CanvasDrawRun& run : output.GetRuns())
        {
            std::string text = run.materialID == uint32_t(first->GetInstanceID()) ? "first:" : "second:";
            for (uint32_t b = 0; b < run.batchCount; ++b)
                text += (b ? "," : "") + std::to_string(output.GetBatches()[run.firstBatch + b].range.indexCount);
            runs.push_back(text);
        }
        return runs;
    }

    ScopedMainRecordingDevice device;
    std::vector<UI::CanvasInstruction> instructions;
    UI::CanvasBatchOutput output;
    Material* first = nullptr;
    Material* second = nullptr;
};

TEST_F(CanvasBatchBuildTest, DepthsFollowOverlapAndBatchesJoinCompatibleElements)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<bool, Box>> elements; // first material?, box
        std::vector<std::string> runs;
    };
    const std::vector<Case> cases = {
        {"apart, another material between",
         {{true, {0, 0, 10, 10}}, {false, {20, 0, 30, 10}}, {true, {40, 0, 50, 10}}},
         {"first:12", "second:6"}},
        {"over text of another material",
         {{false, {0, 0, 10, 10}}, {true, {5, 5, 15, 15}}, {true, {40, 0, 50, 10}}},
         {"first:6", "second:6", "first:6"}},
        {"touching edges do not overlap",
         {{true, {0, 0, 10, 10}}, {false, {10, 0, 20, 10}}, {true, {20, 0, 30, 10}}},
         {"first:12", "second:6"}},
        {"same material overlapping shares a batch", {{true, {0, 0, 10, 10}}, {true, {5, 5, 15, 15}}}, {"first:12"}},
    };
    Mesh& quad = Geometry(4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        first = &Produce<Material>();
        second = &Produce<Material>();
        if (first->GetInstanceID() > second->GetInstanceID())
            std::swap(first, second); // the sort puts the lower id first
        for (const auto& [isFirst, box] : c.elements)
            Add(quad, isFirst ? *first : *second, box);
        Build();
        EXPECT_EQ(Runs(), c.runs);
        output.Release();
        for (UI::CanvasInstruction& instruction : instructions)
            ReleaseSharedMeshData(instruction.mesh);
        instructions.clear();
    }
}

TEST_F(CanvasBatchBuildTest, ANonFlatElementKeepsItsHierarchyPlaceAndSplitsTheBatchesAroundIt)
{
    first = &Produce<Material>();
    second = &Produce<Material>();
    if (first->GetInstanceID() > second->GetInstanceID())
        std::swap(first, second);
    Mesh& quad = Geometry(4);
    Add(quad, *first, {0, 0, 10, 10});
    Add(quad, *second, {20, 0, 30, 10}).flat = 0;
    Add(quad, *first, {40, 0, 50, 10});
    Build();
    EXPECT_EQ(Runs(), (std::vector<std::string>{"first:6", "second:6", "first:6"}))
        << "the elements apart still draw in hierarchy order around the rotated one";
}

TEST_F(CanvasBatchBuildTest, DifferentClipRectanglesNeverMerge)
{
    first = &Produce<Material>();
    Mesh& quad = Geometry(4);
    Add(quad, *first, {0, 0, 10, 10}).clipping = 1;
    Add(quad, *first, {20, 0, 30, 10}).clipping = 1;
    instructions[1].clipRect = Rectf(0, 0, 5, 5);
    Add(quad, *first, {40, 0, 50, 10}).clipping = 1;
    instructions[2].clipRect = Rectf(0, 0, 5, 5);
    Build();
    EXPECT_EQ(Runs(), (std::vector<std::string>{"first:6,12"}));
}

TEST_F(CanvasBatchBuildTest, SeventyThousandVerticesGiveTwoBatchesOfOneRun)
{
    first = &Produce<Material>();
    Mesh& big = Geometry(10000);
    for (int i = 0; i < 7; ++i)
        Add(big, *first, {float(20 * i), 0, float(20 * i + 10), 10});
    Build();
    ASSERT_EQ(output.GetRuns().size(), 1u);
    ASSERT_EQ(output.GetUsedBatchCount(), 2u);
    EXPECT_EQ(output.GetBatches()[0].range.vertexCount, 60000u);
    EXPECT_EQ(output.GetBatches()[1].range.vertexCount, 10000u);
    EXPECT_EQ(output.GetBatches()[1].range.baseVertex, 60000);
    EXPECT_EQ(output.GetBatches()[1].range.firstIndexByte, 2 * 6 * big.GetSharedMeshData().subMeshes[0].indexCount);
}

TEST_F(CanvasBatchBuildTest, ElementTooLargeForOneBatchIsSkippedWithAWarning)
{
    first = &Produce<Material>();
    Add(Geometry(65536), *first, {0, 0, 10, 10});
    Add(Geometry(4), *first, {20, 0, 30, 10});
    LogCapture log;
    Build();
    EXPECT_EQ(Runs(), (std::vector<std::string>{"first:6"}));
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("65536 vertices"), std::string::npos) << entries[0].message;
}

TEST_F(CanvasBatchBuildTest, GeometryIsWrittenTransformedWithIndicesInsideItsBatch)
{
    first = &Produce<Material>();
    Mesh& quad = Geometry(4);
    Add(quad, *first, {0, 0, 10, 10});
    Add(quad, *first, {100, 50, 110, 60}).color = ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f);
    Build(0.5f);
    ASSERT_NE(output.GetGeometryBuffers(), nullptr);
    const auto& vertices = static_cast<RecordingGfxBuffer*>(output.GetGeometryBuffers()->vertexBuffer)->bytes;
    const auto& indices = static_cast<RecordingGfxBuffer*>(output.GetGeometryBuffers()->indexBuffer)->bytes;
    ASSERT_EQ(output.GetStride(), 24u);
    ASSERT_EQ(vertices.size(), 8u * 24u);
    float position[3];
    std::memcpy(position, vertices.data() + 5 * 24, sizeof(position));
    EXPECT_EQ(position[0], 101.0f);
    EXPECT_EQ(position[1], 50.0f);
    const uint8_t* color = vertices.data() + 5 * 24 + 12;
    EXPECT_EQ(color[1], 128) << "green x 0.5";
    EXPECT_EQ(color[3], 128) << "alpha x canvas alpha 0.5";
    std::vector<uint16_t> written(indices.size() / 2);
    std::memcpy(written.data(), indices.data(), indices.size());
    EXPECT_EQ(written, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
}

TEST_F(CanvasBatchBuildTest, CanvasUpdateBuildsItsRendererQuadsAndReusesItsBuffers)
{
    first = &Produce<Material>();
    Mesh& quad = Geometry(4);
    GameObject& canvasObject = MakeObject("Canvas");
    UI::Canvas& canvas = AddCanvas(canvasObject, UI::Canvas::kScreenSpaceOverlay);
    std::vector<UI::CanvasRenderer*> renderers;
    for (const char* name : {"A", "B"})
    {
        UI::CanvasRenderer& renderer = Produce<UI::CanvasRenderer>();
        ASSERT_TRUE(AddComponent(MakeObject(name, &canvasObject), renderer));
        renderer.SetMesh(&quad);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(first, 0);
        renderers.push_back(&renderer);
    }
    canvas.UpdateBatches(false);
    canvas.WaitForBatches();
    const UI::CanvasBatchOutput& built = canvas.GetBatchOutput();
    ASSERT_EQ(built.GetRuns().size(), 1u);
    ASSERT_EQ(built.GetUsedBatchCount(), 1u);
    EXPECT_EQ(built.GetBatches()[0].range.indexCount, 12u) << "the two quads overlap but share a material";
    ASSERT_NE(built.GetGeometryBuffers(), nullptr);
    const CanvasMeshBuffers* buffers = built.GetGeometryBuffers();
    const auto& bytes = static_cast<RecordingGfxBuffer*>(buffers->vertexBuffer)->bytes;
    EXPECT_EQ(bytes[7 * 24 + 12 + 1], 255) << "B's last vertex is white";

    renderers[1]->SetColor(ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f));
    canvas.UpdateBatches(false);
    canvas.WaitForBatches();
    EXPECT_EQ(built.GetGeometryBuffers(), buffers) << "rebuilt in place";
    EXPECT_EQ(bytes[7 * 24 + 12 + 1], 0) << "B's colour reached its vertices";

    UI::CanvasGroup& group = AddGroup(canvasObject, 0.0f);
    (void)group;
    canvas.SetRebuildFlags(UI::Canvas::kRebuildBatches);
    canvas.UpdateBatches(false);
    canvas.WaitForBatches();
    EXPECT_EQ(built.GetUsedBatchCount(), 0u) << "a canvas of alpha 0 draws nothing";
}
} // namespace

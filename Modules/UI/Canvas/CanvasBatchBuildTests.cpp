/*
 * Feeds hand-made canvas instructions to the batch builder and compares the resulting runs,
 * batches and buffer bytes with expected values. Most tests place elements with Add, call Build,
 * which also waits for the jobs, and then read the fixture's output as short strings or as raw
 * bytes from the recording device's buffers. One test goes through a real canvas and its renderers
 * instead, and one generates thousands of elements and compares hashes. The instructions hold
 * references on shared mesh data, so the output is released first and those references after it.
 * The last test checks that the job functions abort when called outside a job.
 */
#include "Modules/UI/Canvas/CanvasBatchOutput.h"

#include "Modules/UI/Canvas/CanvasBatchJobs.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Modules/UI/Canvas/CanvasTestFixture.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// An element's rectangle on the canvas. The lower corner becomes the instruction's translation and
// the difference of the corners its local bounds.
struct Box
{
    float x0, y0, x1, y1;
};

class CanvasBatchBuildTest : public CanvasTest
{
  protected:
    // The output goes before the mesh references of the instructions it was built from, and both
    // go before the base fixture tears down.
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
        // The corners repeat every four vertices: (0,0), (1,0), (0,1), (1,1). Vertex 5 is
        // therefore at (1,0) and vertex 9999 at (1,1), which the position checks below count on.
        for (uint32_t i = 0; i < vertexCount; ++i)
            points[i] = Vector3f(float(i % 2), float(i / 2 % 2), 0.0f);
        mesh.SetVertices(points.data(), vertexCount);
        std::vector<uint16_t> indices;
        // Each group of four vertices gives six indices, so 4 vertices make 6 indices and 10000
        // make 15000. With three vertices left over, the missing fourth index falls back to the
        // group's first and the second triangle is degenerate; one or two left over get no
        // triangles.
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
        // The returned reference is good only until the next Add, which may move the vector's
        // elements. Tests write through it at once or go through the instructions vector later.
        UI::CanvasInstruction& instruction = instructions.emplace_back();
        // Takes a reference on the mesh data. Whoever clears the instructions has to release it,
        // which is TearDown or the end of a test's case loop.
        instruction.mesh = mesh.AcquireSharedMeshData();
        instruction.subMeshes[0] = instruction.mesh->subMeshes[0];
        instruction.materials[0] = material.GetInstanceID();
        instruction.drawCount = 1;
        instruction.instructionIndex = int32_t(instructions.size() - 1);
        instruction.matrix.SetTranslate(Vector3f(box.x0, box.y0, 0.0f));
        // The bounds have the size of the box while the mesh stays a unit square. Overlap is thus
        // decided by the box, but written vertices reach only one unit from its lower corner.
        instruction.localBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(box.x1 - box.x0, box.y1 - box.y0, 0));
        instruction.UpdateCanvasBounds();
        return instruction;
    }

    // Builds from the instructions added so far and returns with the jobs finished, so tests can
    // read the output straight away. Only sub-mesh 0 is counted, which matches Add; elements with
    // two parts need their own totals.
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
        // A run of the first material with one batch of a quad and another of two quads reads
        // "first:6,12". The material in `first` must be set before this is called.
        std::vector<std::string> runs;
        for (const UI::CanvasDrawRun& run : output.GetRuns())
        {
            // Whatever is not the first material is labelled "second:", so the label is only
            // meaningful in tests that use no third material.
            std::string text = run.materialID == uint32_t(first->GetInstanceID()) ? "first:" : "second:";
            for (uint32_t b = 0; b < run.batchCount; ++b)
                text += (b ? "," : "") + std::to_string(output.GetBatches()[run.firstBatch + b].range.indexCount);
            runs.push_back(text);
        }
        return runs;
    }

    // Declared before the output so that it is destroyed after it: the output's buffers belong to
    // this device.
    ScopedMainRecordingDevice device;
    std::vector<UI::CanvasInstruction> instructions;
    UI::CanvasBatchOutput output;
    // Tests with a single material leave `second` null.
    Material* first = nullptr;
    Material* second = nullptr;
};

// Elements that do not overlap share a depth and are sorted by material there; an element over
// another material's element goes to a later depth. In the second case the third box is apart, so
// it sorts to the bottom before the second material's box, and the overlapping box comes last:
// three runs of 6 indices. In the third case the boxes meet at x = 10 and x = 20 without
// overlapping, so the outer two still join.
TEST_F(CanvasBatchBuildTest, DepthsFollowOverlapAndBatchesJoinCompatibleElements)
{
    struct Case
    {
        const char* name;
        // True picks `first`, false picks `second`.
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
    // One quad has 6 indices, so an expected count of 12 means two elements in one batch.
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
        // The instructions belong to the fixture and outlive the case. Without this cleanup the
        // next case would build on top of the previous one's elements.
        output.Release();
        for (UI::CanvasInstruction& instruction : instructions)
            ReleaseSharedMeshData(instruction.mesh);
        instructions.clear();
    }
}

// The boxes and materials are arranged as in the "apart" case above, which gives "first:12" and
// "second:6". With the middle element not flat, the outer two may not join across it.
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

// The three elements share a material and therefore a run, but a change of clip rectangle starts a
// new batch in it. The first element keeps its default rectangle and stands alone with 6 indices;
// the other two have equal rectangles and merge into 12.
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

// Indices are 16 bits wide, so a batch cannot span all 70000 vertices. Six meshes of 10000 fit in
// the first batch and the seventh starts the second one at base vertex 60000. Its indices begin
// after 6 x 15000 two-byte indices, at byte 180000.
TEST_F(CanvasBatchBuildTest, SeventyThousandVerticesGiveTwoBatchesOfOneRun)
{
    first = &Produce<Material>();
    Mesh& big = Geometry(10000);
    for (int i = 0; i < 7; ++i)
        Add(big, *first, {float(20 * i), 0, float(20 * i + 10), 10});
    Build();
    ASSERT_EQ(output.GetRuns().size(), 1u);
    // Fatal, because the lines below index both batches.
    ASSERT_EQ(output.GetUsedBatchCount(), 2u);
    EXPECT_EQ(output.GetBatches()[0].range.vertexCount, 60000u);
    EXPECT_EQ(output.GetBatches()[1].range.vertexCount, 10000u);
    EXPECT_EQ(output.GetBatches()[1].range.baseVertex, 60000);
    EXPECT_EQ(output.GetBatches()[1].range.firstIndexByte, 2 * 6 * big.GetSharedMeshData().subMeshes[0].indexCount);
    // A build this large goes through jobs; its geometry is written as a small one's is.
    ASSERT_NE(output.GetGeometryBuffers(), nullptr);
    const auto& vertices = static_cast<RecordingGfxBuffer*>(output.GetGeometryBuffers()->vertexBuffer)->bytes;
    const auto& indices = static_cast<RecordingGfxBuffer*>(output.GetGeometryBuffers()->indexBuffer)->bytes;
    ASSERT_EQ(vertices.size(), 70000u * 24u);
    // Vertex 69999 is the last one of the seventh mesh: corner (1,1) moved by the box's x of 120,
    // which gives 121 and 1.
    float last[3];
    std::memcpy(last, vertices.data() + 69999 * 24, sizeof(last));
    EXPECT_EQ(last[0], 121.0f);
    EXPECT_EQ(last[1], 1.0f);
    uint16_t secondBatch[3];
    std::memcpy(secondBatch, indices.data() + output.GetBatches()[1].range.firstIndexByte, sizeof(secondBatch));
    EXPECT_EQ(secondBatch[0], 0) << "indices count from the batch's base vertex";
    EXPECT_EQ(secondBatch[2], 2);
}

// Destroying a canvas renderer waits for the canvas's jobs with the object table locked, so the
// jobs must not need that lock to tell loaded materials from gone ones.
TEST_F(CanvasBatchBuildTest, BatchesFinishWhileTheObjectTableIsLockedAndSkipMaterialsNotLoaded)
{
    // All objects are produced before the lock is taken. Between lock and unlock only the build
    // and its wait run, so a job that needed the lock would leave this thread waiting in Build
    // instead of failing an expectation.
    first = &Produce<Material>();
    Add(Geometry(4), *first, {0, 0, 10, 10});
    // An id that no loaded material has. The element is dropped and its neighbours join, hence 12
    // indices and not 18.
    Add(Geometry(4), *first, {20, 0, 30, 10}).materials[0] = 2147483646;
    Add(Geometry(4), *first, {40, 0, 50, 10});
    LockObjectCreation();
    Build();
    UnlockObjectCreation();
    EXPECT_EQ(Runs(), (std::vector<std::string>{"first:12"}));
}

// With 65536 vertices the highest index, 65535, would still fit in 16 bits, yet the element is
// refused. The small element after it is built as usual, so one oversized element does not stop
// the build.
TEST_F(CanvasBatchBuildTest, ElementTooLargeForOneBatchIsSkippedWithAWarning)
{
    first = &Produce<Material>();
    Add(Geometry(65536), *first, {0, 0, 10, 10});
    Add(Geometry(4), *first, {20, 0, 30, 10});
    // Starts just before the build, so the single entry expected below comes from the build and
    // not from the setup.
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
    // Vertex 5 is the second quad's corner (1,0) moved by (100,50).
    std::memcpy(position, vertices.data() + 5 * 24, sizeof(position));
    EXPECT_EQ(position[0], 101.0f);
    EXPECT_EQ(position[1], 50.0f);
    // The colour follows the 12 bytes of position, one byte per channel. The quad has no colours
    // of its own and counts as white, so green is 255 x 0.5 = 127.5, stored as 128; alpha gets the
    // same value from the canvas alpha.
    const uint8_t* color = vertices.data() + 5 * 24 + 12;
    EXPECT_EQ(color[1], 128) << "green x 0.5";
    EXPECT_EQ(color[3], 128) << "alpha x canvas alpha 0.5";
    std::vector<uint16_t> written(indices.size() / 2);
    std::memcpy(written.data(), indices.data(), indices.size());
    // Both quads are in one batch, so the second one's indices are shifted by the four vertices
    // before it.
    EXPECT_EQ(written, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
}

// Covers the way from renderer components to buffers, with three updates of the same canvas: the
// first build, a colour change and a group of alpha 0.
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
    // No flags are set here: a new canvas starts with both rebuild flags, so its first update
    // collects the renderers and builds.
    canvas.UpdateBatches(false);
    canvas.WaitForBatches();
    const UI::CanvasBatchOutput& built = canvas.GetBatchOutput();
    ASSERT_EQ(built.GetRuns().size(), 1u);
    ASSERT_EQ(built.GetUsedBatchCount(), 1u);
    EXPECT_EQ(built.GetBatches()[0].range.indexCount, 12u) << "the two quads overlap but share a material";
    ASSERT_NE(built.GetGeometryBuffers(), nullptr);
    const CanvasMeshBuffers* buffers = built.GetGeometryBuffers();
    // This refers to the buffer's live contents. After the second build it shows the new bytes
    // without being fetched again, provided the build kept its buffers, which is checked first.
    const auto& bytes = static_cast<RecordingGfxBuffer*>(buffers->vertexBuffer)->bytes;
    // Vertex 7 is B's fourth, and the offset 12 + 1 selects its green byte. The colour set next
    // has green 0, so this byte has to go from 255 to 0.
    EXPECT_EQ(bytes[7 * 24 + 12 + 1], 255) << "B's last vertex is white";

    renderers[1]->SetColor(ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f));
    // No rebuild flag is set by the test; the renderer's colour change has to reach the canvas by
    // itself.
    canvas.UpdateBatches(false);
    canvas.WaitForBatches();
    EXPECT_EQ(built.GetGeometryBuffers(), buffers) << "rebuilt in place";
    EXPECT_EQ(bytes[7 * 24 + 12 + 1], 0) << "B's colour reached its vertices";

    UI::CanvasGroup& group = AddGroup(canvasObject, 0.0f);
    (void)group;
    // Requests the batch build alone, without collecting again. The group's alpha must then be
    // taken in by the build step.
    canvas.SetRebuildFlags(UI::Canvas::kRebuildBatches);
    canvas.UpdateBatches(false);
    canvas.WaitForBatches();
    EXPECT_EQ(built.GetUsedBatchCount(), 0u) << "a canvas of alpha 0 draws nothing";
}

// A fixed pseudo-random canvas of several thousand elements: overlapping and touching boxes, three
// materials and one not loaded, textures, clip rectangles, rotated and culled elements, nested
// markers, zero alpha and two sub-meshes. The runs, batches, bounds and written bytes of each
// case were taken from a build that scanned every cell's entries in full; any change to depths,
// sort, batching or writing shows here.
TEST_F(CanvasBatchBuildTest, AVariedCanvasBuildsTheSameBatchesAndBytes)
{
    struct Case
    {
        const char* name;
        uint32_t count;
        float area;
        uint32_t channelFlags;
        // Some boxes far out, infinite, NaN or without width.
        bool unusual;
        int32_t colorSpace;
        uint64_t runsHash, vertexHash, indexHash;
    };
    const Case cases[] = {
        {"spread, position colour and coordinates", 3000, 600.0f, 0, false, kGammaColorSpace, 0xcb66e76af8a90a68ull,
         0xd690fedc42799431ull, 0x85bb62aee72cd995ull},
        {"dense, every channel, linear", 2500, 120.0f, 31, false, kLinearColorSpace, 0x9274470a03286f57ull,
         0x73cbf15157ea899aull, 0x383f87ae6889d155ull},
        {"unusual boxes", 1500, 200.0f, 0, true, kGammaColorSpace, 0x6a137c401fdc9371ull, 0xcd46c85a63e12839ull,
         0x2ceb8202f2a20b5full},
        {"small", 40, 60.0f, 8, false, kGammaColorSpace, 0x7e5987f1c4410a27ull, 0xd1cd0ba3f29ce545ull,
         0xb44c9305e0ba31ffull},
    };
    Material* materials[3] = {&Produce<Material>(), &Produce<Material>(), &Produce<Material>()};
    // Elements at one depth are ordered by material id, so the hashed runs depend on which
    // material has the lowest id. Sorting ties the letters a, b and c to that order, whatever ids
    // the materials were given.
    std::sort(materials, materials + 3,
              [](Material* a, Material* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    first = materials[0];
    second = materials[1];
    // Eight vertices in two sub-meshes, with colours, normals, tangents and two coordinate sets.
    Mesh& mesh = Produce<Mesh>();
    std::vector<Vector3f> points, normals;
    std::vector<Vector4f> tangents;
    std::vector<ColorRGBA32> colors;
    std::vector<float> uv0, uv1;
    for (int i = 0; i < 8; ++i)
    {
        // Vertices 4 to 7 lie on the same corners as 0 to 3. The two sub-meshes differ in their
        // colours, tangents and coordinates, so mixing them up changes the vertex bytes.
        points.emplace_back(float(i % 2), float(i / 2 % 2), 0.0f);
        normals.emplace_back(0.0f, float(i % 3) * 0.5f, -1.0f);
        tangents.emplace_back(1.0f, 0.0f, float(i) * 0.25f, i % 2 ? 1.0f : -1.0f);
        // The largest values, 210, 255, 107 and 249, all fit in a byte.
        colors.emplace_back(uint8_t(30 * i), uint8_t(255 - 20 * i), uint8_t(100 + i), uint8_t(200 + 7 * i));
        uv0.insert(uv0.end(), {float(i) * 0.125f, 1.0f - float(i) * 0.125f});
        uv1.insert(uv1.end(), {float(i), -float(i)});
    }
    mesh.SetVertices(points.data(), 8);
    mesh.SetNormals(normals.data(), 8);
    mesh.SetTangents(tangents.data(), 8);
    mesh.SetColors(colors.data(), 8);
    mesh.SetUV(0, uv0.data(), 2, 8);
    mesh.SetUV(1, uv1.data(), 2, 8);
    mesh.SetSubMeshCount(2, false);
    const uint16_t lower[6] = {0, 1, 2, 2, 3, 0};
    // The second sub-mesh's indices start at 4, not 0, so the writer has to rebase them as well as
    // shift them to the element's place in the batch.
    const uint16_t upper[6] = {4, 5, 6, 6, 7, 4};
    mesh.SetIndices(lower, 6, 0, 0, 0, 0);
    mesh.SetIndices(upper, 6, 1, 0, 0, 0);
    Mesh& plain = Geometry(4);

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetActiveColorSpace(c.colorSpace);
        // Restarted for each case, so a case's elements do not depend on the cases before it.
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t range)
        {
            // Unsigned overflow wraps as intended, and the low eight bits, the least random ones
            // of such a generator, are dropped. From 12345 the first seed is 87628868, which
            // shifted gives 342300; modulo 50 that is 0, so element 0 of each case is a nested
            // marker. The number and order of calls are part of the expected data: one more draw
            // changes all later elements and the hashes.
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % range;
        };
        UI::CanvasBatchSettings settings;
        settings.channelFlags = c.channelFlags;
        settings.alpha = 0.8f;
        instructions.reserve(c.count);
        for (uint32_t i = 0; i < c.count; ++i)
        {
            UI::CanvasInstruction& instruction = instructions.emplace_back();
            instruction.instructionIndex = int32_t(i);
            // A marker has no mesh and adds nothing to the totals. It also skips the remaining
            // draws, so the next element continues the sequence from here.
            if (next(50) == 0)
            {
                instruction.nestedMarker = 1;
                continue;
            }
            const bool twoParts = next(4) == 0;
            // A two-part element needs the mesh with two sub-meshes. For it the second draw is not
            // made at all, because the condition stops at its first half.
            instruction.mesh = (twoParts || next(2) == 0 ? mesh : plain).AcquireSharedMeshData();
            instruction.drawCount = twoParts ? 2 : 1;
            for (int k = 0; k < instruction.drawCount; ++k)
            {
                instruction.subMeshes[k] = instruction.mesh->subMeshes[size_t(k)];
                // Of the 13 values, 12 gives no material, 9 the third material, the remaining even
                // ones the first and the remaining odd ones the second: 6, 5, 1 and 1 values for
                // first, second, third and none.
                const uint32_t pick = next(13);
                instruction.materials[k] =
                    pick == 12 ? 0 : materials[pick % 3 == 0 && pick > 6 ? 2 : pick % 2]->GetInstanceID();
                // Counted for both parts and whether or not the build ends up drawing them, so the
                // totals are an upper bound of what is written.
                settings.vertexTotal += instruction.subMeshes[k].vertexCount;
                settings.indexTotal += instruction.subMeshes[k].indexCount;
            }
            instruction.textureID = int32_t(next(3)) * 7;
            instruction.alphaTextureID = int32_t(next(2));
            instruction.alphaOnlyTexture = next(9) == 0;
            float x = float(next(uint32_t(c.area)));
            float y = float(next(uint32_t(c.area)));
            // The width may be 0 in any case, while the height starts at 1; a height of 0 occurs
            // only among the unusual boxes.
            float w = float(next(30));
            float h = float(next(25) + 1);
            if (c.unusual)
            {
                const float inf = std::numeric_limits<float>::infinity();
                const float far[] = {1e12f, -3e9f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 0.0f};
                // Half of the ten values leave the box as it is. The draws in here happen only in
                // the unusual case, and case 2 makes one or two of them.
                switch (next(10))
                {
                case 0: x = far[next(6)]; break;
                case 1: y = far[next(6)]; break;
                case 2: w = next(2) ? 0.0f : far[next(6)]; break;
                case 3: h = 0.0f; break;
                case 4: w = 1e-3f; break;
                default: break;
                }
            }
            instruction.matrix.SetTranslate(Vector3f(x, y, 0.0f));
            // One element in five or so is squeezed to half its width. This comes before
            // UpdateCanvasBounds, as do the local bounds.
            instruction.matrix.Get(0, 0) = next(5) == 0 ? 0.5f : 1.0f;
            instruction.localBounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(w, h, 0));
            instruction.UpdateCanvasBounds();
            instruction.flat = next(40) != 0;
            instruction.cull = next(60) == 0;
            instruction.clipping = next(6) == 0;
            // Three possible left edges, so clipped neighbours sometimes share a rectangle and
            // sometimes do not. The draw is made for unclipped elements too.
            instruction.clipRect = Rectf(float(next(3)), 0.0f, 50.0f, 50.0f);
            // One draw after the other: the order of a call's arguments is the compiler's.
            const float red = float(next(5)) * 0.25f;
            const float blue = float(next(3)) * 0.5f;
            const float colorAlpha = next(30) == 0 ? 0.0f : 0.9f;
            instruction.color = ColorRGBAf(red, 1.0f, blue, colorAlpha);
            instruction.alpha = next(30) == 0 ? 0.0f : 1.0f;
        }
        output.Build(instructions.data(), uint32_t(instructions.size()), settings);
        output.Wait();

        // FNV-1a over the bytes, 64 bits wide.
        auto hash = [](const void* data, size_t size, uint64_t h = 14695981039346656037ull)
        {
            for (size_t i = 0; i < size; ++i)
                h = (h ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
            return h;
        };
        std::string runs;
        for (const UI::CanvasDrawRun& run : output.GetRuns())
        {
            // Markers are written as n and the materials as a, b or c in id order. A run of the
            // first material with one batch of 12 indices at byte 0, base vertex 0 and 8 vertices
            // reads "a12@0+0/8,;".
            const char name = run.nestedCanvas
                                  ? 'n'
                                  : char('a' + (run.materialID == uint32_t(materials[0]->GetInstanceID())   ? 0
                                                : run.materialID == uint32_t(materials[1]->GetInstanceID()) ? 1
                                                                                                            : 2));
            runs += name;
            for (uint32_t b = 0; b < run.batchCount; ++b)
            {
                const GfxDrawRange& range = output.GetBatches()[run.firstBatch + b].range;
                // Large enough: three unsigned numbers of up to 10 digits, a signed one of up to
                // 11 characters, four separators and the terminator take 46.
                char text[64];
                std::snprintf(text, sizeof(text), "%u@%u+%d/%u,", range.indexCount, range.firstIndexByte,
                              range.baseVertex, range.vertexCount);
                runs += text;
            }
            runs += ';';
        }
        const MinMaxAABB& bounds = output.GetBounds();
        char text[96];
        // Six significant digits, so the bounds are compared less finely than the vertex bytes.
        std::snprintf(text, sizeof(text), "%g %g %g %g", bounds.GetMin().x, bounds.GetMin().y, bounds.GetMax().x,
                      bounds.GetMax().y);
        runs += text;
        ASSERT_NE(output.GetGeometryBuffers(), nullptr);
        const auto& vertices = static_cast<RecordingGfxBuffer*>(output.GetGeometryBuffers()->vertexBuffer)->bytes;
        const auto& indices = static_cast<RecordingGfxBuffer*>(output.GetGeometryBuffers()->indexBuffer)->bytes;
        // On a mismatch the start of the text is printed, since a hash alone does not tell which
        // run changed.
        EXPECT_EQ(hash(runs.data(), runs.size()), c.runsHash) << runs.substr(0, 400);
        EXPECT_EQ(hash(vertices.data(), vertices.size()), c.vertexHash);
        EXPECT_EQ(hash(indices.data(), indices.size()), c.indexHash);

        output.Release();
        for (UI::CanvasInstruction& instruction : instructions)
            ReleaseSharedMeshData(instruction.mesh);
        instructions.clear();
    }
    // The colour space is global and would otherwise carry over from the last case into later
    // tests.
    SetActiveColorSpace(kUninitializedColorSpace);
}

// The build's job entries run only as jobs; the building thread calls the steps themselves.
TEST(CanvasBatchJobsDeathTest, JobEntriesOutsideAJobAbort)
{
    // Without asserts the entries would go on and use the null pointer they are given.
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // This style runs the test program again for the child instead of only forking, which matters
    // when other threads are already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<const char*, void (*)()> entries[] = {
        {"BuildElementsJob", [] { UI::BuildElementsJob(nullptr, 0); }},
        {"PrepareBatchesJob", [] { UI::PrepareBatchesJob(nullptr); }},
        {"WriteGeometryJob", [] { UI::WriteGeometryJob(nullptr); }},
        {"WriteRecordsJob", [] { UI::WriteRecordsJob(nullptr, 0); }},
    };
    for (const auto& [name, entry] : entries)
    {
        // The pattern demands the assert's own text and source file, so a crash on the null
        // argument does not pass. Any line number is accepted, but moving an entry to another file
        // needs a change here.
        EXPECT_DEATH(entry(),
                     "CanvasBatchJobs\\.cpp:[0-9]+: VORUN_ASSERT\\(IsRunningJob\\(\\)\\) failed: called outside a job")
            << name;
    }
}
} // namespace

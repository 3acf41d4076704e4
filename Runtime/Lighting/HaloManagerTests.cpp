/*
 * Checks the halo list and the geometry built from it. Entries are added, found and removed by
 * handle. PrepareHaloJobs filters them by layer and view depth and packs the survivors into
 * batches, and FillHaloBatchVertices turns a batch into vertex fans. The batch tests fill
 * HaloRenderBatch by hand, so the vertex math is checked without a list or a device. A block
 * returned by PrepareHaloJobs belongs to the caller until it goes to FreeHaloJobs.
 */
#include "Runtime/Lighting/HaloManager.h"

#include "Runtime/Culling/CullResults.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(HaloManagerTest, HandlesFollowTheLastEntryAndRemovalKeepsTheOrder)
{
    HaloList list;
    EXPECT_EQ(HaloManager::AddHalo(&list), 1);
    EXPECT_EQ(HaloManager::AddHalo(&list), 2);
    EXPECT_EQ(HaloManager::AddHalo(&list), 3);
    // The defaults are read before the removals below, since those change the container this
    // reference points into.
    const HaloEntry& added = list.entries.back();
    EXPECT_EQ(added.size, 1.0f);
    EXPECT_EQ(added.layerMask, 1u);
    EXPECT_EQ(added.color.a, 255);
    EXPECT_EQ(added.transform, nullptr);
    HaloManager::RemoveHalo(&list, 2);
    // An unknown handle is ignored: the list still holds handles 1 and 3 afterwards.
    HaloManager::RemoveHalo(&list, 42);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].handle, 1);
    EXPECT_EQ(list.entries[1].handle, 3);
    // A removed last entry's handle can come back.
    HaloManager::RemoveHalo(&list, 3);
    // Only handle 1 is left, so the next one is 1 + 1 = 2, although 2 was handed out before.
    // Owners must therefore forget a handle once they have removed it.
    EXPECT_EQ(HaloManager::AddHalo(&list), 2);
    EXPECT_EQ(HaloManager::FindHalo(&list, 3), nullptr);
    EXPECT_NE(HaloManager::FindHalo(&list, 1), nullptr);
    // Without a list the result is 0, the value Light keeps for having no halo.
    EXPECT_EQ(HaloManager::AddHalo(nullptr), 0);
}

TEST(HaloManagerTest, HandlesFollowTheLastEntrysHandle)
{
    HaloList list;
    EXPECT_EQ(HaloManager::AddHalo(&list), 1);
    HaloManager::AddHalo(&list);
    // The list holds two entries, so a handle derived from the count would be 3. Getting 6 shows
    // that it comes from the last entry's handle, 5.
    list.entries.back().handle = 5;
    EXPECT_EQ(HaloManager::AddHalo(&list), 6);
}

TEST(HaloManagerTest, NothingToRenderWithoutEntriesOrWithAReplacementShader)
{
    HaloList list;
    CullResults results;
    EXPECT_FALSE(HaloManager::HasHalosToRender(nullptr, nullptr));
    EXPECT_FALSE(HaloManager::HasHalosToRender(&list, nullptr));
    HaloManager::AddHalo(&list);
    // Missing cull results do not block rendering; only a replacement shader set in them does.
    EXPECT_TRUE(HaloManager::HasHalosToRender(&list, nullptr));
    EXPECT_TRUE(HaloManager::HasHalosToRender(&list, &results));
    results.replacementShader = 42;
    EXPECT_FALSE(HaloManager::HasHalosToRender(&list, &results));
}

TEST(HaloManagerTest, ColoursFadeOverTheLastRadius)
{
    const ColorRGBA32 color(200, 100, 255, 128);
    struct Case
    {
        float viewZ;
        // Brightness in 256ths, from 1 at one radius to 256 at two radii and beyond.
        uint32_t k;
    };
    // k = floor(-255 z / s - 255 + 0.5) + 1 with s = 2.
    const Case cases[] = {{-2.0f, 1}, {-3.0f, 129}, {-3.99f, 255}, {-4.0f, 256}, {-10.0f, 256}};
    for (const Case& c : cases)
    {
        const ColorRGBA32 faded = FadeHaloColor(color, c.viewZ, 2.0f);
        // Integer division truncates. At z = -3 the formula gives floor(382.5 - 255 + 0.5) + 1 =
        // 129, and 200 * 129 / 256 = 100. At z = -2 the factor is 1, which brings each channel
        // down to 0.
        EXPECT_EQ(faded.r, 200 * c.k / 256) << c.viewZ;
        EXPECT_EQ(faded.g, 100 * c.k / 256) << c.viewZ;
        EXPECT_EQ(faded.b, 255 * c.k / 256) << c.viewZ;
        EXPECT_EQ(faded.a, 128 * c.k / 256) << c.viewZ;
    }
}

TEST(HaloManagerTest, ViewSpaceFansCircleTheCentreWithDegenerateSteps)
{
    HaloRenderBatch batch;
    batch.count = 1;
    HaloEntry& entry = batch.entries[0];
    entry.viewPosition = Vector3f(1.0f, 2.0f, -10.0f);
    entry.size = 2.0f;
    entry.color = ColorRGBA32(10, 20, 30, 40);
    HaloVertex vertices[kHaloVertexCount];
    FillHaloBatchVertices(batch, false, vertices);
    // In view space the centre is raised towards the camera by a third of the size, here from z =
    // -10 to about -9.334, while the ring stays at -10.
    const Vector3f centre(1.0f, 2.0f, -10.0f + 0.333f * 2.0f);
    // L, BL, B, BR, R, TR, T, TL, L.
    const float ring[9][4] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0},  {0, -1, 0.5f, 0}, {1, -1, 1, 0},   {1, 0, 1, 0.5f},
                              {1, 1, 1, 1},     {0, 1, 0.5f, 1}, {-1, 1, 0, 1},    {-1, 0, 0, 0.5f}};
    for (int i = 0; i < kHaloVertexCount; ++i)
    {
        const HaloVertex& vertex = vertices[i];
        EXPECT_EQ(vertex.color.r, 10);
        EXPECT_EQ(vertex.color.a, 40);
        // Of the 21 vertices, the even ones from 2 to 18 are the nine ring points and the other
        // twelve repeat the centre. Read as a strip, vertices 2, 3, 4 span a real triangle, while
        // 1, 2, 3 collapse because two of them coincide.
        const bool isRing = i >= 2 && i <= 18 && i % 2 == 0;
        if (!isRing)
        {
            EXPECT_NEAR(Magnitude(vertex.position - centre), 0.0f, 1e-5f) << i;
            EXPECT_EQ(vertex.uv[0], 0.5f);
            EXPECT_EQ(vertex.uv[1], 0.5f);
            continue;
        }
        // Vertex 2 maps to ring[0] and vertex 18 to ring[8], which repeats L to close the circle.
        const float* r = ring[i / 2 - 1];
        EXPECT_NEAR(Magnitude(vertex.position - Vector3f(1.0f + 2.0f * r[0], 2.0f + 2.0f * r[1], -10.0f)), 0.0f, 1e-5f)
            << i;
        EXPECT_EQ(vertex.uv[0], r[2]) << i;
        EXPECT_EQ(vertex.uv[1], r[3]) << i;
    }
}

TEST(HaloManagerTest, WorldSpaceFansFaceTheCameraAndLinearSpaceConvertsColours)
{
    HaloRenderBatch batch;
    batch.count = 1;
    batch.worldSpaceGeometry = true;
    batch.cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    HaloEntry& entry = batch.entries[0];
    entry.position = Vector3f(0.0f, 0.0f, 10.0f);
    entry.viewPosition = Vector3f(0.0f, 0.0f, -10.0f);
    entry.size = 1.0f;
    entry.color = ColorRGBA32(255, 128, 10, 77);
    HaloVertex vertices[kHaloVertexCount];
    FillHaloBatchVertices(batch, true, vertices);
    // Forward (0, 0, -1), right = up x forward = (-1, 0, 0): the centre is P - 0.333 s forward
    // and L lies at +x.
    EXPECT_NEAR(Magnitude(vertices[0].position - Vector3f(0.0f, 0.0f, 10.333f)), 0.0f, 1e-5f);
    EXPECT_NEAR(Magnitude(vertices[2].position - Vector3f(1.0f, 0.0f, 10.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(Magnitude(vertices[4].position - Vector3f(1.0f, -1.0f, 10.0f)), 0.0f, 1e-5f);
    // Mirrors the expected conversion: scale to 0..1, linearise, then round to the nearest byte by
    // adding 0.5. Alpha is not a colour, so 77 must come through unchanged.
    auto linear = [](uint8_t v) { return uint8_t(GammaToLinearSpace(float(v) / 255.0f) * 255.0f + 0.5f); };
    EXPECT_EQ(vertices[0].color.r, 255);
    EXPECT_EQ(vertices[0].color.g, linear(128));
    EXPECT_EQ(vertices[0].color.b, linear(10));
    EXPECT_EQ(vertices[0].color.a, 77);
    // Straight above the halo the camera direction is parallel to up: the basis retries with x.
    batch.cameraPosition = Vector3f(0.0f, 20.0f, 10.0f);
    FillHaloBatchVertices(batch, false, vertices);
    // The cross product of parallel vectors is zero and has no direction to normalise, so a basis
    // that kept the up axis would show here as non-finite coordinates.
    for (const HaloVertex& vertex : vertices)
        EXPECT_TRUE(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y));
    EXPECT_NEAR(Magnitude(vertices[0].position - Vector3f(0.0f, -0.333f, 10.0f)), 0.0f, 1e-5f);
}

TEST(HaloManagerTest, VisibleHalosFillBatchesOfSixtyFour)
{
    HaloList list;
    auto add = [&list](const Vector3f& position, float size, uint32_t layerMask)
    {
        HaloEntry& entry = *HaloManager::FindHalo(&list, HaloManager::AddHalo(&list));
        entry.position = position;
        entry.size = size;
        entry.layerMask = layerMask;
    };
    // The identity view looks down -z.
    for (int i = 0; i < 64; ++i)
        add(Vector3f(float(i), 0.0f, -10.0f), 1.0f, 1);
    // Three entries must be dropped: this one by the layer mask, the next because it lies behind
    // the camera, and the third because its depth of 0.5 is less than its radius of 1.
    add(Vector3f(0.0f, 0.0f, -5.0f), 1.0f, 1u << 4);
    add(Vector3f(0.0f, 0.0f, 5.0f), 1.0f, 1);
    add(Vector3f(0.0f, 0.0f, -0.5f), 1.0f, 1);
    // Exactly one radius in front is still drawn.
    add(Vector3f(0.0f, 0.0f, -2.0f), 2.0f, 1);
    HaloJobBlock* block =
        HaloManager::PrepareHaloJobs(list, Matrix4x4f::identity, ~(1u << 4), Vector3f::zero, false, false);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->taskCount, 2);
    // 64 halos from the loop plus the one at exactly one radius give 65, split 64 + 1. At 21
    // vertices each, the tasks hold 1344 and 21.
    EXPECT_EQ(block->vertexCount, 65 * kHaloVertexCount);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(block->tasks[i].vertexCount, i == 0 ? 1344 : 21);
        EXPECT_EQ(block->tasks[i].indexCount, 0);
        // Three floats of position, four colour bytes and two floats of uv make 12 + 4 + 8 = 24
        // bytes.
        EXPECT_EQ(block->tasks[i].vertexStride, 24);
        EXPECT_EQ(block->tasks[i].indexStride, 2);
    }
    EXPECT_EQ(block->batches[0].count, 64);
    EXPECT_EQ(block->batches[1].count, 1);
    // The size of 2 identifies the last entry added, so survivors keep their list order across
    // batches.
    EXPECT_EQ(block->batches[1].entries[0].size, 2.0f);
    EXPECT_EQ(block->batches[1].entries[0].viewPosition, Vector3f(0.0f, 0.0f, -2.0f));
    HaloManager::FreeHaloJobs(block);

    // With nothing left after filtering the result is null rather than an empty block, so there is
    // nothing to free.
    EXPECT_EQ(HaloManager::PrepareHaloJobs(list, Matrix4x4f::identity, 0, Vector3f::zero, false, false), nullptr);
    HaloList empty;
    EXPECT_EQ(HaloManager::PrepareHaloJobs(empty, Matrix4x4f::identity, ~0u, Vector3f::zero, false, false), nullptr);
}
} // namespace

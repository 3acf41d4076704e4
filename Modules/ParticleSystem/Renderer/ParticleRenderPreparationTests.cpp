/*
 * Checks the frame preparation against values worked out by hand, with tables of cases for the
 * size limits, the texture-sheet word, the billboard axes and the mesh vertex budget. One test
 * runs further, feeding a prepared frame to the billboard geometry and measuring the quad that
 * comes out. The mesh choice is checked both for one known seed and for its spread over many
 * seeds. LogCapture counts the budget's warning by its full text, so a change of wording in the
 * planner has to be made here too.
 */
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/Renderer/ParticleBillboardGeometry.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// Covers both projections with finite limits and with infinite or NaN ones, and checks that the
// pair of the unused projection is 0.
TEST(ParticleRenderPreparationTest, SizeLimitsFollowTheCamera)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One camera and limit pair with the four frame values expected; the first two belong to
    // perspective, the last two to orthographic.
    struct Case
    {
        bool orthographic;
        float minSize, maxSize;
        float minFactor, maxFactor, minOrtho, maxOrtho;
    };
    // Field of view 90: the view is 2 units high per unit of depth; orthographic size 3: 6 high.
    const Case cases[] = {
        {false, 1.0f, 0.5f, -2.0f, -1.0f, 0, 0},
        {true, 1.0f, 0.5f, 0, 0, 6.0f, 3.0f},
        {false, inf, nan, 0.0f, -1.0f, 0, 0},
        {true, -inf, inf, 0, 0, 0.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        // Field of view and orthographic size are passed in each case; the flag decides which one
        // counts. At 90 degrees a maximum of 0.5 becomes 0.5 * -2 = -1, at orthographic size 3 it
        // becomes 0.5 * 6 = 3.
        const ParticleCameraRecord camera = MakeParticleCameraRecord(Identity(), 90.0f, c.orthographic, 3.0f, {});
        ParticleFrameParameters frame;
        SetParticleSizeLimits(camera, c.minSize, c.maxSize, frame);
        EXPECT_NEAR(frame.minSizeFactor, c.minFactor, 1e-5f) << c.orthographic << c.minSize;
        EXPECT_NEAR(frame.maxSizeFactor, c.maxFactor, 1e-5f) << c.orthographic << c.maxSize;
        EXPECT_NEAR(frame.minOrthographicSize, c.minOrtho, 1e-5f) << c.orthographic << c.minSize;
        EXPECT_NEAR(frame.maxOrthographicSize, c.maxOrtho, 1e-5f) << c.orthographic << c.maxSize;
    }
}

// Follows the minimum size from the camera record through the matrices and limits into generated
// vertices, so a sign error in either the depth row or the size factor would show as a wrong quad
// height.
TEST(ParticleRenderPreparationTest, ALowerLimitOfOneFillsTheViewportHeightAtTheParticle)
{
    // The camera at z = 10 looks down -z at a small particle at the origin.
    Matrix4x4f worldToCamera = Identity();
    // The translation is the negated camera position, so the origin gets view z -10 and the
    // inverse puts the camera back at z = 10.
    worldToCamera.Get(2, 3) = -10.0f;
    const ParticleCameraRecord camera = MakeParticleCameraRecord(worldToCamera, 60.0f, false, 0.0f, {});
    ParticleFrameParameters frame;
    SetParticleFrameMatrices(camera, Identity(), Identity(), frame);
    // The maximum of 2 lies above the minimum of 1, so the lower limit decides the size.
    SetParticleSizeLimits(camera, 1.0f, 2.0f, frame);
    SetParticleBillboardAxes(kParticleRenderModeBillboard, 0.0f, frame);
    EXPECT_FLOAT_EQ(frame.cameraToWorld.Get(2, 3), 10.0f);
    EXPECT_FLOAT_EQ(frame.depthRow[3], -10.0f);

    ParticleStore store(kMemDefault);
    store.Resize(1);
    for (int axis = 0; axis < 3; ++axis)
    {
        store.position[axis][0] = store.velocity[axis][0] = store.animatedVelocity[axis][0] = 0.0f;
    }
    // Far below the minimum size, which at this depth is about 11.547 units, so the quad's height
    // can come from the limit alone.
    store.size[0][0] = 0.01f;
    store.rotation[2][0] = 0.0f;
    store.agePercent[0] = 0.0f;
    store.randomSeed[0] = 0;
    const ColorRGBA32 color(255, 255, 255, 255);
    std::vector<ParticleBillboardVertex> vertices(ParticleBillboardVertexCount(1));
    uint8_t* cursor = reinterpret_cast<uint8_t*>(vertices.data());
    ParticleRendererSettings settings;
    ASSERT_TRUE(GenerateBillboardParticleGeometry(cursor, frame, settings, store, nullptr, &color));
    // Twice the depth of 10 times the tangent of half the 60 degree field of view, about 11.547.
    const float viewHeight = 2.0f * 10.0f * std::tan(30.0f * 0.017453292f);
    // Vertices 0 and 3 lie on opposite horizontal edges of the quad, so their difference in y is
    // its height.
    EXPECT_NEAR(vertices[0].position.y - vertices[3].position.y, viewHeight, 1e-4f);
    // The camera-facing quad's normals bend towards the camera.
    EXPECT_NEAR(frame.normalBendFactor, 0.70710677f, 1e-6f);
}

// Compares whole words, so a stray flag or a field that spills into its neighbour fails the test.
TEST(ParticleRenderPreparationTest, TextureSheetWordPacksTilesChannelsAndFlags)
{
    struct Case
    {
        ParticleTextureSheet sheet;
        uint32_t word;
        float frameCount;
    };
    // Builds a sheet with flipV left at 0 and a sprite count of 5 that matters just for the
    // sprite-mode row.
    auto sheet = [](bool enabled, uint32_t x, uint32_t y, uint32_t mask, float flipU, bool sprites = false)
    {
        ParticleTextureSheet s;
        s.enabled = enabled;
        s.tilesX = x;
        s.tilesY = y;
        s.uvChannelMask = mask;
        s.flipU = flipU;
        s.spriteMode = sprites;
        s.spriteCount = 5;
        return s;
    };
    // The word of a single tile in both directions, which a disabled sheet also gives whatever its
    // tile counts are.
    const uint32_t one = 1u | (1u << 12);
    // The second row shows a disabled sheet keeping its channel but losing the flip flag; the
    // fourth an enabled one without channels losing both flags but keeping its tiles; the fifth a
    // mask of 0xFF cut to six bits; the last a single tile that animates because of its sprites,
    // with 5 frames.
    const Case cases[] = {
        {sheet(false, 4, 2, 0, 0), one, 1.0f},
        {sheet(false, 4, 2, 1, 1), one | (1u << 24), 1.0f},
        {sheet(true, 4, 2, 1, 0), 4u | (2u << 12) | (1u << 24) | kParticleSheetAnimates, 8.0f},
        {sheet(true, 4, 2, 0, 1), 4u | (2u << 12), 8.0f},
        {sheet(true, 1, 1, 0xFF, 0.5f), one | (0x3Fu << 24) | kParticleSheetFlips, 1.0f},
        {sheet(true, 1, 1, 1, 0, true), one | (1u << 24) | kParticleSheetAnimates, 5.0f},
    };
    for (const Case& c : cases)
    {
        ParticleFrameParameters frame;
        SetParticleTextureSheet(c.sheet, frame);
        EXPECT_EQ(frame.textureSheetWord, c.word) << c.sheet.tilesX << " " << c.sheet.uvChannelMask;
        EXPECT_EQ(frame.frameCount, c.frameCount);
    }
}

// The frame's matrices are left at their defaults and the expected axes are unrotated, so the
// table shows the choice of axes per mode on its own.
TEST(ParticleRenderPreparationTest, BillboardAxesAndNormalBendPerMode)
{
    struct Case
    {
        uint16_t mode;
        float normalDirection;
        Vector3f axis1, axis2, bend;
        float bendFactor;
    };
    // A direction of 1 turns the angle to 90 degrees: full bend, factor 0. The horizontal bend is
    // the cross product of (0, 0, 1) and (-1, 0, 0), which is (0, -1, 0); the vertical one is (1,
    // 0, 0) with (0, 1, 0), which is (0, 0, 1).
    const Case cases[] = {
        {kParticleRenderModeBillboard, 1.0f, {-1, 0, 0}, {0, 0, 1}, {0, 0, 1}, 0.0f},
        {kParticleRenderModeBillboard, 0.0f, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, 0.70710677f},
        {kParticleRenderModeHorizontalBillboard, 1.0f, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}, 0.0f},
        {kParticleRenderModeVerticalBillboard, 1.0f, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.0f},
        {kParticleRenderModeStretch, 0.0f, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, 1.0f},
    };
    for (const Case& c : cases)
    {
        ParticleFrameParameters frame;
        frame.cameraVelocity = Vector3f(1, 2, 3);
        SetParticleBillboardAxes(c.mode, c.normalDirection, frame);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(frame.billboardAxis1[i], c.axis1[i], 1e-6f) << c.mode << " axis " << i;
            EXPECT_NEAR(frame.billboardAxis2[i], c.axis2[i], 1e-6f) << c.mode << " axis " << i;
            EXPECT_NEAR(frame.normalBend[i], c.bend[i], 1e-6f) << c.mode << " bend " << i;
        }
        EXPECT_NEAR(frame.normalBendFactor, c.bendFactor, 1e-6f) << c.mode;
        // Exact equality holds because an identity rotation changes no component.
        EXPECT_EQ(frame.cameraVelocity, Vector3f(1, 2, 3));
    }
}

TEST(ParticleRenderPreparationTest, MeshChoiceSplitsTheRandomValueEvenly)
{
    // Seed 0 gives the value 0.4804.
    EXPECT_EQ(SelectParticleMeshIndex(0, 1), 0u);
    // With two meshes 0.4804 falls in 0 to 0.5, with three in 0.3333 to 0.6667, with four in 0.25
    // to 0.5.
    EXPECT_EQ(SelectParticleMeshIndex(0, 2), 0u);
    EXPECT_EQ(SelectParticleMeshIndex(0, 3), 1u);
    EXPECT_EQ(SelectParticleMeshIndex(0, 4), 1u);
    uint32_t counts[4] = {};
    // The multiplier is odd, so the products stay distinct modulo 2^32 and no seed is counted
    // twice. An even split of 40000 over four meshes is 10000 each; the bounds allow a tenth
    // either way.
    for (uint32_t seed = 0; seed < 40000; ++seed)
        ++counts[SelectParticleMeshIndex(seed * 2654435761u, 4)];
    for (uint32_t count : counts)
    {
        EXPECT_GT(count, 9000u);
        EXPECT_LT(count, 11000u);
    }
}

// Uses one mesh throughout, so the particles' random seeds play no part in the totals.
TEST(ParticleRenderPreparationTest, MeshParticlesStopBelowTheVertexLimit)
{
    // The 70000 is 700 particles times 100 vertices; the text is matched whole.
    const char* warning = "Mesh particle system has too many vertices - some particles will be ignored (70000 "
                          "exceeds limit of 65535)";
    struct Case
    {
        size_t particles;
        uint32_t vertices;
        bool wide;
        size_t drawn;
        uint32_t vertexTotal;
        size_t warnings;
    };
    // The first two rows sit on either side of the limit: 655 particles fill 65500 vertices
    // without a warning, and with 700 the rest are dropped. In the third not even one particle
    // fits, and in the last the 32-bit limit takes all 700.
    const Case cases[] = {
        {700, 100, false, 655, 65500, 1},
        {655, 100, false, 655, 65500, 0},
        {3, 70000, false, 0, 0, 0},
        {700, 100, true, 700, 70000, 0},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        ParticleStore store(kMemDefault);
        store.Resize(c.particles);
        const uint32_t indexCount = 3;
        const ParticleMeshBudget budget = PlanParticleMeshVertices(&c.vertices, &indexCount, 1, store, c.wide);
        EXPECT_EQ(budget.particlesDrawn, c.drawn) << c.particles;
        EXPECT_EQ(budget.vertexTotal, c.vertexTotal) << c.particles;
        EXPECT_EQ(budget.indexTotal, uint32_t(c.drawn) * 3) << c.particles;
        EXPECT_EQ(log.CountMessage(warning), c.warnings) << c.particles;
    }
}
} // namespace

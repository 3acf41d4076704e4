#include "Tools/DataWriter/GIData/GISceneBake.h"

#include "Platform/Enlighten/EnlightenSolver.h"
#include "Platform/Enlighten/EnlightenTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace GIDataFileWriter;

namespace
{
// A square from corner along edges u and v, its UV2 covering [0, 1]; the normal is u x v.
GIBakeRenderer Square(std::array<float, 3> corner, std::array<float, 3> u, std::array<float, 3> v, int32_t resolution,
                      int32_t system = 0)
{
    GIBakeRenderer r;
    const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : uv)
    {
        for (int k = 0; k < 3; ++k)
        {
            r.positions.push_back(corner[size_t(k)] + c[0] * u[size_t(k)] + c[1] * v[size_t(k)]);
            r.normals.push_back(n[k] / length);
        }
        r.uv2.insert(r.uv2.end(), {c[0], c[1]});
    }
    r.indices = {0, 1, 2, 0, 2, 3};
    r.resolution = resolution;
    r.system = system;
    return r;
}

// A unit floor at y = 0 facing up (x and z from 0 to 1).
GIBakeRenderer Floor(int32_t resolution) { return Square({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, resolution); }

GIBakedScene Bake(const GIBakeScene& scene)
{
    GIBakedScene baked;
    std::string error;
    EXPECT_TRUE(BakeGIScene(scene, baked, error)) << error;
    return baked;
}

float ReceivedWeight(const SystemDescription& d, size_t point)
{
    float sum = 0;
    for (const Enlighten::FormFactorEntry& e : d.formFactors[point])
        sum += e.m_Weight;
    return sum;
}
} // namespace

TEST(GISceneBake, UV2TexelCentresBecomePointsWithTheirShareOfTheArea)
{
    GIBakeScene scene;
    scene.renderers = {Floor(4)};
    scene.renderers[0].albedo = {200, 10, 20, 255};
    const GIBakedScene baked = Bake(scene);
    ASSERT_EQ(baked.systems.size(), 1u);
    const SystemDescription& d = baked.systems[0].description;
    ASSERT_EQ(d.points.size(), 16u);
    EXPECT_EQ(d.outputWidth, 4);
    EXPECT_EQ(d.outputHeight, 4);
    std::vector<int32_t> expected(16);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(d.outputTexels, expected);
    // Texel (1, 2): u = 0.375 runs along z, v = 0.625 along x.
    const PointDescription& p = d.points[9];
    EXPECT_FLOAT_EQ(p.position[0], 0.625f);
    EXPECT_FLOAT_EQ(p.position[1], 0.0f);
    EXPECT_FLOAT_EQ(p.position[2], 0.375f);
    EXPECT_FLOAT_EQ(p.normal[1], 1.0f);
    EXPECT_EQ(p.albedo[0], 200);
    EXPECT_EQ(p.albedo[2], 20);
    // A flat floor neither sees itself nor is shaded from the sky.
    for (size_t i = 0; i < d.points.size(); ++i)
    {
        EXPECT_TRUE(d.formFactors[i].empty());
        EXPECT_FLOAT_EQ(d.skyVisibility[i], 1.0f);
    }
}

TEST(GISceneBake, TexelsNoTriangleCoversStayEmpty)
{
    GIBakeScene scene;
    scene.renderers = {Floor(4)};
    scene.renderers[0].indices = {0, 1, 2}; // only the half below the diagonal u = v
    const SystemDescription d = Bake(scene).systems[0].description;
    EXPECT_EQ(d.points.size(), 10u);
    EXPECT_EQ(d.outputTexels[0], 0);          // (0, 0) lies on the diagonal
    EXPECT_EQ(d.outputTexels[3 * 4 + 0], -1); // u = 0.125, v = 0.875
    EXPECT_NE(d.outputTexels[0 * 4 + 3], -1); // u = 0.875, v = 0.125
}

TEST(GISceneBake, FormFactorsFollowVisibilityBetweenAFloorAndAWall)
{
    struct Case
    {
        const char* name;
        bool blocker;
    };
    for (const Case& c : {Case{"open", false}, Case{"blocked", true}})
    {
        SCOPED_TRACE(c.name);
        GIBakeScene scene;
        // A wall at x = 0 facing +x beside the floor, and optionally a pane at x = 0.05 between them.
        scene.renderers = {Floor(4), Square({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 4)};
        if (c.blocker)
        {
            GIBakeRenderer pane = Square({0.05f, 0.0f, -1.0f}, {0, 2, 0}, {0, 0, 3}, 1);
            pane.contributes = false;
            scene.renderers.push_back(pane);
        }
        const GIBakedScene baked = Bake(scene);
        ASSERT_EQ(baked.systems.size(), 1u);
        const SystemDescription& d = baked.systems[0].description;
        ASSERT_EQ(d.points.size(), 32u);
        // The floor's first point (x = 0.125) lies beside the wall; the wall fills a good share of
        // its hemisphere, and what it receives comes only from wall points (16 and up).
        const float nearWall = ReceivedWeight(d, 0);
        if (c.blocker)
        {
            EXPECT_EQ(nearWall, 0.0f);
            continue;
        }
        EXPECT_GT(nearWall, 0.1f);
        EXPECT_LT(nearWall, 0.5f);
        for (const Enlighten::FormFactorEntry& e : d.formFactors[0])
            EXPECT_GE(e.m_Source, 16u);
        // Farther from the wall, less of it is seen.
        EXPECT_GT(nearWall, ReceivedWeight(d, 3 * 4));
        // The wall hides part of the sky.
        EXPECT_LT(d.skyVisibility[0], 1.0f);
        EXPECT_GT(d.skyVisibility[0], 0.3f);
    }
}

TEST(GISceneBake, ABakedRoomBouncesTheRedWallsLightOntoTheFloorBesideIt)
{
    GIBakeScene scene;
    // A 2 x 2 floor between a red wall at x = 0 (facing +x) and a white one at x = 2 (facing -x).
    GIBakeRenderer floor = Square({0, 0, 0}, {0, 0, 2}, {2, 0, 0}, 8);
    GIBakeRenderer red = Square({0, 0, 0}, {0, 2, 0}, {0, 0, 2}, 8);
    red.albedo = {255, 0, 0, 255};
    GIBakeRenderer white = Square({2, 0, 0}, {0, 0, 2}, {0, 2, 0}, 8);
    scene.renderers = {floor, red, white};
    const GIBakedScene baked = Bake(scene);
    ASSERT_EQ(baked.systems.size(), 1u);
    const SystemDescription& d = baked.systems[0].description;
    ASSERT_EQ(d.points.size(), 3u * 64u);

    Enlighten::Testing::ScopedKitAllocator allocator;
    const SystemRecords records(d);
    Enlighten::SystemViews views;
    ASSERT_TRUE(Enlighten::ViewSystemInputs(records.Inputs(), views));
    Enlighten::CpuSystem system({1, 2}, views, 0);
    // Light falls down towards -x: on the floor and the red wall, not on the white wall.
    Enlighten::StoredLight sun;
    sun.m_Kind = Enlighten::kLightDirectional;
    sun.m_Directional = Enlighten::DirectionalLight{
        {Enlighten::kLightDirectional, 0, {}, 0}, {-0.7071068f, -0.7071068f, 0, 0}, {1, 1, 1, 1}, -1, {}};
    for (int pass = 0; pass < 4; ++pass)
        Enlighten::SolveSystem(system, {sun}, nullptr, Enlighten::SolveSettings{});
    // Floor texel (u, v) = (3, 0) lies at x = 0.125 beside the red wall, (3, 7) at x = 1.875.
    const ColorRGBAf nearRed = system.m_Indirect[size_t(d.outputTexels[0 * 24 + 3])];
    const ColorRGBAf nearWhite = system.m_Indirect[size_t(d.outputTexels[7 * 24 + 3])];
    EXPECT_GT(nearRed.r, 0.05f);
    EXPECT_GT(nearRed.r, 2.0f * nearRed.g) << "the red wall's bounce";
    EXPECT_GT(nearRed.r / nearRed.g, nearWhite.r / nearWhite.g);
    EXPECT_FLOAT_EQ(nearRed.g, nearRed.b);
}

TEST(GISceneBake, RenderersOfOneSystemSitSideBySideAndSystemsShareAtlasesByShelf)
{
    GIBakeScene scene;
    scene.atlasSize = 16;
    scene.renderers = {Floor(4), Square({0, 2, 0}, {0, 0, 1}, {1, 0, 0}, 8),
                       Square({0, 4, 0}, {0, 0, 1}, {1, 0, 0}, 8, 1), Square({0, 6, 0}, {0, 0, 1}, {1, 0, 0}, 16, 2)};
    scene.systemIds = {{5, 5}};
    const GIBakedScene baked = Bake(scene);
    ASSERT_EQ(baked.systems.size(), 3u);
    EXPECT_EQ(baked.systems[0].description.id, (Geo::GeoGuid{5, 5}));
    EXPECT_EQ(baked.systems[0].description.outputWidth, 12);
    EXPECT_EQ(baked.systems[0].description.outputHeight, 8);
    EXPECT_EQ(baked.systems[0].description.materials.size(), 2u);
    ASSERT_EQ(baked.renderers.size(), 4u);
    EXPECT_EQ(baked.renderers[0].scaleOffset, (std::array<float, 4>{4.0f / 12, 0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(baked.renderers[1].scaleOffset, (std::array<float, 4>{8.0f / 12, 1.0f, 4.0f / 12, 0.0f}));
    EXPECT_EQ(baked.renderers[2].system, 1);
    // The 12 x 8 system, then the 8 x 8 one on the next shelf, then a full atlas of its own.
    const std::vector<std::array<int32_t, 3>> placements = {{0, 0, 0}, {0, 0, 8}, {1, 0, 0}};
    for (size_t s = 0; s < 3; ++s)
    {
        EXPECT_EQ((std::array<int32_t, 3>{baked.systems[s].atlasIndex, baked.systems[s].atlasOffsetX,
                                          baked.systems[s].atlasOffsetY}),
                  placements[s])
            << s;
    }
    EXPECT_EQ(baked.atlasSizes, (std::vector<int32_t>{16, 16}));
}

TEST(GISceneBake, ProbesGatherTheVisiblePointsWithTheirShareOfTheSphere)
{
    GIBakeScene scene;
    // A large floor (20 x 20) seen from just above its middle fills nearly half the sphere.
    GIBakeRenderer floor = Square({-10, 0, -10}, {0, 0, 20}, {20, 0, 0}, 32);
    scene.renderers = {floor};
    scene.probes = {{0.1f, 0.5f, 0.1f}, {0.1f, -0.5f, 0.1f}};
    const GIBakedScene baked = Bake(scene);
    ASSERT_EQ(baked.probeSet.gather.size(), 2u);
    EXPECT_EQ(baked.probeSet.systems, (std::vector<Geo::GeoGuid>{baked.systems[0].description.id}));
    float share = 0;
    for (const Enlighten::ProbeGatherEntry& e : baked.probeSet.gather[0])
    {
        share += e.m_Weight;
        EXPECT_LT(e.m_Direction[1], 0.0f);
    }
    EXPECT_NEAR(share, 0.5f, 0.05f);
    EXPECT_NEAR(baked.probeSet.skyVisibility[0], 0.5f, 0.05f);
    // Below the floor the probe sees only its back.
    EXPECT_TRUE(baked.probeSet.gather[1].empty());
}

TEST(GISceneBake, InconsistentInputIsRefusedWithTheRenderer)
{
    struct Case
    {
        const char* name;
        void (*spoil)(GIBakeScene&);
        const char* message;
    };
    const Case cases[] = {
        {"index", [](GIBakeScene& s) { s.renderers[0].indices[2] = 9; }, "renderer 0: index 9 is out of range"},
        {"uv2", [](GIBakeScene& s) { s.renderers[0].uv2.pop_back(); }, "renderer 0: needs one UV2 pair per vertex"},
        {"normals", [](GIBakeScene& s) { s.renderers[0].normals.clear(); }, "renderer 0: positions, normals"},
        {"resolution", [](GIBakeScene& s) { s.renderers[0].resolution = 0; }, "renderer 0: resolution must be"},
        {"atlas", [](GIBakeScene& s) { s.atlasSize = 2; }, "system 0 (4x4) does not fit an atlas of 2"},
        {"resolution above the bound", [](GIBakeScene& s) { s.renderers[0].resolution = 65; },
         "renderer 0: resolution must be 1 to 64"},
        {"points above the bound",
         [](GIBakeScene& s)
         {
             s.renderers[0].resolution = 64;
             s.renderers.push_back(s.renderers[0]);
         },
         "system 0 has 8192 input points; at most 4096"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GIBakeScene scene;
        scene.renderers = {Floor(4)};
        c.spoil(scene);
        GIBakedScene baked;
        std::string error;
        EXPECT_FALSE(BakeGIScene(scene, baked, error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

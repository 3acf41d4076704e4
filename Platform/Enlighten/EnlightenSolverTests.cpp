/*
 * Checks the solver against tiny scenes whose light can be worked out by hand. One test calls
 * DirectLightAt with single lights; the others run SolveSystem on a white floor point and a red
 * wall point, then look at the system's arrays, an output texture or a probe set fed from it.
 * Systems and probe sets are made over views of the records, so the records must outlive them. A
 * pass bounces what the previous one left in m_Exitant, so the number of SolveSystem calls decides
 * which bounces a test may expect.
 */
#include "Platform/Enlighten/EnlightenSolver.h"

#include "Platform/Enlighten/EnlightenOutputEncoding.h"
#include "Platform/Enlighten/EnlightenTestSupport.h"
#include "Runtime/Image/PixelAccess.h"
#include "Tools/DataWriter/GIData/GIPrecomputedRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Enlighten
{
namespace
{
using namespace Testing;
using namespace GIDataFileWriter;

// The direction is the way the light travels: (0, -1, 0) shines straight down and fully lights a
// surface facing up.
StoredLight Directional(float dx, float dy, float dz, float r, float g, float b)
{
    StoredLight l;
    l.m_Kind = kLightDirectional;
    l.m_Directional = DirectionalLight{{kLightDirectional, 0, {}, 0}, {dx, dy, dz, 0}, {r, g, b, 1}, -1, {}};
    return l;
}

// The falloff table is held by pointer and must outlive the light; with null the light does not
// dim with distance inside its range.
StoredLight Point(float x, float y, float z, float range, const InputLightFalloffTable* falloff)
{
    StoredLight l;
    l.m_Kind = kLightPoint;
    l.m_Point = PointLight{{kLightPoint, 0, {}, 0}, {x, y, z, 1}, {1, 1, 1, 1}, 0, range, falloff};
    return l;
}

// White, 10 units above the origin and aimed down. The angles span the whole cone, so 40 degrees
// reaches 20 to each side of the axis. Without a falloff table a point on the axis gets the full
// 1.0.
StoredLight Spot(float outerDegrees, float innerDegrees)
{
    StoredLight l;
    l.m_Kind = kLightSpot;
    const float toRadians = float(M_PI) / 180.0f;
    l.m_Spot = Spotlight{{kLightSpot, 0, {}, 0},
                         {0, 10, 0, 1},
                         {0, -1, 0, 0},
                         {1, 1, 1, 1},
                         0,
                         100.0f,
                         outerDegrees * toRadians,
                         innerDegrees * toRadians,
                         nullptr,
                         {}};
    return l;
}

InputLightFalloffTable LinearFalloff()
{
    InputLightFalloffTable t;
    // Dividing by kSize - 1 makes the last entry exactly 0. At 2.5 of a range of 10 the expected
    // light is 1 - 0.25 = 0.75.
    for (int i = 0; i < InputLightFalloffTable::kSize; ++i)
        t.m_Values[i] = 1.0f - float(i) / float(InputLightFalloffTable::kSize - 1);
    return t;
}

TEST(EnlightenSolver, DirectLightFollowsEachKindOfLight)
{
    const InputLightFalloffTable falloff = LinearFalloff();
    const float up[3] = {0, 1, 0};
    const float origin[3] = {0, 0, 0};
    const float s = std::sqrt(0.5f);
    struct Case
    {
        const char* name;
        StoredLight light;
        const float* position;
        float expected;
    };
    const float beside[3] = {5, 0, 0};
    const Case cases[] = {
        {"directional straight down", Directional(0, -1, 0, 2, 2, 2), origin, 2.0f},
        {"directional at 45 degrees", Directional(s, -s, 0, 1, 1, 1), origin, s},
        {"directional from below", Directional(0, 1, 0, 1, 1, 1), origin, 0.0f},
        {"point above, a quarter of its range", Point(0, 2.5f, 0, 10, &falloff), origin, 0.75f},
        {"point without a table", Point(0, 2.5f, 0, 10, nullptr), origin, 1.0f},
        {"point out of range", Point(0, 12, 0, 10, &falloff), origin, 0.0f},
        {"point level with the surface", Point(3, 0, 0, 10, &falloff), origin, 0.0f},
        {"spot on its axis", Spot(60, 30), origin, 1.0f},
        // atan(5 / 10) = 26.6 degrees off the axis: outside a 40-degree cone (20 each side).
        {"spot outside its outer cone", Spot(40, 20), beside, 0.0f},
    };
    for (const Case& c : cases)
    {
        const ColorRGBAf lit = DirectLightAt(c.position, up, {c.light});
        EXPECT_NEAR(lit.g, c.expected, 1e-5f) << c.name;
    }
    // Between the cones the light fades: 26.6 degrees between 20 and 35 each side.
    const ColorRGBAf partial = DirectLightAt(beside, up, {Spot(70, 40)});
    // The light is 10 up and 5 across, so this is 10 / 11.18 = 0.894. As the spot aims straight
    // down and the normal points straight up, it is the cosine off the axis and on the surface
    // alike.
    const float cosine = 10.0f / std::sqrt(125.0f);
    // The fade is linear in the cosine, not in the angle: (0.894 - 0.819) / (0.940 - 0.819) is
    // about 0.62, which leaves about 0.56 after the surface cosine.
    const float cone = (cosine - std::cos(35.0f * float(M_PI) / 180.0f)) /
                       (std::cos(20.0f * float(M_PI) / 180.0f) - std::cos(35.0f * float(M_PI) / 180.0f));
    EXPECT_NEAR(partial.r, cosine * cone, 1e-4f);
    EXPECT_GT(partial.r, 0.0f);
    EXPECT_LT(partial.r, cosine);
}

// A lit floor point (0) and a wall point (1) that sees half of it; the wall is red.
SystemDescription FloorAndWall()
{
    SystemDescription d;
    d.points = {{{0, 0, 0}, {0, 1, 0}, {255, 255, 255, 255}}, {{1, 1, 0}, {-1, 0, 0}, {255, 0, 0, 255}}};
    // Row i lists what point i gathers, as source point and factor: the floor takes 0.5 from point
    // 1, the wall 0.5 from point 0.
    d.formFactors = {{{1, 0.5f}}, {{0, 0.5f}}};
    d.outputWidth = 3;
    d.outputHeight = 1;
    d.outputTexels = {0, 1, -1};
    d.skyVisibility = {0.0f, 0.0f};
    return d;
}

// The floor and wall's checked records.
struct FloorAndWallViews
{
    explicit FloorAndWallViews(const SystemDescription& d = FloorAndWall()) : records(d)
    {
        EXPECT_TRUE(ViewSystemInputs(records.Inputs(), views));
    }
    // Declared first, so it is installed before the records are built and checks for live
    // allocations after they are destroyed.
    ScopedKitAllocator allocator;
    SystemRecords records;
    SystemViews views;
};

// The light runs parallel to the wall, so only the floor is lit directly. At a scale of 2 the wall
// gets 0.5 * 2 = 1 in the second pass and the floor 0.5 * 2 * 1 = 1 in the third; at a scale of 1
// these are 0.5 and 0.25.
TEST(EnlightenSolver, EachPassAddsOneBounceScaledByTheBounceScale)
{
    const FloorAndWallViews room;
    const SystemViews& views = room.views;
    const std::vector<StoredLight> lights = {Directional(0, -1, 0, 1, 1, 1)};
    for (float bounceScale : {0.0f, 1.0f, 2.0f})
    {
        // A fresh system for each scale, since m_Exitant would carry light over from the previous
        // one.
        CpuSystem system({1, 2}, views, 0);
        const SolveSettings settings{bounceScale, 1.0f};
        SolveSystem(system, lights, nullptr, settings);
        EXPECT_EQ(system.m_Indirect[1].r, 0.0f) << "nothing has bounced after one pass";
        SolveSystem(system, lights, nullptr, settings);
        // The wall gets half of the white floor's light; the floor then half of the wall's red.
        EXPECT_FLOAT_EQ(system.m_Indirect[1].r, 0.5f * bounceScale);
        EXPECT_FLOAT_EQ(system.m_Indirect[1].g, 0.5f * bounceScale);
        EXPECT_EQ(system.m_Indirect[0].r, 0.0f) << "the wall was dark in the first pass";
        SolveSystem(system, lights, nullptr, settings);
        EXPECT_FLOAT_EQ(system.m_Indirect[0].r, 0.5f * bounceScale * (0.5f * bounceScale));
        EXPECT_FLOAT_EQ(system.m_Indirect[0].g, 0.0f) << "a red wall bounces no green";
    }
}

TEST(EnlightenSolver, EmissionAndTheSkyLightThePoints)
{
    SystemDescription d = FloorAndWall();
    d.skyVisibility = {0.25f, 0.0f};
    const FloorAndWallViews room(d);
    CpuSystem system({1, 2}, room.views, 0);
    // The empty albedo does not match the point count, so SetAlbedoData keeps the current one and
    // replaces just the emission.
    system.SetAlbedoData({}, {ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0, 4, 0, 1)});

    std::vector<float> sky(6 * 8 * 8 * 4, 0.5f);
    Environment environment;
    ASSERT_TRUE(BuildEnvironment({0, 8}, 8, sky.data(), environment));
    const SolveSettings settings;
    // m_Exitant is still zero here, so the floor's light is the sky alone: 0.25 * 0.5 = 0.125.
    SolveSystem(system, {}, &environment, settings);
    // The cube's texels integrate the cosine to within half a percent.
    EXPECT_NEAR(system.m_Indirect[0].b, 0.25f * 0.5f, 1e-3f) << "a uniform sky through a quarter of the view";
    SolveSystem(system, {}, &environment, settings);
    EXPECT_NEAR(system.m_Indirect[0].g, 0.125f + 0.5f * 4.0f, 1e-3f) << "the emissive wall lights the floor";

    std::vector<float> notFinite = sky;
    // One bad value, here the green of the second texel, must be enough to refuse the whole map.
    notFinite[5] = std::nanf("");
    EXPECT_FALSE(BuildEnvironment({0, 8}, 8, notFinite.data(), environment));
    EXPECT_FALSE(BuildEnvironment({0, 8}, 0, sky.data(), environment));
}

TEST(EnlightenSolver, OutputTexelsHoldTheScaledIndirectLightInTheUpdatersFormat)
{
    const FloorAndWallViews room;
    const SystemViews& views = room.views;
    const std::vector<StoredLight> lights = {Directional(0, -1, 0, 1, 1, 1)};
    struct Case
    {
        int32_t format;
        bool written;
    };
    for (const Case c : {Case{kOutputRgb9e5, true}, Case{kOutputRgbm, true}, Case{99, false}})
    {
        VectorTexture texture(c.format, 3, 1, 16);
        // The space is given kOutputRgb9e5 in each case, so the RGBM case passes only if the
        // format is asked of the texture. The second output is null and must not be reported as
        // written.
        SystemSolutionSpace space(&texture, nullptr, kOutputRgb9e5);
        CpuSystem system({1, 2}, views, 0);
        system.SetSolutionSpaces(&space);
        const SolveSettings settings{1.0f, 2.0f};
        SolveSystem(system, lights, nullptr, settings);
        SolveSystem(system, lights, nullptr, settings);
        WriteSystemOutput(system, settings);
        EXPECT_TRUE(space.HasNewSolution());
        EXPECT_EQ(space.GetOutputWritten(false), c.written) << c.format;
        EXPECT_FALSE(space.GetOutputWritten(true));
        if (!c.written)
        {
            EXPECT_EQ(texture.Texel(0, 0), 0xCDCDCDCDu) << "an unknown format is left alone";
            continue;
        }
        const ColorRGBAf wall =
            c.format == kOutputRgb9e5 ? UnpackRGB9E5(texture.Texel(1, 0)) : DecodeRgbm(texture.TexelBytes(1, 0), true);
        EXPECT_NEAR(wall.r, 1.0f, 0.01f) << "half the floor's light, times the output scale 2";
        const ColorRGBAf empty =
            c.format == kOutputRgb9e5 ? UnpackRGB9E5(texture.Texel(2, 0)) : DecodeRgbm(texture.TexelBytes(2, 0), true);
        EXPECT_EQ(empty.r, 0.0f) << "a texel without a point is black";
        EXPECT_EQ(texture.m_Texels[12], 0xCD) << "the row's padding is not written";
    }
}

TEST(EnlightenSolver, ProbesHoldTheLightTheyGatherAsSphericalHarmonics)
{
    const FloorAndWallViews room;
    CpuSystem system({1, 2}, room.views, 0);
    const SolveSettings settings;
    SolveSystem(system, {Directional(0, -1, 0, 1, 1, 1)}, nullptr, settings);
    // The second pass brings 0.5 of white light to the wall, which then sends out 0.5 of red for
    // the probe to gather.
    SolveSystem(system, {Directional(0, -1, 0, 1, 1, 1)}, nullptr, settings);

    ProbeSetDescription d;
    d.systems = {{1, 2}};
    d.gather = {{ProbeGatherEntry{0, 1, {1, 0, 0}, 0.1f}}, {}};
    d.skyVisibility = {1.0f, 0.0f};
    ProbeSetRecords records(d);
    SparseTableView gather;
    FloatsView sky;
    ASSERT_TRUE(ViewProbeGather(records.m_Core.m_Gather, 2, 1, gather));
    ASSERT_TRUE(ViewFloats(records.m_Core.m_SkyVisibility.m_Data, records.m_Core.m_SkyVisibility.m_Length, 2, sky));
    BaseProbeSet probeSet(records.m_Core, gather, sky);
    const CpuSystem* systems[kMaxProbeSetSystems] = {&system};
    SolveProbeSet(probeSet, systems, nullptr, settings);
    EXPECT_EQ(probeSet.GetUpdateCounter(), 1);

    // Each probe has 27 floats, nine per colour: red starts at 0, green at 9, and the second probe
    // at 27.
    float out[2 * 27];
    probeSet.ReadOutput(out);
    SphericalHarmonicsL2 expected;
    expected.SetZero();
    // The expected strength is four times the gather entry's 0.1, so with 0.5 leaving the wall the
    // red light is 0.2.
    expected.AddDirectionalLight(Vector3f(1, 0, 0), ColorRGBAf(system.m_Exitant[1].r * 0.4f, 0, 0, 1));
    for (int k = 0; k < 27; ++k)
        EXPECT_NEAR(out[k], expected.sh[k], 1e-6f) << k;
    EXPECT_GT(out[0], 0.0f) << "the red wall's light";
    EXPECT_EQ(out[9], 0.0f) << "no green";
    for (int k = 27; k < 54; ++k)
        EXPECT_EQ(out[k], 0.0f) << "the second probe gathers nothing";

    // With no system present the pass must replace the old result with zeros, not keep it, and
    // still count as an update.
    const CpuSystem* absent[kMaxProbeSetSystems] = {};
    SolveProbeSet(probeSet, absent, nullptr, settings);
    probeSet.ReadOutput(out);
    EXPECT_EQ(out[0], 0.0f) << "a system not present gives nothing";
    EXPECT_EQ(probeSet.GetUpdateCounter(), 2);
}
} // namespace
} // namespace Enlighten

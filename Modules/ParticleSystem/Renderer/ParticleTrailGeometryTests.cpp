/*
 * Runs the trail writer on small hand-made particle sets and reads the vertices back from raw
 * bytes. The fixture owns the store, the modules and a job that points at both; a test fills the
 * store, adjusts the settings or modules, then calls Write for a buffer and its vertex count.
 * Expected counts follow from the strip rule: m joined points take 2m + 2 vertices, and a ribbon
 * lane with a single particle takes a filler of 4. The camera matrices stay identity and the
 * points lie at z = -10, so expected coordinates can be read straight from the inputs.
 */
#include "Modules/ParticleSystem/Renderer/ParticleTrailGeometry.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/Geometry/LineStripGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
class ParticleTrailGeometryTest : public testing::Test
{
  protected:
    ParticleStore store{MemLabelId(kMemDefault)};
    ParticleSystemModules modules{MemLabelId(kMemDefault)};
    ParticleTrailJob job;

    ParticleTrailGeometryTest()
    {
        // Neutral curves and gradients, so that with particles of size 1 a trail is 1 wide and
        // untinted. The half width of 0.5 and the white colours expected below rest on this.
        modules.trailModule.widthOverTrail.Reset(0, 1.0f);
        modules.trailModule.colorOverTrail.Reset(0);
        modules.trailModule.colorOverLifetime.Reset(0);
        modules.initialModule.startSize.Reset(0, 1.0f);
        // The job keeps plain pointers to the fixture's own members, so settings changed later in
        // a test are seen by the next Write without rebuilding the job.
        job.store = &store;
        job.modules = &modules;
    }

    // `count` particles of size 1 at positions[i], ages 10 i seconds apart, seed i.
    void Fill(const std::vector<Vector3f>& positions)
    {
        store.Resize(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
        {
            for (int axis = 0; axis < 3; ++axis)
                store.position[axis][i] = positions[i][axis];
            store.size[0][i] = 1.0f;
            // Ages fall as the index rises: four particles get 40, 30, 20 and 10. Ribbons order by
            // age, so positions listed in sequence become neighbouring points of the strip.
            store.agePercent[i] = float(10 * (positions.size() - i));
            store.inverseStartLifetime[i] = 1.0f;
            store.randomSeed[i] = uint32_t(i);
            store.color[i] = ColorRGBA32(255, 255, 255, 255);
        }
    }

    struct Output
    {
        std::vector<uint8_t> bytes;
        uint32_t written = 0;
        size_t stride = 24;

        // Copies the bytes out because the byte buffer holds no LineVertex objects to refer to. In
        // the 52-byte layout the normal follows the position at byte 12, so colour and u are read
        // through here only from 24-byte output.
        LineVertex At(size_t v) const
        {
            LineVertex out;
            std::memcpy(&out, bytes.data() + v * stride, sizeof(out));
            return out;
        }
    };

    Output Write(uint32_t capacity)
    {
        Output out;
        out.stride = job.settings.generateLightingData ? 52 : 24;
        // The non-zero fill makes untouched bytes visible: a test that expects zeroes after the
        // strip fails if the writer merely leaves the tail alone.
        out.bytes.assign(capacity * out.stride, 0xCD);
        out.written = WriteParticleTrailGeometry(job, out.bytes.data(), capacity);
        return out;
    }
};

TEST_F(ParticleTrailGeometryTest, OneRecordedPointGivesAStripOfSixVertices)
{
    // The live particle is the second point of the strip, so one recorded point is enough for a
    // trail: two end points of 3 vertices each make 6.
    Fill({Vector3f(1, 0, -10)});
    store.trailRings.Resize(1, 4);
    store.trailRings.Row(0)[0] = Vector4f(0, 0, -10, 0);
    store.trailRings.start[0] = 0;
    store.trailRings.count[0] = 1;
    for (bool lit : {false, true})
    {
        SCOPED_TRACE(lit ? "52-byte vertices" : "24-byte vertices");
        job.settings.generateLightingData = lit;
        // Room for two vertices more than the strip takes, so the zeroed remainder can be checked
        // too.
        const Output out = Write(8);
        ASSERT_EQ(out.written, 6u);
        // A0 twice, B0, A1, B1 twice; the head is the particle, the tail the recorded point.
        const float vs[6] = {1, 1, 0, 1, 0, 0};
        // The default texture mode stretches u over the length, giving 0 at the particle and 1 at
        // the recorded point.
        const float us[6] = {0, 0, 0, 1, 1, 1};
        for (size_t v = 0; v < 6; ++v)
        {
            float position[3], u, vv;
            std::memcpy(position, out.bytes.data() + v * out.stride, 12);
            // Both layouts end in u and v, so offsets counted back from the stride work for
            // either: u is at byte 16 of 24, or byte 44 of 52.
            std::memcpy(&u, out.bytes.data() + v * out.stride + out.stride - 8, 4);
            std::memcpy(&vv, out.bytes.data() + v * out.stride + out.stride - 4, 4);
            EXPECT_EQ(vv, vs[v]) << v;
            EXPECT_FLOAT_EQ(u, us[v]) << v;
            EXPECT_FLOAT_EQ(position[0], v < 3 ? 1.0f : 0.0f) << v;
            // The trail runs along x and is 1 wide, so its two edges lie half a unit above and
            // below in y. The absolute value leaves open which edge comes first.
            EXPECT_NEAR(std::fabs(position[1]), 0.5f, 1e-5f) << v;
        }
        if (lit)
        {
            float normal[3];
            std::memcpy(normal, out.bytes.data() + 12, 12);
            // With an identity camera the normal points along +z, from the points at z = -10 back
            // towards the camera at the origin.
            EXPECT_EQ(normal[2], 1.0f);
        }
        // Nothing past the strip.
        EXPECT_TRUE(std::all_of(out.bytes.begin() + 6 * out.stride, out.bytes.end(), [](uint8_t b) { return b == 0; }));
    }
}

// An inherited colour is the particle's own times the colour modules' tints; without inheriting,
// opaque white.
TEST_F(ParticleTrailGeometryTest, AnInheritedColourTakesTheColourModulesTints)
{
    Fill({Vector3f(1, 0, -10)});
    store.trailRings.Resize(1, 4);
    store.trailRings.Row(0)[0] = Vector4f(0, 0, -10, 0);
    store.trailRings.count[0] = 1;
    store.color[0] = ColorRGBA32(200, 200, 200, 255);
    // Each module halves a different channel, so leaving either out shows: red is 200 * 0.5 = 100
    // from the first, green is 100 from the second, and blue stays 200.
    modules.colorModule.enabled = true;
    modules.colorModule.gradient.Reset(kMinMaxGradientColor);
    modules.colorModule.gradient.maxColor = ColorRGBAf(0.5f, 1, 1, 1);
    modules.colorBySpeedModule.enabled = true;
    modules.colorBySpeedModule.gradient.Reset(kMinMaxGradientColor);
    modules.colorBySpeedModule.gradient.maxColor = ColorRGBAf(1, 0.5f, 1, 1);
    const struct
    {
        bool inherit;
        ColorRGBA32 expected;
    } cases[] = {{true, ColorRGBA32(100, 100, 200, 255)}, {false, ColorRGBA32(255, 255, 255, 255)}};
    for (const auto& c : cases)
    {
        job.settings.inheritParticleColor = c.inherit;
        const Output out = Write(8);
        ASSERT_EQ(out.written, 6u) << c.inherit;
        const uint32_t packed = out.At(0).color;
        ColorRGBA32 colour;
        std::memcpy(&colour, &packed, sizeof(colour));
        // One step of tolerance allows for rounding in the 8-bit products; alpha is multiplied by
        // 1 alone and has to match exactly.
        EXPECT_NEAR(colour.r, c.expected.r, 1) << c.inherit;
        EXPECT_NEAR(colour.g, c.expected.g, 1) << c.inherit;
        EXPECT_NEAR(colour.b, c.expected.b, 1) << c.inherit;
        EXPECT_EQ(colour.a, c.expected.a) << c.inherit;
    }
}

TEST_F(ParticleTrailGeometryTest, RibbonLanesWriteStripsOrFillers)
{
    job.settings.mode = 1;
    struct Case
    {
        size_t particles;
        int32_t ribbonCount;
        uint32_t vertices;
    };
    // Five particles in two lanes: strips of 3 and 2 points. Three particles in five lanes: one
    // filler of 4 vertices per occupied lane.
    for (const Case& c : {Case{5, 2, 14}, Case{3, 5, 12}, Case{4, 0, 10}})
    {
        SCOPED_TRACE(c.particles);
        std::vector<Vector3f> positions;
        for (size_t i = 0; i < c.particles; ++i)
            positions.push_back(Vector3f(float(i), 0, -10));
        Fill(positions);
        job.settings.ribbonCount = c.ribbonCount;
        const uint32_t reserved = ParticleRibbonVertexCount(c.particles, job.settings);
        EXPECT_EQ(reserved, c.vertices);
        // Passing exactly the reserved count checks that the reservation and the writer agree,
        // which a job relies on when its chunk range was sized beforehand.
        const Output out = Write(reserved);
        EXPECT_EQ(out.written, c.vertices);
    }
    // The fillers sit at the camera, white.
    const Output fillers = [&]
    {
        Fill({Vector3f(1, 0, -10), Vector3f(2, 0, -10)});
        job.settings.ribbonCount = 5;
        // Two particles in five lanes occupy two lanes, so two fillers use all 8 vertices.
        return Write(8);
    }();
    EXPECT_EQ(fillers.At(0).position, Vector3f(0, 0, 0));
    EXPECT_EQ(fillers.At(0).color, 0xFFFFFFFFu);
}

TEST_F(ParticleTrailGeometryTest, TextureModesSetTheUCoordinate)
{
    job.settings.mode = 1;
    struct Case
    {
        int32_t textureMode;
        std::vector<Vector3f> positions;
        float us[4];
    };
    // Each case is one ribbon of four points, hence 3 + 2 + 2 + 3 = 10 vertices.
    const Case cases[] = {
        // Repeat per segment over 4 points.
        {3, {Vector3f(0, 0, -10), Vector3f(1, 0, -10), Vector3f(3, 0, -10), Vector3f(6, 0, -10)}, {0, 1, 2, 3}},
        // Stretched by distance.
        {0, {Vector3f(0, 0, -10), Vector3f(1, 0, -10), Vector3f(3, 0, -10), Vector3f(4, 0, -10)}, {0, 0.25f, 0.75f, 1}},
        // A strip without length keeps u at 0.
        {0, {Vector3f(2, 0, -10), Vector3f(2, 0, -10), Vector3f(2, 0, -10), Vector3f(2, 0, -10)}, {0, 0, 0, 0}},
        {1, {Vector3f(2, 0, -10), Vector3f(2, 0, -10), Vector3f(2, 0, -10), Vector3f(2, 0, -10)}, {0, 0, 0, 0}},
    };
    // The distance case has gaps of 1, 2 and 1 over a length of 4, giving 1/4 and 3/4 at the inner
    // points; the gaps are symmetric, so the result is the same from either end. For coincident
    // points a division by the zero length would give NaN, which fails the comparison below.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.textureMode);
        Fill(c.positions);
        job.settings.textureMode = c.textureMode;
        const Output out = Write(10);
        ASSERT_EQ(out.written, 10u);
        // Point k's first vertex: 0, then 3, 5 and 7.
        const size_t first[4] = {0, 3, 5, 7};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(out.At(first[k]).u, c.us[k], 1e-5f) << k;
    }
}

TEST_F(ParticleTrailGeometryTest, SplitRibbonsStayWithinTheReservedRange)
{
    job.settings.mode = 1;
    job.settings.splitSubEmitterRibbons = true;
    job.settings.ribbonCount = 1;
    Fill({Vector3f(0, 0, -10), Vector3f(1, 0, -10), Vector3f(2, 0, -10), Vector3f(3, 0, -10)});
    // The flag and the array go together: the flag marks the group ids as present, and the array
    // needs an entry for each of the four particles.
    store.hasRibbonGroupId = true;
    store.ribbonGroupId.resize_initialized(4, 0);
    // Groups alternate with age: every run is a single particle.
    for (uint32_t i = 0; i < 4; ++i)
        store.ribbonGroupId[i] = i;
    const uint32_t reserved = ParticleRibbonVertexCount(4, job.settings);
    const Output out = Write(reserved);
    // Four runs of one particle each take a filler of 4 vertices. A single joined ribbon would
    // have taken 2 * 4 + 2 = 10, so the split needs a larger reservation.
    EXPECT_EQ(out.written, 16u);
    EXPECT_LE(out.written, reserved);
    EXPECT_TRUE(std::all_of(out.bytes.begin() + out.written * 24, out.bytes.end(), [](uint8_t b) { return b == 0; }));

    // A range smaller than the trails need is never overrun.
    const Output small = Write(6);
    EXPECT_LE(small.written, 6u);
}
} // namespace

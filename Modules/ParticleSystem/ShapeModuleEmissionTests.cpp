// Shape placement over a real store: seeding, lane independence and the mode values.
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Modules/ParticleSystem/ShapeModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ShapeModuleEmissionTests
{

namespace
{
// Places particles through a real ShapeModule and ParticleStore and checks where they land and
// which way they leave. The helpers reset the module's seed, zero the store's positions, emit at
// the identity transform and read the lanes back as vectors. Equal seeds therefore give comparable
// placements, and a test can judge one setting by changing it alone. The test of the time-driven
// arc modes does these steps itself, because it must advance the phases in the playback state
// between the seeding and the emission.
const MemLabelId kLabel(kMemDefault);

// Positions of n particles placed by a module seeded with seed.
std::vector<Vector3f> Place(ShapeModule& shape, uint32_t seed, size_t n)
{
    // The seed reaches the module through the settings, so it has to be set before ResetRandomSeed
    // reads them.
    ParticleSystemMainSettings settings(kLabel);
    settings.randomSeed = static_cast<int32_t>(seed);
    shape.ResetRandomSeed(settings);
    ParticlePlaybackState state;
    ParticleStore store(kLabel);
    // Rounded up to whole groups of four, the width in which particles are emitted: 6 particles
    // get 8 slots and 1 gets 4. The padding lanes are zeroed below but left out of the result.
    store.Resize((n + 3) / 4 * 4);
    for (size_t i = 0; i < store.GetParticleCount(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            store.position[axis][i] = 0.0f;
    Matrix4x4f identity;
    identity.SetIdentity();
    shape.Emit(state, store, 0, n, 0.0f, 0.0f, identity, false);
    std::vector<Vector3f> out;
    for (size_t i = 0; i < n; ++i)
        out.emplace_back(store.position[0][i], store.position[1][i], store.position[2][i]);
    return out;
}

float AngleDegrees(const Vector3f& p)
{
    // atan2 gives -180 to 180 degrees, while the expected values run from 0 to 360, so a point at
    // -90 is reported as 270. The margin of 0.01 keeps a tiny negative rounding error near 0
    // instead of turning it into almost 360.
    float a = std::atan2(p.y, p.x) * 180.0f / 3.14159265f;
    return a < -0.01f ? a + 360.0f : a;
}
} // namespace

TEST(ShapeModuleEmission, EqualSeedsGiveEqualPlacementsAndLanesDiffer)
{
    ShapeModule shape(kLabel);
    const std::vector<Vector3f> first = Place(shape, 77, 8);
    // Place resets the seed on entry, so the module's earlier use leaves no trace in the second
    // run.
    EXPECT_EQ(Place(shape, 77, 8), first);
    EXPECT_NE(Place(shape, 78, 8), first);
    // Particles 0 and 1 are neighbouring lanes of one group; equal positions would mean that the
    // lanes share their random numbers.
    EXPECT_FALSE(first[0] == first[1]);
    // The default cone of radius 1 places particles on its disc.
    for (const Vector3f& p : first)
    {
        // The tolerance covers rounding at the rim. The z test below is exact, because the disc
        // lies in the plane z = 0.
        EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y), 1.0f + 1e-5f);
        EXPECT_EQ(p.z, 0.0f);
    }
}

TEST(ShapeModuleEmission, BurstSpreadSpacesAnglesOverTheArc)
{
    struct Case
    {
        float arc;
        float spread;
        size_t n;
        std::vector<float> degrees;
    };
    // A full circle divides by the count, since its end meets its start: 360 / 4 = 90. A partial
    // arc includes both ends: 180 / (3 - 1) = 90. A lone particle sits at 0. A spread of 0.5 snaps
    // to steps of 180, so the even angles 0, 60 and 120 fall to 0 and 180, 240 and 300 fall to
    // 180.
    const Case cases[] = {
        {360.0f, 0.0f, 4, {0.0f, 90.0f, 180.0f, 270.0f}},
        {180.0f, 0.0f, 3, {0.0f, 90.0f, 180.0f}},
        {360.0f, 0.0f, 1, {0.0f}},
        {360.0f, 0.5f, 6, {0.0f, 0.0f, 0.0f, 180.0f, 180.0f, 180.0f}},
    };
    for (const Case& c : cases)
    {
        ShapeModule shape(kLabel);
        shape.type = 10; // circle
        // Thickness 0 puts the particles on the rim. Near the centre, rounding would make the
        // measured angle unreliable.
        shape.radiusThickness = 0.0f;
        shape.arc.value = c.arc;
        // Mode 3 spaces the particles of one emission evenly, so the expected angles do not depend
        // on the seed.
        shape.arc.mode = 3;
        shape.arc.spread = c.spread;
        const std::vector<Vector3f> placed = Place(shape, 5, c.n);
        for (size_t i = 0; i < c.n; ++i)
            EXPECT_NEAR(AngleDegrees(placed[i]), c.degrees[i], 0.01f) << c.arc << " " << c.n << " " << i;
    }
}

// Ping-pong over 90° at speed 1: a quarter turn is 90° after 0.25 s and back to 0° after 0.5 s.
// A range of 0 sweeps nothing.
TEST(ShapeModuleEmission, LoopAndPingPongFollowThePhase)
{
    struct Case
    {
        int mode;
        float arc;
        float seconds;
        float expected;
    };
    // Speed counts full turns, not sweeps of the arc. In mode 1, 0.75 s is 270 degrees, which
    // wraps in an arc of 180 to 90. In mode 2 with an arc of 90, 0.375 s is 135 degrees, and the
    // way back gives 180 - 135 = 45.
    const Case cases[] = {
        {1, 360.0f, 0.25f, 90.0f}, {1, 180.0f, 0.75f, 90.0f}, {2, 90.0f, 0.125f, 45.0f},
        {2, 90.0f, 0.375f, 45.0f}, {1, 0.0f, 0.3f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ShapeModule shape(kLabel);
        shape.type = 10;
        shape.radiusThickness = 0.0f;
        shape.arc.value = c.arc;
        shape.arc.mode = c.mode;
        ParticleSystemMainSettings settings(kLabel);
        shape.ResetRandomSeed(settings);
        ParticlePlaybackState state;
        // The phase is kept in the playback state, so this must come before Emit and use the same
        // state object.
        shape.UpdateModePhases(settings, state, c.seconds);
        ParticleStore store(kLabel);
        store.Resize(4);
        for (int axis = 0; axis < 3; ++axis)
            for (size_t i = 0; i < 4; ++i)
                store.position[axis][i] = 0.0f;
        Matrix4x4f identity;
        identity.SetIdentity();
        // Born at the end of the step: the current phase.
        shape.Emit(state, store, 0, 1, 0.0f, 0.0f, identity, false);
        const Vector3f p(store.position[0][0], store.position[1][0], store.position[2][0]);
        EXPECT_NEAR(AngleDegrees(p), c.expected, 0.01f) << c.mode << " " << c.arc << " " << c.seconds;
        // The arc of 0 is the delicate case, since wrapping a phase by a zero range could yield a
        // position that is not a number.
        EXPECT_TRUE(std::isfinite(p.x));
    }
}

// At thickness 0 the sphere places on its surface; the box shell on a face, the box edge on an
// edge of the unit box.
TEST(ShapeModuleEmission, ShellsAndEdgesAtThicknessZero)
{
    // Type 0 is the sphere, 15 the box shell and 16 the box edge.
    for (int type : {0, 15, 16})
    {
        ShapeModule shape(kLabel);
        shape.type = type;
        shape.radiusThickness = 0.0f;
        // The box types have a thickness per axis, apart from the radius thickness used by the
        // sphere; both are zeroed so that one loop serves the three types.
        shape.boxThickness = Vector3f(0.0f, 0.0f, 0.0f);
        for (const Vector3f& p : Place(shape, 9, 16))
        {
            if (type == 0)
            {
                EXPECT_NEAR(Magnitude(p), 1.0f, 1e-4f);
                continue;
            }
            // Counts the axes on which the point touches a side of the unit box, at -0.5 or 0.5. A
            // face fixes one axis and an edge two. A point near an edge or corner may touch more,
            // hence the comparison with at least.
            int onFace = 0;
            for (int axis = 0; axis < 3; ++axis)
                onFace += std::fabs(std::fabs(p[axis]) - 0.5f) < 1e-6f ? 1 : 0;
            EXPECT_GE(onFace, type == 15 ? 1 : 2) << type;
        }
    }
}

// The default cone of radius 1 and 25° with particles travelling 0 to 10: the disc, widened along
// the cone's directions.
TEST(ShapeModuleEmission, ProceduralBoundsOfTheDefaultCone)
{
    ShapeModule shape(kLabel);
    // The box going in covers the travel alone, 0 to 10 along z; the call widens it in place.
    Vector3f lo(0.0f, 0.0f, 0.0f), hi(0.0f, 0.0f, 10.0f);
    float speeds[2] = {0.0f, 10.0f};
    shape.CalculateProceduralBounds(lo, hi, Vector3f(1.0f, 1.0f, 1.0f), speeds);
    // The sideways reach at the cone's rim: 10 * sin(25 degrees) is about 4.23, so x and y extend
    // to about 5.23 on either side of the axis.
    const float spread = 10.0f * std::sin(25.0f / 180.0f * 3.14159265f);
    EXPECT_NEAR(hi.x, 1.0f + spread, 1e-4f);
    EXPECT_NEAR(lo.y, -1.0f - spread, 1e-4f);
    EXPECT_NEAR(hi.z, 10.0f, 1e-4f);
    EXPECT_NEAR(lo.z, 0.0f, 1e-6f);

    // A type without a placement leaves the box.
    shape.type = 7;
    // Distinct values per component would reveal a swapped or partly written box.
    Vector3f keptLo(1.0f, 2.0f, 3.0f), keptHi(4.0f, 5.0f, 6.0f);
    shape.CalculateProceduralBounds(keptLo, keptHi, Vector3f(1.0f, 1.0f, 1.0f), speeds);
    EXPECT_EQ(keptLo, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(keptHi, Vector3f(4.0f, 5.0f, 6.0f));
}

// Placement details: the shape's scale scales offsets but not its position, a random position
// amount moves a placement by exactly that distance, types without a placement write nothing and
// the rectangle never writes rotation axes.
TEST(ShapeModuleEmission, OffsetsScalesAndTypesWithoutPlacement)
{
    ShapeModule shape(kLabel);
    shape.type = 18;
    shape.m_Position = Vector3f(0.0f, 0.0f, 3.0f);
    shape.m_Scale = Vector3f(2.0f, 1.0f, 1.0f);
    // A plain rectangle with the same seed is the reference. Both draw the same random numbers, so
    // particle i can be compared with particle i.
    const std::vector<Vector3f> unscaled = [&]
    {
        ShapeModule plain(kLabel);
        plain.type = 18;
        return Place(plain, 11, 4);
    }();
    const std::vector<Vector3f> scaled = Place(shape, 11, 4);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(scaled[i].x, 2.0f * unscaled[i].x, 1e-6f);
        EXPECT_NEAR(scaled[i].y, unscaled[i].y, 1e-6f);
        EXPECT_NEAR(scaled[i].z, 3.0f, 1e-6f);
    }

    // This comparison also relies on the random offset leaving the draws for the rectangle itself
    // unchanged.
    ShapeModule moved(kLabel);
    moved.type = 18;
    moved.randomPositionAmount = 0.5f;
    const std::vector<Vector3f> offset = Place(moved, 11, 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Magnitude(offset[i] - unscaled[i]), 0.5f, 1e-5f);

    // Place zeroes the positions first, so a result of exactly zero shows that nothing was
    // written.
    for (int type : {1, 3, 7, 9, 11})
    {
        ShapeModule none(kLabel);
        none.type = type;
        for (const Vector3f& p : Place(none, 11, 4))
            EXPECT_EQ(p, Vector3f(0.0f, 0.0f, 0.0f)) << type;
    }

    ParticleSystemMainSettings settings(kLabel);
    shape.ResetRandomSeed(settings);
    ParticlePlaybackState state;
    ParticleStore store(kLabel);
    store.EnableAxisOfRotation();
    store.Resize(4);
    // 7 marks untouched memory. Position is filled as well, since Emit works on what the store
    // already holds.
    for (int axis = 0; axis < 3; ++axis)
        for (size_t i = 0; i < 4; ++i)
            store.axisOfRotation[axis][i] = store.position[axis][i] = 7.0f;
    Matrix4x4f identity;
    identity.SetIdentity();
    // The last argument asks for rotation axes, so the marker survives because of the shape type
    // and not because axes were turned off.
    shape.Emit(state, store, 0, 4, 0.0f, 0.0f, identity, true);
    EXPECT_EQ(store.axisOfRotation[0][0], 7.0f);
}

namespace
{
struct Placed
{
    // The three lists share the particle index; rotations stays empty unless 3D rotation was
    // requested.
    std::vector<Vector3f> positions;
    std::vector<Vector3f> directions;
    std::vector<Vector3f> rotations;
};

// Works like Place with a fixed seed and also returns the velocities. No start speed has been
// applied to them at this point, so they serve as the directions.
Placed PlaceWithDirections(ShapeModule& shape, size_t n, bool rotations3D = false)
{
    ParticleSystemMainSettings settings(kLabel);
    settings.randomSeed = 21;
    shape.ResetRandomSeed(settings);
    ParticlePlaybackState state;
    ParticleStore store(kLabel);
    // Enabled ahead of Resize, so that the rotation arrays exist when the store takes its size and
    // the loop below can zero them.
    if (rotations3D)
        store.Enable3DRotation();
    store.Resize((n + 3) / 4 * 4);
    for (size_t i = 0; i < store.GetParticleCount(); ++i)
        for (int axis = 0; axis < 3; ++axis)
        {
            store.position[axis][i] = 0.0f;
            if (rotations3D)
                store.rotation[axis][i] = 0.0f;
        }
    Matrix4x4f identity;
    identity.SetIdentity();
    shape.Emit(state, store, 0, n, 0.0f, 0.0f, identity, false);
    Placed out;
    for (size_t i = 0; i < n; ++i)
    {
        out.positions.emplace_back(store.position[0][i], store.position[1][i], store.position[2][i]);
        out.directions.emplace_back(store.velocity[0][i], store.velocity[1][i], store.velocity[2][i]);
        if (rotations3D)
            out.rotations.emplace_back(store.rotation[0][i], store.rotation[1][i], store.rotation[2][i]);
    }
    return out;
}
} // namespace

// Where each shape places particles and where they leave to, over 64 placements each.
TEST(ShapeModuleEmission, EachShapePlacesWithinItsVolume)
{
    struct Case
    {
        const char* label;
        int type;
        float thickness;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*holds)(const Vector3f& p, const Vector3f& d);
    };
    // The cone's bound 0.4364 is 25 degrees in radians, so z of a direction is at least about
    // 0.906. For the donut, the inner hypot gives the distance from the z axis and subtracting the
    // ring radius 1 leaves the offset from the tube's centre line: the point (1.2, 0, 0) gives
    // 0.2.
    const Case cases[] = {
        {"hemisphere above z 0, leaving outward", 2, 1.0f,
         [](const Vector3f& p, const Vector3f& d) { return p.z >= 0.0f && Dot(p, d) >= 0.0f; }},
        {"sphere of thickness 1 leaves a core of 0.1", 0, 1.0f,
         [](const Vector3f& p, const Vector3f&)
         { return Magnitude(p) >= 0.1f - 1e-5f && Magnitude(p) <= 1.0f + 1e-5f; }},
        {"cone disc of thickness 1 keeps an inner radius of 0.0316", 4, 1.0f,
         [](const Vector3f& p, const Vector3f& d)
         { return std::hypot(p.x, p.y) >= 0.0316f - 1e-4f && p.z == 0.0f && d.z >= std::cos(0.4364f) - 1e-5f; }},
        {"single-sided edge on the x axis, along +y", 12, 1.0f,
         [](const Vector3f& p, const Vector3f& d)
         { return std::fabs(p.x) <= 1.0f && p.y == 0.0f && p.z == 0.0f && d == Vector3f(0.0f, 1.0f, 0.0f); }},
        {"box within the unit cube, along +z", 5, 1.0f,
         [](const Vector3f& p, const Vector3f& d)
         {
             return std::fabs(p.x) <= 0.5f && std::fabs(p.y) <= 0.5f && std::fabs(p.z) <= 0.5f &&
                    d == Vector3f(0.0f, 0.0f, 1.0f);
         }},
        {"rectangle in the xy-plane", 18, 1.0f,
         [](const Vector3f& p, const Vector3f& d) { return p.z == 0.0f && d == Vector3f(0.0f, 0.0f, 1.0f); }},
        {"circle rim at thickness 0", 10, 0.0f,
         [](const Vector3f& p, const Vector3f&) { return std::fabs(std::hypot(p.x, p.y) - 1.0f) < 1e-5f; }},
        {"donut tube surface at thickness 0", 17, 0.0f,
         [](const Vector3f& p, const Vector3f&)
         { return std::fabs(std::hypot(std::hypot(p.x, p.y) - 1.0f, p.z) - 0.2f) < 1e-4f; }},
    };
    for (const Case& c : cases)
    {
        ShapeModule shape(kLabel);
        shape.type = c.type;
        shape.radiusThickness = c.thickness;
        const Placed placed = PlaceWithDirections(shape, 64);
        for (size_t i = 0; i < placed.positions.size(); ++i)
            EXPECT_TRUE(c.holds(placed.positions[i], placed.directions[i])) << c.label << " " << i;
    }
}

// Aligned to the default 25° cone: a yaw within 25° of ±π and a pitch within ±25°.
TEST(ShapeModuleEmission, AlignToDirectionTurnsParticlesAlongTheCone)
{
    ShapeModule shape(kLabel);
    shape.alignToDirection = true;
    const Placed placed = PlaceWithDirections(shape, 32, true);
    // 25 degrees in radians, about 0.436, plus a margin for rounding.
    const float limit = 25.0f / 180.0f * 3.14159265f + 1e-4f;
    for (const Vector3f& r : placed.rotations)
    {
        EXPECT_LE(std::fabs(r.x), limit);
        // The yaw wraps at pi, so directions on either side of the axis give values near +pi or
        // -pi. The absolute value accepts both.
        EXPECT_GE(std::fabs(r.y), 3.14159265f - limit);
    }
}

} // namespace ShapeModuleEmissionTests

/*
 * Checks the four-lane velocity kernels against hand-worked values, against the curves' own
 * evaluation and, where SSE2 is built, one backend against the other bit for bit. A macro wraps a
 * backend namespace in a struct of static functions, and the typed tests take that struct as
 * TypeParam, so one body serves each backend. A test sets the curves of a VelocityModule, fills a
 * small ParticleStore, runs a range and reads the streams back: animated velocity for the orbital
 * step, position as well for the linear one. Keys must be set and the polynomial flag refreshed
 * before a kernel is selected, because the selection reads that flag.
 */
#include "Modules/ParticleSystem/Modules/VelocityKernels.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Math/Matrix4x4.h"

#include <array>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
const MemLabelId kLabel(kMemParticles);
constexpr float kPi = std::numbers::pi_v<float>;

// Both slopes are zero, so two neighbouring keys of equal value span a flat segment; keys of
// different value are joined by a smooth step whose average is halfway between them.
Keyframe Key(float time, float value)
{
    Keyframe k(time, value);
    k.inSlope = 0.0f;
    k.outSlope = 0.0f;
    return k;
}

// Replaces the keys of the record alone. It cannot reach the MinMaxCurve that owns the record, so
// the caller has to call UpdatePolynomialFlag afterwards, or the flag still describes the old
// keys.
void SetKeys(CurveRecord& record, std::vector<Keyframe> keys)
{
    record.curve.Assign(keys.data(), keys.data() + keys.size());
}

// A curve of the given kind whose every sample is exactly c: flat forms and curves, equal
// constants. The generic kind is a flat curve of five keys, too many for a polynomial form.
void MakeFlat(MinMaxCurve& curve, CurveEvalKind kind, float c)
{
    switch (kind)
    {
    case kEvalConstant: curve.Reset(kMinMaxCurveConstant, c); break;
    case kEvalTwoConstants: curve.Reset(kMinMaxCurveTwoConstants, c); break;
    case kEvalTwoPolynomials:
        // In the curve modes c is the scalar and the keys hold 1, so a sample is 1 × c and no
        // rounding can enter.
        curve.Reset(kMinMaxCurveTwoCurves, c);
        SetKeys(curve.GetOrCreateMaxCurve(), {Key(0.0f, 1.0f), Key(1.0f, 1.0f)});
        SetKeys(curve.GetOrCreateMinCurve(), {Key(0.0f, 1.0f), Key(1.0f, 1.0f)});
        break;
    case kEvalPolynomial:
        curve.Reset(kMinMaxCurveCurve, c);
        SetKeys(curve.GetOrCreateMaxCurve(), {Key(0.0f, 1.0f), Key(1.0f, 1.0f)});
        break;
    case kEvalGeneric:
        curve.Reset(kMinMaxCurveCurve, c);
        SetKeys(curve.GetOrCreateMaxCurve(),
                {Key(0.0f, 1.0f), Key(0.2f, 1.0f), Key(0.5f, 1.0f), Key(0.7f, 1.0f), Key(1.0f, 1.0f)});
        break;
    }
    // Comes after the keys, since the flag decides between the polynomial kinds and the generic
    // one: the two-key curves must gain it and the five-key curve must lose it.
    curve.UpdatePolynomialFlag();
}

// Owns a module for one case. Tests set just the curves they need and rely on the others, as
// built, adding nothing to the result.
struct OrbitCurves
{
    VelocityModule m{kLabel};
    const MinMaxCurve* trio(int which) const
    {
        return which == 0 ? &m.orbitalX : which == 1 ? &m.orbitalOffsetX : &m.radial;
    }
};

// Particles for the kernels: capacity 32, all at `position`, ages spread, speed modifiers when
// asked.
struct Particles
{
    ParticleStore store{kLabel};
    Particles(size_t n, float x, float y, float z, bool modifier = false)
    {
        // Enabled before Reserve and Resize, so that the stream is already part of the store when
        // they size it; OrbitalStreamCapacity counts its capacity too.
        if (modifier)
            store.EnableSpeedModifier();
        // Room beyond n matters: the kernels write whole groups of four and stop the last one at
        // the smallest stream capacity, so a range that ends inside a group still gets all its
        // lanes.
        store.Reserve(32);
        store.Resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            // The product is cut to 32 bits. The multiplier is odd, so different particles get
            // different seeds, and particle 0 gets seed 0.
            store.randomSeed[i] = static_cast<uint32_t>(i * 2654435761u);
            // Ages spread evenly from 0 and stop short of 100: four particles get 0, 25, 50 and 75
            // percent.
            store.agePercent[i] = 100.0f * static_cast<float>(i) / static_cast<float>(n);
            store.inverseStartLifetime[i] = 1.0f;
            const float p[3] = {x, y, z};
            for (int a = 0; a < 3; ++a)
            {
                store.position[a][i] = p[a];
                // The kernels add to this stream, so from a start of zero the value read back is
                // the kernel's own contribution.
                store.animatedVelocity[a][i] = 0.0f;
                store.velocity[a][i] = 0.0f;
            }
            if (modifier)
                store.speedModifier[i] = 1.0f;
        }
    }
    std::array<float, 3> Animated(size_t i) const
    {
        return {store.animatedVelocity[0][i], store.animatedVelocity[1][i], store.animatedVelocity[2][i]};
    }
};

// With identity matrices and no world simulation the orbit's frame coincides with simulation
// space, so the expected values can be worked out directly on the particle positions.
const OrbitalTransforms kIdentity = BuildOrbitalTransforms(false, Matrix4x4f::identity, Matrix4x4f::identity);

// A namespace cannot be a template argument, so this struct stands for one. Grid turns a place P
// into template arguments, the radial kind running fastest: 87 gives 87 / 25 = 3, 87 / 5 % 5 = 2
// and 87 % 5 = 2, which is polynomial, two polynomials, two polynomials. Run takes a given kernel
// or selects one from the module. Generic and Polynomial put one value in all lanes and read lane
// 0.
#define VORUN_VELOCITY_KERNEL_BACKEND(Name, Namespace)                                                                 \
    struct Name                                                                                                        \
    {                                                                                                                  \
        using Kernel = Namespace::OrbitalKernel;                                                                       \
        static Kernel Select(const VelocityModule& m)                                                                  \
        {                                                                                                              \
            return Namespace::SelectOrbitalKernel(m.orbitalX, m.orbitalY, m.orbitalZ, m.orbitalOffsetX,                \
                                                  m.orbitalOffsetY, m.orbitalOffsetZ, m.radial);                       \
        }                                                                                                              \
        template <size_t... P> static std::array<Kernel, 125> Grid(std::index_sequence<P...>)                          \
        {                                                                                                              \
            return {&Namespace::OrbitalVelocityKernel<CurveEvalKind(P / 25), CurveEvalKind(P / 5 % 5),                 \
                                                      CurveEvalKind(P % 5)>...};                                       \
        }                                                                                                              \
        static const std::array<Kernel, 125>& Kernels()                                                                \
        {                                                                                                              \
            static const std::array<Kernel, 125> grid = Grid(std::make_index_sequence<125>());                         \
            return grid;                                                                                               \
        }                                                                                                              \
        static void Run(Kernel k, const VelocityModule& m, ParticleStore& store, size_t first, size_t end,             \
                        const OrbitalTransforms& orbit, const float (&dt)[4])                                          \
        {                                                                                                              \
            k(m.orbitalX, m.orbitalY, m.orbitalZ, m.orbitalOffsetX, m.orbitalOffsetY, m.orbitalOffsetZ, m.radial,      \
              store, first, end, orbit.back, orbit.forward, dt);                                                       \
        }                                                                                                              \
        static void Run(const VelocityModule& m, ParticleStore& store, size_t first, size_t end,                       \
                        const OrbitalTransforms& orbit, const float (&dt)[4])                                          \
        {                                                                                                              \
            Run(Select(m), m, store, first, end, orbit, dt);                                                           \
        }                                                                                                              \
        static float Generic(const MinMaxCurve& curve, float t, float r)                                               \
        {                                                                                                              \
            using namespace Namespace;                                                                                 \
            float out[4];                                                                                              \
            Store(out, SampleGenericCurve(curve, Splat(t), Splat(r)));                                                 \
            return out[0];                                                                                             \
        }                                                                                                              \
        static void Linear(const VelocityModule& m, ParticleStore& store, size_t first, size_t end,                    \
                           const Matrix3x3f& frame)                                                                    \
        {                                                                                                              \
            Namespace::ApplyLinearVelocityOverAge(m.x, m.y, m.z, store, first, end, frame);                            \
        }                                                                                                              \
        static float Polynomial(const PolynomialCurve& form, float agePercent)                                         \
        {                                                                                                              \
            using namespace Namespace;                                                                                 \
            float out[4];                                                                                              \
            Store(out, SamplePolynomialCurve(form, CurveTime(Splat(agePercent))));                                     \
            return out[0];                                                                                             \
        }                                                                                                              \
    }

// Each use declares one struct and supplies the semicolon that the macro leaves off. The Backends
// list then makes each typed test run once per struct.
VORUN_VELOCITY_KERNEL_BACKEND(PlainKernels, FloatX4Plain);
#if VORUN_FLOATX4_HAS_SSE2
VORUN_VELOCITY_KERNEL_BACKEND(SSE2Kernels, FloatX4SSE2);
using Backends = ::testing::Types<PlainKernels, SSE2Kernels>;
#else
using Backends = ::testing::Types<PlainKernels>;
#endif

// Holds no state; it exists to carry the backend struct into the tests as TypeParam.
template <typename Backend> class OrbitalVelocityKernelTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(OrbitalVelocityKernelTest, Backends);

// One row of the worked table: constant curve values, one position and time step shared by all
// four lanes, and the velocity the kernel must add.
struct OrbitCase
{
    const char* name;
    float orbital[3];
    float offset[3];
    float radial;
    float position[3];
    float dt;
    float modifier; // 0 for no speed-modifier stream; NaN-free
    // Tells a stream holding 0 from no stream at all. With the stream a modifier of 0 stops the
    // particle's orbital velocity; without it the step runs unmodified.
    bool useModifier;
    float expected[3];
    // Exact rows compare with ==, under which 0 and -0 are equal; the others allow a small
    // relative error.
    bool exact;
};

// The added velocity is the displacement divided by the time step. A quarter turn about z takes
// (1, 0, 0) to (0, 1, 0), which gives (-1, 1, 0) for dt 1. With a speed modifier both the turn and
// the divisor use modifier × dt: π/4 at modifier -2 turns by -π/2, the displacement is (-1, -1,
// 0), and dividing by -2 gives (0.5, 0.5, 0).
TYPED_TEST(OrbitalVelocityKernelTest, ConstantCurvesGiveTheWorkedVelocities)
{
    const float h = kPi / 2.0f;
    // The radial row moves (3, 4, 0) by 2 × 0.5 = 1 along its direction to (3.6, 4.8, 0). Rounding
    // those to float before 3 and 4 are subtracted and the rest is divided by 0.5 gives 1.1999998
    // and 1.6000004. The half and whole turns demand an exact 0 on y, where std::sin of the same
    // float angle is slightly off zero. Modifiers of magnitude 1e-9 or less must give nothing,
    // while 2e-9 still gives the full 1e9.
    const OrbitCase cases[] = {
        {"quarter turn about z", {0, 0, h}, {0, 0, 0}, 0, {1, 0, 0}, 1, 0, false, {-1, 1, 0}, true},
        {"quarter turn about x", {h, 0, 0}, {0, 0, 0}, 0, {0, 1, 0}, 1, 0, false, {0, -1, 1}, true},
        {"quarter turn about y", {0, h, 0}, {0, 0, 0}, 0, {0, 0, 1}, 1, 0, false, {1, 0, -1}, true},
        {"half turn", {0, 0, kPi}, {0, 0, 0}, 0, {1, 0, 0}, 1, 0, false, {-2, 0, 0}, true},
        {"whole turn", {0, 0, 2 * kPi}, {0, 0, 0}, 0, {1, 0, 0}, 1, 0, false, {0, 0, 0}, true},
        {"about an offset centre", {0, 0, h}, {1, 0, 0}, 0, {2, 0, 0}, 1, 0, false, {-1, 1, 0}, true},
        {"at the offset centre", {0, 0, h}, {1, 0, 0}, 3, {1, 0, 0}, 1, 0, false, {0, 0, 0}, true},
        {"radial push", {0, 0, 0}, {0, 0, 0}, 2, {3, 4, 0}, 0.5f, 0, false, {1.1999998f, 1.6000004f, 0}, true},
        {"radial at the centre", {0, 0, 0}, {0, 0, 0}, 7, {0, 0, 0}, 1, 0, false, {0, 0, 0}, true},
        {"speed modifier 2", {0, 0, kPi / 4}, {0, 0, 0}, 0, {1, 0, 0}, 1, 2, true, {-0.5f, 0.5f, 0}, false},
        {"speed modifier -2", {0, 0, kPi / 4}, {0, 0, 0}, 0, {1, 0, 0}, 1, -2, true, {0.5f, 0.5f, 0}, false},
        {"large push, small modifier", {0, 0, 0}, {0, 0, 0}, 1e9f, {1, 0, 0}, 1, 2e-9f, true, {1e9f, 0, 0}, false},
        {"modifier at the threshold", {0, 0, 0}, {0, 0, 0}, 1e9f, {1, 0, 0}, 1, 1e-9f, true, {0, 0, 0}, true},
        {"modifier 0", {0, 0, 0}, {0, 0, 0}, 1e9f, {1, 0, 0}, 1, 0, true, {0, 0, 0}, true},
        {"modifier below the threshold", {0, 0, 0}, {0, 0, 0}, 1e9f, {1, 0, 0}, 1, -1e-9f, true, {0, 0, 0}, true},
    };
    for (const OrbitCase& c : cases)
    {
        OrbitCurves curves;
        VelocityModule& m = curves.m;
        MinMaxCurve* orbital[3] = {&m.orbitalX, &m.orbitalY, &m.orbitalZ};
        MinMaxCurve* offset[3] = {&m.orbitalOffsetX, &m.orbitalOffsetY, &m.orbitalOffsetZ};
        for (int a = 0; a < 3; ++a)
        {
            orbital[a]->Reset(kMinMaxCurveConstant, c.orbital[a]);
            offset[a]->Reset(kMinMaxCurveConstant, c.offset[a]);
        }
        m.radial.Reset(kMinMaxCurveConstant, c.radial);
        Particles particles(4, c.position[0], c.position[1], c.position[2], c.useModifier);
        // The condition sits in the loop header because the stream may be written only when the
        // store was made with it.
        for (size_t i = 0; c.useModifier && i < 4; ++i)
            particles.store.speedModifier[i] = c.modifier;
        const float dt[4] = {c.dt, c.dt, c.dt, c.dt};
        TypeParam::Run(m, particles.store, 0, 4, kIdentity, dt);
        // All four lanes hold the same particle state here, so each must give the same answer; a
        // lane mixed up with another input would show.
        for (size_t i = 0; i < 4; ++i)
        {
            const std::array<float, 3> v = particles.Animated(i);
            for (int a = 0; a < 3; ++a)
            {
                // The tolerance grows with the expected value but never falls below 1e-6: the row
                // that expects 1e9 accepts an error of 1000, which is still one part in a million.
                if (c.exact)
                    EXPECT_EQ(v[a], c.expected[a]) << c.name << " axis " << a;
                else
                    EXPECT_NEAR(v[a], c.expected[a], 1e-6 * std::max(1.0f, std::fabs(c.expected[a])))
                        << c.name << " axis " << a;
            }
        }
    }
}

// Each lane turns by its own ω × dt and is divided by its own dt; a lane with dt 0 adds nothing.
TYPED_TEST(OrbitalVelocityKernelTest, LanesKeepTheirOwnTimeStep)
{
    // With ω = 1 the angle of a lane equals its dt, so the expected value depends on nothing but
    // that lane's step.
    OrbitCurves curves;
    curves.m.orbitalZ.Reset(kMinMaxCurveConstant, 1.0f);
    Particles particles(4, 1.0f, 0.0f, 0.0f);
    const float dt[4] = {1.0f, 0.5f, 0.0f, 2.0f};
    TypeParam::Run(curves.m, particles.store, 0, 4, kIdentity, dt);
    for (size_t i = 0; i < 4; ++i)
    {
        const std::array<float, 3> v = particles.Animated(i);
        // Turning (1, 0) by the step gives (cos − 1, sin) / step; for 0.5 that is about (-0.2448,
        // 0.9589). Step 0 is handled apart because the formula would be 0 / 0.
        const double step = dt[i];
        const double expected[2] = {step == 0 ? 0.0 : (std::cos(step) - 1.0) / step,
                                    step == 0 ? 0.0 : std::sin(step) / step};
        EXPECT_NEAR(v[0], expected[0], 2e-5) << "lane " << i;
        EXPECT_NEAR(v[1], expected[1], 2e-5) << "lane " << i;
        EXPECT_EQ(v[2], 0.0f);
    }
    // The loop above would accept a tiny value in lane 2; this asks for exactly zero when dt is 0.
    EXPECT_EQ(particles.Animated(2), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

// The kernel works in groups of four counted from first, not from a multiple of four, and
// completes the last group. A caller must therefore expect up to three particles past end to be
// updated as well.
TYPED_TEST(OrbitalVelocityKernelTest, RangesCoverWholeGroups)
{
    struct RangeCase
    {
        size_t first, end;
        size_t updatedFrom, updatedTo; // [from, to)
    };
    // An empty and a reversed range touch nothing. 0..6 becomes the groups 0 to 3 and 4 to 7; 1..6
    // becomes 1 to 4 and 5 to 8, so particle 0 stays untouched and particle 8 is updated.
    const RangeCase cases[] = {{3, 3, 0, 0}, {5, 2, 0, 0}, {0, 6, 0, 8}, {1, 6, 1, 9}};
    for (const RangeCase& c : cases)
    {
        OrbitCurves curves;
        curves.m.orbitalZ.Reset(kMinMaxCurveConstant, kPi / 2.0f);
        Particles particles(12, 1.0f, 0.0f, 0.0f);
        const float dt[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        TypeParam::Run(curves.m, particles.store, c.first, c.end, kIdentity, dt);
        for (size_t i = 0; i < 12; ++i)
        {
            // A quarter turn carries x from 1 to 0, so an updated particle reads -1 and an
            // untouched one keeps its initial 0.
            const bool updated = i >= c.updatedFrom && i < c.updatedTo;
            EXPECT_EQ(particles.Animated(i)[0], updated ? -1.0f : 0.0f) << c.first << ".." << c.end << " at " << i;
        }
    }
}

// In world simulation the orbit turns about the system's position; local and custom ignore it.
TYPED_TEST(OrbitalVelocityKernelTest, WorldSimulationOrbitsTheSystem)
{
    // Get takes row, then column, so column 3 holds the translation: the system sits at (5, -3, 2)
    // with no rotation or scale.
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    localToWorld.Get(0, 3) = 5.0f;
    localToWorld.Get(1, 3) = -3.0f;
    localToWorld.Get(2, 3) = 2.0f;
    Matrix4x4f worldToLocal;
    ASSERT_TRUE(InvertMatrix4x4Affine(localToWorld, worldToLocal));
    OrbitCurves curves;
    curves.m.orbitalZ.Reset(kMinMaxCurveConstant, kPi / 2.0f);
    const float dt[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (bool world : {true, false})
    {
        // Both starts lie one unit along x from the centre of their orbit: (6, -3, 2) from the
        // system in world simulation, (1, 0, 0) from the origin otherwise. The same matrices are
        // passed both times, so equal results show that the translation counts in world simulation
        // alone.
        Particles particles(4, world ? 6.0f : 1.0f, world ? -3.0f : 0.0f, world ? 2.0f : 0.0f);
        TypeParam::Run(curves.m, particles.store, 0, 4, BuildOrbitalTransforms(world, localToWorld, worldToLocal), dt);
        EXPECT_EQ(particles.Animated(0), (std::array<float, 3>{-1.0f, 1.0f, 0.0f})) << world;
    }
}

// Every (state, flag) of the orbital trio, the offset trio and the radial curve reaches the
// kernel at 25 × orbital + 5 × offset + radial of the kinds its tests give.
TYPED_TEST(OrbitalVelocityKernelTest, SelectionReachesTheKernelOfTheGrid)
{
    // A stored mode value, the polynomial flag that goes with it, and the sampling kind the pair
    // must select.
    struct StateFlag
    {
        uint16_t state;
        bool flag;
        CurveEvalKind kind;
    };
    // The states 4 and 65535 name no mode and must be sampled as state 1 is. The order matters
    // below, where entries 4 and 5 are picked by index as one curve with the flag and without it.
    const StateFlag settings[] = {
        {0, false, kEvalConstant},    {3, false, kEvalTwoConstants}, {2, true, kEvalTwoPolynomials},
        {2, false, kEvalGeneric},     {1, true, kEvalPolynomial},    {1, false, kEvalGeneric},
        {4, true, kEvalPolynomial},   {4, false, kEvalGeneric},      {65535, true, kEvalPolynomial},
        {65535, false, kEvalGeneric},
    };
    for (const StateFlag& s : settings)
        EXPECT_EQ(SelectCurveEvalKind(s.state, s.flag), s.kind) << s.state << " " << s.flag;

    // A curve holding the state and flag: built in a curve mode (compatible keys or not), then
    // given the stored state.
    const auto apply = [](MinMaxCurve& curve, const StateFlag& s)
    {
        // The constant modes need no keys. Any other state is first built as a real curve, so that
        // a record and a matching flag exist for it.
        const bool curveMode = s.state != 0 && s.state != 3;
        const uint16_t mode = s.state == 2 ? kMinMaxCurveTwoCurves : kMinMaxCurveCurve;
        curve.Reset(curveMode ? mode : s.state, 1.0f);
        // Reset already leaves a curve with a polynomial form, so just the settings without the
        // flag need new keys: five of them, more than the form can take.
        if (curveMode && !s.flag)
        {
            SetKeys(curve.GetOrCreateMaxCurve(),
                    {Key(0.0f, 0.0f), Key(0.2f, 1.0f), Key(0.5f, 0.0f), Key(0.7f, 1.0f), Key(1.0f, 0.0f)});
            curve.UpdatePolynomialFlag();
        }
        // Written last and directly, so that Reset, the key set-up and the flag update above all
        // ran under a valid mode. The flag keeps the value they gave it.
        curve.m_MinMaxState = s.state;
    };
    const auto& grid = TypeParam::Kernels();
    for (const StateFlag& orbital : settings)
        for (const StateFlag& offset : settings)
            for (const StateFlag& radial : settings)
            {
                OrbitCurves curves;
                VelocityModule& m = curves.m;
                for (MinMaxCurve* c : {&m.orbitalX, &m.orbitalY, &m.orbitalZ})
                    apply(*c, orbital);
                for (MinMaxCurve* c : {&m.orbitalOffsetX, &m.orbitalOffsetY, &m.orbitalOffsetZ})
                    apply(*c, offset);
                apply(m.radial, radial);
                // Guards the set-up: if the flag were not the intended one, the comparison below
                // would blame the selection for it.
                ASSERT_EQ(m.orbitalX.IsOptimized(), orbital.flag);
                // Polynomial orbital curves, generic offsets and a constant radial curve give 25 ×
                // 3 + 5 × 4 + 0 = 95.
                const int place = 25 * orbital.kind + 5 * offset.kind + radial.kind;
                ASSERT_EQ(TypeParam::Select(m), grid[place]) << "expected kernel " << place;
            }

    // A trio takes the flag of all three curves: one curve without a form makes it generic.
    OrbitCurves curves;
    VelocityModule& m = curves.m;
    apply(m.orbitalX, settings[4]);
    apply(m.orbitalY, settings[4]);
    apply(m.orbitalZ, settings[5]);
    // The offset trio and the radial curve are left as built and count as constant, kind 0, so the
    // place is 25 × 4 = 100.
    EXPECT_EQ(TypeParam::Select(m), grid[25 * kEvalGeneric]);
}

// The same sampled values give the same bits in every instantiation.
TYPED_TEST(OrbitalVelocityKernelTest, EqualSamplesGiveEqualBitsInEveryKernel)
{
    // Choosing another sampling kind must not change a simulation. MakeFlat gives each kind the
    // same samples, so whatever differs in the output comes from the arithmetic around the
    // sampling.
    const float orbital[3] = {0.7f, -1.3f, 2.9f};
    const float offset[3] = {0.25f, -0.5f, 1.5f};
    const float radial = 0.8f;
    std::vector<uint32_t> reference;
    for (int place = 0; place < 125; ++place)
    {
        OrbitCurves curves;
        VelocityModule& m = curves.m;
        MinMaxCurve* o[3] = {&m.orbitalX, &m.orbitalY, &m.orbitalZ};
        MinMaxCurve* f[3] = {&m.orbitalOffsetX, &m.orbitalOffsetY, &m.orbitalOffsetZ};
        for (int a = 0; a < 3; ++a)
        {
            MakeFlat(*o[a], CurveEvalKind(place / 25), orbital[a]);
            MakeFlat(*f[a], CurveEvalKind(place / 5 % 5), offset[a]);
        }
        MakeFlat(m.radial, CurveEvalKind(place % 5), radial);
        // Makes sure that Run, which selects the kernel itself, really exercises this place of the
        // grid and not a neighbour.
        ASSERT_EQ(TypeParam::Select(m), TypeParam::Kernels()[place]) << "kernel " << place;
        Particles particles(8, 0.0f, 0.0f, 0.0f, true);
        for (size_t i = 0; i < 8; ++i)
        {
            for (int a = 0; a < 3; ++a)
                particles.store.position[a][i] = 0.3f * static_cast<float>(i) - 0.7f * static_cast<float>(a);
            // Modifiers run from 0.5 to 2.25, all well above the threshold under which a particle
            // gets no orbital velocity.
            particles.store.speedModifier[i] = 0.5f + 0.25f * static_cast<float>(i);
        }
        const float dt[4] = {0.02f, 0.02f, 0.02f, 0.02f};
        TypeParam::Run(m, particles.store, 0, 8, kIdentity, dt);
        // Comparing bit patterns also tells 0 from -0, which == on floats would let pass.
        std::vector<uint32_t> bits;
        for (size_t i = 0; i < 8; ++i)
            for (float v : particles.Animated(i))
                bits.push_back(std::bit_cast<uint32_t>(v));
        // Place 0, where all curves are constant, sets the reference of 24 values that the other
        // 124 kernels must match.
        if (place == 0)
            reference = bits;
        else
            ASSERT_EQ(bits, reference) << "kernel " << place;
    }
}

TYPED_TEST(OrbitalVelocityKernelTest, SamplersGiveTheWorkedValues)
{
    // Split 0.5: t exactly 0.5 takes the first segment, the next float the second at t − 0.5.
    PolynomialCurve form{};
    // Coefficients run from the cubic term down to the constant: the first segment is 1
    // throughout, the second is u + 2 with u measured from the split.
    form.segments[0] = {{0.0f, 0.0f, 0.0f, 1.0f}};
    form.segments[1] = {{0.0f, 0.0f, 1.0f, 2.0f}};
    form.timeValue = 0.5f;
    EXPECT_EQ(TypeParam::Polynomial(form, 50.0f), 1.0f);
    // Checks the premise of the next line: this percentage times 0.01f must land on the first
    // float above 0.5, or the step into the second segment would go untested.
    ASSERT_EQ(50.00000763f * 0.01f, std::nextafter(0.5f, 1.0f));
    EXPECT_EQ(TypeParam::Polynomial(form, 50.00000763f), 2.0f + (std::nextafter(0.5f, 1.0f) - 0.5f));
    // Time past the end is not clamped: 150 percent is t = 1.5, so u = 1 and the second segment
    // gives 1 + 2 = 3.
    EXPECT_EQ(TypeParam::Polynomial(form, 150.0f), 3.0f);

    // Seed 0's orbital draw blends a curve giving 1 and one giving 2.
    MinMaxCurve curve(kLabel);
    // A single key makes each curve flat, so the result is 1 + r × (2 − 1) and shows the draw r
    // itself, about 0.1808895 for seed 0.
    curve.Reset(kMinMaxCurveTwoCurves, 1.0f);
    SetKeys(curve.GetOrCreateMinCurve(), {Key(0.0f, 1.0f)});
    SetKeys(curve.GetOrCreateMaxCurve(), {Key(0.0f, 2.0f)});
    curve.UpdatePolynomialFlag();
    EXPECT_EQ(TypeParam::Generic(curve, 0.4f, Rand(kParticleRandom_Orbital).GetFloat()), 1.1808895f);
    // One curve ignores the fraction; a curve never given a record samples its constant mode.
    curve.m_MinMaxState = kMinMaxCurveCurve;
    EXPECT_EQ(TypeParam::Generic(curve, 0.4f, 0.9f), 2.0f);
    MinMaxCurve constants(kLabel);
    constants.Reset(kMinMaxCurveTwoConstants, 4.0f);
    // Reset gave both constants the value 4. With the lower one at 2, a fraction of 0.5 gives 2 +
    // 0.5 × (4 − 2) = 3.
    constants.minScalar = 2.0f;
    EXPECT_EQ(TypeParam::Generic(constants, 0.4f, 0.5f), 3.0f);
    constants.m_MinMaxState = kMinMaxCurveConstant;
    EXPECT_EQ(TypeParam::Generic(constants, 0.4f, 0.5f), 4.0f);
}

// Generic sampling is the curve's full evaluation times the scalar, bit for bit, edges included: a
// curve whose last key lies at infinity samples as 0.
TYPED_TEST(OrbitalVelocityKernelTest, GenericSamplingIsTheCurvesEvaluation)
{
    const auto sloped = [](float time, float value, float in, float out)
    {
        Keyframe k(time, value);
        k.inSlope = in;
        k.outSlope = out;
        return k;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The first curve fills 0 to 1 with uneven slopes. The second has keys from 0.1 to 0.8, so
    // times before the first and after the last key are sampled too. The third has a segment of
    // infinite length.
    const std::vector<std::vector<Keyframe>> curves = {
        {sloped(0.0f, 0.3f, 0.0f, 2.7f), sloped(0.37f, 1.9f, -1.3f, -1.3f), sloped(1.0f, -0.6f, 4.1f, 0.0f)},
        {sloped(0.1f, 5.0f, 0.0f, -7.3f), sloped(0.55f, 0.25f, 3.3f, 0.9f), sloped(0.8f, 2.0f, 0.0f, 0.0f)},
        {sloped(0.0f, 1.0f, 0.0f, 0.0f), sloped(inf, 2.0f, 0.0f, 0.0f)},
    };
    for (size_t c = 0; c < curves.size(); ++c)
    {
        MinMaxCurve curve(kLabel);
        curve.Reset(kMinMaxCurveCurve, 1.5f);
        SetKeys(curve.GetOrCreateMaxCurve(), curves[c]);
        curve.UpdatePolynomialFlag();
        for (int step = 0; step <= 40; ++step)
        {
            // The steps reach 40 × 0.0271 = 1.084, a little past the end of a normal age.
            const float t = static_cast<float>(step) * 0.0271f;
            // GetMaxCurve gives read-only access, so the evaluation runs on a copy made afresh for
            // each sample.
            AnimationCurve reference = curve.GetMaxCurve()->curve;
            const float expected = reference.Evaluate(t) * 1.5f;
            EXPECT_EQ(std::bit_cast<uint32_t>(TypeParam::Generic(curve, t, 0.5f)), std::bit_cast<uint32_t>(expected))
                << "curve " << c << " t " << t;
        }
    }
}

Matrix3x3f Identity3()
{
    Matrix3x3f m;
    m.SetIdentity();
    return m;
}

template <typename Backend> class LinearVelocityKernelTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(LinearVelocityKernelTest, Backends);

// Starting at the origin with an identity frame, the position afterwards is the displacement
// itself. It must equal the velocity integrated from birth to the present age: constant 3 at 30
// percent with inverse lifetime 0.5 gives 3 × 0.3 × 2 = 1.8.
TYPED_TEST(LinearVelocityKernelTest, ParticlesMoveByTheVelocityOverTheirAge)
{
    struct LinearCase
    {
        const char* name;
        // A plain function pointer is enough because the set-up lambdas capture nothing.
        void (*set)(VelocityModule&);
        LinearVelocityKind kind;
        float agePercent;
        float inverseLifetime;
    };
    const LinearCase cases[] = {
        {"constant", [](VelocityModule& m) { m.x.Reset(kMinMaxCurveConstant, 3.0f); }, kLinearConstant, 30.0f, 0.5f},
        {"constant x, two-constant y",
         [](VelocityModule& m)
         {
             m.x.Reset(kMinMaxCurveConstant, 1.0f);
             // The kind follows x, so y moves by its upper constant, 0.6 × 4 = 2.4, while its
             // animated velocity is still drawn between -2 and 4.
             m.y.Reset(kMinMaxCurveTwoConstants, 4.0f);
             m.y.minScalar = -2.0f;
         },
         kLinearConstant, 60.0f, 1.0f},
        {"two constants",
         [](VelocityModule& m)
         {
             for (MinMaxCurve* c : {&m.x, &m.y, &m.z})
             {
                 c->Reset(kMinMaxCurveTwoConstants, 2.0f);
                 c->minScalar = -1.0f;
             }
         },
         kLinearTwoConstants, 40.0f, 0.25f},
        {"endless lifetime moves by nothing", [](VelocityModule& m) { m.x.Reset(kMinMaxCurveConstant, 2.0f); },
         kLinearConstant, 50.0f, 0.0f},
        {"ramps",
         [](VelocityModule& m)
         {
             // Reset in curve mode leaves a ramp from 0 to 1, so the velocity is 3t; at half age
             // the particle has moved 0.5 × 3 × 0.25 × 2 = 0.75.
             for (MinMaxCurve* c : {&m.x, &m.y, &m.z})
                 c->Reset(kMinMaxCurveCurve, 3.0f);
         },
         kLinearPolynomial, 50.0f, 0.5f},
        {"generic x, y and z without curve records",
         [](VelocityModule& m)
         {
             // Only x has keys here. Under the generic kind y and z integrate as flat curves of
             // their own scalars, which at 20 percent of lifetime 1 gives 0.2 × 5 = 1 and 0.2 × 1
             // = 0.2.
             m.x.Reset(kMinMaxCurveCurve, 2.0f);
             SetKeys(m.x.GetOrCreateMaxCurve(),
                     {Key(0.0f, 1.0f), Key(0.2f, 1.0f), Key(0.5f, 1.0f), Key(0.7f, 1.0f), Key(1.0f, 1.0f)});
             m.x.UpdatePolynomialFlag();
             m.y.Reset(kMinMaxCurveConstant, 5.0f);
             m.z.Reset(kMinMaxCurveTwoConstants, 1.0f);
             m.z.m_MinMaxState = 4; // a stored state past 3, never a curve
         },
         kLinearGeneric, 20.0f, 1.0f},
    };
    for (const LinearCase& c : cases)
    {
        OrbitCurves curves;
        VelocityModule& m = curves.m;
        c.set(m);
        ASSERT_EQ(SelectLinearVelocityKind(m.x, m.y, m.z), c.kind) << c.name;
        Particles particles(6, 0.0f, 0.0f, 0.0f);
        for (size_t i = 0; i < 6; ++i)
        {
            particles.store.agePercent[i] = c.agePercent;
            particles.store.inverseStartLifetime[i] = c.inverseLifetime;
        }
        TypeParam::Linear(m, particles.store, 0, 6, Identity3());
        const float t = c.agePercent * 0.01f;
        // An inverse lifetime of 0 stands for a particle that never ages, so it maps to a factor
        // of 0 and no displacement, not to a division by zero.
        const double lifetime = c.inverseLifetime == 0.0f ? 0.0 : 1.0 / c.inverseLifetime;
        const MinMaxCurve* axes[3] = {&m.x, &m.y, &m.z};
        for (size_t i = 0; i < 6; ++i)
        {
            float r[3];
            // Repeats the kernel's draw from the same seed and stream number, one value per axis,
            // so the random cases can be checked exactly and not just by range.
            ParticleRandom3(particles.store.randomSeed[i], kParticleRandom_Linear, r);
            for (int a = 0; a < 3; ++a)
            {
                const MinMaxCurve& axis = *axes[a];
                // The velocity now by the axis's own mode; the displacement by the kind of x.
                const float v = axis.GetMode() == kMinMaxCurveTwoConstants
                                    ? axis.minScalar + r[a] * (axis.scalar - axis.minScalar)
                                : axis.GetMode() == kMinMaxCurveCurve
                                    ? axis.scalar * (a == 0 && c.kind == kLinearGeneric ? 1.0f : t)
                                    : axis.scalar;
                // Constant kinds move by t × value × lifetime. The ramp integrates to 0.5 × scalar
                // × t². The generic case needs no integral of its own, because its x curve is flat
                // at 1.
                double moved = 0.0;
                if (c.kind == kLinearConstant)
                    moved = t * axis.scalar * lifetime;
                else if (c.kind == kLinearTwoConstants)
                    moved = t * v * lifetime;
                else if (c.kind == kLinearPolynomial)
                    moved = 0.5 * axis.scalar * t * t * lifetime;
                else
                    moved = t * axis.scalar * lifetime;
                EXPECT_NEAR(particles.store.position[a][i], moved, 2e-6) << c.name << " axis " << a;
                // The z axis of the generic case has a stored state that names no mode, and its
                // velocity must be the plain scalar.
                const float expectedV = c.kind == kLinearGeneric && a == 2 ? axis.scalar : v;
                EXPECT_NEAR(particles.store.animatedVelocity[a][i], expectedV, 2e-6) << c.name << " axis " << a;
            }
        }
    }
}

// A curve of more segments than the segmented form holds integrates from all its keys: twelve
// keys alternating 0 and 1, times 2, against Simpson's rule over the curve itself.
TYPED_TEST(LinearVelocityKernelTest, LongCurvesIntegrateFromAllTheirKeys)
{
    OrbitCurves curves;
    VelocityModule& m = curves.m;
    m.x.Reset(kMinMaxCurveCurve, 2.0f);
    std::vector<Keyframe> keys;
    // Twelve keys make eleven equal segments that step smoothly up and down between 0 and 1.
    for (int i = 0; i < 12; ++i)
        keys.push_back(Key(static_cast<float>(i) / 11.0f, static_cast<float>(i % 2)));
    SetKeys(m.x.GetOrCreateMaxCurve(), keys);
    m.x.UpdatePolynomialFlag();
    const AnimationCurve& curve = m.x.GetMaxCurve()->curve;
    // Without this the curve could fit the segmented form, and the integral from the keys, which
    // this test is about, would not run.
    ASSERT_EQ(SegmentedCurve::IsSupported(curve), kSegmentedCurveTooManySegments);
    ASSERT_EQ(SelectLinearVelocityKind(m.x, m.y, m.z), kLinearGeneric);
    const float ages[4] = {30.0f, 80.0f, 95.0f, 100.0f};
    Particles particles(4, 0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < 4; ++i)
    {
        particles.store.agePercent[i] = ages[i];
        particles.store.inverseStartLifetime[i] = 0.5f;
    }
    TypeParam::Linear(m, particles.store, 0, 4, Identity3());
    for (size_t i = 0; i < 4; ++i)
    {
        const double t = ages[i] * 0.01;
        // Simpson's rule needs an even number of steps; the weights then run 1, 4, 2, 4, and so on
        // to 4, 1.
        const int steps = 4000;
        double sum = 0.0;
        for (int k = 0; k <= steps; ++k)
        {
            const double weight = k == 0 || k == steps ? 1.0 : (k % 2 == 1 ? 4.0 : 2.0);
            sum += weight * curve.EvaluateWithoutCache(static_cast<float>(t * k / steps));
        }
        // The step width is t / steps and the leading 2 is the curve's scalar.
        const double integral = 2.0 * sum * t / steps / 3.0;
        // Dividing by the inverse lifetime turns the integral into a distance. At age 100 the
        // segments average 0.5, so the particle stands at 0.5 × 2 / 0.5 = 2.
        EXPECT_NEAR(particles.store.position[0][i], integral / 0.5, 1e-4) << ages[i];
    }
}

#if VORUN_FLOATX4_HAS_SSE2
TEST(LinearVelocityKernel, BackendsAgreeInEveryKind)
{
    // The set-ups stand in the order of LinearVelocityKind, because the loop below uses the index
    // as the expected kind.
    const auto settings = std::array<void (*)(VelocityModule&), 4>{
        [](VelocityModule& m) { m.x.Reset(kMinMaxCurveConstant, 1.7f); },
        [](VelocityModule& m)
        {
            for (MinMaxCurve* c : {&m.x, &m.y, &m.z})
            {
                c->Reset(kMinMaxCurveTwoConstants, 2.3f);
                c->minScalar = -0.9f;
            }
        },
        [](VelocityModule& m)
        {
            for (MinMaxCurve* c : {&m.x, &m.y, &m.z})
                c->Reset(kMinMaxCurveTwoCurves, -1.3f);
        },
        [](VelocityModule& m)
        {
            m.x.Reset(kMinMaxCurveTwoCurves, 0.7f);
            SetKeys(m.x.GetOrCreateMaxCurve(),
                    {Key(0.0f, 0.0f), Key(0.2f, 1.0f), Key(0.5f, 0.3f), Key(0.7f, 0.8f), Key(1.0f, 0.0f)});
            m.x.UpdatePolynomialFlag();
        },
    };
    Matrix3x3f frame;
    frame.SetIdentity();
    // The off-diagonal entries mix the axes, so a backend that applied the frame differently would
    // show up where an identity frame would hide it.
    frame.Get(0, 1) = 0.5f;
    frame.Get(2, 0) = -0.25f;
    for (int kind = 0; kind < 4; ++kind)
    {
        OrbitCurves curves;
        settings[kind](curves.m);
        ASSERT_EQ(SelectLinearVelocityKind(curves.m.x, curves.m.y, curves.m.z), LinearVelocityKind(kind));
        Particles plain(10, 1.0f, 2.0f, 3.0f), sse2(10, 1.0f, 2.0f, 3.0f);
        // Particle 3 has an endless lifetime among ordinary ones, so one group mixes both cases
        // and each lane has to handle its own.
        for (Particles* p : {&plain, &sse2})
            for (size_t i = 0; i < 10; ++i)
                p->store.inverseStartLifetime[i] = i == 3 ? 0.0f : 0.3f * static_cast<float>(i + 1);
        PlainKernels::Linear(curves.m, plain.store, 0, 10, frame);
        SSE2Kernels::Linear(curves.m, sse2.store, 0, 10, frame);
        for (size_t i = 0; i < 10; ++i)
            for (int a = 0; a < 3; ++a)
            {
                // Positions must match to the bit; the velocities below are compared with ==,
                // which accepts 0 against -0.
                ASSERT_EQ(std::bit_cast<uint32_t>(plain.store.position[a][i]),
                          std::bit_cast<uint32_t>(sse2.store.position[a][i]))
                    << kind << " " << i << " " << a;
                ASSERT_EQ(plain.Animated(i)[a], sse2.Animated(i)[a]) << kind << " " << i << " " << a;
            }
    }
}

// Every instantiation gives the same bits in both backends on varied curves and particles.
TEST(OrbitalVelocityKernel, BackendsAgreeInEveryKernel)
{
    // A small repeatable generator, so a failing kernel fails again on the same numbers. The top
    // 24 bits, which a float holds exactly, become a fraction in [0, 1) and then a value in [-2,
    // 2).
    uint32_t state = 12345u;
    const auto next = [&]
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f * 4.0f - 2.0f;
    };
    for (int place = 0; place < 125; ++place)
    {
        OrbitCurves curves;
        VelocityModule& m = curves.m;
        MinMaxCurve* all[7] = {&m.orbitalX,       &m.orbitalY,       &m.orbitalZ, &m.orbitalOffsetX,
                               &m.orbitalOffsetY, &m.orbitalOffsetZ, &m.radial};
        for (int c = 0; c < 7; ++c)
        {
            const CurveEvalKind kind = CurveEvalKind(c < 3 ? place / 25 : c < 6 ? place / 5 % 5 : place % 5);
            // MakeFlat sets up the mode and records of the wanted kind; the lines after it replace
            // the flat values with varied ones that keep the same kind.
            MakeFlat(*all[c], kind, next());
            all[c]->minScalar = next();
            // Only a curve that already has a record gets new keys. Asking GetOrCreateMaxCurve
            // here would add a record to the constant kinds, so the read-only getter is used and
            // its const cast away.
            if (CurveRecord* max = const_cast<CurveRecord*>(all[c]->GetMaxCurve()))
            {
                // Four keys make three segments, one more than a polynomial form holds, so the
                // curve stays generic. Three keys fit its two segments, with the split at 0.5.
                SetKeys(*max, kind == kEvalGeneric
                                  ? std::vector<Keyframe>{Key(0.0f, next()), Key(0.4f, next()), Key(0.6f, next()),
                                                          Key(1.0f, next())}
                                  : std::vector<Keyframe>{Key(0.0f, next()), Key(0.5f, next()), Key(1.0f, next())});
                if (CurveRecord* min = const_cast<CurveRecord*>(all[c]->GetMinCurve()))
                    SetKeys(*min, {Key(0.0f, next()), Key(1.0f, next())});
                all[c]->UpdatePolynomialFlag();
            }
        }
        ASSERT_EQ(PlainKernels::Select(m), PlainKernels::Kernels()[place]);
        // Even places have a speed modifier stream and odd ones do not, so both paths run across
        // the grid.
        Particles plain(16, 0.0f, 0.0f, 0.0f, place % 2 == 0), sse2(16, 0.0f, 0.0f, 0.0f, place % 2 == 0);
        // The comma operator resets the generator before the lambda runs, so both stores are
        // filled from the same sequence. Without the reset the second store would hold other
        // particles and the comparison would mean nothing.
        for (Particles* p : {&plain, &sse2})
            state = 777u + static_cast<uint32_t>(place), [&]
            {
                for (size_t i = 0; i < 16; ++i)
                {
                    for (int a = 0; a < 3; ++a)
                        p->store.position[a][i] = next() * 3.0f;
                    // Shifts the value to [0, 4) and scales it, which gives ages from 0 up to but
                    // not including 100 percent.
                    p->store.agePercent[i] = (next() + 2.0f) * 25.0f;
                    if (p->store.hasSpeedModifier)
                        p->store.speedModifier[i] = next();
                }
            }();
        // Unequal steps, one of them 0, keep the lanes distinct and cover the case where nothing
        // is added.
        const float dt[4] = {0.02f, 0.5f, 0.0f, 1.5f};
        // The end at 14 falls inside the fourth group, which is completed, so all 16 particles
        // compared below have been updated.
        PlainKernels::Run(PlainKernels::Kernels()[place], m, plain.store, 0, 14, kIdentity, dt);
        SSE2Kernels::Run(SSE2Kernels::Kernels()[place], m, sse2.store, 0, 14, kIdentity, dt);
        for (size_t i = 0; i < 16; ++i)
            for (int a = 0; a < 3; ++a)
            {
                const float x = plain.Animated(i)[a], y = sse2.Animated(i)[a];
                // Two NaNs count as agreement, since their bits may differ between backends; a NaN
                // in just one of them still fails.
                if (!(std::isnan(x) && std::isnan(y)))
                {
                    ASSERT_EQ(std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y))
                        << "kernel " << place << " particle " << i << " axis " << a;
                }
            }
    }
}
#endif
} // namespace

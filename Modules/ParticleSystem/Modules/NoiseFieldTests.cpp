/*
 * Checks the lattice noise against a plain double-precision evaluation and against properties the
 * field must have: weighted octaves, independent lanes, wrapping cells, freedom from divergence
 * and the cutting of ranges into jobs. The reference value is summed corner by corner from the
 * permutation and gradient tables, and its central differences give the derivatives a layer must
 * return. The helpers broadcast scalars to all four lanes and read back lane 0; one test fills the
 * lanes differently to show that they don't mix. The tables are filled during static
 * initialisation, so no test sets them up.
 */
#include "Modules/ParticleSystem/Modules/NoiseField.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using namespace FloatX4Lanes;

namespace
{
// Store writes four floats, so the buffer must hold all of them; lane 0 stands for the others when
// the inputs were broadcast with Splat.
float Lane0(FloatX4 v)
{
    float out[4];
    Store(out, v);
    return out[0];
}

template <int D> NoiseDerivatives Layer(float p1, float p2, float p3, float f)
{
    return GradientNoiseDerivatives<D>({Splat(p1), Splat(p2), Splat(p3)}, Splat(f));
}

// The noise value itself, written as the sum over corners of the corner value times the product
// of its per-axis weights (F or 1 − F), in double.
double Fade(double u) { return u * u * u * (u * (6 * u - 15) + 10); }
// Visits the 2^dims corners of the cell containing p · f and adds, for each, the dot product of
// its gradient with the offset from that corner. Only the first dims entries of p are read. The
// constant factor of a layer (2 in 1D, √2 in 2D) is left out here and applied by
// ExpectDerivativesOfValue.
double NoiseValue(int dims, const double p[3], double f)
{
    int cell[3];
    double u[3];
    for (int a = 0; a < dims; ++a)
    {
        const double q = p[a] * f;
        const double m = std::floor(q);
        u[a] = q - m;
        // In C++ the remainder of a negative int is not positive, so 256 is added before the
        // second %: cell −1 gives −1, then 255. Cell 300 gives 44.
        cell[a] = ((static_cast<int>(m) % 256) + 256) % 256;
    }
    double n = 0;
    for (int corner = 0; corner < (1 << dims); ++corner)
    {
        int hash = 0;
        double weight = 1;
        double e = 0;
        for (int a = 0; a < dims; ++a)
        {
            const int o = (corner >> a) & 1;
            // The entry found for one axis shifts the index for the next. The largest index is 255
            // + 255 + 1 = 511, the last entry of the doubled table.
            hash = NoisePermutationTable[hash + cell[a] + o];
            weight *= o ? Fade(u[a]) : 1 - Fade(u[a]);
        }
        for (int a = 0; a < dims; ++a)
        {
            const int o = (corner >> a) & 1;
            const double g = dims == 1   ? NoiseGradients1D[hash & 1]
                             : dims == 2 ? NoiseGradients2D[hash & 7][a]
                                         : NoiseGradients3D[hash & 15][a];
            // The offset is measured from this corner: at fraction 0.75 it is 0.75 from the lower
            // corner and −0.25 from the upper one.
            e += g * (u[a] - o);
        }
        n += weight * e;
    }
    return n;
}

// Differentiates NoiseValue numerically along the first two axes and compares with the layer's d1
// and d2. NoiseValue multiplies p by f itself, so the difference already contains the factor f
// from the chain rule and only the constant scale is added.
template <int D> void ExpectDerivativesOfValue(const double p[3], double f)
{
    const double scale = D == 1 ? 2.0 : D == 2 ? std::sqrt(2.0) : 1.0;
    const NoiseDerivatives d = Layer<D>(float(p[0]), float(p[1]), float(p[2]), float(f));
    const float got[2] = {Lane0(d.d1), Lane0(d.d2)};
    for (int axis = 0; axis < 2; ++axis)
    {
        // Such a small step works only because the reference runs in double; in float the
        // difference would be lost in rounding.
        const double h = 1e-5;
        double lo[3] = {p[0], p[1], p[2]};
        double hi[3] = {p[0], p[1], p[2]};
        lo[axis] -= h;
        hi[axis] += h;
        // An axis the noise does not have must give derivative 0, which is the case for d2 in 1D.
        const double expected = axis < D ? scale * (NoiseValue(D, hi, f) - NoiseValue(D, lo, f)) / (2 * h) : 0.0;
        // The tolerance is relative for derivatives above 1 and absolute below, so values near
        // zero don't demand impossible precision.
        EXPECT_NEAR(got[axis], expected, 1e-3 * std::max(1.0, std::abs(expected)))
            << D << "D at (" << p[0] << ", " << p[1] << ", " << p[2] << ") f " << f << " axis " << axis;
    }
}

TEST(NoiseFieldTest, PermutationIsTheReferenceTableStoredTwice)
{
    const int32_t start[6] = {151, 160, 137, 91, 90, 15};
    EXPECT_TRUE(std::equal(start, start + 6, NoisePermutationTable));
    EXPECT_TRUE(std::equal(NoisePermutationTable, NoisePermutationTable + 256, NoisePermutationTable + 256));
    // Sorting the first half must give 0 to 255, which proves that each value occurs exactly once.
    std::vector<int32_t> sorted(NoisePermutationTable, NoisePermutationTable + 256);
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> identity(256);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity);
}

TEST(NoiseFieldTest, StartUpFillsTheGradientTablesAndMask)
{
    // Compared by bits, so the start-up code has to produce exactly this float and not merely a
    // close one.
    EXPECT_EQ(std::bit_cast<uint32_t>(NoiseGradients2D[4][0]), 0x3F3504F3u);
    EXPECT_EQ(NoiseGradients2D[7][0], -NoiseGradients2D[4][0]);
    EXPECT_EQ(NoiseGradients2D[3][1], -1.0f);
    // The hash is masked with 15, so these last four rows are picked as readily as the first
    // twelve.
    const float tail[4][3] = {{1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};
    for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(NoiseGradients3D[12 + i][a], tail[i][a]) << i << " " << a;
    for (int32_t m : NoiseLatticeMask)
        EXPECT_EQ(m, 255);
}

TEST(NoiseFieldTest, LayerDerivativesAreThoseOfTheNoiseValue)
{
    // The points cover negative cells and wrapping: 120.2 · 2.5 = 300.5 lies in cell 300, which
    // reads the table as cell 44.
    const double points[][3] = {{0.3, 0.7, 0.2}, {3.61, -2.27, 5.93}, {-0.45, -7.8, -1.15}, {120.2, 64.9, 33.3}};
    for (const auto& p : points)
        for (double f : {1.0, 0.5, 2.5})
        {
            ExpectDerivativesOfValue<1>(p, f);
            ExpectDerivativesOfValue<2>(p, f);
            ExpectDerivativesOfValue<3>(p, f);
        }
}

// At a lattice point the fraction is 0, where the fade curve and its slope are both 0. The upper
// corner therefore adds nothing and the derivative is the lower corner's gradient times 2f, exact
// enough for EXPECT_EQ.
TEST(NoiseFieldTest, OneDimensionalLatticePointGivesTheCornerGradientTimesTwoF)
{
    struct Case
    {
        float point;
        float frequency;
        int32_t index;
    };
    // Cell −1 reads the permutation at 255 (180, even: gradient +1).
    const Case cases[] = {{0.0f, 1.0f, 0}, {1.0f, 1.0f, 1}, {10.0f, 0.5f, 5}, {-1.0f, 1.0f, 255}, {-4.0f, 0.5f, 254}};
    for (const Case& c : cases)
    {
        const float g = NoiseGradients1D[NoisePermutationTable[c.index] & 1];
        const NoiseDerivatives d = Layer<1>(c.point, 0.0f, 0.0f, c.frequency);
        EXPECT_EQ(Lane0(d.d1), 2.0f * c.frequency * g) << c.point;
        EXPECT_EQ(Lane0(d.d2), 0.0f);
    }
    // The loop takes its expectation from the tables; this literal also pins the sign for a
    // negative cell.
    EXPECT_EQ(Lane0(Layer<1>(-1.0f, 0, 0, 1.0f).d1), 2.0f);
}

TEST(NoiseFieldTest, NegativeCellsWrapThroughTheLatticeMask)
{
    // −0.25 lies in cell −1 at fraction 0.75, as 255.75 does in cell 255.
    for (int axis = 0; axis < 3; ++axis)
    {
        // The fractions 0.75 of both points are exact in float, which is why the results can be
        // compared for equality.
        float a[3] = {0.4f, 0.6f, 0.2f};
        float b[3] = {0.4f, 0.6f, 0.2f};
        a[axis] = -0.25f;
        b[axis] = 255.75f;
        const auto same = [&](NoiseDerivatives x, NoiseDerivatives y, int dims)
        {
            EXPECT_EQ(Lane0(x.d1), Lane0(y.d1)) << dims << "D axis " << axis;
            EXPECT_EQ(Lane0(x.d2), Lane0(y.d2)) << dims << "D axis " << axis;
        };
        same(Layer<1>(a[0], a[1], a[2], 1.0f), Layer<1>(b[0], b[1], b[2], 1.0f), 1);
        same(Layer<2>(a[0], a[1], a[2], 1.0f), Layer<2>(b[0], b[1], b[2], 1.0f), 2);
        same(Layer<3>(a[0], a[1], a[2], 1.0f), Layer<3>(b[0], b[1], b[2], 1.0f), 3);
    }
}

// 3.0e9 exceeds the int32_t limit of 2147483647, so its cell number doesn't fit a 32-bit lane. For
// the infinities and NaN the call only has to return; no result is demanded.
TEST(NoiseFieldTest, PointsBeyondTheIntRangeOrNotFiniteStayDefined)
{
    for (float p : {3.0e9f, -3.0e9f, 1.0e38f, INFINITY, -INFINITY, NAN})
    {
        const NoiseDerivatives d = Layer<3>(p, p, p, 1.0f);
        if (std::isfinite(p))
        {
            // Whole numbers at this size: every fraction is 0 and the derivatives finite.
            EXPECT_TRUE(std::isfinite(Lane0(d.d1))) << p;
            EXPECT_TRUE(std::isfinite(Lane0(d.d2))) << p;
        }
    }
}

TEST(NoiseFieldTest, LanesAreIndependent)
{
    const float p1[4] = {0.3f, -5.2f, 17.9f, 250.1f};
    const float p2[4] = {1.7f, 0.05f, -33.3f, 9.9f};
    const float p3[4] = {-2.2f, 4.4f, 0.75f, -0.6f};
    const float f[4] = {1.0f, 0.5f, 2.0f, 0.1f};
    const NoisePoint point{Load(p1), Load(p2), Load(p3)};
    const NoiseDerivatives all = FractalNoiseDerivatives<3>(point, Load(f), 3, 2.0f, 0.5f);
    float d1[4];
    float d2[4];
    Store(d1, all.d1);
    Store(d2, all.d2);
    for (int lane = 0; lane < 4; ++lane)
    {
        // Each lane is repeated as a broadcast call with the same three octaves; exact equality
        // shows that neither points nor frequencies leak between lanes.
        const NoiseDerivatives one = FractalNoiseDerivatives<3>({Splat(p1[lane]), Splat(p2[lane]), Splat(p3[lane])},
                                                                Splat(f[lane]), 3, 2.0f, 0.5f);
        EXPECT_EQ(d1[lane], Lane0(one.d1)) << lane;
        EXPECT_EQ(d2[lane], Lane0(one.d2)) << lane;
    }
}

TEST(NoiseFieldTest, OctavesAreTheWeightedMeanOfTheLayers)
{
    const NoisePoint p{Splat(1.3f), Splat(-2.6f), Splat(0.8f)};
    const FloatX4 f = Splat(0.7f);
    const NoiseDerivatives single = GradientNoiseDerivatives<2>(p, f);
    const NoiseDerivatives one = FractalNoiseDerivatives<2>(p, f, 1, 2.0f, 0.5f);
    // With a multiplier of 0 the second octave has weight 0 and the total weight stays 1, so the
    // first layer must come back unchanged.
    const NoiseDerivatives silent = FractalNoiseDerivatives<2>(p, f, 2, 3.0f, 0.0f);
    EXPECT_EQ(Lane0(one.d1), Lane0(single.d1));
    EXPECT_EQ(Lane0(one.d2), Lane0(single.d2));
    EXPECT_EQ(Lane0(silent.d1), Lane0(single.d1));
    EXPECT_EQ(Lane0(silent.d2), Lane0(single.d2));

    const NoiseDerivatives fine = GradientNoiseDerivatives<2>(p, Splat(0.7f * 3.0f));
    const NoiseDerivatives two = FractalNoiseDerivatives<2>(p, f, 2, 3.0f, 0.5f);
    // The weights are 1 and 0.5, hence the division by 1.5; the second layer runs at 0.7 · 3 =
    // 2.1.
    EXPECT_FLOAT_EQ(Lane0(two.d1), (Lane0(single.d1) + 0.5f * Lane0(fine.d1)) / 1.5f);
    EXPECT_FLOAT_EQ(Lane0(two.d2), (Lane0(single.d2) + 0.5f * Lane0(fine.d2)) / 1.5f);
}

template <int D> NoiseVector Curl(float x, float y, float z, const NoiseFieldSettings& s)
{
    return CurlNoise<D, true>(Splat(x), Splat(y), Splat(z), s);
}

NoiseFieldSettings SomeSettings()
{
    NoiseFieldSettings s;
    NoiseOffsetRandoms(12345u, s.offsetRandoms);
    s.frequency = 0.8f;
    s.scrollOffset = 1.75f;
    s.octaves = 2;
    return s;
}

// The divergence by central differences, and the sum of the magnitudes of its three terms.
struct DivergenceEstimate
{
    double value;
    double scale;
};
template <int D> DivergenceEstimate Divergence(float x, float y, float z, const NoiseFieldSettings& s)
{
    // Much coarser than the step used for NoiseValue, because the curl is computed in float and a
    // tiny step would leave mostly rounding error.
    const float h = 1.0f / 64.0f;
    const auto v = [&](float a, float b, float c) { return Curl<D>(a, b, c, s); };
    const double terms[3] = {Lane0(v(x + h, y, z).x) - Lane0(v(x - h, y, z).x),
                             Lane0(v(x, y + h, z).y) - Lane0(v(x, y - h, z).y),
                             Lane0(v(x, y, z + h).z) - Lane0(v(x, y, z - h).z)};
    return {(terms[0] + terms[1] + terms[2]) / (2.0 * h),
            (std::abs(terms[0]) + std::abs(terms[1]) + std::abs(terms[2])) / (2.0 * h)};
}

TEST(NoiseFieldTest, TheNoiseVectorIsACurlAndSoFreeOfDivergence)
{
    const NoiseFieldSettings s = SomeSettings();
    const float points[][3] = {{0.2f, 0.4f, 0.9f}, {-3.3f, 7.1f, 2.2f}, {15.5f, -0.7f, -9.4f}};
    for (const auto& p : points)
    {
        // The terms are of order f² and cancel up to the differencing error. (In 1D each
        // component is constant along its own axis, so every term is 0.)
        const DivergenceEstimate d[2] = {Divergence<2>(p[0], p[1], p[2], s), Divergence<3>(p[0], p[1], p[2], s)};
        for (int i = 0; i < 2; ++i)
        {
            // Without this lower bound a field that is zero everywhere would pass the divergence
            // check.
            EXPECT_GT(d[i].scale, 0.1) << i + 2 << "D";
            EXPECT_LT(std::abs(d[i].value), 0.01 * d[i].scale) << i + 2 << "D " << d[i].value;
        }
        EXPECT_EQ(Divergence<1>(p[0], p[1], p[2], s).scale, 0.0);
        const NoiseVector v = Curl<3>(p[0], p[1], p[2], s);
        EXPECT_GT(std::abs(Lane0(v.x)) + std::abs(Lane0(v.y)) + std::abs(Lane0(v.z)), 0.0f);
    }
}

// In 1D x depends on y, y on z and z on x. The components that should not change are compared
// exactly, so the test catches a stray dependency as well as a missing one.
TEST(NoiseFieldTest, OneDimensionalNoiseVariesEachAxisWithOneCoordinate)
{
    const NoiseFieldSettings s = SomeSettings();
    const NoiseVector base = Curl<1>(0.3f, 0.6f, 0.9f, s);
    struct Case
    {
        float dx, dy, dz;
        bool x, y, z; // which components change
    };
    const Case cases[] = {
        {0.37f, 0, 0, false, false, true}, {0, 0.37f, 0, true, false, false}, {0, 0, 0.37f, false, true, false}};
    for (const Case& c : cases)
    {
        const NoiseVector moved = Curl<1>(0.3f + c.dx, 0.6f + c.dy, 0.9f + c.dz, s);
        EXPECT_EQ(Lane0(moved.x) != Lane0(base.x), c.x);
        EXPECT_EQ(Lane0(moved.y) != Lane0(base.y), c.y);
        EXPECT_EQ(Lane0(moved.z) != Lane0(base.z), c.z);
    }
}

TEST(NoiseFieldTest, ScrollInOneDimensionMovesEverySamplePoint)
{
    NoiseFieldSettings s = SomeSettings();
    s.scrollOffset = 0.5f;
    const NoiseVector scrolled = Curl<1>(0.25f, 1.25f, 2.25f, s);
    s.scrollOffset = 0.0f;
    const NoiseVector moved = Curl<1>(0.75f, 1.75f, 2.75f, s);
    EXPECT_NEAR(Lane0(scrolled.x), Lane0(moved.x), 1e-4f);
    EXPECT_NEAR(Lane0(scrolled.y), Lane0(moved.y), 1e-4f);
    EXPECT_NEAR(Lane0(scrolled.z), Lane0(moved.z), 1e-4f);
}

// Equal seeds must repeat the same offsets and field, and the offsets must lie in 0 to 1; another
// seed must change the sampled value.
TEST(NoiseFieldTest, TheSeedShiftsTheField)
{
    NoiseFieldSettings a = SomeSettings();
    NoiseFieldSettings b = SomeSettings();
    NoiseOffsetRandoms(12345u, b.offsetRandoms);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(a.offsetRandoms[i], b.offsetRandoms[i]);
        EXPECT_GE(a.offsetRandoms[i], 0.0f);
        EXPECT_LE(a.offsetRandoms[i], 1.0f);
    }
    const NoiseVector same = Curl<3>(1.0f, 2.0f, 3.0f, b);
    EXPECT_EQ(Lane0(same.x), Lane0(Curl<3>(1.0f, 2.0f, 3.0f, a).x));
    NoiseOffsetRandoms(54321u, b.offsetRandoms);
    EXPECT_NE(Lane0(Curl<3>(1.0f, 2.0f, 3.0f, b).x), Lane0(same.x));
}

TEST(NoiseFieldTest, JobSplit)
{
    struct Case
    {
        uint64_t first, end;
        int32_t jobs, step;
    };
    // For 501 particles two jobs are needed; half is 250.5, rounded up to a multiple of 4 gives
    // 252. The start doesn't matter, so 3 to 504 splits alike. An end before the first counts as
    // empty.
    const Case cases[] = {
        {0, 0, 0, 0},     {7, 7, 0, 0},      {0, 1, 1, 4},        {0, 500, 1, 500},    {0, 501, 2, 252},
        {3, 504, 2, 252}, {0, 1001, 3, 336}, {0, 15500, 31, 500}, {0, 15501, 32, 488}, {9, 4, 0, 0},
    };
    for (const Case& c : cases)
    {
        const NoiseJobSplit split = SplitNoiseJobs(c.first, c.end);
        EXPECT_EQ(split.jobs, c.jobs) << c.first << ".." << c.end;
        EXPECT_EQ(split.step, c.step) << c.first << ".." << c.end;
        if (split.jobs > 0)
        {
            // Every job but the last is full and the last is not empty.
            EXPECT_LT(uint64_t(split.jobs - 1) * split.step, c.end - c.first);
            EXPECT_GE(uint64_t(split.jobs) * split.step, c.end - c.first);
        }
    }
}

} // namespace

/*
 * Computes a swirling vector field from gradient noise, four points at a time, one per FloatX4
 * lane. CurlNoise turns a position into three sample points, takes the noise derivatives at each,
 * and combines them as a curl. The derivatives come from Layer1D, Layer2D or Layer3D, chosen at
 * compile time, either once or summed over octaves. The layers share lookup tables, and some of
 * these are filled at start-up and must be ready before the first sample. SplitNoiseJobs divides a
 * particle range into batches for this work.
 */
#include "Modules/ParticleSystem/Modules/NoiseField.h"

#include "Runtime/Math/Random.h"

#include <algorithm>
#include <cmath>

using namespace FloatX4Lanes;

#define VORUN_NOISE_PERMUTATION                                                                                        \
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37, 240,  \
        21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177, 33,   \
        88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158,  \
        231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63,   \
        161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100,     \
        109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, \
        59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153,   \
        101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218,     \
        246, 97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107,   \
        49, 192, 214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205,    \
        93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180

// Holding the list twice removes the need to wrap sums. A corner index reaches 255 + 1 = 256,
// which reads the same entry as 0, and a nested lookup reaches at most 255 + 256 = 511, the last
// element.
const int32_t NoisePermutationTable[512] = {VORUN_NOISE_PERMUTATION, VORUN_NOISE_PERMUTATION};
#undef VORUN_NOISE_PERMUTATION

const float NoiseGradients1D[2] = {1.0f, -1.0f};
// These hold zeros until InitializeNoiseTables has run; with zero gradients the 2D and 3D
// derivatives would be 0.
float NoiseGradients2D[8][2];
float NoiseGradients3D[16][3];
int32_t NoiseLatticeMask[4];

void InitializeNoiseTables()
{
    const float s = std::bit_cast<float>(0x3F3504F3u);
    const float g2[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {s, s}, {-s, s}, {s, -s}, {-s, -s}};
    // Twelve distinct directions; the last four rows repeat rows 0, 1, 9 and 11, so the four low
    // hash bits select a filled row without a division.
    const float g3[16][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                             {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1},
                             {1, 1, 0},  {-1, 1, 0},  {0, -1, 1}, {0, -1, -1}};
    std::copy(&g2[0][0], &g2[0][0] + 16, &NoiseGradients2D[0][0]);
    std::copy(&g3[0][0], &g3[0][0] + 48, &NoiseGradients3D[0][0]);
    std::fill(NoiseLatticeMask, NoiseLatticeMask + 4, 255);
}

namespace
{
// Start-up fill, in the unit that holds every reader of the tables.
[[maybe_unused]] const bool kNoiseTablesReady = (InitializeNoiseTables(), true);

// The lattice index of a whole-numbered cell. Reduced modulo 256 in float, which is exact, so
// cells beyond the int range wrap like the others; a cell that is not finite uses index 0.
int32_t LatticeIndex(float cell)
{
    // fmod of an infinity is NaN, and converting NaN to an integer is undefined, so this test has
    // to come first.
    if (!std::isfinite(cell))
        return 0;
    float r = std::fmod(cell, 256.0f);
    // fmod keeps the sign of its input: cell -1 gives -1 and becomes 255, the neighbour of 0 in
    // the wrapped lattice.
    if (r < 0.0f)
        r += 256.0f;
    return static_cast<int32_t>(r) & NoiseLatticeMask[0];
}

struct LatticeCoordinate
{
    FloatX4 u;     // the fraction within the cell
    int32_t i0[4]; // the lower corner's index per lane, 0..255
};

// Splits each lane into a cell and the fraction inside it. For a lane that is not finite the index
// is 0, which keeps the table reads in bounds, but the fraction is NaN and passes on to the
// result.
LatticeCoordinate Lattice(FloatX4 q)
{
    float v[4];
    float u[4];
    LatticeCoordinate c;
    Store(v, q);
    for (int lane = 0; lane < 4; ++lane)
    {
        const float t = std::trunc(v[lane]);
        // Truncation rounds negative values up, so 1 is taken off to get the floor: -1.25 gives
        // cell -2, fraction 0.75 and index 254.
        const float cell = t > v[lane] ? t - 1.0f : t;
        u[lane] = v[lane] - cell;
        c.i0[lane] = LatticeIndex(cell);
    }
    c.u = Load(u);
    return c;
}

// Blend weight that runs from 0 to 1, with 0.5 at the middle. Its first and second derivatives
// vanish at both ends, so the noise derivatives join without a step at cell borders.
FloatX4 Fade(FloatX4 u) { return u * u * u * (u * (Splat(6.0f) * u - Splat(15.0f)) + Splat(10.0f)); }
// The exact derivative of Fade, 1.875 at u = 0.5. The two must change together, or the layers no
// longer return the slope of the noise they blend.
FloatX4 FadeDerivative(FloatX4 u) { return Splat(30.0f) * u * u * (u * (u - Splat(2.0f)) + Splat(1.0f)); }

NoiseDerivatives Layer1D(const NoisePoint& point, FloatX4 f)
{
    const LatticeCoordinate a = Lattice(point.first * f);
    float g0[4];
    float g1[4];
    for (int lane = 0; lane < 4; ++lane)
    {
        // The low bit of the hash picks the slope +1 or -1. A corner shared by two cells hashes to
        // the same slope from both sides, which keeps the noise continuous.
        g0[lane] = NoiseGradients1D[NoisePermutationTable[a.i0[lane]] & 1];
        g1[lane] = NoiseGradients1D[NoisePermutationTable[a.i0[lane] + 1] & 1];
    }
    const FloatX4 G0 = Load(g0);
    const FloatX4 G1 = Load(g1);
    const FloatX4 u1 = a.u;
    // Product rule on the blend of G0 * u and G1 * (u - 1): the blended slopes, plus the change of
    // the blend weight times the difference of the corner values. With both slopes 1 and u = 0.5
    // this is 1 + 0 + 1.875 * (-1) = -0.875.
    const FloatX4 dn = G0 + Fade(u1) * (G1 - G0) + FadeDerivative(u1) * (G1 * (u1 - Splat(1.0f)) - G0 * u1);
    // The factor f is the chain rule, since the lattice coordinate is the point times f; the 1D
    // layer also doubles it. The noise does not depend on the second coordinate, so that
    // derivative is 0.
    return {(f + f) * dn, Splat(0.0f)};
}

NoiseDerivatives Layer2D(const NoisePoint& point, FloatX4 f)
{
    const LatticeCoordinate a = Lattice(point.first * f);
    const LatticeCoordinate b = Lattice(point.second * f);
    float gx[4][4]; // corners 00, 10, 01, 11 per lane
    float gy[4][4];
    for (int lane = 0; lane < 4; ++lane)
        for (int corner = 0; corner < 4; ++corner)
        {
            // Bit 0 of the corner number steps along the first axis and bit 1 along the second.
            // The offset tests further down must use the same bits.
            const int32_t i = a.i0[lane] + (corner & 1);
            const int32_t j = b.i0[lane] + (corner >> 1);
            const float* g = NoiseGradients2D[NoisePermutationTable[NoisePermutationTable[i] + j] & 7];
            gx[corner][lane] = g[0];
            gy[corner][lane] = g[1];
        }
    FloatX4 x[4];
    FloatX4 y[4];
    FloatX4 e[4];
    const FloatX4 one = Splat(1.0f);
    const FloatX4 u1 = a.u;
    const FloatX4 u2 = b.u;
    for (int corner = 0; corner < 4; ++corner)
    {
        x[corner] = Load(gx[corner]);
        y[corner] = Load(gy[corner]);
        // The corner's value is its gradient dotted with the offset from that corner, so the far
        // side of an axis uses u - 1.
        e[corner] = x[corner] * ((corner & 1) ? u1 - one : u1) + y[corner] * ((corner >> 1) ? u2 - one : u2);
    }
    const FloatX4 F1 = Fade(u1);
    const FloatX4 F2 = Fade(u2);
    // The coefficient of F1 * F2 in the bilinear blend. It appears in both derivatives, each time
    // multiplied by the fade of the other axis.
    const FloatX4 mixed = e[0] + e[3] - e[2] - e[1];
    const FloatX4 d1 = x[0] + F1 * (x[1] - x[0]) + F2 * (x[2] - x[0] + F1 * (x[0] + x[3] - x[2] - x[1])) +
                       FadeDerivative(u1) * ((e[1] - e[0]) + F2 * mixed);
    const FloatX4 d2 = y[0] + F1 * (y[1] - y[0]) + F2 * (y[2] - y[0] + F1 * (y[0] + y[3] - y[2] - y[1])) +
                       FadeDerivative(u2) * ((e[2] - e[0]) + F1 * mixed);
    const FloatX4 scale = f * Splat(1.4142135f);
    return {d1 * scale, d2 * scale};
}

// Corners are numbered a + 2b + 4d for the offsets a, b, d on the three coordinates.
FloatX4 Trilinear(const FloatX4 h[8], FloatX4 F1, FloatX4 F2, FloatX4 F3)
{
    // The blend is written out by products of the weights: all weights 0 give h[0], all 1 give
    // h[7]. Layer3D differentiates this same form, so its corner groups must match these.
    return h[0] + F1 * (h[1] - h[0]) + F2 * (h[2] - h[0]) + F3 * (h[4] - h[0]) + F1 * F2 * (h[0] - h[1] - h[2] + h[3]) +
           F1 * F3 * (h[0] - h[1] - h[4] + h[5]) + F2 * F3 * (h[0] - h[2] - h[4] + h[6]) +
           F1 * F2 * F3 * (h[1] + h[2] + h[4] + h[7] - h[0] - h[3] - h[5] - h[6]);
}

// Same method as Layer2D with eight corners. The third coordinate shapes the result, but no
// derivative along it is returned, so the z gradients are used only for the corner values.
NoiseDerivatives Layer3D(const NoisePoint& point, FloatX4 f)
{
    const LatticeCoordinate a = Lattice(point.first * f);
    const LatticeCoordinate b = Lattice(point.second * f);
    const LatticeCoordinate c = Lattice(point.third * f);
    float g[3][8][4];
    for (int lane = 0; lane < 4; ++lane)
        for (int corner = 0; corner < 8; ++corner)
        {
            const int32_t i = a.i0[lane] + (corner & 1);
            const int32_t j = b.i0[lane] + ((corner >> 1) & 1);
            const int32_t k = c.i0[lane] + (corner >> 2);
            // Each lookup adds one axis to the hash, so the gradient depends on the order of i, j
            // and k.
            const int32_t p = NoisePermutationTable[NoisePermutationTable[NoisePermutationTable[i] + j] + k];
            for (int axis = 0; axis < 3; ++axis)
                g[axis][corner][lane] = NoiseGradients3D[p & 15][axis];
        }
    const FloatX4 one = Splat(1.0f);
    const FloatX4 u1 = a.u;
    const FloatX4 u2 = b.u;
    const FloatX4 u3 = c.u;
    FloatX4 x[8];
    FloatX4 y[8];
    FloatX4 e[8];
    for (int corner = 0; corner < 8; ++corner)
    {
        x[corner] = Load(g[0][corner]);
        y[corner] = Load(g[1][corner]);
        const FloatX4 z = Load(g[2][corner]);
        e[corner] = x[corner] * ((corner & 1) ? u1 - one : u1) + y[corner] * ((corner & 2) ? u2 - one : u2) +
                    z * ((corner & 4) ? u3 - one : u3);
    }
    const FloatX4 F1 = Fade(u1);
    const FloatX4 F2 = Fade(u2);
    const FloatX4 F3 = Fade(u3);
    // The coefficient of F1 * F2 * F3. Each derivative multiplies it by the two fades of the axes
    // it does not differentiate.
    const FloatX4 all = e[1] + e[2] + e[4] + e[7] - e[0] - e[3] - e[5] - e[6];
    const FloatX4 d1 =
        Trilinear(x, F1, F2, F3) + FadeDerivative(u1) * ((e[1] - e[0]) + F2 * (e[0] - e[1] - e[2] + e[3]) +
                                                         F3 * (e[0] - e[1] - e[4] + e[5]) + F2 * F3 * all);
    const FloatX4 d2 =
        Trilinear(y, F1, F2, F3) + FadeDerivative(u2) * ((e[2] - e[0]) + F1 * (e[0] - e[1] - e[2] + e[3]) +
                                                         F3 * (e[0] - e[2] - e[4] + e[6]) + F1 * F3 * all);
    return {d1 * f, d2 * f};
}

} // namespace

template <int Dimensions> NoiseDerivatives GradientNoiseDerivatives(const NoisePoint& point, FloatX4 frequency)
{
    static_assert(Dimensions >= 1 && Dimensions <= 3);
    if constexpr (Dimensions == 1)
        return Layer1D(point, frequency);
    else if constexpr (Dimensions == 2)
        return Layer2D(point, frequency);
    else
        return Layer3D(point, frequency);
}

// Weighted average of several layers. The first is taken unconditionally, so an octave count of 1
// or less still yields one layer. With three octaves and a multiplier of 0.5 the weights are 1,
// 0.5 and 0.25, and the sum is divided by 1.75.
template <int Dimensions>
NoiseDerivatives FractalNoiseDerivatives(const NoisePoint& point, FloatX4 frequency, int octaves, float octaveScale,
                                         float octaveMultiplier)
{
    NoiseDerivatives sum = GradientNoiseDerivatives<Dimensions>(point, frequency);
    float weightSum = 1.0f;
    float weight = 1.0f;
    for (int k = 1; k < octaves; ++k)
    {
        frequency = Splat(octaveScale) * frequency;
        weight *= octaveMultiplier;
        weightSum += weight;
        // Each layer already scales its derivatives by its own frequency. With octaveScale 2 and
        // multiplier 0.5 the two factors cancel, and finer layers add slopes as large as the
        // first.
        const NoiseDerivatives layer = GradientNoiseDerivatives<Dimensions>(point, frequency);
        sum.d1 = sum.d1 + Splat(weight) * layer.d1;
        sum.d2 = sum.d2 + Splat(weight) * layer.d2;
    }
    return {sum.d1 / Splat(weightSum), sum.d2 / Splat(weightSum)};
}

void NoiseOffsetRandoms(uint32_t randomSeed, float out[3])
{
    // A new generator on each call makes the three values depend on the seed alone.
    Rand random(randomSeed);
    for (int i = 0; i < 3; ++i)
        out[i] = random.GetFloat();
}

template <int Dimensions, bool MultiOctave>
NoiseVector CurlNoise(FloatX4 x, FloatX4 y, FloatX4 z, const NoiseFieldSettings& settings)
{
    const FloatX4 X = x + Splat(100.0f * settings.offsetRandoms[0]);
    const FloatX4 Y = y + Splat(100.0f * settings.offsetRandoms[1]);
    const FloatX4 Z = z + Splat(100.0f * settings.offsetRandoms[2]);
    // The three potentials use one noise function. Without this shift they would sample the same
    // point wherever X, Y and Z are equal.
    const FloatX4 shiftedX = X + Splat(100.0f);
    // The order inside each point matters: its first two coordinates are the axes along which the
    // curl needs that potential's derivatives. The potential for x needs z and y, the one for y
    // needs x and z, the one for z needs y and x.
    NoisePoint points[3] = {{Z, Y, X}, {shiftedX, Z, Y}, {Y, shiftedX, Z}};
    const FloatX4 scroll = Splat(settings.scrollOffset);
    for (NoisePoint& p : points)
    {
        // The scroll goes on the last coordinate the chosen layer reads: first in 1D, second in
        // 2D, third in 3D. On a later one it would have no effect.
        FloatX4* scrolled[3] = {&p.first, &p.second, &p.third};
        *scrolled[Dimensions - 1] = *scrolled[Dimensions - 1] + scroll;
    }
    // A frequency of 0 or below becomes 0.000001, which gives a field close to zero.
    const FloatX4 f = Splat(std::max(settings.frequency, 0.000001f));
    NoiseDerivatives psi[3];
    for (int i = 0; i < 3; ++i)
    {
        if constexpr (MultiOctave)
            psi[i] = FractalNoiseDerivatives<Dimensions>(points[i], f, settings.octaves, settings.octaveScale,
                                                         settings.octaveMultiplier);
        else
            psi[i] = GradientNoiseDerivatives<Dimensions>(points[i], f);
    }
    // Curl of the three potentials: the x component is the y slope of psi[2] minus the z slope of
    // psi[1], and the others follow in rotation. A curl has no divergence, so the field swirls
    // without sources or sinks.
    return {psi[2].d1 - psi[1].d2, psi[0].d1 - psi[2].d2, psi[1].d1 - psi[0].d2};
}

NoiseJobSplit SplitNoiseJobs(uint64_t first, uint64_t end)
{
    if (end <= first)
        return {};
    // Capped so that the results fit the 32-bit fields.
    const int64_t n = static_cast<int64_t>(std::min<uint64_t>(end - first, INT32_MAX));
    // At most 500 particles per job: 1001 particles give 3 jobs of 334, rounded up to 336 so that
    // batches start on whole groups of four. The last job then has 329, so a batch can reach past
    // the end and needs clipping there. As 500 is itself a multiple of 4, the rounding never
    // leaves the last job empty.
    const int64_t jobs = (n + 499) / 500;
    const int64_t per = (n + jobs - 1) / jobs;
    return {static_cast<int32_t>(jobs), static_cast<int32_t>((per + 3) & ~int64_t{3})};
}

// The template bodies live in this unit, so other units can link only to the combinations listed
// here; a new one needs its own line.
template NoiseDerivatives GradientNoiseDerivatives<1>(const NoisePoint&, FloatX4);
template NoiseDerivatives GradientNoiseDerivatives<2>(const NoisePoint&, FloatX4);
template NoiseDerivatives GradientNoiseDerivatives<3>(const NoisePoint&, FloatX4);
template NoiseDerivatives FractalNoiseDerivatives<1>(const NoisePoint&, FloatX4, int, float, float);
template NoiseDerivatives FractalNoiseDerivatives<2>(const NoisePoint&, FloatX4, int, float, float);
template NoiseDerivatives FractalNoiseDerivatives<3>(const NoisePoint&, FloatX4, int, float, float);
template NoiseVector CurlNoise<1, false>(FloatX4, FloatX4, FloatX4, const NoiseFieldSettings&);
template NoiseVector CurlNoise<1, true>(FloatX4, FloatX4, FloatX4, const NoiseFieldSettings&);
template NoiseVector CurlNoise<2, false>(FloatX4, FloatX4, FloatX4, const NoiseFieldSettings&);
template NoiseVector CurlNoise<2, true>(FloatX4, FloatX4, FloatX4, const NoiseFieldSettings&);
template NoiseVector CurlNoise<3, false>(FloatX4, FloatX4, FloatX4, const NoiseFieldSettings&);
template NoiseVector CurlNoise<3, true>(FloatX4, FloatX4, FloatX4, const NoiseFieldSettings&);

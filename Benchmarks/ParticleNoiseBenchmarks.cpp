// The noise module's field: three-dimensional curl noise of two octaves at 100,000 particle
// positions on one thread, four lanes at a time, against a straightforward scalar form of the same
// curl noise (the same lattice tables, fades and derivatives) taken one particle at a time. Both
// sides first agree on the particles' noise.
#include "Modules/ParticleSystem/Modules/NoiseField.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr size_t kParticles = 100000;

// Both benchmarks build their settings here, so both timings describe the same two-octave field.
NoiseFieldSettings Settings()
{
    NoiseFieldSettings settings;
    NoiseOffsetRandoms(17u, settings.offsetRandoms);
    settings.frequency = 0.8f;
    settings.scrollOffset = 0.25f;
    settings.octaves = 2;
    settings.octaveScale = 2.0f;
    settings.octaveMultiplier = 0.5f;
    return settings;
}

struct Positions
{
    // Separate arrays per coordinate let CurlLanes load four neighbouring particles' x, y or z
    // straight into one vector.
    std::vector<float> axis[3];
    std::vector<float> noise[3];
    Positions()
    {
        for (int a = 0; a < 3; ++a)
        {
            axis[a].resize(kParticles);
            noise[a].assign(kParticles, 0.0f);
            // Values run from -10 to 9.999 in steps of 0.001 and repeat every 20000 particles.
            // Particle 0 on axis 1 gets 104729 % 20000 = 4729, hence 4.729 - 10 = -5.271. Negative
            // coordinates are included on purpose of coverage: they exercise the floor in Lattice.
            for (size_t i = 0; i < kParticles; ++i)
                axis[a][i] =
                    static_cast<float>((i * 7919u + static_cast<size_t>(a) * 104729u) % 20000u) * 0.001f - 10.0f;
        }
    }
};

// The scalar curl noise, one point at a time.
namespace Scalar
{
// Runs from 0 at u = 0 through 0.5 at u = 0.5 to 1 at u = 1.
float Fade(float u) { return u * u * u * (u * (6.0f * u - 15.0f) + 10.0f); }
// The exact derivative of Fade, 30u²(1 - u)², so the two must change together. It is zero at both
// ends of the cell, which keeps the noise's slope continuous from one cell to the next.
float FadeDerivative(float u) { return 30.0f * u * u * (u * (u - 2.0f) + 1.0f); }

// The lower corner's lattice index and the fraction within the cell.
int Lattice(float q, float& u)
{
    // Floor, not truncation, keeps u in the cell for negative q: -2.3 gives cell -3, u = 0.7 and
    // index -3 & 255 = 253. The mask makes the lattice repeat every 256 cells.
    const float cell = std::floor(q);
    u = q - cell;
    return static_cast<int>(cell) & 255;
}

// Only two partial derivatives are kept, because Curl never needs the one along the third
// coordinate.
struct Derivatives
{
    float d1 = 0.0f;
    float d2 = 0.0f;
};

// Corner indices are bit masks: bit 0 steps along axis 1, bit 1 along axis 2, bit 2 along axis 3.
// The blend is expanded into powers of f1, f2 and f3 so that Layer can differentiate it term by
// term; with all three at 1 it collapses to h[7].
float Trilinear(const float h[8], float f1, float f2, float f3)
{
    return h[0] + f1 * (h[1] - h[0]) + f2 * (h[2] - h[0]) + f3 * (h[4] - h[0]) + f1 * f2 * (h[0] - h[1] - h[2] + h[3]) +
           f1 * f3 * (h[0] - h[1] - h[4] + h[5]) + f2 * f3 * (h[0] - h[2] - h[4] + h[6]) +
           f1 * f2 * f3 * (h[1] + h[2] + h[4] + h[7] - h[0] - h[3] - h[5] - h[6]);
}

Derivatives Layer(float p1, float p2, float p3, float f)
{
    float u1, u2, u3;
    const int i0 = Lattice(p1 * f, u1);
    const int j0 = Lattice(p2 * f, u2);
    const int k0 = Lattice(p3 * f, u3);
    float x[8], y[8], e[8];
    for (int corner = 0; corner < 8; ++corner)
    {
        // The upper corner is not masked again, so i can reach 256 and the permutation table is
        // read past entry 255.
        const int i = i0 + (corner & 1);
        const int j = j0 + ((corner >> 1) & 1);
        const int k = k0 + (corner >> 2);
        const float* g =
            NoiseGradients3D[NoisePermutationTable[NoisePermutationTable[NoisePermutationTable[i] + j] + k] & 15];
        x[corner] = g[0];
        y[corner] = g[1];
        // Dot product of the corner's gradient with the offset from that corner to the point. For
        // u1 = 0.3 the offset along axis 1 is 0.3 from the lower corner and -0.7 from the upper
        // one.
        e[corner] = g[0] * ((corner & 1) ? u1 - 1.0f : u1) + g[1] * ((corner & 2) ? u2 - 1.0f : u2) +
                    g[2] * ((corner & 4) ? u3 - 1.0f : u3);
    }
    const float f1 = Fade(u1), f2 = Fade(u2), f3 = Fade(u3);
    // The coefficient of f1 * f2 * f3 in Trilinear, shared by both derivatives.
    const float all = e[1] + e[2] + e[4] + e[7] - e[0] - e[3] - e[5] - e[6];
    // Product rule: the blended gradient components come from the corner values changing with the
    // point, the FadeDerivative part from the blend weights changing.
    const float d1 = Trilinear(x, f1, f2, f3) + FadeDerivative(u1) * ((e[1] - e[0]) + f2 * (e[0] - e[1] - e[2] + e[3]) +
                                                                      f3 * (e[0] - e[1] - e[4] + e[5]) + f2 * f3 * all);
    const float d2 = Trilinear(y, f1, f2, f3) + FadeDerivative(u2) * ((e[2] - e[0]) + f1 * (e[0] - e[1] - e[2] + e[3]) +
                                                                      f3 * (e[0] - e[2] - e[4] + e[6]) + f1 * f3 * all);
    // Chain rule: the lattice was sampled at p * f, so the slope per unit of p carries a factor f.
    return {d1 * f, d2 * f};
}

Derivatives Fractal(float p1, float p2, float p3, const NoiseFieldSettings& s)
{
    // A zero or negative frequency becomes a tiny positive one.
    float f = std::max(s.frequency, 0.000001f);
    Derivatives sum = Layer(p1, p2, p3, f);
    float weight = 1.0f, weightSum = 1.0f;
    for (int k = 1; k < s.octaves; ++k)
    {
        f *= s.octaveScale;
        weight *= s.octaveMultiplier;
        weightSum += weight;
        const Derivatives layer = Layer(p1, p2, p3, f);
        sum.d1 += weight * layer.d1;
        sum.d2 += weight * layer.d2;
    }
    // Dividing by the summed weights gives an average of the octaves. With these settings they
    // have frequencies 0.8 and 1.6 and weights 1 and 0.5, so the sum is divided by 1.5.
    return {sum.d1 / weightSum, sum.d2 / weightSum};
}

// The curl of three potentials sampled at rotated, shifted copies of the point; the scroll moves
// the third coordinate of each.
void Curl(float x, float y, float z, const NoiseFieldSettings& s, float out[3])
{
    const float X = x + 100.0f * s.offsetRandoms[0];
    const float Y = y + 100.0f * s.offsetRandoms[1];
    const float Z = z + 100.0f * s.offsetRandoms[2];
    const float shiftedX = X + 100.0f;
    // The argument order fixes what d1 and d2 mean: for a they are the slopes along Z and Y, for b
    // along X and Z, for c along Y and X. Reordering arguments here means reworking the
    // differences below.
    const Derivatives a = Fractal(Z, Y, X + s.scrollOffset, s);
    const Derivatives b = Fractal(shiftedX, Z, Y + s.scrollOffset, s);
    const Derivatives c = Fractal(Y, shiftedX, Z + s.scrollOffset, s);
    out[0] = c.d1 - b.d2;
    out[1] = a.d1 - c.d2;
    out[2] = b.d1 - a.d2;
}
} // namespace Scalar

void CurlLanes(Positions& p, const NoiseFieldSettings& settings, size_t first, size_t end)
{
    using namespace FloatX4Lanes;
    // Each pass reads and writes four particles with no scalar tail, so end - first must be a
    // multiple of 4; 100000 and 4000 both are.
    for (size_t i = first; i < end; i += 4)
    {
        const NoiseVector v =
            CurlNoise<3, true>(Load(&p.axis[0][i]), Load(&p.axis[1][i]), Load(&p.axis[2][i]), settings);
        Store(&p.noise[0][i], v.x);
        Store(&p.noise[1][i], v.y);
        Store(&p.noise[2][i], v.z);
    }
}

void BM_ParticleNoise(benchmark::State& state)
{
    Positions p;
    const NoiseFieldSettings settings = Settings();
    for (auto _ : state)
    {
        CurlLanes(p, settings, 0, kParticles);
        benchmark::DoNotOptimize(p.noise[0][kParticles - 1]);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
}

void BM_ParticleNoiseScalar(benchmark::State& state)
{
    Positions p;
    const NoiseFieldSettings settings = Settings();
    // The two forms sample the same field.
    CurlLanes(p, settings, 0, 4000);
    for (size_t i = 0; i < 4000; ++i)
    {
        float out[3];
        Scalar::Curl(p.axis[0][i], p.axis[1][i], p.axis[2][i], settings, out);
        // The tolerance is absolute near zero and relative for large values: 0.0001 at 0, 0.0004
        // at 3. The negated <= also rejects NaN, which a plain > would let through.
        for (int a = 0; a < 3; ++a)
            if (!(std::fabs(out[a] - p.noise[a][i]) <= 1e-4f * (1.0f + std::fabs(out[a]))))
            {
                state.SkipWithError("the scalar curl noise differs from the field's");
                return;
            }
    }
    for (auto _ : state)
    {
        for (size_t i = 0; i < kParticles; ++i)
        {
            float out[3];
            Scalar::Curl(p.axis[0][i], p.axis[1][i], p.axis[2][i], settings, out);
            p.noise[0][i] = out[0];
            p.noise[1][i] = out[1];
            p.noise[2][i] = out[2];
        }
        benchmark::DoNotOptimize(p.noise[0][kParticles - 1]);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticles));
}
} // namespace

BENCHMARK(BM_ParticleNoise)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleNoiseScalar)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

#pragma once
// The noise module's field: lattice gradient noise of one, two or three dimensions with its exact
// partial derivatives along the first two coordinates, summed over octaves, and the curl of three
// such potentials, all four lanes at a time. The tables are filled once at start-up and only read
// afterwards, so any thread may sample.
#include "Modules/ParticleSystem/FloatX4.h"

#include <cstdint>

// Ken Perlin's improved-noise permutation, stored twice so that index + 1 never wraps.
extern const int32_t NoisePermutationTable[512];
extern const float NoiseGradients1D[2];
extern float NoiseGradients2D[8][2];
extern float NoiseGradients3D[16][3];
extern int32_t NoiseLatticeMask[4];

// Fills the writable tables; runs during static initialisation and may run again harmlessly.
void InitializeNoiseTables();

struct NoisePoint
{
    FloatX4Lanes::FloatX4 first;
    FloatX4Lanes::FloatX4 second;
    FloatX4Lanes::FloatX4 third;
};

// d1 and d2: the derivatives along the point's first and second coordinate.
struct NoiseDerivatives
{
    FloatX4Lanes::FloatX4 d1;
    FloatX4Lanes::FloatX4 d2;
};

// One noise layer at the given frequency, scaled by the frequency (and 2 in 1D, √2 in 2D).
template <int Dimensions>
NoiseDerivatives GradientNoiseDerivatives(const NoisePoint& point, FloatX4Lanes::FloatX4 frequency);

// The weighted mean of `octaves` layers, each octaveScale times the frequency of the one before
// and octaveMultiplier times its weight.
template <int Dimensions>
NoiseDerivatives FractalNoiseDerivatives(const NoisePoint& point, FloatX4Lanes::FloatX4 frequency, int octaves,
                                         float octaveScale, float octaveMultiplier);

// What one call of the noise jobs samples with; equal for all jobs of the call.
struct NoiseFieldSettings
{
    float offsetRandoms[3] = {0.0f, 0.0f, 0.0f};
    float frequency = 0.5f;
    float scrollOffset = 0.0f;
    int octaves = 1;
    float octaveScale = 2.0f;
    float octaveMultiplier = 0.5f;
};

// The three offset randoms r0, r1, r2: the first three draws of the generator seeded with the
// system's random seed.
void NoiseOffsetRandoms(uint32_t randomSeed, float out[3]);

struct NoiseVector
{
    FloatX4Lanes::FloatX4 x;
    FloatX4Lanes::FloatX4 y;
    FloatX4Lanes::FloatX4 z;
};

// The curl noise at four particle positions. MultiOctave false samples one layer only.
template <int Dimensions, bool MultiOctave>
NoiseVector CurlNoise(FloatX4Lanes::FloatX4 x, FloatX4Lanes::FloatX4 y, FloatX4Lanes::FloatX4 z,
                      const NoiseFieldSettings& settings);

// How a range of particles is cut into jobs of at most 500: `jobs` ranges of `step` particles
// (a multiple of 4), the last one possibly shorter.
struct NoiseJobSplit
{
    int32_t jobs = 0;
    int32_t step = 0;
};
NoiseJobSplit SplitNoiseJobs(uint64_t first, uint64_t end);

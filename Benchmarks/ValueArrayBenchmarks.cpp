// AccumulateWeighted of 4 inputs then CompleteWithDefaults over a value array of 30 transforms
// (positions, rotations, scales), against a plain scalar loop of the same arithmetic over plain
// float arrays, in one process. Items are whole mixes.
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Measures one animation mix done by the value array operations and by a hand-written scalar loop.
// Both take their data from the single Scene that GetScene builds on first use: the library
// version works on its arrays directly, and the plain version copies inputs and defaults into
// float vectors before timing starts. Each mix clears the written flags, adds four weighted
// inputs, then fills the missing weight from the defaults.
constexpr uint32_t kTransforms = 30;
constexpr int kInputs = 4;
// The sum is 0.75, below 1, so the completion step has 0.25 of the defaults to blend in.
constexpr float kWeights[kInputs] = {0.2f, 0.3f, 0.1f, 0.15f};

struct Output
{
    vintral::ValueArray* values;
    vintral::ValueFlagArray* flags;
    vintral::ValueWeightArray* weights;
};

struct Scene
{
    // Declared before the pointers because the constructor allocates everything through it.
    vintral::memory::RecordingAllocator allocator;
    vintral::ValueArrayConstant* constant = nullptr;
    Output inputs[kInputs];
    Output defaults;
    Output out;
    vintral::ValueFlagArray* mask = nullptr;

    // Sizes the three arrays from the constant, so the constant must exist before the first call.
    Output Make()
    {
        return {vintral::NewValueArray(*constant, allocator), vintral::NewValueFlagArray(*constant, allocator),
                vintral::NewValueWeightArray(*constant, allocator)};
    }
    Scene()
    {
        constant = vintral::NewValueArrayConstant(vintral::kPositionType, 3 * kTransforms, allocator);
        for (uint32_t i = 0; i < 3 * kTransforms; ++i)
        {
            // The 90 entries are all created as positions and retagged here in three blocks of 30.
            // Entry 65 gets kPositionType + 2 and index 5. This relies on the rotation and scale
            // types directly following the position type.
            constant->m_ValueArray[i].m_Type = vintral::kPositionType + i / kTransforms;
            constant->m_ValueArray[i].m_Index = i % kTransforms;
        }
        for (int k = 0; k < kInputs; ++k)
        {
            inputs[k] = Make();
            for (uint32_t i = 0; i < kTransforms; ++i)
            {
                // The 7 * k offset makes the inputs differ: element 0 has a = 0 in input 0 and a =
                // 0.7 in input 1. The largest value is 0.1 * (29 + 21) = 5.
                const float a = 0.1f * float(i + 7 * k);
                inputs[k].values->m_PositionValues[i] = vintral::float3(a, 1.0f - a, 0.5f * a);
                // Before normalizing, the squared length is 1 + 0.04 + 1 = 2.04, so it is never
                // zero. The dot product of two such quaternions is cos(a - b) + 1.04, which stays
                // positive, so no two inputs lie in opposite hemispheres.
                inputs[k].values->m_QuaternionValues[i] =
                    vintral::QuatNormalize(vintral::float4(std::sin(a), 0.2f, std::cos(a), 1.0f));
                inputs[k].values->m_ScaleValues[i] = vintral::float3(1.0f + a, 1.0f, 1.0f - 0.1f * a);
            }
        }
        defaults = Make();
        out = Make();
        mask = vintral::NewValueFlagArray(*constant, allocator);
        // Every value takes part in the mix, as with the all-ones mask of the plain loop.
        vintral::SetAllFlags(*mask, 1);
    }
};

Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void BM_AccumulateWeighted(benchmark::State& state)
{
    Scene& s = GetScene();
    for (auto _ : state)
    {
        // Starts a new mix; without it, the flags of the previous iteration would still mark the
        // outputs as written.
        vintral::ClearFlags(*s.out.flags);
        for (int k = 0; k < kInputs; ++k)
            vintral::AccumulateWeighted(*s.inputs[k].values, *s.mask, *s.out.values, *s.out.flags, *s.out.weights,
                                        kWeights[k]);
        vintral::CompleteWithDefaults(s.defaults.values, *s.mask, *s.out.weights, *s.out.values);
        benchmark::DoNotOptimize(s.out.values->m_QuaternionValues[kTransforms - 1].w);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccumulateWeighted);

// The same arithmetic over plain arrays of 4 floats per element.
struct Plain
{
    // The first index is the slot: 0 for positions, 1 for rotations, 2 for scales. Element i holds
    // its four floats from 4 * i on, and has one weight and one written mark.
    std::vector<float> values[3];
    std::vector<float> weights[3];
    std::vector<unsigned char> written[3];
};

void BM_PlainScalarLoop(benchmark::State& state)
{
    Scene& s = GetScene();
    std::vector<float> inputs[kInputs][3];
    std::vector<float> defaults[3];
    for (int slot = 0; slot < 3; ++slot)
    {
        defaults[slot].resize(4 * kTransforms);
        for (uint32_t i = 0; i < kTransforms; ++i)
        {
            // Every slot is widened to four lanes, so the same inner loops can serve positions,
            // rotations and scales.
            const vintral::float4 d = slot == 0   ? s.defaults.values->m_PositionValues[i]
                                      : slot == 1 ? s.defaults.values->m_QuaternionValues[i]
                                                  : s.defaults.values->m_ScaleValues[i];
            for (int l = 0; l < 4; ++l)
                defaults[slot][4 * i + l] = d[l];
        }
        for (int k = 0; k < kInputs; ++k)
        {
            inputs[k][slot].resize(4 * kTransforms);
            for (uint32_t i = 0; i < kTransforms; ++i)
            {
                const vintral::float4 v = slot == 0   ? s.inputs[k].values->m_PositionValues[i]
                                          : slot == 1 ? s.inputs[k].values->m_QuaternionValues[i]
                                                      : s.inputs[k].values->m_ScaleValues[i];
                for (int l = 0; l < 4; ++l)
                    inputs[k][slot][4 * i + l] = v[l];
            }
        }
    }
    Plain out;
    std::vector<unsigned char> mask(kTransforms, 1);
    for (int slot = 0; slot < 3; ++slot)
    {
        out.values[slot].resize(4 * kTransforms);
        out.weights[slot].resize(kTransforms);
        out.written[slot].resize(kTransforms);
    }
    for (auto _ : state)
    {
        // Only the marks are reset here. Weights and values are zeroed when the first input
        // reaches an element.
        for (int slot = 0; slot < 3; ++slot)
            std::fill(out.written[slot].begin(), out.written[slot].end(), 0);
        for (int k = 0; k < kInputs; ++k)
            for (int slot = 0; slot < 3; ++slot)
                for (uint32_t i = 0; i < kTransforms; ++i)
                {
                    if (!mask[i])
                        continue;
                    float* d = &out.values[slot][4 * i];
                    const float* v = &inputs[k][slot][4 * i];
                    if (!out.written[slot][i])
                    {
                        out.weights[slot][i] = 0.0f;
                        d[0] = d[1] = d[2] = d[3] = 0.0f;
                        out.written[slot][i] = 1;
                    }
                    // Runs through 0.2, 0.5, 0.6 and 0.75 over the four inputs.
                    out.weights[slot][i] += kWeights[k];
                    float sign = 1.0f;
                    // A quaternion and its negation are the same rotation, so an input pointing
                    // away from the running sum is negated to keep the two from cancelling out.
                    // For the first input the sum is still zero, the dot product is 0 and the sign
                    // stays positive.
                    if (slot == 1 && d[0] * v[0] + d[1] * v[1] + d[2] * v[2] + d[3] * v[3] < 0.0f)
                        sign = -1.0f;
                    for (int l = 0; l < 4; ++l)
                        d[l] += kWeights[k] * sign * v[l];
                }
        for (int slot = 0; slot < 3; ++slot)
            for (uint32_t i = 0; i < kTransforms; ++i)
            {
                if (!mask[i])
                    continue;
                float* d = &out.values[slot][4 * i];
                const float* def = &defaults[slot][4 * i];
                const float w = out.weights[slot][i];
                // The defaults supply the weight the inputs left open, here 1 - 0.75 = 0.25. A
                // full weight of 1 or more skips them.
                if (w < 1.0f)
                {
                    float sign = 1.0f;
                    if (slot == 1 && d[0] * def[0] + d[1] * def[1] + d[2] * def[2] + d[3] * def[3] < 0.0f)
                        sign = -1.0f;
                    for (int l = 0; l < 4; ++l)
                        d[l] += (1.0f - w) * sign * def[l];
                }
                // A weighted sum of unit quaternions is generally not unit length, so rotations
                // are normalized, and only after the defaults are in. The length is taken before
                // the division changes d in place; a zero length gives the identity (0, 0, 0, 1).
                if (slot == 1)
                {
                    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3]);
                    for (int l = 0; l < 4; ++l)
                        d[l] = length > 0.0f ? d[l] / length : (l == 3 ? 1.0f : 0.0f);
                }
            }
        // The w of the last rotation, the same element the library benchmark keeps alive.
        benchmark::DoNotOptimize(out.values[1][4 * kTransforms - 1]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainScalarLoop);
} // namespace

BENCHMARK_MAIN();

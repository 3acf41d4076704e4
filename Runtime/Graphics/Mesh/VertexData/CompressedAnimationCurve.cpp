/*
 * Converts a quaternion curve to packed integer time steps, rotations and slopes, and back. Both
 * directions depend on the same conventions: times are differences in hundredths of a second, and
 * slopes are four floats per key, with all in slopes ahead of any separate out slopes. The number
 * of slope floats alone tells the reader whether out slopes were stored. Decompression checks the
 * counts against each other before it unpacks anything.
 */
#include "Runtime/Graphics/Mesh/VertexData/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSlopeBits = 6;
constexpr size_t kSlopeComponents = 4;

bool HasNaNComponent(const Quaternionf& q)
{
    return std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w);
}

void CopyComponents(const Quaternionf& q, float* out)
{
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}
} // namespace

void CompressedAnimationCurve::CompressQuatCurve(CompressedAnimationCurve& compressed, const QuaternionCurve& curve)
{
    const auto& keys = curve.curve.GetKeys();
    const size_t count = keys.size();

    // A curve that starts before 0 is shifted so that unsigned steps can hold it: with a first key
    // at -0.5, a key at 0.25 becomes 75. The decompressed curve then starts at 0.
    const float origin = count != 0 ? std::min(0.0f, keys[0].time) : 0.0f;
    dynamic_array<uint32_t> steps{MemLabelId(kMemTempAlloc)};
    steps.resize_uninitialized(count);
    uint32_t previous = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const float hundredths = (keys[i].time - origin) * 100.0f;
        // Rounds down to whole hundredths. Steps are differences of these totals, so the rounding
        // does not build up: times 0, 0.5 and 1.25 give totals 0, 50, 125 and steps 0, 50, 75.
        const uint32_t total = hundredths > 0.0f ? static_cast<uint32_t>(hundredths) : 0u;
        // A key at or before the latest time so far gets step 0; the plain subtraction would wrap
        // for an earlier one.
        steps[i] = total > previous ? total - previous : 0u;
        previous = std::max(previous, total);
    }
    PackInts(compressed.m_Times, steps.data(), count);

    dynamic_array<Quaternionf> values{MemLabelId(kMemTempAlloc)};
    values.resize_uninitialized(count);
    bool separateOutSlopes = false;
    for (size_t i = 0; i < count; ++i)
    {
        values[i] = keys[i].value;
        // One NaN in any in slope makes every key store its out slope too; otherwise the in slope
        // stands for both sides.
        separateOutSlopes = separateOutSlopes || HasNaNComponent(keys[i].inSlope);
    }
    PackRotations(compressed.m_Values, values.data(), count);

    // Three keys take 12 floats, or 24 with separate out slopes, where the out slope of key 1
    // starts at (3 + 1) x 4 = 16.
    const size_t slopeCount = count * kSlopeComponents * (separateOutSlopes ? 2 : 1);
    dynamic_array<float> slopes{MemLabelId(kMemTempAlloc)};
    slopes.resize_uninitialized(slopeCount);
    for (size_t i = 0; i < count; ++i)
    {
        CopyComponents(keys[i].inSlope, &slopes[i * kSlopeComponents]);
        if (separateOutSlopes)
            CopyComponents(keys[i].outSlope, &slopes[(count + i) * kSlopeComponents]);
    }
    PackFloats(compressed.m_Slopes, slopes.data(), 1, 4, static_cast<int>(slopeCount), kSlopeBits, false);

    compressed.m_PreInfinity = curve.curve.GetPreInfinityCode();
    compressed.m_PostInfinity = curve.curve.GetPostInfinityCode();
    compressed.m_Path = curve.path;
}

bool CompressedAnimationCurve::DecompressQuatCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& curve)
{
    curve.path = compressed.m_Path;
    curve.curve.SetInfinityCodes(compressed.m_PreInfinity, compressed.m_PostInfinity);
    // Emptied before the checks, so a false return leaves the curve without keys but with its path
    // and infinity codes set.
    curve.curve.Assign(nullptr, nullptr);

    const size_t count = compressed.m_Times.m_NumItems;
    const size_t slopeItems = compressed.m_Slopes.m_NumItems;
    const bool separateOutSlopes = slopeItems == 2 * kSlopeComponents * count;
    // The unpack calls below get bare pointers to buffers sized from these counts, so a mismatch
    // has to be refused first.
    if (!compressed.m_Times.IsConsistent() || !compressed.m_Values.IsConsistent() ||
        !compressed.m_Slopes.IsConsistent() || compressed.m_Values.m_NumItems != count ||
        (slopeItems != kSlopeComponents * count && !separateOutSlopes))
        return false;

    dynamic_array<uint32_t> steps{MemLabelId(kMemTempAlloc)};
    steps.resize_uninitialized(count);
    UnpackInts(compressed.m_Times, steps.data());
    dynamic_array<Quaternionf> values{MemLabelId(kMemTempAlloc)};
    values.resize_uninitialized(count);
    UnpackRotations(compressed.m_Values, values.data());
    dynamic_array<float> slopes{MemLabelId(kMemTempAlloc)};
    slopes.resize_uninitialized(slopeItems);
    UnpackFloats(compressed.m_Slopes, slopes.data(), 1, 4);

    dynamic_array<KeyframeTpl<Quaternionf>> keys{MemLabelId(kMemTempAlloc)};
    keys.resize_uninitialized(count);
    // 64 bits wide, since a sum of 32-bit steps can exceed 32 bits.
    uint64_t hundredths = 0;
    for (size_t i = 0; i < count; ++i)
    {
        hundredths += steps[i];
        const float* in = &slopes[i * kSlopeComponents];
        // Without stored out slopes both sides read the same four floats.
        const float* out = separateOutSlopes ? &slopes[(count + i) * kSlopeComponents] : in;
        KeyframeTpl<Quaternionf>& key = keys[i];
        key = KeyframeTpl<Quaternionf>(static_cast<float>(static_cast<double>(hundredths) * 0.01), values[i]);
        key.inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        key.outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
    }
    curve.curve.Assign(keys.begin(), keys.end());
    return true;
}

/*
 * Turns a flat buffer of sampled floats into typed array entries, choosing for each entry between
 * its curves and its default. A reader fetches one entry and reports whether a curve drives it,
 * FillEntry acts on that answer and sets the written flag, and FillSlot repeats this over one kind
 * under the read mask. Integers have a loop of their own because they may go through a lookup
 * table and take no mask. The fills keep no state between calls, and entries the mask skips keep
 * their old value and flag.
 */
#include "Runtime/Animation/Vintral/ValueFills.h"

#include <cstring>

namespace vintral
{
namespace
{
// Sign vectors of the six rotation orders: the first multiplies the cosine-led terms, the
// second the sine-led terms. Filled before use, one copy per unit.
const float4 kEulerSigns[6][2] = {
    {{1, 1, 1, 1}, {-1, 1, -1, 1}}, {{1, 1, 1, 1}, {1, 1, -1, -1}}, {{1, -1, 1, 1}, {-1, 1, 1, 1}},
    {{1, 1, 1, 1}, {-1, 1, 1, -1}}, {{1, -1, 1, 1}, {1, 1, -1, 1}}, {{1, -1, 1, 1}, {1, 1, 1, -1}},
};

// Quaternion of four curve values; one of (almost) zero length is the identity.
float4 CurveQuaternion(const float* v)
{
    // The four curves must lie next to each other in x, y, z, w order.
    const float4 q(v[0], v[1], v[2], v[3]);
    const float lengthSquared = Dot4(q, q);
    // Written as a negated comparison so that a not-a-number length also ends up as the identity.
    if (!(lengthSquared > 1e-30f))
        return kQuaternionIdentity;
    float r = 1.0f / std::sqrt(lengthSquared);
    // Two Newton steps sharpen the reciprocal root. An exact root stays put: for a squared length
    // of 25, r = 0.2 gives a factor of 1.5 - 0.5 x 25 x 0.04 = 1.
    for (int step = 0; step < 2; ++step)
        r = r * (1.5f - 0.5f * lengthSquared * r * r);
    return q * r;
}

// Readers: entry i's value from its curves into out, false when no curve drives it.
bool ReadVector(const float* curves, const int16_t* indices, uint32_t i, float3& out)
{
    // On false, out is left untouched; FillEntry then supplies the default.
    if (indices[i] < 0)
        return false;
    const float* v = curves + indices[i];
    out = float3(v[0], v[1], v[2]);
    return true;
}

bool ReadRotation(const float* curves, const ValueBindingIndices& bindings, uint32_t i, float4& out)
{
    // Quaternion curves win over Euler curves, so the Euler index matters only when the quaternion
    // index is negative, and the order only when the Euler index is used.
    if (bindings.m_QuaternionIndices[i] >= 0)
        out = CurveQuaternion(curves + bindings.m_QuaternionIndices[i]);
    else if (bindings.m_EulerIndices[i] >= 0)
    {
        const float* v = curves + bindings.m_EulerIndices[i];
        out = QuaternionFromEulerDegrees(float4(v[0], v[1], v[2], 0.0f), bindings.m_EulerOrders[i]);
    }
    else
        return false;
    return true;
}

bool ReadFloat(const float* curves, const int16_t* indices, uint32_t i, float& out)
{
    if (indices[i] < 0)
        return false;
    out = curves[indices[i]];
    return true;
}

// The reader writes straight into the target entry, and its result picks the flag: 1 for a curve
// value, defaultFlag after the default has been copied over. Callers can tell the two apart only
// if defaultFlag is not 1.
template <typename V, typename Read>
void FillEntry(uint32_t i, const V* defaults, V* target, uint8_t* written, uint8_t defaultFlag, Read read)
{
    if (read(i, target[i]))
        written[i] = 1;
    else
    {
        target[i] = defaults[i];
        written[i] = defaultFlag;
    }
}

// The slot names the mask's flag array and must be of the same kind as target and written, since
// one index i runs through them all. A denied entry is not even given its default.
template <typename V, typename Read>
void FillSlot(uint32_t count, const V* defaults, V* target, uint8_t* written, uint8_t defaultFlag,
              const ValueFlagArray* mask, OffsetPtr<uint8_t> ValueFlagArray::*slot, Read read)
{
    for (uint32_t i = 0; i < count; ++i)
        if (ReadMaskAllows(mask, slot, i))
            FillEntry(i, defaults, target, written, defaultFlag, read);
}

// The readers bound to one fill's curves and bindings.
struct CurveReaders
{
    // Borrowed, as are the bindings: both must outlive the readers. The lambdas below capture
    // this, so they may be used only while the CurveReaders object exists.
    const float* curves;
    const ValueBindingIndices& bindings;

    auto Positions() const
    {
        return [this](uint32_t i, float3& out) { return ReadVector(curves, bindings.m_PositionIndices, i, out); };
    }
    auto Rotations() const
    {
        return [this](uint32_t i, float4& out) { return ReadRotation(curves, bindings, i, out); };
    }
    auto Scales() const
    {
        return [this](uint32_t i, float3& out) { return ReadVector(curves, bindings.m_ScaleIndices, i, out); };
    }
    auto Floats() const
    {
        return [this](uint32_t i, float& out) { return ReadFloat(curves, bindings.m_FloatIndices, i, out); };
    }
};

// Shared by the full fill and the float-only fill, so both treat masks, defaults and flags of
// floats alike.
void FillFloatSlot(const ValueArray& defaults, const CurveReaders& read, ValueArray& target, ValueFlagArray& written,
                   uint8_t defaultFlag, const ValueFlagArray* readMask)
{
    FillSlot(target.m_FloatCount, defaults.m_FloatValues.Get(), target.m_FloatValues.Get(), written.m_FloatValues.Get(),
             defaultFlag, readMask, &ValueFlagArray::m_FloatValues, read.Floats());
}
} // namespace

// Takes the sine and cosine of half of each angle and sums two products per component, with signs
// chosen by the order; degrees.w is ignored. The order indexes kEulerSigns directly, so it must be
// 0 to 5. For (90, 0, 0) the half angle is 45 degrees, which gives x = w = 0.7071 and y = z = 0. A
// turn about one axis gives the same result in each order, because the signs that differ sit on
// products that then vanish.
float4 QuaternionFromEulerDegrees(const float4& degrees, int32_t order)
{
    float sx, cx, sy, cy, sz, cz;
    SinCos(degrees.x * 0.017453292f * 0.5f, sx, cx);
    SinCos(degrees.y * 0.017453292f * 0.5f, sy, cy);
    SinCos(degrees.z * 0.017453292f * 0.5f, sz, cz);
    const float4& s = kEulerSigns[order][0];
    const float4& t = kEulerSigns[order][1];
    return {s.x * sx * cy * cz + t.x * cx * sy * sz, s.y * sx * cy * sz + t.y * cx * sy * cz,
            s.z * cx * cy * sz + t.z * sx * sy * cz, s.w * cx * cy * cz + t.w * sx * sy * sz};
}

void FillValuesFromCurves(const ValueArray& defaults, const float* curves, const ValueBindingIndices& bindings,
                          uint32_t tableStride, ValueArray& target, ValueFlagArray& written, uint8_t defaultFlag,
                          const ValueFlagArray* readMask)
{
    // Lives for the whole function, as the lambdas handed to FillSlot point back to it.
    const CurveReaders read{curves, bindings};
    FillSlot(target.m_PositionCount, defaults.m_PositionValues.Get(), target.m_PositionValues.Get(),
             written.m_PositionValues.Get(), defaultFlag, readMask, &ValueFlagArray::m_PositionValues,
             read.Positions());
    FillSlot(target.m_QuaternionCount, defaults.m_QuaternionValues.Get(), target.m_QuaternionValues.Get(),
             written.m_QuaternionValues.Get(), defaultFlag, readMask, &ValueFlagArray::m_QuaternionValues,
             read.Rotations());
    FillSlot(target.m_ScaleCount, defaults.m_ScaleValues.Get(), target.m_ScaleValues.Get(), written.m_ScaleValues.Get(),
             defaultFlag, readMask, &ValueFlagArray::m_ScaleValues, read.Scales());
    // Integers ignore readMask, so each one gets a value and a flag on every call.
    int32_t* ints = target.m_IntValues.Get();
    for (uint32_t i = 0; i < target.m_IntCount; ++i)
    {
        const int16_t k = bindings.m_IntIndices[i];
        if (k < 0)
        {
            ints[i] = defaults.m_IntValues[i];
            written.m_IntValues[i] = defaultFlag;
            continue;
        }
        // Without a table the value is cut toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
        // Values beyond the 32-bit range and not-a-number become 0, as converting them directly
        // would be undefined.
        const float value = curves[k];
        if (bindings.m_IntFromTable != nullptr && bindings.m_IntFromTable[i])
        {
            // Negative, not-a-number and past-the-table values read no table entry.
            const bool inTable = value >= 0.0f && value < float(bindings.m_TableCount);
            // The range test comes before the cast to unsigned, which is undefined for values that
            // don't fit. With stride 4 and count 3, a value of 2.7 reads the four bytes at offset
            // 8. The copy through memcpy lets base and stride have any alignment.
            int32_t entry = 0;
            if (inTable)
                std::memcpy(&entry, bindings.m_TableBase + size_t(tableStride) * uint32_t(value), sizeof(entry));
            ints[i] = entry;
        }
        else
            ints[i] = value > -2147483648.0f && value < 2147483648.0f ? int32_t(value) : 0;
        // Set even when the value missed the table and became 0: a curve drove the entry, so its
        // default is not used.
        written.m_IntValues[i] = 1;
    }
    FillFloatSlot(defaults, read, target, written, defaultFlag, readMask);
}

void FillFloatValuesFromCurves(const ValueArray& defaults, const float* curves, const ValueBindingIndices& bindings,
                               ValueArray& target, ValueFlagArray& written, uint8_t defaultFlag,
                               const ValueFlagArray* readMask)
{
    // The temporary readers last until the end of this full expression, which covers the call that
    // uses them.
    FillFloatSlot(defaults, CurveReaders{curves, bindings}, target, written, defaultFlag, readMask);
}

// Handles one entry per kind through the same FillEntry as the full fill, so curve, default and
// flag rules match. An index that is negative or not below the target's count is ignored, leaving
// value and flag as they were. The rotation index counts quaternion entries, whether quaternion or
// Euler curves drive them.
void FillTransformValuesFromCurves(int32_t position, int32_t rotation, int32_t scale, const ValueArray& defaults,
                                   const float* curves, const ValueBindingIndices& bindings, ValueArray& target,
                                   ValueFlagArray& written, uint8_t defaultFlag)
{
    const CurveReaders read{curves, bindings};
    if (position >= 0 && uint32_t(position) < target.m_PositionCount)
        FillEntry(uint32_t(position), defaults.m_PositionValues.Get(), target.m_PositionValues.Get(),
                  written.m_PositionValues.Get(), defaultFlag, read.Positions());
    if (rotation >= 0 && uint32_t(rotation) < target.m_QuaternionCount)
        FillEntry(uint32_t(rotation), defaults.m_QuaternionValues.Get(), target.m_QuaternionValues.Get(),
                  written.m_QuaternionValues.Get(), defaultFlag, read.Rotations());
    if (scale >= 0 && uint32_t(scale) < target.m_ScaleCount)
        FillEntry(uint32_t(scale), defaults.m_ScaleValues.Get(), target.m_ScaleValues.Get(),
                  written.m_ScaleValues.Get(), defaultFlag, read.Scales());
}
} // namespace vintral

/*
 * Copies a clip's start, stop and reference values from its curves into value slots. For each slot
 * the mask is asked first, then the binding gives the slot's first curve, and a reader gathers one
 * to four consecutive curves into a temporary that is written to the three outputs. A reader that
 * returns false leaves the slot's outputs untouched. The array form walks all slots of a kind,
 * while the transform form reads at most one slot of each kind and starts from the identity.
 */
#include "Runtime/Animation/Vintral/ClipDeltaFills.h"

#include <type_traits>

namespace vintral
{
namespace
{
// The start, stop and reference values of one entry, up to four curves each.
struct EntryDeltas
{
    float4 start, stop, reference;
};

// Curves first .. first + count - 1; false when unbound or past the clip's deltas.
bool ReadCurves(const ClipMuscleConstant& clip, int16_t first, uint32_t count, EntryDeltas& out)
{
    // The whole entry must fit: first 3 with 4 curves needs 7 deltas, so a clip with 5 is refused
    // before anything is written to out. The sign is tested before the cast, which would turn -1
    // into a huge index.
    if (first < 0 || uint32_t(first) + count > clip.m_ValueArrayDeltaCount)
        return false;
    // Decided once for the entry, so its lanes never mix reference pose and start values: with 5
    // pose values, an entry on curves 3 to 6 takes all four from the start.
    const bool hasReference = clip.m_ValueArrayReferencePoseCount >= uint32_t(first) + count;
    for (uint32_t lane = 0; lane < count; ++lane)
    {
        const ValueDelta& delta = clip.m_ValueArrayDelta[uint32_t(first) + lane];
        out.start[int(lane)] = delta.m_Start;
        out.stop[int(lane)] = delta.m_Stop;
        out.reference[int(lane)] =
            hasReference ? clip.m_ValueArrayReferencePose[uint32_t(first) + lane] : delta.m_Start;
    }
    return true;
}

bool ReadVector(const ClipMuscleConstant& clip, const int16_t* indices, uint32_t i, EntryDeltas& out)
{
    // Only three lanes are read, and the caller reuses out between slots; without the clearing,
    // the fourth lane would keep a value from before.
    out = EntryDeltas{};
    return ReadCurves(clip, indices[i], 3, out);
}

bool ReadRotation(const ClipMuscleConstant& clip, const ValueBindingIndices& bindings, uint32_t i, EntryDeltas& out)
{
    // A quaternion binding wins over an Euler one. If its curves run past the clip's deltas, the
    // slot is skipped without trying the Euler binding. All four lanes are written, so out needs
    // no clearing here.
    if (bindings.m_QuaternionIndices[i] >= 0)
        return ReadCurves(clip, bindings.m_QuaternionIndices[i], 4, out);
    out = EntryDeltas{};
    if (!ReadCurves(clip, bindings.m_EulerIndices[i], 3, out))
        return false;
    const int32_t order = bindings.m_EulerOrders[i];
    // Each of the three is converted on its own, after the reference has been chosen; a reference
    // that fell back to the start angles therefore becomes the same quaternion as the start.
    out.start = QuaternionFromEulerDegrees(out.start, order);
    out.stop = QuaternionFromEulerDegrees(out.stop, order);
    out.reference = QuaternionFromEulerDegrees(out.reference, order);
    return true;
}

// The three arrays' elements of one slot.
template <typename V> struct Targets
{
    V* start;
    V* stop;
    V* reference;
};

// Shared loop for every slot kind: the member pointer picks the mask's flags for the kind and read
// fetches the curves of slot i. The count comes from the start array alone, so stop and reference
// must have at least as many elements.
template <typename V, typename Read>
void FillSlot(uint32_t count, const ValueFlagArray* mask, OffsetPtr<uint8_t> ValueFlagArray::*slot, Targets<V> out,
              Read read)
{
    EntryDeltas deltas;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!ReadMaskAllows(mask, slot, i) || !read(i, deltas))
            continue;
        // A float slot has a single curve, which ReadCurves puts in lane 0, read here as x.
        if constexpr (std::is_same_v<V, float>)
        {
            out.start[i] = deltas.start.x;
            out.stop[i] = deltas.stop.x;
            out.reference[i] = deltas.reference.x;
        }
        else
        {
            out.start[i] = deltas.start;
            out.stop[i] = deltas.stop;
            out.reference[i] = deltas.reference;
        }
    }
}

void FillFloatSlot(const ClipMuscleConstant& clip, const ValueBindingIndices& bindings, const ValueFlagArray* mask,
                   ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    FillSlot(start.m_FloatCount, mask, &ValueFlagArray::m_FloatValues,
             Targets<float>{start.m_FloatValues.Get(), stop.m_FloatValues.Get(), reference.m_FloatValues.Get()},
             [&](uint32_t i, EntryDeltas& out)
             {
                 out = EntryDeltas{};
                 return ReadCurves(clip, bindings.m_FloatIndices[i], 1, out);
             });
}
} // namespace

void FillValuesFromClipDeltas(const ClipMuscleConstant& clip, const ValueBindingIndices& bindings,
                              const ValueFlagArray* mask, ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    FillSlot(
        start.m_PositionCount, mask, &ValueFlagArray::m_PositionValues,
        Targets<float3>{start.m_PositionValues.Get(), stop.m_PositionValues.Get(), reference.m_PositionValues.Get()},
        [&](uint32_t i, EntryDeltas& out) { return ReadVector(clip, bindings.m_PositionIndices, i, out); });
    // Quaternion and Euler bindings fill the same rotation slots, so one pass covers both.
    FillSlot(start.m_QuaternionCount, mask, &ValueFlagArray::m_QuaternionValues,
             Targets<float4>{start.m_QuaternionValues.Get(), stop.m_QuaternionValues.Get(),
                             reference.m_QuaternionValues.Get()},
             [&](uint32_t i, EntryDeltas& out) { return ReadRotation(clip, bindings, i, out); });
    FillSlot(start.m_ScaleCount, mask, &ValueFlagArray::m_ScaleValues,
             Targets<float3>{start.m_ScaleValues.Get(), stop.m_ScaleValues.Get(), reference.m_ScaleValues.Get()},
             [&](uint32_t i, EntryDeltas& out) { return ReadVector(clip, bindings.m_ScaleIndices, i, out); });
    FillFloatSlot(clip, bindings, mask, start, stop, reference);
}

void FillFloatValuesFromClipDeltas(const ClipMuscleConstant& clip, const ValueBindingIndices& bindings,
                                   const ValueFlagArray* mask, ValueArray& start, ValueArray& stop,
                                   ValueArray& reference)
{
    FillFloatSlot(clip, bindings, mask, start, stop, reference);
}

void FillTransformFromClipDeltas(int32_t position, int32_t rotation, int32_t scale, const ClipMuscleConstant& clip,
                                 const ValueBindingIndices& bindings, const ValueFlagArray* mask, xform& start,
                                 xform& stop, xform& reference)
{
    // Set before any test, so a part that is skipped below stays the identity in all three
    // outputs.
    start = stop = reference = xform{};
    EntryDeltas deltas;
    // The arguments are slot indices, not curve indices. The test for -1 comes first because the
    // mask and the binding arrays are indexed with the unsigned value; there is no test against an
    // upper bound.
    if (position >= 0 && ReadMaskAllows(mask, &ValueFlagArray::m_PositionValues, uint32_t(position)) &&
        ReadVector(clip, bindings.m_PositionIndices, uint32_t(position), deltas))
    {
        start.t = deltas.start;
        stop.t = deltas.stop;
        reference.t = deltas.reference;
    }
    if (rotation >= 0 && ReadMaskAllows(mask, &ValueFlagArray::m_QuaternionValues, uint32_t(rotation)) &&
        ReadRotation(clip, bindings, uint32_t(rotation), deltas))
    {
        start.q = deltas.start;
        stop.q = deltas.stop;
        reference.q = deltas.reference;
    }
    if (scale >= 0 && ReadMaskAllows(mask, &ValueFlagArray::m_ScaleValues, uint32_t(scale)) &&
        ReadVector(clip, bindings.m_ScaleIndices, uint32_t(scale), deltas))
    {
        start.s = deltas.start;
        stop.s = deltas.stop;
        reference.s = deltas.reference;
    }
}
} // namespace vintral

/*
 * Combines arrays of animated values that share one layout: copying, flag logic, weighted
 * accumulation, layer blending and differences. Public functions choose the slots (the full set,
 * floats alone, or one transform's elements) and mostly hand a kernel maker to a loop helper,
 * which runs one element function per index. Integers cannot be mixed, so accumulation and layer
 * blending treat them in loops of their own. A weighted blend clears the flags, accumulates its
 * sources, then completes with defaults. Many loops take their counts from one record, and the
 * others must then reach as far.
 */
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

#include "Runtime/Animation/Vintral/Float4.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace vintral
{
namespace
{
// The slots of the three records, which name their fields alike; bools exist in values only.
enum Slot
{
    kPositions,
    kRotations,
    kScales,
    kFloats,
    kInts,
    kBools,
};
template <Slot S> using SlotTag = std::integral_constant<Slot, S>;

// Branches not taken are discarded at compile time, so flag and weight records work although they
// have no bool fields. Get() on a const record yields a writable pointer, which the writers below
// depend on. Going by field name also makes the weight record's different order of integers and
// floats harmless.
template <Slot S, typename Record> auto Data(const Record& r)
{
    if constexpr (S == kPositions)
        return r.m_PositionValues.Get();
    else if constexpr (S == kRotations)
        return r.m_QuaternionValues.Get();
    else if constexpr (S == kScales)
        return r.m_ScaleValues.Get();
    else if constexpr (S == kFloats)
        return r.m_FloatValues.Get();
    else if constexpr (S == kInts)
        return r.m_IntValues.Get();
    else
        return r.m_BoolValues.Get();
}

template <Slot S, typename Record> uint32_t Count(const Record& r)
{
    if constexpr (S == kPositions)
        return r.m_PositionCount;
    else if constexpr (S == kRotations)
        return r.m_QuaternionCount;
    else if constexpr (S == kScales)
        return r.m_ScaleCount;
    else if constexpr (S == kFloats)
        return r.m_FloatCount;
    else if constexpr (S == kInts)
        return r.m_IntCount;
    else
        return r.m_BoolCount;
}

// Meant for the three transform slots; another slot would fall through to the scale.
template <Slot S> const float4& PartOf(const xform& x)
{
    if constexpr (S == kPositions)
        return x.t;
    else if constexpr (S == kRotations)
        return x.q;
    else
        return x.s;
}

// The slots the combining operations work on: the four of vectors and floats, or floats alone.
template <bool FloatsOnly, typename F> void ForCombinedSlots(F&& f)
{
    if constexpr (!FloatsOnly)
    {
        f(SlotTag<kPositions>{});
        f(SlotTag<kRotations>{});
        f(SlotTag<kScales>{});
    }
    f(SlotTag<kFloats>{});
}

// The slots that carry flags: the combined ones and integers, or floats alone.
template <bool FloatsOnly, typename F> void ForFlagSlots(F&& f)
{
    ForCombinedSlots<FloatsOnly>(f);
    if constexpr (!FloatsOnly)
        f(SlotTag<kInts>{});
}

// For each combined slot, make(slot) gives the slot's kernel (its arrays fetched once, since flag
// writes may alias the records) and the kernel runs on every element, over the bounding record's
// counts.
template <bool FloatsOnly, typename Record, typename Make> void ForEachElement(const Record& bounds, Make&& make)
{
    ForCombinedSlots<FloatsOnly>(
        [&](auto slot)
        {
            const uint32_t count = Count<decltype(slot)::value>(bounds);
            auto kernel = make(slot);
            for (uint32_t i = 0; i < count; ++i)
                kernel(i);
        });
}

// The same for the given position, rotation and scale; -1 and indices past the bounding record's
// counts are skipped.
template <typename Record, typename Make>
void ForEachTransformElement(int32_t position, int32_t rotation, int32_t scale, const Record& bounds, Make&& make)
{
    auto one = [&](auto slot, int32_t index)
    {
        if (index >= 0 && uint32_t(index) < Count<decltype(slot)::value>(bounds))
            make(slot)(uint32_t(index));
    };
    one(SlotTag<kPositions>{}, position);
    one(SlotTag<kRotations>{}, rotation);
    one(SlotTag<kScales>{}, scale);
}

// The zero test matters because empty slots hold null, which memcpy must not be given even for no
// bytes. The void cast lets it write element types that have constructors.
template <typename T> void CopyPrefix(const T* source, uint32_t sourceCount, T* destination, uint32_t destinationCount)
{
    const uint32_t n = std::min(sourceCount, destinationCount);
    if (n != 0)
        std::memcpy(static_cast<void*>(destination), source, sizeof(T) * n);
}

// Each slot is cut to the shorter side, so destination elements past the source's end keep their
// old value. Bools are not among the slots visited.
template <bool FloatsOnly, typename Record> void CopyPrefixes(const Record& s, Record& d)
{
    ForFlagSlots<FloatsOnly>(
        [&](auto slot)
        {
            constexpr Slot S = decltype(slot)::value;
            CopyPrefix(Data<S>(s), Count<S>(s), Data<S>(d), Count<S>(d));
        });
}

template <bool FloatsOnly> void FillFlags(ValueFlagArray& flags, uint8_t value)
{
    ForFlagSlots<FloatsOnly>(
        [&](auto slot)
        {
            constexpr Slot S = decltype(slot)::value;
            std::fill(Data<S>(flags), Data<S>(flags) + Count<S>(flags), value);
        });
}

// destination[i] = combine(destination[i], source[i]) over the shorter of the two.
template <bool FloatsOnly, typename Combine>
void CombineFlags(const ValueFlagArray& source, ValueFlagArray& destination, Combine combine)
{
    ForFlagSlots<FloatsOnly>(
        [&](auto slot)
        {
            constexpr Slot S = decltype(slot)::value;
            const uint8_t* s = Data<S>(source);
            uint8_t* d = Data<S>(destination);
            const uint32_t n = std::min(Count<S>(source), Count<S>(destination));
            // Any nonzero byte counts as set and the result is stored as 0 or 1: uniting 5 with 0
            // gives 1.
            for (uint32_t i = 0; i < n; ++i)
                d[i] = combine(d[i] != 0, s[i] != 0) ? 1 : 0;
        });
}

// Rotation b moved into the hemisphere of a, so that sums of the two do not cancel.
float4 AlignedValues(const float4& a, const float4& b) { return Dot4(a, b) < 0.0f ? -b : b; }

// The vector part scaled by w, the scalar part kept.
float4 WeightedRotation(const float4& q, float w) { return QuatNormalize(float4(w * q.x, w * q.y, w * q.z, q.w)); }

// Positions, scales and floats share the linear rules; rotations differ in the hemisphere
// alignment, the products and the normalization.
template <Slot S, typename V>
void AccumulateElement(const V& source, V& destination, uint8_t& written, float& weight, float w)
{
    // The first write to an element resets its value and weight, so a new pass needs cleared flags
    // but not cleared weights or values.
    if (!written)
    {
        weight = 0.0f;
        destination = V();
        written = 1;
    }
    // Plain weighted sums, completed later: 2 at weight 0.25 and then 6 at 0.5 give the value 3.5
    // and the weight 0.75.
    weight += w;
    if constexpr (S == kRotations)
        destination = destination + AlignedValues(destination, source) * w;
    else
        destination = destination + source * w;
}

// Fills the missing part of the weight with the default: a sum of 3.5 at weight 0.75 and a default
// of 4 give 3.5 + 4 * 0.25 = 4.5. Linear sums whose weight exceeds 1 are not scaled back, and
// without a default a partial sum stays as it is.
template <Slot S, typename V> void CompleteElement(const V* defaultValue, float weight, V& destination)
{
    if (defaultValue != nullptr && weight < 1.0f)
    {
        if constexpr (S == kRotations)
            destination = destination + AlignedValues(destination, *defaultValue) * (1.0f - weight);
        else
            destination = destination + *defaultValue * (1.0f - weight);
    }
    // A weighted sum of quaternions is generally not of unit length, so this is needed with or
    // without a default.
    if constexpr (S == kRotations)
        destination = QuatNormalize(destination);
}

// Puts one layer element over the result so far. With base 2, layer 6 and w 0.25, an override
// gives 2 + (6 - 2) * 0.25 = 3 and an additive layer gives 6 * 0.25 + 2 = 3.5. An additive
// rotation is multiplied on the right of the base, matching how SubtractElement forms it; additive
// scales are summed, not multiplied.
template <Slot S, typename V>
void BlendElement(const V& defaultValue, const V& layer, bool additive, V& out, uint8_t& outWritten, float w)
{
    // An element that no lower layer wrote may hold old data, so it starts from the default.
    const V base = outWritten ? out : defaultValue;
    // A full override takes the layer exactly, without renormalizing a rotation; additive layers
    // go on, since they still need the base.
    if (!(w < 1.0f) && !additive) // also for a weight that is not a number
        out = layer;
    else if constexpr (S == kRotations)
        out = additive ? QuatMul(base, WeightedRotation(layer, w))
                       : QuatNormalize(base + (AlignedValues(base, layer) - base) * w);
    else if (additive)
        out = layer * w + base;
    else
        out = base + (layer - base) * w;
    outWritten = 1;
}

// Turns a value into its difference from the reference. For rotations that is conj(reference) *
// destination, so reference * difference gives the destination back; swapping the factors would
// break that. R is a separate type because a transform's parts come as float4 while positions and
// scales are stored as float3.
template <Slot S, typename V, typename R> void SubtractElement(const R& reference, V& destination)
{
    if constexpr (S == kRotations)
        destination = QuatNormalize(QuatMul(QuatConj(reference), destination));
    else
        destination = destination - reference;
}

// Moves the destination by w times the step from b to a: with a 5, b 3, w 0.5 and destination 10
// the result is 10 + 2 * 0.5 = 11. A rotation step is weakened by shrinking its vector part: (0.6,
// 0, 0, 0.8) at w 0.5 becomes (0.3, 0, 0, 0.8), normalized to about (0.351, 0, 0, 0.936).
template <Slot S, typename V, typename R> void AddDifferenceElement(const R& a, const R& b, V& destination, float w)
{
    if constexpr (S == kRotations)
        destination = QuatNormalize(QuatMul(destination, WeightedRotation(QuatMul(QuatConj(b), a), w)));
    else
        destination = destination + (a - b) * w;
}

// Kernel makers: for a slot, a kernel over its arrays fetched once. The records are held by
// address; they hold relative pointers and must not be copied.
auto AccumulateKernel(const ValueArray& s, const ValueFlagArray& m, ValueArray& d, ValueFlagArray& f,
                      ValueWeightArray& wt, float w)
{
    // Two stages: the outer lambda holds record addresses, so the records must outlive it, and the
    // inner one holds the element pointers of one slot. The short names are rebound: outside, s is
    // a record; inside, it is an array.
    return [s = &s, m = &m, d = &d, f = &f, wt = &wt, w](auto slot)
    {
        constexpr Slot S = decltype(slot)::value;
        return [s = Data<S>(*s), m = Data<S>(*m), d = Data<S>(*d), f = Data<S>(*f), wt = Data<S>(*wt), w](uint32_t i)
        {
            if (m[i])
                AccumulateElement<S>(s[i], d[i], f[i], wt[i], w);
        };
    };
}

auto CompleteKernel(const ValueArray* defaults, const ValueFlagArray& m, const ValueWeightArray& wt, ValueArray& d)
{
    return [defaults, m = &m, wt = &wt, d = &d](auto slot)
    {
        constexpr Slot S = decltype(slot)::value;
        return [def = defaults != nullptr ? Data<S>(*defaults) : nullptr, m = Data<S>(*m), wt = Data<S>(*wt),
                d = Data<S>(*d)](uint32_t i)
        {
            // A null def means either no defaults record or one whose slot is empty; both complete
            // the element without a default.
            if (m[i])
                CompleteElement<S>(def != nullptr ? &def[i] : nullptr, wt[i], d[i]);
        };
    };
}

auto BlendKernel(const ValueArray& def, const ValueArray& l, const ValueFlagArray& lw, bool additive, ValueArray& o,
                 ValueFlagArray& ow, float w)
{
    return [def = &def, l = &l, lw = &lw, additive, o = &o, ow = &ow, w](auto slot)
    {
        constexpr Slot S = decltype(slot)::value;
        return [def = Data<S>(*def), l = Data<S>(*l), lw = Data<S>(*lw), additive, o = Data<S>(*o), ow = Data<S>(*ow),
                w](uint32_t i)
        {
            // What the layer did not write keeps the value and the flag left by the layers below.
            if (lw[i])
                BlendElement<S>(def[i], l[i], additive, o[i], ow[i], w);
        };
    };
}

auto SubtractKernel(const ValueArray& reference, const ValueFlagArray& m, ValueArray& d)
{
    return [reference = &reference, m = &m, d = &d](auto slot)
    {
        constexpr Slot S = decltype(slot)::value;
        return [r = Data<S>(*reference), m = Data<S>(*m), d = Data<S>(*d)](uint32_t i)
        {
            // Only masked elements become differences; the rest of d stays absolute.
            if (m[i])
                SubtractElement<S>(r[i], d[i]);
        };
    };
}

auto AddDifferenceKernel(const ValueArray& a, const ValueArray& b, const ValueFlagArray& m, ValueArray& d, float w)
{
    return [a = &a, b = &b, m = &m, d = &d, w](auto slot)
    {
        constexpr Slot S = decltype(slot)::value;
        return [a = Data<S>(*a), b = Data<S>(*b), m = Data<S>(*m), d = Data<S>(*d), w](uint32_t i)
        {
            // The difference is formed per element from two full arrays, so no temporary array is
            // needed.
            if (m[i])
                AddDifferenceElement<S>(a[i], b[i], d[i], w);
        };
    };
}

// Bounded by the destination, so source and mask must be at least as long in the slots visited.
// Integers are copied with the full set; bools have no flags and are left out.
template <bool FloatsOnly> void CopyMasked(const ValueArray& s, ValueArray& d, const ValueFlagArray& m)
{
    ForFlagSlots<FloatsOnly>(
        [&](auto slot)
        {
            constexpr Slot S = decltype(slot)::value;
            for (uint32_t i = 0; i < Count<S>(d); ++i)
                if (Data<S>(m)[i])
                    Data<S>(d)[i] = Data<S>(s)[i];
        });
}

// The two indices come from separate entries and may differ, so each is checked against its own
// record; one past its end copies nothing.
template <Slot S> void CopyElement(const ValueArray& s, uint32_t sourceIndex, ValueArray& d, uint32_t destinationIndex)
{
    if (sourceIndex < Count<S>(s) && destinationIndex < Count<S>(d))
        Data<S>(d)[destinationIndex] = Data<S>(s)[sourceIndex];
}

// One value between two bound entries of the same kind; other kinds are skipped.
void CopyEntry(const ValueConstant& source, const ValueArray& s, const ValueConstant& destination, ValueArray& d)
{
    // Exact types are compared, so a trigger and a bool do not pair although they share an array.
    // A float entry with index 5 paired with one of index 2 copies floats[5] to floats[2].
    if (source.m_Type != destination.m_Type)
        return;
    switch (source.m_Type)
    {
    case kFloatType: CopyElement<kFloats>(s, source.m_Index, d, destination.m_Index); break;
    case kIntType: CopyElement<kInts>(s, source.m_Index, d, destination.m_Index); break;
    case kBoolType:
    case kTriggerType: CopyElement<kBools>(s, source.m_Index, d, destination.m_Index); break;
    case kPositionType: CopyElement<kPositions>(s, source.m_Index, d, destination.m_Index); break;
    case kQuaternionType: CopyElement<kRotations>(s, source.m_Index, d, destination.m_Index); break;
    case kScaleType: CopyElement<kScales>(s, source.m_Index, d, destination.m_Index); break;
    default: break;
    }
}

// map[i] names the entry of `other` that entry i of `driving` pairs with.
template <typename Pair>
void ForEachMappedPair(const ValueArrayConstant& driving, const ValueArrayConstant& other, const int32_t* map,
                       Pair pair)
{
    // The map needs an element for each driving entry; -1 or a number past the other table leaves
    // that entry unpaired.
    for (uint32_t i = 0; i < driving.m_Count; ++i)
        if (map[i] >= 0 && uint32_t(map[i]) < other.m_Count)
            pair(driving.m_ValueArray[i], other.m_ValueArray[uint32_t(map[i])]);
}
} // namespace

void SetAllFlags(ValueFlagArray& flags, uint8_t value) { FillFlags<false>(flags, value); }
void ClearFlags(ValueFlagArray& flags) { FillFlags<false>(flags, 0); }
void SetFloatFlags(ValueFlagArray& flags, uint8_t value) { FillFlags<true>(flags, value); }
void ClearFloatFlags(ValueFlagArray& flags) { FillFlags<true>(flags, 0); }

void CopyFlags(const ValueFlagArray& s, ValueFlagArray& d) { CopyPrefixes<false>(s, d); }
void CopyFloatFlags(const ValueFlagArray& s, ValueFlagArray& d) { CopyPrefixes<true>(s, d); }

void UniteFlags(const ValueFlagArray& s, ValueFlagArray& d)
{
    CombineFlags<false>(s, d, [](bool a, bool b) { return a || b; });
}
void UniteFloatFlags(const ValueFlagArray& s, ValueFlagArray& d)
{
    CombineFlags<true>(s, d, [](bool a, bool b) { return a || b; });
}
void IntersectFlags(const ValueFlagArray& mask, ValueFlagArray& d)
{
    CombineFlags<false>(mask, d, [](bool a, bool b) { return a && b; });
}
// One record serves as both sides, so the counts agree and the second operand is ignored: a byte
// of 5 becomes 0, and 0 becomes 1.
void InvertFlags(ValueFlagArray& flags)
{
    CombineFlags<false>(flags, flags, [](bool a, bool) { return !a; });
}

void ClearWeights(ValueWeightArray& weights)
{
    ForFlagSlots<false>(
        [&](auto slot)
        {
            constexpr Slot S = decltype(slot)::value;
            std::fill(Data<S>(weights), Data<S>(weights) + Count<S>(weights), 0.0f);
        });
}

void SetTransformFlags(int32_t position, int32_t rotation, int32_t scale, ValueFlagArray& flags, uint8_t value)
{
    ForEachTransformElement(position, rotation, scale, flags,
                            [&](auto slot)
                            { return [f = Data<decltype(slot)::value>(flags), value](uint32_t i) { f[i] = value; }; });
}
void ClearTransformFlags(int32_t position, int32_t rotation, int32_t scale, ValueFlagArray& flags)
{
    SetTransformFlags(position, rotation, scale, flags, 0);
}
void CopyTransformFlags(int32_t position, int32_t rotation, int32_t scale, const ValueFlagArray& s, ValueFlagArray& d)
{
    ForEachTransformElement(position, rotation, scale, d,
                            [&](auto slot)
                            {
                                constexpr Slot S = decltype(slot)::value;
                                return [&](uint32_t i)
                                {
                                    // The helper has bounded i by d only; a shorter source leaves
                                    // the destination flag as it is.
                                    if (i < Count<S>(s))
                                        Data<S>(d)[i] = Data<S>(s)[i];
                                };
                            });
}

// The prefix copy also serves flag records and so stops at integers; bools are copied here
// separately.
void CopyValues(const ValueArray& s, ValueArray& d)
{
    CopyPrefixes<false>(s, d);
    CopyPrefix(s.m_BoolValues.Get(), s.m_BoolCount, d.m_BoolValues.Get(), d.m_BoolCount);
}
void CopyFloatValues(const ValueArray& s, ValueArray& d) { CopyPrefixes<true>(s, d); }
void CopyMaskedValues(const ValueArray& s, ValueArray& d, const ValueFlagArray& m) { CopyMasked<false>(s, d, m); }
void CopyMaskedFloats(const ValueArray& s, ValueArray& d, const ValueFlagArray& m) { CopyMasked<true>(s, d, m); }

void CopyTransformValues(int32_t position, int32_t rotation, int32_t scale, const ValueArray& s, ValueArray& d)
{
    ForEachTransformElement(position, rotation, scale, d,
                            [&](auto slot)
                            { return [&](uint32_t i) { CopyElement<decltype(slot)::value>(s, i, d, i); }; });
}

// The map is indexed by destination entry, so one source may feed several destinations, and a
// destination without a partner keeps its value.
void CopyMappedValues(const ValueArrayConstant& sourceConstant, const ValueArray& s,
                      const ValueArrayConstant& destinationConstant, ValueArray& d, const int32_t* map)
{
    ForEachMappedPair(destinationConstant, sourceConstant, map,
                      [&](const ValueConstant& destination, const ValueConstant& source)
                      { CopyEntry(source, s, destination, d); });
}

// The map is indexed by source entry; when two sources name the same destination, the later one
// stays.
void PushMappedValues(const ValueArrayConstant& sourceConstant, const ValueArray& s,
                      const ValueArrayConstant& destinationConstant, ValueArray& d, const int32_t* map)
{
    ForEachMappedPair(sourceConstant, destinationConstant, map,
                      [&](const ValueConstant& source, const ValueConstant& destination)
                      { CopyEntry(source, s, destination, d); });
}

// Adds one source at weight w to a running blend: call it once per source after clearing f. m
// selects the elements and d gives the counts.
void AccumulateWeighted(const ValueArray& s, const ValueFlagArray& m, ValueArray& d, ValueFlagArray& f,
                        ValueWeightArray& wt, float w)
{
    ForEachElement<false>(d, AccumulateKernel(s, m, d, f, wt, w));
    const int32_t* source = s.m_IntValues.Get();
    const uint8_t* mask = m.m_IntValues.Get();
    int32_t* destination = d.m_IntValues.Get();
    uint8_t* written = f.m_IntValues.Get();
    float* weights = wt.m_IntValues.Get();
    for (uint32_t i = 0; i < d.m_IntCount; ++i)
    {
        if (!mask[i])
            continue;
        if (!written[i])
        {
            // Lies below any nonnegative weight, so the first source is taken even at weight 0.
            weights[i] = -1.0f;
            destination[i] = 0;
            written[i] = 1;
        }
        // The heaviest source wins and a tie keeps the earlier one: 7 at 0.3, 9 at 0.5 and 4 at
        // 0.5 end as 9. The weight kept is the winner's, not the sum.
        if (w > weights[i])
        {
            weights[i] = w;
            destination[i] = source[i];
        }
    }
}

void AccumulateWeightedFloats(const ValueArray& s, const ValueFlagArray& m, ValueArray& d, ValueFlagArray& f,
                              ValueWeightArray& wt, float w)
{
    ForEachElement<true>(d, AccumulateKernel(s, m, d, f, wt, w));
}

void AccumulateWeightedTransform(int32_t position, int32_t rotation, int32_t scale, const ValueArray& s,
                                 const ValueFlagArray& m, ValueArray& d, ValueFlagArray& f, ValueWeightArray& wt,
                                 float w)
{
    ForEachTransformElement(position, rotation, scale, d, AccumulateKernel(s, m, d, f, wt, w));
}

// Reads the weights gathered by the accumulation, so it comes after the last source. An element in
// m that no source wrote is completed from whatever d and wt already hold, so m should mark
// accumulated elements only. Integers are not touched, as they already hold one source's value.
void CompleteWithDefaults(const ValueArray* defaults, const ValueFlagArray& m, const ValueWeightArray& wt,
                          ValueArray& d)
{
    ForEachElement<false>(d, CompleteKernel(defaults, m, wt, d));
}

void CompleteFloatsWithDefaults(const ValueArray* defaults, const ValueFlagArray& m, const ValueWeightArray& wt,
                                ValueArray& d)
{
    ForEachElement<true>(d, CompleteKernel(defaults, m, wt, d));
}

void CompleteTransformWithDefaults(int32_t position, int32_t rotation, int32_t scale, const ValueArray* defaults,
                                   const ValueFlagArray& m, const ValueWeightArray& wt, ValueArray& d)
{
    ForEachTransformElement(position, rotation, scale, d, CompleteKernel(defaults, m, wt, d));
}

// Applies one layer onto o, lower layers first, with ow telling which elements already have a
// result. l gives the counts, so def, o and both flag records must reach as far. The additive
// switch has no effect on integers.
void BlendLayer(const ValueArray& def, const ValueArray& l, const ValueFlagArray& lw, bool additive, ValueArray& o,
                ValueFlagArray& ow, float w)
{
    ForEachElement<false>(l, BlendKernel(def, l, lw, additive, o, ow, w));
    const int32_t* layer = l.m_IntValues.Get();
    const uint8_t* layerWritten = lw.m_IntValues.Get();
    const int32_t* defaults = def.m_IntValues.Get();
    int32_t* out = o.m_IntValues.Get();
    uint8_t* outWritten = ow.m_IntValues.Get();
    for (uint32_t i = 0; i < l.m_IntCount; ++i)
    {
        if (!layerWritten[i])
            continue;
        // The layer's integer is taken whole, and only above half weight; at exactly 0.5 it is
        // not.
        if (w > 0.5f)
        {
            out[i] = layer[i];
            outWritten[i] = 1;
        }
        else
        {
            if (!outWritten[i])
                out[i] = defaults[i];
            outWritten[i] = 0;
        }
    }
}

void BlendLayerFloats(const ValueArray& def, const ValueArray& l, const ValueFlagArray& lw, bool additive,
                      ValueArray& o, ValueFlagArray& ow, float w)
{
    ForEachElement<true>(l, BlendKernel(def, l, lw, additive, o, ow, w));
}

void BlendLayerTransform(int32_t position, int32_t rotation, int32_t scale, const ValueArray& def, const ValueArray& l,
                         const ValueFlagArray& lw, bool additive, ValueArray& o, ValueFlagArray& ow, float w)
{
    ForEachTransformElement(position, rotation, scale, l, BlendKernel(def, l, lw, additive, o, ow, w));
}

// Works in place, so a second call would subtract the reference again. Integers keep their
// absolute value.
void SubtractMasked(const ValueArray& reference, const ValueFlagArray& m, ValueArray& d)
{
    ForEachElement<false>(d, SubtractKernel(reference, m, d));
}

void SubtractMaskedFloats(const ValueArray& reference, const ValueFlagArray& m, ValueArray& d)
{
    ForEachElement<true>(d, SubtractKernel(reference, m, d));
}

// There is no mask here; passing -1 is the way to leave a component out.
void SubtractTransform(int32_t position, int32_t rotation, int32_t scale, const xform& reference, ValueArray& d)
{
    ForEachTransformElement(position, rotation, scale, d,
                            [&](auto slot)
                            {
                                constexpr Slot S = decltype(slot)::value;
                                // Refers into the caller's transform, which works because the
                                // helper runs the kernel before it returns.
                                return [&r = PartOf<S>(reference), d = Data<S>(d)](uint32_t i)
                                { SubtractElement<S>(r, d[i]); };
                            });
}

// With d equal to b and w of 1 the result is a, up to rounding. No written flags are kept, so the
// selected elements of d must hold values already.
void AddWeightedDifference(const ValueArray& a, const ValueArray& b, const ValueFlagArray& m, ValueArray& d, float w)
{
    ForEachElement<false>(d, AddDifferenceKernel(a, b, m, d, w));
}

void AddWeightedDifferenceFloats(const ValueArray& a, const ValueArray& b, const ValueFlagArray& m, ValueArray& d,
                                 float w)
{
    ForEachElement<true>(d, AddDifferenceKernel(a, b, m, d, w));
}

// Both ends of the step come from transforms, so a and b need no value arrays; the indices only
// address d.
void AddWeightedTransformDifference(int32_t position, int32_t rotation, int32_t scale, const xform& a, const xform& b,
                                    ValueArray& d, float w)
{
    ForEachTransformElement(position, rotation, scale, d,
                            [&](auto slot)
                            {
                                constexpr Slot S = decltype(slot)::value;
                                return [&pa = PartOf<S>(a), &pb = PartOf<S>(b), d = Data<S>(d), w](uint32_t i)
                                { AddDifferenceElement<S>(pa, pb, d[i], w); };
                            });
}
} // namespace vintral

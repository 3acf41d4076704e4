#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

#include "Runtime/Animation/Vintral/Float4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace vintral
{
namespace
{
struct FlagSlot
{
    uint32_t count;
    uint8_t* data;
};

void ForEachFlagSlot(ValueFlagArray& flags, void (*apply)(FlagSlot, uint8_t), uint8_t value)
{
    apply({flags.m_PositionCount, flags.m_PositionValues.Get()}, value);
    apply({flags.m_QuaternionCount, flags.m_QuaternionValues.Get()}, value);
    apply({flags.m_ScaleCount, flags.m_ScaleValues.Get()}, value);
    apply({flags.m_FloatCount, flags.m_FloatValues.Get()}, value);
    apply({flags.m_IntCount, flags.m_IntValues.Get()}, value);
}

template <typename T> void CopyPrefix(const T* source, uint32_t sourceCount, T* destination, uint32_t destinationCount)
{
    const uint32_t n = std::min(sourceCount, destinationCount);
    if (n != 0)
        std::memcpy(static_cast<void*>(destination), source, sizeof(T) * n);
}

// Rotation b moved into the hemisphere of a, so that sums of the two do not cancel.
float4 Aligned(const float4& a, const float4& b) { return Dot4(a, b) < 0.0f ? -b : b; }

// Positions, scales and floats share the linear rules; rotations differ only in the hemisphere
// alignment and the normalization.
template <typename V>
void AccumulateSlot(const V* source, const uint8_t* mask, V* destination, uint8_t* written, float* weights,
                    uint32_t count, float w, bool rotation)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!mask[i])
            continue;
        if (!written[i])
        {
            weights[i] = 0.0f;
            destination[i] = V();
            written[i] = 1;
        }
        weights[i] += w;
        if constexpr (std::is_same_v<V, float>)
            destination[i] += w * source[i];
        else
            destination[i] = destination[i] + (rotation ? Aligned(destination[i], source[i]) : source[i]) * w;
    }
}

template <typename V>
void CompleteSlot(const V* defaults, const uint8_t* mask, const float* weights, V* destination, uint32_t count,
                  bool rotation)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!mask[i])
            continue;
        if constexpr (std::is_same_v<V, float>)
        {
            if (defaults != nullptr && weights[i] < 1.0f)
                destination[i] += (1.0f - weights[i]) * defaults[i];
        }
        else
        {
            if (defaults != nullptr && weights[i] < 1.0f)
                destination[i] = destination[i] +
                                 (rotation ? Aligned(destination[i], defaults[i]) : defaults[i]) * (1.0f - weights[i]);
            if (rotation)
                destination[i] = QuatNormalize(destination[i]);
        }
    }
}

float4 WeightedRotation(const float4& q, float w) { return QuatNormalize(float4(w * q.x, w * q.y, w * q.z, q.w)); }

template <typename V>
void BlendSlot(const V* defaults, const V* layer, const uint8_t* layerWritten, uint32_t count, bool additive, V* out,
               uint8_t* outWritten, float w, bool rotation)
{
    const bool replace = !(w < 1.0f); // also for a weight that is not a number
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!layerWritten[i])
            continue;
        const V base = outWritten[i] ? out[i] : defaults[i];
        V v;
        if constexpr (std::is_same_v<V, float>)
            v = additive ? w * layer[i] + base : (replace ? layer[i] : base + w * (layer[i] - base));
        else if (additive)
            v = rotation ? QuatMul(base, WeightedRotation(layer[i], w)) : layer[i] * w + base;
        else if (replace)
            v = layer[i];
        else if (rotation)
            v = QuatNormalize(base + (Aligned(base, layer[i]) - base) * w);
        else
            v = base + (layer[i] - base) * w;
        out[i] = v;
        outWritten[i] = 1;
    }
}
} // namespace

void SetAllFlags(ValueFlagArray& flags, uint8_t value)
{
    ForEachFlagSlot(
        flags, [](FlagSlot slot, uint8_t v) { std::fill(slot.data, slot.data + slot.count, v); }, value);
}

void ClearFlags(ValueFlagArray& flags) { SetAllFlags(flags, 0); }

// Over the destination's counts, never reading past the source's.
void CopyFlags(const ValueFlagArray& s, ValueFlagArray& d)
{
    CopyPrefix(s.m_PositionValues.Get(), s.m_PositionCount, d.m_PositionValues.Get(), d.m_PositionCount);
    CopyPrefix(s.m_QuaternionValues.Get(), s.m_QuaternionCount, d.m_QuaternionValues.Get(), d.m_QuaternionCount);
    CopyPrefix(s.m_ScaleValues.Get(), s.m_ScaleCount, d.m_ScaleValues.Get(), d.m_ScaleCount);
    CopyPrefix(s.m_FloatValues.Get(), s.m_FloatCount, d.m_FloatValues.Get(), d.m_FloatCount);
    CopyPrefix(s.m_IntValues.Get(), s.m_IntCount, d.m_IntValues.Get(), d.m_IntCount);
}

void CopyValues(const ValueArray& s, ValueArray& d)
{
    CopyPrefix(s.m_PositionValues.Get(), s.m_PositionCount, d.m_PositionValues.Get(), d.m_PositionCount);
    CopyPrefix(s.m_QuaternionValues.Get(), s.m_QuaternionCount, d.m_QuaternionValues.Get(), d.m_QuaternionCount);
    CopyPrefix(s.m_ScaleValues.Get(), s.m_ScaleCount, d.m_ScaleValues.Get(), d.m_ScaleCount);
    CopyPrefix(s.m_FloatValues.Get(), s.m_FloatCount, d.m_FloatValues.Get(), d.m_FloatCount);
    CopyPrefix(s.m_IntValues.Get(), s.m_IntCount, d.m_IntValues.Get(), d.m_IntCount);
    CopyPrefix(s.m_BoolValues.Get(), s.m_BoolCount, d.m_BoolValues.Get(), d.m_BoolCount);
}

void AccumulateWeighted(const ValueArray& s, const ValueFlagArray& m, ValueArray& d, ValueFlagArray& f,
                        ValueWeightArray& wt, float w)
{
    AccumulateSlot<float4>(s.m_PositionValues.Get(), m.m_PositionValues.Get(), d.m_PositionValues.Get(),
                           f.m_PositionValues.Get(), wt.m_PositionValues.Get(), d.m_PositionCount, w, false);
    AccumulateSlot<float4>(s.m_QuaternionValues.Get(), m.m_QuaternionValues.Get(), d.m_QuaternionValues.Get(),
                           f.m_QuaternionValues.Get(), wt.m_QuaternionValues.Get(), d.m_QuaternionCount, w, true);
    AccumulateSlot<float4>(s.m_ScaleValues.Get(), m.m_ScaleValues.Get(), d.m_ScaleValues.Get(), f.m_ScaleValues.Get(),
                           wt.m_ScaleValues.Get(), d.m_ScaleCount, w, false);
    AccumulateSlot<float>(s.m_FloatValues.Get(), m.m_FloatValues.Get(), d.m_FloatValues.Get(), f.m_FloatValues.Get(),
                          wt.m_FloatValues.Get(), d.m_FloatCount, w, false);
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
            weights[i] = -1.0f;
            destination[i] = 0;
            written[i] = 1;
        }
        if (w > weights[i])
        {
            weights[i] = w;
            destination[i] = source[i];
        }
    }
}

void CompleteWithDefaults(const ValueArray* defaults, const ValueFlagArray& m, const ValueWeightArray& wt,
                          ValueArray& d)
{
    CompleteSlot<float4>(defaults ? defaults->m_PositionValues.Get() : nullptr, m.m_PositionValues.Get(),
                         wt.m_PositionValues.Get(), d.m_PositionValues.Get(), d.m_PositionCount, false);
    CompleteSlot<float4>(defaults ? defaults->m_QuaternionValues.Get() : nullptr, m.m_QuaternionValues.Get(),
                         wt.m_QuaternionValues.Get(), d.m_QuaternionValues.Get(), d.m_QuaternionCount, true);
    CompleteSlot<float4>(defaults ? defaults->m_ScaleValues.Get() : nullptr, m.m_ScaleValues.Get(),
                         wt.m_ScaleValues.Get(), d.m_ScaleValues.Get(), d.m_ScaleCount, false);
    CompleteSlot<float>(defaults ? defaults->m_FloatValues.Get() : nullptr, m.m_FloatValues.Get(),
                        wt.m_FloatValues.Get(), d.m_FloatValues.Get(), d.m_FloatCount, false);
}

void BlendLayer(const ValueArray& def, const ValueArray& l, const ValueFlagArray& lw, bool additive, ValueArray& o,
                ValueFlagArray& ow, float w)
{
    BlendSlot<float4>(def.m_PositionValues.Get(), l.m_PositionValues.Get(), lw.m_PositionValues.Get(),
                      l.m_PositionCount, additive, o.m_PositionValues.Get(), ow.m_PositionValues.Get(), w, false);
    BlendSlot<float4>(def.m_QuaternionValues.Get(), l.m_QuaternionValues.Get(), lw.m_QuaternionValues.Get(),
                      l.m_QuaternionCount, additive, o.m_QuaternionValues.Get(), ow.m_QuaternionValues.Get(), w, true);
    BlendSlot<float4>(def.m_ScaleValues.Get(), l.m_ScaleValues.Get(), lw.m_ScaleValues.Get(), l.m_ScaleCount, additive,
                      o.m_ScaleValues.Get(), ow.m_ScaleValues.Get(), w, false);
    BlendSlot<float>(def.m_FloatValues.Get(), l.m_FloatValues.Get(), lw.m_FloatValues.Get(), l.m_FloatCount, additive,
                     o.m_FloatValues.Get(), ow.m_FloatValues.Get(), w, false);
    const int32_t* layer = l.m_IntValues.Get();
    const uint8_t* layerWritten = lw.m_IntValues.Get();
    const int32_t* defaults = def.m_IntValues.Get();
    int32_t* out = o.m_IntValues.Get();
    uint8_t* outWritten = ow.m_IntValues.Get();
    for (uint32_t i = 0; i < l.m_IntCount; ++i)
    {
        if (!layerWritten[i])
            continue;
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
} // namespace vintral

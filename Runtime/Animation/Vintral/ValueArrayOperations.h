#pragma once
// Element-wise operations of the playables over value arrays, written flags and weights: the
// mixer's weighted sum and its completion with defaults, and the layer blend. They allocate
// nothing. A mask or written-flag byte is "set" when not 0.
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <cstdint>

namespace vintral
{
void SetAllFlags(ValueFlagArray& flags, uint8_t value);
void ClearFlags(ValueFlagArray& flags);
// Over the destination's counts; a shorter source copies only what it has.
void CopyFlags(const ValueFlagArray& source, ValueFlagArray& destination);
// Each of the six slots, the first min(source count, destination count) elements.
void CopyValues(const ValueArray& source, ValueArray& destination);

// Adds weight x source to every masked destination element; an element not yet written starts
// from zero. Integers take the value of the heaviest input, the earlier one on a tie.
void AccumulateWeighted(const ValueArray& source, const ValueFlagArray& mask, ValueArray& destination,
                        ValueFlagArray& written, ValueWeightArray& weights, float weight);
// Fills each masked element's missing weight from the defaults (when given) and normalizes every
// masked rotation; a rotation that cancelled out to zero becomes the identity.
void CompleteWithDefaults(const ValueArray* defaults, const ValueFlagArray& mask, const ValueWeightArray& weights,
                          ValueArray& destination);
// One layer onto the layers below it (bottom-up), over the layer's counts.
void BlendLayer(const ValueArray& defaults, const ValueArray& layer, const ValueFlagArray& layerWritten, bool additive,
                ValueArray& out, ValueFlagArray& outWritten, float weight);
} // namespace vintral

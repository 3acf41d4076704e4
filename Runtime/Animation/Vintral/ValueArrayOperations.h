#pragma once
// Element-wise operations of the playables over value arrays, written flags and weights: flag
// and weight edits, copies (plain, masked, per transform and through a binding map), the mixer's
// weighted sum and its completion with defaults, the layer blend, and pose differences. Most
// come in three forms: every kind, floats only, and one transform (a position, rotation and scale
// index into the same arrays, each -1 when absent). They allocate nothing. A mask or flag byte is
// "set" when not 0. An operation writing a destination runs over the destination's counts, the
// layer blend over the layer's. Bools are touched by the plain and mapped copies only.
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"
#include "Runtime/Animation/Vintral/Xform.h"

#include <cstdint>

namespace vintral
{
void SetAllFlags(ValueFlagArray& flags, uint8_t value);
void ClearFlags(ValueFlagArray& flags);
void SetFloatFlags(ValueFlagArray& flags, uint8_t value);
void ClearFloatFlags(ValueFlagArray& flags);
// Over the destination's counts; a shorter source copies only what it has.
void CopyFlags(const ValueFlagArray& source, ValueFlagArray& destination);
void CopyFloatFlags(const ValueFlagArray& source, ValueFlagArray& destination);
// destination |= source, over the destination's counts within the source's.
void UniteFlags(const ValueFlagArray& source, ValueFlagArray& destination);
void UniteFloatFlags(const ValueFlagArray& source, ValueFlagArray& destination);
// destination &= mask.
void IntersectFlags(const ValueFlagArray& mask, ValueFlagArray& destination);
// Every flag becomes 1 - flag.
void InvertFlags(ValueFlagArray& flags);
void ClearWeights(ValueWeightArray& weights);
void SetTransformFlags(int32_t position, int32_t rotation, int32_t scale, ValueFlagArray& flags, uint8_t value);
void ClearTransformFlags(int32_t position, int32_t rotation, int32_t scale, ValueFlagArray& flags);
void CopyTransformFlags(int32_t position, int32_t rotation, int32_t scale, const ValueFlagArray& source,
                        ValueFlagArray& destination);

// Each of the six slots, the first min(source count, destination count) elements.
void CopyValues(const ValueArray& source, ValueArray& destination);
void CopyFloatValues(const ValueArray& source, ValueArray& destination);
// Where the mask is set; positions, rotations, scales, floats and integers.
void CopyMaskedValues(const ValueArray& source, ValueArray& destination, const ValueFlagArray& mask);
void CopyMaskedFloats(const ValueArray& source, ValueArray& destination, const ValueFlagArray& mask);
void CopyTransformValues(int32_t position, int32_t rotation, int32_t scale, const ValueArray& source,
                         ValueArray& destination);
// Through a binding map: for each destination entry i whose map[i] is not -1, the value of source
// entry map[i] when both entries have the same kind. Other kinds, mismatches and map entries past
// the source constant are skipped.
void CopyMappedValues(const ValueArrayConstant& sourceConstant, const ValueArray& sourceValues,
                      const ValueArrayConstant& destinationConstant, ValueArray& destinationValues, const int32_t* map);
// The same with the map indexed by the source's entries: source entry i goes to destination
// entry map[i].
void PushMappedValues(const ValueArrayConstant& sourceConstant, const ValueArray& sourceValues,
                      const ValueArrayConstant& destinationConstant, ValueArray& destinationValues, const int32_t* map);

// Adds weight x source to every masked destination element; an element not yet written starts
// from zero. Integers take the value of the heaviest input, the earlier one on a tie.
void AccumulateWeighted(const ValueArray& source, const ValueFlagArray& mask, ValueArray& destination,
                        ValueFlagArray& written, ValueWeightArray& weights, float weight);
void AccumulateWeightedFloats(const ValueArray& source, const ValueFlagArray& mask, ValueArray& destination,
                              ValueFlagArray& written, ValueWeightArray& weights, float weight);
void AccumulateWeightedTransform(int32_t position, int32_t rotation, int32_t scale, const ValueArray& source,
                                 const ValueFlagArray& mask, ValueArray& destination, ValueFlagArray& written,
                                 ValueWeightArray& weights, float weight);
// Fills each masked element's missing weight from the defaults (when given) and normalizes every
// masked rotation; a rotation that cancelled out to zero becomes the identity.
void CompleteWithDefaults(const ValueArray* defaults, const ValueFlagArray& mask, const ValueWeightArray& weights,
                          ValueArray& destination);
void CompleteFloatsWithDefaults(const ValueArray* defaults, const ValueFlagArray& mask, const ValueWeightArray& weights,
                                ValueArray& destination);
void CompleteTransformWithDefaults(int32_t position, int32_t rotation, int32_t scale, const ValueArray* defaults,
                                   const ValueFlagArray& mask, const ValueWeightArray& weights,
                                   ValueArray& destination);
// One layer onto the layers below it (bottom-up), over the layer's counts.
void BlendLayer(const ValueArray& defaults, const ValueArray& layer, const ValueFlagArray& layerWritten, bool additive,
                ValueArray& out, ValueFlagArray& outWritten, float weight);
void BlendLayerFloats(const ValueArray& defaults, const ValueArray& layer, const ValueFlagArray& layerWritten,
                      bool additive, ValueArray& out, ValueFlagArray& outWritten, float weight);
void BlendLayerTransform(int32_t position, int32_t rotation, int32_t scale, const ValueArray& defaults,
                         const ValueArray& layer, const ValueFlagArray& layerWritten, bool additive, ValueArray& out,
                         ValueFlagArray& outWritten, float weight);
// Turns the masked elements into differences to the reference: linear values minus the
// reference, rotations conj(reference) x rotation.
void SubtractMasked(const ValueArray& reference, const ValueFlagArray& mask, ValueArray& destination);
void SubtractMaskedFloats(const ValueArray& reference, const ValueFlagArray& mask, ValueArray& destination);
void SubtractTransform(int32_t position, int32_t rotation, int32_t scale, const xform& reference,
                       ValueArray& destination);
// Adds weight x (a over b) to the masked elements: linear w (a - b), rotations
// destination x weighted(conj(b) x a, w).
void AddWeightedDifference(const ValueArray& a, const ValueArray& b, const ValueFlagArray& mask,
                           ValueArray& destination, float weight);
void AddWeightedDifferenceFloats(const ValueArray& a, const ValueArray& b, const ValueFlagArray& mask,
                                 ValueArray& destination, float weight);
void AddWeightedTransformDifference(int32_t position, int32_t rotation, int32_t scale, const xform& a, const xform& b,
                                    ValueArray& destination, float weight);
} // namespace vintral

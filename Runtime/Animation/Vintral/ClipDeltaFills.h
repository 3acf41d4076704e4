#pragma once
// A clip's per-curve start and stop values (and its reference pose) moved into value arrays
// through the same curve indices as the sampled values, for the root motion and additive
// reference of a clip playable. No written flags are kept.
#include "Runtime/Animation/Vintral/ClipMuscleConstant.h"
#include "Runtime/Animation/Vintral/ValueFills.h"
#include "Runtime/Animation/Vintral/Xform.h"

namespace vintral
{
// For each bound position, rotation, scale and float entry the mask allows (a null mask allows
// all): the start, stop and reference values. Without a reference pose (or one too short for
// the entry) the reference is the start value. Euler-bound rotations are converted, quaternions
// taken as stored. Unbound entries, entries whose curves run past the clip's, integers and bools
// are left as they are. The three arrays share one constant.
void FillValuesFromClipDeltas(const ClipMuscleConstant& clip, const ValueBindingIndices& bindings,
                              const ValueFlagArray* readMask, ValueArray& start, ValueArray& stop,
                              ValueArray& reference);
void FillFloatValuesFromClipDeltas(const ClipMuscleConstant& clip, const ValueBindingIndices& bindings,
                                   const ValueFlagArray* readMask, ValueArray& start, ValueArray& stop,
                                   ValueArray& reference);
// One transform's entries (each -1 for none); an unbound or masked part is the identity.
void FillTransformFromClipDeltas(int32_t position, int32_t rotation, int32_t scale, const ClipMuscleConstant& clip,
                                 const ValueBindingIndices& bindings, const ValueFlagArray* readMask, xform& start,
                                 xform& stop, xform& reference);
} // namespace vintral

#pragma once
// How many of a clip set's transform curves an animator keeps: the constant curves at the end of
// the set whose values the scene's transforms already hold (within 1e-5) need no binding.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/Bindings/TransformPathRecords.h"

#include <cstdint>

struct AnimationSetBindings;
namespace vintral
{
struct AvatarConstant;
}

// The transform curves to keep, at least the set's animated ones: one past the last constant
// curve whose value differs from its transform's local position, rotation, scale or Euler
// rotation (degrees). A curve whose transform is not in the records differs from nothing. With
// `poseAvatar` the values are those of its default pose at the skeleton node of the curve's path
// instead, and a curve without a node differs from nothing.
uint32_t FirstDifferingConstantCurve(const AnimationSetBindings& set, const dynamic_array<TransformPathRecord>& records,
                                     const vintral::AvatarConstant* poseAvatar = nullptr);

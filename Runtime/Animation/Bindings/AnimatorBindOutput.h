#pragma once
// What an Animator with its own transform hierarchy binds of a clip set: one record per kept
// transform curve naming its transform, the property records the binding cache fills, and the
// value layout with the default values that every pose buffer of the Animator follows. The
// output and its arrays live in one block of the caller's allocator; the layout comes from the
// same allocator. Every bound transform and target is followed, so a destroyed one is cleared out
// of the records and skipped by every later write. Built and destroyed on the main thread.
#include "Runtime/Animation/Bindings/AnimationBindingCache.h"
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/PoseValueTransfers.h"
#include "Runtime/Animation/Vintral/ValueArray.h"

#include <cstdint>

class Transform;
struct AnimationSetBindings;
struct SkeletonTransformBinding;
namespace vintral
{
struct AvatarConstant;
}

struct AnimatorTransformBinding
{
    // A BindingAttribute: position, quaternion, scale or Euler rotation.
    int32_t kind;
    // The value's index inside its section (positions, rotations or scales).
    int32_t valueIndex;
    // Null when the path names no transform, for a human bone, or after its destruction.
    Transform* target;
};

struct AnimatorBindLayout
{
    // The set's values, its trailing constant transform curves that the scene already holds left out.
    vintral::ValueArrayConstant* valueConstant;
    vintral::ValueArray* defaultValues;
    // The value indices of each avatar skeleton node's kept transform curves, -1 where none;
    // null without a skeleton.
    vintral::NodeValueBinding* transformIndex;
    uint32_t transformIndexCount;
    const AnimationSetBindings* set;
};

struct AnimatorBindOutput
{
    uint64_t transformBindingCount;
    AnimatorTransformBinding* transformBindings;
    // One record per property curve of the set, in its three groups; a record whose target was
    // not found stays cleared.
    uint64_t floatBindingCount;
    BoundProperty* floatBindings;
    uint64_t integerBindingCount;
    BoundProperty* integerBindings;
    uint64_t objectBindingCount;
    BoundProperty* objectBindings;
    // Exposed variant: one byte per exposed transform, set when its skeleton node or an ancestor
    // carries a scale curve.
    uint64_t scaledBelowCount;
    uint8_t* scaledBelow;
    AnimatorBindLayout* layout;
    // Every constant curve already matched the scene and was left out.
    uint8_t allConstantsDropped;
    // The root transform's values inside their sections, -1 when not bound.
    int32_t rootPositionIndex;
    int32_t rootRotationIndex;
    int32_t rootScaleIndex;
};

// Binds the set's transform and property curves below `root` (path hash 0). Human bones of a
// humanoid avatar are left to the muscles. With `bindConstantCurves`, trailing constant transform
// curves whose value the scene holds within 1e-5 are left out. The default values are read from
// the scene. Null when the allocator fails.
AnimatorBindOutput* BuildBindOutputWithTransforms(const AnimationSetBindings& set, Transform& root,
                                                  const vintral::AvatarConstant* avatar, bool bindConstantCurves,
                                                  vintral::memory::Allocator& allocator);
// The optimised hierarchy's variant: no transform is bound; the transform curves reach the
// avatar's skeleton nodes by path hash through the layout, the property curves their targets by
// the skeleton name ids, and the exposed transforms get their scale marks. Constant curves are
// compared with the avatar's default pose, and the default values are read from it.
AnimatorBindOutput* BuildBindOutput(const AnimationSetBindings& set, Transform& root,
                                    const vintral::AvatarConstant* avatar, const SkeletonTransformBinding& exposed,
                                    bool bindConstantCurves, vintral::memory::Allocator& allocator);
// The first entries of the set's values: its floats and integers, then the first `kept`
// transform curves, with a value index record per skeleton node of the avatar. Null when the
// allocator fails.
AnimatorBindLayout* BuildBindLayout(const AnimationSetBindings& set, uint32_t kept,
                                    const vintral::AvatarConstant* avatar, vintral::memory::Allocator& allocator);
// Null does nothing.
void DestroyBindLayout(AnimatorBindLayout* layout, vintral::memory::Allocator& allocator);
// Stops following the targets, then frees the layout and the block; null does nothing.
void DestroyBindOutput(AnimatorBindOutput* output, vintral::memory::Allocator& allocator);

// Into the defaults: the bound transforms' local values (`fromTransforms`), else the avatar's
// default pose through the layout; then the bound properties' current values.
void ReadInitialValues(AnimatorBindOutput& output, const vintral::AvatarConstant* avatar, bool fromTransforms);

// Each bound transform other than `skipTransform` takes its value (rotations normalised; a
// squared length at or below 1e-30 gives the identity). Only a component that changed marks the
// transform and its descendants for `changeMask` and the kind's systems.
void WriteTransformValues(const AnimatorBindOutput& output, const vintral::ValueArray& values,
                          const Transform* skipTransform, uint64_t changeMask);
// One bound transform's local position, or rotation (normalised as above), with the same marking.
void WriteBoundPosition(Transform& transform, const vintral::float4& position, uint64_t changeMask);
void WriteBoundRotation(Transform& transform, const vintral::float4& rotation, uint64_t changeMask);
void WriteBoundScale(Transform& transform, const vintral::float4& scale, uint64_t changeMask);
// The property writes of the bound records (see AnimatorPropertyWrites.h).
void WriteValueProperties(const AnimatorBindOutput& output, const vintral::ValueArray& values);
void WriteIntegerProperties(const AnimatorBindOutput& output, const vintral::ValueArray& values);
void WriteObjectProperties(const AnimatorBindOutput& output, const vintral::ValueArray& values);

// The root transform takes its bound values: position and rotation (normalised) unless skipped,
// then scale; through the transform's setters and their change notification with `notify`, else
// as a bound transform marks them. Its queued changes then go out.
void WriteRootTransform(const AnimatorBindOutput& output, const vintral::ValueArray& values, Transform& root,
                        bool skipPositionAndRotation, bool notify);
// Any root index bound; with `scaleOnly`, the scale index.
bool HasRootTransformValues(const AnimatorBindOutput& output, bool scaleOnly);

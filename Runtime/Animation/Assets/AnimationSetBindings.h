#pragma once
// One common layout of values for a set of clips: a slot per distinct bound property with its
// kind, the transform properties that hold one constant value in every clip (applied once, left
// out of evaluation), and per clip which curve feeds which slot (the set's ClipBindingTable).
// Built once per clip set, on the main thread (script references are resolved); all memory comes
// from the allocator given to the build, which the destroy takes again.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/ClipBindingTable.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

struct TransformBinding
{
    uint32_t path;
    uint32_t attribute;
};

struct AnimationSetBindings
{
    uint64_t m_FloatBindingCount = 0;
    GenericBinding* m_FloatBindings = nullptr;
    // Bindings flagged as integer curves; the flag is never stored, so this list stays empty.
    uint64_t m_FlaggedIntegerBindingCount = 0;
    GenericBinding* m_FlaggedIntegerBindings = nullptr;
    uint64_t m_ObjectReferenceBindingCount = 0;
    GenericBinding* m_ObjectReferenceBindings = nullptr;
    // The transform bindings from the front that vary between clips; the constant ones follow.
    int32_t m_AnimatedTransformCount = 0;
    uint64_t m_TransformBindingCount = 0;
    TransformBinding* m_TransformBindings = nullptr;
    // The constant transform bindings' values in their order: 4 for a quaternion, else 3.
    uint64_t m_ConstantValueCount = 0;
    float* m_ConstantValues = nullptr;
    vintral::ClipBindingTable* m_ClipSet = nullptr;
};

// What the build reads of one clip of the set.
struct AnimationSetClipSource
{
    // Null for a clip that did not resolve or has no runtime data; it still gets its entry.
    const vintral::ClipMuscleConstant* m_RuntimeAsset = nullptr;
    const GenericBinding* m_Bindings = nullptr;
    uint32_t m_BindingCount = 0;
    // The clip's object-reference table.
    const int32_t* m_ObjectReferences = nullptr;
    uint32_t m_ObjectReferenceCount = 0;
};

enum BindingAttribute : uint32_t
{
    kBindPosition = 1,
    kBindQuaternionRotation = 2,
    kBindScale = 3,
    kBindEulerRotation = 4,
};

// The curves a transform binding of the attribute has: 4 for a quaternion, 3 for a position, a
// scale or an Euler rotation, else 1.
int32_t CurveCountForBinding(uint32_t attribute);
// Null when the allocator has no memory.
AnimationSetBindings* CreateAnimationSetBindings(const AnimationSetClipSource* clips, uint32_t count,
                                                 vintral::memory::Allocator& allocator);
// The clips by instance id, each resolved (loaded when needed); id 0 and ids that resolve to no
// motion give entries without runtime data.
AnimationSetBindings* CreateAnimationSetBindings(const dynamic_array<InstanceID>& clips,
                                                 vintral::memory::Allocator& allocator);
// Null does nothing.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, vintral::memory::Allocator& allocator);

/*
 * Ties the curves of an animation set to live scene objects and moves values between the two.
 * BuildOutput resolves curve paths to transforms and properties, carves the bindings from one
 * block, adds a separately allocated layout that says where each value sits, then follows the
 * bound objects' destruction and reads starting values. The Write functions later take a value
 * array of that same layout and push it to the targets, passing over unbound entries. An output
 * stays registered with its targets until DestroyBindOutput, which needs the allocator it was
 * built with.
 */
#include "Runtime/Animation/Bindings/AnimatorBindOutput.h"

#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Bindings/AnimatorPropertyWrites.h"
#include "Runtime/Animation/Bindings/ConstantCurveMatch.h"
#include "Runtime/Animation/Bindings/SkeletonTransformBinding.h"
#include "Runtime/Animation/Bindings/TransformPathRecords.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/InPlaceAllocator.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"
#include "Runtime/BaseClasses/ObjectEvent.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <new>

namespace
{
constexpr size_t kBlockAlignment = 64;
constexpr size_t kArrayAlignment = 8;

// Rounds up to the next multiple of kArrayAlignment: 13 becomes (13 + 7) & ~7 = 16, while 16 and 0
// stay as they are. The sizes summed for the block in BuildOutput go through this so that they
// leave room for the alignment each carved array asks for.
size_t Padded(size_t size) { return (size + kArrayAlignment - 1) & ~(kArrayAlignment - 1); }

// The elements are constructed in place, but no destructor runs when the block is given back, so T
// must be a type that can simply be dropped. An empty array is a null pointer, and loops over it
// rely on its count being zero.
template <typename T> T* CarveArray(vintral::memory::InPlaceAllocator& carver, uint64_t count)
{
    if (count == 0)
        return nullptr;
    T* array = static_cast<T*>(carver.Allocate(sizeof(T) * count, kArrayAlignment));
    for (uint64_t i = 0; i < count; ++i)
        new (array + i) T();
    return array;
}

// Linear search in which the first record wins if two share a hash. The result points into the
// array, so it is valid only while the records are neither changed nor destroyed.
const TransformPathRecord* FindRecord(const dynamic_array<TransformPathRecord>& records, uint32_t path)
{
    for (const TransformPathRecord& record : records)
        if (record.pathHash == path)
            return &record;
    return nullptr;
}

bool IsHumanBone(const vintral::AvatarConstant* avatar, int32_t skeletonIndex)
{
    // A transform without a skeleton node has a negative index and counts as not human, as does
    // everything when there is no avatar or its bone list is empty.
    if (avatar == nullptr || skeletonIndex < 0 || avatar->m_HumanSkeletonIndexCount == 0)
        return false;
    const int32_t* bones = avatar->m_HumanSkeletonIndexArray.Get();
    return std::find(bones, bones + avatar->m_HumanSkeletonIndexCount, skeletonIndex) !=
           bones + avatar->m_HumanSkeletonIndexCount;
}

// Resets the whole binding and not just its target, so nothing of the earlier binding lingers in
// the slot.
void ClearProperty(BoundProperty& property) { property = BoundProperty(); }

// Every distinct target of the output once, in address order.
dynamic_array<Object*> FollowedObjects(const AnimatorBindOutput& output)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    for (uint64_t i = 0; i < output.transformBindingCount; ++i)
        if (output.transformBindings[i].target != nullptr)
            objects.push_back(output.transformBindings[i].target);
    const BoundProperty* groups[] = {output.floatBindings, output.integerBindings, output.objectBindings};
    const uint64_t counts[] = {output.floatBindingCount, output.integerBindingCount, output.objectBindingCount};
    for (size_t g = 0; g < 3; ++g)
        for (uint64_t i = 0; i < counts[g]; ++i)
            if (groups[g][i].target != nullptr)
                objects.push_back(groups[g][i].target);
    // Several curves often share a target, such as position, rotation and scale of one transform.
    // std::unique drops only neighbouring duplicates, so the sort must come first; without both
    // steps an object would get the same event registration several times.
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    return objects;
}

// Unhooks a dying object from the output passed as user data. Transform bindings keep their kind
// and value index and lose only the target, while property bindings are reset completely. The
// reading and writing loops test for a null target, and FollowedObjects leaves such entries out,
// so a later DestroyBindOutput does not touch the dead object.
void OnFollowedObjectEvent(void* userData, Object* object, int32_t kind)
{
    if (kind != kObjectEventWillDestroy)
        return;
    auto& output = *static_cast<AnimatorBindOutput*>(userData);
    for (uint64_t i = 0; i < output.transformBindingCount; ++i)
        if (output.transformBindings[i].target == object)
            output.transformBindings[i].target = nullptr;
    BoundProperty* groups[] = {output.floatBindings, output.integerBindings, output.objectBindings};
    const uint64_t counts[] = {output.floatBindingCount, output.integerBindingCount, output.objectBindingCount};
    for (size_t g = 0; g < 3; ++g)
        for (uint64_t i = 0; i < counts[g]; ++i)
            if (groups[g][i].target == object)
                ClearProperty(groups[g][i]);
}

// Curve i always belongs to out[i]. A curve that cannot be bound leaves a default entry instead of
// closing the gap, because the position in the array is also used to find the curve's value.
// Without a cache the whole array stays unbound.
void BindProperties(const GenericBinding* bindings, uint64_t count, bool objectReferences,
                    const dynamic_array<TransformPathRecord>& records, BoundProperty* out)
{
    AnimationBindingCache* cache = AnimationBindingCache::Get();
    if (cache == nullptr)
        return;
    for (uint64_t i = 0; i < count; ++i)
    {
        const TransformPathRecord* record = FindRecord(records, bindings[i].path);
        if (record == nullptr)
            continue;
        const RuntimeType* type = objectReferences
                                      ? cache->BindObjectReferenceCurve(bindings[i], *record->transform, out[i])
                                      : cache->BindValueCurve(bindings[i], *record->transform, out[i]);
        // The bind call was handed the slot to fill, so a failed one is wiped to make sure the
        // entry reads as unbound.
        if (type == nullptr)
            ClearProperty(out[i]);
    }
}

} // namespace

// Also cleans up after a BuildBindLayout that stopped halfway, so members may still be null here.
// The set is only borrowed by the layout and is not freed.
void DestroyBindLayout(AnimatorBindLayout* layout, vintral::memory::Allocator& allocator)
{
    if (layout == nullptr)
        return;
    vintral::FreeValueArray(layout->defaultValues, allocator);
    vintral::FreeValueArrayConstant(layout->valueConstant, allocator);
    vintral::ReleaseBlock(layout->transformIndex, allocator);
    vintral::ReleaseBlock(layout, allocator);
}

AnimatorBindLayout* BuildBindLayout(const AnimationSetBindings& set, uint32_t kept,
                                    const vintral::AvatarConstant* avatar, vintral::memory::Allocator& allocator)
{
    const vintral::ValueArrayConstant& setConstant = *set.m_ClipSet->m_Bindings;
    // The values that are not transform curves are all retained, and only the transform part
    // shrinks. With 40 values, 30 of them transforms, and kept = 12, others is 10 and the clone
    // gets 22 values. The caller has checked that the total is not below the transform count,
    // otherwise this subtraction would wrap around.
    const uint32_t others = setConstant.m_Count - uint32_t(set.m_TransformBindingCount);
    void* memory = allocator.Allocate(sizeof(AnimatorBindLayout), alignof(AnimatorBindLayout));
    if (memory == nullptr)
        return nullptr;
    // The braces clear the members, which lets the failure path below hand a partly filled layout
    // to DestroyBindLayout.
    auto* layout = new (memory) AnimatorBindLayout{};
    layout->set = &set;
    layout->valueConstant = vintral::CloneValueArrayConstant(setConstant, others + kept, allocator);
    layout->defaultValues =
        layout->valueConstant != nullptr ? vintral::NewValueArray(*layout->valueConstant, allocator) : nullptr;
    const vintral::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton != nullptr && skeleton->m_Count > 0)
    {
        layout->transformIndex = static_cast<vintral::NodeValueBinding*>(allocator.Allocate(
            sizeof(vintral::NodeValueBinding) * skeleton->m_Count, alignof(vintral::NodeValueBinding)));
        if (layout->transformIndex != nullptr)
        {
            layout->transformIndexCount = skeleton->m_Count;
            // The allocation is raw memory, and nodes without a kept curve are never assigned
            // later, so every entry needs its default value here.
            std::fill_n(layout->transformIndex, skeleton->m_Count, vintral::NodeValueBinding());
        }
    }
    const bool wantsIndex = skeleton != nullptr && skeleton->m_Count > 0;
    // defaultValues is null as well when cloning the constant failed, so one test covers both
    // allocations. A missing index is a failure only if the avatar has skeleton nodes; otherwise a
    // null index with count 0 is a valid layout.
    if (layout->defaultValues == nullptr || (wantsIndex && layout->transformIndex == nullptr))
    {
        DestroyBindLayout(layout, allocator);
        return nullptr;
    }
    return layout;
}

Vector3f ToVector(const vintral::float4& v) { return Vector3f(v.x, v.y, v.z); }

// The slot of a node's index for a curve of the attribute.
int32_t* NodeIndexSlot(vintral::NodeValueBinding& node, uint32_t attribute)
{
    switch (attribute)
    {
    case kBindPosition: return &node.m_PositionIndex;
    case kBindScale: return &node.m_ScaleIndex;
    // Every attribute other than position and scale is treated as rotation. The switches that read
    // and write transform values have the same default and must stay in step with this one.
    default: return &node.m_QuaternionIndex;
    }
}

// The kept transform curves reach the avatar's skeleton nodes by path hash, human bones and
// nodes without a transform in the scene too.
void IndexSkeletonNodes(const AnimationSetBindings& set, uint32_t kept, const vintral::Skeleton& skeleton,
                        AnimatorBindLayout& layout)
{
    const vintral::ValueArrayConstant& constant = *layout.valueConstant;
    // Transform values are the last ones in the constant. With 22 values and kept = 12 the first
    // is at 10, so curve i is described by entry 10 + i.
    const uint32_t firstTransformValue = constant.m_Count - kept;
    for (uint32_t i = 0; i < kept; ++i)
    {
        const TransformBinding& curve = set.m_TransformBindings[i];
        const int32_t node = vintral::FindNodeById(skeleton, curve.path);
        // Curves whose path matches no node are passed over. The stored m_Index counts within the
        // array of its own value type, so position 3 and scale 3 are different values. If two
        // curves address the same slot, the later one stays.
        if (node >= 0 && uint32_t(node) < layout.transformIndexCount)
            *NodeIndexSlot(layout.transformIndex[node], curve.attribute) =
                int32_t(constant.m_ValueArray[firstTransformValue + i].m_Index);
    }
}

// A node is marked when it or an ancestor carries a scale curve; human bones of a humanoid never
// are. Each exposed transform takes its node's mark.
void MarkScaledBelow(const AnimationSetBindings& set, uint32_t kept, const vintral::AvatarConstant& avatar,
                     const SkeletonTransformBinding& exposed, uint8_t* out)
{
    const vintral::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
    dynamic_array<uint8_t> marked(kMemTempAlloc);
    marked.resize_initialized(nodes, 0);
    // Only kept curves count: a scale curve that was dropped leaves no mark.
    for (uint32_t i = 0; i < kept && nodes > 0; ++i)
        if (set.m_TransformBindings[i].attribute == kBindScale)
            if (const int32_t node = vintral::FindNodeById(*skeleton, set.m_TransformBindings[i].path); node >= 0)
                marked[uint32_t(node)] = 1;
    // One ascending pass is enough because a parent is considered only if its index is lower, so
    // its own mark is already settled. With node 2 scaled, 5 below 2 and 7 below 5, node 5 takes
    // the mark from 2 and node 7 then takes it from 5. Node 0 has no lower index to inherit from.
    for (uint32_t node = 1; node < nodes; ++node)
    {
        const int32_t parent = skeleton->m_Node[node].m_ParentId;
        // A mark is not handed down to a human bone. Since nodes look only at their direct parent,
        // an unmarked human bone also ends the mark for the branch below it.
        if (parent >= 0 && uint32_t(parent) < node && marked[uint32_t(parent)] != 0 &&
            !IsHumanBone(&avatar, int32_t(node)))
            marked[node] = 1;
    }
    for (uint64_t i = 0; i < exposed.exposedCount; ++i)
    {
        // The output array has one byte for each exposed transform, in the same order. An index
        // outside the skeleton gives 0.
        const int32_t node = exposed.exposed[i].skeletonIndex;
        out[i] = node >= 0 && uint32_t(node) < nodes ? marked[uint32_t(node)] : 0;
    }
}

// Both variants: with `exposed`, the optimised hierarchy's.
AnimatorBindOutput* BuildOutput(const AnimationSetBindings& set, Transform& root, const vintral::AvatarConstant* avatar,
                                const SkeletonTransformBinding* exposed, bool bindConstantCurves,
                                vintral::memory::Allocator& allocator)
{
    // Everything after this dereferences the set's constant and subtracts the transform count from
    // its total, so a set that does not fit is refused before anything is allocated.
    if (set.m_ClipSet == nullptr || set.m_ClipSet->m_Bindings == nullptr ||
        set.m_ClipSet->m_Bindings->m_Count < set.m_TransformBindingCount)
        return nullptr;
    const bool withTransforms = exposed == nullptr;
    dynamic_array<TransformPathRecord> records(kMemTempAlloc);
    CollectTransformPaths(root, 0, records, avatar, withTransforms);
    // The length of the leading run of transform curves that get a value; curves from this index
    // on get neither a value nor a binding. Without bindConstantCurves all of them stay.
    const uint32_t kept = bindConstantCurves
                              ? FirstDifferingConstantCurve(set, records, withTransforms ? nullptr : avatar)
                              : uint32_t(set.m_TransformBindingCount);
    // With an exposed list no transform is bound directly, yet the kept curves still have values
    // in the layout and reach the skeleton nodes through its index. The scaledBelow bytes exist
    // only in that variant.
    const uint32_t transformBindings = withTransforms ? kept : 0;
    const uint64_t scaledBelowCount = withTransforms ? 0 : exposed->exposedCount;

    const uint64_t integerCount = set.m_FlaggedIntegerBindingCount;
    // This sum must match the carving below, array for array. Anything carved later without a term
    // here would overrun the space reserved for it.
    const size_t blockSize =
        Padded(sizeof(AnimatorBindOutput)) + Padded(sizeof(AnimatorTransformBinding) * transformBindings) +
        Padded(sizeof(BoundProperty) * set.m_FloatBindingCount) + Padded(sizeof(BoundProperty) * integerCount) +
        Padded(sizeof(BoundProperty) * set.m_ObjectReferenceBindingCount) + Padded(scaledBelowCount);
    void* block = allocator.Allocate(blockSize, kBlockAlignment);
    if (block == nullptr)
        return nullptr;
    vintral::memory::InPlaceAllocator carver(block, blockSize);
    auto* output = new (carver.Allocate(sizeof(AnimatorBindOutput), kArrayAlignment)) AnimatorBindOutput{};
    // Zero is a valid value index, so -1 stands for a root without such a curve. With an exposed
    // list the loop that fills these does not run, and all three stay at -1.
    output->rootPositionIndex = output->rootRotationIndex = output->rootScaleIndex = -1;
    output->transformBindingCount = transformBindings;
    output->transformBindings = CarveArray<AnimatorTransformBinding>(carver, transformBindings);
    output->floatBindingCount = set.m_FloatBindingCount;
    output->floatBindings = CarveArray<BoundProperty>(carver, set.m_FloatBindingCount);
    output->integerBindingCount = integerCount;
    output->integerBindings = CarveArray<BoundProperty>(carver, integerCount);
    output->objectBindingCount = set.m_ObjectReferenceBindingCount;
    output->objectBindings = CarveArray<BoundProperty>(carver, set.m_ObjectReferenceBindingCount);
    output->scaledBelowCount = scaledBelowCount;
    output->scaledBelow = CarveArray<uint8_t>(carver, scaledBelowCount);

    output->layout = BuildBindLayout(set, kept, avatar, allocator);
    if (output->layout == nullptr)
    {
        // The layout has already cleaned up after itself, and no object events are registered yet,
        // so giving back the block undoes everything.
        allocator.Deallocate(block);
        return nullptr;
    }

    const vintral::ValueArrayConstant& constant = *output->layout->valueConstant;
    const uint32_t firstTransformValue = constant.m_Count - kept;
    if (const vintral::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr)
        IndexSkeletonNodes(set, kept, *skeleton, *output->layout);
    if (!withTransforms && avatar != nullptr)
        MarkScaledBelow(set, kept, *avatar, *exposed, output->scaledBelow);
    for (uint32_t i = 0; i < transformBindings; ++i)
    {
        const TransformBinding& curve = set.m_TransformBindings[i];
        const auto valueIndex = int32_t(constant.m_ValueArray[firstTransformValue + i].m_Index);
        AnimatorTransformBinding& binding = output->transformBindings[i];
        binding.kind = int32_t(curve.attribute);
        binding.valueIndex = valueIndex;
        const TransformPathRecord* record = FindRecord(records, curve.path);
        // Such a curve keeps its kind and value index but has no target, so its value is there for
        // others to read and is not written to a transform. Human bones are left out here even
        // when the scene has a transform for them.
        if (record == nullptr || IsHumanBone(avatar, record->skeletonIndex))
            continue;
        binding.target = record->transform;
        int32_t* rootIndex = curve.attribute == kBindPosition ? &output->rootPositionIndex
                             : curve.attribute == kBindScale  ? &output->rootScaleIndex
                                                              : &output->rootRotationIndex;
        // The root keeps its ordinary binding as well. That is why WriteTransformValues can be
        // told to skip a transform: the root can then be written on its own through
        // WriteRootTransform.
        if (record->transform == &root)
            *rootIndex = valueIndex;
    }

    BindProperties(set.m_FloatBindings, set.m_FloatBindingCount, false, records, output->floatBindings);
    BindProperties(set.m_FlaggedIntegerBindings, integerCount, false, records, output->integerBindings);
    BindProperties(set.m_ObjectReferenceBindings, set.m_ObjectReferenceBindingCount, true, records,
                   output->objectBindings);

    // Has to follow all binding, since the list is gathered from the targets. The output's address
    // becomes the user data, so the output must not move while it is registered.
    for (Object* object : FollowedObjects(*output))
        Object::AddEvent(object, &OnFollowedObjectEvent, output);
    ReadInitialValues(*output, avatar, withTransforms);
    const uint32_t firstConstant = set.m_AnimatedTransformCount > 0 ? uint32_t(set.m_AnimatedTransformCount) : 0;
    // True when the kept run ends exactly where the animated curves end. With 18 animated curves
    // out of 30, kept = 18 gives 1 and kept = 25 gives 0. A set without any constant curves also
    // gives 1 if bindConstantCurves is on.
    output->allConstantsDropped = bindConstantCurves && kept == firstConstant ? 1 : 0;
    return output;
}

AnimatorBindOutput* BuildBindOutputWithTransforms(const AnimationSetBindings& set, Transform& root,
                                                  const vintral::AvatarConstant* avatar, bool bindConstantCurves,
                                                  vintral::memory::Allocator& allocator)
{
    return BuildOutput(set, root, avatar, nullptr, bindConstantCurves, allocator);
}

AnimatorBindOutput* BuildBindOutput(const AnimationSetBindings& set, Transform& root,
                                    const vintral::AvatarConstant* avatar, const SkeletonTransformBinding& exposed,
                                    bool bindConstantCurves, vintral::memory::Allocator& allocator)
{
    return BuildOutput(set, root, avatar, &exposed, bindConstantCurves, allocator);
}

// Events come off first, because the list of objects is read from bindings inside the block freed
// last. Targets destroyed in the meantime are already null and are not visited.
void DestroyBindOutput(AnimatorBindOutput* output, vintral::memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    for (Object* object : FollowedObjects(*output))
        Object::RemoveEvent(object, &OnFollowedObjectEvent, output);
    DestroyBindLayout(output->layout, allocator);
    // The output opens its block.
    allocator.Deallocate(output);
}

void ReadInitialValues(AnimatorBindOutput& output, const vintral::AvatarConstant* avatar, bool fromTransforms)
{
    vintral::ValueArray& values = *output.layout->defaultValues;
    const vintral::SkeletonPose* pose = avatar != nullptr ? vintral::AvatarDefaultPose(*avatar) : nullptr;
    // The avatar's default pose is used only when transforms are not bound. The index and the pose
    // are walked with one count, so they must have the same number of nodes.
    if (!fromTransforms && pose != nullptr && output.layout->transformIndexCount == pose->m_Count)
        vintral::StorePoseInValues(pose->m_Count, *pose, output.layout->transformIndex, values);
    for (uint64_t i = 0; i < output.transformBindingCount; ++i)
    {
        const AnimatorTransformBinding& binding = output.transformBindings[i];
        if (binding.target == nullptr)
            continue;
        // The cast folds two checks into one: a negative index such as -1 becomes 4294967295 and
        // fails the comparison with the count below.
        const auto index = uint32_t(binding.valueIndex);
        switch (binding.kind)
        {
        case kBindPosition:
            if (index < values.m_PositionCount)
            {
                const Vector3f p = binding.target->GetLocalPosition();
                values.m_PositionValues[index] = vintral::float3(p.x, p.y, p.z);
            }
            break;
        case kBindScale:
            if (index < values.m_ScaleCount)
            {
                const Vector3f s = binding.target->GetLocalScale();
                values.m_ScaleValues[index] = vintral::float3(s.x, s.y, s.z);
            }
            break;
        default:
            if (index < values.m_QuaternionCount)
            {
                const Quaternionf q = binding.target->GetLocalRotation();
                values.m_QuaternionValues[index] = vintral::float4(q.x, q.y, q.z, q.w);
            }
            break;
        }
    }
    // Float binding i owns float value i, with no index stored in between. Entries without a
    // target keep what the array already held.
    for (uint64_t i = 0; i < output.floatBindingCount && i < values.m_FloatCount; ++i)
        if (output.floatBindings[i].target != nullptr)
            values.m_FloatValues[i] = AnimationBindingCache::GetFloatValue(output.floatBindings[i]);
    // An int field past 2^24 reads as a float just outside the int range; custom kinds may give NaN.
    for (uint64_t i = 0; i < output.integerBindingCount && i < values.m_IntCount; ++i)
        if (output.integerBindings[i].target != nullptr)
            values.m_IntValues[i] =
                SaturatingTruncate(double(AnimationBindingCache::GetFloatValue(output.integerBindings[i])));
    // Object references share the int array and come after the integers: with 3 integer bindings,
    // object binding 0 uses int value 3. The bound is therefore tested on the sum.
    for (uint64_t i = 0; i < output.objectBindingCount && output.integerBindingCount + i < values.m_IntCount; ++i)
        if (output.objectBindings[i].target != nullptr)
            values.m_IntValues[output.integerBindingCount + i] =
                AnimationBindingCache::GetObjectReferenceValue(output.objectBindings[i]);
}

namespace
{
// The write into the transform's hierarchy at its index; nothing while it has none.
template <typename Write> void WriteLocal(Transform& transform, Write write)
{
    const TransformAccess access = transform.GetTransformAccessUnsynced();
    if (access.hierarchy != nullptr)
        write(*access.hierarchy, int32_t(access.index));
}
} // namespace

// The hierarchy is written directly, and changeMask is added to both masks, so a caller can report
// further kinds of change. Passing 0 adds nothing.
void WriteBoundPosition(Transform& transform, const vintral::float4& position, uint64_t changeMask)
{
    WriteLocal(transform,
               [&](TransformHierarchy& h, int32_t index)
               {
                   h.WriteLocalPosition(index, ToVector(position), h.kindMaskLocal | h.kindMaskPosition | changeMask,
                                        h.kindMaskPosition | changeMask);
               });
}

// A value array may hold a quaternion that is not of unit length, so it is normalized before it is
// stored. The second mask names position too, as turning a node also moves what hangs below it.
void WriteBoundRotation(Transform& transform, const vintral::float4& rotation, uint64_t changeMask)
{
    WriteLocal(transform,
               [&](TransformHierarchy& h, int32_t index)
               {
                   h.WriteLocalRotation(
                       index, NormalizeRotationSafe(Quaternionf(rotation.x, rotation.y, rotation.z, rotation.w)),
                       h.kindMaskLocal | h.kindMaskRotation | changeMask,
                       h.kindMaskPosition | h.kindMaskRotation | changeMask);
               });
}

// Scale has the widest second mask of the three writes, with position, rotation and scale
// together.
void WriteBoundScale(Transform& transform, const vintral::float4& scale, uint64_t changeMask)
{
    WriteLocal(transform,
               [&](TransformHierarchy& h, int32_t index)
               {
                   h.WriteLocalScale(index, ToVector(scale), h.kindMaskLocal | h.kindMaskScale | changeMask,
                                     h.kindMaskPosition | h.kindMaskRotation | h.kindMaskScale | changeMask);
               });
}

// The values must follow this output's layout; an index past the end of its array is quietly
// passed over. A null skipTransform excludes nothing, because unbound entries are skipped anyway.
// QueueChanges is not called here, unlike in WriteRootTransform.
void WriteTransformValues(const AnimatorBindOutput& output, const vintral::ValueArray& values,
                          const Transform* skipTransform, uint64_t changeMask)
{
    for (uint64_t i = 0; i < output.transformBindingCount; ++i)
    {
        const AnimatorTransformBinding& binding = output.transformBindings[i];
        if (binding.target == nullptr || binding.target == skipTransform)
            continue;
        const auto index = uint32_t(binding.valueIndex);
        switch (binding.kind)
        {
        case kBindPosition:
            if (index < values.m_PositionCount)
                WriteBoundPosition(*binding.target, values.m_PositionValues[index], changeMask);
            break;
        case kBindScale:
            if (index < values.m_ScaleCount)
                WriteBoundScale(*binding.target, values.m_ScaleValues[index], changeMask);
            break;
        default:
            if (index < values.m_QuaternionCount)
                WriteBoundRotation(*binding.target, values.m_QuaternionValues[index], changeMask);
            break;
        }
    }
}

// Forwards to the overload that takes a binding array and a count, as the integer version below
// does.
void WriteValueProperties(const AnimatorBindOutput& output, const vintral::ValueArray& values)
{
    WriteValueProperties(output.floatBindings, uint32_t(output.floatBindingCount), values);
}

void WriteIntegerProperties(const AnimatorBindOutput& output, const vintral::ValueArray& values)
{
    WriteIntegerProperties(output.integerBindings, uint32_t(output.integerBindingCount), values);
}

void WriteObjectProperties(const AnimatorBindOutput& output, const vintral::ValueArray& values)
{
    // The integer count is passed as the offset of the first object value, matching the order in
    // which ReadInitialValues filled the int array.
    WriteObjectProperties(output.objectBindings, uint32_t(output.objectBindingCount),
                          uint32_t(output.integerBindingCount), values);
}

bool HasRootTransformValues(const AnimatorBindOutput& output, bool scaleOnly)
{
    // Scale is also the one part WriteRootTransform still writes with skipPositionAndRotation, so
    // this answers whether such a call would have a value to write.
    if (scaleOnly)
        return output.rootScaleIndex != -1;
    return output.rootPositionIndex != -1 || output.rootRotationIndex != -1 || output.rootScaleIndex != -1;
}

// With notify the values go through the transform's own setters; without it they are written
// straight into the hierarchy with no extra change bits. A part without a curve, or with an index
// beyond the array, leaves the root's current value alone.
void WriteRootTransform(const AnimatorBindOutput& output, const vintral::ValueArray& values, Transform& root,
                        bool skipPositionAndRotation, bool notify)
{
    if (!skipPositionAndRotation && output.rootPositionIndex >= 0 &&
        uint32_t(output.rootPositionIndex) < values.m_PositionCount)
    {
        const vintral::float4& p = values.m_PositionValues[uint32_t(output.rootPositionIndex)];
        if (notify)
            root.SetLocalPosition(Vector3f(p.x, p.y, p.z));
        else
            WriteBoundPosition(root, p, 0);
    }
    if (!skipPositionAndRotation && output.rootRotationIndex >= 0 &&
        uint32_t(output.rootRotationIndex) < values.m_QuaternionCount)
    {
        const vintral::float4& q = values.m_QuaternionValues[uint32_t(output.rootRotationIndex)];
        // Normalized here because this path bypasses WriteBoundRotation, which does it for the
        // other one.
        if (notify)
            root.SetLocalRotation(NormalizeRotationSafe(Quaternionf(q.x, q.y, q.z, q.w)));
        else
            WriteBoundRotation(root, q, 0);
    }
    if (output.rootScaleIndex >= 0 && uint32_t(output.rootScaleIndex) < values.m_ScaleCount)
    {
        const vintral::float4& v = values.m_ScaleValues[uint32_t(output.rootScaleIndex)];
        if (notify)
            root.SetLocalScale(Vector3f(v.x, v.y, v.z));
        else
            WriteBoundScale(root, v, 0);
    }
    // Runs on both paths, and even if no value was written above.
    root.QueueChanges();
}

/*
 * Ties the nodes of an avatar's skeleton to scene transforms, writes poses through that link and
 * takes it down again. Both builders collect path records below the root, fill a binding from the
 * caller's allocator and then register a destruction callback on each bound transform. The
 * callback's user data is the binding itself, so the record must stay at its address until it is
 * destroyed with the same allocator. Pose writes go through the node array only, so the exposed
 * variant, with its node count of 0, gets none.
 */
#include "Runtime/Animation/Bindings/SkeletonTransformBinding.h"

#include "Runtime/Animation/Bindings/AnimatorBindOutput.h"
#include "Runtime/Animation/Bindings/TransformPathRecords.h"
#include "Runtime/Animation/SkinnedMeshRootBone.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectEvent.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include <algorithm>

namespace
{
// Slots are set to null, not removed, so node indices and the exposed order and count stay valid
// for whoever holds them.
void OnBoundTransformEvent(void* userData, Object* object, int32_t kind)
{
    if (kind != kObjectEventWillDestroy)
        return;
    auto& binding = *static_cast<SkeletonTransformBinding*>(userData);
    for (uint64_t i = 0; i < binding.nodeCount; ++i)
        if (binding.nodeTransforms[i] == object)
            binding.nodeTransforms[i] = nullptr;
    for (uint64_t i = 0; i < binding.exposedCount; ++i)
        if (binding.exposed[i].transform == object)
            binding.exposed[i].transform = nullptr;
}

// Each bound transform once.
dynamic_array<Object*> BoundTransforms(const SkeletonTransformBinding& binding)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    for (uint64_t i = 0; i < binding.nodeCount; ++i)
        if (binding.nodeTransforms[i] != nullptr)
            objects.push_back(binding.nodeTransforms[i]);
    for (uint64_t i = 0; i < binding.exposedCount; ++i)
        if (binding.exposed[i].transform != nullptr)
            objects.push_back(binding.exposed[i].transform);
    // `std::unique` drops only adjacent duplicates, hence the sort. One entry per object keeps
    // each registration paired with one removal.
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    return objects;
}

// The nodes a humanoid's bones need: the first human bone's node with its ancestors, then every
// node the human's bones name. None for a generic avatar.
dynamic_array<uint8_t> MarkedNodes(const vintral::AvatarConstant& avatar, const vintral::Skeleton& skeleton)
{
    // The result has a flag for every node even when no bone is named, so the caller may index it
    // with any valid node.
    dynamic_array<uint8_t> marked(kMemTempAlloc);
    marked.resize_initialized(skeleton.m_Count, 0);
    const int32_t* bones = avatar.m_HumanSkeletonIndexArray.Get();
    if (avatar.m_HumanSkeletonIndexCount == 0 || bones == nullptr)
        return marked;
    // Only the first bone's ancestors are walked. With parents {-1, 0, 1, 0} and bones {1, 2},
    // this loop marks 1 and 0, the next one adds 2, and node 3 stays unmarked.
    for (int32_t node = bones[0]; node >= 0 && uint32_t(node) < skeleton.m_Count;
         node = skeleton.m_Node[node].m_ParentId)
    {
        // Reaching a marked node again means that the parent links form a loop, which would
        // otherwise never end.
        if (marked[uint32_t(node)] != 0)
            break;
        marked[uint32_t(node)] = 1;
    }
    // Bone entries that are negative or past the skeleton are skipped.
    for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; ++i)
        if (bones[i] >= 0 && uint32_t(bones[i]) < skeleton.m_Count)
            marked[uint32_t(bones[i])] = 1;
    return marked;
}
// The record alone, for the root's game object.
SkeletonTransformBinding* NewBinding(Transform& root, uint64_t nodeCount, vintral::memory::Allocator& allocator)
{
    auto* binding = static_cast<SkeletonTransformBinding*>(
        allocator.Allocate(sizeof(SkeletonTransformBinding), alignof(SkeletonTransformBinding)));
    if (binding == nullptr)
        return nullptr;
    *binding = SkeletonTransformBinding{nodeCount, nullptr, 0, 0, nullptr, nullptr};
    if (GameObject* gameObject = root.GetGameObjectPtr())
        binding->rootObjectId = int32_t(gameObject->GetInstanceID());
    return binding;
}
} // namespace

SkeletonTransformBinding* BuildSkeletonTransformBinding(Transform& root, const vintral::AvatarConstant& avatar,
                                                        vintral::memory::Allocator& allocator)
{
    const vintral::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    // Without a skeleton nothing is bound.
    if (skeleton == nullptr)
        return NewBinding(root, 0, allocator);
    dynamic_array<TransformPathRecord> records(kMemTempAlloc);
    // With `true` the records carry node indices, which can index the node array directly. The
    // root enters with hash 0 and so takes the node whose id is 0.
    CollectTransformPaths(root, 0, records, &avatar, true);

    SkeletonTransformBinding* binding = NewBinding(root, skeleton->m_Count, allocator);
    if (binding == nullptr)
        return nullptr;
    if (skeleton->m_Count > 0)
    {
        binding->nodeTransforms =
            static_cast<Transform**>(allocator.Allocate(sizeof(Transform*) * skeleton->m_Count, alignof(Transform*)));
        binding->skeletonPose = vintral::NewSkeletonPose(*skeleton, allocator);
        if (binding->nodeTransforms == nullptr || binding->skeletonPose == nullptr)
        {
            DestroySkeletonTransformBinding(binding, allocator);
            return nullptr;
        }
        // The loop below reads a null slot as free, so the array must be cleared first.
        std::fill(binding->nodeTransforms, binding->nodeTransforms + skeleton->m_Count, nullptr);
    }
    const dynamic_array<uint8_t> marked = MarkedNodes(avatar, *skeleton);
    for (const TransformPathRecord& record : records)
    {
        const int32_t node = record.skeletonIndex;
        // A node already taken is skipped: of several transforms with the same path, the first in
        // depth-first order is bound and the others are left alone.
        if (node < 0 || uint32_t(node) >= skeleton->m_Count || marked[uint32_t(node)] == 0 ||
            binding->nodeTransforms[node] != nullptr)
            continue;
        binding->nodeTransforms[node] = record.transform;
        const Vector3f p = record.transform->GetLocalPosition();
        const Quaternionf q = record.transform->GetLocalRotation();
        // Only position and rotation are captured, and only for bound nodes; the rest of the pose
        // stays as it was created.
        binding->skeletonPose->m_X[node].t = vintral::float3(p.x, p.y, p.z);
        binding->skeletonPose->m_X[node].q = vintral::float4(q.x, q.y, q.z, q.w);
    }
    // Registration comes last because the list of objects is read from the filled slots.
    for (Object* object : BoundTransforms(*binding))
        Object::AddEvent(object, &OnBoundTransformEvent, binding);
    return binding;
}

SkeletonTransformBinding* BuildExposedTransformBinding(Transform& root, const vintral::AvatarConstant& avatar,
                                                       vintral::memory::Allocator& allocator)
{
    dynamic_array<TransformPathRecord> records(kMemTempAlloc);
    // With `false` the record's index is a position among the avatar's skeleton name ids, not the
    // result of a search through the skeleton's node ids.
    CollectTransformPaths(root, 0, records, &avatar, false);
    const vintral::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
    const TransformHierarchy* hierarchy = root.GetTransformAccessUnsynced().hierarchy;
    // The root is the Animator's transform, which the others are relative to. A skinned mesh
    // follows the node of the root bone it names.
    dynamic_array<ExposedTransform> found(kMemTempAlloc);
    for (const TransformPathRecord& record : records)
    {
        if (record.transform == &root || record.transform->GetTransformAccessUnsynced().hierarchy != hierarchy)
            continue;
        // The name's position serves as the node index unless the root bone lookup below finds a
        // node.
        int32_t node = record.skeletonIndex;
        const GameObject* gameObject = record.transform->GetGameObjectPtr();
        // The hook may be unset, and 0 stands for no root bone. Since 0 is also the root's path
        // hash, it must not reach the lookup, where it could match the root node.
        const uint32_t rootBone =
            SkinnedMeshRootBoneHash != nullptr && gameObject != nullptr ? SkinnedMeshRootBoneHash(*gameObject) : 0;
        // A root bone that the skeleton lacks leaves the node from the name in force. A mesh whose
        // own path is no name but whose root bone is node 1 is exposed with name index -1 and
        // skeleton index 1.
        if (const int32_t named =
                rootBone != 0 && skeleton != nullptr ? vintral::FindNodeById(*skeleton, rootBone) : -1;
            named >= 0)
            node = named;
        // Without a skeleton `nodes` is 0, so nothing is exposed.
        if (node >= 0 && uint32_t(node) < nodes)
            found.push_back({record.transform, record.skeletonIndex, node});
    }

    SkeletonTransformBinding* binding = NewBinding(root, 0, allocator);
    if (binding == nullptr)
        return nullptr;
    // When nothing was found the array stays null with a count of 0.
    if (!found.empty())
    {
        binding->exposed = static_cast<ExposedTransform*>(
            allocator.Allocate(sizeof(ExposedTransform) * found.size(), alignof(ExposedTransform)));
        if (binding->exposed == nullptr)
        {
            // No callback is registered and no other block is held yet, so freeing the record is
            // enough.
            allocator.Deallocate(binding);
            return nullptr;
        }
        std::copy(found.begin(), found.end(), binding->exposed);
        binding->exposedCount = found.size();
    }
    for (Object* object : BoundTransforms(*binding))
        Object::AddEvent(object, &OnBoundTransformEvent, binding);
    return binding;
}

void DestroySkeletonTransformBinding(SkeletonTransformBinding* binding, vintral::memory::Allocator& allocator)
{
    if (binding == nullptr)
        return;
    // Callbacks go first: the list is read from the arrays freed below, and a callback left behind
    // would later write into freed memory. Transforms already destroyed have null slots and are
    // passed over.
    for (Object* object : BoundTransforms(*binding))
        Object::RemoveEvent(object, &OnBoundTransformEvent, binding);
    vintral::FreeSkeletonPose(binding->skeletonPose, allocator);
    if (binding->nodeTransforms != nullptr)
        allocator.Deallocate(binding->nodeTransforms);
    if (binding->exposed != nullptr)
        allocator.Deallocate(binding->exposed);
    allocator.Deallocate(binding);
}

void WriteSkeletonPose(const SkeletonTransformBinding& binding, const vintral::SkeletonPose& pose, uint32_t first,
                       uint64_t changeMask)
{
    // The smaller count bounds the loop, so a pose for another skeleton cannot run past either
    // array; a `first` at or beyond it writes nothing.
    const uint64_t count = std::min<uint64_t>(binding.nodeCount, pose.m_Count);
    for (uint64_t i = first; i < count; ++i)
    {
        Transform* transform = binding.nodeTransforms[i];
        if (transform == nullptr)
            continue;
        // Scale is not written, so a transform keeps its own.
        WriteBoundPosition(*transform, pose.m_X[i].t, changeMask);
        WriteBoundRotation(*transform, pose.m_X[i].q, changeMask);
    }
}

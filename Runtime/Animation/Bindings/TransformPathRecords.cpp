/*
 * Walks a transform hierarchy and gives each transform the hash of its path and its index in the
 * avatar. Each step extends the parent's hash by one name, so no path string is ever built.
 */
#include "Runtime/Animation/Bindings/TransformPathRecords.h"

#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Utilities/CRC32.h"

#include <cstring>

namespace
{
// The first of several equal ids wins, and a null array gives -1 whatever the count.
int32_t IndexOf(const uint32_t* ids, uint32_t count, uint32_t id)
{
    for (uint32_t i = 0; ids != nullptr && i < count; ++i)
        if (ids[i] == id)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t SkeletonIndexOf(const vintral::AvatarConstant* avatar, bool useSkeleton, uint32_t hash)
{
    if (avatar == nullptr)
        return -1;
    if (!useSkeleton)
        return IndexOf(avatar->m_SkeletonNameIDArray.Get(), avatar->m_SkeletonNameIDCount, hash);
    const vintral::Skeleton* skeleton = avatar->m_AvatarSkeleton.Get();
    return skeleton != nullptr ? IndexOf(skeleton->m_ID.Get(), skeleton->m_Count, hash) : -1;
}
} // namespace

uint32_t ChildPathHash(uint32_t parentHash, const char* name)
{
    // The stored hash is the complement of the running value; the root's 0 is the initial value.
    uint32_t running = ~parentHash;
    // A child of the root has no separator before its name: "Hips" is hashed alone, and "Spine"
    // below it continues with "/Spine", which equals hashing "Hips/Spine" in one go.
    if (parentHash != 0)
        running = CRC32Update(running, "/", 1);
    return CRC32End(CRC32Update(running, name, std::strlen(name)));
}

void CollectTransformPaths(Transform& transform, uint32_t pathHash, dynamic_array<TransformPathRecord>& list,
                           const vintral::AvatarConstant* avatar, bool useSkeleton)
{
    // The record is added before the children are visited, so a parent always precedes its
    // descendants.
    list.push_back({pathHash, &transform, SkeletonIndexOf(avatar, useSkeleton, pathHash)});
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        CollectTransformPaths(child, ChildPathHash(pathHash, child.GetGameObject().GetName()), list, avatar,
                              useSkeleton);
    }
}

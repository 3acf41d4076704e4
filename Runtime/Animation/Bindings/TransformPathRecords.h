#pragma once
// The transforms of an animator's hierarchy by path hash: the CRC-32 of the names on the path
// below the root joined by "/", 0 for the root itself. These hashes name the avatar skeleton's
// nodes and the targets of clip curves and skeleton masks. Main thread.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class Transform;
namespace vintral
{
struct AvatarConstant;
}

struct TransformPathRecord
{
    uint32_t pathHash;
    Transform* transform;
    // -1 when the avatar has no node of the hash.
    int32_t skeletonIndex;
};

// The hash of a child of the transform whose hash is `parentHash`.
uint32_t ChildPathHash(uint32_t parentHash, const char* name);
// Appends the transform's record, then its children's, depth first in child order. The skeleton
// index is the node of the hash in the avatar's skeleton when `useSkeleton`, else the position of
// the hash among the avatar's skeleton name ids.
void CollectTransformPaths(Transform& transform, uint32_t pathHash, dynamic_array<TransformPathRecord>& list,
                           const vintral::AvatarConstant* avatar, bool useSkeleton);

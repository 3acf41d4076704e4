/*
 * Holds the hook pointer, null until set, so calls need a check.
 */
#include "Runtime/Animation/SkinnedMeshRootBone.h"

SkinnedMeshRootBoneHashFunction SkinnedMeshRootBoneHash = nullptr;

#pragma once

#include <cstddef>
#include <cstdint>

// Per-vertex skin influences. BoneWeights4 is the mesh's serialized skin record
// ("weight[0]".."weight[3]", then "boneIndex[0]".."boneIndex[3]").
struct BoneWeights2
{
    float weight[2];
    int32_t boneIndex[2];
};

struct BoneWeights4
{
    float weight[4];
    int32_t boneIndex[4];
};

static_assert(sizeof(BoneWeights2) == 16 && offsetof(BoneWeights2, boneIndex) == 8);
static_assert(sizeof(BoneWeights4) == 32 && offsetof(BoneWeights4, boneIndex) == 16);

/*
 * Builds a skeleton, its poses and a mapped human from one table of rows, so a test starts from
 * known numbers. The constructor fills nodes and reference pose row by row, applies the unmapped
 * list, points the human at the result, and last copies the reference to the local pose and
 * derives the global one from it. The human links to that memory by relative pointers, so a rig is
 * to be used where it was constructed, not copied or moved.
 */
#pragma once
// Test support: an in-memory human standing in a T-pose along x (left at -x), every node with
// its own axes of +-1 radian limits, the bones' x axes along the limbs' lines.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

#include <initializer_list>

namespace vintral
{
struct HumanTestRig
{
    // Declared first, so it is constructed before and destroyed after the members that point into
    // its memory.
    memory::ChainedAllocator allocator{kMemAnimation};
    Skeleton* skeleton = nullptr;
    SkeletonPose* reference = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    SkeletonPose* scratch = nullptr;
    Human human;

    // Bones left out stay in the skeleton but are not mapped.
    explicit HumanTestRig(std::initializer_list<int32_t> unmapped = {})
    {
        struct Row
        {
            int32_t bone, parent;
            float3 t;
        };
        // A row's parent is the index of an earlier row, and t is the offset from that parent. The
        // left hand (row 10) sums to x = -0.05 - 0.1 - 0.3 - 0.25 = -0.7 and y = 1.45.
        const Row rows[] = {
            {-1, -1, {0, 0, 0}},
            {kHips, 0, {0, 1, 0}},
            {kSpine, 1, {0, 0.1f, 0}},
            {kChest, 2, {0, 0.15f, 0}},
            {kUpperChest, 3, {0, 0.15f, 0}},
            {kNeck, 4, {0, 0.1f, 0}},
            {kHead, 5, {0, 0.1f, 0}},
            {kLeftShoulder, 4, {-0.05f, 0.05f, 0}},
            {kLeftUpperArm, 7, {-0.1f, 0, 0}},
            {kLeftLowerArm, 8, {-0.3f, 0, 0}},
            {kLeftHand, 9, {-0.25f, 0, 0}},
            {kRightShoulder, 4, {0.05f, 0.05f, 0}},
            {kRightUpperArm, 11, {0.1f, 0, 0}},
            {kRightLowerArm, 12, {0.3f, 0, 0}},
            {kRightHand, 13, {0.25f, 0, 0}},
            {kLeftUpperLeg, 1, {-0.1f, 0, 0}},
            {kLeftLowerLeg, 15, {0, -0.45f, 0}},
            {kLeftFoot, 16, {0, -0.45f, 0}},
            {kRightUpperLeg, 1, {0.1f, 0, 0}},
            {kRightLowerLeg, 18, {0, -0.45f, 0}},
            {kRightFoot, 19, {0, -0.45f, 0}},
        };
        constexpr uint32_t kCount = sizeof(rows) / sizeof(rows[0]);
        skeleton = MakeSkeleton(kCount, kCount, allocator);
        reference = NewSkeletonPose(*skeleton, allocator);
        for (uint32_t i = 0; i < kCount; ++i)
        {
            skeleton->m_Node[i].m_ParentId = rows[i].parent;
            skeleton->m_Node[i].m_AxesId = int32_t(i);
            skeleton->m_ID[i] = 100 + i;
            Axes& axes = skeleton->m_AxesArray[i];
            axes.m_Type = 0;
            axes.m_Limit.m_Min = float3(-1, -1, -1);
            axes.m_Limit.m_Max = float3(1, 1, 1);
            axes.m_Length = 0.1f;
            reference->m_X[i].t = rows[i].t;
            // The root row has bone -1, which must not be used as an index.
            if (rows[i].bone >= 0)
                human.m_HumanBoneIndex[rows[i].bone] = int32_t(i);
        }
        for (const int32_t bone : unmapped)
            human.m_HumanBoneIndex[bone] = -1;
        human.m_Skeleton.Set(skeleton);
        human.m_SkeletonPose.Set(reference);
        local = NewSkeletonPose(*skeleton, allocator);
        global = NewSkeletonPose(*skeleton, allocator);
        scratch = NewSkeletonPose(*skeleton, allocator);
        PoseCopyPrefix(*reference, *local);
        PoseLocalToWorld(*skeleton, *local, *global);
    }
    // Gives -1 for a bone listed as unmapped; the bone number is not range-checked.
    int32_t Node(int32_t bone) const { return human.m_HumanBoneIndex[bone]; }
};
} // namespace vintral

#pragma once
// The fixed humanoid vocabulary (25 bones, 55 body muscles, 21 translation degrees of freedom,
// four goals) and the `Human` record that maps the bones onto a skeleton.
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/OffsetPtr.h"
#include "Runtime/Animation/Vintral/Xform.h"

#include <cstdint>

namespace vintral
{
struct Skeleton;
struct SkeletonPose;

constexpr int32_t kHumanBoneCount = 25;
constexpr int32_t kHumanMuscleCount = 55;
constexpr int32_t kHumanTDoFCount = 21;
constexpr int32_t kHumanGoalCount = 4;
constexpr int32_t kHandBoneCount = 15;
constexpr int32_t kHandMuscleCount = 20;

enum HumanBone : int32_t
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kUpperChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
};

// Null outside the tables.
const char* BoneNameOf(int32_t bone);
const char* MuscleNameOf(int32_t muscle);
// The bone a translation degree of freedom moves, -1 outside the table.
int32_t TranslationDoFBone(int32_t index);
// The bone of a goal (its chain's end) and the chain's top, middle and end.
int32_t GoalBone(int32_t goal);
void GoalChain(int32_t goal, int32_t& top, int32_t& middle, int32_t& end);
// The raw bone mass of the table, before normalization.
float RawBoneMass(int32_t bone);
// The muscle driving axis 0 (x, the twist), 1 (y) or 2 (z) of a bone, -1 where it has none.
int32_t BoneMuscleIndex(int32_t bone, int32_t axis);
// The bone in whose axes frame the bone's translation is expressed, -1 for the hips.
int32_t FrameBoneOf(int32_t bone);

struct Hand
{
    int32_t m_HandBoneIndex[kHandBoneCount];
    Hand();

    static const char* GetTypeString() { return "Hand"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferStaticVector(transfer, "m_HandBoneIndex", m_HandBoneIndex, kHandBoneCount);
    }
};

struct Handle
{
    xform m_X;
    // All bits set: not attached, no id.
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "Handle"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_X", m_X);
        transfer.Transfer("m_ParentHumanIndex", m_ParentHumanIndex);
        transfer.Transfer("m_ID", m_ID);
    }
};

struct Collider
{
    xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;

    static const char* GetTypeString() { return "Collider"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_X", m_X);
        transfer.Transfer("m_Type", m_Type);
        transfer.Transfer("m_XMotionType", m_XMotionType);
        transfer.Transfer("m_YMotionType", m_YMotionType);
        transfer.Transfer("m_ZMotionType", m_ZMotionType);
        transfer.Transfer("m_MinLimitX", m_MinLimitX);
        transfer.Transfer("m_MaxLimitX", m_MaxLimitX);
        transfer.Transfer("m_MaxLimitY", m_MaxLimitY);
        transfer.Transfer("m_MaxLimitZ", m_MaxLimitZ);
    }
};

struct alignas(16) Human
{
    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kHumanBoneCount];
    // The table's masses divided by their sum, so they add up to 1.
    float m_HumanBoneMass[kHumanBoneCount];
    int32_t m_ColliderIndex[kHumanBoneCount];
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;

    Human();
    static const char* GetTypeString() { return "Human"; }
    // Defined with the avatar constant, which knows the skeleton records it reaches.
    template <typename T> void Transfer(T& transfer);
    // A stored human of version 1 has no bone at index 9.
    void UpgradeBoneIndicesFromVersion1();
};
} // namespace vintral

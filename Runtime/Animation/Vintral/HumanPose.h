/*
 * Holds the pose record, the bit mask that selects parts of it, and their serialization. The
 * mask's bit order follows the arrays of HumanPose, so masked operations find a part's bit by
 * adding its index to the first bit of its group. The algebra works on transforms, muscles and
 * translations; the weights, hints, look-at and grab fields are only stored and transferred.
 * Reading data of an older version also rearranges the translation entries.
 */
#pragma once
// A rig-independent humanoid pose and its algebra: copying, masking, composing, differencing,
// scaling, mirroring and weighted blending. Fixed-size plain records; nothing allocates.
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Animation/Vintral/Xform.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <cstdint>
#include <type_traits>

namespace vintral
{
// 83 bits: 0 root, 1..55 muscles, 56..59 goals, 60 left hand, 61 right hand, 62..82 translations.
struct HumanPoseMask
{
    // Bits 0..31, 32..63 and 64..82. A default mask selects nothing.
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;

    // Each group starts where the one before ends: 1 + 55 muscles = 56, 56 + 4 goals = 60, and 62
    // + 21 translations = 83. Masks are stored as raw words, so moving a group changes the meaning
    // of saved ones.
    static constexpr int32_t kRootBit = 0;
    static constexpr int32_t kFirstMuscleBit = 1;
    static constexpr int32_t kFirstGoalBit = 56;
    static constexpr int32_t kLeftHandBit = 60;
    static constexpr int32_t kRightHandBit = 61;
    static constexpr int32_t kFirstTDoFBit = 62;

    bool Test(int32_t bit) const
    {
        // Bit 70 is bit 6 of word2. The range is not checked, so callers must stay within 0..82.
        const uint32_t word = bit < 32 ? word0 : (bit < 64 ? word1 : word2);
        return (word >> (bit & 31) & 1u) != 0;
    }
    void Set(int32_t bit)
    {
        uint32_t& word = bit < 32 ? word0 : (bit < 64 ? word1 : word2);
        word |= 1u << (bit & 31);
    }
    // Compares the unused high bits of word2 as well.
    bool operator==(const HumanPoseMask& o) const { return word0 == o.word0 && word1 == o.word1 && word2 == o.word2; }

    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("word0", word0);
        transfer.Transfer("word1", word1);
        transfer.Transfer("word2", word2);
    }
};

HumanPoseMask FullHumanPoseMask();
// 56 is kFirstGoalBit, the bit of goal 0.
inline bool MaskHasLeftFootGoal(const HumanPoseMask& mask) { return mask.Test(56); }
inline bool MaskHasRightFootGoal(const HumanPoseMask& mask) { return mask.Test(57); }

// The algebra moves m_X alone, so a goal's weights and hint stay with the pose that holds them.
struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    float3 m_HintT{0.0f, 0.0f, 0.0f};
    float m_HintWeightT = 0.0f;

    static const char* GetTypeString() { return "HumanGoal"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_X", m_X);
        transfer.Transfer("m_WeightT", m_WeightT);
        transfer.Transfer("m_WeightR", m_WeightR);
        transfer.Transfer("m_HintT", m_HintT);
        transfer.Transfer("m_HintWeightT", m_HintWeightT);
    }
};

struct HandPose
{
    xform m_GrabX;
    // The only part of a hand that is copied, blended or mirrored.
    float m_DoFArray[kHandMuscleCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;

    static const char* GetTypeString() { return "HandPose"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_GrabX", m_GrabX);
        TransferStaticVector(transfer, "m_DoFArray", m_DoFArray, kHandMuscleCount);
        transfer.Transfer("m_Override", m_Override);
        transfer.Transfer("m_CloseOpen", m_CloseOpen);
        transfer.Transfer("m_InOut", m_InOut);
        transfer.Transfer("m_Grab", m_Grab);
    }
};

struct alignas(16) HumanPose
{
    // The translation is relative to human size: ApplyHumanPoseToSkeleton multiplies it by the
    // human's m_Scale before placing it under the avatar.
    xform m_RootX;
    float3 m_LookAtPosition{0.0f, 0.0f, 0.0f};
    float4 m_LookAtWeight{0.0f, 0.0f, 0.0f, 0.0f};
    HumanGoal m_GoalArray[kHumanGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    // Trunk and head come first (0..20), then the paired ranges 21..28 and 29..36, and 37..45 and
    // 46..54. MirrorInPlace depends on this order.
    float m_DoFArray[kHumanMuscleCount] = {};
    // Offsets of the bones named by TranslationDoFBone, also multiplied by m_Scale when applied.
    float3 m_TDoFArray[kHumanTDoFCount];

    // Root and goal transforms identity; muscles, hand muscles and translations 0.
    void SetIdentity();
    // Root and goal rotations zero for an accumulation; muscles, hand muscles and translations 0.
    void ResetForSum();
    void CopyFrom(const HumanPose& source, bool bodyOnly);
    void CopyMasked(const HumanPose& source, const HumanPoseMask& mask);
    void ZeroUnmasked(const HumanPoseMask& mask);
    // For Compose, Difference and Scale, out may be one of the inputs.
    static void Compose(HumanPose& out, const HumanPose& a, const HumanPose& b);
    static void Difference(HumanPose& out, const HumanPose& a, const HumanPose& b);
    static void Scale(HumanPose& out, const HumanPose& a, float weight);
    // Valid only between ResetForSum and FinishSum, as the rotations are not unit length until the
    // sum is finished.
    void AddWeighted(const HumanPose& a, float weight);
    void FinishSum(float totalWeight);
    void LerpMasked(const HumanPose& a, const HumanPoseMask& mask, float weight);
    void AddLayerMasked(const HumanPose& a, const HumanPoseMask& mask, float weight);
    void MirrorInPlace();

    static const char* GetTypeString() { return "HumanPose"; }
    template <typename T> void Transfer(T& transfer);
};

template <typename T> void HumanPose::Transfer(T& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer("m_RootX", m_RootX);
    transfer.Transfer("m_LookAtPosition", m_LookAtPosition);
    transfer.Transfer("m_LookAtWeight", m_LookAtWeight);
    TransferStaticVector(transfer, "m_GoalArray", m_GoalArray, kHumanGoalCount);
    transfer.Transfer("m_LeftHandPose", m_LeftHandPose);
    transfer.Transfer("m_RightHandPose", m_RightHandPose);
    TransferStaticVector(transfer, "m_DoFArray", m_DoFArray, kHumanMuscleCount);
    // Starts at the full count, so the conversion below is skipped unless a smaller count is
    // reported.
    int32_t storedTDoF = kHumanTDoFCount;
    TransferStaticVector(transfer, "m_TDoFArray", m_TDoFArray, kHumanTDoFCount, &storedTDoF);
    // Version 1 had fewer translation entries, in an order without the shoulders and toes.
    if constexpr (std::is_same_v<T, TypeTreeCheckedRead>)
    {
        // The constexpr test keeps the version query out of transfers of other types.
        if (transfer.StoredVersionAtMost(1) && storedTDoF <= 20)
        {
            // Entries the data did not supply are cleared before the moves, and a negative count
            // clears from 0.
            for (int32_t i = storedTDoF < 0 ? 0 : storedTDoF; i <= 20; ++i)
                m_TDoFArray[i] = float3(0.0f, 0.0f, 0.0f);
            // Old entries 4, 5, 6 and 7 go to 5, 9, 13 and 17, the first slot of each paired run.
            // Entry 5 has to be read into 9 before it is overwritten from 4.
            m_TDoFArray[17] = m_TDoFArray[7];
            m_TDoFArray[13] = m_TDoFArray[6];
            m_TDoFArray[9] = m_TDoFArray[5];
            m_TDoFArray[5] = m_TDoFArray[4];
        }
    }
}
} // namespace vintral

/*
 * Supplies the finger name tables and turns the 20 muscle values of a hand pose into bone
 * rotations. For each finger bone that is mapped, the apply step picks the finger's values with
 * PhalanxMuscles and passes them on to WriteBoneMuscles.
 */
#include "Runtime/Animation/Vintral/HandPoses.h"

#include "Runtime/Animation/Vintral/BoneMuscles.h"

#include <algorithm>

namespace vintral
{
namespace
{
const char* const kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalanxNames[kPhalanxCount] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerMuscleNames[kFingerMuscleCount] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
} // namespace

const char* GetFingerName(int32_t finger) { return kFingerNames[finger]; }
const char* GetPhalanxName(int32_t phalanx) { return kPhalanxNames[phalanx]; }
const char* GetFingerMuscleName(int32_t muscle) { return kFingerMuscleNames[muscle]; }

void CopyHandMuscles(const HandPose& source, HandPose& destination)
{
    std::copy(source.m_DoFArray, source.m_DoFArray + kHandMuscleCount, destination.m_DoFArray);
}

float4 PhalanxMuscles(const HandPose& pose, int32_t finger, int32_t phalanx)
{
    // Each finger owns four consecutive values in the order of kFingerMuscleNames; finger 2 starts
    // at index 8.
    const float* m = pose.m_DoFArray + kFingerMuscleCount * finger;
    switch (phalanx)
    {
    // Only the first phalanx spreads: Spread goes to y and 1 Stretched to z, the reverse of their
    // storage order.
    case 0: return float4(0.0f, m[1], m[0], 0.0f);
    case 1: return float4(0.0f, 0.0f, m[2], 0.0f);
    default: return float4(0.0f, 0.0f, m[3], 0.0f);
    }
}

void ApplyHandPoseToSkeleton(const Hand& hand, const Skeleton& skeleton, const HandPose& pose,
                             SkeletonPose& skeletonPose)
{
    for (int32_t finger = 0; finger < kFingerCount; ++finger)
        for (int32_t phalanx = 0; phalanx < kPhalanxCount; ++phalanx)
        {
            // Three entries per finger, so finger 4, phalanx 2 reads entry 14, the last one.
            const int32_t bone = hand.m_HandBoneIndex[kPhalanxCount * finger + phalanx];
            // A stored index past the skeleton maps no bone.
            if (bone >= 0 && uint32_t(bone) < skeleton.m_Count)
                WriteBoneMuscles(skeleton, skeletonPose, PhalanxMuscles(pose, finger, phalanx), bone);
        }
}
} // namespace vintral

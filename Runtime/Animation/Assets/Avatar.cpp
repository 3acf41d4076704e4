/*
 * Checks an avatar's constant once it is in memory, repairs its human index map and tells the
 * linked users when the avatar is loaded or cleaned up. Reads and SetAvatarConstant both finish in
 * CheckLoadedConstant, which sets two flags: m_Usable hides the whole constant from
 * GetAvatarConstant, while m_HumanUsable only makes IsHuman false. CheckConsistency works on the
 * constant after that and allocates from the avatar's own allocator, where the constant itself is
 * made.
 */
#include "Runtime/Animation/Assets/Avatar.h"

#include "Runtime/Animation/Vintral/HumanValidation.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <utility>

using namespace vintral;

IMPLEMENT_OBJECT_CLASS(Avatar, NamedObject, "Animation", Avatar::kClassID, kClassFlagsNone)

namespace
{
// Every map entry is -1 or a node of the skeleton it points into.
bool IndexMapInside(const int32_t* map, uint32_t count, const Skeleton* target)
{
    // A missing target counts as zero nodes, so a map over it may hold nothing but -1.
    const uint32_t nodes = target != nullptr ? target->m_Count : 0;
    // With 2 nodes the entries -1, 0 and 1 pass, while -2 and 5 fail. The sign is tested before
    // the cast, because -1 as uint32_t would exceed any node count.
    for (uint32_t i = 0; i < count; ++i)
        if (map[i] < -1 || (map[i] >= 0 && uint32_t(map[i]) >= nodes))
            return false;
    return true;
}

// An empty pose stands for none.
const SkeletonPose* PoseToCheck(const OffsetPtr<SkeletonPose>& pose)
{
    return pose.IsNull() || pose->m_Count == 0 ? nullptr : pose.Get();
}

// The reason the constant cannot be used, or null.
const char* ConstantFault(const AvatarConstant& constant)
{
    const char* reason = nullptr;
    const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    if (skeleton != nullptr)
    {
        if (!ValidateSkeleton(*skeleton, PoseToCheck(constant.m_AvatarSkeletonPose), &reason) ||
            !ValidateSkeleton(*skeleton, PoseToCheck(constant.m_DefaultPose), &reason))
            return reason;
        // Zero name ids is allowed and means none are stored; otherwise there must be one per
        // node.
        if (constant.m_SkeletonNameIDCount != 0 && constant.m_SkeletonNameIDCount != skeleton->m_Count)
            return "the name ids do not match the skeleton's nodes";
    }
    const Human* human = constant.m_Human.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    // The maps run in opposite directions: the first leads from human nodes into the avatar
    // skeleton, the reverse one into the human skeleton. They are checked even when a skeleton is
    // missing.
    if (!IndexMapInside(constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexCount, skeleton) ||
        !IndexMapInside(constant.m_HumanSkeletonReverseIndexArray.Get(), constant.m_HumanSkeletonReverseIndexCount,
                        humanSkeleton))
        return "an index map points past its skeleton";
    return nullptr;
}
} // namespace

Avatar::Avatar(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Allocator(label), m_Users(this)
{
}

Avatar::~Avatar() = default;

void Avatar::CleanupOnMainThread() { m_Users.SendMessageToUsers(kOnDidModifyAvatar); }

bool Avatar::HumanHasNodes() const
{
    return m_Avatar != nullptr && !m_Avatar->m_Human.IsNull() && !m_Avatar->m_Human->m_Skeleton.IsNull() &&
           m_Avatar->m_Human->m_Skeleton->m_Count >= 1;
}

// Both flags are needed: a corrupt constant skips the human check, so m_HumanUsable is still true
// for it.
bool Avatar::IsHuman() const { return m_Usable && m_HumanUsable && HumanHasNodes(); }

void Avatar::OnCreatedOrLoaded(int32_t) { m_Users.SendMessageToUsers(kOnDidModifyAvatar); }

void Avatar::CheckLoadedConstant()
{
    // Start from a clean state, so a good constant that follows a bad one is usable again.
    m_Usable = true;
    m_HumanUsable = true;
    if (m_Avatar != nullptr)
    {
        if (const char* fault = ConstantFault(*m_Avatar))
        {
            m_Usable = false;
            ErrorStringObject(FormatString("Avatar '%s' is corrupt and is not used: %s.", GetName(), fault).c_str(),
                              GetInstanceID());
        }
        else if (HumanHasNodes())
        {
            const char* reason = nullptr;
            if (!ValidateHuman(*m_Avatar->m_Human, &reason))
            {
                m_HumanUsable = false;
                // A negative result means that no required bone is missing, and the message then
                // falls back on the reason from ValidateHuman.
                const int32_t missing = FirstMissingRequiredBone(*m_Avatar->m_Human);
                const EngineString message =
                    missing >= 0
                        ? FormatString("Avatar '%s' is not human: it has no %s bone.", GetName(), BoneNameOf(missing))
                        : FormatString("Avatar '%s' is not human: %s.", GetName(), reason);
                ErrorStringObject(message.c_str(), GetInstanceID());
            }
        }
    }
}

// Compares sizes only: a map whose count equals the human skeleton's node count is kept as stored.
void Avatar::CheckConsistency()
{
    if (!HumanHasNodes())
        return;
    const uint32_t nodes = m_Avatar->m_Human->m_Skeleton->m_Count;
    if (nodes == m_Avatar->m_HumanSkeletonIndexCount)
        return;
    m_Avatar->m_HumanSkeletonIndexCount = nodes;
    int32_t* map = NewBlobArray<int32_t>(m_Allocator, nodes);
    m_Avatar->m_HumanSkeletonIndexArray.Set(map);
    if (map == nullptr)
    {
        // The count was raised before the allocation result was known, so it returns to 0 here and
        // never promises entries behind a null array.
        m_Avatar->m_HumanSkeletonIndexCount = 0;
        return;
    }
    const Skeleton* skeleton = m_Avatar->m_AvatarSkeleton.Get();
    if (skeleton == nullptr)
    {
        // With no avatar skeleton to point into, each human node maps to none.
        for (uint32_t i = 0; i < nodes; ++i)
            map[i] = -1;
        return;
    }
    // Matches nodes by id: human ids 7, 9, 11 over avatar ids 9, 7 give 1, 0, -1.
    IndexMapByNodeID(map, *m_Avatar->m_Human->m_Skeleton, *skeleton);
}

void Avatar::SetAvatarConstant(AvatarConstant* constant, uint32_t size, TableOfStrings names)
{
    m_Avatar = constant;
    m_AvatarSize = size;
    m_TOS = std::move(names);
    CheckLoadedConstant();
}

AvatarConstant& Avatar::ConstantForTransfer(uint64_t storedBytesLeft)
{
    if (m_Avatar == nullptr)
    {
        // The transfer reads m_AvatarSize before it asks for the constant, so the block can be
        // reserved at its stored size first.
        m_Allocator.ReserveStored(m_AvatarSize, storedBytesLeft);
        m_Avatar = NewBlobRecord<AvatarConstant>(m_Allocator);
    }
    return *m_Avatar;
}

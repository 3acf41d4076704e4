#pragma once
// The asset that describes a character's transform hierarchy to the animation runtime: one
// avatar constant blob (skeleton, poses, name ids, the optional human and the index maps) in the
// avatar's own chained allocator, the names of its ids, and the users (animators) that hear
// "OnDidModifyAvatar" when it is loaded and before it goes away.
// Transfers run on the loading thread; everything else on the main thread.
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/TableOfStrings.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/UserLinks.h"

#include <cstdint>

class Avatar : public NamedObject
{
    DECLARE_OBJECT_CLASS(Avatar)
  public:
    static constexpr PersistentTypeID kClassID = 90;

    Avatar(MemLabelId label, ObjectCreationMode mode);
    ~Avatar() override;

    // Tells the users before the avatar goes away.
    void CleanupOnMainThread() override;
    // Tells the users.
    void OnCreatedOrLoaded(int32_t mode) override;
    // Rebuilds the human's index map when its size does not fit the human skeleton.
    void CheckConsistency() override;
    DECLARE_TRANSFER_FIELDS();

    // Null until the first load or write, and for a constant that failed its checks.
    const vintral::AvatarConstant* GetAvatarConstant() const { return m_Usable ? m_Avatar : nullptr; }
    // The constant exists, has a human with at least one node, and that human passed its checks.
    bool IsHuman() const;
    const vintral::TableOfStrings& GetTableOfStrings() const { return m_TOS; }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    // A constant made in GetAvatarAllocator (the data writer's), size its block's stored size.
    vintral::memory::ChainedAllocator& GetAvatarAllocator() { return m_Allocator; }
    void SetAvatarConstant(vintral::AvatarConstant* constant, uint32_t size, vintral::TableOfStrings names);

    // Detaches the slot from wherever it was, then links it as the last user.
    void AddUser(UserLinkSlot& user) { m_Users.AttachSlot(user); }
    const UserLinkNode& GetUsers() const { return m_Users; }

  private:
    template <typename Kind> friend void TransferAvatarLayout(Avatar& avatar, Kind& transfer);
    // The constant to read into or write, made with its defaults in a reserved block when absent
    // (no larger than the stored bytes left).
    vintral::AvatarConstant& ConstantForTransfer(uint64_t storedBytesLeft);
    bool HumanHasNodes() const;
    // Run by the reads: a constant that fails the checks is not used, a human that fails them is
    // not human; each with an error.
    void CheckLoadedConstant();

    vintral::memory::ChainedAllocator m_Allocator;
    vintral::AvatarConstant* m_Avatar = nullptr;
    uint32_t m_AvatarSize = 0;
    vintral::TableOfStrings m_TOS;
    UserLinkNode m_Users;
    // False when the loaded constant failed its checks; the human part alone may fail them.
    bool m_Usable = true;
    bool m_HumanUsable = true;
};

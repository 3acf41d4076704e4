// The serialized form of Avatar: the blob's size, the avatar constant read into or written from
// the avatar's allocator, and the names of its ids.
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

using namespace vintral;

template <typename Kind> void TransferAvatarLayout(Avatar& avatar, Kind& transfer)
{
    // The constant holds no object references.
    if constexpr (!Kind::IsRemapping())
    {
        void* const previous = transfer.GetUserData();
        transfer.Transfer("m_AvatarSize", avatar.m_AvatarSize);
        if constexpr (Kind::IsBuildingTypeTree())
        {
            memory::ChainedAllocator scratch(kMemTempAlloc);
            AvatarConstant* described = NewBlobRecord<AvatarConstant>(scratch);
            transfer.SetUserData(static_cast<memory::Allocator*>(&scratch));
            transfer.Transfer("m_Avatar", *described);
        }
        else
        {
            transfer.SetUserData(static_cast<memory::Allocator*>(&avatar.m_Allocator));
            transfer.Transfer("m_Avatar", avatar.ConstantForTransfer(StoredBytesLeft(transfer)));
        }
        transfer.SetUserData(previous);
        TransferTableOfStrings(transfer, avatar.m_TOS);
        if constexpr (Kind::IsReading())
            avatar.CheckLoadedConstant();
    }
}

IMPLEMENT_TRANSFER_FIELDS(Avatar, NamedObject, TransferAvatarLayout)

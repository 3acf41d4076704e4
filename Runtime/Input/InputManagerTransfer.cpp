// The serialized form of the input manager: the axes, with the submit-and-cancel group
// appended to data of manager version 1 or older read through the layout-tolerant reader.
#include "Runtime/Input/InputManager.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <type_traits>

namespace
{
template <typename Transfer> void TransferInputManagerLayout(InputManager& manager, Transfer& transfer)
{
    transfer.SetVersion(InputManager::kVersion);
    transfer.Transfer("m_Axes", manager.GetAxes());
    if constexpr (std::is_same_v<Transfer, TypeTreeCheckedRead>)
    {
        if (transfer.StoredVersionAtMost(1))
            manager.AddSubmitCancelAxes();
    }
}
} // namespace

IMPLEMENT_TRANSFER_FIELDS(InputManager, GlobalGameManager, TransferInputManagerLayout)

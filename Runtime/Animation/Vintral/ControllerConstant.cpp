/*
 * Frees the two pointer arrays before the constant, because their addresses are read out of it;
 * the array elements are not visited.
 */
#include "Runtime/Animation/Vintral/ControllerConstant.h"

namespace vintral
{
void DestroyControllerConstantShell(ControllerConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    ReleaseBlock(constant->m_LayerArray.Get(), allocator);
    ReleaseBlock(constant->m_StateMachineArray.Get(), allocator);
    allocator.Deallocate(constant);
}
} // namespace vintral

/*
 * Allocates and releases the working records a controller update needs, sized from the controller
 * constant. Creation either returns a complete record or gives back what it had taken and returns
 * null. The release functions therefore also have to cope with half-built records, and they need
 * the same allocator that creation used.
 */
#include "Runtime/Animation/Vintral/ControllerWorkspace.h"

#include "Runtime/Animation/Vintral/BlobTransfer.h"

#include <algorithm>

namespace vintral
{
LayerScratch* CreateLayerScratch(uint32_t layerCount, memory::Allocator& allocator)
{
    LayerScratch* scratch = NewBlobRecord<LayerScratch>(allocator);
    // Zero layers is a success: the record comes back without a jump array. The same return passes
    // on null when the record itself could not be allocated.
    if (scratch == nullptr || layerCount == 0)
        return scratch;
    scratch->m_Jumps = NewBlobArray<StateJumpRecord>(allocator, layerCount);
    if (scratch->m_Jumps == nullptr)
    {
        allocator.Deallocate(scratch);
        return nullptr;
    }
    return scratch;
}

void DestroyLayerScratch(LayerScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    ReleaseBlock(scratch->m_Jumps, allocator);
    allocator.Deallocate(scratch);
}

namespace
{
// Each comparison adds 0 or 1, so parameters of type float, bool, trigger and bool give 3.
uint32_t TriggerResetCount(const ControllerConstant& constant)
{
    uint32_t count = 0;
    if (const ValueArrayConstant* values = constant.m_Values.Get())
        for (uint32_t i = 0; i < values->m_Count; ++i)
            count += values->m_ValueArray[i].m_Type == kBoolType || values->m_ValueArray[i].m_Type == kTriggerType;
    return count;
}
} // namespace

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = NewBlobRecord<ControllerWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    const uint32_t machines = constant.m_StateMachineCount;
    workspace->m_Workspaces = NewBlobArray<StateMachineWorkspace*>(allocator, machines);
    workspace->m_Outputs = NewBlobArray<StateMachineOutput*>(allocator, machines);
    // With no machines the array pointers do not matter; otherwise both are needed.
    bool complete = machines == 0 || (workspace->m_Workspaces != nullptr && workspace->m_Outputs != nullptr);
    // The count is stored only once both arrays exist. If either failed it stays 0, and
    // DestroyControllerWorkspace does not index into a null array.
    if (complete)
        workspace->m_StateMachineCount = machines;
    uint32_t motionSets = 0;
    for (uint32_t i = 0; complete && i < machines; ++i)
    {
        // The machine is dereferenced without a test, so the constant must have all its machines
        // present, as ValidateControllerConstant requires.
        const StateMachineConstant& machine = *constant.m_StateMachineArray[i];
        const uint32_t capacity = LargestBlendTreeNodeCount(machine);
        workspace->m_Workspaces[i] = NewStateMachineWorkspace(machine, capacity, allocator);
        workspace->m_Outputs[i] = NewStateMachineOutput(machine, capacity, allocator);
        complete = workspace->m_Workspaces[i] != nullptr && workspace->m_Outputs[i] != nullptr;
        // The largest count is kept, not the sum: machines with 1, 3 and 2 motion sets share 3
        // integers.
        motionSets = std::max(motionSets, machine.m_MotionSetCount);
    }
    if (complete && motionSets > 0)
    {
        workspace->m_MotionSetIntegers = NewBlobArray<int32_t>(allocator, motionSets);
        complete = workspace->m_MotionSetIntegers != nullptr;
    }
    const uint32_t resets = TriggerResetCount(constant);
    if (complete && resets > 0)
    {
        workspace->m_TriggerResets = NewBlobArray<uint8_t>(allocator, resets);
        complete = workspace->m_TriggerResets != nullptr;
    }
    // Every failure above ends here. If machine 1 of 3 fails, the slots for machine 2 are still
    // handed to the release functions, so they have to start out null.
    if (!complete)
    {
        DestroyControllerWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // What the slots point to is released before the arrays that hold the slots, and the record
    // goes last because all the addresses are read from it.
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        FreeStateMachineOutput(workspace->m_Outputs[i], allocator);
        FreeStateMachineWorkspace(workspace->m_Workspaces[i], allocator);
    }
    ReleaseBlock(workspace->m_MotionSetIntegers, allocator);
    ReleaseBlock(workspace->m_TriggerResets, allocator);
    ReleaseBlock(workspace->m_Workspaces, allocator);
    ReleaseBlock(workspace->m_Outputs, allocator);
    allocator.Deallocate(workspace);
}
} // namespace vintral

// The controller playable's state machine memory as one packed block: a memory image whose
// references are self-relative, so a copy of it restores the state machines anywhere.
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationStateMachineMixerPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Vintral/RuntimeStateImages.h"

#include <cstring>

namespace
{
constexpr size_t kPackedAlignment = 16;
} // namespace

// The memory is either a tree of separate allocations or one packed block, and each has its own
// way to be freed. A nonzero m_PackedMemorySize marks the packed form, so it must change together
// with the pointer.
void AnimatorControllerPlayable::FreeControllerMemory()
{
    if (m_PackedMemorySize != 0)
        vintral::ReleaseBlock(m_ControllerMemory, allocator);
    else
        vintral::DestroyControllerRuntimeState(m_ControllerMemory, allocator);
    m_ControllerMemory = nullptr;
    m_PackedMemorySize = 0;
}

// Clips hold a plain pointer to their state machine's runtime state. Whoever replaces
// m_ControllerMemory has to call this before the clips are used again, or they point into freed
// memory.
void AnimatorControllerPlayable::AimClipsAtStateMachineMemory()
{
    dynamic_array<AnimationPlayable*> clips(kMemTempAlloc);
    for (uint32_t i = 0; i < m_StateMachineMixers.size(); ++i)
    {
        clips.clear();
        for (uint32_t k = 0; k < m_StateMachineMixers[i].count; ++k)
            if (AnimationStateMachineMixerPlayable* mixer = GetStateMachineMixer(i, k))
                mixer->CollectClipPlayables(clips);
        // Only clips a state machine placed carry its runtime state.
        for (AnimationPlayable* playable : clips)
            if (auto* clip = dynamic_cast<AnimationClipPlayable*>(playable);
                clip != nullptr && clip->stateTiming != nullptr)
                clip->stateTiming = m_ControllerMemory->m_StateMachineMemory[i].Get();
    }
}

// Does nothing if the memory is already packed. If the clone fails, the old memory stays in use
// unchanged.
void AnimatorControllerPlayable::PackMemory()
{
    if (m_ControllerMemory == nullptr || m_PackedMemorySize != 0)
        return;
    size_t size = 0;
    void* block = vintral::CloneControllerRuntimeState(*m_ControllerMemory, allocator, size);
    if (block == nullptr)
        return;
    vintral::DestroyControllerRuntimeState(m_ControllerMemory, allocator);
    m_ControllerMemory = static_cast<vintral::ControllerRuntimeState*>(block);
    m_PackedMemorySize = size;
    AimClipsAtStateMachineMemory();
}

// Expects a packed image of this controller's memory. An image shorter than the root record is
// ignored.
void AnimatorControllerPlayable::RestoreMemory(const void* blob, uint64_t size)
{
    if (blob == nullptr || size < sizeof(vintral::ControllerRuntimeState) || m_ControllerMemory == nullptr)
        return;
    // A large enough block is reused and keeps its recorded size: with 512 bytes, an image of 384
    // is copied in place, while one of 640 gets a new block.
    if (m_PackedMemorySize == 0 || size > m_PackedMemorySize)
    {
        // Allocated before the old memory is freed, so a failure leaves the playable as it was.
        void* block = allocator.Allocate(size_t(size), kPackedAlignment);
        if (block == nullptr)
            return;
        FreeControllerMemory();
        m_ControllerMemory = static_cast<vintral::ControllerRuntimeState*>(block);
        m_PackedMemorySize = size;
    }
    std::memcpy(static_cast<void*>(m_ControllerMemory), blob, size_t(size));
    // Needed even if the block was reused, since the records may lie at other offsets in the new
    // image.
    AimClipsAtStateMachineMemory();
    for (uint32_t i = 0; i < m_StateMachineMixers.size(); ++i)
    {
        vintral::StateMachineRuntimeState& memory = *m_ControllerMemory->m_StateMachineMemory[i];
        // The clip playables still hold what the machine played before: the next step binds
        // the restored states' clips on both sides.
        memory.m_ResetPlayableGraph = true;
        // The foot IK flag comes from the workspace outputs, which the restore does not touch.
        const uint8_t footIK = m_ControllerWorkspace->m_Outputs[i]->m_IKOnFeet ? 1 : 0;
        for (uint32_t k = 0; k < m_StateMachineMixers[i].count; ++k)
            if (AnimationStateMachineMixerPlayable* mixer = GetStateMachineMixer(i, k))
                mixer->SyncInterruption(memory.m_InInterruptedTransition, footIK);
    }
}

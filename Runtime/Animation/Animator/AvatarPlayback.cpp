/*
 * Stores copies of avatar and controller evaluation state in slots walked by three indices:
 * oldest, newest and current. Recording continues from the current frame and makes the new one the
 * newest, while a lookup only moves the current index. A recording made after a lookup therefore
 * carries on from the frame found. The store owns its copies, so pointers handed out by a lookup
 * last only until that slot is overwritten or the store is cleared.
 */
#include "Runtime/Animation/Animator/AvatarPlayback.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

AvatarPlayback::~AvatarPlayback() { Clear(); }

void AvatarPlayback::SetCapacity(int32_t capacity)
{
    Clear();
    m_Capacity = capacity < -1 ? -1 : capacity;
}

void AvatarPlayback::FreeFrame(Frame& frame)
{
    if (frame.avatarMemory != nullptr)
        m_Allocator.Deallocate(frame.avatarMemory);
    if (frame.controllerMemory != nullptr)
        m_Allocator.Deallocate(frame.controllerMemory);
    // Nulls the pointers, so freeing the same slot again does nothing.
    frame = Frame();
}

void AvatarPlayback::Clear()
{
    for (Frame& frame : m_Frames)
        FreeFrame(frame);
    m_Frames.clear();
    m_StartIndex = m_StopIndex = m_CurrentIndex = -1;
}

void AvatarPlayback::RecordFrame(const vintral::AvatarRuntimeState& avatarMemory,
                                 const vintral::ControllerRuntimeState* controllerMemory, float deltaTime)
{
    if (m_Capacity == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    Frame frame;
    // Reads the current frame's time before the index advances; with a capacity of 1 the new frame
    // overwrites that very slot.
    frame.time = m_CurrentIndex == -1 ? 0.0f : m_Frames[size_t(m_CurrentIndex)].time + deltaTime;
    size_t size = 0;
    frame.avatarMemory = vintral::CloneAvatarRuntimeState(avatarMemory, m_Allocator, size);
    if (controllerMemory != nullptr)
        frame.controllerMemory = vintral::CloneControllerRuntimeState(*controllerMemory, m_Allocator, size);

    m_CurrentIndex = Next(m_CurrentIndex);
    // The oldest frame moves on when the new one lands on its slot. With capacity 3, the fourth
    // frame goes to slot 0 and the start becomes 1.
    if (m_StartIndex == -1 || m_StartIndex == m_CurrentIndex)
        m_StartIndex = Next(m_StartIndex);
    m_StopIndex = m_CurrentIndex;
    // The slot already exists after the ring has wrapped or a lookup has stepped back. Otherwise
    // the index equals the size, and push_back fills exactly that slot.
    if (size_t(m_CurrentIndex) < m_Frames.size())
    {
        FreeFrame(m_Frames[size_t(m_CurrentIndex)]);
        m_Frames[size_t(m_CurrentIndex)] = frame;
    }
    else
        m_Frames.push_back(frame);
}

float AvatarPlayback::FindFrame(float time, const vintral::AvatarRuntimeState*& outAvatarMemory,
                                const vintral::ControllerRuntimeState*& outControllerMemory)
{
    if (m_StartIndex == -1)
        return 0.0f;
    int32_t chosen = m_StartIndex;
    for (int32_t index = m_StartIndex;; index = Next(index))
    {
        if (m_Frames[size_t(index)].time > time)
            break;
        chosen = index;
        // Checked after choosing, so the newest frame can win. Without it a ring would wrap round
        // and a list would run past its end.
        if (index == m_StopIndex)
            break;
    }
    m_CurrentIndex = chosen;
    Frame& frame = m_Frames[size_t(chosen)];
    auto* controller = static_cast<vintral::ControllerRuntimeState*>(frame.controllerMemory);
    for (uint32_t i = 0; controller != nullptr && i < controller->m_StateMachineCount; ++i)
        if (vintral::StateMachineRuntimeState* machine = controller->m_StateMachineMemory[i].Get())
            machine->m_ResetPlayableGraph = true;
    outAvatarMemory = static_cast<const vintral::AvatarRuntimeState*>(frame.avatarMemory);
    outControllerMemory = controller;
    return frame.time;
}

float AvatarPlayback::GetCurrentTime() const
{
    return m_CurrentIndex == -1 ? -1.0f : m_Frames[size_t(m_CurrentIndex)].time;
}

// The current and stop indices are -1 together, so testing either one covers the empty store.
float AvatarPlayback::GetStopTime() const { return m_CurrentIndex == -1 ? -1.0f : m_Frames[size_t(m_StopIndex)].time; }

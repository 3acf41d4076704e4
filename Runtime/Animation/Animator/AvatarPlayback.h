#pragma once
// The frame store behind an Animator's recording and playback: per frame, memory images of the
// avatar's and the controller's evaluation state with the frame's time. A ring of a fixed number
// of frames, or a growing list. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/Vintral/RuntimeStateImages.h"
#include "Runtime/Animation/Vintral/VintralAllocator.h"

#include <cstdint>

class AvatarPlayback
{
  public:
    struct Frame
    {
        void* avatarMemory = nullptr;
        void* controllerMemory = nullptr;
        // Seconds since the first recorded frame.
        float time = 0.0f;
    };

    explicit AvatarPlayback(MemLabelId label) : m_Allocator(label) {}
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Drops every frame; -1 refuses recording, 0 keeps every frame, n > 0 the last n.
    void SetCapacity(int32_t capacity);
    int32_t GetCapacity() const { return m_Capacity; }

    // A new frame `deltaTime` after the current one (at 0 for the first), with copies of both
    // memories; a copy whose allocation failed is null. Without a capacity it warns and records
    // nothing.
    void RecordFrame(const vintral::AvatarRuntimeState& avatarMemory,
                     const vintral::ControllerRuntimeState* controllerMemory, float deltaTime);
    // The frame in force at `time`: the last whose time is not above it, the first when every
    // frame is later. It becomes the current frame, and its state machines are marked to reset
    // their playable graphs. 0 and the outputs untouched without frames.
    float FindFrame(float time, const vintral::AvatarRuntimeState*& outAvatarMemory,
                    const vintral::ControllerRuntimeState*& outControllerMemory);
    // -1 without a current frame.
    float GetCurrentTime() const;
    float GetStopTime() const;

    int32_t GetStartIndex() const { return m_StartIndex; }
    int32_t GetStopIndex() const { return m_StopIndex; }
    int32_t GetCurrentIndex() const { return m_CurrentIndex; }
    const dynamic_array<Frame>& GetFrames() const { return m_Frames; }

  private:
    int32_t Next(int32_t index) const { return m_Capacity > 0 ? (index + 1) % m_Capacity : index + 1; }
    void FreeFrame(Frame& frame);
    void Clear();

    dynamic_array<Frame> m_Frames{kMemAnimation};
    int32_t m_Capacity = -1;
    int32_t m_StartIndex = -1;
    int32_t m_StopIndex = -1;
    int32_t m_CurrentIndex = -1;
    vintral::memory::VintralAllocator m_Allocator;
};

#pragma once
// The runtime records that are copied as one block (an avatar's and a controller's evaluation
// state, each state machine's state and the values they reach) and their memory images: the
// record and everything it points to in one buffer, references as self-relative 8-byte offsets,
// so an image copied to any 16-aligned address is valid there. Images are written with an
// OffsetBlobWriter for a 64-bit target in native byte order, without merging identical arrays.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/StateMachineRecords.h"
#include "Runtime/Animation/Vintral/ValueArray.h"
#include "Runtime/Animation/Vintral/Xform.h"
#include "Runtime/Serialize/Transfer/OffsetBlobWriter.h"

#include <cstddef>
#include <cstdint>

namespace vintral
{
struct alignas(16) AvatarRuntimeState
{
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float3 m_Pivot{0.0f, 0.0f, 0.0f};
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};
static_assert(sizeof(AvatarRuntimeState) == 176);

struct ControllerRuntimeState
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineRuntimeState>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    int32_t m_FirstEval = 0;
    bool m_InPlayback = false;
};
static_assert(sizeof(ControllerRuntimeState) == 48);

// The image writer's target platform: one with 8-byte offsets.
constexpr int32_t kMemoryImagePlatform = -2;

// Counts the bytes of a record's own fields under the image rules (targets not included).
class MemoryImageSizer
{
  public:
    void Field(int64_t size, int64_t alignment) { m_Size = AlignUp(m_Size, alignment) + size; }
    int64_t Finish(int64_t alignment) const { return AlignUp(m_Size, alignment); }
    static int64_t AlignUp(int64_t value, int64_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

  private:
    int64_t m_Size = 0;
};

int64_t MeasureAvatarRuntimeState();
int64_t MeasureControllerRuntimeState();

// Each writes the record as the root of the image, or as the target of the offset field the
// writer has just written, followed by everything it reaches, depth first in field order.
void WriteAvatarRuntimeStateImage(const AvatarRuntimeState& state, OffsetBlobWriter& writer);
void WriteControllerRuntimeStateImage(const ControllerRuntimeState& state, OffsetBlobWriter& writer);
void WriteMemoryImage(const StateMachineRuntimeState& state, OffsetBlobWriter& writer);
void WriteMemoryImage(const ValueArray& values, OffsetBlobWriter& writer);

// The record's image copied into one block of the allocator (alignment 16), which the caller
// owns; `size` receives the image's size. Null, with `size` 0, when the allocation fails.
void* CloneAvatarRuntimeState(const AvatarRuntimeState& state, memory::Allocator& allocator, size_t& size);
void* CloneControllerRuntimeState(const ControllerRuntimeState& state, memory::Allocator& allocator, size_t& size);
} // namespace vintral

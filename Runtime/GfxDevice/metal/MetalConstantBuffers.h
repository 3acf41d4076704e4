#pragma once
// Shader constants of the Metal device: blocks carved out of the shared scratch buffer, one
// instance of consecutive bytes per group (0 ordinary, 1 per-instance, 2 per-draw), each entry at a
// fixed 64-byte-aligned offset inside its group's instance. Writing into an instance a draw already
// used copies the whole instance first, so earlier draws of the command buffer keep their values;
// small unchanged writes into a used instance are dropped. Owning thread only.
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MetalObject.h"
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class MetalScratchBuffer;
class MTLComputeCommandEncoder;
class MTLRenderCommandEncoder;

// Low word: the buffer's name id (or its position in a kernel's list); high word: its size.
inline uint64_t MakeConstantBufferKey(int32_t nameId, uint32_t size)
{
    return (static_cast<uint64_t>(size) << 32) | static_cast<uint32_t>(nameId);
}

class MetalConstantBuffers
{
  public:
    static constexpr uint32_t kBlockSize = 256 * 1024;
    static constexpr int32_t kStageCount = 6;

    enum GroupState : int32_t
    {
        kGroupEmpty = 0,
        kGroupLayoutPending = 1,
        kGroupWritten = 2,
        kGroupBound = 3,
        kGroupBoundStateLost = 4,
    };

    struct Entry
    {
        uint64_t key = 0;
        uint32_t group = 0;
        uint32_t size = 0;
        uint32_t offset = 0;
        int32_t bindIndices[kStageCount] = {-1, -1, -1, -1, -1, -1};
    };

    struct Group
    {
        MetalRef<MTLBuffer> buffer;
        uint8_t* contents = nullptr;
        uint32_t blockOffset = 0;
        uint32_t blockSize = 0;
        int32_t frameStamp = 0;
        uint32_t instancePosition = 0;
        uint32_t instanceSize = 0;
        uint32_t usedEnd = 0;
        int32_t state = kGroupEmpty;
    };

    // The keys of the per-draw instancing, eye-index and stereo-matrix buffers are read from the
    // stereo constant buffers at registration.
    explicit MetalConstantBuffers(MetalScratchBuffer* scratch);

    void RegisterConstantBuffer(uint64_t key, uint32_t size, bool perInstance, int32_t stage, int32_t bindIndex);
    int32_t FindConstantBuffer(uint64_t key) const;
    // Whether anything was written.
    bool WriteConstantBuffer(int32_t entryIndex, uint32_t offset, const void* data, uint32_t length);
    // New sizes for the count keys found; their groups are laid out again.
    void UpdateSizes(const uint64_t* currentKeys, const uint64_t* newKeys, int32_t count);
    void ResetForPrograms();
    void BindWrittenGroups(MTLRenderCommandEncoder* encoder);
    void BindPerDrawGroup(MTLRenderCommandEncoder* encoder);
    void BindStageToCompute(MTLComputeCommandEncoder* encoder, int32_t stage);
    void StartFrame();
    // At every commit: the GPU may still read the blocks, so the next write takes a new one.
    void EndCommandBuffer();
    void InvalidateBindings();
    // Around the internal clear: the bytes of every used instance are put back afterwards.
    void SaveGroups();
    void RestoreGroups();

    // The eye index (2 reads as 0) into the eye-index entry; with the toggle, only the per-draw
    // group is bound; else the 1088-byte stereo block goes into the stereo-matrix entry, when one
    // exists, and the written groups are bound.
    void WriteStereoEyeIndex(MTLRenderCommandEncoder* encoder, int32_t eye, bool toggled, const uint8_t* stereoBlock);

    const Group& GetGroup(int32_t group) const { return m_Groups[group]; }
    const Entry& GetEntry(int32_t index) const { return m_Entries[index]; }
    size_t GetEntryCount() const { return m_Entries.size(); }
    int32_t GetPerDrawEntry() const { return m_PerDrawEntry; }
    int32_t GetStereoMatrixEntry() const { return m_StereoMatrixEntry; }
    int32_t GetEyeIndexEntry() const { return m_EyeIndexEntry; }
    // Bytes of the group's current instance; null before its first block.
    const uint8_t* GetInstanceBytes(int32_t group) const;

  private:
    struct SavedGroup
    {
        const uint8_t* bytes = nullptr;
        uint32_t size = 0;
    };

    void LayOut(Group& group, uint32_t groupIndex);
    void EnsureRoom(Group& group);
    uint8_t* EntryTarget(const Group& group, const Entry& entry) const;
    void BindEntry(MTLRenderCommandEncoder* encoder, const Entry& entry) const;
    void ClearEntries();

    MetalScratchBuffer* m_Scratch;
    Group m_Groups[3];
    SavedGroup m_Saved[3];
    // Lives as long as the device, which may end on another thread than the one that grew it.
    dynamic_array<Entry> m_Entries{MemLabelId(kMemGfxDevice)};
    int32_t m_PerDrawEntry = -1;
    int32_t m_StereoMatrixEntry = -1;
    int32_t m_EyeIndexEntry = -1;
};

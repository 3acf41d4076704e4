/*
 * Keeps shader constants in three groups and moves each group through a cycle of states.
 * Registering an entry leaves its group waiting for a layout, the first write gives it one,
 * binding marks the instance as used, and the next changing write moves on to another instance.
 * LayOut and EnsureRoom advance instancePosition and take a new scratch block when the instance no
 * longer fits; writes and binds both derive their addresses from that position. StartFrame and
 * ResetForPrograms drop the entries, so buffers must be registered again before they can be
 * written.
 */
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"

#include "Platform/Metal/MTLComputeCommandEncoder.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/Shaders/StereoConstantBuffers.h"

#include <algorithm>
#include <cstring>

namespace
{
// Applied to block starts and entry sizes alike, so instance sizes are multiples of it too and a
// bound offset stays aligned after any number of instances.
constexpr uint32_t kEntryAlignment = 64;

// Integer division does the rounding, so multiple need not be a power of two: 80 in steps of 64
// gives 143 / 64 * 64 = 128, and 0 stays 0.
uint32_t RoundUp(uint32_t value, uint32_t multiple) { return (value + multiple - 1) / multiple * multiple; }

// Name and size both enter the key, so a buffer with a stereo name but another size is treated as
// an ordinary one.
uint64_t StereoBufferKey(int32_t index)
{
    const StereoConstantBufferInfo& info = GetStereoConstantBuffers()[index];
    return MakeConstantBufferKey(info.nameId, static_cast<uint32_t>(info.size));
}

// The equality test of small writes, in 8-byte words where it can.
bool SmallBytesEqual(const uint8_t* stored, const void* data, uint32_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t i = 0;
    for (; i + 8 <= length; i += 8)
    {
        // Copied through memcpy because neither pointer has to be 8-byte aligned. A length of 20
        // takes two words here and leaves four bytes for the loop below.
        uint64_t a;
        uint64_t b;
        std::memcpy(&a, stored + i, 8);
        std::memcpy(&b, bytes + i, 8);
        if (a != b)
            return false;
    }
    for (; i < length; ++i)
    {
        if (stored[i] != bytes[i])
            return false;
    }
    return true;
}

bool IsBoundState(int32_t state)
{
    return state == MetalConstantBuffers::kGroupBound || state == MetalConstantBuffers::kGroupBoundStateLost;
}
} // namespace

// Group 0 gets its first block here already; groups 1 and 2 get theirs at their first layout.
MetalConstantBuffers::MetalConstantBuffers(MetalScratchBuffer* scratch) : m_Scratch(scratch) { StartFrame(); }

void MetalConstantBuffers::RegisterConstantBuffer(uint64_t key, uint32_t size, bool perInstance, int32_t stage,
                                                  int32_t bindIndex)
{
    if (stage < 0 || stage >= kStageCount)
        return;
    const int32_t existing = FindConstantBuffer(key);
    if (existing >= 0)
    {
        // A known key gains a bind index for this stage and nothing else: the size and group of
        // the first registration stand, and the layout stays valid.
        m_Entries[existing].bindIndices[stage] = bindIndex;
        return;
    }
    Entry entry;
    entry.key = key;
    entry.size = size;
    entry.bindIndices[stage] = bindIndex;
    // Taken before the push, this is the position the entry will have. The special indices below
    // stay valid because entries are appended and otherwise only cleared as a whole.
    const int32_t index = static_cast<int32_t>(m_Entries.size());
    // The per-instance flag wins over a stereo key. The stereo globals stay in group 0 and merely
    // have their index remembered.
    if (perInstance)
        entry.group = 1;
    else if (key == StereoBufferKey(kStereoDrawCallInfo))
    {
        entry.group = 2;
        m_PerDrawEntry = index;
    }
    else if (key == StereoBufferKey(kStereoEyeIndex))
    {
        entry.group = 2;
        m_EyeIndexEntry = index;
    }
    else if (key == StereoBufferKey(kStereoGlobals))
        m_StereoMatrixEntry = index;
    m_Entries.push_back(entry);
    // One more entry changes the instance size, so even a group that was already written must be
    // laid out again before its next write.
    m_Groups[entry.group].state = kGroupLayoutPending;
}

int32_t MetalConstantBuffers::FindConstantBuffer(uint64_t key) const
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].key == key)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Leaves the group with space for one instance at instancePosition, or with null contents when the
// scratch buffer has none to give; callers test contents afterwards.
void MetalConstantBuffers::EnsureRoom(Group& group)
{
    if (group.contents != nullptr && group.instancePosition + group.instanceSize <= group.blockSize)
        return;
    // The maximum covers an instance size of 0, which would round to 0. An instance of 300 KiB
    // gets a block of 512 KiB.
    const uint32_t size = std::max(RoundUp(group.instanceSize, kBlockSize), kBlockSize);
    MetalScratchAllocation allocation;
    if (m_Scratch->Allocate(size, &allocation, kEntryAlignment) == nullptr)
    {
        group.buffer = nullptr;
        group.contents = nullptr;
        group.blockSize = 0;
        return;
    }
    group.buffer = allocation.buffer;
    group.contents = allocation.contents;
    group.blockOffset = allocation.offset;
    group.blockSize = size;
    group.frameStamp = GetMetalCurrentFrame();
    group.instancePosition = 0;
    group.usedEnd = 0;
}

void MetalConstantBuffers::LayOut(Group& group, uint32_t groupIndex)
{
    // Steps over the old instance, which earlier draws may still read, and so must run before
    // instanceSize is replaced. The old bytes are not carried into the new layout.
    group.instancePosition += group.instanceSize;
    uint32_t offset = 0;
    for (Entry& entry : m_Entries)
    {
        if (entry.group != groupIndex)
            continue;
        // Registration order decides the offsets: sizes 64 and 80 land at 0 and 64 and make an
        // instance of 64 + 128 = 192 bytes.
        entry.offset = offset;
        offset += RoundUp(entry.size, kEntryAlignment);
    }
    group.instanceSize = offset;
    EnsureRoom(group);
    group.usedEnd = group.instancePosition + group.instanceSize;
    group.state = kGroupWritten;
}

uint8_t* MetalConstantBuffers::EntryTarget(const Group& group, const Entry& entry) const
{
    return group.contents + group.blockOffset + group.instancePosition + entry.offset;
}

// The first write after a registration or size change triggers the layout. A group not bound since
// its last write is overwritten in place without a comparison, so identical data still returns
// true there.
bool MetalConstantBuffers::WriteConstantBuffer(int32_t entryIndex, uint32_t offset, const void* data, uint32_t length)
{
    if (entryIndex < 0 || entryIndex >= static_cast<int32_t>(m_Entries.size()))
        return false;
    const Entry& entry = m_Entries[entryIndex];
    Group& group = m_Groups[entry.group];
    if (group.state == kGroupEmpty)
        return false;
    if (group.state == kGroupLayoutPending)
        LayOut(group, entry.group);
    // Nothing past the entry's bytes: its neighbours (or the end of the block) lie there.
    if (group.contents == nullptr || offset > entry.size || length > entry.size - offset)
        return false;
    uint8_t* target = EntryTarget(group, entry);
    if (IsBoundState(group.state))
    {
        if (length <= 64 && SmallBytesEqual(target + offset, data, length))
            return false;
        // Must be read before the position moves or EnsureRoom replaces the block, as it is the
        // source of the copy below.
        const uint8_t* oldInstance = group.contents + group.blockOffset + group.instancePosition;
        group.instancePosition += group.instanceSize;
        // Keeps the old block alive while its instance is copied into a new one.
        MetalRef<MTLBuffer> oldBuffer;
        // A commit sets blockSize to 0, so the first changing write to a bound group after it also
        // comes through here. EnsureRoom then restarts the position at 0.
        if (group.instancePosition + group.instanceSize > group.blockSize)
        {
            oldBuffer = group.buffer;
            EnsureRoom(group);
        }
        if (group.contents == nullptr)
            return false;
        uint8_t* instance = group.contents + group.blockOffset + group.instancePosition;
        // The whole instance is copied because the write may cover just part of one entry, while
        // the next draw reads the others at the same instance position.
        std::memcpy(instance, oldInstance, group.instanceSize);
        group.usedEnd = group.instancePosition + group.instanceSize;
        group.state = kGroupWritten;
        target = EntryTarget(group, entry);
    }
    if (length == 8)
        std::memcpy(target + offset, data, 8);
    else if (length == 4)
        std::memcpy(target + offset, data, 4);
    else
        std::memcpy(target + offset, data, length);
    return true;
}

void MetalConstantBuffers::UpdateSizes(const uint64_t* currentKeys, const uint64_t* newKeys, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t index = FindConstantBuffer(currentKeys[i]);
        if (index < 0)
            continue;
        Entry& entry = m_Entries[index];
        const uint32_t size = static_cast<uint32_t>(newKeys[i] >> 32);
        // Only the size half of the key changes. Later lookups must use the new key, while the
        // entry keeps its index and bind slots.
        entry.key = (entry.key & 0xFFFFFFFFu) | (static_cast<uint64_t>(size) << 32);
        entry.size = size;
        m_Groups[entry.group].state = kGroupLayoutPending;
    }
}

void MetalConstantBuffers::ClearEntries()
{
    m_Entries.clear();
    // Blocks and positions survive, so the next layout continues behind the last instance instead
    // of overwriting it.
    for (Group& group : m_Groups)
        group.state = kGroupEmpty;
    m_PerDrawEntry = m_StereoMatrixEntry = m_EyeIndexEntry = -1;
}

void MetalConstantBuffers::ResetForPrograms() { ClearEntries(); }

void MetalConstantBuffers::BindEntry(MTLRenderCommandEncoder* encoder, const Entry& entry) const
{
    const Group& group = m_Groups[entry.group];
    const uint64_t offset = group.blockOffset + group.instancePosition + entry.offset;
    if (entry.bindIndices[kShaderVertex] >= 0)
        MetalMessage(encoder, &MTLRenderCommandEncoder::setVertexBuffer, group.buffer.get(), offset,
                     static_cast<uint64_t>(entry.bindIndices[kShaderVertex]));
    if (entry.bindIndices[kShaderFragment] >= 0)
        MetalMessage(encoder, &MTLRenderCommandEncoder::setFragmentBuffer, group.buffer.get(), offset,
                     static_cast<uint64_t>(entry.bindIndices[kShaderFragment]));
}

void MetalConstantBuffers::BindWrittenGroups(MTLRenderCommandEncoder* encoder)
{
    // A message to nil does nothing: without an encoder only the states change.
    for (size_t i = 0; encoder != nullptr && i < m_Entries.size(); ++i)
    {
        const int32_t state = m_Groups[m_Entries[i].group].state;
        if (state == kGroupWritten || state == kGroupBoundStateLost)
            BindEntry(encoder, m_Entries[i]);
    }
    // A group still waiting for its layout stays so: its entries have no offsets yet.
    for (int32_t i = 0; i < 2; ++i)
    {
        // The per-draw group is left out: its entries may have been bound above, but its state
        // changes to bound in BindPerDrawGroup.
        if (m_Groups[i].state == kGroupWritten || m_Groups[i].state == kGroupBoundStateLost)
            m_Groups[i].state = kGroupBound;
    }
}

void MetalConstantBuffers::BindPerDrawGroup(MTLRenderCommandEncoder* encoder)
{
    Group& group = m_Groups[2];
    if (group.state == kGroupEmpty || group.state == kGroupBound)
        return;
    // Unlike BindWrittenGroups, this lays out a waiting group itself, so its entries have valid
    // offsets even if nothing was written.
    if (group.state == kGroupLayoutPending)
        LayOut(group, 2);
    for (int32_t index : {m_PerDrawEntry, m_EyeIndexEntry})
    {
        if (index >= 0)
            BindEntry(encoder, m_Entries[index]);
    }
    group.state = kGroupBound;
}

void MetalConstantBuffers::BindStageToCompute(MTLComputeCommandEncoder* encoder, int32_t stage)
{
    if (stage < 0 || stage >= kStageCount)
        return;
    for (const Entry& entry : m_Entries)
    {
        const Group& group = m_Groups[entry.group];
        // An entry's group is never empty, so waiting for a layout is the one state to skip. Group
        // states are not changed here.
        if (group.state == kGroupLayoutPending || entry.bindIndices[stage] < 0)
            continue;
        MetalMessage(encoder, &MTLComputeCommandEncoder::setBuffer, group.buffer.get(),
                     static_cast<uint64_t>(group.blockOffset + group.instancePosition + entry.offset),
                     static_cast<uint64_t>(entry.bindIndices[stage]));
    }
}

void MetalConstantBuffers::StartFrame()
{
    Group& first = m_Groups[0];
    first.instanceSize = 0;
    // Null contents force EnsureRoom to allocate even though an instance of size 0 would fit in
    // the old block.
    first.contents = nullptr;
    EnsureRoom(first);
    first.instancePosition = first.instanceSize = first.usedEnd = 0;
    for (int32_t i = 1; i < 3; ++i)
    {
        // These groups continue in their current block. The size is zeroed after the step so that
        // the next layout does not advance a second time.
        m_Groups[i].instancePosition += m_Groups[i].instanceSize;
        m_Groups[i].instanceSize = 0;
    }
    ClearEntries();
}

void MetalConstantBuffers::EndCommandBuffer()
{
    for (Group& group : m_Groups)
        group.blockSize = 0;
}

void MetalConstantBuffers::InvalidateBindings()
{
    for (Group& group : m_Groups)
    {
        // A lost binding still counts as used, so a changing write copies the instance. Written
        // groups need no mark, as they are bound next time anyway.
        if (group.state == kGroupBound)
            group.state = kGroupBoundStateLost;
    }
}

const uint8_t* MetalConstantBuffers::GetInstanceBytes(int32_t group) const
{
    const Group& g = m_Groups[group];
    return g.contents != nullptr ? g.contents + g.blockOffset + g.instancePosition : nullptr;
}

void MetalConstantBuffers::SaveGroups()
{
    for (int32_t i = 0; i < 3; ++i)
    {
        const Group& group = m_Groups[i];
        const bool used = group.state >= kGroupWritten && group.contents != nullptr;
        // Keeps a pointer and a size, not a copy of the bytes, and holds no reference to the
        // buffer: the memory must stay alive until RestoreGroups.
        m_Saved[i] = used ? SavedGroup{GetInstanceBytes(i), group.instanceSize} : SavedGroup{};
    }
}

void MetalConstantBuffers::RestoreGroups()
{
    for (int32_t i = 0; i < 3; ++i)
    {
        Group& group = m_Groups[i];
        const SavedGroup saved = m_Saved[i];
        // Cleared before the checks, so a skipped group is not restored by a later call.
        m_Saved[i] = SavedGroup{};
        if (saved.bytes == nullptr || saved.size != group.instanceSize)
            continue;
        if (group.state == kGroupLayoutPending)
            LayOut(group, static_cast<uint32_t>(i));
        uint8_t* instance =
            group.contents != nullptr ? group.contents + group.blockOffset + group.instancePosition : nullptr;
        // If no write moved the group on, source and target are the same bytes and there is
        // nothing to copy.
        if (instance != nullptr && instance != saved.bytes)
            std::memcpy(instance, saved.bytes, saved.size);
    }
}

void MetalConstantBuffers::WriteStereoEyeIndex(MTLRenderCommandEncoder* encoder, int32_t eye, bool toggled,
                                               const uint8_t* stereoBlock)
{
    const int32_t index = eye == 2 ? 0 : eye;
    // Without an eye-index entry the index is -1 and the write returns false, which is harmless
    // here.
    WriteConstantBuffer(m_EyeIndexEntry, 0, &index, sizeof(index));
    if (toggled)
    {
        BindPerDrawGroup(encoder);
        return;
    }
    if (m_StereoMatrixEntry >= 0 && stereoBlock != nullptr)
    {
        for (uint32_t e = 0; e < 2; ++e)
        {
            for (uint32_t i = 0; i < 8; ++i)
            {
                // Eight pairs of 64-byte pieces, one per eye, fill bytes 0 to 1023; the last
                // starts at 128 * 7 + 64 = 960. Pieces of 64 bytes still pass through the
                // comparison for small writes, so an unchanged block does not cost a new instance
                // after a draw.
                const uint32_t at = 128 * i + 64 * e;
                WriteConstantBuffer(m_StereoMatrixEntry, at, stereoBlock + at, 64);
            }
            // Eye 0 writes at 1024 and 1056, eye 1 at 1040 and 1072, which ends the block at 1088.
            for (uint32_t at : {1024 + 16 * e, 1056 + 16 * e})
                WriteConstantBuffer(m_StereoMatrixEntry, at, stereoBlock + at, 16);
        }
    }
    BindWrittenGroups(encoder);
}

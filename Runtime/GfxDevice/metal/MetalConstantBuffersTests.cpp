/*
 * Checks where constant writes land as draws, commits and frames go by. The first group of tests
 * drives a manager directly over its own scratch buffer and binds without an encoder, so it
 * observes states, positions and stored bytes. The last two go through a whole device and compare
 * the recorded encoder calls with the expected offsets and slots. Expected positions follow from
 * entry sizes rounded up to 64 bytes.
 */
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/Shaders/StereoConstantBuffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Size in the high word, name id in the low one. The 80-byte buffer is the one that needs two
// 64-byte steps.
constexpr uint64_t kMatrixKey = (64ull << 32) | 11;
constexpr uint64_t kColorKey = (16ull << 32) | 12;
constexpr uint64_t kWideKey = (80ull << 32) | 13;

// The scratch buffer is given the address of the retired list and the manager a raw pointer to the
// scratch buffer, so the members are declared in the order in which they depend on each other.
class MetalConstants : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Configuration and frame counters are global, so they are reset to give each test the
        // same starting point.
        ResetMetalSystemConfiguration();
        ResetMetalFrameIndices();
        IncrementMetalCurrentFrame();
        device = MTLCreateSystemDefaultDevice();
        scratch = std::make_unique<MetalScratchBuffer>(device.get(), &retired, 0, 4194304, 16, 4);
        constants = std::make_unique<MetalConstantBuffers>(scratch.get());
    }
    void TearDown() override
    {
        // The manager goes first because it refers to the scratch buffer and holds references to
        // its Metal buffers.
        constants.reset();
        scratch.reset();
        // Moves the completed frame far beyond the single frame begun in SetUp before the retired
        // entries are released.
        SetMetalCompletedFrame(1 << 20);
        ReleaseRetiredScratchEntries(retired, true);
    }

    // A "draw": the groups written so far are bound (no encoder: the binding calls go to nil).
    void Draw() { constants->BindWrittenGroups(nullptr); }
    uint32_t Position(int32_t group = 0) const { return constants->GetGroup(group).instancePosition; }

    MetalRef<MTLDevice> device;
    MetalRetiredScratchList retired;
    std::unique_ptr<MetalScratchBuffer> scratch;
    std::unique_ptr<MetalConstantBuffers> constants;
};

// Groups are laid out independently and only when first written: the two entries of group 0 get
// offsets while the per-instance entry in group 1 keeps waiting.
TEST_F(MetalConstants, EntriesAreLaidOutInSixtyFourByteStepsPerGroup)
{
    constants->RegisterConstantBuffer(kMatrixKey, 64, false, kShaderVertex, 0);
    constants->RegisterConstantBuffer(kWideKey, 80, false, kShaderFragment, 1);
    constants->RegisterConstantBuffer(kColorKey, 16, true, kShaderVertex, 2);
    // The same key in another stage only adds its bind index.
    constants->RegisterConstantBuffer(kMatrixKey, 64, false, kShaderFragment, 3);
    ASSERT_EQ(constants->GetEntryCount(), 3u);
    EXPECT_EQ(constants->GetEntry(0).bindIndices[kShaderFragment], 3);
    EXPECT_EQ(constants->GetEntry(2).group, 1u);
    EXPECT_EQ(constants->GetGroup(0).state, MetalConstantBuffers::kGroupLayoutPending);

    const float value = 2.0f;
    // Writing entry 1 lays out the whole of group 0: the matrix takes bytes 0 to 63 and the wide
    // buffer starts at 64, rounded up from 80 to 128 bytes.
    ASSERT_TRUE(constants->WriteConstantBuffer(1, 4, &value, 4));
    EXPECT_EQ(constants->GetEntry(1).offset, 64u);
    EXPECT_EQ(constants->GetGroup(0).instanceSize, 64u + 128u);
    EXPECT_EQ(constants->GetGroup(0).state, MetalConstantBuffers::kGroupWritten);
    EXPECT_GE(constants->GetGroup(0).blockSize, MetalConstantBuffers::kBlockSize);
    EXPECT_EQ(constants->GetGroup(0).blockOffset % 64, 0u);
    float stored;
    // Entry offset 64 plus write offset 4, counted from the start of the instance.
    std::memcpy(&stored, constants->GetInstanceBytes(0) + 64 + 4, 4);
    EXPECT_EQ(stored, 2.0f);
    // Group 1 was not written: still waiting for its layout.
    EXPECT_EQ(constants->GetGroup(1).state, MetalConstantBuffers::kGroupLayoutPending);
    EXPECT_EQ(constants->FindConstantBuffer(kColorKey), 2);
    // This key has name id 13 with a size of 16. Id 13 is registered with 80 bytes, so the lookup
    // must fail on the size.
    EXPECT_EQ(constants->FindConstantBuffer(kColorKey + 1), -1);
}

// Follows one group through a draw: an unchanged write stays at position 0, the first changed one
// moves to 128, and the next stays there because no draw has used the new instance yet.
TEST_F(MetalConstants, AMatrixWrittenTwiceBetweenDrawsCopiesTheInstanceOnce)
{
    constants->RegisterConstantBuffer(kMatrixKey, 64, false, kShaderVertex, 0);
    constants->RegisterConstantBuffer(kColorKey, 16, false, kShaderFragment, 1);
    std::vector<uint8_t> first(64, 1), second(64, 2);
    const uint8_t color[16] = {9, 9, 9, 9};
    ASSERT_TRUE(constants->WriteConstantBuffer(0, 0, first.data(), 64));
    ASSERT_TRUE(constants->WriteConstantBuffer(1, 0, color, 16));
    Draw();
    // Taken before the changing write, this keeps pointing at the instance the draw used.
    const uint8_t* drawn = constants->GetInstanceBytes(0);
    EXPECT_EQ(Position(), 0u);

    // Unchanged after the draw: dropped.
    EXPECT_FALSE(constants->WriteConstantBuffer(0, 0, first.data(), 64));
    EXPECT_EQ(Position(), 0u);
    // Changed: one copy of the whole instance, then written in place.
    ASSERT_TRUE(constants->WriteConstantBuffer(0, 0, second.data(), 64));
    // Two entries of 64 bytes each after rounding make an instance of 128 bytes.
    EXPECT_EQ(Position(), 128u);
    // Identical data, yet the result is true: comparison happens only for a bound group, and the
    // copy has just put this one back into the written state.
    ASSERT_TRUE(constants->WriteConstantBuffer(0, 0, second.data(), 64));
    EXPECT_EQ(Position(), 128u);
    // The drawn instance keeps its values; the copy carries the colour along.
    EXPECT_EQ(drawn[0], 1);
    EXPECT_EQ(constants->GetInstanceBytes(0)[0], 2);
    EXPECT_EQ(constants->GetInstanceBytes(0)[64], 9);
}

// The comparison stops at 64 bytes, so 65 identical bytes still cost a new instance. The 80-byte
// entry rounds to 128, which is the new position.
TEST_F(MetalConstants, AWriteOfMoreThanSixtyFourBytesAfterADrawAlwaysCopies)
{
    constants->RegisterConstantBuffer(kWideKey, 80, false, kShaderVertex, 0);
    std::vector<uint8_t> bytes(65, 7);
    ASSERT_TRUE(constants->WriteConstantBuffer(0, 0, bytes.data(), 65));
    Draw();
    ASSERT_TRUE(constants->WriteConstantBuffer(0, 0, bytes.data(), 65));
    EXPECT_EQ(Position(), 128u);
    // Writes past the entry's bytes are refused.
    EXPECT_FALSE(constants->WriteConstantBuffer(0, 16, bytes.data(), 65));
    // Offset 81 already lies past the entry, so this is refused before any remaining length is
    // computed.
    EXPECT_FALSE(constants->WriteConstantBuffer(0, 81, bytes.data(), 1));
}

TEST_F(MetalConstants, InstancesPastTheBlockAndWritesAfterACommitTakeNewBlocks)
{
    constants->RegisterConstantBuffer(kMatrixKey, 64, false, kShaderVertex, 0);
    std::vector<uint8_t> matrix(64, 0);
    ASSERT_TRUE(constants->WriteConstantBuffer(0, 0, matrix.data(), 64));
    const MTLBuffer* firstBuffer = constants->GetGroup(0).buffer.get();
    const uint32_t firstOffset = constants->GetGroup(0).blockOffset;
    // 4096 instances of 64 bytes fill the 256 KiB block; the next one starts a new block.
    for (uint32_t i = 1; i <= MetalConstantBuffers::kBlockSize / 64; ++i)
    {
        Draw();
        // The data has to differ from the previous pass, or the write would be dropped as
        // unchanged and return false.
        matrix[0] = static_cast<uint8_t>(i);
        matrix[1] = static_cast<uint8_t>(i >> 8);
        ASSERT_TRUE(constants->WriteConstantBuffer(0, 0, matrix.data(), 64));
    }
    EXPECT_EQ(Position(), 0u);
    EXPECT_NE(constants->GetGroup(0).blockOffset, firstOffset);
    EXPECT_EQ(constants->GetGroup(0).buffer.get(), firstBuffer); // carved from the same scratch buffer
    EXPECT_EQ(constants->GetInstanceBytes(0)[0], 0);
    // The last pass is 4096 = 16 * 256, so the low byte is 0 and the high byte 16.
    EXPECT_EQ(constants->GetInstanceBytes(0)[1], 16);

    // Written but not bound: a commit leaves the block in use.
    constants->EndCommandBuffer();
    const uint32_t offsetBeforeCommit = constants->GetGroup(0).blockOffset;
    matrix[0] = 0xEE;
    ASSERT_TRUE(constants->WriteConstantBuffer(0, 0, matrix.data(), 64));
    Draw();
    constants->EndCommandBuffer();
    matrix[0] = 0xEF;
    // The group is bound now and the commit has set its block size to 0, so this write finds no
    // room and takes another block, although the old one was barely used.
    ASSERT_TRUE(constants->WriteConstantBuffer(0, 0, matrix.data(), 64));
    EXPECT_NE(constants->GetGroup(0).blockOffset, offsetBeforeCommit);
    EXPECT_EQ(Position(), 0u);
    EXPECT_EQ(constants->GetInstanceBytes(0)[0], 0xEF);
}

// Covers two interruptions of a bound group: lost encoder state, which needs a new bind but no new
// data, and an internal clear that overwrites the constants between saving and restoring.
TEST_F(MetalConstants, LostBindingsAreBoundAgainAndTheClearPutsBackTheValues)
{
    constants->RegisterConstantBuffer(kMatrixKey, 64, false, kShaderVertex, 0);
    std::vector<uint8_t> matrix(64, 5);
    ASSERT_TRUE(constants->WriteConstantBuffer(0, 0, matrix.data(), 64));
    Draw();
    constants->InvalidateBindings();
    EXPECT_EQ(constants->GetGroup(0).state, MetalConstantBuffers::kGroupBoundStateLost);
    // Unchanged data is still dropped: the instance the lost binding named is intact.
    EXPECT_FALSE(constants->WriteConstantBuffer(0, 0, matrix.data(), 64));
    Draw();
    EXPECT_EQ(constants->GetGroup(0).state, MetalConstantBuffers::kGroupBound);

    // Remembers the instance at position 0. The clear's write below moves on to position 64, which
    // leaves the saved bytes intact as the source for the restore.
    constants->SaveGroups();
    std::vector<uint8_t> clearMatrix(64, 0xC0);
    ASSERT_TRUE(constants->WriteConstantBuffer(0, 0, clearMatrix.data(), 64));
    constants->RestoreGroups();
    EXPECT_EQ(constants->GetInstanceBytes(0)[0], 5);

    constants->ResetForPrograms();
    EXPECT_EQ(constants->GetEntryCount(), 0u);
    // Index 0 no longer names an entry, so the range check refuses the write.
    EXPECT_FALSE(constants->WriteConstantBuffer(0, 0, matrix.data(), 64));
}

// Group 0 changes blocks at a new frame, while the per-instance group stays in its block and steps
// over its last instance, here from 0 to 64.
TEST_F(MetalConstants, StartFrameTakesAFreshBlockAndMovesThePerInstanceGroupOn)
{
    constants->RegisterConstantBuffer(kColorKey, 16, true, kShaderVertex, 0);
    const uint8_t color[16] = {1};
    ASSERT_TRUE(constants->WriteConstantBuffer(0, 0, color, 16));
    EXPECT_EQ(constants->GetGroup(1).instanceSize, 64u);
    // Group 0 has a block although nothing was registered in it, because the constructor already
    // starts a frame.
    const uint32_t groupZeroBlock = constants->GetGroup(0).blockOffset;
    constants->StartFrame();
    EXPECT_EQ(constants->GetGroup(1).instancePosition, 64u);
    // The size is zero after the step, so the next layout starts at 64 and not at 128.
    EXPECT_EQ(constants->GetGroup(1).instanceSize, 0u);
    EXPECT_NE(constants->GetGroup(0).blockOffset, groupZeroBlock);
    EXPECT_EQ(constants->GetEntryCount(), 0u);
    for (int32_t g = 0; g < 3; ++g)
        EXPECT_EQ(constants->GetGroup(g).state, MetalConstantBuffers::kGroupEmpty);
}
} // namespace

// On the device: the operations reach the manager and the binding calls reach the encoder.
TEST_F(MetalDevice, ConstantBuffersAreWrittenByKeyAndBoundAtTheirOffsets)
{
    Create();
    device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    MetalConstantBuffers& constants = device->GetConstantBuffers();
    constants.RegisterConstantBuffer(kMatrixKey, 64, false, kShaderVertex, 2);
    constants.RegisterConstantBuffer(kColorKey, 16, false, kShaderFragment, 4);
    std::vector<uint8_t> matrix(64, 3);
    // Name id 11 and a length of 64 together form the key of the registered matrix.
    device->UpdateConstantBuffer(11, matrix.data(), 64);
    device->UpdateConstantBuffer(11, matrix.data(), 32); // another key: no entry
    EXPECT_EQ(constants.GetGroup(0).state, MetalConstantBuffers::kGroupWritten);
    constants.BindWrittenGroups(Encoder());
    const uint32_t base = constants.GetGroup(0).blockOffset;
    const MetalRecordedCall* vertex = Encoder()->LastCall("setVertexBuffer:offset:atIndex:");
    const MetalRecordedCall* fragment = Encoder()->LastCall("setFragmentBuffer:offset:atIndex:");
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(fragment, nullptr);
    // The arguments compared are the offset and the slot. The matrix is the first entry of the
    // first instance, so its offset is the block's own start; the colour follows one 64-byte step
    // later.
    EXPECT_EQ(vertex->arguments, (std::vector<int64_t>{base, 2}));
    EXPECT_EQ(fragment->arguments, (std::vector<int64_t>{base + 64, 4}));
    EXPECT_EQ(constants.GetInstanceBytes(0)[63], 3);

    // A new size lays the group out again; a state reset marks the binding lost.
    const uint64_t current = kColorKey;
    // Same name id as the colour buffer, with the size in the high word raised from 16 to 32.
    const uint64_t grown = (32ull << 32) | 12;
    device->UpdateConstantBufferSizes(&current, &grown, 1, 1);
    EXPECT_EQ(constants.GetEntry(1).size, 32u);
    EXPECT_EQ(constants.GetGroup(0).state, MetalConstantBuffers::kGroupLayoutPending);
    device->InvalidateState();
    // Invalidation marks bound groups alone, so a group waiting for its layout must not turn into
    // one with a lost binding.
    EXPECT_EQ(constants.GetGroup(0).state, MetalConstantBuffers::kGroupLayoutPending);

    // A bound group laid out again is not bound before its layout: no offsets exist yet.
    const size_t calls = Encoder()->RecordedCalls().size();
    constants.BindWrittenGroups(Encoder());
    EXPECT_EQ(Encoder()->RecordedCalls().size(), calls);
    EXPECT_EQ(constants.GetGroup(0).state, MetalConstantBuffers::kGroupLayoutPending);
}

TEST_F(MetalDevice, TheEyeIndexGoesIntoThePerDrawGroup)
{
    Create();
    device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    MetalConstantBuffers& constants = device->GetConstantBuffers();
    // Has to come before the registration, which compares the key with this table to recognise the
    // eye-index buffer.
    InitializeStereoConstantBuffers();
    const StereoConstantBufferInfo& eyeIndex = GetStereoConstantBuffers()[kStereoEyeIndex];
    ASSERT_GE(eyeIndex.nameId, 0);
    // Not flagged per-instance; the matching name and size alone send the entry to group 2.
    constants.RegisterConstantBuffer(MakeConstantBufferKey(eyeIndex.nameId, eyeIndex.size), eyeIndex.size, false,
                                     kShaderVertex, 5);
    EXPECT_EQ(constants.GetEyeIndexEntry(), 0);
    EXPECT_EQ(constants.GetEntry(0).group, 2u);
    // Eye 2 must be stored as 0. The toggle selects the path that binds just the per-draw group,
    // which is why its state is bound afterwards.
    device->SetStereoEyeIndex(2, true);
    // Starts at a value that neither write stores, so the check cannot pass on the initial value.
    int32_t written = -1;
    std::memcpy(&written, constants.GetInstanceBytes(2), 4);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(constants.GetGroup(2).state, MetalConstantBuffers::kGroupBound);
    const MetalRecordedCall* bound = Encoder()->LastCall("setVertexBuffer:offset:atIndex:");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->arguments[1], 5);
    device->SetStereoEyeIndex(1, true);
    // The instance bytes are fetched again: the group was bound, so changing the index from 0 to 1
    // moved it to a new instance.
    std::memcpy(&written, constants.GetInstanceBytes(2), 4);
    EXPECT_EQ(written, 1);
}

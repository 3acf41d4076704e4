/*
 * Pins the byte layout of the memory images of a controller state, a value array and an avatar
 * state, and shows that a controller image works wherever it is copied. A fixture builds the
 * controller state from plain members and the writer turns it into bytes. The tests then compare
 * those bytes with a hand-built image, read them through the record types in shifted copies, or
 * match them with the block that the clone function returns. Each test has its own buffer and
 * writer, so positions in an image count from 0.
 */
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/RuntimeStateImages.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace vintral;

namespace
{
std::vector<uint8_t> Image(const OffsetBlobWriter::Buffer& buffer)
{
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size());
}

// Goes through memcpy because a byte position in the vector need not suit T's alignment. Nothing
// checks the range: at + sizeof(T) must not pass the vector's size. Callers name T explicitly,
// since a plain literal such as 2 would otherwise choose the width.
template <typename T> void Put(std::vector<uint8_t>& bytes, size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// Two state machines of one motion set each, three layers, an empty value array.
struct ControllerState
{
    // The state refers to sibling members, so nothing here is freed, and the object has to outlive
    // every use of state.
    StateMachineRuntimeState machines[2];
    float autoWeights[2] = {0.5f, 0.75f};
    OffsetPtr<StateMachineRuntimeState> machinePointers[2];
    float layerWeights[3] = {1.0f, 0.5f, 0.25f};
    ValueArray values;
    ControllerRuntimeState state;

    ControllerState()
    {
        for (int i = 0; i < 2; ++i)
        {
            machines[i].m_MotionSetCount = 1;
            machines[i].m_MotionSetAutoWeightArray.Set(&autoWeights[i]);
            machinePointers[i].Set(&machines[i]);
        }
        // The machines differ in index and flags, so an image with the two swapped would not
        // match.
        machines[0].m_CurrentStateIndex = 3;
        machines[0].m_TransitionTime = 0.25f;
        machines[0].m_InTransition = true;
        machines[1].m_CurrentStateIndex = 1;
        machines[1].m_ResetPlayableGraph = true;
        state.m_StateMachineCount = 2;
        state.m_StateMachineMemory.Set(machinePointers);
        state.m_LayerCount = 3;
        state.m_LayerWeights.Set(layerWeights);
        state.m_Values.Set(&values);
        state.m_FirstEval = 1;
        state.m_InPlayback = true;
    }
};

// Fills the fields that both expected machines have in common; bytes not put stay 0. weightsOffset
// counts from the field at base + 8, not from base. The fixture does not set the values at 32, 36
// and 40, so they are the record's defaults.
void PutMachine(std::vector<uint8_t>& bytes, size_t base, int64_t weightsOffset, uint32_t current)
{
    Put<uint32_t>(bytes, base, 1);
    Put<int64_t>(bytes, base + 8, weightsOffset);
    Put<uint32_t>(bytes, base + 16, current);
    Put<int32_t>(bytes, base + 32, -1);
    Put<int32_t>(bytes, base + 36, -1);
    Put<uint32_t>(bytes, base + 40, 1);
}
} // namespace

TEST(RuntimeStateImages, ControllerStateImagesByteForByte)
{
    ControllerState c;
    OffsetBlobWriter::Buffer buffer;
    OffsetBlobWriter writer(buffer, 0, kMemoryImagePlatform);
    WriteControllerRuntimeStateImage(c.state, writer);
    EXPECT_EQ(MeasureControllerRuntimeState(), 48);

    // Controller 0-48, offsets 48-64, machine 64-184 and its weight 184-188, machine 192-312
    // and its weight 312-316, layer weights 316-328, value array 328-424.
    std::vector<uint8_t> expected(424, 0);
    Put<uint32_t>(expected, 0, 2);
    // An offset is the target's position minus the field's own position: the field at 8 stores 40
    // to reach the pointer array at 48.
    Put<int64_t>(expected, 8, 48 - 8);
    Put<uint32_t>(expected, 16, 3);
    Put<int64_t>(expected, 24, 316 - 24);
    Put<int64_t>(expected, 32, 328 - 32);
    Put<int32_t>(expected, 40, 1);
    Put<uint8_t>(expected, 44, 1);
    Put<int64_t>(expected, 48, 64 - 48);
    Put<int64_t>(expected, 56, 192 - 56);
    // This machine's weights field is at 72 and its weight at 184, so the offset is 112. The
    // second machine also gets 112 (312 - 200), because each weight directly follows its 120-byte
    // record.
    PutMachine(expected, 64, 184 - 72, 3);
    Put<float>(expected, 64 + 100, 0.25f);
    Put<uint8_t>(expected, 64 + 113, 1);
    Put<float>(expected, 184, 0.5f);
    // Starts at 192 although the first weight ends at 188, because the record contains 8-byte
    // offsets and is aligned to 8. The four bytes between are compared as well and must be 0.
    PutMachine(expected, 192, 312 - 200, 1);
    Put<uint8_t>(expected, 192 + 118, 1);
    Put<float>(expected, 312, 0.75f);
    Put<float>(expected, 316, 1.0f);
    Put<float>(expected, 320, 0.5f);
    Put<float>(expected, 324, 0.25f);
    const std::vector<uint8_t> image = Image(buffer);
    // A size mismatch ends the test here; with a longer image the loop below would index past the
    // end of expected.
    ASSERT_EQ(image.size(), expected.size());
    for (size_t i = 0; i < image.size(); ++i)
        EXPECT_EQ(int(image[i]), int(expected[i])) << "byte " << i;
}

TEST(RuntimeStateImages, AnImageResolvesInsideAnyCopy)
{
    ControllerState c;
    OffsetBlobWriter::Buffer buffer;
    OffsetBlobWriter writer(buffer, 0, kMemoryImagePlatform);
    WriteControllerRuntimeStateImage(c.state, writer);
    const size_t size = buffer.size();
    for (size_t shift : {size_t(0), size_t(16), size_t(48)})
    {
        // aligned_alloc wants a size that is a multiple of the alignment, and 1024 has room for
        // the largest shift plus the image (48 + 424 = 472).
        uint8_t* block = static_cast<uint8_t*>(std::aligned_alloc(16, 1024));
        uint8_t* copy = block + shift;
        std::memcpy(copy, buffer.data(), size);
        // A half-open range check. An offset that led back to the writer's buffer or to c would
        // fail it, even though the values found there would be equal.
        auto inside = [&](const void* p) { return p >= copy && static_cast<const uint8_t*>(p) < copy + size; };
        const ControllerRuntimeState& state = *reinterpret_cast<const ControllerRuntimeState*>(copy);
        ASSERT_TRUE(inside(state.m_StateMachineMemory.Get()));
        for (uint32_t i = 0; i < 2; ++i)
        {
            const StateMachineRuntimeState* machine = state.m_StateMachineMemory[i].Get();
            ASSERT_TRUE(inside(machine));
            ASSERT_TRUE(inside(machine->m_MotionSetAutoWeightArray.Get()));
            EXPECT_EQ(machine->m_MotionSetAutoWeightArray[0], c.autoWeights[i]);
            EXPECT_EQ(machine->m_CurrentStateIndex, c.machines[i].m_CurrentStateIndex);
        }
        ASSERT_TRUE(inside(state.m_LayerWeights.Get()));
        EXPECT_EQ(state.m_LayerWeights[2], 0.25f);
        ASSERT_TRUE(inside(state.m_Values.Get()));
        EXPECT_EQ(state.m_Values->m_FloatCount, 0u);
        // An array without elements is stored as offset 0, which reads as null.
        EXPECT_TRUE(state.m_Values->m_BoolValues.IsNull());
        std::free(block);
    }
}

TEST(RuntimeStateImages, ValueArrayImages)
{
    memory::RecordingAllocator allocator;
    ValueArrayConstant* constant = NewValueArrayConstant(kBoolType, 5, allocator);
    // Two of the five bool entries are retyped before NewValueArray sizes its arrays from them,
    // which leaves one integer, one position and three bools.
    constant->m_ValueArray[0].m_Type = kIntType;
    constant->m_ValueArray[1].m_Type = kPositionType;
    ValueArray* values = NewValueArray(*constant, allocator);
    values->m_IntValues[0] = 7;
    values->m_BoolValues[1] = true;
    values->m_PositionValues[0] = float3(1, 2, 3);
    OffsetBlobWriter::Buffer buffer;
    OffsetBlobWriter writer(buffer, 0, kMemoryImagePlatform);
    WriteMemoryImage(*values, writer);
    // Record 0-96, the position 96-112, the integer 112-116, three bools 116-119, no padding.
    const std::vector<uint8_t> image = Image(buffer);
    ASSERT_EQ(image.size(), 119u);
    float position[4];
    // A position takes 16 bytes in the image, with 0 as its fourth float, so four floats are read
    // although three were set.
    std::memcpy(position, image.data() + 96, sizeof(position));
    EXPECT_EQ(position[1], 2.0f);
    EXPECT_EQ(position[3], 0.0f);
    int32_t integer;
    std::memcpy(&integer, image.data() + 112, sizeof(integer));
    EXPECT_EQ(integer, 7);
    EXPECT_EQ(image[116], 0);
    EXPECT_EQ(image[117], 1);
    int64_t boolOffset;
    std::memcpy(&boolOffset, image.data() + 88, sizeof(boolOffset));
    // The bool offset is the last field of the 96-byte record, so 28 stored at 88 leads to byte
    // 116.
    EXPECT_EQ(boolOffset, 116 - 88);
    FreeValueArray(values, allocator);
    FreeValueArrayConstant(constant, allocator);
}

TEST(RuntimeStateImages, ACloneIsTheImageInOneAlignedBlockOfTheAllocator)
{
    ControllerState c;
    OffsetBlobWriter::Buffer buffer;
    OffsetBlobWriter writer(buffer, 0, kMemoryImagePlatform);
    WriteControllerRuntimeStateImage(c.state, writer);
    const std::vector<uint8_t> image = Image(buffer);

    memory::RecordingAllocator allocator;
    size_t size = 0;
    void* block = CloneControllerRuntimeState(c.state, allocator, size);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(size, image.size());
    // A single request means that cloning takes no scratch memory from this allocator.
    ASSERT_EQ(allocator.requests.size(), 1u);
    EXPECT_EQ(allocator.requests[0].size, image.size());
    EXPECT_EQ(allocator.requests[0].alignment, 16u);
    EXPECT_EQ(std::memcmp(block, image.data(), size), 0);
    const auto& clone = *static_cast<const ControllerRuntimeState*>(block);
    EXPECT_EQ(clone.m_LayerWeights[1], 0.5f) << "the clone's offsets resolve inside it";

    AvatarRuntimeState avatar;
    avatar.m_PivotWeight = 0.25f;
    void* avatarBlock = CloneAvatarRuntimeState(avatar, allocator, size);
    ASSERT_NE(avatarBlock, nullptr);
    EXPECT_EQ(size, 176u);
    EXPECT_EQ(static_cast<const AvatarRuntimeState*>(avatarBlock)->m_PivotWeight, 0.25f);

    // A failed allocation gives no block and no size.
    allocator.failFrom = 0;
    EXPECT_EQ(CloneControllerRuntimeState(c.state, allocator, size), nullptr);
    // size still held 176 from the avatar clone, so 0 shows that the failing call writes it.
    EXPECT_EQ(size, 0u);
}

TEST(RuntimeStateImages, AvatarStateImage)
{
    AvatarRuntimeState state;
    state.m_LeftFootX.t = float3(1, 2, 3);
    state.m_Pivot = float3(4, 5, 6);
    OffsetBlobWriter::Buffer buffer;
    OffsetBlobWriter writer(buffer, 0, kMemoryImagePlatform);
    WriteAvatarRuntimeStateImage(state, writer);
    EXPECT_EQ(MeasureAvatarRuntimeState(), 176);
    // The avatar record has no references, so the image is as long as the record. Its last fields
    // are a float and two bools, so the 176 bytes include padding up to the alignment of 16.
    ASSERT_EQ(buffer.size(), 176u);
    AvatarRuntimeState read;
    std::memcpy(static_cast<void*>(&read), buffer.data(), sizeof(read));
    EXPECT_EQ(read.m_LeftFootX.t, float4(1, 2, 3, 0));
    EXPECT_EQ(read.m_AvatarX.q, float4(0, 0, 0, 1));
    EXPECT_EQ(read.m_Pivot, float4(4, 5, 6, 0));
    EXPECT_EQ(read.m_PivotWeight, 0.5f);
    EXPECT_TRUE(read.m_FirstEval);
    EXPECT_FALSE(read.m_SkeletonPoseOutputReady);
}

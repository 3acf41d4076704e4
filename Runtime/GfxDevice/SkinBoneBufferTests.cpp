/*
 * Runs bone buffer updates against a recording device, then checks the calls it logged, the buffer
 * description and the bytes that arrived.
 */
#include "Runtime/GfxDevice/SkinBoneBuffer.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class SkinBoneBufferTest : public testing::Test
{
  protected:
    size_t Count(const char* name) const { return device->GetCallsNamed(name).size(); }

    // A pose record of n bones whose matrices carry their bone number; the device takes it.
    SkinMeshInfo* Pose(uint32_t bones)
    {
        // Kept in the fixture because the device takes the pose; tests compare the buffer with
        // this copy of the latest one.
        matrices.assign(bones, Matrix4x4f());
        // Bone 0 is filled with byte 1, bone 1 with byte 2 and so on, so a misplaced matrix shows
        // up in the comparison.
        for (uint32_t i = 0; i < bones; ++i)
            std::memset(&matrices[i], static_cast<int>(i + 1), sizeof(Matrix4x4f));
        SkinMeshInfo* pose = CreateSkinMeshInfo(static_cast<int32_t>(bones), 0);
        // CreateSkinMeshInfo uses the count only to size the block, so it has to be stored here.
        pose->boneCount = static_cast<int32_t>(bones);
        std::copy(matrices.begin(), matrices.end(), pose->boneMatrices);
        return pose;
    }
    const RecordingGfxBuffer& Buffer(const SkinBoneBuffer& bones)
    {
        return *static_cast<const RecordingGfxBuffer*>(bones.GetBuffer());
    }

    // Outlives the buffers local to each test, whose destructors still call the device.
    ScopedMainRecordingDevice device;
    std::vector<Matrix4x4f> matrices;
};

TEST_F(SkinBoneBufferTest, SameBoneCountCreatesOnceAndWritesTwice)
{
    SkinBoneBuffer bones;
    bones.Update(Pose(30));
    GfxBuffer* first = bones.GetBuffer();
    bones.Update(Pose(30));
    EXPECT_EQ(bones.GetBuffer(), first);
    EXPECT_EQ(Count("CreateBuffer"), 1u);
    // The second update reuses the buffer but must still upload.
    EXPECT_EQ(Count("SetComputeBufferData"), 2u);
    const GfxBufferDesc& desc = Buffer(bones).desc;
    EXPECT_EQ(desc.size, 1920u);
    EXPECT_EQ(desc.target, kGfxBufferTargetStructured);
    EXPECT_EQ(desc.usageMode, 0);
    EXPECT_EQ(desc.stride, 64);
    EXPECT_GT(desc.bufferID, 0);
    EXPECT_EQ(std::memcmp(Buffer(bones).bytes.data(), matrices.data(), 1920), 0);
}

TEST_F(SkinBoneBufferTest, ANewBoneCountReplacesTheBuffer)
{
    SkinBoneBuffer bones;
    bones.Update(Pose(30));
    // Copied by value, because the next update deletes the buffer it is read from.
    const int32_t firstId = Buffer(bones).desc.bufferID;
    bones.Update(Pose(31));
    EXPECT_EQ(Count("CreateBuffer"), 2u);
    EXPECT_EQ(Count("DeleteBuffer"), 1u);
    EXPECT_EQ(bones.GetBoneCount(), 31u);
    EXPECT_EQ(Buffer(bones).desc.size, 1984u);
    EXPECT_NE(Buffer(bones).desc.bufferID, firstId);
    EXPECT_EQ(std::memcmp(Buffer(bones).bytes.data(), matrices.data(), 1984), 0);
}

TEST_F(SkinBoneBufferTest, ReleasingTwiceDeletesOnce)
{
    {
        // The inner scope runs the destructor before the count is read, so three releases must
        // yield one delete.
        SkinBoneBuffer bones;
        bones.Update(Pose(2));
        bones.Release();
        EXPECT_EQ(bones.GetBuffer(), nullptr);
        bones.Release();
    }
    EXPECT_EQ(Count("DeleteBuffer"), 1u);
}
} // namespace

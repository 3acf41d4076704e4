/*
 * Checks the shared stereo code by the calls it makes on its back-end and the state it leaves
 * behind. The fixture's device is initialised on a recording back-end, which keeps matrix uploads
 * in one list and writes its other requests as text to a second. A test typically clears the list
 * it will compare, acts on the device and then expects exact entries in order. Clearing one list
 * leaves the other as it was.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A back-end that logs what the shared stereo code asks of it.
class LoggingStereoImpl final : public ISinglePassStereoImpl
{
  public:
    void ApplyViewport(const RectInt& rect) override { Log("viewport", rect); }
    void EnableScissor() override { log.push_back("enable scissor"); }
    void ApplyScissorRect(const RectInt& rect) override { Log("scissor", rect); }
    void SetStereoEyeIndex(int32_t eye, bool toggled) override
    {
        log.push_back("eye " + std::to_string(eye) + (toggled ? " toggled" : ""));
    }
    void CreateStereoConstantBuffer(int32_t index, int32_t, int32_t size, const void*) override
    {
        log.push_back("create " + std::to_string(index) + " " + std::to_string(size));
    }
    void UpdateStereoConstantBuffer(int32_t index, const void*) override
    {
        log.push_back("block " + std::to_string(index));
    }
    void UpdateStereoMatrixConstant(int32_t index, int32_t offset, const Matrix4x4f& matrix) override
    {
        matrices.push_back({index, offset, matrix});
    }
    void UpdateStereoVectorConstant(int32_t index, int32_t offset, const Vector4f&) override
    {
        log.push_back("vector " + std::to_string(index) + " " + std::to_string(offset));
    }
    void DrawBuffersStereoInstanced(const StereoDrawArguments&, bool instanced) override
    {
        log.push_back(instanced ? "draw instanced" : "draw");
    }

    struct MatrixUpload
    {
        int32_t block;
        int32_t offset;
        Matrix4x4f matrix;
    };
    std::vector<std::string> log;
    std::vector<MatrixUpload> matrices;

  private:
    // Gives one fixed text per rectangle, for example "viewport 0,0,100,100", which the expected
    // lists spell out.
    void Log(const char* what, const RectInt& r)
    {
        log.push_back(std::string(what) + " " + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                      std::to_string(r.width) + "," + std::to_string(r.height));
    }
};

// Hands the test's back-end to InitializeStereo once the base device is built, and makes the mono
// upload methods public so that a test can call them directly.
class StereoTestDevice : public RecordingGfxDevice
{
  public:
    explicit StereoTestDevice(ISinglePassStereoImpl& impl) { InitializeStereo(&impl); }
    using GfxDevice::UploadMonoInvertedProjection;
    using GfxDevice::UploadMonoProjectionMatrix;
    using GfxDevice::UploadMonoViewMatrices;
    using GfxDevice::UploadMonoViewProjectionMatrix;
};

class GfxDeviceStereoTest : public testing::Test
{
  protected:
    // Declared before the device because the device's constructor already calls it; on destruction
    // the device goes first.
    LoggingStereoImpl impl;
    StereoTestDevice device{impl};
};

TEST_F(GfxDeviceStereoTest, InitialisationCreatesBothBlocksAndLeavesMonoState)
{
    // Creation has to come first in the log, block 0 ahead of block 1. The size agrees with the
    // static_assert on StereoConstantBlock.
    EXPECT_EQ(impl.log[0], "create 0 1088");
    EXPECT_EQ(impl.log[1], "create 1 1088");
    const SinglePassStereoState& state = device.GetStereoState();
    EXPECT_EQ(state.blocks[1].scaleOffset[1].x, 0.5f);
    EXPECT_EQ(state.blocks[1].scaleOffset[1].z, 0.5f);
    EXPECT_EQ(state.blocks[0].scaleOffset[1].x, 1.0f);
    EXPECT_EQ(device.GetActiveStereoEye(), 2);
    EXPECT_EQ(device.GetStereoEyeMask(), 3);
}

TEST_F(GfxDeviceStereoTest, SideBySideModeAppliesEyeViewportsAndTheFullViewportAfter)
{
    device.SetViewport(RectInt(0, 0, 200, 100));
    device.SetStereoViewport(0, RectInt(0, 0, 100, 100));
    impl.log.clear();
    device.SetSinglePassStereo(1);
    // The repeated call returns early and so adds no second viewport entry.
    device.SetSinglePassStereo(1);
    device.SetSinglePassStereo(0);
    EXPECT_EQ(impl.log, (std::vector<std::string>{"viewport 0,0,100,100", "viewport 0,0,200,100"}));
    impl.log.clear();
    // Between modes 0 and 2 the back-end is given no viewport in either direction.
    device.SetSinglePassStereo(2);
    device.SetSinglePassStereo(0);
    EXPECT_TRUE(impl.log.empty());
}

TEST_F(GfxDeviceStereoTest, UnsupportedMatrixKindsAreRefusedWithBothMessages)
{
    LogCapture log;
    // Kind 3 matches no case in either switch of SetStereoMatrix, so each default logs once, in
    // this order.
    device.SetStereoMatrix(1, 3, Matrix4x4f::identity);
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "Trying to set an unsupported stereo matrix.");
    EXPECT_EQ(entries[1].message, "Invalid param to SetStereoMatrix()");
    // Starting from identity shows that the refused read leaves the output untouched.
    Matrix4x4f out = Matrix4x4f::identity;
    device.GetStereoMatrix(0, 2, out);
    EXPECT_TRUE(log.Contains("Trying to get an unsupported stereo matrix."));
    EXPECT_EQ(out, Matrix4x4f::identity);
}

TEST_F(GfxDeviceStereoTest, EyeTwoAddressesEyeZeroAndBlockZero)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    impl.matrices.clear();
    // Eye 2 stores into slot 0, so reading back eye 2 or eye 0 gives the same view.
    device.SetStereoMatrix(2, kShaderMatView, view);
    Matrix4x4f out;
    device.GetStereoMatrix(2, kShaderMatView, out);
    EXPECT_EQ(out, view);
    device.GetStereoMatrix(0, kShaderMatView, out);
    EXPECT_EQ(out, view);
    // View, inverse view and view-projection go up in this order, without eye 1's extra 64 bytes.
    // Inverting a translation of 1 in x gives -1 in element 12. Stereo is not enabled here, so
    // block 1 gets nothing.
    ASSERT_EQ(impl.matrices.size(), 3u);
    EXPECT_EQ(impl.matrices[0].block, 0);
    EXPECT_EQ(impl.matrices[0].offset, 128);
    EXPECT_EQ(impl.matrices[1].offset, 256);
    EXPECT_EQ(impl.matrices[1].matrix[12], -1.0f);
    EXPECT_EQ(impl.matrices[2].offset, 384);
}

// A device's own transform operations hand their matrices to block 0: view, inverse view and
// view-projection after the view; the device projection after the projection.
TEST_F(GfxDeviceStereoTest, MonoUploadsPutTheDevicesMatricesIntoBlockZero)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f projection = Matrix4x4f::identity;
    // Keeps the projection apart from identity, so that projection, view and view-projection all
    // differ and a mix-up would show.
    projection[0] = 2.0f;
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    const BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    // Each case pairs an upload method with the byte offsets it must write, in order, and the
    // built-in matrix expected at each.
    const struct
    {
        void (StereoTestDevice::*upload)();
        std::vector<std::pair<int32_t, int32_t>> offsetAndMatrix;
    } cases[] = {
        {&StereoTestDevice::UploadMonoViewMatrices,
         {{128, kShaderMatView}, {256, kShaderMatInvView}, {384, kShaderMatViewProj}}},
        {&StereoTestDevice::UploadMonoProjectionMatrix, {{0, kShaderMatProj}}},
        {&StereoTestDevice::UploadMonoViewProjectionMatrix, {{384, kShaderMatViewProj}}},
        {&StereoTestDevice::UploadMonoInvertedProjection, {{0, kShaderMatProj}, {384, kShaderMatViewProj}}},
    };
    for (const auto& c : cases)
    {
        impl.matrices.clear();
        (device.*c.upload)();
        ASSERT_EQ(impl.matrices.size(), c.offsetAndMatrix.size());
        for (size_t i = 0; i < c.offsetAndMatrix.size(); ++i)
        {
            EXPECT_EQ(impl.matrices[i].block, 0);
            EXPECT_EQ(impl.matrices[i].offset, c.offsetAndMatrix[i].first);
            EXPECT_EQ(impl.matrices[i].matrix, builtins.matrices[c.offsetAndMatrix[i].second]);
        }
    }
    const StereoConstantBlock& block = device.GetStereoState().blocks[0];
    EXPECT_EQ(block.view[0], view);
    EXPECT_EQ(block.projection[0], builtins.matrices[kShaderMatProj]);
    EXPECT_EQ(block.viewProjection[0], builtins.matrices[kShaderMatViewProj]);
}

TEST_F(GfxDeviceStereoTest, CameraToWorldAlsoSetsTheEyePosition)
{
    Matrix4x4f cameraToWorld;
    cameraToWorld.SetTranslate(Vector3f(4.0f, 5.0f, 6.0f));
    impl.log.clear();
    device.SetStereoMatrix(1, kShaderMatCameraToWorld, cameraToWorld);
    // Eye 1's position sits 16 bytes after eye 0's: 1024 + 16 = 1040. The matrix upload is missing
    // from this log because it goes to the other list.
    EXPECT_EQ(impl.log, std::vector<std::string>{"vector 1 1040"});
    const Vector4f& position = device.GetStereoState().blocks[1].cameraPosition[1];
    EXPECT_EQ(position.x, 4.0f);
    EXPECT_EQ(position.w, 1.0f);
}

// Mend: with no single-pass mode the active eye is 2; the scissor and viewport paths use eye 0's
// entries instead of reading past the two eyes.
TEST_F(GfxDeviceStereoTest, WithoutASinglePassModeScissorsUseEyeZero)
{
    const RectInt rects[2] = {RectInt(1, 1, 10, 10), RectInt(2, 2, 20, 20)};
    impl.log.clear();
    device.SetStereoScissorRects(rects);
    EXPECT_EQ(impl.log, (std::vector<std::string>{"enable scissor", "scissor 1,1,10,10"}));
    EXPECT_EQ(device.GetStereoViewport(2), device.GetStereoViewport(0));
}

TEST_F(GfxDeviceStereoTest, InstancedModeWithOneEyeHidesTheOtherDuringTheDraw)
{
    Matrix4x4f projection;
    projection.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    // A non-zero projection for eye 1 lets the restored matrix be told from the zero one.
    device.SetStereoMatrix(1, kShaderMatProj, projection);
    device.SetSinglePassStereo(2);
    device.SetStereoEyeMask(1);
    impl.log.clear();
    impl.matrices.clear();
    device.BeforeStereoDraw();
    device.StereoDraw(StereoDrawArguments{});
    device.AfterStereoDraw();
    // Mask 1 hides eye 1: zeros go to 64 and 448 before the draw, and the block's own matrices
    // return to the same offsets after it. The draw is not instanced with only eye 0 shown, and
    // the closing viewport is eye 0's, never set in this test.
    ASSERT_EQ(impl.matrices.size(), 4u);
    EXPECT_EQ(impl.matrices[0].offset, 64);
    EXPECT_EQ(impl.matrices[0].matrix, Matrix4x4f{});
    EXPECT_EQ(impl.matrices[1].offset, 448);
    EXPECT_EQ(impl.matrices[2].offset, 64);
    EXPECT_EQ(impl.matrices[2].matrix, device.GetStereoState().blocks[1].projection[1]);
    EXPECT_EQ(impl.log, (std::vector<std::string>{"eye 0", "draw", "viewport 0,0,0,0"}));
}

TEST_F(GfxDeviceStereoTest, SideBySideDrawsBothEyesAndAlternates)
{
    device.SetSinglePassStereo(1);
    impl.log.clear();
    device.StereoDraw(StereoDrawArguments{});
    // Eye 0 is active on entry, so it draws first; the toggle then applies eye 1's viewport and
    // index before the second draw. No scissor entry appears, as scissoring is off.
    EXPECT_EQ(impl.log, (std::vector<std::string>{"draw", "viewport 0,0,0,0", "eye 1 toggled", "draw"}));
    EXPECT_EQ(device.GetActiveStereoEye(), 1);
    // Mask 2 shows only eye 1; swapping makes eye 0 use that bit.
    EXPECT_FALSE(device.ShouldDrawEye(0, 2, false));
    EXPECT_TRUE(device.ShouldDrawEye(0, 2, true));
}

TEST_F(GfxDeviceStereoTest, SavedMatricesComeBackAsOneBlockUpload)
{
    device.SaveStereoMatrices();
    // Changes block 1 after the save; restoring must bring back the zero matrix it held before.
    device.SetStereoMatrix(0, kShaderMatWorldToCamera, Matrix4x4f::identity);
    impl.log.clear();
    device.RestoreStereoMatrices();
    EXPECT_EQ(impl.log, std::vector<std::string>{"block 1"});
    EXPECT_EQ(device.GetStereoState().blocks[1].worldToCamera[0], Matrix4x4f{});
}
} // namespace

#include "Modules/VorunConnect/Client/ConnectDeviceFacts.h"

#include "Runtime/Camera/VRDevice.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
TEST(ConnectDeviceFactsTest, TheDetailsDescribeTheScreenAtItsCurrentSize)
{
    for (const auto& [width, height] : {std::pair{640u, 1136u}, std::pair{2048u, 1536u}})
    {
        UpdateScreenSizeAndOrientation(width, height, 1);
        DeviceDetails details;
        CollectDeviceDetails(details);
        EXPECT_EQ(details.screenWidth, width);
        EXPECT_EQ(details.screenHeight, height);
        // The host's model is in no density table.
        EXPECT_EQ(details.dpi, 0u);
    }
}
// A headset that tells analytics about itself; the stereo rendering calls answer nothing.
class DescribedHeadset : public VRDevice
{
  public:
    bool IsActive() const override { return true; }
    Matrix4x4f GetEyeViewMatrix(int32_t) const override { return Matrix4x4f::identity; }
    Matrix4x4f GetEyeProjectionMatrix(int32_t) const override { return Matrix4x4f::identity; }
    Vector3f GetEyePosition(int32_t) const override { return Vector3f(0.0f, 0.0f, 0.0f); }
    bool SupportsCombinedCulling() const override { return false; }
    void GetCombinedCullingMatrices(Matrix4x4f&, Matrix4x4f&) const override {}
    void SetCullingShared(bool) override {}
    bool SupportsSinglePass() const override { return false; }
    float GetAspect(const Rectf&, int32_t, int32_t) const override { return 1.0f; }
    Rectf GetEyeRect(int32_t) const override { return Rectf(0.0f, 0.0f, 1.0f, 1.0f); }
    Vector2f GetEyeTextureSize() const override { return Vector2f(0.0f, 0.0f); }
    void BeginEye(int32_t) override {}
    void EndEye(int32_t) override {}
    const char* GetDeviceName() const override { return "Headset"; }
    const char* GetDeviceModel() const override { return "Model 2"; }
    float GetRefreshRate() const override { return 90.0f; }
    float GetAspectRatio() const override { return 0.9f; }
    Vector3f GetPlayAreaDimensions() const override { return Vector3f(2.0f, 0.0f, 3.0f); }
    std::vector<Vector3f> GetTrackedAreaGeometry() const override { return {Vector3f(1.0f, 0.0f, 1.0f)}; }
    int32_t GetMirrorMode() const override { return 2; }
};

TEST(ConnectDeviceFactsTest, TheVRFactsAreTheDevicesAndMarkTheirAbsenceWithoutOne)
{
    XRDeviceFacts facts;
    CollectXRDeviceFacts(facts);
    EXPECT_EQ(facts.aspectRatio, -1.0f);
    EXPECT_EQ(facts.mirrorMode, -1);
    EXPECT_TRUE(CollectDeviceIdentity().vrDeviceName.empty());

    DescribedHeadset headset;
    SetVRDeviceForTests(&headset);
    CollectXRDeviceFacts(facts);
    const DeviceIdentity identity = CollectDeviceIdentity();
    SetVRDeviceForTests(nullptr);
    EXPECT_STREQ(facts.deviceName.c_str(), "Headset");
    EXPECT_STREQ(facts.deviceModel.c_str(), "Model 2");
    EXPECT_EQ(facts.refreshRate, 90.0f);
    EXPECT_EQ(facts.aspectRatio, 0.9f);
    EXPECT_EQ(facts.playAreaDimension.z, 3.0f);
    EXPECT_EQ(facts.trackedAreaGeometry.size(), 1u);
    EXPECT_EQ(facts.mirrorMode, 2);
    EXPECT_STREQ(identity.vrDeviceName.c_str(), "Headset");
    EXPECT_STREQ(identity.vrDeviceModel.c_str(), "Model 2");
}
} // namespace

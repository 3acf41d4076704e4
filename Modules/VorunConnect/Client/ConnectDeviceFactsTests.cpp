/*
 * Sets one piece of engine state at a time, lets the collectors fill a description and compares
 * the fields that follow from it. The state is shared by the whole process: the screen size, the
 * capability bits, the shell's answer sources and the VR device. A test that changes the bits, a
 * source or the device puts back the old value or null before it ends; the last screen size stays.
 */
#include "Modules/VorunConnect/Client/ConnectDeviceFacts.h"

#include "Runtime/Camera/VRDevice.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
TEST(ConnectDeviceFactsTest, TheDetailsDescribeTheScreenAtItsCurrentSize)
{
    // One portrait and one landscape size, so that swapped sides or a size kept from the first
    // round would fail.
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

// "gfx_shader" is the shader level the capability bits give, not the bits themselves.
TEST(ConnectDeviceFactsTest, TheShaderFactIsTheLevelOfTheCapabilityBits)
{
    // This is a reference to the shared capabilities, so the old word is saved and written back
    // after the loop. A failed EXPECT does not leave the test, so the write back is still reached.
    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t saved = caps.shaderCapabilityBits;
    // Each word contains the one before: 0xEEB includes 0x1, and 0x13DEEB ends in 0xEEB. So 0xEEB
    // holds the bit that gave 20 and must still give 35.
    for (const auto& [bits, level] : {std::pair{0x1u, 20u}, std::pair{0xEEBu, 35u}, std::pair{0x13DEEBu, 50u}})
    {
        caps.shaderCapabilityBits = bits;
        DeviceDetails details;
        CollectDeviceDetails(details);
        EXPECT_EQ(details.gfxShader, level) << std::hex << bits;
    }
    caps.shaderCapabilityBits = saved;
}

// Flag bit 24 is the device's compute capability, the shader capability bit 0x4000.
TEST(ConnectDeviceFactsTest, TheComputeFlagFollowsTheCapabilityBit)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t saved = caps.shaderCapabilityBits;
    for (const bool compute : {false, true})
    {
        // The two words differ by 0x10C000, which holds 0x4000; the low part 0xEEB is the same in
        // both rounds.
        caps.shaderCapabilityBits = compute ? 0x10CEEBu : 0xEEBu;
        DeviceDetails details;
        CollectDeviceDetails(details);
        EXPECT_EQ((details.flags & (1u << 24)) != 0, compute);
    }
    caps.shaderCapabilityBits = saved;
}

// What the shell answers of the device's capabilities, for the sensor bits.
bool g_Gyro = false;
bool g_Heading = false;
bool g_MultipleTouch = false;
bool g_Pressure = false;
// The lambdas read the globals when called, so a test changes an answer by assigning a variable.
// The entries go by position: gyro, heading, multiple touch, pressure.
const DeviceCapabilitySource kCapabilities{[] { return g_Gyro; }, [] { return g_Heading; },
                                           [] { return g_MultipleTouch; }, [] { return g_Pressure; }};

TEST(ConnectDeviceFactsTest, TheSensorBitsCarryTheShellsCapabilityAnswers)
{
    // Bits 1, 2 and 7 always; the host's model is no phone (bit 5).
    constexpr uint32_t kAlways = 0x86u;
    // The first row answers yes to everything but installs no source, and expects only 0x86. The
    // last row joins the four bits: 0x01, 0x08, 0x10 and 0x40 make 0x59, and with 0x86 the word is
    // 0xDF.
    struct Case
    {
        bool installed, gyro, heading, multipleTouch, pressure;
        uint32_t sensors;
    } cases[] = {
        {false, true, true, true, true, kAlways},           {true, false, false, false, false, kAlways},
        {true, true, false, false, false, kAlways | 0x01u}, {true, false, true, false, false, kAlways | 0x08u},
        {true, false, false, true, false, kAlways | 0x10u}, {true, false, false, false, true, kAlways | 0x40u},
        {true, true, true, true, true, kAlways | 0x59u},
    };
    for (const Case& c : cases)
    {
        g_Gyro = c.gyro;
        g_Heading = c.heading;
        g_MultipleTouch = c.multipleTouch;
        g_Pressure = c.pressure;
        // Installed after the globals are set, because the pressure answer is taken at this point;
        // set later, its row would miss bit 0x40.
        SetDeviceCapabilitySource(c.installed ? &kCapabilities : nullptr);
        DeviceDetails details;
        CollectDeviceDetails(details);
        EXPECT_EQ(details.sensors, c.sensors) << c.gyro << c.heading << c.multipleTouch << c.pressure;
    }
    // The touch-pressure answer is the one given at installation.
    g_Pressure = false;
    // The source of the last row is still installed and answered yes for pressure then, so the bit
    // stays although the global is now false.
    DeviceDetails details;
    CollectDeviceDetails(details);
    EXPECT_EQ(details.sensors & 0x40u, 0x40u);
    SetDeviceCapabilitySource(nullptr);

    // Bit 5 is the shell's answer whether the model is a phone.
    DeviceQuerySource phone{};
    phone.isIPhone = [] { return true; };
    SetDeviceQuerySource(&phone);
    CollectDeviceDetails(details);
    SetDeviceQuerySource(nullptr);
    // The object held 0xDF before; the exact match with 0xA6 shows that a collection replaces the
    // sensor word and does not add bits to it.
    EXPECT_EQ(details.sensors, kAlways | 0x20u);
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
    // The headset lives on the stack, so it is detached before the checks. The facts object is the
    // one that held -1, which the second collection must overwrite.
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

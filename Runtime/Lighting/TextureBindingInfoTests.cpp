/*
 * Checks which source each setting of the flag reads, and that loading a light refreshes the
 * binding of its cookie. The test texture has different numbers for its stored and bound ids and
 * for its data and device sizes, so a mixed-up source shows in the result.
 */
#include "Runtime/Lighting/TextureBindingInfo.h"

#include "Runtime/Graphics/TextureDecodeValues/TextureDecodeValues.h"
#include "Runtime/Lighting/LightTestFixture.h"
#include "Runtime/Math/ColorSpaceConversion.h"

#include <gtest/gtest.h>

namespace
{
using TextureBindingInfoTest = LightTest;

TEST_F(TextureBindingInfoTest, CachedValuesTakeTheStoredIdAndTheDeviceSize)
{
    LightTestCookie& texture = MakeCookie(100, 50, 2);
    texture.SetInstanceTextureID(7);
    texture.boundID = 9;
    texture.gpuWidth = 128;
    texture.gpuHeight = 64;
    texture.usageMode = 2;
    texture.SetTexelSizeForTest(0.01f, 0.02f);
    TextureBindingInfo info;
    FillTextureBindingInfo(info, &texture, true);
    EXPECT_EQ(info.textureID, 7u);
    EXPECT_EQ(info.dimension, 2);
    EXPECT_EQ(info.bindMultisampled, 0);
    EXPECT_EQ(info.textureWord, 0);
    EXPECT_EQ(info.texelSizeX, 0.01f);
    EXPECT_EQ(info.texelSizeY, 0.02f);
    EXPECT_EQ(info.width, 128);
    EXPECT_EQ(info.height, 64);
    EXPECT_EQ(info.hdrDecodeValues, GetTextureDecodeValues(2, false));

    // Refills the same struct: the id changes from 7 to 9 and the size from 128 by 64 to 100 by
    // 50.
    FillTextureBindingInfo(info, &texture, false);
    EXPECT_EQ(info.textureID, 9u);
    EXPECT_EQ(info.width, 100);
    EXPECT_EQ(info.height, 50);

    // Without a texture only the id is cleared.
    FillTextureBindingInfo(info, nullptr, true);
    EXPECT_EQ(info.textureID, 0u);
    EXPECT_EQ(info.width, 100);
}

TEST_F(TextureBindingInfoTest, ALightCachesItsCookiesBinding)
{
    Light& light = MakeLight();
    LightTestCookie& cookie = MakeCookie(32, 32, 4);
    cookie.SetInstanceTextureID(12);
    light.MakeDataUnique().m_Cookie = cookie.GetInstanceID();
    // The light data names its cookie only by instance ID; loading finds the texture and fills the
    // binding.
    light.OnCreatedOrLoaded(0);
    EXPECT_TRUE(light.GetLightData().m_HasCookie);
    EXPECT_EQ(light.GetLightData().m_CookieBinding.textureID, 12u);
    EXPECT_EQ(light.GetLightData().m_CookieBinding.dimension, 4);
    light.MakeDataUnique().m_Cookie = kInstanceIDNone;
    // The second load must clear the binding, or id 12 would outlive the cookie.
    light.OnCreatedOrLoaded(0);
    EXPECT_FALSE(light.GetLightData().m_HasCookie);
    EXPECT_EQ(light.GetLightData().m_CookieBinding.textureID, 0u);
}
} // namespace

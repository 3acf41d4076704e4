/*
 * Checks the engine's computed textures byte by byte, and then the default slots and device values
 * that refer to them. Each test sets the graphics capabilities first and calls
 * InitializeBuiltinTextures after that, because the capabilities decide which textures are made
 * and in which format. The pixels are then read back by name through Level0 or the texture's own
 * data. The made textures and the capabilities are shared by the whole process, so the fixture
 * forgets, destroys and resets them after each test.
 */
#include "Runtime/Graphics/Texture/BuiltinTextures.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Math/LightFalloff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class BuiltinTexturesTest : public TextureTest
{
  protected:
    // Must run before InitializeBuiltinTextures, which reads these values while it makes the
    // textures. With `full` false the 3D, 2D array and cube array textures are left out, as
    // MissingCapabilitiesLeaveTheirTexturesOut checks.
    void SetUpCaps(bool full)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has3DTextures = full;
        caps.shaderCapabilityBits = full ? (1u | 0x400u | 0x2000u) : 1u;
        caps.maxTextureArraySlices = 64;
    }
    ~BuiltinTexturesTest() override
    {
        // Forgetting comes before destroying, so that the built-in pointers and default slots do
        // not refer to dead objects in between.
        CleanupBuiltinTextures();
        // The built-in textures are engine objects: destroyed with all others.
        dynamic_array<Object*> textures(kMemTempAlloc);
        Object::FindObjectsOfType(Texture::GetClassType(), textures, true);
        for (Object* object : textures)
        {
            object->CleanupOnMainThread();
            DestroySingleObject(object);
        }
        GetGraphicsCaps().has3DTextures = false;
        GetGraphicsCaps().shaderCapabilityBits = 1;
    }
    // Returns a copy of the top level's bytes, or an empty vector after a failed expectation when
    // the texture is missing. Callers that index into the result check its size first where they
    // can not rely on the texture.
    std::vector<uint8_t> Level0(const char* name)
    {
        auto* texture = dynamic_cast<Texture2D*>(FindBuiltinTexture(name));
        EXPECT_NE(texture, nullptr) << name;
        if (texture == nullptr || texture->GetTextureData() == nullptr)
            return {};
        const SharedTextureData& data = *texture->GetTextureData();
        // The data may hold a mip chain behind the top level; cutting at the size of one image
        // lets the tests compare against plain width x height sizes.
        return std::vector<uint8_t>(data.data.begin(),
                                    data.data.begin() + CalculateImageSize(data.width, data.height, data.format));
    }
};

TEST_F(BuiltinTexturesTest, GeneratedPixelsAreExact)
{
    SetUpCaps(true);
    InitializeBuiltinTextures();
    const std::vector<uint8_t> rotation = Level0("VorunRandomRotation");
    ASSERT_EQ(rotation.size(), 16u * 16u * 4u);
    // Three pixels of four bytes. In each, the outer two bytes are equal and the inner two add up
    // to 255 (192 + 63, 241 + 14), as the entries of a 2x2 rotation matrix do when -1..1 is mapped
    // to 0..255.
    EXPECT_EQ(std::vector<uint8_t>(rotation.begin(), rotation.begin() + 12),
              (std::vector<uint8_t>{17, 192, 63, 17, 17, 192, 63, 17, 69, 241, 14, 69}));
    const std::vector<uint8_t> halo = Level0("VorunHalo");
    ASSERT_EQ(halo.size(), 64u * 64u);
    // Row 31, column 31 is next to the middle of the 64x64 image, where the halo is brightest;
    // byte 0 is a corner.
    EXPECT_EQ(halo[31 * 64 + 31], 255);
    EXPECT_EQ(halo[0], 0);
    const std::vector<uint8_t> ramp = Level0("VorunGrayscaleRamp");
    // The third byte of column 77 in the second row: the grey value equals the column, and rows
    // repeat it.
    EXPECT_EQ(ramp[(256 + 77) * 4 + 2], 77);
    EXPECT_EQ(Level0("VorunNormalMap")[2], 255);
    EXPECT_EQ(Level0("VorunGrey")[3], 127);

    // Attenuation and the lookup table in the 8-bit fallback (no 16-bit sampling here).
    const std::vector<uint8_t> attenuation = Level0("VorunAttenuation");
    ASSERT_EQ(attenuation.size(), 1024u);
    EXPECT_EQ(attenuation[0], 255);
    EXPECT_EQ(attenuation[1023], 0);
    // Ascending when read from the end means that the values never rise from the first texel to
    // the last.
    EXPECT_TRUE(std::is_sorted(attenuation.rbegin(), attenuation.rend()));
    const std::vector<uint8_t> roughness = Level0("VorunNHxRoughness");
    ASSERT_EQ(roughness.size(), 256u * 64u);
    EXPECT_EQ(roughness[255], 0);

    // The dither masks: mask 0 empty, mask 8 with 9 bytes set, mask 15 full.
    const std::vector<uint8_t> masks = Level0("VorunDitherMask2D");
    ASSERT_EQ(masks.size(), 256u);
    // Mask k occupies 16 consecutive bytes starting at 16 * k, so the 256 bytes hold 16 masks.
    auto setBytes = [&](int k) { return std::count(masks.begin() + 16 * k, masks.begin() + 16 * k + 16, 255); };
    EXPECT_EQ(setBytes(0), 0);
    EXPECT_EQ(setBytes(7), 7);
    // The count goes from 7 to 9 between masks 7 and 8, which is how the last of 16 masks can
    // reach all 16 bytes while the first has none.
    EXPECT_EQ(setBytes(8), 9);
    EXPECT_EQ(setBytes(15), 16);
    auto* volume = dynamic_cast<Texture3D*>(FindBuiltinTexture("VorunDitherMask3D"));
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(std::equal(masks.begin(), masks.end(), volume->GetData()));

    auto* red = dynamic_cast<Texture2D*>(FindBuiltinTexture("VorunRed"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->GetMipCount(), 3);
    // A 4x4 level of four-byte pixels ends at byte 63, so byte 64 opens the second level and shows
    // that the smaller mips are filled too.
    EXPECT_EQ(red->GetTextureData()->data[64], 255);
    // Each face is a single four-byte pixel, so byte 20 is the start of the sixth face.
    EXPECT_EQ(GetBuiltinBlackCubeTexture()->GetTextureData()->data[5 * 4], 0);
    EXPECT_EQ(GetBuiltinWhiteTexture()->GetStoredColorSpace(), 1);
    EXPECT_EQ(GetBuiltinWhiteTexture()->GetSettings().m_Aniso, 0);
    EXPECT_EQ(GetBuiltinHaloTexture()->GetSettings().m_WrapU, 1);
}

TEST_F(BuiltinTexturesTest, DefaultSlotsValuesAndDeviceValues)
{
    SetUpCaps(true);
    InitializeBuiltinTextures();
    const Texture* default2D = FindBuiltinTexture("VorunDefault2D");
    ASSERT_NE(default2D, nullptr);
    EXPECT_EQ(GetDefaultTextureID(0), 0);
    // Slots 1 and 2 share the 2D default texture, while slot 0 stays empty.
    EXPECT_EQ(GetDefaultTextureID(1), default2D->GetTextureID());
    EXPECT_EQ(GetDefaultTextureID(2), default2D->GetTextureID());
    EXPECT_EQ(GetDefaultTextureID(3), FindBuiltinTexture("VorunDefault3D")->GetTextureID());
    EXPECT_EQ(GetDefaultTextureID(4), FindBuiltinTexture("VorunDefaultCube")->GetTextureID());
    EXPECT_EQ(GetDefaultTextureID(5), FindBuiltinTexture("VorunDefault2DArray")->GetTextureID());
    EXPECT_EQ(GetDefaultTextureID(6), FindBuiltinTexture("VorunDefaultCubeArray")->GetTextureID());
    // With false as second argument the texture ID is 0 but the requested dimension is kept; with
    // true, the codes below yield the 2D default texture and dimension 2.
    EXPECT_EQ(GetDefaultTexEnv(1, false).textureID, 0);
    EXPECT_EQ(GetDefaultTexEnv(1, false).dimension, 1);
    EXPECT_EQ(GetDefaultTexEnv(4, false).dimension, 4);
    for (int32_t code : {0, 3, 6})
    {
        EXPECT_EQ(GetDefaultTexEnv(code, true).textureID, default2D->GetTextureID());
        EXPECT_EQ(GetDefaultTexEnv(code, true).dimension, 2);
    }
    auto* cubes = dynamic_cast<CubemapArray*>(FindBuiltinTexture("VorunDefaultCubeArray"));
    ASSERT_NE(cubes, nullptr);
    // The fourth byte of the first pixel in the sixth face, so the fill has to reach beyond the
    // first face.
    EXPECT_EQ(cubes->GetData()[cubes->GetFaceSize() * 5 + 3], 128);

    const BuiltinParamValues& values = m_Device->GetBuiltinParamValues();
    // Pairs an index into the device's texture values with the texture expected there; the white
    // texture and the black cube each serve two indices.
    const struct
    {
        int32_t index;
        const char* texture;
    } expected[] = {
        {0, "VorunWhite"},         {3, "VorunGrey"},          {7, "VorunNormalMap"},     {8, "VorunBlackCube"},
        {12, "VorunWhite"},        {16, "VorunDitherMask3D"}, {17, "VorunDitherMask2D"}, {18, "VorunRandomRotation"},
        {19, "VorunNHxRoughness"}, {20, "VorunBlackCube"}};
    for (const auto& e : expected)
    {
        const Texture* texture = FindBuiltinTexture(e.texture);
        ASSERT_NE(texture, nullptr);
        // The first word carries the texture ID and the second its dimension.
        EXPECT_EQ(values.textures[e.index].words[0], texture->GetTextureID()) << e.index;
        EXPECT_EQ(values.textures[e.index].words[1], texture->GetDimension()) << e.index;
    }
    EXPECT_EQ(values.textures[21].words[0], 0);
    EXPECT_EQ(values.changed, 1);
}

// With 16-bit single-channel sampling the attenuation and the lookup table are R16, which
// the image reference can not view: the generator still writes every word.
TEST_F(BuiltinTexturesTest, SixteenBitSamplingGivesR16Tables)
{
    SetUpCaps(true);
    // A reference into the shared capabilities, so the value has to be put back by hand: the
    // fixture's destructor does not reset this entry.
    uint32_t& r16 = GetGraphicsCaps().formatCaps[59];
    const uint32_t saved = r16;
    r16 |= kGraphicsFormatCapSample;
    InitializeBuiltinTextures();
    // The format was chosen during initialization, so the entry can be restored before any
    // expectation runs.
    r16 = saved;
    const std::vector<uint8_t> attenuation = Level0("VorunAttenuation");
    ASSERT_EQ(attenuation.size(), 2048u);
    EXPECT_EQ(attenuation[0], 255);
    EXPECT_EQ(attenuation[1], 255);
    EXPECT_EQ(attenuation[2046], 0);
    EXPECT_EQ(attenuation[2047], 0);
    // Texel x holds the light falloff curve at x / width: 1 / 13.5 at half range, and the linear
    // fade past 0.8.
    for (const int32_t x : {512, 820, 1000})
    {
        // The texel is assembled from two bytes by memcpy, as the byte vector gives no 16-bit
        // view.
        uint16_t word = 0;
        std::memcpy(&word, &attenuation[size_t(x) * 2], sizeof(word));
        const float expected = LightAttenuationFalloff(float(x) / 1024.0f);
        // Rounded to the nearest step: at x = 512 the curve gives 1 / 13.5, times 65535 is about
        // 4854.4, so the word is 4854.
        EXPECT_EQ(word, uint16_t(std::floor(expected * 65535.0f + 0.5f))) << x;
    }
    EXPECT_NEAR(LightAttenuationFalloff(0.5f), 1.0f / 13.5f, 1e-7f);
    const std::vector<uint8_t> roughness = Level0("VorunNHxRoughness");
    ASSERT_EQ(roughness.size(), 256u * 64u * 2u);
    // Only asks that at least one byte is not zero, which shows that the table was written.
    EXPECT_EQ(std::count(roughness.begin(), roughness.end(), uint8_t(0)) < std::ptrdiff_t(roughness.size()), true);
}

TEST_F(BuiltinTexturesTest, MissingCapabilitiesLeaveTheirTexturesOut)
{
    SetUpCaps(false);
    InitializeBuiltinTextures();
    EXPECT_EQ(FindBuiltinTexture("VorunDefault3D"), nullptr);
    EXPECT_EQ(FindBuiltinTexture("VorunDitherMask3D"), nullptr);
    EXPECT_EQ(FindBuiltinTexture("VorunDefault2DArray"), nullptr);
    EXPECT_EQ(GetDefaultTextureID(3), 0);
    EXPECT_EQ(GetDefaultTextureID(5), 0);
    EXPECT_EQ(GetDefaultTextureID(6), 0);
    const BuiltinParamValues& values = m_Device->GetBuiltinParamValues();
    EXPECT_EQ(values.textures[16].words[0], 0);
    EXPECT_EQ(values.textures[16].words[1], 0);
    // The 2D form of the dither masks does not depend on the missing capabilities and is still
    // handed to the device.
    EXPECT_NE(values.textures[17].words[0], 0);
}

TEST_F(BuiltinTexturesTest, ASecondCallMakesNothingAndRecreationContinuesTheRandomSequence)
{
    SetUpCaps(false);
    InitializeBuiltinTextures();
    const std::vector<uint8_t> first = Level0("VorunRandomRotation");
    Texture* white = GetBuiltinWhiteTexture();
    InitializeBuiltinTextures();
    EXPECT_EQ(GetBuiltinWhiteTexture(), white);
    CleanupBuiltinTextures();
    EXPECT_EQ(GetBuiltinWhiteTexture(), nullptr);
    EXPECT_EQ(GetDefaultTextureID(2), 0);
    EXPECT_EQ(GetDefaultTexEnv(2, false).textureID, 0);
    InitializeBuiltinTextures();
    // Cleanup only forgets the textures, so the old object is still alive here and the new one can
    // not reuse its address.
    EXPECT_NE(GetBuiltinWhiteTexture(), white);
    const std::vector<uint8_t> second = Level0("VorunRandomRotation");
    ASSERT_EQ(second.size(), first.size());
    EXPECT_NE(second, first);
}
} // namespace

/*
 * Covers the behaviour that textures share: the packed upload word, the global anisotropy and
 * master limit settings, the lookup by id, cleanup, wrap modes and failing uploads. Most tests
 * make textures through the fixture, clear the recorded calls and then check which calls a single
 * change causes. Several settings are global to the process, so the tests that change them put
 * them back before they end.
 */
#include "Runtime/Graphics/Texture/Texture.h"

#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using TextureBaseTest = TextureTest;

// Neighbouring fields get different values, so a field packed at its neighbour's place is noticed.
// The fields follow one another without gaps, from bit 0 up to bit 30.
TEST(TextureUploadWord, PacksEverySettingIntoItsBits)
{
    GLTextureSettings settings;
    settings.m_FilterMode = 2;
    settings.m_WrapU = 1;
    settings.m_WrapV = 2;
    settings.m_WrapW = 3;
    const uint32_t word = PackAsyncUploadWord(11, 9, 4, 5, settings);
    EXPECT_EQ(word & 0xFF, 11u);
    EXPECT_EQ((word >> 8) & 0x3F, 9u);
    EXPECT_EQ((word >> 14) & 0xF, 4u);
    EXPECT_EQ((word >> 18) & 0xF, 5u);
    EXPECT_EQ((word >> 22) & 0x7, 2u);
    EXPECT_EQ((word >> 25) & 0x3, 1u);
    EXPECT_EQ((word >> 27) & 0x3, 2u);
    EXPECT_EQ((word >> 29) & 0x3, 3u);
}

TEST_F(TextureBaseTest, AnisotropicModesSetTheGlobalBounds)
{
    struct Case
    {
        int32_t mode;
        int32_t min;
        int32_t max;
    };
    // In the order 2, 0, 1 each mode differs from the one before it, and the last leaves the
    // bounds at 1 to 16.
    for (const Case& c : {Case{2, 9, 16}, Case{0, 1, 1}, Case{1, 1, 16}})
    {
        Texture::SetAnisotropicFilteringMode(c.mode, false);
        EXPECT_EQ(gUserMinAniso, c.min) << c.mode;
        EXPECT_EQ(gUserMaxAniso, c.max) << c.mode;
    }
    LogCapture log;
    SetGlobalAnisoLimits(0, 16);
    EXPECT_EQ(log.CountMessage("gUserMinAniso < 1"), 1u);
    // Puts valid bounds back, since later tests share these globals.
    SetGlobalAnisoLimits(1, 16);
}

TEST_F(TextureBaseTest, AnisotropicModeReappliesEveryTextureUnlessUnchanged)
{
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 0));
    // True applies the mode even if it is already set, which gives the test a known start.
    Texture::SetAnisotropicFilteringMode(1, true);
    m_Device->ClearCalls();
    // The same mode again without force must not reach the device.
    Texture::SetAnisotropicFilteringMode(1, false);
    EXPECT_TRUE(Calls("SetTextureParams").empty());
    Texture::SetAnisotropicFilteringMode(2, false);
    EXPECT_FALSE(Calls("SetTextureParams").empty());
    Texture::SetAnisotropicFilteringMode(1, false);
}

TEST_F(TextureBaseTest, MasterTextureLimitReloadsEveryReloadableTextureWithItsTopMipsSkipped)
{
    Texture2D& readable = Make<Texture2D>();
    ASSERT_TRUE(readable.InitTexture(64, 64, kTexFormatRGBA32, kTexture2DInitMipMaps));
    readable.Apply(false, false);
    Texture2D& locked = Make<Texture2D>();
    ASSERT_TRUE(locked.InitTexture(64, 64, kTexFormatRGBA32, 0));
    // This texture differs in Apply's second argument and must not take part in the reload below.
    locked.Apply(false, true);
    m_Device->ClearCalls();

    // The limit is 0 already, so nothing may be uploaded again.
    Texture::SetMasterTextureLimit(0, true);
    EXPECT_TRUE(Calls("UploadTexture2D").empty());
    Texture::SetMasterTextureLimit(1, true);
    const auto uploads = Calls("UploadTexture2D");
    // With one level skipped, the 64x64 chain of 7 levels starts at 32x32 and has 6 left. Only the
    // texture with mips can give this upload; the other one stays as it is.
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].arguments.find("32x32x1"), std::string::npos) << uploads[0].arguments;
    EXPECT_NE(uploads[0].arguments.find("mips6"), std::string::npos) << uploads[0].arguments;
    Texture::SetMasterTextureLimit(0, false);
}

TEST_F(TextureBaseTest, TheIdMapFindsUploadedTexturesUntilTheyAreCleanedUp)
{
    Texture2D& texture = Make<Texture2D>();
    // Copied up front, because cleanup sets the texture's own id to 0 and the map must still be
    // asked for the old one.
    const TextureID id(texture.GetInstanceTextureID());
    // An id alone is not enough: the map knows the texture only once it has been uploaded.
    EXPECT_EQ(Texture::FindTextureByID(id), nullptr);
    ASSERT_TRUE(texture.InitTexture(8, 8, kTexFormatRGBA32, 0));
    texture.Apply(false, false);
    EXPECT_EQ(Texture::FindTextureByID(id), &texture);
    texture.CleanupOnMainThread();
    EXPECT_EQ(Texture::FindTextureByID(id), nullptr);
    EXPECT_EQ(texture.GetInstanceTextureID(), 0);
}

TEST_F(TextureBaseTest, CleanupClearsTheGlobalShaderTexturesThatHoldIt)
{
    // The context is global and may exist already; the test destroys it only if it also created
    // it.
    const bool ownsGlobals = GetGlobalShaderPassContextPtr() == nullptr;
    if (ownsGlobals)
        CreateGlobalShaderPassContext();
    Texture2D& texture = Make<Texture2D>();
    const int32_t id = texture.GetInstanceTextureID();
    const FastPropertyName cleaned("_CleanedGlobalTex");
    const FastPropertyName other("_OtherGlobalTex");
    SetGlobalTextureProperty(cleaned, id, 2);
    // Holds an id other than the texture's, to show that cleanup clears just the matching entries.
    SetGlobalTextureProperty(other, id + 1000, 2);
    texture.CleanupOnMainThread();
    const ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
    EXPECT_EQ(globals.GetTexEnv(globals.GetTextureValueOffset(cleaned)).textureID, 0);
    EXPECT_EQ(globals.GetTexEnv(globals.GetTextureValueOffset(other)).textureID, id + 1000);
    if (ownsGlobals)
        DestroyGlobalShaderPassContext();
}

TEST_F(TextureBaseTest, WrapModesTouchTheDeviceOnlyOnChange)
{
    Texture2D& texture = Make<Texture2D>();
    // U already holds the new mode, so a comparison of U alone would skip the first SetWrapMode
    // and leave W behind.
    texture.GetSettingsForWrite().m_WrapU = 1;
    m_Device->ClearCalls();
    texture.SetWrapMode(1);
    EXPECT_EQ(texture.GetSettings().m_WrapW, 1);
    EXPECT_FALSE(Calls("SetTextureParams").empty());
    m_Device->ClearCalls();
    texture.SetWrapMode(1);
    EXPECT_TRUE(Calls("SetTextureParams").empty());
}

TEST_F(TextureBaseTest, CrunchedUploadsWithoutPixelsOrWithBrokenDataUploadNothing)
{
    const uint8_t garbage[16] = {1, 2, 3, 4};
    struct Case
    {
        const uint8_t* data;
        int64_t size;
        size_t messages;
    };
    // No pointer or no bytes counts as nothing to upload and stays silent; 16 bytes that are no
    // container log one failure. All three return false.
    for (const Case& c : {Case{nullptr, 0, 0u}, Case{garbage, 0, 0u}, Case{garbage, sizeof(garbage), 1u}})
    {
        Texture2DUploadRequest request;
        request.texture = TextureID(7);
        request.data = c.data;
        request.dataSize = c.size;
        request.width = request.height = 4;
        request.format = kTexFormatDXT1Crunched;
        m_Device->ClearCalls();
        LogCapture log;
        EXPECT_FALSE(Texture::UploadTexture2DData(request, m_Device.Get())) << c.size;
        EXPECT_EQ(log.CountMessage("Failed to decompress Crunch texture data (size 4x4 format 28 mips 1)"), c.messages)
            << c.size;
        EXPECT_TRUE(Calls("UploadTexture2D").empty());
    }
}

// Having no stream to wait for is no error: the call returns false and logs nothing.
TEST_F(TextureBaseTest, AwaitingWithoutStreamDataDoesNothing)
{
    Texture2D& texture = Make<Texture2D>();
    LogCapture log;
    EXPECT_FALSE(texture.AwaitAsyncUpload());
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace

/*
 * Runs texture conversions against a recording device, with draw functions that note their
 * arguments instead of drawing. The fixture installs those functions, each draw lands in g_Draws,
 * and the device's log of element copies is read back through Copies(). The tests compare the two
 * records with what a conversion should draw and copy, and check that the sRGB-write state and the
 * temporary textures are given back. Both records outlive a single conversion, so a test that
 * converts repeatedly clears them in between.
 */
#include "Runtime/Graphics/RenderTexture/ConvertTexture.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureTestSupport.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <string>
#include <vector>

namespace
{
// What a conversion drew: the target's descriptor, the face (-1 for the blit), the global
// "_faceIndex" and the device's sRGB-write state at the draw.
struct ConvertDraw
{
    // The descriptor is held by value and the sRGB state is sampled during the draw, because the
    // temporary texture and the device state are given back before the test can look at them.
    Texture* source;
    RenderTextureDesc target;
    int32_t face;
    float faceIndex;
    bool sRGBWrite;
};
// The draw functions are plain function pointers and cannot carry a fixture pointer, so their
// results go to this shared vector.
std::vector<ConvertDraw> g_Draws;

float GlobalFaceIndex()
{
    const ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
    const int32_t index = globals.FindFloat(FastPropertyName("_faceIndex"));
    // -1 marks a global that was never set and keeps it apart from face 0.
    return index >= 0 ? globals.GetFloat(index) : -1.0f;
}

void RecordDraw(Texture& source, RenderTexture& target, int32_t face)
{
    g_Draws.push_back({&source, target.GetRenderTextureDesc(), face, GlobalFaceIndex(), GetGfxDevice().GetSRGBWrite()});
}

class ConvertTextureTest : public RenderTextureTest
{
  protected:
    ConvertTextureTest()
    {
        // The 16 bit is the one a conversion needs: ChecksInOrder leaves only 1 set to provoke the
        // "not supported" error.
        GetGraphicsCaps().copyTextureSupport = 16 | 1;
        GetGraphicsCaps().npotTextureSupport = 2;
        CreateGlobalShaderPassContext();
        // Draws recorded by an earlier test would still be here.
        g_Draws.clear();
        // The blit has no face argument, so its lambda passes -1; having no captures, it converts
        // to the function pointer.
        SetConvertTextureDrawFunctions(
            {[](Texture& source, RenderTexture& target) { RecordDraw(source, target, -1); }, &RecordDraw});
    }
    ~ConvertTextureTest() override
    {
        // A default-constructed struct holds null pointers, so the recorders are no longer
        // installed after the test.
        SetConvertTextureDrawFunctions({});
        SetActiveColorSpace(kUninitializedColorSpace);
        DestroyGlobalShaderPassContext();
        for (Object* object : m_Textures)
            DestroySingleObject(object);
    }
    // Makes an engine object of type T and leaves its ownership with the fixture, whose destructor
    // destroys it. The cast relies on GetClassType naming exactly T.
    template <typename T> T& Produce()
    {
        Object* object = Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Textures.push_back(object);
        return *static_cast<T*>(object);
    }
    Texture2D& MakeTexture(TextureFormat format, uint32_t flags = 0)
    {
        auto& texture = Produce<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(8, 8, format, flags));
        return texture;
    }
    Cubemap& MakeCubemap(uint32_t flags = 0)
    {
        auto& cube = Produce<Cubemap>();
        EXPECT_TRUE(cube.InitTexture(8, 8, kTexFormatRGBA32, flags, 6));
        return cube;
    }
    // The device's element copies, as the recording device logs their arguments.
    std::vector<std::string> Copies() const
    {
        // Each string has the layout that CopyArguments builds, so the two can be compared
        // directly.
        std::vector<std::string> copies;
        for (const RecordingGfxDevice::Call& call : Calls("CopyTextureElement"))
            copies.push_back(call.arguments);
        return copies;
    }

  private:
    std::vector<Object*> m_Textures;
};

// Each case breaks one precondition and expects its message and no other, which shows that the
// conversion stops at the first failed check.
TEST_F(ConvertTextureTest, ChecksInOrder)
{
    Texture2D& source = MakeTexture(kTexFormatRGBA32);
    Texture2D& destination = MakeTexture(kTexFormatRGB24);
    RenderTexture& target = Make(8, 8);
    struct Case
    {
        uint32_t copySupport;
        Texture* destination;
        int32_t destinationElement;
        std::string message;
    };
    // In the last case the destination is a 2D texture with a single element, so index 0 is valid
    // and 1 is the first one refused.
    const std::vector<Case> cases = {
        {1, &destination, 0, "Graphics.ConvertTexture is not supported on the target device."},
        {16, &target, 0,
         "Graphics.ConvertTexture called with a RenderTexture destination.  Please use Graphics.Blit "
         "instead."},
        {16, nullptr, 0, "Graphics.CopyTexture called with null destination texture"},
        {16, &destination, 1,
         "Graphics.CopyTexture called with invalid destination element index (got 1, have 1 elements/layers)"},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().copyTextureSupport = c.copySupport;
        // A fresh capture per case keeps the messages of earlier cases out of the counts.
        LogCapture log;
        EXPECT_FALSE(ConvertTexture(&source, 0, c.destination, c.destinationElement)) << c.message;
        EXPECT_EQ(log.CountMessage(c.message.c_str()), 1u) << c.message;
        EXPECT_EQ(log.GetCount(), 1u) << c.message;
    }
}

TEST_F(ConvertTextureTest, DestinationFormatsFollowTheRenderFormatTable)
{
    // Pairs of texture format and expected render format. Several texture formats share one: 3
    // (RGB24), 4 and 5 all render through 0.
    const std::vector<std::pair<int32_t, int32_t>> table = {{2, 5},   {13, 5},  {3, 0},   {4, 0},   {5, 0},
                                                            {6, 2},   {17, 2},  {7, 4},   {15, 15}, {16, 13},
                                                            {18, 14}, {19, 12}, {20, 11}, {62, 25}, {63, 16}};
    for (const auto& [textureFormat, renderFormat] : table)
        EXPECT_EQ(GetConvertTextureRenderFormat(textureFormat), renderFormat) << textureFormat;
    // 12 is the DXT5 format, which the conversion below also refuses.
    for (int32_t refused : {1, 8, 10, 12, 14, 64})
        EXPECT_EQ(GetConvertTextureRenderFormat(refused), -1) << refused;

    Texture2D& source = MakeTexture(kTexFormatRGBA32);
    Texture2D& dxt5 = MakeTexture(kTexFormatDXT5);
    LogCapture log;
    EXPECT_FALSE(ConvertTexture(&source, 0, &dxt5, 0));
    EXPECT_EQ(log.CountMessage("Unsupported destination format in Graphics.ConvertTexture (12). This is likely "
                               "because the device does not support this format as a rendertarget format."),
              1u);

    // A mapped format the device does not render to is refused the same way.
    Texture2D& rgb = MakeTexture(kTexFormatRGB24);
    for (uint32_t& word : GetGraphicsCaps().formatCaps)
        word &= ~kGraphicsFormatCapRender;
    // Without this the message for DXT5 would still be in the capture.
    log.Clear();
    EXPECT_FALSE(ConvertTexture(&source, 0, &rgb, 0));
    EXPECT_EQ(log.CountMessage("Unsupported destination format in Graphics.ConvertTexture (3). This is likely "
                               "because the device does not support this format as a rendertarget format."),
              1u);
    for (uint32_t& word : GetGraphicsCaps().formatCaps)
        word |= kGraphicsFormatCapRender;
    log.Clear();
    // The same call now succeeds, so the refusal above came from the render capability alone and
    // not from the textures.
    EXPECT_TRUE(ConvertTexture(&source, 0, &rgb, 0));
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace

namespace
{
// Builds the argument string of one logged copy: source ID, element and mip, then destination ID,
// element and mip. The mip appears twice because a level is copied to the same level; IDs 5 and 9
// with elements 0 and mip 1 give "5,0,1,9,0,1".
std::string CopyArguments(const Texture& source, int32_t sourceElement, int32_t mip, const Texture& destination,
                          int32_t destinationElement)
{
    return std::to_string(source.GetTextureID()) + "," + std::to_string(sourceElement) + "," + std::to_string(mip) +
           "," + std::to_string(destination.GetTextureID()) + "," + std::to_string(destinationElement) + "," +
           std::to_string(mip);
}

TEST_F(ConvertTextureTest, A2DSourceIsBlitIntoATemporaryTextureWhoseMipsAreCopied)
{
    struct Case
    {
        int32_t projectColorSpace;
        int32_t destinationColorSpace;
        bool sRGB;
    };
    // sRGB writing is expected only when the project is linear and the destination's stored colour
    // space is 1; the second and third cases each break one of the two conditions.
    const Case cases[] = {{kLinearColorSpace, 1, true}, {kLinearColorSpace, 0, false}, {kGammaColorSpace, 1, false}};
    for (const Case& c : cases)
    {
        SetActiveColorSpace(c.projectColorSpace);
        Texture2D& source = MakeTexture(kTexFormatRGBA32);
        Texture2D& destination = MakeTexture(kTexFormatRGB24, kTexture2DInitMipMaps);
        destination.SetStoredColorSpaceNoDirty(c.destinationColorSpace);
        g_Draws.clear();
        // Creating the textures may have logged device calls, so the log is emptied just before
        // the conversion.
        m_Device->ClearCalls();
        LogCapture log;
        ASSERT_TRUE(ConvertTexture(&source, 0, &destination, 0));
        EXPECT_EQ(log.GetCount(), 0u);
        ASSERT_EQ(g_Draws.size(), 1u);
        const ConvertDraw& draw = g_Draws[0];
        EXPECT_EQ(draw.source, &source);
        EXPECT_EQ(draw.face, -1);
        EXPECT_EQ(draw.sRGBWrite, c.sRGB);
        EXPECT_EQ(draw.target.width, 8);
        EXPECT_EQ(draw.target.height, 8);
        EXPECT_EQ(draw.target.colorFormat, 0);
        EXPECT_EQ(draw.target.depthFormat, 0);
        EXPECT_EQ(draw.target.dimension, 2);
        EXPECT_EQ((draw.target.flags & kRTSRGB) != 0, c.sRGB);
        // The target has mips but does not generate them automatically.
        EXPECT_NE(draw.target.flags & kRTMipMap, 0u);
        EXPECT_EQ(draw.target.flags & kRTAutoGenerateMips, 0u);
        // The device's sRGB state is back, the temporary texture is back in the pool, and every
        // mip went across from it.
        EXPECT_FALSE(GetGfxDevice().GetSRGBWrite());
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
        // Takes the same texture back out of the pool to learn its ID. This request sets
        // kRTAutoGenerateMips and leaves out kRTMipMap, the reverse of the drawn target, so
        // finding that texture depends on the pool's match ignoring those two bits. The taken
        // count has to be read before this call, which raises it.
        RenderTexture* temporary = GetRenderBufferManager().GetTempBufferWithSize(8, 8, 0, 0, 0, c.sRGB ? 2 : 1, 1, 0);
        ASSERT_NE(temporary, nullptr);
        std::vector<std::string> expected;
        for (int32_t mip = 0; mip < destination.GetMipCount(); ++mip)
            expected.push_back(CopyArguments(*temporary, 0, mip, destination, 0));
        EXPECT_EQ(Copies(), expected);
        // The next case expects a taken count of 0 again.
        GetRenderBufferManager().ReleaseTempBuffer(temporary);
    }
}

TEST_F(ConvertTextureTest, CubeSourcesDrawTheirFacesThroughTheFaceIndex)
{
    Cubemap& source = MakeCubemap();
    Cubemap& cube = MakeCubemap();
    ASSERT_TRUE(ConvertTexture(&source, 2, &cube, 3));
    // All six faces are drawn for a cube destination even though just one element is copied
    // afterwards.
    ASSERT_EQ(g_Draws.size(), 6u);
    for (int32_t face = 0; face < 6; ++face)
    {
        EXPECT_EQ(g_Draws[size_t(face)].face, face);
        EXPECT_EQ(g_Draws[size_t(face)].faceIndex, float(face));
        EXPECT_EQ(g_Draws[size_t(face)].target.dimension, 4);
    }
    // Without destination mips only the source element's first mip is copied.
    ASSERT_EQ(Copies().size(), 1u);
    // The temporary texture's ID is unknown here, so only the rest of the string is matched:
    // source element 2, mip 0, then the cube's ID, element 3, mip 0.
    EXPECT_NE(Copies()[0].find(",2,0," + std::to_string(cube.GetTextureID()) + ",3,0"), std::string::npos);

    // Cube map arrays need the device capability.
    GetGraphicsCaps().shaderCapabilityBits |= 0x2000;
    GetGraphicsCaps().maxTextureArraySlices = 64;
    auto& array = Produce<CubemapArray>();
    // Two cubes of six faces give elements 0 to 11, so destination element 7 below is face 1 of
    // the second cube.
    ASSERT_TRUE(array.InitTexture(8, 8, 2, kTexFormatRGBA32, false));
    g_Draws.clear();
    ASSERT_TRUE(ConvertTexture(&source, 4, &array, 7));
    // For an array destination just the requested source face is drawn, here 4.
    ASSERT_EQ(g_Draws.size(), 1u);
    EXPECT_EQ(g_Draws[0].face, 4);
    EXPECT_EQ(g_Draws[0].faceIndex, 4.0f);
    EXPECT_EQ(g_Draws[0].target.dimension, 4);
}

TEST_F(ConvertTextureTest, ACubeSourceIntoA2DTextureFailsAndGivesEverythingBack)
{
    // Linear project and stored colour space 1 are the combination that turns sRGB writing on in
    // the blit test, so the check that it is off afterwards has something to catch.
    SetActiveColorSpace(kLinearColorSpace);
    Cubemap& source = MakeCubemap();
    Texture2D& destination = MakeTexture(kTexFormatRGBA32);
    destination.SetStoredColorSpaceNoDirty(1);
    m_Device->ClearCalls();
    LogCapture log;
    EXPECT_FALSE(ConvertTexture(&source, 0, &destination, 0));
    EXPECT_EQ(log.CountMessage("Graphics.ConvertTexture called with unsupported source and destination texture types "
                               "(src=4 dst=2)"),
              1u);
    // The failure must come before any draw or copy.
    EXPECT_TRUE(g_Draws.empty());
    EXPECT_TRUE(Copies().empty());
    EXPECT_FALSE(GetGfxDevice().GetSRGBWrite());
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
}
} // namespace

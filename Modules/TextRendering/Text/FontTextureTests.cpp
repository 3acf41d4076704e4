/*
 * Drives a dynamic font from character requests to texture contents, with a recording device
 * standing in for the graphics card so that uploads can be counted. Most tests request text, then
 * look at the font core's character records, the texture and the recorded calls. Later ones go
 * through the mesh generator, the cached text and the module interface, which all lead back to the
 * same glyph cache. Device limits and capabilities are changed in the middle of some tests to
 * force the failing or alternative path.
 */
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Modules/TextRendering/Text/TextMeshGenerator.h"
#include "Modules/TextRendering/Text/TextTestFixture.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using TextRendering::Font;
using TextRendering::FontCore;

namespace
{
// A dynamic font embedding DejaVu Sans (fonts-dejavu-core, found through fontconfig), nominal size
// 16, with a texture of its own, on a recording GL ES 3 device.
class FontTextureTest : public TextTest
{
  protected:
    void SetUp() override
    {
        TextTest::SetUp();
        // The device is in place before the font and texture are made, and the face, size and
        // texture are set before OnCreatedOrLoaded runs on the font.
        m_Device = std::make_unique<ScopedMainRecordingDevice>(3);
        // Leaves room to grow from 256; a test that needs a full texture lowers it again.
        GetGraphicsCaps().maxTextureSize = 8192;
        m_Font = &MakeFont();
        m_Font->SetName("Embedded");
        m_Font->SetFontSize(16);
        EmbedSystemFace(*m_Font, "DejaVu Sans");
        m_Texture = &Produce<Texture2D>();
        m_Texture->Reset();
        m_Texture->SetInstanceTextureID(7);
        m_Font->SetTexture(m_Texture->GetInstanceID());
        m_Font->OnCreatedOrLoaded(1);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base fixture is torn down while the device still exists, then
        // the device goes, and the capabilities are cleaned up last.
        TextTest::TearDown();
        m_Device.reset();
        CleanupGraphicsCaps();
    }
    // Size 0 stands for the font's nominal size, 16 here, and style 0 for plain text. The result
    // is false when the characters could not all be placed.
    bool Request(const std::u16string& text, int32_t size = 0, int32_t style = 0)
    {
        return m_Font->GetCore().RequestCharacters(text.data(), text.size(), size, style, nullptr, 1.0f);
    }
    // Counts sub-image uploads only; uploads of a whole texture are recorded under UploadTexture2D
    // and checked separately.
    size_t Uploads() const { return m_Device->Get().CountCalls("UploadTextureSubData2D"); }

    std::unique_ptr<ScopedMainRecordingDevice> m_Device;
    Font* m_Font = nullptr;
    Texture2D* m_Texture = nullptr;
};

TEST_F(FontTextureTest, RequestedGlyphsArePackedIntoTheAlphaTexture)
{
    ASSERT_TRUE(Request(u"Hello"));
    FontCore& core = m_Font->GetCore();
    // Five letters but four records, since the repeated 'l' shares one.
    EXPECT_EQ(core.m_CharacterRects.size(), 4u);
    EXPECT_EQ(m_Texture->GetDataWidth(), 256);
    EXPECT_EQ(m_Texture->GetTextureFormat(), kTexFormatAlpha8);
    // One clear of the texture and one sub-image per glyph.
    EXPECT_EQ(Uploads(), 5u);
    Rectf uv, vert;
    // Starts as the opposite of the expected value, so the check below proves that the call wrote
    // it.
    bool flipped = true;
    ASSERT_TRUE(core.GetCharacterInfo('H', 0, 0, 1.0f, uv, vert, flipped));
    EXPECT_FALSE(flipped);
    EXPECT_GT(uv.width, 0.0f);
    // The texture rectangle runs from its larger y down through a negative height, so uv.y is its
    // upper limit and uv.y + uv.height its lower one. The quad in vert has a negative height as
    // well.
    EXPECT_LT(uv.height, 0.0f);
    EXPECT_GE(uv.x, 0.0f);
    EXPECT_LE(uv.y, 1.0f);
    EXPECT_GT(vert.y, 0.0f);
    EXPECT_LT(vert.height, 0.0f);
    // Advances are whole pixels.
    const float advance = core.GetCharacterAdvance('H', 0, 0, 1.0f);
    EXPECT_GT(advance, 0.0f);
    EXPECT_EQ(advance, std::floor(advance));

    // Known characters are not rendered again; sizes and styles are their own keys.
    ASSERT_TRUE(Request(u"oleH"));
    EXPECT_EQ(Uploads(), 5u);
    ASSERT_TRUE(Request(u"H", 24, 1));
    // The same 'H' at size 24 in style 1 adds a fifth record beside the four plain ones.
    EXPECT_EQ(core.m_CharacterRects.size(), 5u);
    EXPECT_TRUE(core.GetCharacterInfo('H', 24, 1, 1.0f, uv, vert, flipped));

    // Control characters need nothing.
    ASSERT_TRUE(Request(u"\x01\x02\n"));
    EXPECT_EQ(core.m_CharacterRects.size(), 5u);
}

TEST_F(FontTextureTest, WideGlyphsAreStoredRotated)
{
    // The dash is wider than tall and the 'l' taller than wide, so one request covers both the
    // turned and the upright case.
    ASSERT_TRUE(Request(u"-l"));
    Rectf uv, vert;
    bool flipped = false;
    ASSERT_TRUE(m_Font->GetCore().GetCharacterInfo('-', 0, 0, 1.0f, uv, vert, flipped));
    EXPECT_TRUE(flipped);
    // The quad keeps the glyph's own shape; the texture rectangle is the transposed one.
    EXPECT_GT(vert.width, -vert.height);
    // Multiplying by 256, the texture's side, turns both extents into texels; the minus sign
    // undoes the negative height.
    EXPECT_LT(uv.width * 256.0f, -uv.height * 256.0f);
    ASSERT_TRUE(m_Font->GetCore().GetCharacterInfo('l', 0, 0, 1.0f, uv, vert, flipped));
    EXPECT_FALSE(flipped);
}

TEST_F(FontTextureTest, AFullTextureGrowsAndStopsAtTheDeviceMaximum)
{
    std::u16string text;
    // Takes the 94 characters from 0x21 to 0x7E, skips 0x7F to 0xBF, and takes 206 more from 0xC0
    // on to reach 300.
    for (char16_t c = 0x21; text.size() < 300; ++c)
        if (c < 0x7F || c >= 0xC0)
            text.push_back(c);
    ASSERT_TRUE(Request(text, 48));
    FontCore& core = m_Font->GetCore();
    // Either side may have doubled, so the area is compared rather than one dimension.
    EXPECT_GT(static_cast<int64_t>(m_Texture->GetDataWidth()) * m_Texture->GetDataHeight(), 256 * 256);
    for (char16_t c : text)
        EXPECT_TRUE(core.HasCharacter(c, 48, 0));
    size_t found = 0;
    Rectf uv, vert;
    bool flipped = false;
    for (char16_t c : text)
        found += core.GetCharacterInfo(c, 48, 0, 1.0f, uv, vert, flipped) ? 1 : 0;
    // Every character must still have its record after the growth, including those placed before
    // the texture became larger.
    EXPECT_EQ(found, text.size());

    // A 256x256 texture leaves about 218 texels for each of 300 glyphs, less than 15x15, which is
    // far too little at size 64.
    GetGraphicsCaps().maxTextureSize = 256;
    LogCapture log;
    EXPECT_FALSE(Request(text, 64));
    EXPECT_EQ(log.CountMessage("Failed to update dynamic font (Embedded) texture; all the needed characters do not "
                               "fit onto a single texture (max size 256). Try using less text or a smaller font "
                               "size."),
              1u);
    // The packer had grown beyond this for size 48; after the failed request it is back at the new
    // limit.
    EXPECT_EQ(core.m_Packing.GetTextureWidth(), 256u);
    EXPECT_EQ(core.m_Packing.GetTextureHeight(), 256u);
}
} // namespace

namespace
{
TEST_F(FontTextureTest, TheGeneratorRequestsItsCharacters)
{
    const std::u16string text = u"<b>Bold</b> and <size=32>big</size>";
    TextRendering::TextMeshGenerator::Settings settings;
    settings.richText = true;
    settings.heightLimit = 1000.0f;
    dynamic_array<Managed::VorunEngine::UIVertex> output(kMemFont);
    // Four vertices for each of the 35 characters, tags included, and four more: 144 in all. The
    // array gets its size before the generator is given it.
    output.resize_initialized(4 * text.size() + 4, Managed::VorunEngine::UIVertex{});
    TextRendering::TextMeshGenerator generator(text.data(), text.size(), m_Font->GetCore(), settings, output, kMemFont);
    // Prepare comes before Layout, and the characters are requested along the way, with no
    // explicit request in this test.
    generator.Prepare();
    uint32_t errors = 0;
    EXPECT_TRUE(generator.Layout(&errors));
    EXPECT_EQ(errors, 0u);
    FontCore& core = m_Font->GetCore();
    Rectf uv, vert;
    bool flipped = false;
    // The markup leads to separate keys: 'B' in style 1 at 16, 'b' at 32 from the size tag, and a
    // plain space at 16.
    EXPECT_TRUE(core.GetCharacterInfo('B', 16, 1, 1.0f, uv, vert, flipped));
    EXPECT_TRUE(core.GetCharacterInfo('b', 32, 0, 1.0f, uv, vert, flipped));
    EXPECT_TRUE(core.GetCharacterInfo(' ', 16, 0, 1.0f, uv, vert, flipped));
    // The tags are not rendered.
    EXPECT_FALSE(core.GetCharacterInfo('<', 16, 0, 1.0f, uv, vert, flipped));
    // Glyph quads have area; the bold 'B' is wider than the plain 'b' advance would allow.
    EXPECT_GT(generator.GetAdvances()[3], 0.0f);
    // The 'B' is character 3, after the three characters of its tag, so its quad starts at vertex
    // 12. Tag characters keep their places in the advances and vertices.
    EXPECT_GT(output[4 * 3 + 1].position.x, output[4 * 3].position.x);
}
} // namespace

namespace
{
TEST_F(FontTextureTest, ARebuildDropsTheCachedGenerations)
{
    // Rendered beforehand, so that making the cached entry needs no new glyphs.
    ASSERT_TRUE(Request(u"ab"));
    TextRendering::CachedTextRequest request;
    request.font = m_Font;
    const std::u16string text = u"ab";
    ASSERT_NE(TextRendering::AcquireCachedText(text.data(), text.size(), request), nullptr);
    ASSERT_EQ(TextRendering::GetCachedTextCount(), 1u);
    // New characters that fit keep the cache.
    ASSERT_TRUE(Request(u"cd"));
    EXPECT_EQ(TextRendering::GetCachedTextCount(), 1u);

    std::u16string many;
    for (char16_t c = 0x21; c < 0x7F; ++c)
        many.push_back(c);
    // 94 glyphs at size 64 would have under 700 texels each in the 256x256 texture, so it has to
    // be rebuilt. Glyphs may then move, and cached meshes would hold outdated texture coordinates.
    ASSERT_TRUE(Request(many, 64));
    EXPECT_EQ(TextRendering::GetCachedTextCount(), 0u);
    // The depth must return to zero, or the font would still count as being in a rebuild.
    EXPECT_EQ(m_Font->GetCore().m_RebuildDepth, 0);
}
} // namespace

namespace
{
TEST_F(FontTextureTest, TheRunningModuleServesOtherModulesAndFollowsTheDevice)
{
    // The interface is published by the initialization below, not by merely linking the module.
    ASSERT_EQ(GetTextRenderingInterface(), nullptr);
    InitializeTextRenderingModule();
    TextRendering::ITextRendering* text = GetTextRenderingInterface();
    ASSERT_NE(text, nullptr);
    const std::u16string ab = u"ab";
    TextRendering::CachedTextRequest request;
    request.font = m_Font;
    TextRendering::CachedTextMesh* entry = text->AcquireCachedText(ab.data(), ab.size(), request);
    ASSERT_NE(entry, nullptr);
    // The same pointer from both routes shows that the interface and the free function share one
    // cache.
    EXPECT_EQ(TextRendering::AcquireCachedText(ab.data(), ab.size(), request), entry);
    const float a = m_Font->GetCore().GetCharacterAdvance('a', 0, 0, 1.0f);
    // One and a half advances pass the first character and end inside the second, which gives
    // index 1.
    EXPECT_EQ(text->CharacterIndexAtAdvance(*m_Font, ab.data(), ab.size(), 0, 0, a * 1.5f), 1);
    EXPECT_TRUE(GlobalCallbacks::Get().beforePlayerCleanup.IsRegistered(&TextRendering::FlushCachedText));

    // A lost context: the generations go, and the glyph texture is made again, empty.
    const size_t uploads = Uploads();
    // Without records at this point the emptiness check after the reload would prove nothing.
    ASSERT_FALSE(m_Font->GetCore().m_CharacterRects.empty());
    ReloadGraphicsResources(0);
    EXPECT_EQ(TextRendering::GetCachedTextCount(), 0u);
    EXPECT_TRUE(m_Font->GetCore().m_CharacterRects.empty());
    // The single upload is the clear of the new texture; no glyph is rendered again until it is
    // requested.
    EXPECT_EQ(Uploads(), uploads + 1);

    CleanupTextRenderingModule();
    EXPECT_EQ(GetTextRenderingInterface(), nullptr);
    // The device no longer reaches the module.
    ASSERT_TRUE(Request(u"ab"));
    // With the module cleaned up, the same reload leaves the glyph records alone.
    ReloadGraphicsResources(0);
    EXPECT_FALSE(m_Font->GetCore().m_CharacterRects.empty());
}
} // namespace

namespace
{
TEST_F(FontTextureTest, GlyphsGoThroughTheCPUImageWhenTheDeviceAsksForIt)
{
    // Sub-image uploads: the texture keeps no CPU image.
    ASSERT_TRUE(Request(u"a"));
    EXPECT_EQ(m_Texture->GetTextureData(), nullptr);
    // The one whole-texture upload comes from creating the texture; the glyph went in as a
    // sub-image.
    EXPECT_EQ(m_Device->Get().CountCalls("UploadTexture2D"), 1u);

    GetGraphicsCaps().updatesTexturesThroughCPUImage = true;
    // The texture is made again under the changed capability. The recorded calls are cleared after
    // this, so the counts below belong to the request alone.
    ASSERT_TRUE(m_Font->GetCore().ResetCachedTexture());
    m_Device->Get().ClearCalls();
    ASSERT_TRUE(Request(u"Hello"));
    // One apply for the whole request, no sub-images.
    EXPECT_EQ(Uploads(), 0u);
    EXPECT_EQ(m_Device->Get().CountCalls("UploadTexture2D"), 1u);
    const SharedTextureData* image = m_Texture->GetTextureData();
    ASSERT_NE(image, nullptr);
    Rectf uv, vert;
    bool flipped = false;
    ASSERT_TRUE(m_Font->GetCore().GetCharacterInfo('H', 0, 0, 1.0f, uv, vert, flipped));
    const int32_t width = m_Texture->GetDataWidth();
    const int32_t height = m_Texture->GetDataHeight();
    // The negative uv height makes uv.y the end row and uv.y + uv.height the first one, hence y1
    // before y0.
    const int32_t x0 = static_cast<int32_t>(uv.x * width);
    const int32_t y1 = static_cast<int32_t>(uv.y * height);
    const int32_t y0 = static_cast<int32_t>((uv.y + uv.height) * height);
    const int32_t x1 = static_cast<int32_t>((uv.x + uv.width) * width);
    uint32_t inside = 0;
    // A 256x256 image filled with 0xCD would sum to 13,434,880; the limit below is a quarter of
    // that, 3,358,720.
    uint32_t total = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t value = image->data[static_cast<size_t>(y * width + x)];
            total += value;
            if (x >= x0 && x < x1 && y >= y0 && y < y1)
                inside += value;
        }
    // Shows that the glyph's pixels lie where its texture rectangle says, not merely somewhere in
    // the image.
    EXPECT_GT(inside, 0u);
    // Everything else is the other glyphs or the cleared rest; no fill pattern is left.
    EXPECT_LT(total, static_cast<uint32_t>(width * height) * 0xCDu / 4u);

    // Known characters change nothing.
    ASSERT_TRUE(Request(u"oleH"));
    EXPECT_EQ(m_Device->Get().CountCalls("UploadTexture2D"), 1u);

    // A reset clears the image and applies it.
    ASSERT_TRUE(m_Font->GetCore().ResetCachedTexture());
    EXPECT_EQ(m_Device->Get().CountCalls("UploadTexture2D"), 2u);
    // Fetched again, since the pointer from before the reset may no longer be the texture's image.
    image = m_Texture->GetTextureData();
    ASSERT_NE(image, nullptr);
    // The data may be longer than one image, but it must not be shorter, or the loop would read
    // past its end.
    ASSERT_GE(image->data.size(), static_cast<size_t>(width * height));
    for (size_t i = 0; i < static_cast<size_t>(width * height); ++i)
        ASSERT_EQ(image->data[i], 0u) << i;
}
} // namespace

namespace
{
TEST_F(FontTextureTest, TheAdvanceSearchRendersTheCharactersItMeasures)
{
    FontCore& core = m_Font->GetCore();
    ASSERT_TRUE(core.m_CharacterRects.empty());
    const std::u16string text = u"iii";
    // The distance lies far beyond three narrow letters, so the search runs off the end and
    // returns the text length.
    const int32_t index = core.CharacterIndexAtAdvance(text.data(), text.size(), 0, 0, 1000.0f);
    EXPECT_EQ(index, 3) << "every character has its advance";
    EXPECT_EQ(core.m_CharacterRects.size(), 1u) << "the glyph was rendered at the nominal size";
    const float advance = core.GetCharacterAdvance('i', 0, 0, 1.0f);
    ASSERT_GT(advance, 0.0f);
    // Half an advance past the first letter falls within the second, so rendered glyphs give real
    // advances and not zeros.
    EXPECT_EQ(core.CharacterIndexAtAdvance(text.data(), text.size(), 0, 0, advance * 1.5f), 1);
}

// Notes the execution restrictions whenever the glyph cache reads the frame count.
class RestrictionWatchingTime final : public TimeSource
{
  public:
    double GetFixedClockTime() const override { return 0.0; }
    double GetFrameClockTime() const override { return 0.0; }
    double GetVisibleTime() const override { return 0.0; }
    int32_t GetFrameCount() const override
    {
        // Recording happens in a const method, which is why the list is mutable.
        seen.push_back(GetExecutionRestrictions());
        return 1;
    }
    mutable std::vector<uint32_t> seen;
};

TEST_F(FontTextureTest, TheGeneratorForbidsImmediateDestructionWhileItsCharactersAreRendered)
{
    RestrictionWatchingTime time;
    // Replaced only around Prepare, so every entry in the list comes from the generator's own
    // work.
    SetTimeSource(&time);
    const std::u16string text = u"Hi";
    dynamic_array<Managed::VorunEngine::UIVertex> output(kMemTempAlloc);
    output.resize_initialized(4 * text.size() + 4, Managed::VorunEngine::UIVertex{});
    TextRendering::TextMeshGenerator generator(text.data(), text.size(), m_Font->GetCore(), {}, output, kMemFont);
    generator.Prepare();
    // Put back before the local time source goes out of scope; otherwise a dangling pointer would
    // remain for the teardown and later tests.
    SetTimeSource(&m_Time);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(time.seen.empty()) << "the characters were rendered";
    for (uint32_t restrictions : time.seen)
        EXPECT_NE(restrictions & kExecutionRestrictionNoImmediateDestroy, 0u);
    EXPECT_EQ(GetExecutionRestrictions(), 0u) << "put back afterwards";
}
} // namespace

// The raw image on real objects beside a native canvas renderer: its quad and uvs over a real
// texture, what its writers mark and how it sizes its rectangle to the texture.
#include "Managed/UI/UIGraphicTestFixture.h"
#include "Managed/UI/UIRawImage.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <gtest/gtest.h>

namespace UIRawImageTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::RawImage;

class RawImageTest : public GraphicTest
{
  protected:
    RawImage* MakeRawImage(Vector2f size = Vector2f(40.0f, 20.0f))
    {
        return static_cast<RawImage*>(MakeGraphicOf(TorvicClassOf<RawImage>(), "raw", nullptr, size));
    }
    Texture2D& MakeTexture(int32_t width, int32_t height)
    {
        Texture2D& texture = Produce<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatRGBA32, 0));
        return texture;
    }
    static Api::Rect Region(float x, float y, float width, float height) { return {x, y, width, height}; }
};

TEST_F(RawImageTest, ANewRawImageShowsTheWholeOfTheWhiteTextureAndAnEqualRegionMarksNothing)
{
    RawImage* image = MakeRawImage();
    EXPECT_EQ(image->get_texture(), nullptr);
    const Api::Rect region = image->get_uvRegion();
    EXPECT_EQ(region.width, 1.0f);
    EXPECT_EQ(region.height, 1.0f);
    Run();
    EXPECT_EQ(TorvicCallVirtual<&Api::UI::Graphic::get_mainTexture>(image),
              reinterpret_cast<Api::Texture*>(Api::UI::Graphic::s_SharedWhiteTexture));
    image->set_uvRegion(Region(0.0f, 0.0f, 1.0f, 1.0f));
    image->set_texture(nullptr);
    EXPECT_FALSE(image->geometryDirty);
    EXPECT_FALSE(image->materialDirty);
}

TEST_F(RawImageTest, ATextureChangeMarksGeometryAndMaterialAndARegionChangeGeometryOnly)
{
    RawImage* image = MakeRawImage();
    Run();
    auto* texture = WrapperOf<Api::Texture2D>(MakeTexture(64, 32));
    image->set_texture(texture);
    EXPECT_TRUE(image->geometryDirty);
    EXPECT_TRUE(image->materialDirty);
    Run();
    const Texture2D& native = *static_cast<Texture2D*>(texture->m_CachedPtr);
    EXPECT_EQ(RendererOf(image).GetTextureID(), static_cast<int32_t>(native.GetTextureID()))
        << "the renderer draws the new texture";
    EXPECT_EQ(RendererOf(image).GetTexelSize().z, 64.0f);
    image->set_texture(texture);
    EXPECT_FALSE(image->geometryDirty) << "the same texture again";
    image->set_uvRegion(Region(0.25f, 0.0f, 0.5f, 1.0f));
    EXPECT_TRUE(image->geometryDirty);
    EXPECT_FALSE(image->materialDirty);
    Run();
    const float expected[4][4] = {{-20, -10, 0.25f, 0}, {-20, 10, 0.25f, 1}, {20, 10, 0.75f, 1}, {20, -10, 0.75f, 0}};
    ASSERT_EQ(Built()->get_vertexCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(VertexAt(i).position.x, expected[i][0]) << i;
        EXPECT_EQ(VertexAt(i).position.y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(VertexAt(i).uv0.x, expected[i][2]) << i << ": the middle half stretched over the quad";
        EXPECT_FLOAT_EQ(VertexAt(i).uv0.y, expected[i][3]) << i;
    }
}

TEST_F(RawImageTest, SizingToContentTakesTheShownPartOfTheTextureRounded)
{
    const struct
    {
        Api::Rect region;
        Vector2f size;
    } cases[] = {{{0.0f, 0.0f, 0.5f, 0.5f}, {256.0f, 128.0f}}, {{0.0f, 0.0f, 0.3f, 0.5f}, {154.0f, 128.0f}}};
    auto* texture = WrapperOf<Api::Texture2D>(MakeTexture(512, 256));
    for (const auto& c : cases)
    {
        RawImage* image = MakeRawImage();
        RectTransform& rect = *static_cast<RectTransform*>(image->get_rectTransform()->m_CachedPtr);
        rect.SetAnchorMax(Vector2f(1.0f, 1.0f));
        image->set_texture(texture);
        image->set_uvRegion(c.region);
        TorvicCallVirtual<&Api::UI::Graphic::SizeToContent>(image);
        EXPECT_EQ(rect.GetSizeDelta(), c.size) << c.region.width;
        EXPECT_EQ(rect.GetAnchorMax(), rect.GetAnchorMin()) << c.region.width;
    }
}
} // namespace UIRawImageTests

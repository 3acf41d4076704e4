// The clip texture and its matrix, the two hidden materials, clipped textures and text on the
// recording device, and the built-in font's absence.
#include "Modules/IMGUI/Module/GUITextureDrawing.h"

#include "Modules/IMGUI/Module/GUIDrawingTestFixture.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <cmath>
#include <limits>

namespace
{
// The texture id the global shader property set holds under the name; 0 when it holds none.
int32_t GlobalTextureID(const char* name)
{
    const ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
    const int32_t offset = globals.GetTextureValueOffset(FastPropertyName(name));
    // A negative offset means the name is not in the sheet, and it must not be used to read an
    // entry.
    return offset >= 0 ? globals.GetTexEnv(offset).textureID : 0;
}

class GUITextureDrawingTest : public GUIDrawingTest
{
  protected:
    static const Matrix4x4f& ClipMatrix()
    {
        // The index is looked up by name on each call, so the test does not depend on the one
        // SetGUIClipRect keeps.
        int32_t index = -1;
        EXPECT_TRUE(FindBuiltinMatrix("vorun_GUIClipTextureMatrix", index));
        return GetGfxDevice().GetBuiltinParamValues().matrices[index];
    }
};

TEST_F(GUITextureDrawingTest, TheClipMatrixMapsTheAlignedRectangleOntoTheOpaqueCentre)
{
    // Has to come before the first SetGUIClipRect, since the default rectangle is replaced by that
    // call.
    EXPECT_EQ(GetGUIClipRect(), Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        Rectf rect;
        Rectf aligned;
        // The second case shows that edges are rounded, not sizes: left 10.4 becomes 10 and right
        // 110.6 becomes 111, giving width 101, while top 20.6 becomes 21 and bottom 71.1 becomes
        // 71, giving height 50. In the third, the zero width gives an infinite scale, and x = 5
        // turns the offset into minus infinity.
        float m00, m11, m03, m13;
    } const cases[] = {
        {Rectf(10.0f, 20.0f, 100.0f, 50.0f), Rectf(10.0f, 20.0f, 100.0f, 50.0f), 0.00875f, 0.0175f, 0.0625f - 0.0875f,
         0.0625f - 0.35f},
        {Rectf(10.4f, 20.6f, 100.2f, 50.5f), Rectf(10.0f, 21.0f, 101.0f, 50.0f), 0.875f / 101.0f, 0.0175f,
         0.0625f - 10.0f * 0.875f / 101.0f, 0.0625f - 21.0f * 0.0175f},
        // Nothing shows through an empty rectangle.
        {Rectf(5.0f, 0.0f, 0.0f, 8.0f), Rectf(5.0f, 0.0f, 0.0f, 8.0f), inf, 0.109375f, -inf, 0.0625f},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case so that the check at the end of the loop proves this call set the
        // flag, not an earlier one.
        GetGfxDevice().GetBuiltinParamValuesForWrite().changed = 0;
        SetGUIClipRect(c.rect);
        EXPECT_EQ(GetGUIClipRect(), c.aligned);
        const Matrix4x4f& m = ClipMatrix();
        EXPECT_FLOAT_EQ(m.Get(0, 0), c.m00);
        EXPECT_FLOAT_EQ(m.Get(1, 1), c.m11);
        EXPECT_FLOAT_EQ(m.Get(0, 3), c.m03);
        EXPECT_FLOAT_EQ(m.Get(1, 3), c.m13);
        EXPECT_EQ(m.Get(2, 2), 0.0f);
        EXPECT_EQ(m.Get(2, 3), 1.0f);
        EXPECT_EQ(m.Get(3, 3), 1.0f);
        EXPECT_EQ(m.Get(0, 1), 0.0f);
        EXPECT_EQ(GetGfxDevice().GetBuiltinParamValues().changed, 1);
    }
    // The rectangle's corners land on the first and last opaque texel edges.
    SetGUIClipRect(Rectf(10.0f, 20.0f, 100.0f, 50.0f));
    // Applies the matrix by hand to the left edge, 10, and the right edge, 10 + 100 = 110. The
    // results, 1/16 and 15/16, are where the transparent border ends and begins again.
    const Matrix4x4f& m = ClipMatrix();
    EXPECT_FLOAT_EQ(m.Get(0, 0) * 10.0f + m.Get(0, 3), 0.0625f);
    EXPECT_FLOAT_EQ(m.Get(0, 0) * 110.0f + m.Get(0, 3), 0.9375f);
}

TEST_F(GUITextureDrawingTest, TheClipTextureIsMadeOnceWithATransparentBorder)
{
    Texture2D* texture = GetGUIClipTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetGUIClipTexture(), texture);
    EXPECT_STREQ(texture->GetName(), "VorunGUIClip");
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetDataHeight(), 16);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(texture->GetHideFlags(), 125);
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(texture->GetSettings().m_WrapU, 1);
    EXPECT_EQ(GlobalTextureID("_GUIClipTexture"), texture->GetTextureID());
    // Alpha8 stores one byte per texel, so with rows of 16 the texel at x, y is byte 16 * y + x.
    const uint8_t* texels = texture->GetTextureData()->data.data();
    int32_t opaque = 0;
    for (int32_t y = 0; y < 16; ++y)
    {
        for (int32_t x = 0; x < 16; ++x)
        {
            const bool inside = x > 0 && x < 15 && y > 0 && y < 15;
            EXPECT_EQ(texels[16 * y + x], inside ? 255 : 0) << x << "," << y;
            opaque += texels[16 * y + x] == 255 ? 1 : 0;
        }
    }
    // The total of 196 opaque texels confirms that the border is exactly one texel wide on all
    // four sides.
    EXPECT_EQ(opaque, 14 * 14);

    // Forgotten at clean-up and made again on the next use.
    ResetGUIRenderCache();
    Texture2D* again = GetGUIClipTexture();
    // The reset drops the pointer without destroying the texture, so the old one still occupies
    // its address and the new one must differ.
    EXPECT_NE(again, texture);
    EXPECT_EQ(GlobalTextureID("_GUIClipTexture"), again->GetTextureID());
}

TEST_F(GUITextureDrawingTest, TheMaterialsUseTheHiddenShadersAndTheColourSpaceOfTheirCreation)
{
    // The space is linear while the texture material is made and gamma afterwards. The value of 1
    // checked below therefore shows that the material keeps the setting from its creation.
    SetActiveColorSpace(kLinearColorSpace);
    Material* texture = GetGUITextureClipMaterial();
    SetActiveColorSpace(kGammaColorSpace);
    Material* text = GetGUITextureClipTextMaterial();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(GetGUITextureClipMaterial(), texture);
    EXPECT_EQ(texture->GetShader(), m_Shaders[0]);
    EXPECT_EQ(text->GetShader(), m_Shaders[1]);
    EXPECT_EQ(texture->GetHideFlags(), 61);
    EXPECT_EQ(text->GetHideFlags(), 61);
    EXPECT_EQ(texture->GetFloat(FastPropertyName("_ManualTex2SRGB")), 1.0f);
    // Either getter makes the clip texture.
    EXPECT_NE(GlobalTextureID("_GUIClipTexture"), 0);

    ResetGUIRenderCache();
    // Only after the reset is the material built again, now under gamma, which gives 0.
    EXPECT_EQ(GetGUITextureClipMaterial()->GetFloat(FastPropertyName("_ManualTex2SRGB")), 0.0f);
    // The colour space is global state, so it is set back to uninitialised for the tests that
    // follow.
    SetActiveColorSpace(kUninitializedColorSpace);
}

TEST_F(GUITextureDrawingTest, ClippedTexturesConvertTheirColourAndKeepTheirBorders)
{
    Texture2D& texture = MakeTexture(8, 8);
    // The colour has channels out of range on purpose. 0.5 becomes 128 (127.5 + 0.5), 1.2 is
    // clamped to 255, -1 is clamped to 0, and 0.25 becomes 64 (63.75 + 0.5, truncated).
    DrawGUIClippedTexture(Rectf(10.0f, 20.0f, 40.0f, 30.0f), &texture, ColorRGBAf(0.5f, 1.2f, -1.0f, 0.25f), 2, 2, 3,
                          3);
    EXPECT_EQ(GetGUITextureClipMaterial()->GetTexture(FastPropertyName("_MainTex")), texture.GetInstanceID())
        << "drawn through the clip material";
    // Placed between two visible draws, so a quad drawn for the null texture would raise the count
    // checked below to three.
    DrawGUIClippedTexture(Rectf(0.0f, 0.0f, 4.0f, 4.0f), nullptr, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 0, 0, 0, 0);
    DrawGUIClippedRect(Rectf(1.0f, 2.0f, 3.0f, 4.0f), ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    const std::vector<DrawnGUIQuad> quads = Drawn();
    ASSERT_EQ(quads.size(), 2u) << "a missing texture draws nothing";
    EXPECT_EQ(quads[0].rect, Rectf(10.0f, 20.0f, 40.0f, 30.0f));
    // Borders cut the quad into a 4 x 4 grid of vertices, hence 16; without borders the four
    // corners are enough.
    EXPECT_EQ(quads[0].vertexCount, 16u);
    EXPECT_EQ(quads[0].color, ColorRGBA32(128, 255, 0, 64));
    EXPECT_EQ(quads[1].rect, Rectf(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(quads[1].vertexCount, 4u);
    EXPECT_EQ(quads[1].color, ColorRGBA32(0, 0, 255, 255));
}

TEST_F(GUITextureDrawingTest, TextIsDrawnInItsVertexColoursAndTheMatricesAreRestored)
{
    const std::u16string ab = u"ab";
    GUIStyle style;
    TextRendering::CachedTextRequest request;
    request.font = m_Font;
    // Four different channel values make a swapped or dropped channel show up in the drawn colour.
    request.colour = ColorRGBA32(10, 20, 30, 40);
    TextRendering::CachedTextMesh* text = TextRendering::AcquireCachedText(ab.data(), ab.size(), request);
    ASSERT_NE(text, nullptr);
    Matrix4x4f world;
    // A translation other than the identity is needed here: if the matrix were not restored, the
    // text's own offset would be left in its place.
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    GetGfxDevice().SetWorldMatrix(world);
    DrawGUIText(style, Rectf(5.0f, 6.0f, 12.0f, 10.0f), *text);
    const std::vector<DrawnGUIQuad> quads = Drawn();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color, ColorRGBA32(10, 20, 30, 40));
    // The material colour has to stay white although the text is not, because the request's colour
    // is already in the vertices.
    EXPECT_EQ(GetGUITextureClipTextMaterial()->GetColor(FastPropertyName("_Color")),
              ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(GetGfxDevice().GetWorldMatrix().GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
}

TEST_F(GUITextureDrawingTest, AMissingBuiltinFontIsAPlainLogMessage)
{
    // The capture must exist before the font is requested, or the message would not be recorded.
    LogCapture log;
    EXPECT_EQ(GetBuiltinGUIFont(), nullptr);
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    // An assert, not an expect, because the first entry is read right after. Exactly one entry
    // also shows that a single request logs once.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Couldn't load default font or font material!");
    EXPECT_EQ(entries[0].type, kLogTypeLog);
    // The skin is missing here as well, and its getter returns null.
    EXPECT_EQ(GetBuiltinGUISkin(), nullptr);
}
} // namespace

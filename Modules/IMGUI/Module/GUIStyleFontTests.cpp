// The font a style resolves, falling back to the default font, and the line height it gives.
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class GUIStyleFontTest : public testing::Test
{
  protected:
    // The font class has to be registered before MakeFont can produce an object of it.
    static void SetUpTestSuite()
    {
        InitializeObjectModel([](TypeRegistry& registry) { RegisterFontClass(registry); });
    }
    static void TearDownTestSuite() { CleanupObjectModel(); }

    void TearDown() override
    {
        // The default font is static and outlives the test. It is reset so that no later test
        // starts with the id of a font destroyed here.
        GUIStyle::SetDefaultFont(0);
        for (Object* object : m_Made)
            DestroySingleObject(object);
    }

    TextRendering::Font& MakeFont(float lineSpacing, int32_t size)
    {
        Object* object = Object::Produce(TextRendering::Font::GetClassType(), TextRendering::Font::GetClassType(), 0,
                                         kMemFont, kCreateObjectDefault);
        m_Made.push_back(object);
        auto& font = *static_cast<TextRendering::Font*>(object);
        // Reset comes before the setters so that it cannot undo the values given.
        font.Reset();
        font.SetLineSpacing(lineSpacing);
        font.SetFontSize(size);
        return font;
    }

    // Fonts made by a test, destroyed in TearDown.
    std::vector<Object*> m_Made;
};

TEST_F(GUIStyleFontTest, StyleFontThenDefaultFont)
{
    GUIStyle style;
    // With no style font and no default font the built-in font is null here as well.
    EXPECT_EQ(style.GetCurrentFont(), nullptr);
    EXPECT_FLOAT_EQ(style.GetLineHeight(), 0.0f);

    TextRendering::Font& fallback = MakeFont(20.0f, 16);
    GUIStyle::SetDefaultFont(fallback.GetInstanceID());
    EXPECT_EQ(style.GetCurrentFont(), &fallback);
    EXPECT_FLOAT_EQ(style.GetLineHeight(), 20.0f);
    style.m_FontSize = 8;
    // 8 x 20 / 16 = 10: size 8 on a font of native size 16 halves its spacing.
    EXPECT_FLOAT_EQ(style.GetLineHeight(), 10.0f);

    TextRendering::Font& own = MakeFont(30.0f, 10);
    style.m_Font = own.GetInstanceID();
    EXPECT_EQ(style.GetCurrentFont(), &own);
    // The style's size 8 still applies, now to the new font: 8 x 30 / 10 = 24.
    EXPECT_FLOAT_EQ(style.GetLineHeight(), 24.0f);

    // An id that resolves to nothing falls back.
    style.m_Font = own.GetInstanceID() + 1000;
    EXPECT_EQ(style.GetCurrentFont(), &fallback);
}
} // namespace

/*
 * Checks the sprite calls by calling them through their managed signatures, as script would, on a
 * native Sprite and its wrapper. The first test writes the render data directly and reads it back
 * through the bindings, comparing packing bits with result or exception. The second takes a reset
 * sprite and compares the border, minimum size and texture calls with the native getters. The
 * fixture declares the managed Sprite class before either test asks for a wrapper.
 */
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

namespace SpriteBindingsTests
{

namespace
{
using Obj = ScriptingObjectPtr;
using RectFunction = void(Obj, Rectf*);

class SpriteBindingsTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // The base set-up runs first, then the class that Wrapper needs for a Sprite is declared.
        DeclareCoreModuleClasses({"Sprite"});
    }
};

TEST_F(SpriteBindingsTest, TheTextureRectangleNeedsRectanglePacking)
{
    Sprite& sprite = Make<Sprite>();
    const Obj self = Wrapper(sprite);
    // Four different values, so swapped components would show in the comparison below.
    sprite.GetWritableRenderData().textureRect = Rectf(1.0f, 2.0f, 30.0f, 40.0f);
    auto textureRect = Icall<RectFunction>("VorunEngine.Sprite::INTERNAL_get_textureRect(VorunEngine.Rect&)");
    auto packed = Icall<bool(Obj)>("VorunEngine.Sprite::get_packed()");
    // Bit 0 packed, bit 1 rectangle packing: only packed without the rectangle bit is tight.
    const struct
    {
        uint32_t settings;
        bool packed;
        bool tight;
    } cases[] = {{0u, false, false}, {1u, true, true}, {3u, true, false}, {2u, false, false}, {5u, true, true}};
    for (const auto& test : cases)
    {
        // One sprite serves every case, so the bindings have to read the settings word afresh on
        // each call.
        sprite.GetWritableRenderData().settingsRaw = test.settings;
        EXPECT_EQ(packed(self), test.packed) << test.settings;
        Rectf rect;
        const Obj raised = RaisedBy([&] { textureRect(self, &rect); });
        if (test.tight)
        {
            EXPECT_EQ(ClassNameOf(raised), "VorunEngine.VorunException") << test.settings;
            EXPECT_EQ(MessageOf(raised), "Sprite is not rectangle-packed. TextureRect is invalid.");
            // A raised call never reaches its write to rect, so there is no rectangle to compare.
            continue;
        }
        EXPECT_EQ(raised, nullptr) << test.settings;
        EXPECT_EQ(rect, Rectf(1.0f, 2.0f, 30.0f, 40.0f));
    }
}

TEST_F(SpriteBindingsTest, TheMinimumSizeAddsOppositeBorders)
{
    Sprite& sprite = Make<Sprite>();
    sprite.Reset();
    const Obj self = Wrapper(sprite);
    Vector4f border;
    Icall<void(Obj, Vector4f*)>("VorunEngine.Sprite::INTERNAL_get_border(VorunEngine.Vector4&)")(self, &border);
    EXPECT_EQ(border, sprite.GetBorder());
    // Starts from values that a sum of non-negative borders cannot give, so a call that writes
    // nothing is noticed.
    Vector2f size(-1.0f, -1.0f);
    Icall<void(Obj, Vector2f*)>(
        "VorunEngine.Sprites.DataUtility::Internal_GetMinSize(VorunEngine.Sprite,VorunEngine.Vector2&)")(self, &size);
    EXPECT_EQ(size, Vector2f(sprite.GetBorder().x + sprite.GetBorder().z, sprite.GetBorder().y + sprite.GetBorder().w));
    // A reset sprite refers to no texture, and script sees that as null rather than an exception.
    EXPECT_EQ(Icall<Obj(Obj)>("VorunEngine.Sprite::get_texture()")(self), nullptr);
    EXPECT_EQ(ClassNameOf(RaisedBy(
                  [&]
                  {
                      Icall<void(Obj, Vector2f*)>("VorunEngine.Sprites.DataUtility::Internal_GetMinSize(VorunEngine."
                                                  "Sprite,VorunEngine.Vector2&)")(nullptr, &size);
                  })),
              "System.NullReferenceException");
}
} // namespace

} // namespace SpriteBindingsTests

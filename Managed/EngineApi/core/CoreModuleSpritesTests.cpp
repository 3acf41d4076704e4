/*
 * Checks that the getters return what the engine writes on top of a zeroed record, and that a text
 * asset's ToString gives its text. Small native functions take the engine's place and fill one
 * field each, so the untouched fields show whether the local was cleared.
 */
#include "Managed/EngineApi/core/CoreModuleSprites.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>

namespace CoreModuleSpritesTests
{
using namespace Managed::VorunEngine;
using Managed::VorunEngine::Sprites::DataUtility;

// The engine's side writes one component only: the rest must come from the zeroed record.
void WriteBorder(Sprite*, Vector4* border) { border->z = 4.0f; }
void WriteMinSize(Sprite*, Vector2* size) { size->x = 6.0f; }
void WriteRect(Sprite*, Rect* rect) { rect->width = 30.0f; }
TorvicString* Text(TextAsset*) { return torvic_string_new_utf8("notes", 5); }

TEST(ManagedSpriteTest, TheGettersReturnTheEnginesRecordFromAZeroedLocal)
{
    EnsureTestScriptingRuntime();
    // Registered without a parameter list, while the getters ask with one, so the lookup has to
    // match the two forms.
    torvic_add_internal_call("VorunEngine.Sprite::INTERNAL_get_border", reinterpret_cast<const void*>(&WriteBorder));
    torvic_add_internal_call("VorunEngine.Sprite::INTERNAL_get_textureRect", reinterpret_cast<const void*>(&WriteRect));
    torvic_add_internal_call("VorunEngine.Sprites.DataUtility::Internal_GetMinSize",
                             reinterpret_cast<const void*>(&WriteMinSize));
    torvic_add_internal_call("VorunEngine.TextAsset::get_text", reinterpret_cast<const void*>(&Text));
    auto* sprite = reinterpret_cast<Sprite*>(torvic_object_new(TorvicClassOf<Sprite>()));
    {
        // Leaves 5.0 on the stack where a getter's local may land, so a missing initialisation is
        // likely to show. Volatile keeps the writes from being optimised away.
        volatile float stale[32];
        for (volatile float& value : stale)
            value = 5.0f;
    }
    const Vector4 border = sprite->get_border();
    EXPECT_EQ(border.x, 0.0f);
    EXPECT_EQ(border.z, 4.0f);
    const Vector2 size = DataUtility::GetMinSize(sprite);
    EXPECT_EQ(size.x, 6.0f);
    EXPECT_EQ(size.y, 0.0f);
    const Rect rect = sprite->get_textureRect();
    EXPECT_EQ(rect.width, 30.0f);
    EXPECT_EQ(rect.x, 0.0f);

    auto* asset = reinterpret_cast<TextAsset*>(torvic_object_new(TorvicClassOf<TextAsset>()));
    // An empty class name means that nothing was thrown.
    EXPECT_EQ(CoreModuleValueTests::ThrownClass([&] { asset->get_text(); }), "");
    TorvicString* text = TorvicCallVirtual<&Managed::System::Object::ToString>(asset);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length, 5) << "ToString is the text";
}
} // namespace CoreModuleSpritesTests

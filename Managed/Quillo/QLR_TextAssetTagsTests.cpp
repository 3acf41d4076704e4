// The font, material, colour-gradient and sprite tags over a component ready for layout, with
// assets in the package's registry: the material table and its stack, the default words, the
// sprite attributes and their rejections, and names the registry lacks when there are no settings.
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_MaterialReferenceManager.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"
#include "Managed/Quillo/QLR_TextTagTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QLR_TextAssetTagsTests
{
using namespace Managed::Quillo;
using Registry = QLR_MaterialReferenceManager;

// Each test starts from a fresh component whose own font stays as the base set up, plus a registry
// holding a second font, a material, a gradient and a sprite asset. The tests share no component,
// but inside a test the state carries over from one Parse call to the next.
class QLR_TextAssetTagsTest : public QuilloTagTest
{
  protected:
    void SetUp() override
    {
        // The base goes first: the helpers and the component used below depend on what it creates.
        QuilloTagTest::SetUp();
        m_Other = Font("Other", u"ab");
        // Half the point size of 90 that the main font has in the scale checks, so a switch of
        // font shows up in fontScale.
        m_Other->get_faceInfo()->pointSize = 45.0f;
        m_Other->get_faceInfo()->scale = 1.0f;
        m_Other->hashCode = TagValueHash("Other");
        m_Other->materialHashCode = TagValueHash("Other Material");
        Registry::AddFontAsset(m_Other);
        m_Material = MaterialOf("M", {});
        Registry::AddFontMaterial(TagValueHash("M"), m_Material);
        m_Gradient = NewAsset<QLR_ColorGradient>("G");
        Registry::AddColorGradient(TagValueHash("G"), m_Gradient);
        m_Sprites = SpriteAssetOf("Icons", {{"a", 0xE000}, {"b", 0xE001}, {"c", 0xE002}});
        m_Sprites->material = MaterialOf("Sprite Material", {});
        // The component's own sprite asset answers sprite tags that give an index or a name but no
        // asset.
        m_Text->spriteAsset = m_Sprites;
    }
    QLR_FontAsset* m_Other = nullptr;
    Managed::VorunEngine::Material* m_Material = nullptr;
    QLR_ColorGradient* m_Gradient = nullptr;
    QLR_SpriteAsset* m_Sprites = nullptr;
};

// The tags here are one sequence on one component, so the order of the steps matters: each closing
// tag uncovers what an earlier opening tag left on the stack.
TEST_F(QLR_TextAssetTagsTest, FontTagsSwitchFontAndMaterialThroughTheMaterialTable)
{
    ASSERT_TRUE(Parse(u"<font=Other>").accepted);
    EXPECT_EQ(m_Text->currentFontAsset, m_Other);
    EXPECT_EQ(m_Text->currentMaterial, m_Other->material) << "the font's own material";
    // Entry 0 of the table is the component's own font and material, so the first new pair gets
    // entry 1. The stack then holds two entries, the base and this one.
    EXPECT_EQ(m_Text->currentMaterialIndex, 1);
    EXPECT_EQ(TorvicArrayAt(m_Text->materialReferences, 1).fontAsset, m_Other);
    EXPECT_EQ(m_Text->materialReferenceStack.index, 2);
    // With size 36 and point size 45 the scale is 0.8 x 0.1 = 0.08, against 0.4 x 0.1 = 0.04 for
    // the main font after the closing tag.
    EXPECT_FLOAT_EQ(m_Text->fontScale, 36.0f / 45.0f * 0.1f);

    ASSERT_TRUE(Parse(u"<material=M>").accepted);
    EXPECT_EQ(m_Text->currentMaterial, m_Material);
    // A new material under the same font takes an entry of its own, so the table grows to index 2.
    EXPECT_EQ(m_Text->currentMaterialIndex, 2);
    ASSERT_TRUE(Parse(u"</material>").accepted);
    EXPECT_EQ(m_Text->currentMaterial, m_Other->material) << "the entry below";
    EXPECT_EQ(m_Text->currentFontAsset, m_Other) << "the font stays";

    ASSERT_TRUE(Parse(u"</font>").accepted);
    EXPECT_EQ(m_Text->currentFontAsset, m_Font);
    EXPECT_EQ(m_Text->currentMaterial, m_Font->material);
    EXPECT_EQ(m_Text->currentMaterialIndex, 0);
    EXPECT_FLOAT_EQ(m_Text->fontScale, 36.0f / 90.0f * 0.1f);

    // With a material attribute the font's own material is passed over, and the table entry that
    // is current must hold M.
    ASSERT_TRUE(Parse(u"<font=\"Other\" material=M>").accepted);
    EXPECT_EQ(m_Text->currentFontAsset, m_Other);
    EXPECT_EQ(m_Text->currentMaterial, m_Material);
    EXPECT_EQ(TorvicArrayAt(m_Text->materialReferences, m_Text->currentMaterialIndex).material, m_Material);

    for (const std::u16string tag : {u"<font=default>", u"<FONT=Default>"})
    {
        ASSERT_TRUE(Parse(tag).accepted);
        EXPECT_EQ(m_Text->currentFontAsset, m_Font);
        EXPECT_EQ(m_Text->currentMaterialIndex, 0);
    }
    // The material attribute of the font tag before is not this tag's.
    ASSERT_TRUE(Parse(u"<font=Other>").accepted);
    // The default word of a material tag goes back to the component's material but leaves the font
    // of the last font tag in place.
    ASSERT_TRUE(Parse(u"<material=Default>").accepted);
    EXPECT_EQ(m_Text->currentMaterial, m_Font->material);
    EXPECT_EQ(m_Text->currentFontAsset, m_Other);
}

TEST_F(QLR_TextAssetTagsTest, RejectedFontMaterialAndGradientTagsChangeNothing)
{
    // Starts from null so that the check after each rejected tag can tell an untouched preset from
    // one that was set.
    m_Text->colorGradientPreset = nullptr;
    // No settings: a name the registry lacks has no folder to be loaded from.
    QLR_Settings::s_Instance = nullptr;
    // The first row pins down the spelling of the default word: default and Default are accepted
    // in the test above, all capitals are not. The other rows are an unknown attribute and names
    // the registry does not hold.
    const std::u16string rejected[] = {
        u"<font=DEFAULT>",
        u"<font=\"Other\" size=3>",
        u"<font=\"Other\" material=N>",
        u"<font=Nope>",
        u"<material=N>",
        u"<gradient=x>",
        u"<sprite=\"Nope\" index=0>",
    };
    for (const auto& tag : rejected)
    {
        SCOPED_TRACE(std::string(tag.begin(), tag.end()));
        EXPECT_FALSE(Parse(tag).accepted);
        EXPECT_EQ(m_Text->currentFontAsset, m_Font);
        EXPECT_EQ(m_Text->currentMaterial, m_Font->material);
        // One entry means that no rejected tag left a push behind, not even the one whose font is
        // known but whose material is not.
        EXPECT_EQ(m_Text->materialReferenceStack.index, 1);
        EXPECT_EQ(m_Text->colorGradientPreset, nullptr);
    }
    // A name the registry holds needs no settings, so this tag is accepted in the same state in
    // which the others failed.
    ASSERT_TRUE(Parse(u"<gradient=G>").accepted);
    EXPECT_EQ(m_Text->colorGradientPreset, m_Gradient);
    ASSERT_TRUE(Parse(u"</gradient>").accepted);
    EXPECT_EQ(m_Text->colorGradientPreset, nullptr);
}

TEST_F(QLR_TextAssetTagsTest, SpriteTagsTakeAnIndexFromTheirValueOrAttributes)
{
    // One row for each tag. The index, tint and green columns are compared only when the tag is
    // accepted; for a rejected tag they are not checked.
    const struct
    {
        std::u16string tag;
        bool accepted;
        int32_t index;
        bool tinted;
        uint8_t green;
    } cases[] = {
        {u"<sprite=2>", true, 2, false, 255},
        {u"<sprite=3>", false, -1, false, 255},
        {u"<sprite index=1 tint=1>", true, 1, true, 255},
        {u"<sprite index=1 color=#FF0000>", true, 1, false, 0},
        {u"<sprite tint=1 index=2>", true, 2, true, 255},
        {u"<SPRITE INDEX=0>", true, 0, false, 255},
        {u"<sprite name=\"c\">", true, 2, false, 255},
        {u"<sprite name=\"z\">", false, -1, false, 255},
        {u"<sprite anim=0,5,10>", true, 0, false, 255},
        {u"<sprite anim=0,5>", false, 0, false, 255},
        {u"<sprite>", false, -1, false, 255},
        {u"<sprite index=-1>", false, -1, false, 255},
        {u"<sprite index=-2>", false, -1, false, 255},
        {u"<sprite=-3>", false, -1, false, 255},
        {u"<sprite anim=-2,0,1>", false, -1, false, 255},
        {u"<sprite index=1 size=2>", false, 1, false, 255},
        {u"<sprite=\"Icons\" index=1>", true, 1, false, 255},
        // Without quotes the name runs to the end of the tag.
        {u"<sprite=Icons index=1>", false, -1, false, 255},
    };
    // Needed by the rows that name the asset; the others find the same asset through the
    // component.
    Registry::AddSpriteAsset(TagValueHash("Icons"), m_Sprites);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.tag.begin(), c.tag.end()));
        // A new component for each row, so that an index, tint or colour from the row before
        // cannot make this one pass.
        m_Text = NewText();
        m_Text->spriteAsset = m_Sprites;
        EXPECT_EQ(Parse(c.tag).accepted, c.accepted);
        if (!c.accepted)
        {
            // A rejected sprite tag must leave the element type at 0, the glyph type, or the next
            // element would be laid out as a sprite.
            EXPECT_EQ(m_Text->textElementType, 0);
            continue;
        }
        EXPECT_EQ(m_Text->spriteIndex, c.index);
        EXPECT_EQ(m_Text->tintSprite, c.tinted);
        // Green tells the colours apart: #FF0000 gives 0, while a tag without a colour leaves
        // white with 255.
        EXPECT_EQ(m_Text->spriteColor.g, c.green);
        EXPECT_EQ(m_Text->currentSpriteAsset, m_Sprites);
        EXPECT_EQ(m_Text->textElementType, 1);
        // The table index moves to the sprite's material although the current material below does
        // not follow it.
        EXPECT_EQ(TorvicArrayAt(m_Text->materialReferences, m_Text->currentMaterialIndex).material,
                  m_Sprites->material);
        EXPECT_EQ(m_Text->currentMaterial, m_Font->material) << "sprites change no material in effect";
        EXPECT_EQ(m_Text->materialReferenceStack.index, 1);
    }
}

TEST_F(QLR_TextAssetTagsTest, IndexOnlySpritesFallBackToTheSettingsAssetAndKeepIt)
{
    // Without an asset on the component the tag has to look in the settings.
    m_Text->spriteAsset = nullptr;
    QLR_SpriteAsset* global = SpriteAssetOf("Global", {{"g", 0xE100}});
    global->material = m_Sprites->material;
    Settings()->m_defaultSpriteAsset = global;
    ASSERT_TRUE(Parse(u"<sprite=0>").accepted);
    EXPECT_EQ(m_Text->currentSpriteAsset, global);
    EXPECT_EQ(m_Text->defaultSpriteAssetCache, global);
    // With the settings emptied too, the second tag can find the asset only through the cache that
    // the first one filled.
    Settings()->m_defaultSpriteAsset = nullptr;
    ASSERT_TRUE(Parse(u"<sprite index=0>").accepted);
    EXPECT_EQ(m_Text->currentSpriteAsset, global) << "kept for the component's lifetime";
}
} // namespace QLR_TextAssetTagsTests

// Element resolution over a UI text and a 3D text: glyphs of the font, of its fallbacks and of the
// replacement characters, sprites, case styles, the material table with its per-mesh limit and
// growth, and the element, mesh-info and sub-mesh arrays it sizes.
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextTagTestFixture.h"
#include "Managed/Quillo/QLR_WorldText.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QLR_TextResolutionTests
{
using namespace Managed::Quillo;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

// The tests call the resolution directly on hand-made code arrays, without a layout, and then read
// what it left in the component: the records, the material table, the mesh infos and the sub-text
// objects.
class QLR_TextResolutionTest : public QuilloTagTest
{
  protected:
    void SetUp() override
    {
        QuilloTagTest::SetUp();
        UseEngineComponents();
        QLR_MaterialManager::EnsureInitialized();
        Settings();
        m_Canvas = reinterpret_cast<QLR_CanvasText*>(
            MakeGraphicOf(TorvicClassOf<QLR_CanvasText>(), "Canvas Text", nullptr, {200, 50}));
        Prepare(m_Canvas);
    }
    void TearDown() override
    {
        // The resolution makes sub-text objects as a side effect, and no test owns them. The
        // op_Implicit check skips empty slots as well as objects that a test has already
        // destroyed.
        for (QLR_CanvasText* text : m_Texts)
            for (int32_t j = 0; text->subTextObjects != nullptr && j < TorvicArrayLength(text->subTextObjects); ++j)
                if (Managed::VorunEngine::Object::op_Implicit(TorvicArrayAt(text->subTextObjects, j)))
                    DestroyAfterTest(TorvicArrayAt(text->subTextObjects, j)->get_gameObject());
        // This table is static, so entries left in it would reach the next test.
        QLR_MaterialManager::s_MaskingMaterials->Clear();
        // Meshes are looked up by id because the component may have destroyed its own mesh by now.
        // The look-up then finds nothing, where a kept pointer would dangle.
        for (InstanceID id : m_Meshes)
            if (Object* object = LookUpRegistered(id))
                DestroySingleObject(object);
        QuilloTagTest::TearDown();
    }
    // UI texts also go into m_Texts, whose sub-text objects the tear-down walks; a world text
    // binds to the other overload and is not listed. The cast picks that overload too: without it
    // this method would call itself without end.
    void Prepare(QLR_CanvasText* text)
    {
        m_Texts.push_back(text);
        Prepare(static_cast<QLR_Text*>(text));
    }
    void Prepare(QLR_Text* text)
    {
        // The components' own mesh, which their life cycle makes and destroys.
        m_Meshes.push_back(text->mesh->GetInstanceID());
        // This font and its material make up entry 0 of the material table in the tests, so the
        // two have to be changed together.
        text->fontAsset = m_Font;
        text->sharedMaterial = m_Font->material;
        // Needed for the <b> and <sprite=0> in the test strings to be read as tags instead of
        // characters.
        text->richText = true;
    }
    static TorvicArrayOf<int32_t>* Codes(const std::u16string& text)
    {
        // One element longer than the text. The last one is not written and serves as the zero
        // that ends the codes.
        auto* codes = TorvicNewArrayOf<int32_t>(static_cast<int32_t>(text.size()) + 1);
        for (size_t i = 0; i < text.size(); ++i)
            TorvicArrayAt(codes, static_cast<int32_t>(i)) = text[i];
        return codes;
    }
    int32_t Resolve(QLR_Text* text, TorvicArrayOf<int32_t>* codes)
    {
        // Called virtually, so that a UI text and a world text each run their own version. The
        // result is the number of elements recorded.
        return TorvicCallVirtual<&QLR_Text::ResolveElementsAndBuffers>(text, codes);
    }
    // Fetch the reference again after each Resolve, which can replace characterInfo by an array of
    // another length.
    static QLR_CharacterInfo& Record(QLR_Text* text, int32_t k)
    {
        return TorvicArrayAt(text->textInfo->characterInfo, k);
    }
    static MaterialReference& Entry(QLR_Text* text, int32_t j) { return TorvicArrayAt(text->materialReferences, j); }
    static std::vector<int32_t> Counts(QLR_Text* text)
    {
        // Covers the entries in use, not the whole table, which is longer than materialCount.
        std::vector<int32_t> counts;
        for (int32_t j = 0; j < text->textInfo->materialCount; ++j)
            counts.push_back(Entry(text, j).referenceCount);
        return counts;
    }

    QLR_CanvasText* m_Canvas = nullptr;
    std::vector<QLR_CanvasText*> m_Texts;
    std::vector<InstanceID> m_Meshes;
};

TEST_F(QLR_TextResolutionTest, CodesBecomeGlyphsCountedPerMaterial)
{
    // meshVertices is four for each counted character and four more: "ab a" counts 3, so (3 + 1) *
    // 4 = 16, and the empty text still gets 4.
    const struct
    {
        std::u16string text;
        int32_t elements;
        std::vector<int32_t> counts;
        int32_t meshVertices;
    } cases[] = {
        {u"", 0, {0}, 4},
        {u"ab a", 4, {3}, 16},                        // the space is recorded but not counted
        {std::u16string(u"a\u200Bb\tb"), 5, {3}, 16}, // nor are zero-width spaces and tabs
        {u"a<b>b</b>", 2, {2}, 12},                   // tags record nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text.begin(), c.text.end())));
        // A new component for each case, so that arrays sized by an earlier, longer text cannot
        // affect the lengths checked here.
        QLR_CanvasText* text = reinterpret_cast<QLR_CanvasText*>(
            MakeGraphicOf(TorvicClassOf<QLR_CanvasText>(), "Text", nullptr, {200, 50}));
        Prepare(text);
        EXPECT_EQ(Resolve(text, Codes(c.text)), c.elements);
        EXPECT_EQ(text->textInfo->materialCount, 1);
        EXPECT_EQ(Counts(text), c.counts);
        EXPECT_EQ(TorvicArrayLength(TorvicArrayAt(text->textInfo->meshInfo, 0).vertices), c.meshVertices)
            << "made for the counted characters and one more";
        for (int32_t k = 0; k < c.elements; ++k)
        {
            EXPECT_EQ(Record(text, k).elementType, 0);
            EXPECT_EQ(Record(text, k).materialReferenceIndex, 0);
            EXPECT_EQ(Record(text, k).fontAsset, m_Font);
        }
    }
}

TEST_F(QLR_TextResolutionTest, MissingCodesBecomeTheReplacementOrASpace)
{
    // Holds nothing but the square, so it can supply the replacement but not the missing 'z'.
    QLR_FontAsset* squares = Font("Squares", u"\u25A1");
    const struct
    {
        const char* name;
        bool squareFont;
        bool suppress;
        int32_t missingCode;
        int32_t stored;
        size_t warnings;
    } cases[] = {
        {"no replacement anywhere", false, false, 0, 32, 1},
        {"silenced", false, true, 0, 32, 0},
        {"the global font has the square", true, false, 0, 0x25A1, 0},
        {"a replacement of the settings", false, false, 'b', 'b', 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All three settings are written in every round, so no case inherits a value from the one
        // before it.
        Settings()->m_suppressWarnings = c.suppress;
        Settings()->m_missingCharacter = c.missingCode;
        Settings()->m_defaultFontAsset = c.squareFont ? squares : nullptr;
        // Made inside the loop, so that each case counts its own messages only.
        LogCapture log;
        TorvicArrayOf<int32_t>* codes = Codes(u"azb");
        EXPECT_EQ(Resolve(m_Canvas, codes), 3);
        // The replacement is written back into the caller's array as well as into the record: in
        // the first case the 122 of 'z' becomes 32 in both places.
        EXPECT_EQ(TorvicArrayAt(codes, 1), c.stored);
        EXPECT_EQ(Record(m_Canvas, 1).character, c.stored);
        EXPECT_EQ(log.CountMessage("The character with code 122 was not found in any font or sprite asset; a space "
                                   "is shown."),
                  c.warnings);
        EXPECT_EQ(TorvicArrayAt(codes, 2), 'b') << "the next code is untouched";
    }
}

TEST_F(QLR_TextResolutionTest, AFallbackGlyphGetsItsOwnEntryForThatCharacterOnly)
{
    // Only this font has 'c', so the middle character has to come from the fallback while 'a' and
    // 'b' stay with entry 0. That gives the counts 2 and 1.
    QLR_FontAsset* other = Font("Other", u"c");
    Fallbacks(m_Font, {other});
    EXPECT_EQ(Resolve(m_Canvas, Codes(u"acb")), 3);
    ASSERT_EQ(m_Canvas->textInfo->materialCount, 2);
    EXPECT_EQ(Counts(m_Canvas), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(Record(m_Canvas, 1).materialReferenceIndex, 1);
    EXPECT_EQ(Record(m_Canvas, 1).fontAsset, other);
    EXPECT_EQ(Record(m_Canvas, 1).material, other->material);
    EXPECT_FALSE(Record(m_Canvas, 1).isUsingAlternateTypeface);
    EXPECT_EQ(Record(m_Canvas, 2).materialReferenceIndex, 0) << "the font in effect before it again";
    EXPECT_EQ(Record(m_Canvas, 2).fontAsset, m_Font);
    EXPECT_TRUE(Entry(m_Canvas, 1).isFallbackMaterial);
    EXPECT_EQ(Entry(m_Canvas, 1).fallbackMaterial, m_Font->material);
    EXPECT_FALSE(Entry(m_Canvas, 0).isFallbackMaterial);

    ASSERT_NE(m_Canvas->subTextObjects, nullptr);
    EXPECT_EQ(TorvicArrayLength(m_Canvas->subTextObjects), 8) << "the array made at construction has room";
    // Sub-text objects are indexed by material entry, so the fallback's entry 1 is drawn by the
    // object in slot 1.
    QLR_ChildMeshUI* sub = TorvicArrayAt(m_Canvas->subTextObjects, 1);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->sharedMaterial, other->material);
    EXPECT_EQ(sub->fontAsset, other);
    EXPECT_EQ(sub->fallbackSourceMaterial, m_Font->material);
    // The mesh info uses the same index and refers to the sub-text object's own mesh, so geometry
    // written for entry 1 lands there.
    EXPECT_EQ(TorvicArrayAt(m_Canvas->textInfo->meshInfo, 1).mesh, sub->get_mesh());

    // Destroyed from outside: made again on the next pass.
    Managed::VorunEngine::Object::DestroyImmediate(sub->get_gameObject());
    Resolve(m_Canvas, Codes(u"acb"));
    QLR_ChildMeshUI* again = TorvicArrayAt(m_Canvas->subTextObjects, 1);
    // A comparison with nullptr would not do, because a slot can still point to a destroyed
    // object. op_Implicit tells whether the object is alive.
    ASSERT_TRUE(Managed::VorunEngine::Object::op_Implicit(again));
    EXPECT_NE(again, sub);
}

TEST_F(QLR_TextResolutionTest, CaseStylesChangeTheRecordedCode)
{
    // Has both cases of both letters, so a converted code is always found and no fallback or
    // replacement can blur the result.
    QLR_FontAsset* font = Font("Cased", u"aAbB");
    m_Canvas->fontAsset = font;
    m_Canvas->sharedMaterial = font->material;
    const int32_t upper = static_cast<int32_t>(QLR_StyleFlags::UpperCase);
    const int32_t lower = static_cast<int32_t>(QLR_StyleFlags::LowerCase);
    const int32_t smallCaps = static_cast<int32_t>(QLR_StyleFlags::SmallCaps);
    const struct
    {
        int32_t style;
        std::u16string recorded;
    } cases[] = {{0, u"aB"}, {upper, u"AB"}, {lower, u"ab"}, {smallCaps, u"AB"}, {upper | lower, u"AB"}};
    // Small capitals are recorded as upper-case codes, and upper case wins when both case styles
    // are set.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        m_Canvas->fontStyle = c.style;
        ASSERT_EQ(Resolve(m_Canvas, Codes(u"aB")), 2);
        EXPECT_EQ(Record(m_Canvas, 0).character, c.recorded[0]);
        EXPECT_EQ(Record(m_Canvas, 1).character, c.recorded[1]);
    }
}

TEST_F(QLR_TextResolutionTest, AnEntryCountsAtMostOneMeshBufferOfCharacters)
{
    EXPECT_EQ(Resolve(m_Canvas, Codes(std::u16string(40000, u'a'))), 40000);
    // Characters fill one entry before the next is opened: 40000 - 2 * 16383 leaves 7234 for the
    // third.
    EXPECT_EQ(Counts(m_Canvas), (std::vector<int32_t>{16383, 16383, 7234}));
    EXPECT_EQ(Entry(m_Canvas, 1).fontAsset, m_Font);
    EXPECT_NE(Entry(m_Canvas, 1).material, m_Font->material) << "a copy";
    EXPECT_NE(Entry(m_Canvas, 2).material, Entry(m_Canvas, 1).material);
    EXPECT_EQ(Record(m_Canvas, 39999).materialReferenceIndex, 2);
    // Only the index tells the split entries apart. The record's material stays the font's own,
    // although entry 2 holds a copy.
    EXPECT_EQ(Record(m_Canvas, 39999).material, m_Font->material) << "the records keep the material";
    EXPECT_NE(TorvicArrayAt(m_Canvas->subTextObjects, 1), nullptr);
    EXPECT_NE(TorvicArrayAt(m_Canvas->subTextObjects, 2), nullptr);
    // Grown 256 records at a time past 1024.
    EXPECT_GE(TorvicArrayLength(m_Canvas->textInfo->characterInfo), 40001);
    // At least one record more than the 40000 characters, and at most one growth step beyond that:
    // 40001 + 256 = 40257.
    EXPECT_LE(TorvicArrayLength(m_Canvas->textInfo->characterInfo), 40257);
}

TEST_F(QLR_TextResolutionTest, MoreThanThirtyTwoMaterialsGrowTheTable)
{
    std::vector<QLR_FontAsset*> fonts;
    std::u16string text;
    for (int32_t k = 0; k < 40; ++k)
    {
        // Every code belongs to exactly one font, so each character needs a material entry of its
        // own.
        const char16_t code = static_cast<char16_t>(0x4E00 + k);
        fonts.push_back(Font(("Font " + std::to_string(k)).c_str(), std::u16string(1, code)));
        text += code;
    }
    m_Font->m_FallbackFonts = QLR_FontAsset::FontList::New();
    for (QLR_FontAsset* font : fonts)
        m_Font->m_FallbackFonts->Add(font);
    EXPECT_EQ(Resolve(m_Canvas, Codes(text)), 40);
    // Entry 0 belongs to the component's own font even though no character uses it, so 40
    // fallbacks make 41 entries. The font at k therefore sits at entry k + 1, and fonts[39] at
    // entry 40.
    EXPECT_EQ(m_Canvas->textInfo->materialCount, 41);
    EXPECT_EQ(TorvicArrayLength(m_Canvas->materialReferences), 64);
    EXPECT_EQ(Entry(m_Canvas, 40).material, fonts[39]->material);
    EXPECT_EQ(Entry(m_Canvas, 40).referenceCount, 1);
}

TEST_F(QLR_TextResolutionTest, ElementRecordsShrinkWhenFarTooMany)
{
    // 300 characters bring 1024 records down to 512, the next power of two. 100 characters stop at
    // 256 rather than 128, and 800 leave the array at 1024.
    const struct
    {
        int32_t used;
        int32_t length;
    } cases[] = {{300, 512}, {100, 256}, {800, 1024}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.used);
        // Brings the array back to 1024 records first, since the round before may have shrunk it.
        Resolve(m_Canvas, Codes(std::u16string(1000, u'a')));
        ASSERT_EQ(TorvicArrayLength(m_Canvas->textInfo->characterInfo), 1024);
        Resolve(m_Canvas, Codes(std::u16string(static_cast<size_t>(c.used), u'b')));
        EXPECT_EQ(TorvicArrayLength(m_Canvas->textInfo->characterInfo), c.length);
    }
}

TEST_F(QLR_TextResolutionTest, SpritesCountForTheirSheetsEntry)
{
    QLR_SpriteAsset* sprites = SpriteAssetOf("Icons", {{"smile", 0xE001}});
    sprites->material = MaterialOf("Sprite Material", {});
    m_Canvas->spriteAsset = sprites;
    // The same sprite is reached in two ways, by its code and by a tag with its index. Both count
    // for the sheet's entry, and the two letters for the font's.
    EXPECT_EQ(Resolve(m_Canvas, Codes(u"a\uE001<sprite=0>b")), 4);
    EXPECT_EQ(m_Canvas->textInfo->spriteCount, 2);
    EXPECT_EQ(Counts(m_Canvas), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(Record(m_Canvas, 1).elementType, 1);
    EXPECT_EQ(Record(m_Canvas, 1).spriteAsset, sprites);
    EXPECT_EQ(Record(m_Canvas, 1).spriteIndex, 0);
    EXPECT_EQ(Record(m_Canvas, 1).materialReferenceIndex, 1);
    EXPECT_EQ(Record(m_Canvas, 2).elementType, 1);
    // The element of the tag is recorded as 0xE000, not as the sprite's own code 0xE001.
    EXPECT_EQ(Record(m_Canvas, 2).character, 0xE000);
    // After the sprites the font's entry is in effect again.
    EXPECT_EQ(Record(m_Canvas, 3).materialReferenceIndex, 0);
}

TEST_F(QLR_TextResolutionTest, MeasuringLeavesTheSizingAlone)
{
    // An ordinary pass first, so that there is a sizing to be left alone. The fallback added next
    // would otherwise raise materialCount to 2.
    Resolve(m_Canvas, Codes(u"ab"));
    QLR_FontAsset* other = Font("Other", u"c");
    Fallbacks(m_Font, {other});
    m_Canvas->isComputingPreferredSize = true;
    EXPECT_EQ(Resolve(m_Canvas, Codes(u"cc")), 2);
    // The flag holds for one pass: the resolution clears it, so a caller has to set it before each
    // measuring pass.
    EXPECT_FALSE(m_Canvas->isComputingPreferredSize);
    EXPECT_TRUE(m_Canvas->parseRequired);
    EXPECT_EQ(m_Canvas->textInfo->materialCount, 1) << "left as the last sizing";
    EXPECT_EQ(Record(m_Canvas, 0).fontAsset, other) << "the records are written";
}

TEST_F(QLR_TextResolutionTest, VolumetricWorldTextsTakeEightVerticesACharacter)
{
    auto* world = reinterpret_cast<QLR_WorldText*>(
        MakeGraphicOf(TorvicClassOf<QLR_WorldText>(), "World Text", nullptr, {200, 50}));
    // Its Awake added a renderer and a filter: destroyed as the engine destroys the object.
    DestroyAfterTest(world->get_gameObject());
    Prepare(world);
    world->volumetric = true;
    EXPECT_EQ(Resolve(world, Codes(u"abab")), 4);
    // Four counted characters and one more, at 8 vertices each: 5 * 8 = 40.
    EXPECT_EQ(TorvicArrayLength(TorvicArrayAt(world->textInfo->meshInfo, 0).vertices), 40) << "5 boxes";
}
} // namespace QLR_TextResolutionTests

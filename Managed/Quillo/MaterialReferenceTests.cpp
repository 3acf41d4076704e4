// Material records of a text and the registry of named assets, over real fonts and materials.
#include "Managed/Quillo/MaterialReference.h"
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_MaterialReferenceManager.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QuilloTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

namespace MaterialReferenceTests
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

// Gives each test an empty dictionary and three blank records, and clears the registry singleton
// before and after, so that assets registered by one test cannot be found by the next.
class MaterialReferenceTest : public QuilloTest
{
  protected:
    void SetUp() override
    {
        QuilloTest::SetUp();
        QLR_MaterialReferenceManager::s_Instance = nullptr;
        // Three records are just enough for the materials of the index test; its fourth material
        // runs past the end.
        m_Records = TorvicNewArrayOf<MaterialReference>(3);
        m_Lookup = MaterialReference::IndexByMaterial::New();
    }
    void TearDown() override
    {
        QLR_MaterialReferenceManager::s_Instance = nullptr;
        QuilloTest::TearDown();
    }
    // Returns a reference into the array, so tests can preset a record as well as read it.
    MaterialReference& Record(int32_t i) { return TorvicArrayAt(m_Records, i); }

    TorvicArrayOf<MaterialReference>* m_Records = nullptr;
    MaterialReference::IndexByMaterial* m_Lookup = nullptr;
};

// Walks one dictionary and one array through new, repeated and overflowing materials, so the order
// of the calls matters: each expected index depends on the materials added before it.
TEST_F(MaterialReferenceTest, MaterialsGetIndicesInOrderOfFirstUse)
{
    QLR_FontAsset* font = Font("Main", u"a");
    QLR_FontAsset* fallback = Font("Fallback", u"b");
    auto* sprites = NewAsset<QLR_SpriteAsset>("Icons");
    Api::Material* spriteMaterial = MaterialOf("Sprites", {{"_Color", 1.0f}});
    // Set before record 1 is filled, to show that filling it leaves these two fields alone.
    Record(1).padding = 4.0f;
    Record(1).isFallbackMaterial = true;
    const struct
    {
        const char* what;
        Api::Material* material;
        QLR_FontAsset* font;
        int32_t index;
        bool isDefault;
    } cases[] = {
        {"the font's own material", font->material, font, 0, true},
        {"a fallback font's", fallback->material, fallback, 1, true},
        {"again", font->material, font, 0, true},
        {"the fallback's material for the main font", fallback->material, font, 1, true},
    };
    // Only the first two cases add entries. The last one pairs the fallback's material with the
    // main font and still gets index 1.
    for (const auto& c : cases)
        EXPECT_EQ(MaterialReference::AddForFont(c.material, c.font, m_Records, m_Lookup), c.index) << c.what;
    // Two materials are known by now, so the sprite material becomes number 2, the last index the
    // array can hold.
    EXPECT_EQ(MaterialReference::AddForSprite(spriteMaterial, sprites, m_Records, m_Lookup), 2);
    EXPECT_EQ(m_Lookup->count, 3);
    EXPECT_EQ(Record(1).fontAsset, fallback) << "a known material keeps its record";
    EXPECT_EQ(Record(1).padding, 4.0f) << "the caller's values stay";
    EXPECT_TRUE(Record(1).isFallbackMaterial);
    EXPECT_EQ(Record(2).fontAsset, font) << "a sprite record takes the font of record 0";
    EXPECT_EQ(Record(2).spriteAsset, sprites);
    EXPECT_TRUE(Record(2).isDefaultMaterial);
    EXPECT_EQ(Record(2).index, 2);

    MaterialReference::IndexByMaterial* full = m_Lookup;
    // The fourth material gets index 3, one past the end of the three records.
    Api::Material* fourth = MaterialOf("Fourth", {{"_Color", 1.0f}});
    EXPECT_EQ(CorlibRaisedClassName([&] { MaterialReference::AddForFont(fourth, font, m_Records, full); }),
              "IndexOutOfRangeException");
    EXPECT_EQ(m_Lookup->count, 4) << "the entry was added first";

    MaterialReference made{};
    // The main font is paired with the fallback's material, so the two ids differ and
    // isDefaultMaterial comes out false.
    made.Construct(7, font, nullptr, fallback->material, 2.5f);
    EXPECT_FALSE(made.isDefaultMaterial);
    EXPECT_EQ(made.padding, 2.5f);
    EXPECT_EQ(made.referenceCount, 0);
    // The material passed below is valid, so the exception can come only from the font's missing
    // material.
    QLR_FontAsset* bare = NewAsset<QLR_FontAsset>("No material");
    EXPECT_EQ(CorlibRaisedClassName([&] { made.Construct(0, bare, nullptr, font->material, 0.0f); }),
              "NullReferenceException");
}

// Record 1 starts blank, which hides font C in record 2 from the search until the gap is filled.
TEST_F(MaterialReferenceTest, ContainsStopsAtTheFirstRecordWithoutAFont)
{
    QLR_FontAsset* a = Font("A", u"a");
    QLR_FontAsset* c = Font("C", u"c");
    Record(0).fontAsset = a;
    Record(2).fontAsset = c;
    EXPECT_TRUE(MaterialReference::Contains(m_Records, a));
    EXPECT_FALSE(MaterialReference::Contains(m_Records, c));
    // Any font closes the gap, even one already listed in record 0.
    Record(1).fontAsset = a;
    EXPECT_TRUE(MaterialReference::Contains(m_Records, c));
}

// Covers fonts, materials, sprite assets and gradients in turn, and ends with lookups of a key
// that was never registered.
TEST_F(MaterialReferenceTest, TheRegistryKeysAssetsByNameHashAndKeepsTheFirst)
{
    QLR_FontAsset* font = Font("abc", u"a");
    font->BuildLookups();
    QLR_MaterialReferenceManager::AddFontAsset(font);
    // Adding the same font again raises nothing, and the lookup below still finds it.
    QLR_MaterialReferenceManager::AddFontAsset(font);
    QLR_FontAsset* found = nullptr;
    EXPECT_TRUE(QLR_MaterialReferenceManager::TryGetFontAsset(108832, found));
    EXPECT_EQ(found, font);
    EXPECT_TRUE(QLR_MaterialReferenceManager::ContainsFontAsset(font));
    Api::Material* material = nullptr;
    // Only the font was added, yet its material is found too, so AddFontAsset registers both.
    EXPECT_TRUE(QLR_MaterialReferenceManager::TryGetMaterial(font->materialHashCode, material));
    EXPECT_EQ(material, font->material);
    // Unlike a repeated font, a material under a hash already taken raises.
    EXPECT_EQ(
        CorlibRaisedClassName([&] { QLR_MaterialReferenceManager::AddFontMaterial(font->materialHashCode, nullptr); }),
        "ArgumentException");

    auto* unnamed = NewAsset<QLR_SpriteAsset>("Unnamed");
    auto* named = NewAsset<QLR_SpriteAsset>("Named");
    named->hashCode = 5;
    QLR_MaterialReferenceManager::AddSpriteAsset(11, unnamed);
    QLR_MaterialReferenceManager::AddSpriteAsset(12, named);
    EXPECT_EQ(unnamed->hashCode, 11) << "a hash of 0 takes the registered one";
    EXPECT_EQ(named->hashCode, 5);
    QLR_SpriteAsset* sprites = nullptr;
    // The key is the hash given at registration, 12, not the asset's own hashCode of 5.
    EXPECT_TRUE(QLR_MaterialReferenceManager::TryGetSpriteAsset(12, sprites));
    EXPECT_EQ(sprites, named);

    auto* gradient = NewAsset<QLR_ColorGradient>("Sunset");
    auto* other = NewAsset<QLR_ColorGradient>("Dawn");
    QLR_MaterialReferenceManager::AddColorGradient(3, gradient);
    // The second gradient under key 3 is dropped without an exception, and the first stays.
    QLR_MaterialReferenceManager::AddColorGradient(3, other);
    QLR_ColorGradient* kept = nullptr;
    EXPECT_TRUE(QLR_MaterialReferenceManager::TryGetColorGradient(3, kept));
    EXPECT_EQ(kept, gradient);

    // The lookups run while this array is built. Their output variables still hold the assets
    // found above, so the null checks at the end prove that a miss overwrites them.
    const struct
    {
        const char* what;
        bool found;
    } misses[] = {
        {"font", QLR_MaterialReferenceManager::TryGetFontAsset(1, found)},
        {"sprite asset", QLR_MaterialReferenceManager::TryGetSpriteAsset(1, sprites)},
        {"gradient", QLR_MaterialReferenceManager::TryGetColorGradient(1, kept)},
        {"material", QLR_MaterialReferenceManager::TryGetMaterial(1, material)},
    };
    for (const auto& m : misses)
        EXPECT_FALSE(m.found) << m.what;
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(sprites, nullptr);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(material, nullptr);
}
} // namespace MaterialReferenceTests

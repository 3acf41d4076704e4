// Sprite lookups and the sprite search through fallback sprite assets and the settings' default.
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <gc/gc.h>

#include <cstring>

namespace QLR_SpriteAssetTests
{
using namespace Managed::Quillo;

class QLR_SpriteAssetTest : public QuilloTest
{
  protected:
    // Replaces the whole list, so no arguments give an empty list rather than a null one. A null
    // argument becomes an empty slot.
    static void Fallbacks(QLR_SpriteAsset* asset, std::initializer_list<QLR_SpriteAsset*> fallbacks)
    {
        asset->m_FallbackSpriteAssets = QLR_SpriteAsset::SpriteAssets::New();
        for (QLR_SpriteAsset* fallback : fallbacks)
            asset->m_FallbackSpriteAssets->Add(fallback);
    }
    static TorvicString* Name(const char* name) { return torvic_string_new_utf8(name, std::strlen(name)); }
};

TEST_F(QLR_SpriteAssetTest, LookupsKeepTheFirstSpriteOfACodeOrNameAndAreBuiltOnce)
{
    QLR_SpriteAsset* asset =
        SpriteAssetOf("Icons", {{"smile", 0xE000}, {"frown", 0xE001}, {"smile", 0xE000}, {"wink", 0xE002}});
    const struct
    {
        int32_t unicode;
        const char* name;
        int32_t index;
    } cases[] = {
        {0xE000, "smile", 0},
        {0xE001, "frown", 1},
        {0xE002, "wink", 3},
        {0xE00F, "Smile", -1},
    };
    for (const auto& c : cases)
    {
        // The second "smile" at index 2 never comes back: both its code and its name give 0, while
        // wink after it keeps index 3.
        EXPECT_EQ(asset->GetIndexFromUnicode(c.unicode), c.index) << c.name;
        EXPECT_EQ(asset->GetIndexFromName(Name(c.name)), c.index) << c.name;
        EXPECT_EQ(asset->GetIndexFromNameHash(QLR_TextQueries::HashCode(Name(c.name))), c.index) << c.name;
    }
    // The list is now frown, smile, wink, but the lookup still holds frown's old index 1.
    asset->m_SpriteList->RemoveAt(0);
    EXPECT_EQ(asset->GetIndexFromUnicode(0xE001), 1) << "a changed list is not seen until a rebuild";
    asset->RebuildLookups();
    EXPECT_EQ(asset->GetIndexFromUnicode(0xE001), 0);
    // The former duplicate is now the first "smile" and so gets the name.
    EXPECT_EQ(asset->GetIndexFromName(Name("smile")), 1);
}

TEST_F(QLR_SpriteAssetTest, TheSearchWalksFallbacksOnceAndTheDefaultOnlyAfterAnEmptyList)
{
    QLR_SpriteAsset* a = SpriteAssetOf("A", {{"sprite a", 'a'}});
    QLR_SpriteAsset* b = SpriteAssetOf("B", {{"sprite b", 'b'}});
    QLR_SpriteAsset* c = SpriteAssetOf("C", {{"sprite c", 'c'}, {"sprite x", 'x'}});
    QLR_SpriteAsset* lone = SpriteAssetOf("Lone", {{"sprite l", 'l'}});
    QLR_SpriteAsset* byDefault = SpriteAssetOf("Default", {{"sprite d", 'd'}, {"sprite x", 'x'}});
    // A lists an empty slot, B and C, while B lists A and C. A search for 'x' from A skips the
    // slot, misses in B, passes over A as visited and finds C at index 1.
    Fallbacks(a, {nullptr, b, c});
    Fallbacks(b, {a, c});
    Fallbacks(lone, {});
    // The default also has an 'x', at the same index as C, so only the returned asset shows that
    // the fallbacks answered.
    Settings()->m_defaultSpriteAsset = byDefault;
    const struct
    {
        const char* what;
        QLR_SpriteAsset* start;
        int32_t unicode;
        bool includeFallbacks;
        QLR_SpriteAsset* found;
        int32_t index;
    } cases[] = {
        {"in the first asset", a, 'a', true, a, 0},
        {"through B to C", a, 'x', true, c, 1},
        {"a cycle A -> B -> A ends", a, 'q', true, nullptr, -1},
        {"fallbacks off", a, 'b', false, nullptr, -1},
        {"a fallback list that lacks it leaves the default out", a, 'd', true, nullptr, -1},
        {"an empty fallback list asks the default", lone, 'd', true, byDefault, 0},
        {"an empty fallback list with fallbacks off", lone, 'd', false, nullptr, -1},
        {"no asset", nullptr, 'a', true, nullptr, -1},
    };
    for (const auto& k : cases)
    {
        // 99 is not a result any case expects, so a search that left the index unwritten would
        // fail, also where -1 is due.
        int32_t index = 99;
        EXPECT_EQ(QLR_SpriteAsset::FindByUnicode(k.start, k.unicode, k.includeFallbacks, index), k.found) << k.what;
        EXPECT_EQ(index, k.index) << k.what;
        index = 99;
        // Each sprite is named "sprite " and its character.
        const char name[] = {'s', 'p', 'r', 'i', 't', 'e', ' ', static_cast<char>(k.unicode), 0};
        EXPECT_EQ(
            QLR_SpriteAsset::FindByNameHash(k.start, QLR_TextQueries::HashCode(Name(name)), k.includeFallbacks, index),
            k.found)
            << k.what << " by name";
        EXPECT_EQ(index, k.index) << k.what << " by name";
    }

    Fallbacks(lone, {});
    // 'd' is not in the lone asset and its fallback list is empty, so the search goes on to the
    // settings, which are now gone.
    Managed::Quillo::QLR_Settings::s_Instance = nullptr;
    int32_t index = 0;
    EXPECT_EQ(CorlibRaisedClassName([&] { QLR_SpriteAsset::FindByUnicode(lone, 'd', true, index); }),
              "NullReferenceException")
        << "the default sprite asset is the settings'";
}

TEST_F(QLR_SpriteAssetTest, ASearchAllocatesNothingAfterTheFirst)
{
    QLR_SpriteAsset* a = SpriteAssetOf("A", {{"a", 'a'}});
    QLR_SpriteAsset* b = SpriteAssetOf("B", {{"b", 'b'}});
    // The two assets list each other, so a miss has to be ended by the visited list.
    Fallbacks(a, {b});
    Fallbacks(b, {a});
    int32_t index = 0;
    // These two calls do the one-time work: they create the visited list, let it grow to two ids
    // and build the lookups of both assets.
    QLR_SpriteAsset::FindByUnicode(a, 'b', true, index);
    QLR_SpriteAsset::FindByNameHash(a, 7, true, index);
    // The collector's running total of bytes allocated does not go down when memory is freed, so
    // equal values mean that nothing was allocated in between.
    const size_t before = GC_get_total_bytes();
    // 'z' is in neither asset, so its search by code walks the whole cycle.
    for (int32_t code : {'a', 'b', 'z'})
    {
        QLR_SpriteAsset::FindByUnicode(a, code, true, index);
        QLR_SpriteAsset::FindByNameHash(b, code, true, index);
    }
    EXPECT_EQ(GC_get_total_bytes(), before);
}
} // namespace QLR_SpriteAssetTests

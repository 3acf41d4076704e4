/*
 * Checks a bundle on its own, without the manager: path lookup, preload slices, scene hashes,
 * serialization and ID remapping. Tests fill the public fields directly and then call
 * BuildLookups, because path and asset queries depend on that derived data; reading and remapping
 * rebuild it themselves. The serialization tests write one filled bundle and read it back as a
 * plain stream or against a stored type tree, including trees of older versions or with fields
 * left out.
 */
#include "Runtime/Misc/AssetBundle/AssetBundle.h"

#include "Runtime/Misc/AssetBundle/AssetBundleTestClasses.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace AssetBundleTests
{

namespace
{
using Ids = std::vector<InstanceID>;

// Keeps the order of the range, so comparisons also check the order in which equal names come
// back.
Ids Assets(AssetBundle::AssetRange range)
{
    Ids ids;
    for (auto it = range.first; it != range.second; ++it)
        ids.push_back(it->second.asset);
    return ids;
}
// The found flag tells an asset with an empty slice from an asset the bundle does not know, since
// both return no IDs.
Ids Preload(const AssetBundle& bundle, InstanceID asset, bool* found = nullptr)
{
    dynamic_array<InstanceID> out(kMemTempAlloc);
    const bool collected = bundle.CollectPreloadForInstanceID(asset, out);
    if (found != nullptr)
        *found = collected;
    return Ids(out.begin(), out.end());
}

class AssetBundleTest : public testing::Test
{
  protected:
    ~AssetBundleTest() override
    {
        for (AssetBundle* bundle : m_Made)
            DestroySingleObject(bundle);
    }
    AssetBundle& Make()
    {
        m_Made.push_back(static_cast<AssetBundle*>(
            Object::Produce(nullptr, AssetBundle::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)));
        return *m_Made.back();
    }
    std::vector<AssetBundle*> m_Made;
};

// Entries may come in any order because the container sorts its keys. The lookups are built once,
// after the last entry.
void Fill(AssetBundle& bundle, const std::vector<std::pair<std::string, AssetInfo>>& entries)
{
    for (const auto& [key, info] : entries)
        bundle.m_Container.emplace(EngineString(key.c_str()), info);
    bundle.BuildLookups();
}

TEST_F(AssetBundleTest, ANewBundleHasTheDocumentedDefaults)
{
    AssetBundle& bundle = Make();
    EXPECT_EQ(bundle.GetHideFlags(), 61);
    // Both bits set: lookup by bare name and by file name are allowed.
    EXPECT_EQ(bundle.m_PathFlags, 3);
    // A new bundle starts at 1, whereas reading a bundle older than version 3 leaves 0.
    EXPECT_EQ(bundle.m_RuntimeCompatibility, 1u);
    EXPECT_FALSE(bundle.m_ExplicitDataLayout);
    EXPECT_TRUE(bundle.IgnoredByUnusedAssetSweep());
    EXPECT_EQ(bundle.GetSourceArchive(), nullptr);
    EXPECT_EQ(AssetBundle::GetClassType()->persistentTypeID, 142);
    EXPECT_STREQ(AssetBundle::GetClassType()->className, "AssetBundle");
    EXPECT_STREQ(AssetBundle::GetClassType()->module, "AssetBundle");
}

TEST_F(AssetBundleTest, PathsAreFoundByFullKeyBareNameAndFileNameAsThePathFlagsAllow)
{
    // Full keys match whatever the flags. Bit 0 adds the bare name ("hero") and bit 1 the file
    // name ("hero.png"), while a partial path such as "textures/hero.png" never matches. Normally
    // the query's case is ignored and its backslashes count as slashes. With an explicit data
    // layout the full key must match in case, though backslashes are still accepted and bare names
    // still ignore case.
    const struct
    {
        int32_t pathFlags;
        bool explicitDataLayout;
        const char* query;
        Ids expected;
    } cases[] = {
        {3, false, "assets/textures/hero.png", {10}},
        {3, false, "Assets\\Textures\\Hero.PNG", {10}},
        // Equal bare names come back in key order.
        {3, false, "hero", {12, 10}},
        {3, false, "HERO.png", {10}},
        {3, false, "textures/hero.png", {}},
        {3, false, "hero.jpg", {}},
        {1, false, "hero.png", {}},
        {2, false, "hero", {}},
        {2, false, "hero.wav", {12}},
        {0, false, "hero", {}},
        {0, false, "assets/sounds/hero.wav", {12}},
        {3, true, "Assets/Models/Ship.fbx", {14}},
        {3, true, "assets/models/ship.fbx", {}},
        {3, true, "Assets\\Models\\Ship.fbx", {14}},
        {3, true, "Ship", {14}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.query);
        AssetBundle& bundle = Make();
        // Both settings are in place before Fill builds the lookups, so they apply to building as
        // well as to searching.
        bundle.m_PathFlags = c.pathFlags;
        bundle.m_ExplicitDataLayout = c.explicitDataLayout;
        // "assets/sounds" sorts before "assets/textures", which is why the bare name "hero" yields
        // 12 before 10.
        Fill(bundle, {{"assets/textures/hero.png", {0, 0, 10}},
                      {"assets/sounds/hero.wav", {0, 0, 12}},
                      {"Assets/Models/Ship.fbx", {0, 0, 14}}});
        EXPECT_EQ(Assets(bundle.GetPathRange(c.query)), c.expected);
    }
}

TEST_F(AssetBundleTest, PreloadSlicesCopyOnlyWhatLiesInsideTheTable)
{
    // The slice is cut to the valid indices 0 to 2. An index of -1 with size 2 covers -1 and 0, so
    // only 21 remains; index 2 with size 5 leaves 23. The INT_MAX and INT_MIN cases guard the end
    // calculation: INT_MAX + INT_MAX does not fit in an int, and INT_MIN + INT_MAX is -1, which
    // ends before the table starts.
    const struct
    {
        int32_t preloadIndex;
        int32_t preloadSize;
        Ids expected;
    } cases[] = {
        {0, 3, {21, 22, 23}},
        {1, 1, {22}},
        {0, 0, {}},
        {-1, 2, {21}},
        {2, 5, {23}},
        {3, 1, {}},
        {5, 1, {}},
        {1, -1, {}},
        {INT_MAX, INT_MAX, {}},
        {INT_MIN, INT_MAX, {}},
        {-5, INT_MAX, {21, 22, 23}},
    };
    for (const auto& c : cases)
    {
        // Names the failing case by its index and size.
        SCOPED_TRACE(std::to_string(c.preloadIndex) + "+" + std::to_string(c.preloadSize));
        AssetBundle& bundle = Make();
        for (InstanceID id : {21, 22, 23})
            bundle.m_PreloadTable.push_back(id);
        Fill(bundle, {{"a", {c.preloadIndex, c.preloadSize, 7}}});
        bool found = false;
        EXPECT_EQ(Preload(bundle, 7, &found), c.expected);
        // The asset is known in each case, so the call succeeds even when nothing is copied.
        EXPECT_TRUE(found);
    }
}

TEST_F(AssetBundleTest, TheFirstEntryInKeyOrderOwnsAnAssetAndUnknownAssetsAreNotFound)
{
    AssetBundle& bundle = Make();
    for (InstanceID id : {31, 32, 33})
        bundle.m_PreloadTable.push_back(id);
    // Assets are claimed in key order, not insertion order: "a" and "b" both hold asset 7, and "a"
    // wins with slice 0+1, which is 31.
    Fill(bundle, {{"b", {2, 1, 7}}, {"a", {0, 1, 7}}, {"c", {1, 1, 8}}});
    EXPECT_EQ(Preload(bundle, 7), Ids({31}));
    EXPECT_EQ(Preload(bundle, 8), Ids({32}));
    // Starts as true so that the false below must come from the query.
    bool found = true;
    EXPECT_EQ(Preload(bundle, 9, &found), Ids());
    EXPECT_FALSE(found);
}

TEST_F(AssetBundleTest, SceneHashesAreLookedUpExactly)
{
    AssetBundle& bundle = Make();
    // Scene hashes are searched directly in this map, so no BuildLookups call is needed.
    bundle.m_SceneHashes.insert(EngineString("Assets/Level.vorun"), EngineString("CAB-1234"));
    EngineString hash;
    EXPECT_TRUE(bundle.GetSceneHash(EngineString("Assets/Level.vorun"), hash));
    EXPECT_EQ(hash, "CAB-1234");
    // Unlike asset paths, scene keys respect case and have no short form.
    EXPECT_FALSE(bundle.GetSceneHash(EngineString("assets/level.vorun"), hash));
    EXPECT_FALSE(bundle.GetSceneHash(EngineString("Level"), hash));
}

// Every field set away from its default.
void FillAllFields(AssetBundle& bundle)
{
    bundle.SetName("bundle");
    for (InstanceID id : {41, 42, 43})
        bundle.m_PreloadTable.push_back(id);
    bundle.m_Container.emplace(EngineString("assets/b.png"), AssetInfo{0, 2, 51});
    // Two entries share this key and are added after "assets/b.png". Read back, they must come
    // first and keep their own order: 52, 53, then 51.
    bundle.m_Container.emplace(EngineString("assets/a.png"), AssetInfo{2, 1, 52});
    bundle.m_Container.emplace(EngineString("assets/a.png"), AssetInfo{1, 1, 53});
    bundle.m_MainAsset = {1, 2, 51};
    bundle.m_RuntimeCompatibility = 7;
    bundle.m_AssetBundleName.assign("level-bundle", kMemString);
    bundle.m_Dependencies.emplace_back("shared", kMemString);
    bundle.m_Dependencies.emplace_back("textures", kMemString);
    bundle.m_IsStreamedSceneAssetBundle = true;
    bundle.m_ExplicitDataLayout = true;
    // Bit 1 only, so the read bundle must answer to file names and not to bare names.
    bundle.m_PathFlags = 2;
    bundle.m_SceneHashes.insert(EngineString("Assets/Level.vorun"), EngineString("CAB-1"));
    bundle.BuildLookups();
}

void ExpectAllFields(const AssetBundle& read)
{
    EXPECT_STREQ(read.GetName(), "bundle");
    EXPECT_EQ(Ids(read.m_PreloadTable.begin(), read.m_PreloadTable.end()), Ids({41, 42, 43}));
    // Stops here on a wrong size, because the steps below move an iterator through three entries
    // without checking for the end.
    ASSERT_EQ(read.m_Container.size(), 3u);
    auto it = read.m_Container.begin();
    EXPECT_EQ(it->first, "assets/a.png");
    EXPECT_EQ(it->second.asset, 52);
    ++it;
    EXPECT_EQ(it->first, "assets/a.png");
    EXPECT_EQ(it->second.asset, 53);
    EXPECT_EQ(it->second.preloadIndex, 1);
    ++it;
    EXPECT_EQ(it->second.asset, 51);
    EXPECT_EQ(it->second.preloadSize, 2);
    EXPECT_EQ(read.m_MainAsset.preloadIndex, 1);
    EXPECT_EQ(read.m_MainAsset.preloadSize, 2);
    EXPECT_EQ(read.m_MainAsset.asset, 51);
    EXPECT_EQ(read.m_RuntimeCompatibility, 7u);
    EXPECT_STREQ(read.m_AssetBundleName.c_str(), "level-bundle");
    ASSERT_EQ(read.m_Dependencies.size(), 2u);
    EXPECT_STREQ(read.m_Dependencies[0].c_str(), "shared");
    EXPECT_STREQ(read.m_Dependencies[1].c_str(), "textures");
    EXPECT_TRUE(read.m_IsStreamedSceneAssetBundle);
    EXPECT_TRUE(read.m_ExplicitDataLayout);
    EXPECT_EQ(read.m_PathFlags, 2);
    EngineString hash;
    EXPECT_TRUE(read.GetSceneHash(EngineString("Assets/Level.vorun"), hash));
    EXPECT_EQ(hash, "CAB-1");
    // The lookups follow the read data: bit 1 only.
    EXPECT_EQ(Assets(read.GetPathRange("a.png")), Ids({52, 53}));
    EXPECT_EQ(Assets(read.GetPathRange("a")), Ids());
    // Asset 52 has slice 2+1, the third entry of the preload table.
    EXPECT_EQ(Preload(read, 52), Ids({43}));
}

TEST_F(AssetBundleTest, EveryFieldSurvivesTheStreamAndTheCheckedRead)
{
    AssetBundle& bundle = Make();
    FillAllFields(bundle);
    // The same bytes are read twice below: once in field order without a tree, once matched
    // against a type tree.
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{bundle});
    {
        SCOPED_TRACE("stream");
        AssetBundle& read = Make();
        // Starts as true, so the read has to clear it to pass.
        bool failed = true;
        // The returned count must equal the stream length, which shows that no bytes were left
        // unread.
        EXPECT_EQ(InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read}, 0, &failed), bytes.size());
        EXPECT_FALSE(failed);
        ExpectAllFields(read);
    }
    {
        SCOPED_TRACE("checked");
        TypeTree tree;
        BuildTypeTreeForObject(bundle, tree, 0);
        AssetBundle& read = Make();
        bool failed = true;
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed);
        EXPECT_FALSE(failed);
        ExpectAllFields(read);
    }
}

TEST_F(AssetBundleTest, TheTypeTreeIsVersionThreeWithTheFieldsInTransferOrder)
{
    AssetBundle& bundle = Make();
    TypeTree tree;
    BuildTypeTreeForObject(bundle, tree, 0);
    EXPECT_STREQ(tree.Root().GetType(), "AssetBundle");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 3);
    std::string fields;
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        fields += std::string(it.GetName()) + ":" + it.GetType() + "\n";
    // The order is part of the stored format, since a plain stream read has no names to go by.
    // Note that m_ExplicitDataLayout is stored as an int, unlike the other flag, which is a bool.
    EXPECT_EQ(fields, "m_Name:string\n"
                      "m_PreloadTable:vector\n"
                      "m_Container:map\n"
                      "m_MainAsset:AssetInfo\n"
                      "m_RuntimeCompatibility:unsigned int\n"
                      "m_AssetBundleName:string\n"
                      "m_Dependencies:vector\n"
                      "m_IsStreamedSceneAssetBundle:bool\n"
                      "m_ExplicitDataLayout:int\n"
                      "m_PathFlags:int\n"
                      "m_SceneHashes:map\n");
    // The third field of the bundle is the container. Below it the path goes to its array and past
    // the array's size to the element.
    const TypeTreeIterator container = tree.Root().Children().Next().Next();
    // Strings vary in length, so the pair and its key have size -1. AssetInfo is fixed at 20
    // bytes: two ints of 4 and a reference of 12, itself 4 for the file ID and 8 for the path ID.
    EXPECT_EQ(InMemoryTransfer::DescribeTypeTree(container.Children().Children().Next()),
              "data:pair:-1:8000\n"
              " first:string:-1:8000\n"
              "  Array:Array:-1:4000:array\n"
              "   size:int:4\n"
              "   data:char:1\n"
              " second:AssetInfo:20\n"
              "  preloadIndex:int:4\n"
              "  preloadSize:int:4\n"
              "  asset:PPtr<Object>:12\n"
              "   m_FileID:int:4:800001\n"
              "   m_PathID:SInt64:8:800001\n");
}

TEST_F(AssetBundleTest, AVersionOneBundleGetsEmptyPreloadSlicesAndTheDefaultPathFlags)
{
    OldBundleLayout old;
    old.m_Name = "old";
    old.m_Container.push_back({EngineString("assets/z.png"), {61, 0}});
    old.m_Container.push_back({EngineString("assets/y.png"), {62, 0}});
    old.m_MainAsset = {61, 0};
    const TypeTree tree = InMemoryTransfer::BuildTree(old);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(old);

    AssetBundle& read = Make();
    // Planted values that show what a read resets and what it leaves: the flags return to 3, while
    // the preload table, absent from the old layout, keeps its one entry.
    read.m_PathFlags = 0;
    read.m_PreloadTable.push_back(5);
    bool failed = true;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed);
    EXPECT_FALSE(failed);
    EXPECT_STREQ(read.GetName(), "old");
    ASSERT_EQ(read.m_Container.size(), 2u);
    for (const auto& [key, info] : read.m_Container)
    {
        EXPECT_EQ(info.preloadIndex, 0);
        EXPECT_EQ(info.preloadSize, 0);
    }
    // The key "y" was stored second but sorts first, so its asset 62 leads.
    EXPECT_EQ(read.m_Container.begin()->second.asset, 62);
    EXPECT_EQ(read.m_MainAsset.asset, 61);
    EXPECT_EQ(read.m_MainAsset.preloadSize, 0);
    EXPECT_EQ(read.m_PathFlags, 3);
    EXPECT_EQ(read.m_RuntimeCompatibility, 0u);
    EXPECT_EQ(read.m_PreloadTable.size(), 1u);
    EXPECT_EQ(Assets(read.GetPathRange("z")), Ids({61}));
    // The slice is empty although the table holds an entry, because conversion gives index 0 and
    // size 0.
    EXPECT_EQ(Preload(read, 62), Ids());
}

TEST_F(AssetBundleTest, AVersionTwoBundleLeavesTheRuntimeCompatibilityAtZero)
{
    AssetBundle& bundle = Make();
    FillAllFields(bundle);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{bundle});
    TypeTree tree;
    BuildTypeTreeForObject(bundle, tree, 0);
    // Only the version number changes; the data still carries the value 7. A result of 0 therefore
    // shows that the version decides, not whether the field is present.
    tree.Node(tree.Root()).m_Version = 2;

    AssetBundle& read = Make();
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0);
    EXPECT_EQ(read.m_RuntimeCompatibility, 0u);
    EXPECT_STREQ(read.m_AssetBundleName.c_str(), "level-bundle");
    // The stored flags replace the default, so fields other than the compatibility number are
    // still taken from the data.
    EXPECT_EQ(read.m_PathFlags, 2);
}

// A stored tree of the name alone.
struct NameOnly
{
    EngineString m_Name;
    static const char* GetTypeString() { return "AssetBundle"; }
    template <typename T> void Transfer(T& transfer)
    {
        // Declares the current version, so the test covers missing fields alone and no conversion
        // from an older layout.
        transfer.SetVersion(3);
        transfer.Transfer("m_Name", m_Name);
    }
};

TEST_F(AssetBundleTest, FieldsMissingFromTheStoredTreeKeepTheirValues)
{
    NameOnly stored;
    stored.m_Name = "named";
    const TypeTree tree = InMemoryTransfer::BuildTree(stored);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(stored);

    AssetBundle& read = Make();
    // The target is filled first, so each field shows whether it was kept, reset or read.
    FillAllFields(read);
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0);
    EXPECT_STREQ(read.GetName(), "named");
    EXPECT_EQ(read.m_Container.size(), 3u);
    EXPECT_EQ(read.m_PreloadTable.size(), 3u);
    EXPECT_TRUE(read.m_ExplicitDataLayout);
    EXPECT_EQ(read.m_Dependencies.size(), 2u);
    // Reset before every read.
    EXPECT_EQ(read.m_PathFlags, 3);
    EXPECT_EQ(read.m_RuntimeCompatibility, 0u);
}

TEST_F(AssetBundleTest, AStoredRepeatedSceneKeyKeepsItsFirstValue)
{
    AssetBundle& bundle = Make();
    FillAllFields(bundle);
    // The map is hashed, so the order in which the two scenes are written is not fixed; the test
    // works it out from the bytes.
    bundle.m_SceneHashes.insert(EngineString("Assets/Other.vorun"), EngineString("CAB-2"));
    InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{bundle});
    // Both keys have 18 bytes: rename the second stored key to the first.
    const std::string first = "Assets/Level.vorun";
    const std::string second = "Assets/Other.vorun";
    const std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find(second);
    ASSERT_NE(at, std::string::npos);
    // Determined before the bytes are overwritten, because both keys read the same afterwards.
    const bool secondIsLast = at > text.find(first);
    // Equal lengths keep the stored string length and all later offsets valid.
    std::copy(first.begin(), first.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    AssetBundle& read = Make();
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{read});
    EXPECT_EQ(read.m_SceneHashes.size(), 1u);
    EngineString hash;
    EXPECT_TRUE(read.GetSceneHash(EngineString(first.c_str()), hash));
    // If the renamed entry comes last, the real first key wins with CAB-1; if it comes first, its
    // own value CAB-2 is kept.
    EXPECT_EQ(hash, secondIsLast ? "CAB-1" : "CAB-2");
}

// Records the IDs in the order they are visited and shifts each by 100, so a remapped ID cannot be
// confused with an old one.
class OffsetIDs : public GenerateIDFunctor
{
  public:
    InstanceID MapInstanceID(InstanceID id, uint32_t) override
    {
        seen.push_back(id);
        return id + 100;
    }
    Ids seen;
};

TEST_F(AssetBundleTest, RemappingVisitsThePreloadTableTheContainerAndTheMainAssetAndRebuildsTheLookups)
{
    AssetBundle& bundle = Make();
    bundle.m_PreloadTable.push_back(1);
    bundle.m_PreloadTable.push_back(2);
    Fill(bundle, {{"a", {0, 2, 3}}});
    bundle.m_MainAsset = {0, 1, 4};
    OffsetIDs functor;
    ReferenceRemapTransfer remap(0, true, &functor);
    bundle.TransferFields(remap);
    // Each reference is visited once: the preload table, then the container's asset, then the main
    // asset.
    EXPECT_EQ(functor.seen, Ids({1, 2, 3, 4}));
    EXPECT_EQ(bundle.m_PreloadTable[1], 102);
    EXPECT_EQ(bundle.m_MainAsset.asset, 104);
    // Asset 3 became 103 and its slice 0+2 now yields the shifted IDs; the index and size
    // themselves are not remapped.
    EXPECT_EQ(Preload(bundle, 103), Ids({101, 102}));
    // The old ID is gone from the lookups, which shows they were rebuilt after remapping.
    EXPECT_EQ(Preload(bundle, 3), Ids());
}
} // namespace

} // namespace AssetBundleTests

/*
 * Drives the static interface object against the process-wide bundle manager. A test produces
 * bundles through the fixture, fills them with AddAsset, then either registers them with the
 * manager or hands one straight to a query. ID queries work on an in/out array, so the tests seed
 * it first to see what is appended, merged or left alone. What a test registers stays in the
 * manager when the test ends, while the fixture's destructor destroys the objects it produced.
 */
#include "Runtime/Misc/AssetBundle/AssetBundleInterfaceImpl.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Files/ArchiveTestSupport.h"
#include "Runtime/Misc/AssetBundle/AssetBundleManager.h"
#include "Runtime/Misc/AssetBundle/AssetBundleTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Ids = std::vector<InstanceID>;

// Copied into a std::vector so that EXPECT_EQ can compare the result with a braced list, order
// included.
Ids AsIds(const dynamic_array<InstanceID>& ids) { return Ids(ids.begin(), ids.end()); }

dynamic_array<InstanceID> IdArray(const Ids& ids)
{
    dynamic_array<InstanceID> out(kMemTempAlloc);
    for (InstanceID id : ids)
        out.push_back(id);
    return out;
}

// The manager lives for the whole process, so every test registers names of its own.
class AssetBundleInterfaceTest : public testing::Test
{
  protected:
    // Runs after the test body, so references returned by Make hold for the whole test.
    ~AssetBundleInterfaceTest() override
    {
        for (Object* object : m_Made)
            DestroySingleObject(object);
    }
    template <typename T> T& Make()
    {
        // Creation goes by the registered type, so T must be registered before the first test. The
        // downcast below holds because that same type was requested.
        m_Made.push_back(Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        return *static_cast<T*>(m_Made.back());
    }
    AssetBundle& MakeNamed(const char* name)
    {
        AssetBundle& bundle = Make<AssetBundle>();
        // AddBundle stores the name pointer it is given, and the tests pass this string's c_str().
        // The name must therefore be set before registration and stay unchanged afterwards.
        bundle.m_AssetBundleName.assign(name, kMemString);
        return bundle;
    }
    // Appends the preload IDs to the bundle's shared table and records them as an index and a
    // count. Adding {1, 2} and then {3} to an empty bundle gives the slices 0+2 and 2+1.
    static void AddAsset(AssetBundle& bundle, const char* key, InstanceID asset, const Ids& preload)
    {
        // Read before the loop grows the table; afterwards it would point past the new slice.
        const int32_t first = static_cast<int32_t>(bundle.m_PreloadTable.size());
        for (InstanceID id : preload)
            bundle.m_PreloadTable.push_back(id);
        bundle.m_Container.emplace(EngineString(key), AssetInfo{first, static_cast<int32_t>(preload.size()), asset});
        // Path and asset queries use lookups derived from the container, so they are rebuilt after
        // the new entry is in.
        bundle.BuildLookups();
    }

    AssetBundleInterfaceImpl& m_Interface = GetAssetBundleInterfaceImpl();
    AssetBundleManager& m_Manager = *GetAssetBundleManagerPtr();
    std::vector<Object*> m_Made;
};

// The check is for type identity, not ancestry: a derived class and a base class both answer
// false, and so does a null type.
TEST_F(AssetBundleInterfaceTest, OnlyTheAssetBundleClassItselfIsTheBundleType)
{
    EXPECT_TRUE(m_Interface.IsAssetBundleType(AssetBundle::GetClassType()));
    EXPECT_FALSE(m_Interface.IsAssetBundleType(DerivedAssetBundle::GetClassType()));
    EXPECT_FALSE(m_Interface.IsAssetBundleType(NamedObject::GetClassType()));
    EXPECT_FALSE(m_Interface.IsAssetBundleType(nullptr));
}

// Here a derived bundle is accepted, although IsAssetBundleType rejects its class.
TEST_F(AssetBundleInterfaceTest, PreloadForAPathAppendsTheSliceOfEveryMatchingEntryOfABundleOrDerivedObject)
{
    DerivedAssetBundle& bundle = Make<DerivedAssetBundle>();
    AddAsset(bundle, "assets/a/hero.png", 10, {1, 2});
    AddAsset(bundle, "assets/b/hero.png", 11, {3});
    // The seed 99 shows that results are appended rather than replacing what the caller already
    // collected.
    dynamic_array<InstanceID> out = IdArray({99});
    // The file name matches both keys ignoring case. Their slices follow in key order: 0+2 gives
    // 1, 2 and 2+1 gives 3.
    EXPECT_TRUE(m_Interface.CollectPreloadForPath(&bundle, EngineString("Hero.png"), out));
    EXPECT_EQ(AsIds(out), Ids({99, 1, 2, 3}));
    // No match, a null object and an object that is not a bundle all return false and leave the
    // array as it was.
    EXPECT_FALSE(m_Interface.CollectPreloadForPath(&bundle, EngineString("villain"), out));
    EXPECT_FALSE(m_Interface.CollectPreloadForPath(nullptr, EngineString("hero"), out));
    EXPECT_FALSE(m_Interface.CollectPreloadForPath(&Make<GameObject>(), EngineString("hero"), out));
    EXPECT_EQ(AsIds(out), Ids({99, 1, 2, 3}));
}

TEST_F(AssetBundleInterfaceTest, SceneFilesAreNotFoundWithoutARegisteredBundleWithAReadableArchive)
{
    EngineString path("unchanged");
    EngineString sceneFile;
    EngineString sharedFile;
    // Covers a bare name, a full path, a partial path and the empty name.
    for (const char* name : {"nowhere", "Assets/nowhere.vorun", "levels/nowhere", ""})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_Interface.GetSceneFiles(EngineString(name), path, sceneFile, sharedFile));
    }
    // Registered, but the bundle has no source archive.
    AssetBundle& bundle = MakeNamed("scenes-without-archive");
    // Registered by path and by name, so both queries below do find the bundle and fail only for
    // want of an archive.
    m_Manager.AddScene(EngineString("Assets/Orphan.vorun"), EngineString("Orphan"), &bundle);
    EXPECT_FALSE(m_Interface.GetSceneFiles(EngineString("Orphan"), path, sceneFile, sharedFile));
    EXPECT_FALSE(m_Interface.GetSceneFiles(EngineString("Assets/Orphan.vorun"), path, sceneFile, sharedFile));
    EXPECT_TRUE(sceneFile.empty());
}

TEST_F(AssetBundleInterfaceTest, SceneFilesLieUnderTheArchiveMountPrefixNamedByTheSceneHashOrTheSceneName)
{
    int result = -1;
    // A small archive held in memory, with one file whose name is the scene hash used below.
    ReaderPtr archive =
        OpenReader(StoreInMemory("mem:/asset-bundle-tests/scenes", WriteArchive({{"CAB-9", {1, 2, 3}}})), result);
    ASSERT_EQ(result, 0);
    // The mount prefix lands between "archive:/" and the file name in the expected results.
    archive->SetMountPrefix("bundle-1/");
    AssetBundle& bundle = MakeNamed("scenes");
    bundle.SetSourceArchive(archive.get());
    AddAsset(bundle, "Assets/Levels/Intro.vorun", 0, {});
    AddAsset(bundle, "Assets/Levels/Outro.vorun", 0, {});
    // Only Intro gets a hash. Outro has none, so its file name is built from the scene name
    // instead.
    bundle.m_SceneHashes.insert(EngineString("Assets/Levels/Intro.vorun"), EngineString("CAB-9"));
    // Scene names are looked up exactly; the container key then matches ignoring case.
    m_Manager.AddScene(EngineString("Assets/Levels/Intro.vorun"), EngineString("intro"), &bundle);
    m_Manager.AddScene(EngineString("Assets/Levels/Outro.vorun"), EngineString("Outro"), &bundle);

    // With a hash, the scene file is the hash and the shared file is named after the mount prefix
    // without its slash: "bundle-1/" gives "bundle-1.sharedAssets". Without one, both names start
    // with "BuildPlayer-" and the scene name. Partial paths, with or without the extension, still
    // yield the full container key.
    const struct
    {
        const char* name;
        const char* scenePath;
        const char* sceneFile;
        const char* sharedFile;
    } cases[] = {
        {"intro", "Assets/Levels/Intro.vorun", "archive:/bundle-1/CAB-9", "archive:/bundle-1/bundle-1.sharedAssets"},
        {"Assets/Levels/Intro.vorun", "Assets/Levels/Intro.vorun", "archive:/bundle-1/CAB-9",
         "archive:/bundle-1/bundle-1.sharedAssets"},
        {"Levels/Intro", "Assets/Levels/Intro.vorun", "archive:/bundle-1/CAB-9",
         "archive:/bundle-1/bundle-1.sharedAssets"},
        {"Outro", "Assets/Levels/Outro.vorun", "archive:/bundle-1/BuildPlayer-Outro",
         "archive:/bundle-1/BuildPlayer-Outro.sharedAssets"},
        {"Levels/Outro.vorun", "Assets/Levels/Outro.vorun", "archive:/bundle-1/BuildPlayer-Outro",
         "archive:/bundle-1/BuildPlayer-Outro.sharedAssets"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // New strings for each case, so a value left by the previous case cannot satisfy a check.
        EngineString path;
        EngineString sceneFile;
        EngineString sharedFile;
        ASSERT_TRUE(m_Interface.GetSceneFiles(EngineString(c.name), path, sceneFile, sharedFile));
        EXPECT_EQ(path, c.scenePath);
        EXPECT_EQ(sceneFile, c.sceneFile);
        EXPECT_EQ(sharedFile, c.sharedFile);
    }
}

TEST_F(AssetBundleInterfaceTest, PreloadDependenciesWithoutBundlesAreTheGivenIdsSortedOnce)
{
    // The array is both input and output: 7, 3, 7 comes back sorted with the repeat removed, even
    // with no bundle to search.
    dynamic_array<InstanceID> ids = IdArray({7, 3, 7});
    m_Interface.CollectPreloadDependencies({}, ids, false);
    EXPECT_EQ(AsIds(ids), Ids({3, 7}));
    dynamic_array<InstanceID> none(kMemTempAlloc);
    // A dependency name that is not registered is passed over without adding anything.
    m_Interface.CollectPreloadDependencies({ConstantString("unregistered", kMemString)}, none, false);
    EXPECT_TRUE(none.empty());
}

// Starting from 7, the shared bundle adds 8 and the live object's ID, and the textures bundle then
// adds 9 for 8. The ID 11 must not appear: it is the preload of an object that already exists, so
// that entry is not followed.
TEST_F(AssetBundleInterfaceTest, PreloadDependenciesFollowTheNamedBundlesAndTheirDependenciesButNotLiveObjects)
{
    AssetBundle& live = Make<AssetBundle>();
    AssetBundle& shared = MakeNamed("dependency-shared");
    AssetBundle& textures = MakeNamed("dependency-textures");
    shared.m_Dependencies.emplace_back("dependency-textures", kMemString);
    AddAsset(shared, "assets/ship.prefab", 7, {8, live.GetInstanceID()});
    AddAsset(textures, "assets/ship.png", 8, {9});
    AddAsset(textures, "assets/live.png", live.GetInstanceID(), {11});
    // Both bundles are registered, but the query names only the first; the second is reached
    // through m_Dependencies.
    m_Manager.AddBundle(shared.m_AssetBundleName.c_str(), &shared);
    m_Manager.AddBundle(textures.m_AssetBundleName.c_str(), &textures);

    dynamic_array<InstanceID> ids = IdArray({7});
    m_Interface.CollectPreloadDependencies({ConstantString("dependency-shared", kMemString)}, ids, false);
    // The result is in ascending order, so this expects the ID of the produced object to be below
    // 7.
    EXPECT_EQ(AsIds(ids), Ids({live.GetInstanceID(), 7, 8, 9}));
}

// A loading entry with a fixed status answer, so a test can choose whether its IDs count.
class HeldObjects : public AssetBundleLoadingEntry
{
  public:
    HeldObjects(bool holds, const Ids& assets, const Ids& dependencies)
        : AssetBundleLoadingEntry(kMemTempAlloc), m_Holds(holds)
    {
        for (InstanceID id : assets)
            assetIDs.push_back(id);
        for (InstanceID id : dependencies)
            dependencyIDs.push_back(id);
    }
    bool HoldsObjects() const override { return m_Holds; }

  private:
    bool m_Holds;
};

TEST_F(AssetBundleInterfaceTest, LoadedBundleObjectsAreThoseOfEntriesThatHoldThemInAscendingOrder)
{
    dynamic_array<InstanceID> out = IdArray({1});
    // Needs a loading table that is still empty; the entries added further down stay in the
    // manager.
    m_Interface.CollectLoadedBundleObjects(out);
    EXPECT_EQ(AsIds(out), Ids({1}));

    // Static because the manager keeps the raw pointers and offers no call to remove them.
    static HeldObjects s_Holding(true, {5, 3}, {3, 9});
    static HeldObjects s_Finished(false, {100}, {101});
    m_Manager.AddLoadingEntry(1, &s_Holding);
    m_Manager.AddLoadingEntry(2, &s_Finished);
    m_Interface.CollectLoadedBundleObjects(out);
    // The ID 3 is both an asset and a dependency of the holding entry and appears once. 100 and
    // 101 are left out because their entry answers false.
    EXPECT_EQ(AsIds(out), Ids({1, 3, 5, 9}));
}
} // namespace

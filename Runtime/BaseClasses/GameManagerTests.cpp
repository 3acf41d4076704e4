/*
 * Tests the manager context and the two stages that load global managers from a file.
 * FakeManagerFiles takes the place of the file layer and records what was asked of it, while the
 * ManagerContextTest fixture gives its tests a fresh context and destroys the objects they made.
 * The loading tests put objects at chosen local ids, run a stage, then check the slots, the
 * recorded ids and the returned text, where an empty text means success.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/GlobalGameManagerFiles.h"
#include "Runtime/BaseClasses/LoadGlobalGameManagers.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"
#include "Runtime/BaseClasses/TagManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
const char* const kManagersFile = "globalgamemanagers";
const char* const kAssetsFile = "globalgamemanagers.assets";
// The number in the text is the slot index, one below the local id 11 under which the file holds
// the same manager.
const char* const kFailedBuildSettings =
    "Failed to load BuildSettings (internal index #10).\r\nMost likely data file is corrupted, or built with "
    "mismatching\r\neditor and platform support versions.";

// The cast is unchecked and holds because the class asked for is T's own. The caller has to
// destroy the result.
template <typename T> T* Make()
{
    return static_cast<T*>(Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

// A managers file held in memory: objects by local id, and the outcome of the preload stages.
class FakeManagerFiles final : public GlobalGameManagerFiles
{
  public:
    // Installs itself for its own lifetime, so the loaders reach it without being handed it. The
    // destructor sets null and not an earlier layer, so only one instance may live at a time.
    FakeManagerFiles() { SetGlobalGameManagerFiles(this); }
    ~FakeManagerFiles() override { SetGlobalGameManagerFiles(nullptr); }

    // The id is recorded before any check, so requests that end in null show up in
    // loadedIdentifiers too.
    Object* LoadObject(const char* path, int64_t localIdentifier) override
    {
        loadedIdentifiers.push_back(localIdentifier);
        if (path != std::string(kManagersFile))
            return nullptr;
        auto found = objects.find(localIdentifier);
        return found != objects.end() ? found->second : nullptr;
    }
    bool LoadPreloadData(const char* assetsPath) override
    {
        preloadPath = assetsPath;
        return hasPreloadData;
    }
    int LoadFileCompletely(const char* path) override
    {
        completelyLoadedPath = path;
        return fileLoadResult;
    }

    std::map<int64_t, Object*> objects;
    std::vector<int64_t> loadedIdentifiers;
    bool hasPreloadData = true;
    // Zero stands for success; the failing case below uses 3.
    int fileLoadResult = 0;
    std::string preloadPath;
    std::string completelyLoadedPath;
};

// Runs on a fresh context and puts the process-wide one back afterwards.
class ManagerContextTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Saved by value, because the process-wide context is overwritten in place on the next
        // line.
        m_Saved = GetManagerContext();
        GetManagerContext() = ManagerContext{};
        InitializeManagerContext();
    }
    void TearDown() override
    {
        // The objects go while the test's context is still installed, so a manager's cleanup
        // clears slots there and not in the restored context.
        for (Object* object : m_Made)
            DestroySingleObject(object);
        GetManagerContext() = m_Saved;
    }

    // TearDown destroys what is made here, so a test must not destroy such an object itself.
    template <typename T> T* MakeOwned()
    {
        T* object = Make<T>();
        m_Made.push_back(object);
        return object;
    }
    // The slot of a class this system does not contain yet accepts any global manager.
    static void AcceptGlobalManagersIn(std::initializer_list<int> slots)
    {
        // With the base class as the slot's type, a TagManager can pose as, say, the player
        // settings, which the loading tests rely on.
        for (int slot : slots)
            GetManagerContext().types[slot] = GlobalGameManager::GetClassType();
    }

    std::vector<Object*> m_Made;

  private:
    ManagerContext m_Saved;
};

TEST(ManagerContextStartup, TheClassesInitialiseCallbacksFindTheManagersClasses)
{
    EXPECT_EQ(GetTagManagerTypeAtClassInitialization(), TagManager::GetClassType());
}

TEST_F(ManagerContextTest, TypeSlotsHoldTheRegisteredClassOfTheirNameOnly)
{
    struct Case
    {
        int slot;
        const char* className;
    };
    const Case cases[] = {
        {kPlayerSettings, "PlayerSettings"},
        {kTagManager, "TagManager"},
        {kBuildSettings, "BuildSettings"},
        {kPhysics2DSettings, "Physics2DSettings"},
        {kVorunAnalyticsManager, "VorunAnalyticsManager"},
        {kOcclusionCullingSettings, "OcclusionCullingSettings"},
        {kNavMeshSettings, "NavMeshSettings"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        EXPECT_STREQ(GetManagerContextClassName(c.slot), c.className);
        EXPECT_EQ(GetManagerContext().types[c.slot], RuntimeType::FindTypeByName(c.className));
        EXPECT_EQ(GetManagerFromContext(c.slot), nullptr);
    }
    // The loop compares two lookups and would also pass if both gave null, so one registered and
    // one absent class are pinned down here.
    EXPECT_EQ(GetManagerContext().types[kTagManager], TagManager::GetClassType());
    EXPECT_EQ(GetManagerContext().types[kPhysics2DSettings], nullptr);
}

TEST_F(ManagerContextTest, DestroyedManagerLeavesEverySlotThatHeldIt)
{
    // Made without MakeOwned because the test destroys it itself; TearDown would otherwise destroy
    // it a second time.
    TagManager* tags = Make<TagManager>();
    TagManager* other = MakeOwned<TagManager>();
    SetManagerPtrInContext(kTagManager, tags);
    SetManagerPtrInContext(kTimeManager, tags);
    // A second manager of the same class shows that clearing goes by pointer and not by class.
    SetManagerPtrInContext(kAudioManager, other);
    EXPECT_EQ(GetTagManager(), tags);
    EXPECT_TRUE(ManagerExistsInContext(kTimeManager));
    EXPECT_STREQ(tags->GetName(), "TagManager");

    DestroySingleObject(tags);
    EXPECT_EQ(GetTagManager(), nullptr);
    EXPECT_FALSE(ManagerExistsInContext(kTimeManager));
    EXPECT_EQ(GetManagerIfExists(kAudioManager), other);
}

TEST_F(ManagerContextTest, FirstLoaderVisitsItsSixSlotsAndStopsAtTheFirstBadOne)
{
    enum Fault
    {
        kNone,
        kMissing,
        kNotAManager,
        kOtherManagerClass,
        kClassNotInSystem,
    };
    struct Case
    {
        const char* name;
        Fault fault;
        const char* expected;
    };
    const Case cases[] = {
        {"all present", kNone, ""},
        {"missing", kMissing, kFailedBuildSettings},
        {"not a manager", kNotAManager, kFailedBuildSettings},
        {"another manager class", kOtherManagerClass, kFailedBuildSettings},
        {"class not in system", kClassNotInSystem, kFailedBuildSettings},
    };
    // Local ids are the slot index plus one, in the order the loader asks for them. BuildSettings
    // is id 11, third in line, so a fault there must leave 7, 12 and 19 unrequested.
    const std::vector<int64_t> visitOrder = {1, 2, 11, 7, 12, 19};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs a new context, or managers stored by the case before would hide a slot
        // that should have stayed empty.
        GetManagerContext() = ManagerContext{};
        InitializeManagerContext();
        AcceptGlobalManagersIn({kPlayerSettings, kInputManager, kBuildSettings, kGraphicsSettings, kQualitySettings,
                                kRuntimeInitializeOnLoadManager});
        FakeManagerFiles files;
        for (int64_t id : visitOrder)
            files.objects[id] = MakeOwned<TagManager>();
        if (c.fault == kMissing)
            files.objects.erase(11);
        if (c.fault == kNotAManager)
            files.objects[11] = MakeOwned<TestCamera>();
        // The object at id 11 is a TagManager and so no LevelGameManager, which makes the class
        // check reject it.
        if (c.fault == kOtherManagerClass)
            GetManagerContext().types[kBuildSettings] = LevelGameManager::GetClassType();
        // The file does hold an object for this slot; without a class to check it against, the
        // load still counts as failed.
        if (c.fault == kClassNotInSystem)
            GetManagerContext().types[kBuildSettings] = nullptr;

        EXPECT_EQ(std::string(LoadFirstGlobalGameManagers(kManagersFile).c_str()), c.expected);

        const bool failed = c.fault != kNone;
        // The bad id is requested before it is rejected, so a failing run records 1, 2 and 11.
        EXPECT_EQ(files.loadedIdentifiers,
                  failed ? std::vector<int64_t>(visitOrder.begin(), visitOrder.begin() + 3) : visitOrder);
        // Managers loaded before the bad slot stay; a wrong-class object is never stored.
        EXPECT_EQ(GetManagerFromContext(kPlayerSettings), files.objects[1]);
        EXPECT_EQ(GetManagerFromContext(kInputManager), files.objects[2]);
        EXPECT_EQ(GetManagerFromContext(kBuildSettings), failed ? nullptr : files.objects[11]);
        EXPECT_EQ(GetManagerFromContext(kQualitySettings), failed ? nullptr : files.objects[12]);
    }
}

TEST_F(ManagerContextTest, GraphicsStageStoresOnlyMaskedSlotsOfKnownClassesAndRightClass)
{
    AcceptGlobalManagersIn({kPlayerSettings, kInputManager, kAudioManager});
    FakeManagerFiles files;
    TagManager* tags = MakeOwned<TagManager>();
    TagManager* player = MakeOwned<TagManager>();
    TagManager* audio = MakeOwned<TagManager>();
    files.objects[kTagManager + 1] = tags;
    files.objects[kPlayerSettings + 1] = player;
    files.objects[kAudioManager + 1] = audio;
    // Wrong classes for their slots: a component and a manager of another class.
    files.objects[kInputManager + 1] = MakeOwned<TestCamera>();
    files.objects[kPhysics2DSettings + 1] = MakeOwned<TagManager>();

    // Every bit but the audio slot's is set: its manager is in the file and of an accepted class,
    // yet must not be loaded.
    const uint32_t mask = ~(1u << kAudioManager);
    EXPECT_STREQ(LoadGlobalGameManagersAndPreload(kManagersFile, kAssetsFile, mask).c_str(), "");

    EXPECT_EQ(GetTagManager(), tags);
    EXPECT_EQ(GetManagerFromContext(kPlayerSettings), player);
    EXPECT_EQ(GetManagerFromContext(kInputManager), nullptr);
    EXPECT_EQ(GetManagerFromContext(kAudioManager), nullptr);
    // This slot has no registered class, so the object waiting at its id is not even requested.
    EXPECT_EQ(GetManagerFromContext(kPhysics2DSettings), nullptr);
    // Only slots with a class are asked for, never the level slots.
    for (int64_t id : files.loadedIdentifiers)
    {
        const int slot = static_cast<int>(id - 1);
        EXPECT_LT(slot, kGlobalManagerCount);
        EXPECT_NE(GetManagerContext().types[slot], nullptr) << "slot " << slot;
        EXPECT_NE(slot, kAudioManager);
    }
    EXPECT_EQ(files.preloadPath, kAssetsFile);
    EXPECT_EQ(files.completelyLoadedPath, kAssetsFile);
}

TEST_F(ManagerContextTest, GraphicsStageFailsOnlyOnPreloadDataAndTheAssetsFile)
{
    struct Case
    {
        bool hasPreloadData;
        int fileLoadResult;
        const char* expected;
    };
    const Case cases[] = {
        {true, 0, ""},
        {false, 0, "PreloadData is missing. It should always be there."},
        {true, 3, "PlayerInitEngineGraphics: Loading game manager assets failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // The file holds no objects, and the first case still succeeds: unlike the first loader,
        // this stage tolerates missing managers.
        FakeManagerFiles files;
        files.hasPreloadData = c.hasPreloadData;
        files.fileLoadResult = c.fileLoadResult;
        EXPECT_STREQ(LoadGlobalGameManagersAndPreload(kManagersFile, kAssetsFile, ~0u).c_str(), c.expected);
        // Missing preload data ends the stage before the assets file is touched, while a failing
        // assets file has its path recorded.
        EXPECT_EQ(files.completelyLoadedPath.empty(), !c.hasPreloadData);
    }
}

TEST_F(ManagerContextTest, WithoutAFileLayerNothingLoads)
{
    // No FakeManagerFiles is alive here. PlayerSettings gets a class so that the failure comes
    // from the absent file layer and not from an empty type slot.
    AcceptGlobalManagersIn({kPlayerSettings});
    EXPECT_STREQ(LoadFirstGlobalGameManagers(kManagersFile).c_str(),
                 "Failed to load PlayerSettings (internal index #0).\r\nMost likely data file is corrupted, or built "
                 "with mismatching\r\neditor and platform support versions.");
    EXPECT_STREQ(LoadGlobalGameManagersAndPreload(kManagersFile, kAssetsFile, ~0u).c_str(),
                 "PreloadData is missing. It should always be there.");
}
} // namespace

#include "Runtime/BaseClasses/BuildSettings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
struct FatalCall
{
    std::string message;
    int32_t status;
};
std::vector<FatalCall> g_FatalCalls;

void RecordFatalError(const char* message, int32_t status) { g_FatalCalls.push_back({message, status}); }

class BuildSettingsTest : public testing::Test
{
  protected:
    BuildSettingsTest()
    {
        g_FatalCalls.clear();
        SetFatalErrorHook(&RecordFatalError);
    }
    ~BuildSettingsTest() override
    {
        SetFatalErrorHook(nullptr);
        for (BuildSettings* settings : m_Made)
            DestroySingleObject(settings);
    }

    BuildSettings& Make()
    {
        m_Made.push_back(static_cast<BuildSettings*>(
            Object::Produce(nullptr, BuildSettings::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)));
        return *m_Made.back();
    }

    // Written with the stream write and read back with the stream read.
    BuildSettings& RoundTrip(BuildSettings& source)
    {
        BuildSettings& read = Make();
        const StreamCopyResult copy = CopyObjectThroughStream(source, read);
        m_Consumed = copy.consumed;
        m_Written = copy.written;
        read.OnCreatedOrLoaded(0);
        return read;
    }

    std::vector<BuildSettings*> m_Made;
    size_t m_Consumed = 0;
    size_t m_Written = 0;
};

TEST_F(BuildSettingsTest, FieldsRoundTripAndLevelNamesFollowTheScenes)
{
    BuildSettings& source = Make();
    source.scenes = {"Assets/Menu.vorun", "Assets/Levels/One.vorun", "Other/Two.vorun"};
    source.buildTags = {"tag"};
    source.buildGUID = GUID{{1, 2, 3, 4}};
    source.hasSoftShadows = false;
    source.hasClusterRendering = true;
    source.m_Version = "2018.1.6f1";
    source.m_AuthToken = "token";
    Hash128 a, b;
    a.bytes[0] = 1;
    b.bytes[0] = 2;
    const int32_t unregistered = 777777;
    source.runtimeClassHashes = {{RuntimeType::GetDeserializationStubForPersistentTypeID(unregistered), b},
                                 {GameObject::GetClassType(), b},
                                 {GameObject::GetClassType(), a}};
    source.scriptHashes = {{b, a}, {a, b}};
    source.m_GraphicsAPIs = {16, 11, 8};

    BuildSettings& read = RoundTrip(source);
    EXPECT_EQ(m_Consumed, m_Written);
    EXPECT_EQ(read.scenes, source.scenes);
    EXPECT_EQ(read.buildTags, source.buildTags);
    EXPECT_EQ(read.buildGUID, source.buildGUID);
    EXPECT_FALSE(read.hasSoftShadows);
    EXPECT_TRUE(read.hasShadows);
    EXPECT_TRUE(read.hasClusterRendering);
    EXPECT_EQ(read.m_AuthToken, "token");
    EXPECT_EQ(read.m_GraphicsAPIs, source.m_GraphicsAPIs);
    ASSERT_EQ(read.runtimeClassHashes.size(), 3u);
    // Sorted by type, then hash; unregistered ids become placeholder types.
    EXPECT_EQ(read.runtimeClassHashes[0].first, GameObject::GetClassType());
    EXPECT_EQ(read.runtimeClassHashes[0].second, a);
    EXPECT_EQ(read.runtimeClassHashes[1].second, b);
    EXPECT_EQ(read.runtimeClassHashes[2].first->persistentTypeID, unregistered);
    ASSERT_EQ(read.scriptHashes.size(), 2u);
    EXPECT_EQ(read.scriptHashes[0].first, b);
    EXPECT_EQ(read.GetLevelNames(), (std::vector<EngineString>{"level0", "level1", "level2"}));
    EXPECT_TRUE(g_FatalCalls.empty());
}

TEST_F(BuildSettingsTest, DataOlderThanFiveZeroStopsThePlayer)
{
    struct Case
    {
        const char* version;
        bool accepted;
    };
    const Case cases[] = {
        {"4.6.9f1", false}, {"1.6.0", false}, {"5.0.0a1", true}, {"5.0.0b1", true}, {"2018.1.6f1", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        g_FatalCalls.clear();
        BuildSettings& source = Make();
        source.m_Version = c.version;
        source.m_GraphicsAPIs = {16};
        BuildSettings& read = RoundTrip(source);
        if (c.accepted)
        {
            EXPECT_TRUE(g_FatalCalls.empty());
            EXPECT_EQ(read.m_GraphicsAPIs, source.m_GraphicsAPIs);
            continue;
        }
        ASSERT_EQ(g_FatalCalls.size(), 1u);
        EXPECT_EQ(g_FatalCalls[0].message, "Incompatible build settings.");
        EXPECT_EQ(g_FatalCalls[0].status, 1);
        // Nothing after the version is read.
        EXPECT_TRUE(read.m_GraphicsAPIs.empty());
    }
}

// Stored settings without "m_Version".
struct UnversionedSettings
{
    static const char* GetTypeString() { return "BuildSettings"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("scenes", scenes); }
    std::vector<EngineString> scenes;
};

TEST_F(BuildSettingsTest, SettingsWithoutAVersionAreRejected)
{
    UnversionedSettings stored;
    stored.scenes = {"Assets/A.vorun"};
    const TypeTree tree = InMemoryTransfer::BuildTree(stored);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(stored);
    InMemoryTransfer::ByteSource source(bytes);
    BuildSettings& read = Make();
    TypeTreeCheckedRead checked;
    checked.Begin(tree, 0, static_cast<int64_t>(bytes.size()), 0, kMemTempAlloc);
    checked.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
    TransferObjectRoot(read, checked);
    checked.GetCachedReader().EndRead();
    EXPECT_EQ(read.scenes, stored.scenes);
    EXPECT_EQ(read.m_Version, "1.6.0");
    ASSERT_EQ(g_FatalCalls.size(), 1u);
    EXPECT_EQ(g_FatalCalls[0].message, "Incompatible build settings.");
}

TEST_F(BuildSettingsTest, ScenesAreFoundByNamePathOrShortName)
{
    BuildSettings& settings = Make();
    settings.scenes = {"Assets/Menu.vorun", "Assets/Levels/One.vorun", "Other/Two.vorun"};
    struct Case
    {
        const char* name;
        int32_t index;
    };
    const Case cases[] = {
        {"menu", 0},       {"ONE", 1},          {"Assets/Levels/One.vorun", 1},
        {"levels/one", 1}, {"Other/Two", 2},    {"Two", 2},
        {"Levels", -1},    {"Assets/Menu", -1}, {"Missing/Scene", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings.GetSceneIndex(c.name), c.index) << c.name;
    EXPECT_EQ(settings.GetScenePathAt(1), "Assets/Levels/One.vorun");
    EXPECT_EQ(settings.GetScenePathAt(3), "");
    EXPECT_EQ(settings.GetScenePathAt(-1), "");
}

TEST(BuildSettingsPaths, SceneNamesAndFolders)
{
    struct PathCase
    {
        const char* text;
        const char* path;
        const char* shortName;
    };
    // ConvertSceneNameToPath of the text, and ScenePathToShortName of the text.
    const PathCase paths[] = {
        {"Menu", "Assets/Menu.vorun", "Menu"},
        {"Assets/Menu.vorun", "Assets/Menu.vorun", "Menu"},
        {"assets/Levels/One.VORUN", "assets/Levels/One.VORUN", "Levels/One"},
        {"Other/Two.vorun", "Assets/Other/Two.vorun", "Other/Two"},
    };
    for (const PathCase& c : paths)
    {
        EXPECT_EQ(ConvertSceneNameToPath(c.text), c.path) << c.text;
        EXPECT_EQ(ScenePathToShortName(c.text), c.shortName) << c.text;
    }
    struct FolderCase
    {
        const char* path;
        const char* prefix;
        bool starts;
    };
    const FolderCase folders[] = {
        {"Assets/Menu", "Assets", true},   {"assets/", "Assets/", true}, {"Assets", "Assets", true},
        {"AssetsMore/x", "Assets", false}, {"Asset", "Assets", false},   {"Other/Assets", "Assets", false},
    };
    for (const FolderCase& c : folders)
        EXPECT_EQ(PathStartsWithFolder(c.path, c.prefix), c.starts) << c.path << " " << c.prefix;
}
} // namespace

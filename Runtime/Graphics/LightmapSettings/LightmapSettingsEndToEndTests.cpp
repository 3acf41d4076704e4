// Lightmap settings over written scenes: a first scene with four lightmaps, then a second one with
// two, loaded additively; the second scene's renderers move past the first scene's lightmaps and
// move back when the first scene unloads.
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Serialize/PersistentGameManagerFiles.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/DataWriter/TestSupport/DataFolderTestWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kManagersFile = "globalgamemanagers";

// Brings up the renderer test runtime once for the whole program, before the first fixture runs.
// The texture and lightmap settings classes are registered on top of it, since the written scenes
// contain a LightmapSettings object that loading has to create by class.
class LightmapEndToEndEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        StartRendererTestRuntime(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterLightmapSettingsClasses(registry);
            });
    }
    void TearDown() override { StopRendererTestRuntime(); }
};
// GoogleTest takes ownership of the environment and deletes it after the run. Registering from a
// static initialiser puts it in place before the tests start.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new LightmapEndToEndEnvironment);

// A scene of one renderer with the given baked index and lightmap settings with `lightmaps`
// entries.
std::string SceneJson(const char* name, int32_t lightmaps, int32_t rendererIndex)
{
    // An entry is an empty object, so its texture references keep their defaults; the tests depend
    // on the number of entries alone. Two lightmaps give "{}, {}".
    std::string entries;
    for (int32_t i = 0; i < lightmaps; ++i)
        entries += std::string(i == 0 ? "" : ", ") + "{}";
    // The ids are local to the scene. Object 1 is the game object that ties together the transform
    // (2) and the renderer (3); the settings (4) hang on no game object, as they are a manager of
    // the level.
    return std::string(R"({"path": "Assets/Scenes/)") + name + R"(.vorun",
        "objects": [
          {"class": "GameObject", "id": 1, "fields": {"m_Name": ")" +
           name + R"(", "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
          {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
          {"class": "PlainTestRenderer", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_LightmapIndex": )" +
           std::to_string(rendererIndex) + R"(}},
          {"class": "LightmapSettings", "id": 4, "fields": {"m_Lightmaps": [)" +
           entries + R"(]}}]})";
}

class LightmapSettingsEndToEndTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        StartBatchDelete();
        CreateAsyncReadManager();
        CreatePersistentManager();
        CreateRuntimeSceneManager();
        // Loaded scenes install their lightmap settings as the level's manager.
        InitializeManagerContext();
        LightmapSettings::RegisterSceneCallbacks();
        // The managers file is opened by its bare name, so the temporary folder has to be the
        // current directory before anything is loaded. TearDown puts the old directory back.
        m_PreviousDirectory = FileSystem::SetCurrentDirectory(m_Folder.Path().c_str());
        WriteDataFolder();
        m_ManagerFiles = std::make_unique<PersistentGameManagerFiles>(*GetPersistentManager());
        // The object id is the manager's index plus one.
        Object* settings = m_ManagerFiles->LoadObject(kManagersFile, kBuildSettings + 1);
        ASSERT_NE(dynamic_cast<BuildSettings*>(settings), nullptr);
        SetManagerPtrInContext(kBuildSettings, static_cast<BuildSettings*>(settings));
    }
    void TearDown() override
    {
        // Pending loads are finished first, so that none adds objects to a scene while it is being
        // emptied.
        GetPreloadManager().CompleteAllOperations();
        RuntimeSceneManager& scenes = GetRuntimeSceneManager();
        for (size_t i = 0; i < scenes.GetSceneCount(); ++i)
        {
            // Ends because destroying a root's game object takes its transform out of the scene,
            // which makes the next root the first one. The level managers sit under no root and
            // are destroyed separately.
            while (const Transform* root = scenes.GetSceneAt(i)->GetFirstRoot())
                DestroyObjectHighLevel(root->GetGameObjectPtr());
            scenes.GetSceneAt(i)->DestroyLevelManagers();
        }
        LightmapSettings::UnregisterSceneCallbacks();
        DestroyRuntimeSceneManager();
        DestroyLoadedObjects(m_Written);
        SetManagerPtrInContext(kBuildSettings, nullptr);
        DestroyPreloadManager();
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        StopBatchDelete();
        FileSystem::SetCurrentDirectory(m_PreviousDirectory.c_str());
    }

    void WriteDataFolder()
    {
        // Both renderers store index 1 on purpose: after the additive load the same stored number
        // must read 1 in the first scene and 4 + 1 = 5 in the second. The order here also gives
        // the build indices, 0 for First and 1 for Second.
        const std::string description =
            R"({"scenes": [)" + SceneJson("First", 4, 1) + ", " + SceneJson("Second", 2, 1) + "]}";
        std::string error;
        ASSERT_TRUE(WriteDescribedDataFolder(description, m_Folder.Path(), m_Written, error)) << error;
    }

    static ScenePaths PathsOf(int32_t buildIndex)
    {
        ScenePaths paths;
        // EXPECT instead of ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(GetScenePaths(nullptr, buildIndex, paths));
        return paths;
    }
    // Looks at the first root only, which is enough for scenes of one game object. Null when the
    // scene has no root.
    static Renderer* RendererOf(const SceneRecord& scene)
    {
        const Transform* root = scene.GetFirstRoot();
        return root != nullptr ? root->GetGameObjectPtr()->QueryComponent<Renderer>() : nullptr;
    }

    ScopedTemporaryDirectory m_Folder;
    EngineString m_PreviousDirectory;
    std::unique_ptr<PersistentGameManagerFiles> m_ManagerFiles;
    LoadableObjectIds m_Written;
};

TEST_F(LightmapSettingsEndToEndTest, AnAdditiveSceneShiftsItsRenderersPastTheLoadedLightmaps)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    SceneRecord* first = scenes.LoadScene(PathsOf(0), GUID(), kSceneLoadFirstScene, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(GetLightmapSettings(), nullptr);
    EXPECT_EQ(GetLightmapSettings()->GetLightmaps().size(), 4u);
    ASSERT_NE(RendererOf(*first), nullptr);
    EXPECT_EQ(RendererOf(*first)->GetLightmapIndex(), 1);

    // The first scene stays active, so its settings receive the loaded ones: 4 + 2 = 6 lightmaps.
    SceneRecord* second = scenes.LoadScene(PathsOf(1), GUID(), kSceneLoadAdditive, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLightmapSettings()->GetLightmaps().size(), 6u);
    ASSERT_NE(RendererOf(*second), nullptr);
    EXPECT_EQ(RendererOf(*second)->GetLightmapIndex(), 5) << "index 1 of the second scene, after four lightmaps";
    EXPECT_EQ(RendererOf(*first)->GetLightmapIndex(), 1);

    // Unloading the second scene drops its lightmaps and leaves the first scene's renderer alone.
    ASSERT_TRUE(scenes.UnloadScene(second));
    // The second scene's range was the last in the list, so no remaining index has to move.
    EXPECT_EQ(GetLightmapSettings()->GetLightmaps().size(), 4u);
    EXPECT_EQ(RendererOf(*first)->GetLightmapIndex(), 1);
}
} // namespace

/*
 * Tests the scene internal calls the way managed code reaches them: each is looked up by its full
 * signature through Icall, and RaisedBy hands back the managed exception a call raised, or null.
 * The fixture uses the scene manager that exists or creates one, and notes the handle of each
 * scene made through MakeScene, so that TearDown can release what the scenes hold before the
 * manager goes. One test finds scenes by handle, name and project path and then unloads one; the
 * other runs an unload under an execution restriction.
 */
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/Transform/SceneRecord.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SceneManagerBindingsTests
{

namespace
{
using Obj = ScriptingObjectPtr;
using Unload = Obj(ScriptingStringPtr, int32_t, bool, bool*);
constexpr const char kUnload[] = "VorunEngine.SceneManagement.SceneManager::UnloadSceneNameIndexInternal(System.String,"
                                 "System.Int32,System.Boolean,System.Boolean&)";

class SceneManagerBindingsTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // A manager that already exists is used as it is; the flag lets TearDown destroy only one
        // that was created here.
        if (GetRuntimeSceneManagerPtr() == nullptr)
        {
            CreateRuntimeSceneManager();
            m_OwnsSceneManager = true;
        }
    }
    void TearDown() override
    {
        // The scenes a test made keep the level managers made with them.
        for (const int32_t handle : m_MadeScenes)
            if (SceneRecord* scene = GetRuntimeSceneManager().GetSceneByHandle(handle))
                scene->DestroyLevelManagers();
        // Comes after the loop above, which still looks the scenes up through the manager.
        if (m_OwnsSceneManager)
            DestroyRuntimeSceneManager();
        BindingTest::TearDown();
    }
    SceneRecord& MakeScene(const char* path)
    {
        SceneRecord& scene = *GetRuntimeSceneManager().CreateScene();
        scene.SetPath(EngineString(path));
        // The handle is kept, not the pointer, because a test may unload the scene: TearDown looks
        // it up again and skips a scene that is gone.
        m_MadeScenes.push_back(scene.GetHandle());
        return scene;
    }
    bool m_OwnsSceneManager = false;
    std::vector<int32_t> m_MadeScenes;
};

TEST_F(SceneManagerBindingsTest, ScenesAreFoundByHandleNameAndProjectPath)
{
    LogCapture quiet;
    SceneRecord& forest = MakeScene("Assets/Levels/Forest.vorun");
    MakeScene("Assets/Levels/Desert.vorun");
    const int32_t handle = forest.GetHandle();
    auto getName =
        Icall<ScriptingStringPtr(int32_t)>("VorunEngine.SceneManagement.Scene::GetNameInternal(System.Int32)");
    auto isLoaded = Icall<bool(int32_t)>("VorunEngine.SceneManagement.Scene::GetIsLoadedInternal(System.Int32)");
    EXPECT_EQ(std::string(ScriptingStringToCore(getName(handle)).c_str()), "Forest");
    EXPECT_TRUE(isLoaded(handle));
    // No scene has handle 0: the calls answer null and false and raise nothing.
    EXPECT_EQ(getName(0), nullptr);
    EXPECT_FALSE(isLoaded(0));
    int32_t found = 0;
    Icall<void(ScriptingStringPtr, int32_t*)>(
        "VorunEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneByName(System.String,"
        "VorunEngine.SceneManagement.Scene&)")(ScriptingStringNew("Forest"), &found);
    EXPECT_EQ(found, handle);

    auto unload = Icall<Unload>(kUnload);
    bool success = true;
    // A name with a slash is a project path: "Assets/" in front, ".vorun" appended.
    Obj exception = RaisedBy([&] { unload(ScriptingStringNew("Levels/Lake"), -1, true, &success); });
    EXPECT_EQ(ClassNameOf(exception), "System.ArgumentException");
    EXPECT_EQ(MessageOf(exception), "Scene to unload is invalid");
    // "Levels/Forest" becomes "Assets/Levels/Forest.vorun", the path given to MakeScene above.
    EXPECT_EQ(RaisedBy([&] { unload(ScriptingStringNew("Levels/Forest"), -1, true, &success); }), nullptr);
    EXPECT_TRUE(success);
    EXPECT_FALSE(isLoaded(handle));
}

TEST_F(SceneManagerBindingsTest, ImmediateUnloadsAreRefusedDuringPhysicsCallbacks)
{
    LogCapture quiet;
    MakeScene("Assets/Physics.vorun");
    bool success = true;
    // The former restrictions are put back right after the call, before the expectations, so that
    // later tests don't run under this one.
    const uint32_t previous = SetExecutionRestrictions(kExecutionRestrictionNoImmediateDestroy);
    Obj exception = RaisedBy([&] { Icall<Unload>(kUnload)(ScriptingStringNew("Physics"), -1, true, &success); });
    SetExecutionRestrictions(previous);
    EXPECT_EQ(ClassNameOf(exception), "System.InvalidOperationException");
    EXPECT_EQ(MessageOf(exception),
              "Scene cannot be unloaded synchronous during physics callbacks, use UnloadSceneAsync(...)");
}
} // namespace

} // namespace SceneManagerBindingsTests

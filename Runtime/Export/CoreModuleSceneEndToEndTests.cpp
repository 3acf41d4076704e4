// The core module's compiled classes over the real internal calls, in a written scene run by the
// real loop: a behaviour finds objects by name and by tag, queries components through the typed
// fast path, reads the frame time and keeps preferences, frame after frame. The executable's
// object model is set up by ScriptedSceneEndToEndTests.cpp.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModulePlayerPrefs.h"
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/SceneRecord.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Misc/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The scene description repeats this name in its m_AssemblyName fields, so the two must be changed
// together for the scripts to be found.
constexpr const char kTaggedSceneAssembly[] = "TaggedSceneTests.dll";

// Script updates and scene callbacks both write here, in the order they run. It is global because
// the managed methods have no pointer to the fixture; SetUp clears it before each test.
std::vector<std::string> g_Lines;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
// A null string is shown as "<null>", so it cannot be mistaken for an empty one in the log.
std::string Utf8(TorvicString* text) { return text != nullptr ? ScriptingStringToCore(text).c_str() : "<null>"; }
} // namespace

namespace Managed::TaggedScene
{
using namespace Managed::VorunEngine;

// Adds no fields or methods of its own; it gives the typed component query a class to find.
struct Marker : Behaviour
{
};

struct Seeker : Behaviour
{
    // There is no initialiser: the count relies on a new managed object starting as zeros, so the
    // first update makes it 1.
    int32_t m_Updates;

    // Static, so the test can read the id after the frames without a pointer to the component.
    static inline int32_t s_MarkerId = 0;

    void Update()
    {
        ++m_Updates;
        GameObject* target = GameObject::Find(Text("Target"));
        // Null is handled at each step, so a failed search shows up as "marker no" in the log line
        // and does not crash the frame.
        Marker* marker = target != nullptr ? target->GetComponent<Marker>() : nullptr;
        if (marker != nullptr)
            s_MarkerId = marker->GetInstanceID();
        // The seeker's own game object carries no marker.
        Marker* own = GetComponent<Marker>();
        // The search covers active objects only. It finds Target and Scout in the first two frames
        // and Target alone in the third.
        TorvicArrayOf<GameObject*>* enemies = GameObject::FindGameObjectsWithTag(Text("Enemy"));
        // Both preferences are written before the log line reads them, so the line shows this
        // frame's values.
        PlayerPrefs::SetInt(Text("updates"), m_Updates);
        PlayerPrefs::SetString(Text("seen"), Text("enemies"));
        // The last read asks for "seen" as an integer. The key holds a string, so the default of 7
        // comes back; this shows that the stored type is respected.
        g_Lines.push_back("Update " + std::to_string(m_Updates) + " dt " + std::to_string(Time::get_deltaTime()) +
                          " enemies " + std::to_string(TorvicArrayLength(enemies)) + " marker " +
                          (marker != nullptr ? "yes" : "no") + " own " + (own != nullptr ? "yes" : "no") + " updates " +
                          std::to_string(PlayerPrefs::GetInt(Text("updates"))) + " seen " +
                          Utf8(PlayerPrefs::GetString(Text("seen"))) + " as int " +
                          std::to_string(PlayerPrefs::GetInt(Text("seen"), 7)));
        // The second enemy leaves the active objects after the second frame.
        if (m_Updates == 2)
            GameObject::Find(Text("Scout"))->SetActive(false);
    }
};

// Subscribes to the scene events as a script does and notes each call as "<event> <handles> <mode>".
struct SceneWatcher : System::Object
{
    static void Loaded(SceneManagement::Scene scene, SceneManagement::LoadSceneMode mode)
    {
        // The test cuts the handle out of this line by position, so the word, the single spaces
        // and a mode of one digit are relied on there.
        g_Lines.push_back("loaded " + std::to_string(scene.handle) + " " + std::to_string(int32_t(mode)));
    }
    static void Closed(SceneManagement::Scene scene) { g_Lines.push_back("closed " + std::to_string(scene.handle)); }
    // The previous scene comes first. When no scene was active before, its handle is 0, as in
    // "switched 0" followed by the new handle.
    static void Switched(SceneManagement::Scene previous, SceneManagement::Scene next)
    {
        g_Lines.push_back("switched " + std::to_string(previous.handle) + " " + std::to_string(next.handle));
    }
};

// Registers the handlers as managed methods, which Callback then looks up with TorvicMethodOf to
// build its delegates.
TORVIC_CLASS(kTaggedSceneAssembly, SceneWatcher, System::Object, "Game", "SceneWatcher", kTorvicTypePublic)
{
    Method<&SceneWatcher::Loaded>("Loaded");
    Method<&SceneWatcher::Closed>("Closed");
    Method<&SceneWatcher::Switched>("Switched");
}

// Builds a delegate without running a constructor, setting only its method. No target object is
// set, which is enough because the handlers are static.
template <class D, auto F> D* Callback()
{
    auto* callback = reinterpret_cast<D*>(torvic_object_new(TorvicClassOf<D>()));
    callback->method = TorvicMethodOf<F>();
    return callback;
}

// Script classes derive from the engine's MonoBehaviour, defined at run time; the classes made
// here stand for the layouts above in compiled code.
void DefineTaggedSceneClasses()
{
    ScriptingImagePtr image = torvic_image_create(kTaggedSceneAssembly);
    // The classes stay defined for the life of the process, while each test's setup may ask for
    // them, so a second request returns before defining them twice.
    if (ScriptingClassFromName(image, "Game", "Seeker") != nullptr)
        return;
    ScriptingClassPtr behaviour = GetCoreScriptingClasses()->MonoBehaviour;
    // Ties the compiled type to the class made at run time, so that GetComponent<Marker>() has a
    // class to search for. No builder is needed, as Marker has nothing to register.
    g_TorvicClass<Marker> = torvic_class_define(image, "Game", "Marker", behaviour, kTorvicTypePublic);
    ScriptingClassPtr seeker = torvic_class_define(image, "Game", "Seeker", behaviour, kTorvicTypePublic);
    TorvicClassBuilder<Seeker> builder(seeker);
    builder.Field("m_Updates", &Seeker::m_Updates, kTorvicFieldPrivate);
    builder.Method<&Seeker::Update>("Update");
    // Seeker is larger than its base class by m_Updates. The size is taken from the compiled
    // layout so that new instances have room for that field.
    seeker->instanceSize = static_cast<int32_t>(sizeof(Seeker));
    g_TorvicClass<Seeker> = seeker;
}
} // namespace Managed::TaggedScene

namespace
{
class CoreModuleSceneEndToEndTest : public DataFolderLoopTest
{
  protected:
    void SetUp() override
    {
        g_Lines.clear();
        // The home folder is redirected to the temporary directory before the base setup starts
        // the engine parts, so that the preferences the script writes do not land in the real
        // user's folder.
        ASSERT_TRUE(SetPlatformHomeFolder(m_Home.Path().c_str()));
        DataFolderLoopTest::SetUp();
    }

    // "Player" carries the seeker; "Target" (tagged, with a marker) and "Scout" are enemies;
    // "Bystander" is untagged. The second scene, "Extra", holds one game object.
    const char* Description() const override
    {
        // References are ids within one scene, so "Extra" can use 1 and 2 again. References into
        // sharedassets0.assets point to the MonoScript assets: 2 is Seeker and 3 is Marker. Each
        // component list starts with the Transform, which puts Target's marker at index 1.
        return R"({
            "managers": [{"class": "TagManager", "fields": {"tags": ["Enemy"]}}],
            "scenes": [
                {"path": "Assets/Scenes/Tagged.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Player", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
                    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "MonoBehaviour", "id": 3,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 2}}},
                    {"class": "GameObject", "id": 4,
                     "fields": {"m_Name": "Target", "m_IsActive": true, "m_Tag": 20000,
                                "m_Component": [{"component": {"ref": 5}}, {"component": {"ref": 6}}]}},
                    {"class": "Transform", "id": 5, "fields": {"m_GameObject": {"ref": 4}}},
                    {"class": "MonoBehaviour", "id": 6,
                     "fields": {"m_GameObject": {"ref": 4}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 3}}},
                    {"class": "GameObject", "id": 7,
                     "fields": {"m_Name": "Scout", "m_IsActive": true, "m_Tag": 20000,
                                "m_Component": [{"component": {"ref": 8}}]}},
                    {"class": "Transform", "id": 8, "fields": {"m_GameObject": {"ref": 7}}},
                    {"class": "GameObject", "id": 9,
                     "fields": {"m_Name": "Bystander", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 10}}]}},
                    {"class": "Transform", "id": 10, "fields": {"m_GameObject": {"ref": 9}}}],
                 "assets": [
                    {"class": "MonoScript", "id": 2,
                     "fields": {"m_Name": "Seeker", "m_ClassName": "Seeker", "m_Namespace": "Game",
                                "m_AssemblyName": "TaggedSceneTests.dll"}},
                    {"class": "MonoScript", "id": 3,
                     "fields": {"m_Name": "Marker", "m_ClassName": "Marker", "m_Namespace": "Game",
                                "m_AssemblyName": "TaggedSceneTests.dll"}}]},
                {"path": "Assets/Scenes/Extra.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Extra", "m_IsActive": true, "m_Component": [{"component": {"ref": 2}}]}},
                    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}}]}
            ]
        })";
    }
    const char* ScriptAssembly() const override { return kTaggedSceneAssembly; }
    void DefineScriptClasses() override { Managed::TaggedScene::DefineTaggedSceneClasses(); }
    // The tag manager has to be among these, because the script's search for "Enemy" depends on
    // the tag that the description gives it.
    std::vector<ManagerContextSlot> LoadedManagers() const override
    {
        return {kBuildSettings, kTagManager, kTimeManager, kDelayedCallManager};
    }

    // The directory lives as long as the fixture, so it is there whenever the loop or the script
    // touches the preferences.
    ScopedTemporaryDirectory m_Home;
};

TEST_F(CoreModuleSceneEndToEndTest, ABehaviourFindsTaggedObjectsAndComponentsOverFramesOfTheLoop)
{
    // The clock starts afresh before the first frame, so time passed in earlier tests does not
    // enter the expected frame times.
    GetTimeManager().ResetTime(true);
    LoadSceneOperation* load = LoadFirstScene();
    ASSERT_NE(load, nullptr);
    constexpr double kFrameSeconds = 0.02;
    // The number of frames a load takes is not fixed, so up to eight are run. The loop stops after
    // the frame that logs the first update, leaving exactly one line before the two further
    // frames.
    for (int frame = 0; frame < 8 && g_Lines.empty(); ++frame)
        RunFrame(kFrameSeconds);
    ASSERT_TRUE(load->IsDone());
    // The operation is released only after its last use, the IsDone check above.
    load->Release();
    ASSERT_FALSE(g_Lines.empty()) << "the scene's behaviour ran";
    RunFrame(kFrameSeconds);
    RunFrame(kFrameSeconds);

    // The value is formatted from a float, as the script's frame time is, so both sides are
    // rounded in the same way.
    const std::string dt = std::to_string(0.02f);
    const std::string found = " marker yes own no updates ";
    const std::string seen = " seen enemies as int 7";
    EXPECT_EQ(g_Lines, (std::vector<std::string>{
                           "Update 1 dt " + dt + " enemies 2" + found + "1" + seen,
                           "Update 2 dt " + dt + " enemies 2" + found + "2" + seen,
                           "Update 3 dt " + dt + " enemies 1" + found + "3" + seen,
                       }));

    // The marker's handle read its instance id straight from the native object.
    Transform* target = FindGameObjectByPath("Target");
    ASSERT_NE(target, nullptr);
    // Index 0 is the Transform and index 1 the marker, following the order of Target's component
    // list in the scene description.
    const Object& marker = target->GetGameObjectPtr()->GetComponentAtIndex(1);
    // Checked first because s_MarkerId starts at 0: two zeros would be equal and prove nothing.
    EXPECT_NE(marker.GetInstanceID(), 0);
    EXPECT_EQ(Managed::TaggedScene::Seeker::s_MarkerId, marker.GetInstanceID());
    // Reads through the native preferences what the script wrote through the managed ones; three
    // updates leave 3, while a missing key would give 0.
    EXPECT_EQ(PlayerPrefs::GetInt(EngineString("updates"), 0), 3);
}

TEST_F(CoreModuleSceneEndToEndTest, TheSceneEventsReachTheirSubscribersAsTheEngineLoadsAndUnloads)
{
    using namespace Managed::VorunEngine::SceneManagement;
    using Managed::TaggedScene::Callback;
    using Managed::TaggedScene::SceneWatcher;
    // The handlers are in place before the load begins, since the first scene's events are raised
    // while it loads.
    SceneManager::add_sceneLoaded(Callback<SceneLoadedCallback, &SceneWatcher::Loaded>());
    SceneManager::add_sceneClosed(Callback<SceneClosedCallback, &SceneWatcher::Closed>());
    // This assigns the delegate field directly, so it replaces whatever was subscribed before, and
    // it is set back to null at the end.
    SceneManager::s_ActiveSceneSwitched = Callback<ActiveSceneSwitchedCallback, &SceneWatcher::Switched>();

    GetTimeManager().ResetTime(true);
    LoadSceneOperation* load = LoadFirstScene();
    ASSERT_NE(load, nullptr);
    // The handle is read while the operation is still held, because the operation is released
    // before the events are compared.
    const int32_t handle = load->GetScene().GetHandle();
    // The loop waits for IsDone and not for the first log line, because the scene events write
    // lines of their own.
    for (int frame = 0; frame < 8 && !load->IsDone(); ++frame)
        RunFrame(0.02);
    ASSERT_TRUE(load->IsDone());
    load->Release();
    // The first scene's seeker logs in this test too. Its "Update" lines are left out and the
    // events keep the order in which they arrived.
    auto events = []
    {
        std::vector<std::string> seen;
        for (const std::string& line : g_Lines)
            if (!line.starts_with("Update"))
                seen.push_back(line);
        return seen;
    };
    const std::string id = std::to_string(handle);
    // The scene becomes active before it is reported as loaded. The 0 after "switched" means there
    // was no previous scene; the 0 at the end is the mode of an ordinary load.
    EXPECT_EQ(events(), (std::vector<std::string>{"switched 0 " + id, "loaded " + id + " 0"}));

    // The additive load reports its mode; unloading it reports the scene closed.
    Managed::VorunEngine::AsyncOperation* extraLoad =
        SceneManager::LoadSceneAsync(Text("Extra"), LoadSceneMode::Additive);
    ASSERT_NE(extraLoad, nullptr);
    // The loading thread reads the scene once the frames have finished the operations queued
    // before it; the frames then integrate it. However many frames that takes.
    auto* extraOperation = static_cast<PreloadManagerOperation*>(extraLoad->nativeOperation);
    while (!extraLoad->get_isDone())
    {
        RunFrame(0.02);
        // Until the loading thread has done its part, further frames cannot finish the load, so
        // this thread gives up its turn. After that only frames are needed and the yield is
        // skipped.
        if (extraOperation->GetState() != PreloadManagerOperation::kPerformed)
            std::this_thread::yield();
    }
    // What the operation's finaliser does, now rather than when the collector finds it.
    extraLoad->InternalDestroy();
    const std::vector<std::string> afterLoad = events();
    // Only one event joins the first two: an additive load reports the scene as loaded but does
    // not switch the active scene.
    ASSERT_EQ(afterLoad.size(), 3u);
    ASSERT_TRUE(afterLoad.back().starts_with("loaded ")) << afterLoad.back();
    // "loaded " takes 7 characters and the mode with its space takes 2, so the handle is size - 9
    // long. For "loaded 12 1", 11 characters, this is substr(7, 2), which gives "12".
    const std::string extra = afterLoad.back().substr(7, afterLoad.back().size() - 9);
    EXPECT_NE(extra, id);
    EXPECT_EQ(afterLoad.back(), "loaded " + extra + " 1");
    EXPECT_TRUE(SceneManager::UnloadScene(Text("Extra")));
    // The event is looked for straight after the call, with no frame between, so unloading must
    // raise it before it returns.
    EXPECT_EQ(events().back(), "closed " + extra);
    // These fields are static and outlive the test; subscribers left in them would go on writing
    // to the log when later tests load scenes.
    SceneManager::s_SceneLoaded = nullptr;
    SceneManager::s_SceneClosed = nullptr;
    SceneManager::s_ActiveSceneSwitched = nullptr;
}
} // namespace

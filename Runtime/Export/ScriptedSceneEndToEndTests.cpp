// A scripted scene end to end: the data writer writes a scene with a script, the player loads it
// and runs it over frames of the real loop. The script reaches the engine only through its
// internal calls, as compiled managed code does: it moves its transform, finds a component on
// another object, instantiates and destroys a copy of it, reads input and time, sets a player
// preference and has a native plugin send it a message, which arrives through the script
// manager's bridge.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/NativeMessages/NativeSendMessage.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
// The description below repeats this name as m_AssemblyName; the two must stay the same for the
// scripts to be found.
constexpr const char kScriptAssembly[] = "ScriptedSceneTests.dll";
constexpr int32_t kSpaceKey = 32;

// Written by the script and read by the test, whose frame loop takes the first line as the sign
// that the script has run.
std::vector<std::string> g_Log;
} // namespace

// The internal calls the script uses, bound as compiled managed code binds them.
namespace Managed::VorunEngine::Calls
{
// Like the wrappers below, it hands TorvicInternalCall a static slot of the call's function type
// together with the signature text. The compiler can't compare the two, so they have to be changed
// together.
TorvicObject* GetTransform(TorvicObject* component)
{
    static std::atomic<TorvicObject* (*)(TorvicObject*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Component::get_transform()")(component);
}
// The signature of an instance call leaves out the object: the text lists one parameter, the
// function takes two. The vector crosses by reference, so the call fills the local.
Vector3f GetPosition(TorvicObject* transform)
{
    static std::atomic<void (*)(TorvicObject*, Vector3f&)> slot;
    Vector3f position;
    TorvicInternalCall(slot, "VorunEngine.Transform::INTERNAL_get_position(VorunEngine.Vector3&)")(transform, position);
    return position;
}
void SetPosition(TorvicObject* transform, Vector3f position)
{
    static std::atomic<void (*)(TorvicObject*, Vector3f&)> slot;
    TorvicInternalCall(slot, "VorunEngine.Transform::INTERNAL_set_position(VorunEngine.Vector3&)")(transform, position);
}
TorvicObject* FindGameObject(TorvicString* name)
{
    static std::atomic<TorvicObject* (*)(TorvicString*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GameObject::Find(System.String)")(name);
}
// The result lands in the word before the slot, as in the managed CastHelper<T>.
TorvicObject* GetComponent(TorvicObject* gameObject, TorvicObject* type)
{
    // The call gets the address of the second member and writes one pointer before it, which is
    // `component`. The two members must therefore stay adjacent and in this order. If the call
    // writes nothing, the null from the initializer is returned.
    static std::atomic<void (*)(TorvicObject*, TorvicObject*, void*)> slot;
    struct
    {
        TorvicObject* component;
        void* onePointerFurther;
    } helper = {nullptr, nullptr};
    TorvicInternalCall(slot, "VorunEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")(
        gameObject, type, &helper.onePointerFurther);
    return helper.component;
}
// A static call, so here the signature does list the object, unlike those of the transform calls.
TorvicObject* Instantiate(TorvicObject* original, Vector3f position, Quaternionf rotation)
{
    static std::atomic<TorvicObject* (*)(TorvicObject*, Vector3f&, Quaternionf&)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Object::Internal_InstantiateSingle_Injected(VorunEngine.Object,"
                                    "VorunEngine.Vector3&,VorunEngine.Quaternion&)")(original, position, rotation);
}
// A delay of 0 doesn't destroy the object inside this call; that waits for the delayed-call step
// of the frame.
void Destroy(TorvicObject* object)
{
    static std::atomic<void (*)(TorvicObject*, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.Object::Destroy(VorunEngine.Object,System.Single)")(object, 0.0f);
}
TorvicString* GetName(TorvicObject* object)
{
    static std::atomic<TorvicString* (*)(TorvicObject*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Object::GetName(VorunEngine.Object)")(object);
}
bool GetKey(int32_t code)
{
    static std::atomic<bool (*)(int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Input::GetKeyInt(VorunEngine.KeyCode)")(code);
}
float GetDeltaTime()
{
    static std::atomic<float (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Time::get_deltaTime()")();
}
bool SetPreference(TorvicString* key, int32_t value)
{
    static std::atomic<bool (*)(TorvicString*, int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)")(key, value);
}
} // namespace Managed::VorunEngine::Calls

namespace Managed::Game
{
// A native plugin's entry that the script calls (a platform invoke in C#).
void PluginSendToPlayer(const char* message) { SendMessageFromNative("Player", "OnNative", message); }

// Does nothing itself: it gives GetComponent a class to find on "Target".
struct Marker : System::Object
{
    // The struct derives from System::Object, while the class defined at run time derives from
    // MonoBehaviour. The inherited pointer is therefore spelled out here, to keep the fields where
    // the runtime expects them.
    void* m_CachedPtr;
};
// Set by DefineScriptClasses and read in SceneScript::Update, so the classes must be defined
// before a scene runs.
ScriptingClassPtr s_MarkerClass = nullptr;

struct SceneScript : System::Object
{
    void* m_CachedPtr;
    int32_t m_Updates;

    // Static, so that the test can examine the managed copy after its native object is destroyed.
    static inline TorvicObject* s_Clone = nullptr;

    // Each call moves the object by 1 along x, logs one line and stores the count as a preference.
    // The first call also finds, copies and destroys "Target" and sends the plugin message, which
    // makes the log of the first frame longer than the later ones.
    void Update()
    {
        namespace Calls = VorunEngine::Calls;
        // Counted before it is logged, so the first line says "Update 1".
        ++m_Updates;
        TorvicObject* transform = Calls::GetTransform(this);
        Vector3f position = Calls::GetPosition(transform);
        position.x += 1.0f;
        Calls::SetPosition(transform, position);
        g_Log.push_back("Update " + std::to_string(m_Updates) + " dt " + std::to_string(Calls::GetDeltaTime()) +
                        (Calls::GetKey(kSpaceKey) ? " space" : ""));
        Calls::SetPreference(ScriptingStringNew("updates"), m_Updates);
        if (m_Updates != 1)
            return;

        TorvicObject* target = Calls::FindGameObject(ScriptingStringNew("Target"));
        TorvicObject* marker = Calls::GetComponent(target, torvic_class_get_system_type(s_MarkerClass));
        g_Log.push_back(marker != nullptr ? "found Marker" : "no Marker");
        // The copied object carries only a Marker, so the copy brings no second SceneScript that
        // would add lines to the log.
        s_Clone = Calls::Instantiate(target, Vector3f(5.0f, 0.0f, 0.0f), Quaternionf::identity);
        g_Log.push_back("cloned " + std::string(ScriptingStringToCore(Calls::GetName(s_Clone)).c_str()));
        Calls::Destroy(s_Clone);
        PluginSendToPlayer("hello");
    }
    // Reached by name: the text in PluginSendToPlayer and the one given to the builder must both
    // be "OnNative".
    void OnNative(TorvicString* message)
    {
        g_Log.push_back("OnNative " + std::string(ScriptingStringToCore(message).c_str()));
    }
};

// Script classes derive from the engine's MonoBehaviour, itself defined at run time.
void DefineScriptClasses()
{
    // A repeated call finds SceneScript already defined and returns early; s_MarkerClass then
    // still holds the class from the first call.
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    ScriptingImagePtr image = torvic_image_create(kScriptAssembly);
    if (ScriptingClassFromName(image, "Game", "SceneScript") != nullptr)
        return;
    ScriptingClassPtr behaviour = core->MonoBehaviour;
    s_MarkerClass = torvic_class_define(image, "Game", "Marker", behaviour, kTorvicTypePublic);
    // Marker has no builder, so its instance size is taken from the struct by hand.
    s_MarkerClass->instanceSize = static_cast<int32_t>(sizeof(Marker));
    ScriptingClassPtr script = torvic_class_define(image, "Game", "SceneScript", behaviour, kTorvicTypePublic);
    TorvicClassBuilder<SceneScript> builder(script);
    builder.Field("m_Updates", &SceneScript::m_Updates, kTorvicFieldPrivate);
    builder.Method<&SceneScript::Update>("Update");
    builder.Method<&SceneScript::OnNative>("OnNative");
    // Set after the builder has added the members, so that the size of the whole struct, m_Updates
    // included, is the one that stands.
    script->instanceSize = static_cast<int32_t>(sizeof(SceneScript));
}
} // namespace Managed::Game

namespace
{
// Runs at static initialization, before the tests start, and serves the whole executable,
// including the script event tests. GoogleTest takes ownership of the environment. InputManager is
// registered here because this fixture loads its manager.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(
    new DataFolderLoopObjectModel([](TypeRegistry& registry) { REGISTER_CLASS(InputManager); }));

class ScriptedSceneEndToEndTest : public DataFolderLoopTest
{
  protected:
    void SetUp() override
    {
        g_Log.clear();
        // The home folder is redirected to a temporary directory before the base set-up runs. A
        // failed assertion leaves SetUp at once, so the base set-up is then skipped.
        ASSERT_TRUE(SetPlatformHomeFolder(m_Home.Path().c_str()));
        DataFolderLoopTest::SetUp();
    }

    // "Player" carries the script, "Target" a marker script; both scripts' assets lie in the
    // scene's shared assets.
    const char* Description() const override
    {
        // Ids are local to their file: a plain "ref": 2 is the player's Transform, while "ref": 2
        // with "file": "sharedassets0.assets" is the MonoScript of SceneScript.
        return R"({
            "scenes": [
                {"path": "Assets/Scenes/Scripted.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Player", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
                    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "MonoBehaviour", "id": 3,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 2}}},
                    {"class": "GameObject", "id": 4,
                     "fields": {"m_Name": "Target", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 5}}, {"component": {"ref": 6}}]}},
                    {"class": "Transform", "id": 5, "fields": {"m_GameObject": {"ref": 4}}},
                    {"class": "MonoBehaviour", "id": 6,
                     "fields": {"m_GameObject": {"ref": 4}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 3}}}],
                 "assets": [
                    {"class": "MonoScript", "id": 2,
                     "fields": {"m_Name": "SceneScript", "m_ClassName": "SceneScript", "m_Namespace": "Game",
                                "m_AssemblyName": "ScriptedSceneTests.dll"}},
                    {"class": "MonoScript", "id": 3,
                     "fields": {"m_Name": "Marker", "m_ClassName": "Marker", "m_Namespace": "Game",
                                "m_AssemblyName": "ScriptedSceneTests.dll"}}]}
            ]
        })";
    }
    const char* ScriptAssembly() const override { return kScriptAssembly; }
    void DefineScriptClasses() override { Managed::Game::DefineScriptClasses(); }
    std::vector<ManagerContextSlot> LoadedManagers() const override
    {
        // The script depends on these: the time manager for its delta time, the delayed calls for
        // Destroy and the input manager for the key.
        return {kBuildSettings, kTimeManager, kDelayedCallManager, kInputManager};
    }

    // A member, so the folder outlives TearDown and goes with the fixture.
    ScopedTemporaryDirectory m_Home;
};

TEST_F(ScriptedSceneEndToEndTest, TheScriptDrivesTheEngineThroughItsInternalCalls)
{
    GetTimeManager().ResetTime(true);
    LoadSceneOperation* load = LoadFirstScene();
    ASSERT_NE(load, nullptr);
    // Pressed before any frame runs, so the first Update sees the key whichever frame it falls in.
    GetInputManager().SetKeyState(kSpaceKey, true);
    constexpr double kFrameSeconds = 0.02;
    // The scene may need several frames to load. The loop stops after the frame in which the
    // script first logs, so g_Log then holds the lines of exactly one Update; after 8 frames it
    // gives up.
    for (int frame = 0; frame < 8 && g_Log.empty(); ++frame)
        RunFrame(kFrameSeconds);
    ASSERT_TRUE(load->IsDone());
    // Gives up the test's hold on the operation, so IsDone has to be asked before this.
    load->Release();
    ASSERT_FALSE(g_Log.empty()) << "the scene's script ran";
    // The frame that activated the scene: the copy has the name of its original, and the message
    // the script sent arrives at the end of the same frame.
    const std::vector<std::string> firstFrame = {"Update 1 dt " + std::to_string(0.02f) + " space", "found Marker",
                                                 "cloned Target(Clone)", "OnNative hello"};
    EXPECT_EQ(g_Log, firstFrame);

    // With the key up, the later lines must end without " space".
    GetInputManager().SetKeyState(kSpaceKey, false);
    GetInputManager().InputEndFrame();
    RunFrame(kFrameSeconds);
    RunFrame(kFrameSeconds);
    // Four lines from the first frame and one from each of the two frames since make 6; index 5 is
    // the third Update.
    ASSERT_EQ(g_Log.size(), 6u);
    EXPECT_EQ(g_Log[5], "Update 3 dt " + std::to_string(0.02f));

    // The copy was destroyed at the delayed-call step; only the scene's two objects remain.
    ASSERT_NE(Managed::Game::SceneScript::s_Clone, nullptr);
    // The managed object is still there, but its link to the native one has been cleared.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(Managed::Game::SceneScript::s_Clone), nullptr);
    EXPECT_EQ(FindGameObjectByPath("Target(Clone)"), nullptr);
    Transform* player = FindGameObjectByPath("Player");
    ASSERT_NE(player, nullptr);
    // The description gives no position, so the player starts at 0; three updates of 1 each bring
    // it to 3. The preference holds the last count, also 3.
    EXPECT_FLOAT_EQ(player->GetPosition().x, 3.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(EngineString("updates"), 0), 3);
}
} // namespace

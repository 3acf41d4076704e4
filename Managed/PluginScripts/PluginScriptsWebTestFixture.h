/*
 * Binds the engine's internal calls to small functions in Calls, which answer from one Platform
 * and the fake engine through two global pointers. SetUp points these at the fixture's members and
 * TearDown clears them, so the functions work only between the two and one fixture is active at a
 * time. A test steers the scripts by changing m_Platform or queueing a response, runs frames, then
 * inspects what was recorded. Responses have to be queued before the request is made, as the
 * transport answers at once.
 */
#pragma once
// Test-only: the plug-in scripts on the tween tests' fake engine (messages, coroutines stepped each
// frame, the real clock replaced by the frames' time) with the platform's answers the scripts read
// (reachability, platform, device, draws, resources), and their web requests through WWW and the
// web-request module to the in-process scripted transport, which answers each request at once.
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"
#include "Managed/PluginScripts/PluginScriptsOrigin.h"
#include "Managed/PluginScripts/TweenEngineFakeEngine.h"
#include "Modules/VorunWebRequest/Bindings/ScriptWebRequestTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace PluginScriptsWebTests
{
using namespace Managed;
using TweenTests::FakeObject;
using TweenTests::g_Engine;

// A member of the fixture, so each test starts with these defaults, no preferences and the draws
// back at 0.
struct Platform
{
    int32_t reachability = 0;
    int32_t platform = 8;
    // Counts the draws of the whole test, whatever their range. From 0, four draws in the range 5
    // to 8 give 5, 6, 7 and 5 again, as the upper bound is exclusive. A test can set it to choose
    // the next draw.
    int32_t nextDraw = 0;
    std::string deviceModel = "iPhone10,3";
    std::string operatingSystem = "iOS 11.2";
    // What Resources.Load answers: null unless a test puts an object there.
    VorunEngine::Object* resource = nullptr;
    // Only recorded, in call order, for a test to check; nothing else happens to the object.
    std::vector<VorunEngine::Object*> keptAcrossScenes;
    // The active scene's name.
    std::string sceneName = "Level";
    // Player preferences' texts.
    std::map<std::string, std::string> prefs;
    // The screen's size in pixels: one stand-in for the program, as a managed call binds once.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
};
// Null outside a running test.
inline Platform* g_Platform = nullptr;

namespace Calls
{
inline int32_t Reachability() { return g_Platform->reachability; }
inline int32_t CurrentPlatform() { return g_Platform->platform; }
inline int32_t ScreenWidth() { return g_Platform->screenWidth; }
inline int32_t ScreenHeight() { return g_Platform->screenHeight; }
// Draws 0, 1, 2… wrapped into the range.
inline int32_t Draw(int32_t min, int32_t max) { return min + (g_Platform->nextDraw++ % (max - min)); }
// Clearing m_CachedPtr is what makes an object count as destroyed: FindObjects passes over such
// components. Destroying a game object takes its components with it, each recorded after the
// object itself.
inline void DestroyImmediate(VorunEngine::Object* object, bool)
{
    g_Engine->destroyed.push_back(object);
    object->m_CachedPtr = nullptr;
    // The cast pointer serves only as a lookup key, so an object that is no game object is simply
    // not found. Counting first keeps operator[] from inserting an entry for it.
    if (FakeObject* owner = g_Engine->byGameObject.count(reinterpret_cast<VorunEngine::GameObject*>(object)) != 0
                                ? g_Engine->byGameObject[reinterpret_cast<VorunEngine::GameObject*>(object)]
                                : nullptr)
        for (VorunEngine::Component* component : owner->components)
        {
            g_Engine->destroyed.push_back(component);
            component->m_CachedPtr = nullptr;
        }
}
inline void DontDestroyOnLoad(VorunEngine::Object* object) { g_Platform->keptAcrossScenes.push_back(object); }
inline TorvicString* NewText(const std::string& text) { return torvic_string_new_utf8(text.data(), text.size()); }
inline TorvicString* DeviceModel() { return NewText(g_Platform->deviceModel); }
inline TorvicString* OperatingSystem() { return NewText(g_Platform->operatingSystem); }
// Ignores the path and the type: whatever is loaded, the answer is the one object the test has
// set.
inline VorunEngine::Object* LoadResource(TorvicString*, Managed::System::Type*) { return g_Platform->resource; }
// Hands the routine to the tween tests' fake, so it is stepped by the same frames as the routines
// started there.
inline VorunEngine::Coroutine* StartEnumerator(VorunEngine::MonoBehaviour* self,
                                               Managed::System::Collections::IEnumerator* routine)
{
    return TweenTests::Calls::StartRoutine(self, "", routine);
}
// The live components of the type, in the order they were added.
inline TorvicArray* FindObjects(Managed::System::Type* type)
{
    // Collected first because the managed array needs its length when it is made. The class must
    // match exactly, so a component of a derived class is not found.
    std::vector<VorunEngine::Component*> found;
    for (FakeObject* object : g_Engine->objects)
        for (VorunEngine::Component* component : object->components)
            if (component->klass == type->_impl && component->m_CachedPtr != nullptr)
                found.push_back(component);
    TorvicArray* array = torvic_array_new(type->_impl, found.size());
    for (size_t i = 0; i < found.size(); ++i)
        reinterpret_cast<VorunEngine::Component**>(array->elements)[i] = found[i];
    return array;
}
// The handle is a fixed 1, and SceneName ignores it: the name comes from Platform::sceneName
// alone.
inline void ActiveScene(VorunEngine::SceneManagement::Scene* scene) { scene->handle = 1; }
inline TorvicString* SceneName(int32_t) { return NewText(g_Platform->sceneName); }
inline bool HasPref(TorvicString* key) { return g_Platform->prefs.count(TorvicStringToUtf8(key)) != 0; }
// The fallback is for a missing key only; a stored empty text comes back as an empty text.
inline TorvicString* GetPref(TorvicString* key, TorvicString* fallback)
{
    const auto found = g_Platform->prefs.find(TorvicStringToUtf8(key));
    return found != g_Platform->prefs.end() ? NewText(found->second) : fallback;
}
// Keeps key and value as UTF-8 copies, so the map holds no managed object. It reports success in
// every case.
inline bool SetPref(TorvicString* key, TorvicString* value)
{
    g_Platform->prefs[TorvicStringToUtf8(key)] = TorvicStringToUtf8(value);
    return true;
}
// Erasing a key that is not there does nothing.
inline void DeletePref(TorvicString* key) { g_Platform->prefs.erase(TorvicStringToUtf8(key)); }
// A scriptable object of the type, constructed, with a native side of the fake's.
inline VorunEngine::ScriptableObject* CreateScriptable(Managed::System::Type* type)
{
    auto* object = TweenTests::Kept(reinterpret_cast<VorunEngine::ScriptableObject*>(torvic_object_new(type->_impl)));
    // Set before the constructor runs, so the object already has its native side there.
    object->m_CachedPtr = &g_Engine->native;
    TorvicObject* exception = nullptr;
    // Allocation alone runs no constructor, so the parameterless one is looked up by name and
    // invoked. Only the methods listed for the type itself are searched; without a match the
    // object stays as allocated.
    for (const TorvicMethod* method : type->_impl->methods)
        if (std::strcmp(method->name, ".ctor") == 0 && method->parameterCount == 0)
            torvic_runtime_invoke_api(method, object, nullptr, &exception);
    return object;
}
} // namespace Calls

class PluginScriptsWebTest : public WebRequestTest::ScriptWebRequestTest
{
  protected:
    void SetUp() override
    {
        // The base fixture comes first, as the registrations and managed texts below rely on what
        // it sets up.
        ScriptWebRequestTest::SetUp();
        // Both pointers are set before any call is bound, since the functions in Calls use them
        // unchecked.
        g_Engine = &m_Engine;
        g_Platform = &m_Platform;
        TweenTests::InstallFakeEngineCalls();
        // The engine's own binding is registered under the full signature, which is found first.
        torvic_add_internal_call(
            "VorunEngine.DebugLogHandler::Internal_Log(VorunEngine.LogType,System.String,VorunEngine.Object)",
            reinterpret_cast<const void*>(&TweenTests::Calls::RecordLog));
        // Each binding is found by its text, so the class, the method and any parameter types must
        // be spelled as the managed side declares them.
        torvic_add_internal_call("VorunEngine.Application::get_internetReachability()",
                                 reinterpret_cast<const void*>(&Calls::Reachability));
        torvic_add_internal_call("VorunEngine.Application::get_platform()",
                                 reinterpret_cast<const void*>(&Calls::CurrentPlatform));
        torvic_add_internal_call("VorunEngine.Screen::get_width()", reinterpret_cast<const void*>(&Calls::ScreenWidth));
        torvic_add_internal_call("VorunEngine.Screen::get_height()",
                                 reinterpret_cast<const void*>(&Calls::ScreenHeight));
        torvic_add_internal_call("VorunEngine.Random::RandomRangeInt(System.Int32,System.Int32)",
                                 reinterpret_cast<const void*>(&Calls::Draw));
        torvic_add_internal_call("VorunEngine.Object::DestroyImmediate(VorunEngine.Object,System.Boolean)",
                                 reinterpret_cast<const void*>(&Calls::DestroyImmediate));
        torvic_add_internal_call("VorunEngine.Object::DontDestroyOnLoad(VorunEngine.Object)",
                                 reinterpret_cast<const void*>(&Calls::DontDestroyOnLoad));
        torvic_add_internal_call("VorunEngine.MonoBehaviour::StartCoroutineManaged2(System.Collections.IEnumerator)",
                                 reinterpret_cast<const void*>(&Calls::StartEnumerator));
        torvic_add_internal_call("VorunEngine.Object::FindObjectsOfType(System.Type)",
                                 reinterpret_cast<const void*>(&Calls::FindObjects));
        torvic_add_internal_call("VorunEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene("
                                 "VorunEngine.SceneManagement.Scene&)",
                                 reinterpret_cast<const void*>(&Calls::ActiveScene));
        torvic_add_internal_call("VorunEngine.SceneManagement.Scene::GetNameInternal(System.Int32)",
                                 reinterpret_cast<const void*>(&Calls::SceneName));
        torvic_add_internal_call("VorunEngine.PlayerPrefs::HasKey(System.String)",
                                 reinterpret_cast<const void*>(&Calls::HasPref));
        torvic_add_internal_call("VorunEngine.PlayerPrefs::GetString(System.String,System.String)",
                                 reinterpret_cast<const void*>(&Calls::GetPref));
        torvic_add_internal_call("VorunEngine.PlayerPrefs::TrySetSetString(System.String,System.String)",
                                 reinterpret_cast<const void*>(&Calls::SetPref));
        torvic_add_internal_call("VorunEngine.PlayerPrefs::DeleteKey(System.String)",
                                 reinterpret_cast<const void*>(&Calls::DeletePref));
        torvic_add_internal_call("VorunEngine.SystemInfo::GetDeviceModel()",
                                 reinterpret_cast<const void*>(&Calls::DeviceModel));
        torvic_add_internal_call("VorunEngine.SystemInfo::GetOperatingSystem()",
                                 reinterpret_cast<const void*>(&Calls::OperatingSystem));
        torvic_add_internal_call("VorunEngine.Resources::Load(System.String,System.Type)",
                                 reinterpret_cast<const void*>(&Calls::LoadResource));
        torvic_add_internal_call("VorunEngine.ScriptableObject::CreateScriptableObjectInstanceFromType(System.Type)",
                                 reinterpret_cast<const void*>(&Calls::CreateScriptable));
        // The origin is a static that outlives a test, so it is set anew for each one and undoes
        // what an earlier test chose. It is the same host and port that Fetch uses.
        PluginScriptsOrigin::set_Origin(Text("http://127.0.0.1:9"));
        // The real clock starts later than 0, as a running player's does.
        m_Engine.realTime = 1.0f;
    }
    void TearDown() override
    {
        // Fails a test whose scripts raised an exception the fake engine caught, even if its own
        // checks passed. The message is evaluated on failure only, so front() is not called on an
        // empty list.
        EXPECT_TRUE(m_Engine.exceptions.empty()) << m_Engine.exceptions.front();
        // The derived fixture's requests go first, then those made by Fetch, all while the
        // web-request module still runs.
        DisposeRequests();
        for (VorunEngine::WWW* request : m_Fetched)
            request->Dispose();
        // The order matters from here: the fake lets go of its objects, the collection can then
        // finalize them, and the wait lets the finalizers end. The global pointers are cleared
        // only afterwards, because a finalizer that makes an engine call still reaches them
        // through Calls.
        TweenTests::ReleaseFakeEngine();
        torvic_gc_collect();
        torvic_gc_wait_for_pending_finalizers();
        g_Engine = nullptr;
        g_Platform = nullptr;
        // Last, since it takes down what the steps above still use.
        ScriptWebRequestTest::TearDown();
    }

    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    // A null text gives "<null>", so a comparison can tell it from an empty one.
    static std::string Utf8(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : "<null>"; }

    // Frames of 0.5 s until `seconds` have passed.
    void Run(float seconds)
    {
        // Whole frames only: Run(1) makes two and Run(1.2) makes three, which is 1.5 s. The small
        // allowance keeps a rounded value such as 1.00001 from adding a frame.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.5f)
            TweenTests::RunFakeFrame(0.5f);
    }
    // The seconds at which each request was sent since the fixture began watching.
    size_t Sent() const { return RemoteLog().sent.size(); }
    // Queues a response without headers for a request made later.
    void Answer(int64_t status, const std::string& body) { RemoteLog().responses.push_back({status, {}, body}); }

    // A finished request to a URL the transport answers with status and body.
    VorunEngine::WWW* Fetch(int64_t status, const std::string& body, bool headers = true)
    {
        // Queued ahead of Construct, because the request is answered as soon as it is sent. With
        // headers set to false the response has none, for scripts that look at them.
        RemoteLog().responses.push_back({status,
                                         headers ? std::vector<std::pair<std::string, std::string>>{{"Server", "t"}}
                                                 : std::vector<std::pair<std::string, std::string>>{},
                                         body});
        auto* request = reinterpret_cast<VorunEngine::WWW*>(torvic_object_new(TorvicClassOf<VorunEngine::WWW>()));
        request->Construct(Text("http://127.0.0.1:9/answer"));
        // Remembered so that TearDown can dispose it; a test need not do so.
        m_Fetched.push_back(request);
        return request;
    }

    // The requests the scripts still hold, disposed before the module stops.
    virtual void DisposeRequests() {}

    // The global pointers refer to this member and the next, so both have to live until TearDown
    // has cleared them.
    TweenTests::FakeEngine m_Engine;
    Platform m_Platform;
    std::vector<VorunEngine::WWW*> m_Fetched;
};

} // namespace PluginScriptsWebTests

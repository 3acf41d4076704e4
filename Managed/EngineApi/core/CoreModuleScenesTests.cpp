/*
 * Checks the managed scene, resource and JSON classes against small native functions registered
 * with torvic_add_internal_call, which record their arguments or return what a test has placed in
 * a function-local static. The two native-backed fixtures register their functions and reset that
 * shared state before each test, so a test sets the answer, makes the call and then reads the
 * record. The event tests need no natives: they build delegates over the static methods of a class
 * registered here, raise events through the Internal_ entry points and compare the lines gathered
 * in g_Seen. The event fields are static and outlive a test, so their fixture empties them
 * afterwards.
 */
#include "Managed/EngineApi/core/CoreModuleResources.h"
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace CoreModuleScenesTests
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::SceneManagement;
using CoreModuleValueTests::Box;
using CoreModuleValueTests::BoxedEquals;
using CoreModuleValueTests::BoxedHash;
using CoreModuleValueTests::ThrownClass;

// The runtime takes a length in bytes without the terminator, so "Menu" passes 4.
TorvicString* TorvicStringFromUtf8(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// What the recording natives saw.
struct SceneCall
{
    // Copied to UTF-8 at the time of the call, so the record holds no managed string.
    std::string name;
    // The tests expect -1 here whenever a scene is given by name.
    int32_t buildIndex;
    // One record serves both natives: this is isAdditive for a load and immediately for an unload.
    bool flag;
    // An unload has no such argument, so RecordUnload stores false.
    bool mustCompleteNextFrame;
};
// The natives get no context argument, so they and the tests meet in this static list. It lives as
// long as the process and must be cleared between uses.
std::vector<SceneCall>& SceneCalls()
{
    static std::vector<SceneCall> calls;
    return calls;
}
// Returns a reference to the pointer, so a test sets the next answer by assigning to the call.
// Null plays an engine that starts no operation.
AsyncOperation*& NextOperation()
{
    static AsyncOperation* operation = nullptr;
    return operation;
}

// Registered as an untyped pointer, so the compiler cannot check the signature: the parameters
// must keep the order and types of LoadSceneAsyncNameIndexInternal.
AsyncOperation* RecordLoad(TorvicString* name, int32_t buildIndex, bool additive, bool mustCompleteNextFrame)
{
    SceneCalls().push_back({TorvicStringToUtf8(name), buildIndex, additive, mustCompleteNextFrame});
    return NextOperation();
}

// The engine unloads scenes whose name starts with "Loaded"; the out flag says so.
AsyncOperation* RecordUnload(TorvicString* name, int32_t buildIndex, bool immediately, bool* success)
{
    SceneCalls().push_back({TorvicStringToUtf8(name), buildIndex, immediately, false});
    *success = TorvicStringToUtf8(name).starts_with("Loaded");
    // An immediate unload has no operation to wait for, so only the asynchronous path hands
    // NextOperation back.
    return immediately ? nullptr : NextOperation();
}

// Writes only the handle: the rest of the record must not matter.
void WriteActiveScene(Scene* scene) { scene->handle = 41; }

// Handle 7 is the only scene these two natives know. Any other handle gives null and false, which
// lets the tests see how a missing scene is passed on.
TorvicString* NameOfScene(int32_t handle) { return handle == 7 ? TorvicStringFromUtf8("Level") : nullptr; }
bool SceneSevenIsLoaded(int32_t handle) { return handle == 7; }

// Puts recording natives behind the scene classes and starts each test with an empty call list and
// no pending operation.
class ManagedScenesTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The runtime has to exist before natives are registered or managed strings are made.
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
                                 reinterpret_cast<const void*>(&RecordLoad));
        torvic_add_internal_call("VorunEngine.SceneManagement.SceneManager::UnloadSceneNameIndexInternal",
                                 reinterpret_cast<const void*>(&RecordUnload));
        torvic_add_internal_call("VorunEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene",
                                 reinterpret_cast<const void*>(&WriteActiveScene));
        torvic_add_internal_call("VorunEngine.SceneManagement.Scene::GetNameInternal",
                                 reinterpret_cast<const void*>(&NameOfScene));
        torvic_add_internal_call("VorunEngine.SceneManagement.Scene::GetIsLoadedInternal",
                                 reinterpret_cast<const void*>(&SceneSevenIsLoaded));
        // The lists are process-wide statics, so calls from an earlier test would otherwise be
        // counted in this one.
        SceneCalls().clear();
        NextOperation() = nullptr;
    }
    // Static, so that lambdas without captures can call it.
    static TorvicString* Text(const char* text) { return TorvicStringFromUtf8(text); }
};

// Modes 0, 1, 2 and -1 all go through the table, and only 1 may set the additive flag: the mode is
// compared with 1, not tested for being nonzero. LoadScene must ask for completion by the next
// frame, LoadSceneAsync must not.
TEST_F(ManagedScenesTest, LoadsFindTheSceneByNameAndOnlyModeOneIsAdditive)
{
    const struct
    {
        const char* what;
        // A plain function pointer is enough because no case captures anything.
        void (*call)();
        SceneCall expected;
    } cases[] = {
        {"LoadScene(name)", [] { SceneManager::LoadScene(Text("Menu")); }, {"Menu", -1, false, true}},
        {"LoadScene(name, 1)",
         [] { SceneManager::LoadScene(Text("Menu"), LoadSceneMode::Additive); },
         {"Menu", -1, true, true}},
        {"LoadScene(name, 0)",
         [] { SceneManager::LoadScene(Text("Menu"), LoadSceneMode::Single); },
         {"Menu", -1, false, true}},
        {"LoadScene(name, 2)",
         [] { SceneManager::LoadScene(Text("Menu"), LoadSceneMode(2)); },
         {"Menu", -1, false, true}},
        {"LoadSceneAsync(name, 1)",
         [] { SceneManager::LoadSceneAsync(Text("Menu"), LoadSceneMode::Additive); },
         {"Menu", -1, true, false}},
        {"LoadSceneAsync(name, -1)",
         [] { SceneManager::LoadSceneAsync(Text("Menu"), LoadSceneMode(-1)); },
         {"Menu", -1, false, false}},
    };
    for (const auto& test : cases)
    {
        // Each case is judged on its own call, so the list must be empty before it runs.
        SceneCalls().clear();
        test.call();
        // An assertion rather than an expectation, because the next line reads element 0.
        ASSERT_EQ(SceneCalls().size(), 1u) << test.what;
        const SceneCall& seen = SceneCalls()[0];
        EXPECT_EQ(seen.name, test.expected.name) << test.what;
        EXPECT_EQ(seen.buildIndex, test.expected.buildIndex) << test.what;
        EXPECT_EQ(seen.flag, test.expected.flag) << test.what << ": additive";
        EXPECT_EQ(seen.mustCompleteNextFrame, test.expected.mustCompleteNextFrame) << test.what;
    }
    // The cases above ran with a null operation. A real object now shows that the native's result
    // is returned unchanged.
    auto* operation = reinterpret_cast<AsyncOperation*>(ScriptingObjectNew(GetCoreScriptingClasses()->AsyncOperation));
    NextOperation() = operation;
    EXPECT_EQ(SceneManager::LoadSceneAsync(Text("Menu"), LoadSceneMode::Single), operation);
}

// Makes two synchronous unloads and one asynchronous one, then checks the three records together.
// The Boolean result must be the native's out flag: true for "LoadedLevel", false for "Other".
TEST_F(ManagedScenesTest, UnloadsAreImmediateOnlyWhenSynchronous)
{
    EXPECT_TRUE(SceneManager::UnloadScene(Text("LoadedLevel")));
    EXPECT_FALSE(SceneManager::UnloadScene(Text("Other")));
    auto* operation = reinterpret_cast<AsyncOperation*>(ScriptingObjectNew(GetCoreScriptingClasses()->AsyncOperation));
    NextOperation() = operation;
    EXPECT_EQ(SceneManager::UnloadSceneAsync(Text("LoadedLevel")), operation);
    ASSERT_EQ(SceneCalls().size(), 3u);
    for (size_t index = 0; index < 3; ++index)
    {
        EXPECT_EQ(SceneCalls()[index].buildIndex, -1) << index;
        // Calls 0 and 1 came from UnloadScene and must be immediate; call 2 came from
        // UnloadSceneAsync and must not be.
        EXPECT_EQ(SceneCalls()[index].flag, index < 2) << index << ": immediately";
    }
}

// Equality needs both the class and the handle to match, so a boxed int32 of 7 differs from scene
// 7 although the number is the same.
TEST_F(ManagedScenesTest, ScenesAreEqualOnlyToBoxedScenesOfTheirHandle)
{
    const Scene scene{7};
    const struct
    {
        const char* what;
        Managed::System::Object* other;
        bool equal;
    } cases[] = {
        {"same handle", Box(Scene{7}), true},
        {"other handle", Box(Scene{8}), false},
        {"boxed integer of the handle", Box(int32_t(7)), false},
        {"null", nullptr, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(BoxedEquals(scene, test.other), test.equal) << test.what;
    // The hash is the handle itself, with its sign kept.
    EXPECT_EQ(BoxedHash(Scene{-12}), -12);

    Scene named{7};
    EXPECT_EQ(TorvicStringToUtf8(named.get_name()), "Level");
    EXPECT_TRUE(named.get_isLoaded());
    // Handle 0 means no scene: the name comes back as null instead of raising, and the scene
    // counts as not loaded.
    Scene none{0};
    EXPECT_EQ(none.get_name(), nullptr);
    EXPECT_FALSE(none.get_isLoaded());
    {
        // Volatile keeps the compiler from dropping these otherwise unread writes, which leave 77
        // in stack memory that a later call may reuse.
        volatile int32_t stale[16];
        for (volatile int32_t& value : stale)
            value = 77;
    }
    EXPECT_EQ(SceneManager::GetActiveScene().get_handle(), 41);
}

// One call of the Resources load native, kept so that path and type can be checked afterwards.
struct ResourceLoad
{
    std::string path;
    Managed::System::Type* type;
};
std::vector<ResourceLoad>& ResourceLoads()
{
    static std::vector<ResourceLoad> loads;
    return loads;
}
// The asset the load native returns next; a test changes it between reads to tell a fresh load
// from a remembered one.
Object*& LoadedAsset()
{
    static Object* asset = nullptr;
    return asset;
}
ResourceRequest*& NextRequest()
{
    static ResourceRequest* request = nullptr;
    return request;
}
Object* RecordResourceLoad(TorvicString* path, Managed::System::Type* type)
{
    ResourceLoads().push_back({TorvicStringToUtf8(path), type});
    return LoadedAsset();
}
// Ignores both arguments and fills in nothing, so a path and type found on the request afterwards
// were stored by the managed LoadAsync.
ResourceRequest* StartRequest(TorvicString*, Managed::System::Type*) { return NextRequest(); }

// Replaces the two resource natives and clears the recorded loads, the asset and the request
// before each test.
class ManagedResourcesTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.Resources::Load", reinterpret_cast<const void*>(&RecordResourceLoad));
        torvic_add_internal_call("VorunEngine.Resources::LoadAsyncInternal",
                                 reinterpret_cast<const void*>(&StartRequest));
        ResourceLoads().clear();
        LoadedAsset() = nullptr;
        NextRequest() = nullptr;
    }
};

// Follows one request from LoadAsync through two reads of its asset. Each read must call the load
// native again with the stored path and type.
TEST_F(ManagedResourcesTest, ARequestsAssetLoadsAgainEachRead)
{
    auto* request = reinterpret_cast<ResourceRequest*>(ScriptingObjectNew(GetCoreScriptingClasses()->ResourceRequest));
    NextRequest() = request;
    Managed::System::Type* textureType = TypeOf<Object>();
    EXPECT_EQ(Resources::LoadAsync(TorvicStringFromUtf8("Art/Stone"), textureType), request);
    EXPECT_EQ(TorvicStringToUtf8(request->requestPath), "Art/Stone");
    EXPECT_EQ(request->m_Type, textureType);

    auto* asset = reinterpret_cast<Object*>(ScriptingObjectNew(GetCoreScriptingClasses()->Object));
    LoadedAsset() = asset;
    EXPECT_EQ(request->get_asset(), asset);
    // The second read must see this change; a kept asset would still be returned here.
    LoadedAsset() = nullptr;
    EXPECT_EQ(request->get_asset(), nullptr) << "not cached";
    // Two reads, two loads: LoadAsync itself must not have reached the load native.
    ASSERT_EQ(ResourceLoads().size(), 2u);
    for (const ResourceLoad& load : ResourceLoads())
    {
        EXPECT_EQ(load.path, "Art/Stone");
        EXPECT_EQ(load.type, textureType);
    }

    ResourceLoads().clear();
    Resources::Load(TorvicStringFromUtf8("Any"));
    ASSERT_EQ(ResourceLoads().size(), 1u);
    EXPECT_EQ(ResourceLoads()[0].type, TypeOf<Object>()) << "the one-argument load asks for any engine object";

    // LoadAsync writes the path and type into the request it receives, so a null request raises
    // instead of being returned.
    NextRequest() = nullptr;
    EXPECT_EQ(ThrownClass([] { Resources::LoadAsync(TorvicStringFromUtf8("Missing")); }), "NullReferenceException");
}

// The object the JSON native returns; the test compares by identity, so it must be the same box on
// both sides.
Managed::System::Object*& JsonAnswer()
{
    static Managed::System::Object* answer = nullptr;
    return answer;
}
Managed::System::Object* AnswerJson(TorvicString*, Managed::System::Type*) { return JsonAnswer(); }

// The order matters: the first call must run before anything in the process has registered the
// JSON native, since it expects MissingMethodException. After registration the same call must
// succeed, so the earlier failure is not remembered.
TEST(ManagedJsonUtilityTest, FromJsonIsTheEnginesAnswerOnceItsNativeExists)
{
    EnsureTestScriptingRuntime();
    EXPECT_EQ(ThrownClass([] { JsonUtility::FromJson(TorvicStringFromUtf8("{}"), TypeOf<Object>()); }),
              "MissingMethodException");
    torvic_add_internal_call("VorunEngine.JsonUtility::FromJson", reinterpret_cast<const void*>(&AnswerJson));
    JsonAnswer() = Box(int32_t(3));
    EXPECT_EQ(JsonUtility::FromJson(TorvicStringFromUtf8("{}"), TypeOf<Object>()), JsonAnswer());
}
} // namespace CoreModuleScenesTests

namespace Managed::ScenesTests
{
using namespace Managed::VorunEngine::SceneManagement;

// What the subscribers saw, as "<subscriber> <handle> <mode or second handle>".
inline std::vector<std::string> g_Seen;

// Static methods whose parameters match the three callback types. Each writes its own word first,
// so g_Seen shows who ran, in which order and with which values.
struct Subscribers : System::Object
{
    static void First(Scene scene, LoadSceneMode mode)
    {
        g_Seen.push_back("first " + std::to_string(scene.handle) + " " + std::to_string(int32_t(mode)));
    }
    static void Second(Scene scene, LoadSceneMode mode)
    {
        g_Seen.push_back("second " + std::to_string(scene.handle) + " " + std::to_string(int32_t(mode)));
    }
    // Throws without recording anything, so g_Seen holds only what ran before or after it.
    static void Failing(Scene, LoadSceneMode) { TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "no"); }
    static void Closed(Scene scene) { g_Seen.push_back("closed " + std::to_string(scene.handle)); }
    static void Switched(Scene previous, Scene next)
    {
        g_Seen.push_back("switched " + std::to_string(previous.handle) + " " + std::to_string(next.handle));
    }
};

// Registers the methods that Callback looks up with TorvicMethodOf, so a new subscriber needs an
// entry here as well.
TORVIC_CLASS("CoreModuleScenesTests.dll", Subscribers, System::Object, "ScenesTests", "Subscribers", kTorvicTypePublic)
{
    Method<&Subscribers::First>("First");
    Method<&Subscribers::Second>("Second");
    Method<&Subscribers::Failing>("Failing");
    Method<&Subscribers::Closed>("Closed");
    Method<&Subscribers::Switched>("Switched");
}
} // namespace Managed::ScenesTests

namespace CoreModuleScenesTests
{
using Managed::ScenesTests::g_Seen;
using Managed::ScenesTests::Subscribers;

// Builds a delegate of class D by setting its method directly. It sets no target, which suits the
// static subscribers; D must match the parameters of F, because nothing here checks it.
template <class D, auto F> D* Callback()
{
    auto* callback = reinterpret_cast<D*>(torvic_object_new(TorvicClassOf<D>()));
    callback->method = TorvicMethodOf<F>();
    return callback;
}

// Clears the record before each test and the event fields after it.
class ManagedSceneEventsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        g_Seen.clear();
    }
    void TearDown() override
    {
        // A subscriber left in these fields would also run when a later test raises the event.
        SceneManager::s_SceneLoaded = nullptr;
        SceneManager::s_SceneClosed = nullptr;
        SceneManager::s_ActiveSceneSwitched = nullptr;
    }
};

// Subscribes second, first, second. Removing second once drops the last matching entry, so second,
// first remains; removing both then brings the field back to null.
TEST_F(ManagedSceneEventsTest, SubscribersRunInSubscriptionOrderUntilRemoved)
{
    // Raising an event whose field is null must do nothing.
    SceneManager::Internal_SceneLoaded(Scene{3}, LoadSceneMode::Single);
    EXPECT_TRUE(g_Seen.empty()) << "no subscriber";

    auto* first = Callback<SceneLoadedCallback, &Subscribers::First>();
    auto* second = Callback<SceneLoadedCallback, &Subscribers::Second>();
    SceneManager::add_sceneLoaded(second);
    SceneManager::add_sceneLoaded(first);
    // The same delegate again: duplicates are kept and each one runs.
    SceneManager::add_sceneLoaded(second);
    SceneManager::Internal_SceneLoaded(Scene{3}, LoadSceneMode::Additive);
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"second 3 1", "first 3 1", "second 3 1"}));

    g_Seen.clear();
    SceneManager::remove_sceneLoaded(second);
    SceneManager::Internal_SceneLoaded(Scene{4}, LoadSceneMode::Single);
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"second 4 0", "first 4 0"})) << "the last subscription went";
    SceneManager::remove_sceneLoaded(first);
    SceneManager::remove_sceneLoaded(second);
    EXPECT_EQ(SceneManager::s_SceneLoaded, nullptr);
    // Removing from an empty event is allowed and leaves it null.
    SceneManager::remove_sceneLoaded(first);
    EXPECT_EQ(SceneManager::s_SceneLoaded, nullptr) << "removing from nothing";

    SceneManager::add_sceneClosed(Callback<SceneClosedCallback, &Subscribers::Closed>());
    SceneManager::Internal_SceneUnloaded(Scene{5});
    // This event has no add member, so the test assigns the field directly.
    SceneManager::s_ActiveSceneSwitched = Callback<ActiveSceneSwitchedCallback, &Subscribers::Switched>();
    SceneManager::Internal_ActiveSceneChanged(Scene{0}, Scene{6});
    // The record was not cleared since the removal, so the two lines for scene 4 still come first.
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"second 4 0", "first 4 0", "closed 5", "switched 0 6"}));
}

// Subscribes First, Failing and Second, in that order. The exception must come out of the raising
// call itself, and Second must never run.
TEST_F(ManagedSceneEventsTest, ASubscribersExceptionReachesTheCallerAndStopsTheLaterOnes)
{
    SceneManager::add_sceneLoaded(Callback<SceneLoadedCallback, &Subscribers::First>());
    SceneManager::add_sceneLoaded(Callback<SceneLoadedCallback, &Subscribers::Failing>());
    SceneManager::add_sceneLoaded(Callback<SceneLoadedCallback, &Subscribers::Second>());
    EXPECT_EQ(ThrownClass([] { SceneManager::Internal_SceneLoaded(Scene{1}, LoadSceneMode::Single); }),
              "InvalidOperationException");
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"first 1 0"}));

    // A delegate of another class is refused and the field keeps its subscribers.
    SceneLoadedCallback* before = SceneManager::s_SceneLoaded;
    // The cast below changes only the C++ type. The object keeps its SceneClosedCallback class,
    // which is what the runtime can refuse.
    auto* closed = Callback<SceneClosedCallback, &Subscribers::Closed>();
    EXPECT_NE(ThrownClass([&] { SceneManager::add_sceneLoaded(reinterpret_cast<SceneLoadedCallback*>(closed)); }), "");
    EXPECT_EQ(SceneManager::s_SceneLoaded, before);
}

// Two attached threads add, then remove, their own subscribers at the same time: no change is lost.
TEST_F(ManagedSceneEventsTest, RacingAddsAndRemovesFromTwoThreadsAllTakeEffect)
{
    constexpr int kPerThread = 200;
    // Holds both threads until each has built its callbacks, so that the adds overlap.
    std::latch start(2);
    // Holds the removals until both threads have added everything, so that the removals overlap
    // with each other.
    std::latch added(2);
    std::atomic<int> addedTotal = 0;
    auto subscriber = [&](bool firstHalf)
    {
        // The thread must be attached before it creates managed objects, and is detached only
        // after its last use of them.
        TorvicThread* attached = torvic_thread_attach(torvic_domain_get());
        // A managed array on this thread's stack keeps the callbacks alive for the collector.
        auto* mine = Managed::System::Collections::Generic::TorvicNewArrayOf<SceneClosedCallback*>(kPerThread);
        for (int i = 0; i < kPerThread; ++i)
        {
            // A different target each, so that every subscription is a distinct part.
            auto* callback = Callback<SceneClosedCallback, &Subscribers::Closed>();
            callback->m_target =
                reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<Subscribers>()));
            TorvicArrayAt(mine, i) = callback;
        }
        // Allocation is finished here, so the loop that follows spends its time on the contended
        // field.
        start.arrive_and_wait();
        for (int i = 0; i < kPerThread; ++i)
            SceneManager::add_sceneClosed(TorvicArrayAt(mine, i));
        addedTotal += kPerThread;
        added.arrive_and_wait();
        // One thread removes the even indices and the other the odd ones, 100 of its own 200 each.
        for (int i = firstHalf ? 0 : 1; i < kPerThread; i += 2)
            SceneManager::remove_sceneClosed(TorvicArrayAt(mine, i));
        torvic_thread_detach(attached);
    };
    std::thread first(subscriber, true);
    std::thread second(subscriber, false);
    // Both joins must come before the event is raised: g_Seen has no lock and is written only by
    // this thread.
    first.join();
    second.join();
    ASSERT_EQ(addedTotal.load(), 2 * kPerThread);
    // Each thread removed half of its own: the other half of each stays.
    SceneManager::Internal_SceneUnloaded(Scene{9});
    // 2 x 200 added less 2 x 100 removed leaves 200, which happens to equal kPerThread. A lost add
    // would give fewer lines, a lost removal more.
    EXPECT_EQ(g_Seen, std::vector<std::string>(kPerThread, "closed 9"));
}
} // namespace CoreModuleScenesTests

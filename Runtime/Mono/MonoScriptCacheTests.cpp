/*
 * Tests how a script class becomes a script cache: its kind, its method table, its execution
 * order, and the sharing of one cache between scripts through the manager's map. A test defines
 * classes at run time with ScriptClass, then builds a cache directly with Build or lets a
 * MonoScript resolve its names to the class with RebuildFromNames. Results are compared with
 * method pointers found on the class and with the log captured meanwhile. Methods and attributes
 * have to be in place before the cache is built, because the table is filled at that moment.
 * Calling Manager() changes the outcome: without a manager a script shares its cache with no one.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/EngineApi/core/CoreModuleNetworking.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Mono/ManagedAttributeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCacheMessages.h"
#include "Runtime/Mono/MonoScriptLookup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace MonoScriptCacheTests
{
// Used both by ScriptClass to define a class and by Script() to name one. The two must agree, or
// RebuildFromNames would not find the class.
constexpr const char kScriptAssembly[] = "ScriptCacheTests.dll";
constexpr int32_t kScriptErrorMode = 0x804;

// The body given to each method that ScriptClass adds. The tests compare method pointers and look
// at signatures, so what the body returns plays no part.
TorvicObject* ReturnNothing(const TorvicMethod*, void*, void**) { return nullptr; }

ScriptingClassPtr Corlib(const char* nameSpace, const char* name)
{
    return ScriptingClassFromName(ScriptingGetCorlib(), nameSpace, name);
}
ScriptingClassPtr Int32() { return Corlib("System", "Int32"); }
ScriptingClassPtr Enumerator() { return Corlib("System.Collections", "IEnumerator"); }

// Script classes are defined at run time: their engine bases are run-time classes too.
class ScriptClass
{
  public:
    // The namespace is fixed to "Game", so a MonoScript meant to resolve to this class needs that
    // namespace as well as the same class name.
    ScriptClass(const char* name, ScriptingClassPtr parent, uint32_t flags = kTorvicTypePublic)
        : m_Class(torvic_class_define(torvic_image_create(kScriptAssembly), "Game", name, parent, flags))
    {
    }
    // An instance method returning void unless a return class is given.
    ScriptClass& Method(const char* name, std::vector<ScriptingClassPtr> parameters = {},
                        ScriptingClassPtr returns = nullptr, bool instance = true)
    {
        std::vector<const TorvicType*> types;
        for (ScriptingClassPtr parameter : parameters)
            types.push_back(TorvicTypeOfClass(parameter, false));
        // Whether the method is an instance method is told to the builder twice, by the static
        // flag here and by the instance argument below. Both come from the same parameter so that
        // they can't disagree.
        const uint16_t flags = kTorvicMethodPublic | (instance ? 0 : kTorvicMethodStatic);
        TorvicClassBuilderBase(m_Class).AddMethod(
            name, TorvicTypeOfClass(returns != nullptr ? returns : TorvicVoidClass(), false), std::move(types),
            instance, flags, &ReturnNothing, nullptr, -1);
        // Returning the object itself lets a test chain its methods in one statement.
        return *this;
    }
    ScriptingMethodPtr Find(const char* name) const
    {
        // Looks only at the methods this class declares, not at those of its bases, and compares
        // by name alone. With two overloads the first one would be returned, so the tests give a
        // class one method per name.
        for (const TorvicMethod* method : m_Class->methods)
            if (std::strcmp(method->name, name) == 0)
                return method;
        // A misspelt name gives null, which in an expectation would look the same as a slot that
        // is meant to be empty.
        return nullptr;
    }
    operator ScriptingClassPtr() const { return m_Class; }

  private:
    ScriptingClassPtr m_Class;
};

const MessageIdentifier* EngineMessage(const char* name)
{
    // The list can be null, and a name can be absent from it; both give null here, so callers
    // check the result before using it.
    const MessageIdentifier::MessageList* messages = MessageIdentifier::GetMessageList();
    if (messages == nullptr)
        return nullptr;
    for (const MessageIdentifier* message : *messages)
        if (std::strcmp(message->GetName(), name) == 0)
            return message;
    return nullptr;
}

// Gives each test a fresh context script, and a manager only if the test asks for one. The objects
// made through its helpers are destroyed in TearDown, so tests don't delete them.
class MonoScriptCacheTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        m_Core = GetCoreScriptingClasses();
        ASSERT_NE(m_Core->MonoBehaviour, nullptr);
        m_Context = static_cast<MonoScript*>(
            Object::Produce(nullptr, MonoScript::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override
    {
        // Scripts go first and the manager last: a script may still hold a cache listed in the
        // manager's map, and releasing the last holder's reference takes the entry out of that
        // map.
        for (MonoScript* script : m_Scripts)
            DestroySingleObject(script);
        DestroySingleObject(m_Context);
        if (m_Manager != nullptr)
            DestroySingleObject(m_Manager);
    }

    // Creates the cache directly instead of going through the manager's map, so two calls with one
    // class give two caches, each with a reference count of 1. The order of 0 means that none is
    // given. Errors logged during the build carry the instance id of m_Context.
    MonoScriptCacheHandle Build(ScriptingClassPtr klass)
    {
        return MonoScriptCacheHandle(CreateMonoScriptCache(klass, m_Context, 0));
    }
    // Created on the first call and kept until TearDown. A test that needs shared caches must call
    // this before its scripts are rebuilt; a test of a script on its own must not call it at all.
    MonoManager& Manager()
    {
        if (m_Manager == nullptr)
            m_Manager = static_cast<MonoManager*>(
                Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        return *m_Manager;
    }
    // Only sets the names. The script has no cache until the test calls RebuildFromNames or
    // OnCreatedOrLoaded. The reference stays good when more scripts are added, because the vector
    // holds pointers and not the objects.
    MonoScript& Script(const char* className, const char* nameSpace)
    {
        m_Scripts.push_back(static_cast<MonoScript*>(
            Object::Produce(nullptr, MonoScript::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)));
        m_Scripts.back()->SetNames("", className, nameSpace, kScriptAssembly, false);
        return *m_Scripts.back();
    }

    const CoreScriptingClasses* m_Core = nullptr;
    MonoScript* m_Context = nullptr;
    MonoManager* m_Manager = nullptr;
    std::vector<MonoScript*> m_Scripts;
};

TEST_F(MonoScriptCacheTest, FixedSlotsKeepMethodsWithTheRightSignatureAndReportTheOthers)
{
    ScriptClass base("SlotsBase", m_Core->MonoBehaviour);
    base.Method("OnDisable").Method("OnEnable");
    ScriptClass script("Slots", base);
    // Each method tries one rule. Update has a parameter and FixedUpdate returns an enumerator, so
    // both are refused. Start also returns an enumerator but has a coroutine slot to go to, and
    // the plain Main lands in both of its slots. OnDisable(Int32) hides the valid OnDisable() of
    // the base.
    script.Method("Update", {Int32()})
        .Method("LateUpdate")
        .Method("FixedUpdate", {}, Enumerator())
        .Method("Start", {}, Enumerator())
        .Method("Main")
        .Method("awake")
        .Method("OnDestroy", {}, nullptr, false)
        .Method("OnDisable", {Int32()});
    LogCapture log;
    MonoScriptCacheHandle cache = Build(script);

    ASSERT_EQ(cache->GetScriptKind(), kScriptKindBehaviour);
    // Checked with an assertion that stops the test, since the loop below reads slots by index.
    ASSERT_GE(cache->GetMethodCount(), size_t(kScriptMessageSlotCount));
    const struct
    {
        uint32_t slot;
        ScriptingMethodPtr method;
    } cases[] = {
        {kScriptUpdate, nullptr},
        {kScriptLateUpdate, script.Find("LateUpdate")},
        {kScriptFixedUpdate, nullptr},
        {kScriptStart, nullptr},
        {kScriptCoroutineStart, script.Find("Start")},
        {kScriptMain, script.Find("Main")},
        {kScriptCoroutineMain, script.Find("Main")},
        // Names are case-sensitive; static methods do not count.
        {kScriptAwake, nullptr},
        {kScriptOnDestroy, nullptr},
        // The derived class's method wins over the base's, and is then checked.
        {kScriptOnDisable, nullptr},
        {kScriptOnEnable, base.Find("OnEnable")},
    };
    // The OnDisable slot ends up empty although the base has a usable method: the search stops at
    // the most derived method of that name, and failing the check does not send it on to the base.
    // OnEnable is declared only on the base and is therefore taken from there.
    for (const auto& c : cases)
        EXPECT_EQ(cache->GetMethod(c.slot), c.method) << "slot " << c.slot;

    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    // Of the methods that were left out, only three are reported. The lower-case awake and the
    // static OnDestroy are passed over without a message, and so is the plain Start slot, because
    // its coroutine slot took the method. The entries are then read by index, so the count must
    // hold first.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, "Script error (Slots): Update() can not take parameters.");
    EXPECT_EQ(entries[1].message, "Script error (Slots): FixedUpdate() can not be a coroutine.");
    EXPECT_EQ(entries[2].message, "Script error (Slots): OnDisable() can not take parameters.");
    for (const CapturedLogEntry& entry : entries)
    {
        EXPECT_EQ(entry.mode, kScriptErrorMode);
        EXPECT_EQ(entry.type, kLogTypeError);
        EXPECT_EQ(entry.file, "Runtime/Mono/MonoScriptCache");
        EXPECT_EQ(entry.instanceID, m_Context->GetInstanceID());
    }
}

// Covers the slots that follow the fixed ones. A message is kept when its method has no parameter
// or one of a matching type, and a refused method leaves its slot null and logs the reason.
TEST_F(MonoScriptCacheTest, EngineMessagesTakeAtMostOneParameterOfTheirType)
{
    // Engine start-up numbers the messages once the classes are registered.
    if (EngineMessage("OnLevelWasLoaded") != nullptr && EngineMessage("OnLevelWasLoaded")->GetMessageIndex() < 0)
        MessageIdentifier::Initialize();
    const MessageIdentifier* levelLoaded = EngineMessage("OnLevelWasLoaded");
    const MessageIdentifier* quit = EngineMessage("OnApplicationQuit");
    const MessageIdentifier* visible = EngineMessage("OnBecameVisible");
    const MessageIdentifier* pause = EngineMessage("OnApplicationPause");
    const MessageIdentifier* jointBreak = EngineMessage("OnJointBreak");
    ASSERT_TRUE(levelLoaded && quit && visible && pause && jointBreak);
    ASSERT_GE(levelLoaded->GetMessageIndex(), 0);

    ScriptClass script("Messages", m_Core->MonoBehaviour);
    // One case per outcome: a matching parameter, too many parameters, a parameter where none is
    // allowed, the wrong type (Int32 where bool is wanted), and System.Object, which OnJointBreak
    // accepts in place of its own type.
    script.Method("OnLevelWasLoaded", {Int32()})
        .Method("OnApplicationQuit", {Int32(), Int32()})
        .Method("OnBecameVisible", {Int32()})
        .Method("OnApplicationPause", {Int32()})
        .Method("OnJointBreak", {Corlib("System", "Object")});
    // Parameters of primitive types are matched through the script manager's class map.
    Manager().RebuildClassIDToScriptingClass();
    LogCapture log;
    MonoScriptCacheHandle cache = Build(script);
    // The table has one slot for each engine message whether or not the class declares it, so its
    // size doesn't depend on the methods of the class.
    EXPECT_EQ(cache->GetMethodCount(), kScriptMessageSlotCount + MessageIdentifier::GetMessageList()->size());

    const struct
    {
        const MessageIdentifier* message;
        ScriptingMethodPtr method;
    } slots[] = {
        {levelLoaded, script.Find("OnLevelWasLoaded")}, {quit, nullptr}, {visible, nullptr}, {pause, nullptr},
        {jointBreak, script.Find("OnJointBreak")},
    };
    for (const auto& c : slots)
        EXPECT_EQ(cache->GetEngineMessageMethod(c.message->GetMessageIndex()), c.method) << c.message->GetName();

    const char* const expected[] = {
        ("OnLevelWasLoaded was found on Messages\nThis message has been deprecated and will be removed in a later "
         "version of Vorun.\nAdd a delegate to SceneManager.sceneLoaded instead to get notifications after scene "
         "loading has completed"),
        "Script error: OnApplicationQuit\nThe message must have 0 or 1 parameters.\nThe message will be ignored.",
        "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message will be ignored.",
        ("Script error: OnApplicationPause\nThis message parameter has to be of type: bool\nThe message will be "
         "ignored."),
    };
    for (const char* message : expected)
        EXPECT_EQ(log.CountMessage(message), 1u) << message;
    // Together with the single count of each text this rules out extra messages. OnJointBreak
    // therefore passed silently, while OnLevelWasLoaded was kept in its slot and still logged its
    // deprecation.
    EXPECT_EQ(log.GetCount(), std::size(expected));
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The three signature messages must be errors, and the deprecation notice must be a warning.
    for (const CapturedLogEntry& entry : log.GetEntries())
        EXPECT_EQ(entry.type, entry.message.rfind("Script error", 0) == 0 ? kLogTypeError : kLogTypeWarning);
}

TEST_F(MonoScriptCacheTest, CheckedSlotsNameTheExpectedParameterTypes)
{
    ScriptClass good("NetworkGood", m_Core->MonoBehaviour);
    // Declares only the first of the two expected parameters, BitStream without
    // NetworkMessageInfo, and is still accepted with nothing logged.
    good.Method("OnSerializeNetworkView", {m_Core->BitStream});
    ScriptClass bad("NetworkBad", m_Core->MonoBehaviour);
    // The first method has the right number of parameters but the wrong second type; the second
    // has two parameters where exactly one is wanted. The first message therefore names types and
    // the other a count.
    bad.Method("OnSerializeNetworkView", {m_Core->BitStream, Int32()})
        .Method("OnNetworkInstantiate", {Int32(), Int32()});
    LogCapture log;
    MonoScriptCacheHandle kept = Build(good);
    EXPECT_EQ(kept->GetMethod(kScriptOnSerializeNetworkView), good.Find("OnSerializeNetworkView"));
    EXPECT_EQ(log.GetCount(), 0u);

    MonoScriptCacheHandle dropped = Build(bad);
    EXPECT_EQ(dropped->GetMethod(kScriptOnSerializeNetworkView), nullptr);
    EXPECT_EQ(dropped->GetMethod(kScriptOnNetworkInstantiate), nullptr);
    EXPECT_TRUE(log.Contains("Script error(NetworkBad): OnSerializeNetworkView.\nThe function parameters have to be "
                             "of type: BitStream and NetworkMessageInfo.\nThe function will be ignored."));
    EXPECT_TRUE(log.Contains("Script error (NetworkBad): OnNetworkInstantiate.\nThe function must have exactly 1 "
                             "parameters.\nThe function will be ignored."));
}

// A class that can't run still gets a cache, and so does a null class; the reason is kept as the
// kind and the table stays empty. The ScriptableObject class is the contrast, since it is usable
// and has a table.
TEST_F(MonoScriptCacheTest, ClassesThatCannotRunAreRecordedInTheKindWithAnEmptyTable)
{
    ScriptClass abstractScript("AbstractScript", m_Core->MonoBehaviour, kTorvicTypePublic | kTorvicTypeAbstract);
    ScriptClass plain("PlainClass", Corlib("System", "Object"));
    ScriptClass generic("GenericScript", m_Core->MonoBehaviour);
    TorvicClassBuilderBase(generic).SetGenericDefinition();
    ScriptClass asset("AssetScript", m_Core->ScriptableObject);
    asset.Method("OnEnable");
    const struct
    {
        ScriptingClassPtr klass;
        int32_t kind;
        bool hasTable;
    } cases[] = {
        {nullptr, kScriptKindMissingClass, false},  {abstractScript, kScriptKindAbstract, false},
        {plain, kScriptKindNotDerived, false},      {generic, kScriptKindGeneric, false},
        {asset, kScriptKindScriptableObject, true},
    };
    for (const auto& c : cases)
    {
        MonoScriptCacheHandle cache = Build(c.klass);
        EXPECT_EQ(cache->GetScriptKind(), c.kind);
        EXPECT_EQ(cache->GetMethodCount() != 0, c.hasTable) << c.kind;
        // The key is the class pointer with its bits inverted. For the null class that gives a key
        // with all 64 bits set, so missing classes have a key of their own too.
        EXPECT_EQ(cache->GetKey(), ~static_cast<uint64_t>(reinterpret_cast<uintptr_t>(c.klass)));
        EXPECT_EQ(cache->GetRefCount(), 1);
    }
}

TEST_F(MonoScriptCacheTest, ScriptsOfOneClassShareOneCacheFreedWithTheLastHolder)
{
    ScriptClass shared("Shared", m_Core->MonoBehaviour);
    // The manager must exist before the scripts are rebuilt, as the map that lets them share a
    // cache belongs to it.
    MonoManager& manager = Manager();
    MonoScript& first = Script("Shared", "Game");
    MonoScript& second = Script("Shared", "Game");
    first.RebuildFromNames();
    second.RebuildFromNames();
    MonoScriptCache* cache = first.GetScriptCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(first.GetClass(), static_cast<ScriptingClassPtr>(shared));
    EXPECT_EQ(second.GetScriptCache(), cache);
    EXPECT_EQ(manager.FindScriptCache(cache->GetKey()), cache);
    // The map's reference and one per script.
    EXPECT_EQ(cache->GetRefCount(), 3);

    first.ReleaseScriptCache();
    EXPECT_EQ(cache->GetRefCount(), 2);
    EXPECT_EQ(manager.FindScriptCache(cache->GetKey()), cache);
    // The key is copied because the next release is the last one: the count would fall from 2 to
    // the map's own 1, at which point the map gives up its entry and the cache must no longer be
    // read.
    const uint64_t key = cache->GetKey();
    second.ReleaseScriptCache();
    EXPECT_EQ(manager.FindScriptCache(key), nullptr);
    EXPECT_EQ(second.GetScriptKind(), kScriptKindNotYetClassified);

    // A found cache takes a non-zero order; the next holder after the last release gets a new one.
    MonoScript& third = Script("Shared", "Game");
    third.m_ExecutionOrder = 7;
    third.RebuildFromNames();
    EXPECT_EQ(third.GetScriptCache()->GetExecutionOrder(), 7);
    // The order lives in the cache and not in the script, so passing -3 for the same class
    // replaces the 7 for all scripts that share this cache.
    EXPECT_EQ(GetOrCreateMonoScriptCache(shared, nullptr, -3), third.GetScriptCache());
    EXPECT_EQ(third.GetScriptCache()->GetExecutionOrder(), -3);
}

TEST_F(MonoScriptCacheTest, AScriptWhoseNamesResolveToNoClassKeepsAMissingClassCache)
{
    Manager();
    MonoScript& script = Script("Absent", "Game");
    // Loading with 2 leaves the script without a cache, while loading with 0 resolves the names.
    // The class "Absent" is never defined, so the result is a cache of the missing-class kind and
    // not a null pointer.
    script.OnCreatedOrLoaded(2);
    EXPECT_EQ(script.GetScriptCache(), nullptr);
    script.OnCreatedOrLoaded(0);
    ASSERT_NE(script.GetScriptCache(), nullptr);
    EXPECT_EQ(script.GetScriptKind(), kScriptKindMissingClass);
    EXPECT_EQ(script.GetClass(), nullptr);
    // Loading again lets go of the old cache first.
    script.OnCreatedOrLoaded(0);
    // The count of 2 is the map's reference plus the script's. If the reference from the first
    // load had been kept, it would be 3.
    EXPECT_EQ(script.GetScriptCache()->GetRefCount(), 2);
}

TEST_F(MonoScriptCacheTest, WithoutAScriptManagerTheScriptOwnsItsCacheAlone)
{
    ScriptClass alone("Alone", m_Core->MonoBehaviour);
    MonoScript& script = Script("Alone", "Game");
    script.RebuildFromNames();
    ASSERT_NE(script.GetScriptCache(), nullptr);
    // There is no map to hold a second reference, so the script's own is the only one, against 2
    // for a single script when a manager exists.
    EXPECT_EQ(script.GetScriptCache()->GetRefCount(), 1);
    // Released (and freed, which the leak check of the sanitized build sees) on rebuild.
    script.RebuildFromNames();
    EXPECT_EQ(script.GetScriptCache()->GetRefCount(), 1);
}

TEST_F(MonoScriptCacheTest, NewCachesAreAnnouncedToTheCreatedCallbacks)
{
    // Static so that the lambda can reach it without a capture. It outlives the test, so it is
    // cleared first in case the test is run more than once in a process.
    static std::vector<MonoScriptCache*> s_Announced;
    s_Announced.clear();
    auto announce = [](MonoScriptCache* cache) { s_Announced.push_back(cache); };
    GetScriptCacheCreatedCallbacks().Register(announce);
    ScriptClass script("Announced", m_Core->MonoBehaviour);
    MonoScriptCacheHandle built = Build(script);
    MonoScriptCacheHandle missing = Build(nullptr);
    // Taken off before the comparison, so that caches built by later tests don't reach this
    // callback.
    GetScriptCacheCreatedCallbacks().Unregister(announce);
    // Only the cache with a real class is announced; the one built for the null class is created
    // without a call.
    EXPECT_EQ(s_Announced, std::vector<MonoScriptCache*>{built.get()});
}

TEST_F(MonoScriptCacheTest, ScriptsAreFoundByClassAndByNameSplitAtTheLastDot)
{
    ScriptClass found("Finder", m_Core->MonoBehaviour);
    MonoScript& dotted = Script("Mover", "Game.Sub");
    MonoScript& bare = Script("Mover", "");
    MonoScript& other = Script("Finder", "Game");
    // Only this script is resolved to its class. The other two are found by their names alone,
    // which shows that the search by name needs no cache.
    other.RebuildFromNames();
    dynamic_array<InstanceID> ids;
    for (MonoScript* script : {&dotted, &bare, &other})
        ids.push_back(script->GetInstanceID());
    // An extra id made up for the test. A search with no match runs on to it and must still end
    // with null.
    ids.push_back(InstanceID(987654));

    const struct
    {
        const char* name;
        MonoScript* script;
    } cases[] = {
        {"Game.Sub.Mover", &dotted}, {"Mover", &dotted}, {"Sub.Mover", nullptr}, {".Mover", &bare},
        {"Game.Finder", &other},     {"Finder", &other}, {"Game.Sub.", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindMonoScriptByName(ids, c.name), c.script) << c.name;
    EXPECT_EQ(FindMonoScriptForClass(ids, found), &other);
    EXPECT_EQ(FindMonoScriptForClass(ids, Int32()), nullptr);
}

TEST_F(MonoScriptCacheTest, InstantiationNeedsAScriptThatCanRun)
{
    ScriptClass asset("Spawnable", m_Core->ScriptableObject);
    ScriptClass abstractScript("AbstractAsset", m_Core->ScriptableObject, kTorvicTypePublic | kTorvicTypeAbstract);
    MonoManager& manager = Manager();
    MonoScript& spawnable = Script("Spawnable", "Game");
    MonoScript& abstractOne = Script("AbstractAsset", "Game");
    for (MonoScript* script : {&spawnable, &abstractOne})
    {
        script->RebuildFromNames();
        // The lookup for instantiation takes no list of ids, so the scripts have to be entered in
        // the manager's own list.
        manager.GetScripts().push_back(script->GetInstanceID());
    }
    LogCapture log;
    EXPECT_EQ(FindMonoScriptForInstantiation(asset), &spawnable);
    EXPECT_EQ(FindMonoScriptForInstantiation(Int32()), nullptr);
    // A class that no script stands for gives null without a message. This has to be checked
    // before the abstract and null classes below, as both of those log one.
    EXPECT_EQ(log.GetCount(), 0u);
    EXPECT_EQ(FindMonoScriptForInstantiation(abstractScript), nullptr);
    EXPECT_TRUE(log.Contains("Can not create instance of abstract class 'AbstractAsset'."));
    EXPECT_EQ(FindMonoScriptForInstantiation(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Instance couldn't be created because type was null."));
}

// Needs no fixture, since the message depends only on the kind and the name. An empty name is
// shown as "(Unknown)", and the kinds that can run give an empty text.
TEST(ScriptKindTest, MessagesNameTheScript)
{
    const struct
    {
        int32_t kind;
        const char* name;
        const char* message;
    } cases[] = {
        {kScriptKindMissingClass, "", "The referenced script (Unknown) on this Behaviour is missing!"},
        {kScriptKindAbstract, "Mover", "The class named 'Mover' is abstract. The script class can't be abstract!"},
        {kScriptKindNotDerived, "Mover",
         "The class named 'Mover' is not derived from MonoBehaviour or ScriptableObject!"},
        {kScriptKindBehaviour, "Mover", ""},
        {kScriptKindOtherScript, "Mover", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetScriptKindErrorMessage(c.kind, EngineString(c.name)), c.message);
    EXPECT_TRUE(IsValidScriptKind(kScriptKindOtherScript));
    EXPECT_FALSE(IsValidScriptKind(kScriptKindNotYetClassified));
    EXPECT_FALSE(IsValidScriptKind(3));
}
} // namespace MonoScriptCacheTests

namespace MonoScriptCacheTests
{
TEST_F(MonoScriptCacheTest, AScriptWithoutAnOrderTakesTheOrderOfItsExecutionOrderAttribute)
{
    ScriptClass ordered("OrderedByAttribute", m_Core->MonoBehaviour);
    TorvicClassBuilderBase(ordered).Attributes().Attribute<Managed::VorunEngine::DefaultExecutionOrder>(
        [](Managed::VorunEngine::DefaultExecutionOrder* attribute) { attribute->m_Order = 40; });
    ScriptClass below("BelowOrderedByAttribute", ordered);
    ScriptClass unordered("UnorderedByAttribute", m_Core->MonoBehaviour);
    CreateManagedAttributeManager();
    const struct
    {
        ScriptingClassPtr klass;
        int32_t given;
        int32_t order;
    } cases[] = {
        {ordered, 0, 40},
        {below, 0, 40},
        {ordered, -1, -1},
        {unordered, 0, 0},
    };
    for (const auto& c : cases)
    {
        MonoScriptCacheHandle cache(CreateMonoScriptCache(c.klass, m_Context, c.given));
        EXPECT_EQ(cache->GetExecutionOrder(), c.order) << c.klass->name << " given " << c.given;
    }
    DestroyManagedAttributeManager();
}
} // namespace MonoScriptCacheTests

namespace MonoScriptCacheTests
{
std::vector<std::string> g_ReportedRPCs;

// The hook is a plain function pointer with no room for a context, so the names go to a global.
// They are copied into strings, which leaves the list independent of the pointer passed in.
void RecordRPC(const char* name) { g_ReportedRPCs.emplace_back(name); }

TEST_F(MonoScriptCacheTest, TheRPCMethodsOfTheClassAndItsBasesAreReported)
{
    ASSERT_EQ(m_Core->RPC, TorvicClassOf<Managed::VorunEngine::RPC>());
    ScriptClass base("RemoteBase", m_Core->MonoBehaviour);
    ScriptClass script("Remote", base);
    base.Method("Sync");
    script.Method("Ping").Method("Plain").Method("Broadcast", {}, nullptr, false);
    // Plain is left without the attribute and Broadcast is static, so neither may be reported.
    // Find searches one class at a time, which is why Sync is looked up on the base and not on the
    // derived class.
    for (const auto& [klass, name] : {std::pair{&base, "Sync"}, {&script, "Ping"}, {&script, "Broadcast"}})
    {
        auto* method = const_cast<TorvicMethod*>(klass->Find(name));
        ASSERT_NE(method, nullptr) << name;
        TorvicMemberAttributes{&method->attributes}.Attribute<Managed::VorunEngine::RPC>();
    }
    g_ReportedRPCs.clear();
    // Set only around the build, which is when the methods are reported, and reset at once so that
    // later builds in this process don't add to the list.
    SetRPCHook(&RecordRPC);
    MonoScriptCacheHandle cache = Build(script);
    SetRPCHook(nullptr);
    // Sorted so that the test doesn't depend on whether the derived class or its base is reported
    // first.
    std::sort(g_ReportedRPCs.begin(), g_ReportedRPCs.end());
    EXPECT_EQ(g_ReportedRPCs, (std::vector<std::string>{"Ping", "Sync"})) << "static methods are not remote calls";
}
} // namespace MonoScriptCacheTests

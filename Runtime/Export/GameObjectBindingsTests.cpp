/*
 * Tests the game object bindings, and some of the component ones, by calling them through their
 * managed signatures as scripts would. The fixture builds small hierarchies of game objects with
 * script behaviours, and results are compared as managed objects: a wrapper for an engine
 * component, the script instance for a behaviour. Script calls and log entries are recorded in
 * shared places, so tests clear or scope them before the step they check. Where a binding must
 * write null, the output is first filled with something else.
 */
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Obj = ScriptingObjectPtr;
using ComponentsInternal = Obj(Obj, Obj, bool, bool, bool, bool, Obj);
// The signature lists six parameters and leaves out the instance, so ComponentsInternal has seven,
// with the game object first. The four booleans are, in order, the array type choice, recursive,
// includeInactive and reverse.
constexpr const char kGetComponentsInternal[] =
    "VorunEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
    "System.Boolean,System.Object)";

// Adds to the base fixture the lookups from a class to its System.Type, which the searches take,
// and the reading of array results.
class GameObjectBindingsTest : public BindingTest
{
  protected:
    Obj TypeOf(const char* scriptClass) { return SystemTypeOf(LoggingScriptClass(scriptClass)); }
    Obj TransformType() { return SystemTypeOf(m_Manager->GetScriptingClassForType(Transform::GetClassType())); }

    // The wrappers of an array result, in order.
    static std::vector<Obj> Elements(Obj array)
    {
        // The cast below is unchecked, so the argument must really be an array. Null elements are
        // kept, which lets the list test see cleared slots.
        std::vector<Obj> elements;
        auto* raw = reinterpret_cast<ScriptingArrayPtr>(array);
        for (uint32_t i = 0; i < ScriptingArrayLength(raw); ++i)
            elements.push_back(GetScriptingArrayObjectElement(raw, i));
        return elements;
    }
    // Searches answer a behaviour with its script instance, so this is what expected results are
    // built from.
    static Obj Instance(MonoBehaviour& behaviour) { return behaviour.GetInstance(); }
};

// One game object carries a transform and three scripts, in a fixed order that the expected arrays
// follow. DerivedScript also counts as a LoggingScript, so the single search for LoggingScript
// must give the one attached first.
TEST_F(GameObjectBindingsTest, SearchesMatchEngineTypesScriptClassesAndInterfaces)
{
    GameObject& gameObject = MakeChild("searched", nullptr);
    MonoBehaviour& logging = MakeScript(gameObject, "LoggingScript");
    MonoBehaviour& derived = MakeScript(gameObject, "DerivedScript");
    MonoBehaviour& marked = MakeScript(gameObject, "MarkedScript");
    Obj self = Wrapper(gameObject);
    Obj transform = Wrapper(*gameObject.QueryTransform());
    // A null here would let comparisons with a failed search pass.
    ASSERT_NE(transform, nullptr);

    auto getComponent = Icall<Obj(Obj, Obj)>("VorunEngine.GameObject::GetComponent(System.Type)");
    EXPECT_EQ(getComponent(self, TransformType()), transform);
    EXPECT_EQ(getComponent(self, TypeOf("LoggingScript")), Instance(logging));
    EXPECT_EQ(getComponent(self, TypeOf("DerivedScript")), Instance(derived));

    auto getAll = Icall<ComponentsInternal>(kGetComponentsInternal);
    const Obj marker = SystemTypeOf(MarkedInterface());
    // The transform matches the interface too, and it comes first because it is the game object's
    // first component.
    EXPECT_EQ(Elements(getAll(self, marker, true, false, true, false, nullptr)),
              (std::vector<Obj>{transform, Instance(marked)}));
    // The derived script is found by its base class; MarkedScript is no LoggingScript and stays
    // out.
    EXPECT_EQ(Elements(getAll(self, TypeOf("LoggingScript"), true, false, true, false, nullptr)),
              (std::vector<Obj>{Instance(logging), Instance(derived)}));

    // The fast path answers through the slot before the given address.
    Obj slots[2] = {nullptr, nullptr};
    Icall<void(Obj, Obj, void*)>("VorunEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")(
        self, marker, &slots[1]);
    EXPECT_EQ(slots[0], transform);

    // A null type is an argument error.
    Obj exception = RaisedBy([&] { getComponent(self, nullptr); });
    EXPECT_EQ(ClassNameOf(exception), "System.ArgumentException");
    EXPECT_EQ(MessageOf(exception), "Type cannot be null.");
}

// The fast path answers inline for engine types and falls back to the search for the rest; both
// give what GetComponent gives, before and after the found component has a wrapper.
TEST_F(GameObjectBindingsTest, TheFastPathAnswersAsTheSearchForEveryKindOfType)
{
    // No wrapper may be requested for the transform before the loop, as the first case is about a
    // transform that has none.
    GameObject& gameObject = MakeChild("searched", nullptr);
    MonoBehaviour& logging = MakeScript(gameObject, "LoggingScript");
    MakeScript(gameObject, "MarkedScript");
    Obj self = Wrapper(gameObject);
    // Reads the handle directly, because asking for the wrapper would create it and spoil the
    // first case.
    const Obj transform = gameObject.QueryTransform()->GetGCHandle().Resolve();
    ASSERT_EQ(transform, nullptr);
    struct Case
    {
        const char* name;
        Obj type;
    };
    // The order matters: the transform's type must come first, since later cases could give the
    // transform its wrapper. The cases cover an exact engine type, a base type, a type without a
    // match, a script class and an interface.
    const Case cases[] = {
        {"the transform's engine type, no wrapper yet", TransformType()},
        {"a base engine type", SystemTypeOf(m_Manager->GetScriptingClassForType(Vorun::Component::GetClassType()))},
        {"an engine type no component has",
         SystemTypeOf(m_Manager->GetScriptingClassForType(GameObject::GetClassType()))},
        {"a script class", TypeOf("LoggingScript")},
        {"an interface", SystemTypeOf(MarkedInterface())},
    };
    auto getComponent = Icall<Obj(Obj, Obj)>("VorunEngine.GameObject::GetComponent(System.Type)");
    auto fastPath =
        Icall<void(Obj, Obj, void*)>("VorunEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int call = 0; call < 2; ++call)
        {
            // The slot starts with the game object's wrapper, which is not a valid answer in these
            // cases. If the fast path left the slot untouched when nothing matches, the comparison
            // with null would fail.
            Obj slots[2] = {Wrapper(gameObject), nullptr};
            // The fast path goes first, so in the first round it is the one that meets the
            // component without a wrapper.
            fastPath(self, c.type, &slots[1]);
            EXPECT_EQ(slots[0], getComponent(self, c.type)) << "call " << call;
        }
    }
    // The loop only proves that both ways agree, which two nulls would also do. These checks name
    // the exact objects expected.
    Obj slots[2] = {nullptr, nullptr};
    fastPath(self, TransformType(), &slots[1]);
    EXPECT_EQ(slots[0], Wrapper(*gameObject.QueryTransform()));
    fastPath(self, TypeOf("LoggingScript"), &slots[1]);
    EXPECT_EQ(slots[0], Instance(logging));
}

// The tree is root (inactive) with the children active and inactive, and below under inactive. One
// script sits on each of the four game objects.
TEST_F(GameObjectBindingsTest, ChildrenSearchesEnterInactiveSubtreesOnlyWhenAsked)
{
    GameObject& root = MakeChild("root", nullptr, false);
    GameObject& active = MakeChild("active", &root);
    GameObject& inactive = MakeChild("inactive", &root, false);
    GameObject& below = MakeChild("below", &inactive);
    // Indices 0 to 3 are root, active, inactive and below; the expected lists are built from these
    // numbers.
    MonoBehaviour* scripts[] = {&MakeScript(root), &MakeScript(active), &MakeScript(inactive), &MakeScript(below)};
    auto getAll = Icall<ComponentsInternal>(kGetComponentsInternal);
    const Obj type = TypeOf("LoggingScript");

    // The starting game object is searched although it is inactive.
    EXPECT_EQ(Elements(getAll(Wrapper(root), type, true, true, false, false, nullptr)),
              (std::vector<Obj>{Instance(*scripts[0]), Instance(*scripts[1])}));
    // With inactive objects included the walk also enters the inactive child and what lies below
    // it, parents before their children: 0, 1, 2, 3.
    EXPECT_EQ(
        Elements(getAll(Wrapper(root), type, true, true, true, false, nullptr)),
        (std::vector<Obj>{Instance(*scripts[0]), Instance(*scripts[1]), Instance(*scripts[2]), Instance(*scripts[3])}));
    // Parents: the start, then the ancestors; inactive ones only when asked.
    EXPECT_EQ(Elements(getAll(Wrapper(below), type, true, true, false, true, nullptr)),
              (std::vector<Obj>{Instance(*scripts[3])}));
    // The upward walk gives 3, 2, 0. Index 1 is a sibling branch and not an ancestor, so it stays
    // out.
    EXPECT_EQ(Elements(getAll(Wrapper(below), type, true, true, true, true, nullptr)),
              (std::vector<Obj>{Instance(*scripts[3]), Instance(*scripts[2]), Instance(*scripts[0])}));

    auto inChildren =
        Icall<Obj(Obj, Obj, bool)>("VorunEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)");
    // The start is inactive and inactive objects are not asked for, yet its own script is the
    // answer.
    EXPECT_EQ(inChildren(Wrapper(inactive), type, false), Instance(*scripts[2]));
    auto inParent = Icall<Obj(Obj, Obj)>("VorunEngine.GameObject::GetComponentInParent(System.Type)");
    // The start counts in the parent search as well: the result is its own transform, not that of
    // root.
    EXPECT_EQ(inParent(Wrapper(active), TransformType()), Wrapper(*active.QueryTransform()));
}

// The three lists have capacities 4, 1 and 0 for two matches, so the first can keep its array and
// the others can't.
TEST_F(GameObjectBindingsTest, AResultListKeepsALargeEnoughArrayAndClearsWhatLiesPastTheMatches)
{
    using List = Managed::System::Collections::Generic::List<Managed::System::Object*>;
    GameObject& gameObject = MakeChild("listed", nullptr);
    MonoBehaviour& first = MakeScript(gameObject);
    MonoBehaviour& second = MakeScript(gameObject);
    auto getAll = Icall<ComponentsInternal>(kGetComponentsInternal);
    const Obj type = TypeOf("LoggingScript");

    List* large = List::New(4);
    // Fills all four slots with non-null objects; otherwise the clearing of slots 2 and 3 could
    // not be seen.
    for (int i = 0; i < 4; ++i)
        large->Add(reinterpret_cast<Managed::System::Object*>(Wrapper(gameObject)));
    TorvicArray* kept = large->_items;
    // Read after the filling, because Add raises the version as well. The search must then raise
    // it by exactly one, which is how running enumerations notice the change.
    const int32_t version = large->_version;
    // The matches are in the list, so there is no array to return.
    EXPECT_EQ(getAll(Wrapper(gameObject), type, false, false, true, false, reinterpret_cast<Obj>(large)), nullptr);
    EXPECT_EQ(large->_items, kept);
    EXPECT_EQ(large->_size, 2);
    EXPECT_EQ(large->_version, version + 1);
    EXPECT_EQ(Elements(reinterpret_cast<Obj>(kept)),
              (std::vector<Obj>{Instance(first), Instance(second), nullptr, nullptr}));

    // Two matches don't fit into one slot, so the list must get another array. Elements reads that
    // array's full length, so the check also demands that it has exactly two slots.
    List* small = List::New(1);
    TorvicArray* replaced = small->_items;
    getAll(Wrapper(gameObject), type, false, false, true, false, reinterpret_cast<Obj>(small));
    EXPECT_NE(small->_items, replaced);
    EXPECT_EQ(Elements(reinterpret_cast<Obj>(small->_items)), (std::vector<Obj>{Instance(first), Instance(second)}));

    // Component.GetComponentsForListInternal searches the component's game object.
    List* viaComponent = List::New(0);
    // The instance passed is the second behaviour, but the first one is found too.
    Icall<void(Obj, Obj, Obj)>("VorunEngine.Component::GetComponentsForListInternal(System.Type,System.Object)")(
        Instance(second), type, reinterpret_cast<Obj>(viaComponent));
    EXPECT_EQ(viaComponent->_size, 2);
    // The helper must give the list's own array, not a copy, hence the comparison by address.
    EXPECT_EQ(Icall<ScriptingArrayPtr(Obj)>("VorunEngine.NoAllocHelpers::ExtractArrayFromList(System.Object)")(
                  reinterpret_cast<Obj>(viaComponent)),
              viaComponent->_items);
}

// Covers the fast paths of both GameObject and Component, each with a managed object that has no
// native one; the game object's is also tried with null.
TEST_F(GameObjectBindingsTest, FastPathsClearTheSlotBeforeRaisingForAMissingGameObject)
{
    ScriptingClassPtr gameObjectClass = m_Manager->GetScriptingClassForType(GameObject::GetClassType());
    // A new managed object that was never bound has no native pointer, which is also how the
    // bindings see a destroyed one.
    Obj destroyed = ScriptingObjectNew(gameObjectClass);
    Obj detached = ScriptingObjectNew(GetCoreScriptingClasses()->Component);
    const struct
    {
        const char* signature;
        Obj self;
    } cases[] = {
        {"VorunEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)", destroyed},
        {"VorunEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)", nullptr},
        {"VorunEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)", detached},
    };
    for (const auto& c : cases)
    {
        // The slot must not start as null, or a fast path that raises without clearing it would
        // pass.
        Obj slots[2] = {destroyed, nullptr};
        auto fastPath = Icall<void(Obj, Obj, void*)>(c.signature);
        // RaisedBy catches the exception, so the slot can be read afterwards.
        Obj exception = RaisedBy([&] { fastPath(c.self, TransformType(), &slots[1]); });
        EXPECT_EQ(slots[0], nullptr) << c.signature;
        EXPECT_EQ(ClassNameOf(exception), "System.NullReferenceException") << c.signature;
        EXPECT_EQ(MessageOf(exception), "") << c.signature;
    }
}

// Checks the simple properties against a parent and child pair; the wrappers returned must be the
// very objects that the fixture gets for the same components.
TEST_F(GameObjectBindingsTest, ActivityLayersAndTransformsReadAndWriteTheGameObject)
{
    GameObject& parent = MakeChild("parent", nullptr);
    GameObject& child = MakeChild("child", &parent);
    Obj self = Wrapper(child);
    // Only the parent is switched off, so the child keeps its own flag and loses its activity in
    // the hierarchy.
    Icall<void(Obj, bool)>("VorunEngine.GameObject::SetActive(System.Boolean)")(Wrapper(parent), false);
    EXPECT_TRUE(Icall<bool(Obj)>("VorunEngine.GameObject::get_activeSelf()")(self));
    EXPECT_FALSE(Icall<bool(Obj)>("VorunEngine.GameObject::get_activeInHierarchy()")(self));

    Icall<void(Obj, int32_t)>("VorunEngine.GameObject::set_layer(System.Int32)")(self, 9);
    EXPECT_EQ(Icall<int32_t(Obj)>("VorunEngine.GameObject::get_layer()")(self), 9);
    {
        LogCapture log;
        // 32 is the first value past the range. The write is refused with a log entry, so the
        // layer is still 9 afterwards.
        Icall<void(Obj, int32_t)>("VorunEngine.GameObject::set_layer(System.Int32)")(self, 32);
        EXPECT_TRUE(
            log.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]"));
    }
    EXPECT_EQ(child.GetLayer(), 9u);

    Obj transform = Wrapper(*child.QueryTransform());
    EXPECT_EQ(Icall<Obj(Obj)>("VorunEngine.GameObject::get_transform()")(self), transform);
    // Asking a transform for its transform must give back the same object.
    EXPECT_EQ(Icall<Obj(Obj)>("VorunEngine.Component::get_transform()")(transform), transform);
    EXPECT_EQ(Icall<Obj(Obj)>("VorunEngine.Component::get_gameObject()")(transform), self);
}

TEST_F(GameObjectBindingsTest, SendMessageDuringAwakeWarnsOnceAndStillDelivers)
{
    GameObject& gameObject = MakeChild("receiver", nullptr);
    MakeScript(gameObject);
    // Making the script may have recorded calls already; the later check wants "Tick" alone.
    ScriptCalls().clear();
    auto send = Icall<void(Obj, ScriptingStringPtr, Obj, int32_t)>(
        "VorunEngine.GameObject::SendMessage(System.String,System.Object,VorunEngine.SendMessageOptions)");
    LogCapture log;
    // The restriction is global state, so it is put back right after the send and before any
    // check. The second send below must run without it.
    const uint32_t previous = SetExecutionRestrictions(kExecutionRestrictionSendMessageWarns);
    send(Wrapper(gameObject), ScriptingStringNew("Tick"), nullptr, 0);
    SetExecutionRestrictions(previous);
    EXPECT_EQ(log.CountMessage("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate."), 1u);
    // The restriction only warns; the message is still delivered, once.
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Tick"}));

    // An inactive game object receives nothing.
    gameObject.SetActive(false);
    // Cleared after SetActive, since deactivation may itself call into the script and record it.
    ScriptCalls().clear();
    send(Wrapper(gameObject), ScriptingStringNew("Tick"), nullptr, 0);
    EXPECT_TRUE(ScriptCalls().empty());
}

// Follows a game object from its managed side: bind, add a script, then find it again by name,
// with the same managed object at both ends.
TEST_F(GameObjectBindingsTest, CreatedGameObjectsAreBoundToTheirManagedObjectAndTakeComponents)
{
    ScriptingClassPtr gameObjectClass = m_Manager->GetScriptingClassForType(GameObject::GetClassType());
    // Made first and without a native object, as the binding expects an existing managed object to
    // connect to.
    Obj managed = ScriptingObjectNew(gameObjectClass);
    Icall<void(Obj, ScriptingStringPtr)>(
        "VorunEngine.GameObject::Internal_CreateGameObject(VorunEngine.GameObject,System.String)")(managed, nullptr);
    // The cached pointer is set by the binding, so null here means the connection failed.
    auto* created = static_cast<GameObject*>(ScriptingObjectGetCachedPtr(managed));
    ASSERT_NE(created, nullptr);
    // The binding made the game object and its transform, not the fixture, so both are handed over
    // to the fixture; the same is done for the added behaviour below.
    Adopt(*created);
    Adopt(*created->QueryTransform());
    EXPECT_STREQ(created->GetName(), "New Game Object");
    // The connection must work in both directions, so the native object has to lead back to the
    // object passed in and not to a second wrapper.
    EXPECT_EQ(Wrapper(*created), managed);

    Obj added = Icall<Obj(Obj, Obj)>("VorunEngine.GameObject::Internal_AddComponentWithType(System.Type)")(
        managed, TypeOf("LoggingScript"));
    ASSERT_NE(added, nullptr);
    auto* behaviour = static_cast<MonoBehaviour*>(ScriptingObjectGetCachedPtr(added));
    Adopt(*behaviour);
    EXPECT_EQ(behaviour->GetGameObjectPtr(), created);

    // The default name given for the null name is what the search goes by here.
    EXPECT_EQ(Icall<Obj(ScriptingStringPtr)>("VorunEngine.GameObject::Find(System.String)")(
                  ScriptingStringNew("New Game Object")),
              managed);
}

TEST_F(GameObjectBindingsTest, CallsOnANullOrDestroyedGameObjectRaiseNullReferenceWithAnEmptyMessage)
{
    ScriptingClassPtr gameObjectClass = m_Manager->GetScriptingClassForType(GameObject::GetClassType());
    // The first round uses null, the second a managed object without a native one; both must raise
    // in the same way.
    for (Obj self : {Obj(nullptr), ScriptingObjectNew(gameObjectClass)})
    {
        // The calls differ in what they take and return, and the last one goes through the shared
        // component search. All resolve the game object before doing anything else, so none gets
        // to use its other arguments.
        const std::function<void()> calls[] = {
            [&] { Icall<Obj(Obj)>("VorunEngine.GameObject::get_transform()")(self); },
            [&] { Icall<int32_t(Obj)>("VorunEngine.GameObject::get_layer()")(self); },
            [&] { Icall<void(Obj, bool)>("VorunEngine.GameObject::SetActive(System.Boolean)")(self, true); },
            [&] { Icall<Obj(Obj, Obj)>("VorunEngine.GameObject::GetComponent(System.Type)")(self, TransformType()); },
        };
        for (const auto& call : calls)
        {
            Obj exception = RaisedBy(call);
            EXPECT_EQ(ClassNameOf(exception), "System.NullReferenceException");
            EXPECT_EQ(MessageOf(exception), "");
        }
    }
}
// A refused add returns null and leaves exactly one log entry. The rows differ in severity and in
// whether the entry names the game object.
TEST_F(GameObjectBindingsTest, AddComponentReportsTypesItCannotAdd)
{
    GameObject& gameObject = MakeChild("adding", nullptr);
    const auto add = Icall<Obj(Obj, Obj)>("VorunEngine.GameObject::Internal_AddComponentWithType(System.Type)");
    // An instance of 0 means that the entry names no object.
    struct Row
    {
        Obj type;
        const char* message;
        int32_t mode;
        InstanceID instance;
    };
    // Only the null type is reported on the game object itself; the other two rows expect 0.
    const Row rows[] = {
        {nullptr, "AddComponent asking for invalid type", kLogModeWarning, gameObject.GetInstanceID()},
        {SystemTypeOf(GetCoreScriptingClasses()->MonoBehaviour),
         "AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour and add it "
         "instead.",
         kLogModeError, 0},
        {SystemTypeOf(SettingsAssetClass()),
         "AddComponent asking for \"SettingsAsset\" which is not a Vorun engine type.", kLogModeWarning, 0},
    };
    for (const Row& row : rows)
    {
        // A capture per row keeps the count at one.
        LogCapture log;
        EXPECT_EQ(add(Wrapper(gameObject), row.type), nullptr) << row.message;
        ASSERT_EQ(log.GetCount(), 1u) << row.message;
        EXPECT_EQ(log.GetEntries()[0].message, row.message);
        // The mode may carry other bits, so it is masked down to the two severities before the
        // comparison.
        EXPECT_EQ(log.GetEntries()[0].mode & (kLogModeWarning | kLogModeError), row.mode) << row.message;
        EXPECT_EQ(log.GetEntries()[0].instanceID, row.instance) << row.message;
    }
    // A refused engine type logs the adder's reason as a plain message on the game object.
    LogCapture log;
    // The game object already has a transform, so a second one is refused.
    EXPECT_EQ(add(Wrapper(gameObject), TransformType()), nullptr);
    ASSERT_EQ(log.GetCount(), 1u);
    // Masking with three bits and expecting one shows that the entry is neither a warning nor an
    // error.
    EXPECT_EQ(log.GetEntries()[0].mode & (kLogModeLog | kLogModeWarning | kLogModeError), kLogModeLog);
    EXPECT_EQ(log.GetEntries()[0].instanceID, gameObject.GetInstanceID());
}
} // namespace

/*
 * Tests when behaviours register, the order passes call them in, and what happens when behaviours
 * or managers change or die around a pass. TestBehaviour writes each call into the shared Calls
 * list, and the tests compare that list with the expected names. The fixture makes objects,
 * remembers their ids and destroys what is left after each test. A hook run from Update lets a
 * test change the lists while a pass is walking them.
 */
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptRunBehaviours.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// One log shared by all test behaviours, so the order of its entries shows the order of calls
// across objects and managers.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
} // namespace

// Joins the update, fixed-update and late-update managers with one key; a hook lets a test act
// from inside its update.
class TestBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(TestBehaviour)
  public:
    // Each node points back to this behaviour, which is how a pass gets from a list link to the
    // object it calls. Three nodes are needed because a node can be in only one list at a time.
    TestBehaviour(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this)
    {
    }

    void Update() override
    {
        Calls().push_back(name);
        // A copy: the hook may destroy this behaviour, and the hook with it.
        if (std::function<void(TestBehaviour&)> hook = onUpdate)
            hook(*this);
    }
    void FixedUpdate() override { Calls().push_back("fixed " + name); }
    void LateUpdate() override { Calls().push_back("late " + name); }
    void AddToManager() override
    {
        // The counters record how often the hooks ran, which lets a test tell a skipped repeat
        // from a second registration that leaves the same state.
        ++adds;
        updateManager->AddToPending(m_UpdateNode, order);
        GetFixedBehaviourManager().AddToPending(m_FixedUpdateNode, order);
        GetLateBehaviourManager().AddToPending(m_LateUpdateNode, order);
    }
    void RemoveFromManager() override
    {
        ++removes;
        // Unlinking needs no manager and does nothing for a node that is in no list, so this also
        // works after a manager has been destroyed.
        m_UpdateNode.RemoveFromList();
        m_FixedUpdateNode.RemoveFromList();
        m_LateUpdateNode.RemoveFromList();
    }
    bool IsInUpdateList() const { return m_UpdateNode.IsInList(); }

    std::string name;
    // Read when the behaviour registers, so it must be set before the behaviour is attached to an
    // active game object.
    int32_t order = 0;
    int adds = 0;
    int removes = 0;
    // Defaults to the global manager; a test can point it at a local one, again before
    // registration. The fixed and late nodes go to the global managers in either case.
    BaseBehaviourManager* updateManager = GetBehaviourManagerPtr();
    std::function<void(TestBehaviour&)> onUpdate;

  private:
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
};

IMPLEMENT_OBJECT_CLASS(TestBehaviour, Behaviour, "Core", 930001, kClassFlagsNone)

namespace
{
RegisterRuntimeInitializeAndCleanup g_BehaviourTestClasses(
    [](void*)
    {
        TypeRegistry& registry = GetTypeRegistry();
        REGISTER_CLASS(TestBehaviour);
    },
    nullptr, 1);

class BehaviourTest : public testing::Test
{
  protected:
    void SetUp() override { Calls().clear(); }
    void TearDown() override
    {
        // Behaviours and transforms before their game objects.
        for (int pass = 0; pass < 2; ++pass)
        {
            // Ids are kept instead of pointers because a test may have destroyed some objects
            // itself; those resolve to null and are skipped.
            for (InstanceID id : m_Made)
            {
                Object* object = ResolvePPtr(id);
                if (object != nullptr && (pass == 1 || !object->Is(GameObject::GetClassType())))
                    DestroySingleObject(object);
            }
        }
        Calls().clear();
    }

    // The object is only produced, not woken. Components are woken later by AddComponent, and
    // MakeGameObject wakes the game object itself.
    template <typename T> T& Make()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

    GameObject& MakeGameObject(bool active)
    {
        GameObject& gameObject = Make<GameObject>();
        gameObject.OnCreatedOrLoaded(0);
        // The transform is attached before activation, so it is the first component on the game
        // object.
        EXPECT_TRUE(AddComponent(gameObject, Make<Transform>()));
        if (active)
            gameObject.Activate();
        return gameObject;
    }

    // Enabled, on an active game object of its own, registered with `order`.
    TestBehaviour& MakeRegistered(const char* name, int32_t order = 0)
    {
        TestBehaviour& behaviour = MakeUnattached(name, order);
        // Attaching wakes the behaviour, and since its game object is already active and the flag
        // starts enabled, it registers at once. It sits in the pending list until the next pass
        // merges it.
        EXPECT_TRUE(AddComponent(MakeGameObject(true), behaviour));
        EXPECT_TRUE(behaviour.IsManagerRegistered());
        return behaviour;
    }

    TestBehaviour& MakeUnattached(const char* name, int32_t order = 0)
    {
        TestBehaviour& behaviour = Make<TestBehaviour>();
        behaviour.name = name;
        behaviour.order = order;
        return behaviour;
    }

    std::vector<std::string> RunUpdatePass()
    {
        // Calls from set-up or an earlier pass are dropped, so the copy returned holds this pass
        // alone, including any passes nested in it.
        Calls().clear();
        ScriptRunBehaviourUpdate();
        return Calls();
    }

    std::vector<InstanceID> m_Made;
};

using Names = std::vector<std::string>;

TEST_F(BehaviourTest, RegistrationFollowsEnabledAndActiveWithoutRepeats)
{
    // Without a game object a behaviour counts as inactive.
    TestBehaviour& loose = MakeUnattached("loose");
    // Waking and toggling both reach UpdateManagerState, but with no game object the wanted state
    // stays unregistered, so neither hook runs.
    loose.OnCreatedOrLoaded(0);
    loose.SetEnabled(false);
    loose.SetEnabled(true);
    EXPECT_FALSE(loose.IsManagerRegistered());
    EXPECT_EQ(loose.adds + loose.removes, 0);

    // On an inactive game object the flag is stored but nothing registers until activation.
    GameObject& gameObject = MakeGameObject(false);
    TestBehaviour& behaviour = MakeUnattached("b");
    behaviour.SetEnabled(false);
    ASSERT_TRUE(AddComponent(gameObject, behaviour));
    behaviour.SetEnabled(true);
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_FALSE(behaviour.IsManagerRegistered());
    gameObject.Activate();
    EXPECT_TRUE(behaviour.IsManagerRegistered());
    EXPECT_EQ(behaviour.adds, 1);

    // Repeating a state changes nothing.
    behaviour.SetEnabled(true);
    // A second wake-up asks for the state that already holds, so the add count stays at 1.
    behaviour.OnCreatedOrLoaded(0);
    EXPECT_EQ(behaviour.adds, 1);
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(false);
    EXPECT_EQ(behaviour.removes, 1);
    EXPECT_FALSE(behaviour.IsInUpdateList());

    // Deactivating the game object unregisters; a disabled behaviour stays out on reactivation.
    behaviour.SetEnabled(true);
    // The flag stays enabled here, so the second removal comes from the game object alone. The
    // behaviour is then disabled while inactive, which is why reactivation leaves the add count at
    // 2.
    gameObject.SetActive(false);
    EXPECT_FALSE(behaviour.IsManagerRegistered());
    EXPECT_EQ(behaviour.removes, 2);
    behaviour.SetEnabled(false);
    gameObject.SetActive(true);
    EXPECT_FALSE(behaviour.IsManagerRegistered());
    EXPECT_EQ(behaviour.adds, 2);
    EXPECT_EQ(RunUpdatePass(), Names{});
}

TEST_F(BehaviourTest, PassesRunInExecutionOrderThenRegistrationOrder)
{
    // Registered out of order on purpose: keys -100, 0 and 100 must sort the calls, while the two
    // behaviours with key 0 keep their registration order.
    MakeRegistered("late", 100);
    MakeRegistered("first", -100);
    MakeRegistered("middle-a", 0);
    MakeRegistered("middle-b", 0);
    const Names expected{"first", "middle-a", "middle-b", "late"};
    EXPECT_EQ(RunUpdatePass(), expected);
    // The first pass merged the pending nodes; the second finds nothing to merge and must give the
    // same order.
    EXPECT_EQ(RunUpdatePass(), expected);

    Calls().clear();
    ScriptRunBehaviourLateUpdate();
    // Each entry is the prefix followed by the name, so "late late" is the late update of the
    // behaviour named "late".
    EXPECT_EQ(Calls(), (Names{"late first", "late middle-a", "late middle-b", "late late"}));
}

TEST_F(BehaviourTest, FixedUpdateRunsOnlyWhileTheWorldIsPlaying)
{
    MakeRegistered("b");
    ScriptRunBehaviourFixedUpdate(false);
    EXPECT_EQ(Calls(), Names{});
    ScriptRunBehaviourFixedUpdate(true);
    EXPECT_EQ(Calls(), Names{"fixed b"});
}

// Behaviours a (key 0), b (key 0) and c (key 10) are registered in that order; `act` runs inside
// the update of `actor`. `waiting` is a fourth behaviour, enabled but unregistered, key 0.
struct MutationCase
{
    const char* title;
    const char* actor;
    std::function<void(TestBehaviour& self, TestBehaviour& a, TestBehaviour& b, TestBehaviour& c,
                       TestBehaviour& waiting)>
        act;
    // Names expected from the pass in which `act` runs, with calls made by nested passes included
    // where they happen.
    Names firstPass;
    // Names expected from the next pass, which shows the lasting effect of the change once pending
    // nodes are merged.
    Names secondPass;
};

TEST_F(BehaviourTest, PassStaysCorrectWhileBehavioursChangeInsideIt)
{
    // In the nested case the outer pass has handed out a, so its boundary is b. The inner pass
    // over key 0 starts at the head and ends at that boundary, calling only a. Key 10 has no outer
    // pass yet, so c is called in full. The outer pass then goes on with b and c, giving a, a, c,
    // b, c.
    const std::vector<MutationCase> cases = {
        {"disable a later one, same key",
         "a",
         [](auto&, auto&, auto& b, auto&, auto&) { b.SetEnabled(false); },
         {"a", "c"},
         {"a", "c"}},
        {"disable a later one, later key",
         "a",
         [](auto&, auto&, auto&, auto& c, auto&) { c.SetEnabled(false); },
         {"a", "b"},
         {"a", "b"}},
        {"disable an earlier one",
         "c",
         [](auto&, auto& a, auto&, auto&, auto&) { a.SetEnabled(false); },
         {"a", "b", "c"},
         {"b", "c"}},
        {"disable self",
         "b",
         [](auto& self, auto&, auto&, auto&, auto&) { self.SetEnabled(false); },
         {"a", "b", "c"},
         {"a", "c"}},
        {"register another",
         "a",
         [](auto&, auto&, auto&, auto&, auto& waiting) { waiting.GetGameObject().SetActive(true); },
         {"a", "b", "c"},
         {"a", "b", "waiting", "c"}},
        {"re-register self",
         "a",
         [](auto& self, auto&, auto&, auto&, auto&)
         {
             // The node leaves the main list and goes to the pending one, so the next merge puts
             // it after b.
             self.SetEnabled(false);
             self.SetEnabled(true);
         },
         {"a", "b", "c"},
         {"b", "a", "c"}},
        {"destroy self",
         "b",
         [](auto& self, auto&, auto&, auto&, auto&) { DestroySingleObject(&self); },
         {"a", "b", "c"},
         {"a", "c"}},
        {"destroy a later one",
         "a",
         [](auto&, auto&, auto&, auto& c, auto&) { DestroySingleObject(&c); },
         {"a", "b"},
         {"a", "b"}},
        {"merge the pending ones",
         "a",
         [](auto&, auto&, auto&, auto&, auto& waiting)
         {
             // Activation only puts the node in the pending list. The merge then links it before
             // the running pass's boundary, which is b, so this pass skips it and the next one
             // meets a, waiting, b.
             waiting.GetGameObject().SetActive(true);
             GetBehaviourManager().MergePending();
         },
         {"a", "b", "c"},
         {"a", "waiting", "b", "c"}},
        {"run a nested pass",
         "a",
         [](auto&, auto&, auto&, auto&, auto&) { ScriptRunBehaviourUpdate(); },
         {"a", "a", "c", "b", "c"},
         {"a", "b", "c"}},
        {"disable the next one from a nested pass",
         "a",
         [](auto& self, auto&, auto& b, auto&, auto&)
         {
             // The driver has already cleared the hook, so a new one is set for the nested call of
             // the same behaviour.
             self.onUpdate = [&b](TestBehaviour& nested)
             {
                 nested.onUpdate = nullptr;
                 // At this point b is both the outer pass's boundary and the inner pass's end.
                 // Unlinking it must move both on to the list head, or the walks would follow a
                 // node that is no longer linked. Each pass then goes on to c.
                 b.SetEnabled(false);
             };
             ScriptRunBehaviourUpdate();
         },
         {"a", "a", "c", "c"},
         {"a", "c"}},
        {"destroy the game object of a later one",
         "a",
         [](auto&, auto&, auto& b, auto&, auto&)
         {
             // The game object is fetched first because b cannot be asked for it once destroyed.
             GameObject* gameObject = b.GetGameObjectPtr();
             DestroySingleObject(&b);
             DestroySingleObject(gameObject);
         },
         {"a", "c"},
         {"a", "c"}},
    };
    for (const MutationCase& mutation : cases)
    {
        SCOPED_TRACE(mutation.title);
        TestBehaviour& a = MakeRegistered("a");
        TestBehaviour& b = MakeRegistered("b");
        TestBehaviour& c = MakeRegistered("c", 10);
        TestBehaviour& waiting = MakeUnattached("waiting");
        ASSERT_TRUE(AddComponent(MakeGameObject(false), waiting));
        // Any title other than "a" or "b" selects c.
        TestBehaviour& actor = std::string(mutation.actor) == "a" ? a : std::string(mutation.actor) == "b" ? b : c;
        actor.onUpdate = [&](TestBehaviour& self)
        {
            // Cleared before acting, so neither a nested pass nor the second pass repeats the
            // change. The closure survives this because Update runs a copy of it.
            self.onUpdate = nullptr;
            mutation.act(self, a, b, c, waiting);
        };
        EXPECT_EQ(RunUpdatePass(), mutation.firstPass);
        EXPECT_EQ(RunUpdatePass(), mutation.secondPass);
        // The global managers are shared by all cases, so this case's behaviours must be gone
        // before the next registers its own. TearDown leaves the id list filled, hence the clear
        // that follows.
        TearDown();
        m_Made.clear();
    }
}

TEST_F(BehaviourTest, EmptyManagersRunPassesWithoutCalls)
{
    BehaviourManager manager;
    // With no keys at all, the pass has nothing to merge or walk.
    manager.RunPass();
    // A key whose lists have become empty stays and is walked harmlessly.
    TestBehaviour& behaviour = MakeUnattached("b");
    behaviour.updateManager = &manager;
    ASSERT_TRUE(AddComponent(MakeGameObject(true), behaviour));
    // The node is still pending here, since no pass has run since it registered. Removing it
    // leaves key 0 with two empty lists, and the next pass must stop at once on the head linked to
    // itself.
    behaviour.SetEnabled(false);
    manager.RunPass();
    EXPECT_EQ(Calls(), Names{});
}

TEST_F(BehaviourTest, DestroyedManagerLeavesNoNodeLinkedToIt)
{
    TestBehaviour& behaviour = MakeUnattached("b");
    {
        BehaviourManager manager;
        behaviour.updateManager = &manager;
        ASSERT_TRUE(AddComponent(MakeGameObject(true), behaviour));
        // This pass moves the node to the main list, so the destructor is tested on a merged node
        // instead of a pending one.
        manager.RunPass();
        ASSERT_TRUE(behaviour.IsInUpdateList());
    }
    // Leaving the block ran the manager's destructor, which detached the node. The behaviour still
    // counts as registered, so disabling it below calls RemoveFromManager, where the update node
    // has nothing left to unlink.
    EXPECT_FALSE(behaviour.IsInUpdateList());
    // Unregistering after the manager is gone touches nothing freed.
    behaviour.SetEnabled(false);
    EXPECT_EQ(Calls(), Names{"b"});
}
} // namespace

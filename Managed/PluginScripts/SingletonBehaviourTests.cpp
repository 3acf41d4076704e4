// SingletonBehaviour<T> on the engine's own objects: the instance found in the scene or made on a
// game object named after T, ended by the instance's destruction or the application's quit, and
// each T with statics of its own.
#include "Managed/PluginScripts/SingletonBehaviour.h"

#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectQueries.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace Managed::SingletonBehaviourTests
{
using G0 = TorvicGenericParameter<0>*;

// In C++ the test types derive from the definition and so share its code. Their managed parent is
// the closed class, given by the TorvicInstanceBase aliases, and that is the ancestor
// ClosedClassOf looks for.
struct FirstService : SingletonBehaviour<G0>
{
};
struct SecondService : SingletonBehaviour<G0>
{
};
using FirstServiceBase = TorvicInstanceBase<SingletonBehaviour<G0>, FirstService*>;
using SecondServiceBase = TorvicInstanceBase<SingletonBehaviour<G0>, SecondService*>;

// The bodies are empty because the quit and destroy handlers are inherited from the closed base.
TORVIC_CLASS("PluginScriptsTests.dll", FirstService, FirstServiceBase, "", "FirstService", kTorvicTypePublic) {}
TORVIC_CLASS("PluginScriptsTests.dll", SecondService, SecondServiceBase, "", "SecondService", kTorvicTypePublic) {}
} // namespace Managed::SingletonBehaviourTests

namespace SingletonBehaviourTests
{
using namespace Managed;
using Managed::SingletonBehaviourTests::FirstService;
using Managed::SingletonBehaviourTests::SecondService;
using First = SingletonBehaviour<FirstService*>;
using Second = SingletonBehaviour<SecondService*>;

enum class Ending
{
    None,
    Destroyed,
    Quit,
};

// Runs against real engine objects. The singleton table outlives each test, so the entries of both
// types are reset before and after it.
class SingletonBehaviourTest : public MonoBehaviourTest
{
  protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        Forget<FirstService>();
        Forget<SecondService>();
    }
    void TearDown() override
    {
        // The handles are released while the base fixture still stands.
        Forget<FirstService>();
        Forget<SecondService>();
        MonoBehaviourTest::TearDown();
    }
    // Both parts must be reset: with the flag left set, get_Instance would answer null for every
    // later test in the process.
    template <class T> static void Forget()
    {
        SingletonStatics& statics = SingletonBehaviour<T*>::Statics();
        statics.SetInstance(nullptr);
        statics.shuttingDown = false;
    }
    // Loaded components of the class, as the engine's query finds them.
    template <class T> static int32_t Loaded()
    {
        return TorvicArrayLength(VorunEngine::Object::FindObjectsOfType(VorunEngine::TypeOf<T>()));
    }
    static ::MonoBehaviour& Native(System::Object* component)
    {
        // Goes from the managed object to its native component; valid only while the component has
        // not been destroyed.
        return *static_cast<::MonoBehaviour*>(reinterpret_cast<VorunEngine::Object*>(component)->m_CachedPtr);
    }
    // The components of the game object whose script class is the class.
    static int CountOn(::GameObject& gameObject, TorvicClass* klass)
    {
        int count = 0;
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            if (auto* behaviour = dynamic_cast<::MonoBehaviour*>(&gameObject.GetComponentAtIndex(i)))
                count += behaviour->GetClass() == klass ? 1 : 0;
        return count;
    }
    // A component of the class on a game object of the fixture's.
    template <class T> T* PlaceInScene()
    {
        ::GameObject& gameObject = MakeGameObject(true);
        ::MonoBehaviour& behaviour = Make<::MonoBehaviour>();
        // The script class is set before the component is attached, so the component already has
        // its script type when it joins the game object.
        behaviour.AssignScriptClass(TorvicClassOf<T>());
        EXPECT_TRUE(AddComponent(gameObject, behaviour));
        return reinterpret_cast<T*>(behaviour.GetInstance());
    }
    static void End(Ending ending, System::Object* component)
    {
        if (ending == Ending::Destroyed)
            VorunEngine::Object::DestroyImmediate(reinterpret_cast<VorunEngine::Object*>(component));
        else if (ending == Ending::Quit)
        {
            // Sent to every object with no data, as a quit of the application is; the component
            // gets it through its inherited handler.
            MessageData none;
            SendMessageToEveryone(OnApplicationQuitMessage, none);
        }
    }
};

TEST_F(SingletonBehaviourTest, TheInstanceIsFoundOrMadeOnceAndEndsWithDestructionOrQuit)
{
    struct Case
    {
        const char* name;
        bool inScene;
        Ending ending;
    };
    // Two origins, in the scene or made on demand, each with three endings.
    const Case cases[] = {
        {"found, kept", true, Ending::None},           {"made, kept", false, Ending::None},
        {"found, destroyed", true, Ending::Destroyed}, {"made, destroyed", false, Ending::Destroyed},
        {"found, quit", true, Ending::Quit},           {"made, quit", false, Ending::Quit},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A case that ended the singleton leaves shuttingDown set, which would turn each following
        // case into null answers.
        Forget<FirstService>();
        FirstService* placed = c.inScene ? PlaceInScene<FirstService>() : nullptr;
        ASSERT_EQ(Loaded<FirstService>(), c.inScene ? 1 : 0);
        // True even when a component was placed: IsInstanceNull looks only at the stored instance
        // and does not search the scene. Only get_Instance stores one.
        EXPECT_TRUE(First::IsInstanceNull());

        FirstService* instance = First::get_Instance();
        ASSERT_NE(instance, nullptr);
        // A game object Instance made, which the fixture does not know.
        VorunEngine::GameObject* made = c.inScene ? nullptr : instance->get_gameObject();
        if (c.inScene)
            EXPECT_EQ(instance, placed) << "the scene's own, nothing made";
        else
        {
            ::GameObject& native = *static_cast<::GameObject*>(made->m_CachedPtr);
            EXPECT_EQ(std::string(native.GetName()), "FirstService");
            EXPECT_EQ(CountOn(native, TorvicClassOf<FirstService>()), 1);
        }
        EXPECT_EQ(Loaded<FirstService>(), 1);
        EXPECT_EQ(First::get_Instance(), instance) << "the stored one";
        EXPECT_TRUE(First::HasInstance());
        EXPECT_FALSE(First::IsInstanceNull());

        End(c.ending, instance);
        const bool ended = c.ending != Ending::None;
        EXPECT_EQ(First::Statics().shuttingDown, ended);
        EXPECT_EQ(First::HasInstance(), !ended);
        // After a quit the component is still loaded, yet the accessor answers null: the flag
        // decides, not the object's existence. The count below stays 1 then, and is 0 after
        // destruction.
        EXPECT_EQ(First::get_Instance(), ended ? nullptr : instance);
        EXPECT_EQ(Loaded<FirstService>(), c.ending == Ending::Destroyed ? 0 : 1) << "nothing made once ended";
        // A made game object is destroyed whole, since it remains even when its component is
        // already gone. For a placed one only the component is removed, unless the case has done
        // so, as the game object is the fixture's.
        if (made != nullptr)
            VorunEngine::Object::DestroyImmediate(made);
        else if (c.ending != Ending::Destroyed)
            VorunEngine::Object::DestroyImmediate(instance);
    }
}

TEST_F(SingletonBehaviourTest, EachTypeKeepsItsOwnInstanceAndFlag)
{
    FirstService* placed = PlaceInScene<FirstService>();
    // The two types take different paths: the first finds the placed component, while the second
    // finds nothing of its class and makes one.
    FirstService* first = First::get_Instance();
    SecondService* second = Second::get_Instance();
    EXPECT_EQ(first, placed);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(reinterpret_cast<void*>(second), reinterpret_cast<void*>(first));
    EXPECT_EQ(std::string(Native(second).GetGameObjectPtr()->GetName()), "SecondService");
    EXPECT_EQ(Loaded<FirstService>(), 1);
    EXPECT_EQ(Loaded<SecondService>(), 1);

    // Destroying the component alone is enough to run OnDestroy and end its singleton.
    VorunEngine::Object::DestroyImmediate(first);
    EXPECT_TRUE(First::Statics().shuttingDown);
    EXPECT_EQ(First::get_Instance(), nullptr);
    EXPECT_FALSE(Second::Statics().shuttingDown) << "the other type's flag is its own";
    EXPECT_EQ(Second::get_Instance(), second);
    EXPECT_EQ(Loaded<SecondService>(), 1);

    // The definition's statics, which name no type, are neither.
    EXPECT_EQ(SingletonBehaviour<TorvicGenericParameter<0>*>::get_Instance(), nullptr);
    // Here the whole game object is destroyed, and the component on it still gets OnDestroy, so
    // the singleton ends this way as well.
    VorunEngine::Object::DestroyImmediate(second->get_gameObject());
    EXPECT_TRUE(Second::Statics().shuttingDown);
}
} // namespace SingletonBehaviourTests

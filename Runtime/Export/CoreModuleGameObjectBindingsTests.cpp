// The core module's compiled handle, game object and component classes over the real internal
// calls, called as scripts call them.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;
using BehaviourList = Managed::System::Collections::Generic::List<Api::Behaviour*>;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
// The characters are copied into the returned string before the temporary core string is
// destroyed.
std::string Utf8(TorvicString* text) { return ScriptingStringToCore(text).c_str(); }

// The class of the managed exception the call raised, or "".
template <class F> std::string Raised(F&& body)
{
    // Only managed exceptions are turned into a name; a different C++ exception passes through and
    // fails the test. The name has no namespace, so tests compare with "NullReferenceException"
    // and not "System.NullReferenceException".
    try
    {
        body();
    }
    catch (const TorvicManagedException& exception)
    {
        return exception.GetObject()->klass->name;
    }
    return "";
}

// Joins the two sides of each object for the tests: Handle and Instance give the managed view of
// native objects, while New and AdoptNative hand natives made from managed code to the fixture's
// ownership.
class CoreModuleGameObjectBindingsTest : public BindingTest
{
  protected:
    template <class T> static T* Handle(Object& object) { return reinterpret_cast<T*>(Wrapper(object)); }
    // A script's managed object is taken from the behaviour itself, so results can be compared
    // with it by pointer.
    static Api::Behaviour* Instance(MonoBehaviour& behaviour)
    {
        return reinterpret_cast<Api::Behaviour*>(behaviour.GetInstance());
    }
    static Managed::System::Type* ScriptType(const char* name)
    {
        return reinterpret_cast<Managed::System::Type*>(SystemTypeOf(LoggingScriptClass(name)));
    }
    // `new GameObject(name, types)` as a script writes it; the native objects belong to the test.
    template <class... A> Api::GameObject* New(A... arguments)
    {
        // Allocation and construction are separate steps, so the managed pointer is still at hand
        // if the constructor throws.
        auto* managed = reinterpret_cast<Api::GameObject*>(torvic_object_new(TorvicClassOf<Api::GameObject>()));
        try
        {
            managed->Construct(arguments...);
        }
        catch (const TorvicManagedException&)
        {
            // A constructor can throw after its native object exists, as with a null type array,
            // so that object is adopted before the exception goes on.
            AdoptNative(managed);
            throw;
        }
        AdoptNative(managed);
        return managed;
    }
    void AdoptNative(Api::GameObject* managed)
    {
        auto* native = static_cast<GameObject*>(managed->m_CachedPtr);
        // The pointer is still null if construction failed before a native object was made, and
        // then there is nothing to adopt.
        if (native == nullptr)
            return;
        Adopt(*native);
        // Components are adopted one by one beside their game object, including those the
        // constructor added from its type list.
        for (size_t i = 0; i < native->GetComponentCount(); ++i)
            Adopt(native->GetComponentAtIndex(i));
    }
    // The count comes from the caller because a list's array can be longer than its used part; a
    // test may read just the used part or the cleared tail as well. It must not exceed the array's
    // length.
    static std::vector<Api::Behaviour*> Elements(TorvicArrayOf<Api::Behaviour*>* array, int32_t count)
    {
        std::vector<Api::Behaviour*> elements;
        for (int32_t i = 0; i < count; ++i)
            elements.push_back(TorvicArrayAt(array, i));
        return elements;
    }
};

TEST_F(CoreModuleGameObjectBindingsTest, AManagedGameObjectStandsForItsNativeObjectUntilDestroyed)
{
    Api::GameObject* made = New(Text("made"));
    auto* native = static_cast<GameObject*>(made->m_CachedPtr);
    ASSERT_NE(native, nullptr);
    // Find returns the very same managed object, not a second wrapper around the native one.
    EXPECT_EQ(Api::GameObject::Find(Text("made")), made);
    EXPECT_EQ(Utf8(made->get_name()), "made");
    made->set_name(Text("renamed"));
    EXPECT_STREQ(native->GetName(), "renamed");
    EXPECT_EQ(Utf8(TorvicCallVirtual<&Managed::System::Object::ToString>(made)), "renamed (VorunEngine.GameObject)");
    made->set_hideFlags(Api::HideFlags::HideAndDontSave);
    EXPECT_EQ(native->GetHideFlags(), 61);
    EXPECT_EQ(made->GetInstanceID(), native->GetInstanceID());
    EXPECT_TRUE(Api::Object::op_Implicit(made));
    Api::Component* transform = made->get_transform();
    ASSERT_NE(transform, nullptr) << "every new game object has a transform";
    // A query for the base class matches every component, so it returns the first one, which is
    // the transform.
    EXPECT_EQ(made->GetComponent<Api::Component>(), transform);
    EXPECT_EQ(transform->GetComponent<Api::Component>(), transform);
    EXPECT_EQ(transform->get_gameObject(), made);
    EXPECT_EQ(Utf8(New()->get_name()), "New Game Object");

    // Destruction leaves the managed object allocated but without its native side. From here on it
    // converts to false, equals null through both the operator and the virtual Equals, and reports
    // instance ID 0, while calls that need the native object raise.
    Api::Object::DestroyImmediate(made);
    EXPECT_FALSE(Api::Object::op_Implicit(made));
    EXPECT_TRUE(Api::Object::op_Equality(made, nullptr));
    EXPECT_TRUE(TorvicCallVirtual<&Managed::System::Object::Equals>(made, nullptr));
    EXPECT_EQ(made->GetInstanceID(), 0);
    EXPECT_EQ(Raised([&] { made->get_name(); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { made->GetComponent<Api::Component>(); }), "NullReferenceException");
    // The two failures differ: a destroyed original raises NullReferenceException, and a null
    // argument raises ArgumentException.
    EXPECT_EQ(Raised([&] { Api::Object::Instantiate<Api::GameObject>(made); }), "NullReferenceException");
    EXPECT_EQ(Raised([] { Api::Object::Instantiate(static_cast<Api::Object*>(nullptr)); }), "ArgumentException");
}

TEST_F(CoreModuleGameObjectBindingsTest, InstantiationAtAPlacePositionsTheCloneAndRefusesScriptableObjects)
{
    Api::GameObject* original = New(Text("original"));
    Api::GameObject* clone = Api::Object::Instantiate(original, Api::Vector3{1, 2, 3}, Api::Quaternion{0, 0, 0, 1});
    ASSERT_NE(clone, nullptr);
    // The engine made this clone without going through New, so it has to be adopted by hand.
    AdoptNative(clone);
    EXPECT_EQ(Utf8(clone->get_name()), "original(Clone)");
    auto* native = static_cast<GameObject*>(clone->m_CachedPtr);
    ASSERT_NE(native, nullptr);
    const Vector3f position = native->QueryTransform()->GetPosition();
    EXPECT_EQ(position, Vector3f(1, 2, 3));

    auto* asset = reinterpret_cast<Api::Object*>(ScriptingObjectNew(SettingsAssetClass()));
    EXPECT_EQ(Raised(
                  [&] {
                      Api::Object::Instantiate(asset, Api::Vector3{0, 0, 0}, Api::Quaternion{0, 0, 0, 1});
                  }),
              "ArgumentException");
}

TEST_F(CoreModuleGameObjectBindingsTest, AGameObjectMadeWithTypesSkipsOnesItCannotAdd)
{
    TorvicArrayOf<Managed::System::Type*>* types =
        Managed::System::Collections::Generic::TorvicNewArrayOf<Managed::System::Type*>(2);
    // The unusable type comes first, so finding the script afterwards proves that the loop carried
    // on past the failure.
    TorvicArrayAt(types, 0) = reinterpret_cast<Managed::System::Type*>(SystemTypeOf(SettingsAssetClass()));
    TorvicArrayAt(types, 1) = ScriptType("LoggingScript");
    LogCapture log;
    Api::GameObject* made = New(Text("typed"), types);
    EXPECT_EQ(log.CountMessage("AddComponent asking for \"SettingsAsset\" which is not a Vorun engine type."), 1u);
    EXPECT_NE(made->GetComponent(ScriptType("LoggingScript")), nullptr) << "the next type was added";

    // The cast gives the null an array type; a bare nullptr would be deduced as its own type by
    // New. The constructor throws late, and New adopts the partly built object, which Find can
    // still see.
    EXPECT_EQ(Raised([&] { New(Text("untyped"), static_cast<TorvicArrayOf<Managed::System::Type*>*>(nullptr)); }),
              "NullReferenceException");
    EXPECT_NE(Api::GameObject::Find(Text("untyped")), nullptr) << "raised after the game object existed";
}

// The root is active and holds two scripts, and its child is inactive and holds a third. The
// expected results below follow from this layout and from the order in which the scripts were
// made.
TEST_F(CoreModuleGameObjectBindingsTest, TypedQueriesFindTheFirstMatchAndFillListsInPlace)
{
    GameObject& root = MakeChild("root", nullptr);
    GameObject& child = MakeChild("child", &root, false);
    MonoBehaviour& first = MakeScript(root);
    MonoBehaviour& second = MakeScript(root);
    MonoBehaviour& inactive = MakeScript(child);
    auto* rootHandle = Handle<Api::GameObject>(root);

    // GetComponent ignores the active state: the script on the inactive child is found.
    EXPECT_EQ(Handle<Api::GameObject>(child)->GetComponent<Api::Behaviour>(), Instance(inactive));
    EXPECT_EQ(rootHandle->GetComponent<Api::Behaviour>(), Instance(first));
    GameObject& bare = MakeChild("bare", nullptr);
    EXPECT_EQ(Handle<Api::GameObject>(bare)->GetComponent<Api::Behaviour>(), nullptr) << "absent: null, no cast";
    EXPECT_EQ(Handle<Api::Component>(*bare.QueryTransform())->GetComponent<Api::Behaviour>(), nullptr);

    // Inactive children only when asked; the start is always searched.
    EXPECT_EQ(rootHandle->GetComponentInChildren<Api::Behaviour>(), Instance(first));
    EXPECT_EQ(Handle<Api::GameObject>(child)->GetComponentInChildren<Api::Behaviour>(), Instance(inactive));
    // Without an argument the inactive child is left out, giving two matches; passing true below
    // brings its script in and gives three.
    TorvicArrayOf<Api::Behaviour*>* active = rootHandle->GetComponentsInChildren<Api::Behaviour>();
    EXPECT_EQ(Elements(active, TorvicArrayLength(active)),
              (std::vector<Api::Behaviour*>{Instance(first), Instance(second)}));
    // The array's own class must be an array of the type asked for, not of some base class, since
    // managed code sees that class.
    EXPECT_EQ(reinterpret_cast<TorvicObject*>(active)->klass,
              torvic_array_class_get(TorvicClassOf<Api::Behaviour>(), 1));
    EXPECT_EQ(TorvicArrayLength(rootHandle->GetComponentsInChildren<Api::Behaviour>(true)), 3);
    // The climb starts at the leaf, which has no script, passes over the inactive child and ends
    // at the root's first script.
    GameObject& leaf = MakeChild("leaf", &child);
    EXPECT_EQ(Handle<Api::GameObject>(leaf)->GetComponentInParent<Api::Behaviour>(), Instance(first))
        << "the inactive parent is skipped on the way up";

    // The list starts full with four entries. Two matches overwrite slots 0 and 1, slots 2 and 3
    // are set to null so that they hold no stale references, and the array is kept because it is
    // large enough.
    BehaviourList* large = BehaviourList::New(4);
    for (int i = 0; i < 4; ++i)
        large->Add(Instance(inactive));
    TorvicArray* kept = large->_items;
    const int32_t version = large->_version;
    rootHandle->GetComponents<Api::Behaviour>(large);
    EXPECT_EQ(large->_items, kept);
    EXPECT_EQ(large->_size, 2);
    // The version moves once for the whole fill, not once per element.
    EXPECT_EQ(large->_version, version + 1);
    EXPECT_EQ(Elements(large->Items(), 4),
              (std::vector<Api::Behaviour*>{Instance(first), Instance(second), nullptr, nullptr}));
    // One slot can't hold two matches, so the array is replaced. The query starts from the second
    // script yet lists the first as well, because it covers the whole game object.
    BehaviourList* small = BehaviourList::New(1);
    Instance(second)->GetComponents<Api::Behaviour>(small);
    EXPECT_EQ(TorvicArrayLength(small->Items()), 2) << "a new array of exactly the matches";
    // Three matches outgrow the two slots, and the earlier contents are replaced, not appended to.
    rootHandle->GetComponentsInChildren<Api::Behaviour>(true, small);
    EXPECT_EQ(Elements(small->Items(), small->_size),
              (std::vector<Api::Behaviour*>{Instance(first), Instance(second), Instance(inactive)}));
}
} // namespace

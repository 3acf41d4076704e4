/*
 * Sets up the object model once for the whole test run and cleans it up at the end. A small
 * requirement table goes into the module registry first, then the test classes are registered
 * under the names that the tests look up. The component classes share one hook body that appends
 * the registered name to a process-wide log, from which tests read the order of creation. Leftover
 * game objects are destroyed by id, components before their owner.
 */
#include "Runtime/Misc/ComponentAddition/ComponentAdditionTestClasses.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"

#include <gtest/gtest.h>

namespace
{
// Ids far above the player's classes.
constexpr PersistentTypeID kFirstTestClassID = 920000;

// Entries of classes that are not registered are skipped.
ModuleClassPair g_Pairs[] = {
    {&TestCollider::s_RuntimeType, &Transform::s_RuntimeType},
    {&TestMeshFilter::s_RuntimeType, &Transform::s_RuntimeType},
    {&NeedsCollider::s_RuntimeType, &TestCollider::s_RuntimeType},
    {&TopOfChain::s_RuntimeType, &MiddleOfChain::s_RuntimeType},
    {&MiddleOfChain::s_RuntimeType, &BottomOfChain::s_RuntimeType},
    {&NeedsFilterAndText::s_RuntimeType, &TestMeshFilter::s_RuntimeType},
    {&NeedsFilterAndText::s_RuntimeType, &TestTextMesh::s_RuntimeType},
    {&TestAsset::s_RuntimeType, &Transform::s_RuntimeType},
};
// The entry count comes from the array, 8 at present, so a new row needs no second edit. The table
// must keep static storage, since the registry is given its address.
const ModuleClassPairTable g_Table{g_Pairs, sizeof(g_Pairs) / sizeof(g_Pairs[0])};

class ComponentAdditionEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        GetModuleRegistry().classTables.push_back(&g_Table);
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterMonoBehaviourClass(registry);
                RegisterMonoScriptClass(registry);
                REGISTER_CLASS(TestMeshFilter);
                REGISTER_CLASS(TestTextMesh);
                REGISTER_CLASS(TestMeshRenderer);
                REGISTER_CLASS(TestCollider);
                REGISTER_CLASS(TestBoxCollider);
                REGISTER_CLASS(TestSphereCollider);
                REGISTER_CLASS(NeedsCollider);
                REGISTER_CLASS(TopOfChain);
                REGISTER_CLASS(MiddleOfChain);
                REGISTER_CLASS(BottomOfChain);
                REGISTER_CLASS(NeedsFilterAndText);
                REGISTER_CLASS(TestAsset);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// GoogleTest takes ownership of the environment, so nothing here deletes it. Registration happens
// during static initialisation, ahead of RUN_ALL_TESTS, which runs SetUp before the first test and
// TearDown after the last.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ComponentAdditionEnvironment);
} // namespace

// Name is both the registered class name and the logged text, so the two always agree. Offset must
// be unique: 4 gives TestCollider the id 920004. The hook ignores other modes. TestAsset is
// implemented without this macro because it declares no such hook.
#define VORUN_IMPLEMENT_TEST_COMPONENT(Class, Base, Name, Offset, Flags)                                               \
    IMPLEMENT_OBJECT_CLASS_FULL(Class, Base, Name, "", "Core", kFirstTestClassID + (Offset), Flags, TypeCallbacks{})   \
    void Class::OnCreatedOrLoaded(int32_t mode)                                                                        \
    {                                                                                                                  \
        if (mode == kAddedComponentToGameObject)                                                                       \
            GetAddedComponentLog().push_back(Name);                                                                    \
    }

VORUN_IMPLEMENT_TEST_COMPONENT(TestMeshFilter, Vorun::Component, "MeshFilter", 1, kClassFlagsNone)
VORUN_IMPLEMENT_TEST_COMPONENT(TestTextMesh, Vorun::Component, "TextMesh", 2, kClassFlagsNone)
VORUN_IMPLEMENT_TEST_COMPONENT(TestMeshRenderer, Vorun::Component, "MeshRenderer", 3, kClassFlagsNone)
VORUN_IMPLEMENT_TEST_COMPONENT(TestCollider, Vorun::Component, "Collider", 4, kClassAbstract)
VORUN_IMPLEMENT_TEST_COMPONENT(TestBoxCollider, TestCollider, "BoxCollider", 5, kClassFlagsNone)
VORUN_IMPLEMENT_TEST_COMPONENT(TestSphereCollider, TestCollider, "SphereCollider", 6, kClassFlagsNone)
VORUN_IMPLEMENT_TEST_COMPONENT(NeedsCollider, Vorun::Component, "NeedsCollider", 7, kClassFlagsNone)
VORUN_IMPLEMENT_TEST_COMPONENT(TopOfChain, Vorun::Component, "TopOfChain", 8, kClassFlagsNone)
VORUN_IMPLEMENT_TEST_COMPONENT(MiddleOfChain, Vorun::Component, "MiddleOfChain", 9, kClassFlagsNone)
VORUN_IMPLEMENT_TEST_COMPONENT(BottomOfChain, Vorun::Component, "BottomOfChain", 10, kClassFlagsNone)
VORUN_IMPLEMENT_TEST_COMPONENT(NeedsFilterAndText, Vorun::Component, "NeedsFilterAndText", 11, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(TestAsset, EditorExtension, "Core", kFirstTestClassID + 12, kClassFlagsNone)

std::vector<std::string>& GetAddedComponentLog()
{
    // Constructed on the first call; later calls return the same vector, so clearing it through
    // the reference clears it for everyone.
    static std::vector<std::string> log;
    return log;
}

void DestroyTestGameObjects(const std::vector<InstanceID>& gameObjects)
{
    for (InstanceID id : gameObjects)
    {
        // An object that a test has already destroyed is no longer found by its id and is skipped.
        Object* object = LookUpRegistered(id);
        if (object == nullptr)
            continue;
        // The cast is unchecked: each id passed in must belong to a game object.
        GameObject& gameObject = *static_cast<GameObject*>(object);
        // The count is read afresh on each pass. With three components the indices removed are 2,
        // 1 and 0, so no remaining component shifts.
        while (gameObject.GetComponentCount() > 0)
        {
            // The pointer is fetched before the removal, because afterwards this index no longer
            // reaches the component.
            Object* component = &gameObject.GetComponentAtIndex(gameObject.GetComponentCount() - 1);
            GameObject::RemoveComponentAtIndex(gameObject, gameObject.GetComponentCount() - 1);
            DestroySingleObject(component);
        }
        DestroySingleObject(object);
    }
}

/*
 * Exercises adding components to game objects by type, by name, through the inner adder and
 * without checks. Refusals are compared by their exact message and must leave the component count
 * as it was; successes are compared by component order, by the shared creation log or by the
 * transform links. The fixture empties that log before each test and afterwards destroys the game
 * objects whose ids were recorded. A test that creates a game object without the fixture's helper
 * must record the id itself.
 */
#include "Runtime/Misc/ComponentAddition/ComponentAddition.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/ComponentAddition/ComponentAdditionTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ComponentAdditionTest : public testing::Test
{
  protected:
    // The log outlives a single test, so entries from an earlier one would otherwise break the
    // exact comparisons.
    void SetUp() override { GetAddedComponentLog().clear(); }
    void TearDown() override { DestroyTestGameObjects(m_Made); }

    // An active game object with a transform.
    GameObject& MakeGameObject(const char* name)
    {
        GameObject& gameObject = CreateGameObject(EngineString(name), "Transform", nullptr);
        // Recorded at once, so that TearDown still destroys the object when a later ASSERT leaves
        // the test early.
        m_Made.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    // Gives the registered names in index order, so TestMeshRenderer appears as "MeshRenderer".
    // Comparing the whole vector checks the order and the absence of extra components as well.
    static std::vector<std::string> ComponentClassNames(const GameObject& gameObject)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            names.push_back(gameObject.GetComponentAtIndex(i).GetTypeDescriptor()->className);
        return names;
    }

    std::vector<InstanceID> m_Made;
};

// One refused addition: what the game object already holds, the class to ask for and the exact
// error text. Existing components are given by registered name, the refused class by a function
// that returns its type.
struct RefusalCase
{
    const char* label;
    // Added before the refused one.
    std::vector<const char*> existing;
    const RuntimeType* (*refused)();
    const char* message;
};
} // namespace

TEST_F(ComponentAdditionTest, RefusalsGiveTheirMessageAndAddNothing)
{
    // The two conflict cases differ in wording: "existing" appears when the other component is
    // already on the object. For NeedsFilterAndText neither class is present; its requirements
    // clash with each other. NeedsCollider fails because its requirement is abstract, and the
    // message lists the concrete classes to choose from.
    const RefusalCase cases[] = {
        {"not a component",
         {},
         &TestAsset::GetClassType,
         "Can't add component because 'TestAsset' is not derived from Component."},
        {"conflict with an existing component",
         {"MeshFilter"},
         &TestTextMesh::GetClassType,
         "Can't add component 'TextMesh' to Node because it conflicts with the existing 'MeshFilter' derived "
         "component!"},
        {"conflict between two requirements",
         {},
         &NeedsFilterAndText::GetClassType,
         "Can't add component 'TextMesh' to Node because it conflicts with the 'MeshFilter' derived component!"},
        {"already added",
         {"MeshRenderer"},
         &TestMeshRenderer::GetClassType,
         "Can't add component 'MeshRenderer' to Node because such a component is already added to the game object!"},
        {"abstract",
         {},
         &TestCollider::GetClassType,
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from "
         "'Collider' instead."},
        {"abstract requirement",
         {},
         &NeedsCollider::GetClassType,
         "Adding component failed. Add required component of type 'BoxCollider' or 'SphereCollider' to the game "
         "object 'Node' first."},
    };
    // Each case gets a fresh game object, so components cannot carry over. Its name must stay
    // "Node", since the expected messages contain it.
    for (const RefusalCase& refusal : cases)
    {
        SCOPED_TRACE(refusal.label);
        GameObject& gameObject = MakeGameObject("Node");
        for (const char* name : refusal.existing)
            ASSERT_NE(AddComponentByName(gameObject, name, nullptr), nullptr);
        // Taken after the existing components are in place: 2 for the "already added" case, the
        // transform and one MeshRenderer. A requirement left behind by a failed addition would
        // raise the later count.
        const size_t before = gameObject.GetComponentCount();

        EngineString error;
        EXPECT_EQ(AddComponent(gameObject, refusal.refused(), nullptr, &error), nullptr);
        EXPECT_STREQ(error.c_str(), refusal.message);
        EXPECT_EQ(gameObject.GetComponentCount(), before);
        // Without an error string the refusal is silent.
        LogCapture log;
        // The same request is repeated on the same object, which works because the first refusal
        // changed nothing.
        EXPECT_EQ(AddComponent(gameObject, refusal.refused(), nullptr, nullptr), nullptr);
        EXPECT_EQ(log.GetCount(), 0u);
    }
}

TEST_F(ComponentAdditionTest, GameObjectBeingDestroyedIsRefusedBeforeAnyOtherCheck)
{
    GameObject& gameObject = MakeGameObject("Node");
    gameObject.PrepareForDestruction();
    EngineString error;
    // TestAsset would be refused anyway for not being a component. Getting the destruction message
    // instead shows which check comes first.
    EXPECT_EQ(AddComponent(gameObject, TestAsset::GetClassType(), nullptr, &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component to object that is being destroyed.");
}

TEST_F(ComponentAdditionTest, GeneratedPrefabIsRefused)
{
    GameObject& gameObject = MakeGameObject("Prefab");
    gameObject.SetHideFlags(8);
    Object::SetIsPersistent(&gameObject, true);
    EngineString error;
    EXPECT_EQ(AddComponent(gameObject, TestMeshRenderer::GetClassType(), nullptr, &error), nullptr);
    // The checks above and below are EXPECT, not ASSERT, so this reset runs even if the addition
    // was wrongly accepted, and TearDown meets a non-persistent object.
    Object::SetIsPersistent(&gameObject, false);
    EXPECT_STREQ(error.c_str(), "Can't add component 'MeshRenderer' to Prefab because the game object is a generated "
                                "prefab and can only be modified through an AssetPostprocessor.");
}

TEST_F(ComponentAdditionTest, RequiredClassesAreCreatedDeepestFirstAndTheRequestedOneIsReturned)
{
    GameObject& gameObject = MakeGameObject("Node");
    EngineString error;
    Vorun::Component* added = AddComponent(gameObject, TopOfChain::GetClassType(), nullptr, &error);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(added->GetTypeDescriptor(), TopOfChain::GetClassType());
    // TopOfChain needs MiddleOfChain, which needs BottomOfChain, so the hooks run from the bottom
    // up. The log shows the order of the hooks, the next check the order of the stored components.
    EXPECT_EQ(GetAddedComponentLog(), (std::vector<std::string>{"BottomOfChain", "MiddleOfChain", "TopOfChain"}));
    EXPECT_EQ(ComponentClassNames(gameObject),
              (std::vector<std::string>{"Transform", "BottomOfChain", "MiddleOfChain", "TopOfChain"}));

    // Requirements already present are not added again.
    GameObject& other = MakeGameObject("Other");
    // This call leaves Transform, BottomOfChain and MiddleOfChain. The next one then appends
    // TopOfChain alone, giving the same list as the single call above.
    ASSERT_NE(AddComponent(other, MiddleOfChain::GetClassType(), nullptr, nullptr), nullptr);
    ASSERT_NE(AddComponent(other, TopOfChain::GetClassType(), nullptr, nullptr), nullptr);
    EXPECT_EQ(ComponentClassNames(other),
              (std::vector<std::string>{"Transform", "BottomOfChain", "MiddleOfChain", "TopOfChain"}));
}

TEST_F(ComponentAdditionTest, ClassesAllowedSeveralTimesMayBeAddedTwice)
{
    GameObject& gameObject = MakeGameObject("Node");
    EXPECT_NE(AddComponent(gameObject, TestBoxCollider::GetClassType(), nullptr, nullptr), nullptr);
    EXPECT_NE(AddComponent(gameObject, TestBoxCollider::GetClassType(), nullptr, nullptr), nullptr);
    // The transform and two box colliders.
    EXPECT_EQ(gameObject.GetComponentCount(), 3u);
}

TEST_F(ComponentAdditionTest, RectTransformReplacesTransformKeepingParentAndChildren)
{
    GameObject& parent = MakeGameObject("Parent");
    GameObject& node = MakeGameObject("Node");
    GameObject& child = MakeGameObject("Child");
    // Node is placed in the middle, with a link above and one below, so the replacement has both
    // to carry over.
    ASSERT_TRUE(node.QueryTransform()->SetParent(parent.QueryTransform(), Transform::kLocalPositionStays));
    ASSERT_TRUE(child.QueryTransform()->SetParent(node.QueryTransform(), Transform::kLocalPositionStays));

    EngineString error;
    Vorun::Component* added = AddComponent(node, RectTransform::GetClassType(), nullptr, &error);
    ASSERT_NE(added, nullptr) << error.c_str();
    // The new component is itself the node's transform, and a count of 1 shows that the old one
    // was replaced rather than kept beside it.
    EXPECT_EQ(node.QueryTransform(), added);
    EXPECT_EQ(node.GetComponentCount(), 1u);
    Transform& rect = *node.QueryTransform();
    EXPECT_EQ(rect.GetParent(), parent.QueryTransform());
    ASSERT_EQ(rect.GetChildCount(), 1u);
    EXPECT_EQ(&rect.GetChild(0), child.QueryTransform());
    // The child's own link must lead to the new transform too; checking the node's child list
    // alone would miss a stale parent pointer.
    EXPECT_EQ(child.QueryTransform()->GetParent(), &rect);
}

TEST_F(ComponentAdditionTest, ASecondPlainTransformIsRefusedByTheAdder)
{
    GameObject& gameObject = MakeGameObject("Node");
    EngineString error;
    // Calls the inner adder directly, so the refusal is shown to come from there.
    EXPECT_EQ(AddComponentInternal(gameObject, Transform::GetClassType(), nullptr, nullptr, &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add a Transform component because one is already added.");
}

TEST_F(ComponentAdditionTest, NamesWithAndWithoutTheEnginePrefixNameOneClass)
{
    GameObject& gameObject = MakeGameObject("Node");
    // Both additions can succeed on one object because BoxCollider may be present several times.
    Vorun::Component* prefixed = AddComponentByName(gameObject, "VorunEngine.BoxCollider", nullptr);
    Vorun::Component* plain = AddComponentByName(gameObject, "BoxCollider", nullptr);
    ASSERT_NE(prefixed, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(prefixed->GetTypeDescriptor(), plain->GetTypeDescriptor());

    EngineString error;
    EXPECT_EQ(AddComponentByName(gameObject, "NoSuchThing", &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component because class 'NoSuchThing' doesn't exist!");
    // This name is registered, so the lookup succeeds and the refusal is about the base class. The
    // exact match also shows that the earlier text in the reused string was replaced, not appended
    // to.
    EXPECT_EQ(AddComponentByName(gameObject, "TestAsset", &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component because 'TestAsset' is not derived from Component.");
}

TEST_F(ComponentAdditionTest, CreatingWithNamesLogsEachFailure)
{
    LogCapture log;
    // The first MeshRenderer is added, "Missing" is unknown and the second MeshRenderer is a
    // duplicate. A failure does not end the list, hence two log entries and two components.
    GameObject& gameObject =
        CreateGameObject(EngineString("Made"), "Transform", "MeshRenderer", "Missing", "MeshRenderer", nullptr);
    m_Made.push_back(gameObject.GetInstanceID());
    EXPECT_TRUE(gameObject.IsActive());
    EXPECT_STREQ(gameObject.GetName(), "Made");
    EXPECT_EQ(ComponentClassNames(gameObject), (std::vector<std::string>{"Transform", "MeshRenderer"}));
    EXPECT_EQ(log.GetCount(), 2u);
    EXPECT_TRUE(log.Contains("Can't add component because class 'Missing' doesn't exist!"));
    EXPECT_TRUE(log.Contains(
        "Can't add component 'MeshRenderer' to Made because such a component is already added to the game object!"));

    GameObject& hidden = CreateGameObjectWithHideFlags(EngineString("Hidden"), false, 1, "Transform", nullptr);
    m_Made.push_back(hidden.GetInstanceID());
    EXPECT_FALSE(hidden.IsActive());
    EXPECT_EQ(hidden.GetHideFlags(), 1);
    EXPECT_EQ(hidden.GetComponentCount(), 1u);
}

TEST_F(ComponentAdditionTest, UncheckedAdditionCreatesAndPlacesTheComponent)
{
    GameObject& gameObject = MakeGameObject("Node");
    Vorun::Component* added = AddComponentUnchecked(gameObject, TestMeshRenderer::GetClassType());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetGameObjectPtr(), &gameObject);
    // The transform is not a test component and writes nothing to the log, so exactly one entry is
    // expected.
    EXPECT_EQ(GetAddedComponentLog(), std::vector<std::string>{"MeshRenderer"});
}

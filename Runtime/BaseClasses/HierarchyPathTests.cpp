/*
 * Checks hierarchy paths and the transform lookup on a three-level tree of real objects. Every
 * object comes from one fixture helper that records its id, and teardown destroys what was
 * recorded. A node gets its name and transform before it is linked to a parent, because the
 * linking goes through the transforms of both.
 */
#include "Runtime/BaseClasses/HierarchyPath.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class HierarchyPathTest : public testing::Test
{
  protected:
    void TearDown() override { DestroyMadeObjects(m_Made); }

    template <typename T> T& Make()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        // The id is recorded at once, so the object is cleaned up even when a later expectation
        // fails.
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }
    // A parent must already have a transform, as nodes made here do; null makes a root.
    GameObject& MakeNode(const char* name, GameObject* parent = nullptr)
    {
        GameObject& gameObject = Make<GameObject>();
        gameObject.SetName(name);
        gameObject.OnCreatedOrLoaded(0);
        EXPECT_TRUE(AddComponent(gameObject, Make<Transform>()));
        if (parent != nullptr)
            gameObject.QueryTransform()->SetParent(parent->QueryTransform());
        return gameObject;
    }

    std::vector<InstanceID> m_Made;
};

TEST_F(HierarchyPathTest, PathsGoFromTheRootDownAndOnlyObjectsInAHierarchyHaveOne)
{
    GameObject& tree = MakeNode("Tree");
    GameObject& branch = MakeNode("Branch", &tree);
    GameObject& leaf = MakeNode("Leaf", &branch);
    Transform* leafTransform = leaf.QueryTransform();
    EXPECT_STREQ(GetHierarchyPath(&leaf).c_str(), "Tree/Branch/Leaf");
    EXPECT_STREQ(GetHierarchyPath(leafTransform).c_str(), "Tree/Branch/Leaf") << "a component: its object's path";
    EXPECT_STREQ(GetHierarchyPath(&tree).c_str(), "Tree");
    EXPECT_STREQ(GetHierarchyPathMessage(&leaf).c_str(), "Scene hierarchy path \"Tree/Branch/Leaf\"");

    // An object that is neither a game object nor a component has no transform, which must give an
    // empty path and an empty message.
    TestTexture& asset = Make<TestTexture>();
    EXPECT_STREQ(GetHierarchyPath(&asset).c_str(), "");
    EXPECT_STREQ(GetHierarchyPathMessage(&asset).c_str(), "") << "no text for an object without a path";
    EXPECT_EQ(GetTransformOfObject(&asset), nullptr);
    EXPECT_EQ(GetTransformOfObject(nullptr), nullptr);
    EXPECT_EQ(GetTransformOfObject(leafTransform), leafTransform);
}
} // namespace

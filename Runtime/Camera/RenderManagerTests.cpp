#include "Runtime/Camera/RenderManager.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/Camera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A behaviour with a render-object node; its message runs a hook so a test can act from inside it.
class RenderObjectTestBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(RenderObjectTestBehaviour)
  public:
    explicit RenderObjectTestBehaviour(MemLabelId label) : Behaviour(label), renderObjectNode(this) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}

    std::string name;
    std::function<void()> onRenderObject;
    BehaviourListNode renderObjectNode;
};

IMPLEMENT_OBJECT_CLASS(RenderObjectTestBehaviour, Behaviour, "Core", 931001, kClassFlagsNone)

namespace
{
class ObjectModelEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The one object model of this test program: the camera tests use it too.
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                REGISTER_CLASS(RenderObjectTestBehaviour);
                REGISTER_CLASS(Camera);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};

testing::Environment* const g_ObjectModelEnvironment = testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);

std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

void RecordOnRenderObject(Behaviour& behaviour)
{
    auto& test = static_cast<RenderObjectTestBehaviour&>(behaviour);
    Received().push_back(test.name);
    // A copy: the hook may re-link nodes, its own included.
    if (std::function<void()> hook = test.onRenderObject)
        hook();
}

class RenderManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        Received().clear();
        RenderManager::SetOnRenderObjectCall(&RecordOnRenderObject);
        CreateRenderManager();
    }
    void TearDown() override
    {
        DestroyRenderManager();
        RenderManager::SetOnRenderObjectCall(nullptr);
        for (RenderObjectTestBehaviour* behaviour : m_Made)
            DestroySingleObject(behaviour);
    }

    RenderObjectTestBehaviour& Make(const char* name)
    {
        const RuntimeType* type = RenderObjectTestBehaviour::GetClassType();
        auto* behaviour = static_cast<RenderObjectTestBehaviour*>(
            Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->name = name;
        m_Made.push_back(behaviour);
        return *behaviour;
    }

    RenderObjectTestBehaviour& MakeLinked(const char* name)
    {
        RenderObjectTestBehaviour& behaviour = Make(name);
        GetRenderManager()->AddOnRenderObject(behaviour.renderObjectNode);
        return behaviour;
    }

    std::vector<std::string> Walk()
    {
        Received().clear();
        GetRenderManager()->InvokeOnRenderObjectCallbacks();
        return Received();
    }

    std::vector<RenderObjectTestBehaviour*> m_Made;
};

using Names = std::vector<std::string>;

TEST_F(RenderManagerTest, StartsEmptyAndExistsOnlyBetweenCreateAndDestroy)
{
    RenderManager& manager = *GetRenderManager();
    EXPECT_TRUE(manager.GetOnscreenCameras().empty());
    EXPECT_TRUE(manager.GetOffscreenCameras().empty());
    EXPECT_EQ(Walk(), Names{});
    DestroyRenderManager();
    EXPECT_EQ(GetRenderManager(), nullptr);
    CreateRenderManager();
    EXPECT_NE(GetRenderManager(), nullptr);
}

TEST_F(RenderManagerTest, BehavioursReceiveTheMessageInLinkOrderOnEveryWalk)
{
    RenderObjectTestBehaviour& a = MakeLinked("a");
    MakeLinked("b");
    MakeLinked("c");
    EXPECT_EQ(Walk(), (Names{"a", "b", "c"}));
    // Linking again moves the node to the tail instead of linking it twice.
    GetRenderManager()->AddOnRenderObject(a.renderObjectNode);
    EXPECT_EQ(Walk(), (Names{"b", "c", "a"}));
    a.renderObjectNode.RemoveFromList();
    EXPECT_EQ(Walk(), (Names{"b", "c"}));
}

TEST_F(RenderManagerTest, ChangesMadeDuringTheWalkKeepItSound)
{
    RenderObjectTestBehaviour& a = MakeLinked("a");
    RenderObjectTestBehaviour& b = MakeLinked("b");
    RenderObjectTestBehaviour& c = MakeLinked("c");
    RenderObjectTestBehaviour& late = Make("late");
    // a links a new behaviour, b unlinks itself, and b unlinks c before c's turn.
    a.onRenderObject = [&] { GetRenderManager()->AddOnRenderObject(late.renderObjectNode); };
    b.onRenderObject = [&]
    {
        b.renderObjectNode.RemoveFromList();
        c.renderObjectNode.RemoveFromList();
    };
    EXPECT_EQ(Walk(), (Names{"a", "b"}));
    a.onRenderObject = nullptr;
    EXPECT_EQ(Walk(), (Names{"a", "late"}));
}

TEST_F(RenderManagerTest, DestroyingTheManagerDetachesTheLinkedNodes)
{
    RenderObjectTestBehaviour& a = MakeLinked("a");
    RenderObjectTestBehaviour& b = MakeLinked("b");
    DestroyRenderManager();
    EXPECT_FALSE(a.renderObjectNode.IsInList());
    EXPECT_FALSE(b.renderObjectNode.IsInList());
    CreateRenderManager();
    EXPECT_EQ(Walk(), Names{});
}

TEST_F(RenderManagerTest, WithoutAnInstalledCallNothingIsSentAndTheListStays)
{
    RenderObjectTestBehaviour& a = MakeLinked("a");
    RenderManager::SetOnRenderObjectCall(nullptr);
    GetRenderManager()->InvokeOnRenderObjectCallbacks();
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(a.renderObjectNode.IsInList());
}

std::vector<std::string>& RenderedCameras()
{
    static std::vector<std::string> rendered;
    return rendered;
}

TEST_F(RenderManagerTest, CamerasRenderInListOrderWithTheirDisplay)
{
    RenderManager& manager = *GetRenderManager();
    RenderManager::SetRenderCameraCall(
        [](InstanceID camera, int32_t display)
        {
            RenderedCameras().push_back(std::to_string(camera) + "@" + std::to_string(display));
            // Rendering a camera may change the lists; the walk goes on over the list it began with.
            if (display == 0)
                GetRenderManager()->GetOnscreenCameras().clear();
        });
    manager.GetOffscreenCameras().push_back(InstanceID(8));
    manager.GetOnscreenCameras().push_back(InstanceID(2));
    manager.GetOnscreenCameras().push_back(InstanceID(4));
    RenderedCameras().clear();
    manager.RenderOffscreenCameras();
    manager.RenderCameras(0);
    EXPECT_EQ(RenderedCameras(), (Names{"8@-1", "2@0", "4@0"}));
    RenderManager::SetRenderCameraCall(nullptr);
    manager.RenderOffscreenCameras();
    EXPECT_EQ(RenderedCameras().size(), 3u);
}
} // namespace

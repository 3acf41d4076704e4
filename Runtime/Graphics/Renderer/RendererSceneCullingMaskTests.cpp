// The renderer's scene culling mask, apart from the other renderer tests because the scene record
// and the material headers cannot share a translation unit.
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/Transform/SceneRecord.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class RendererSceneCullingMaskTest : public testing::Test
{
  protected:
    PlainTestRenderer& MakeRenderer(GameObject*& gameObject)
    {
        gameObject = &objects.MakeGameObject("r");
        return objects.Add<PlainTestRenderer>(*gameObject);
    }
    RendererScene& Scene() { return GetRendererScene(); }

    RendererTestObjects objects;
};

TEST_F(RendererSceneCullingMaskTest, SceneNodesCarryTheCullingMaskOfTheirGameObjectsScene)
{
    static SceneRecord* s_Active = nullptr;
    SceneRecord first(kMemTest);
    SceneRecord second(kMemTest);
    first.SetSceneCullingMask(0b101);
    second.SetSceneCullingMask(0b010);
    const auto nodeMask = [&](const Renderer& r) { return Scene().GetNodes()[r.GetSceneHandle()].sceneCullingMask; };

    // Without any scene every bit is set.
    GameObject* loose;
    PlainTestRenderer& looseRenderer = MakeRenderer(loose);
    EXPECT_EQ(nodeMask(looseRenderer), ~uint64_t(0));

    s_Active = &first;
    GetSceneRootTargets().activeScene = [] { return s_Active; };
    GetSceneRootTargets().sceneForLoadedRoots = [] { return s_Active; };
    GameObject* root;
    PlainTestRenderer& rootRenderer = MakeRenderer(root);
    GameObject* child;
    PlainTestRenderer& childRenderer = MakeRenderer(child);
    ASSERT_TRUE(child->QueryTransform()->SetParent(root->QueryTransform()));
    EXPECT_EQ(nodeMask(rootRenderer), 0b101u) << "the root's scene";
    EXPECT_EQ(root->GetSceneCullingMask(), 0b101u);
    looseRenderer.UpdateSceneCullingMask();
    EXPECT_EQ(nodeMask(looseRenderer), 0b101u) << "a transform in no scene answers the active scene's mask";

    // The scene's mask changes: "OnCullSceneChanged" brings a node up to date.
    first.SetSceneCullingMask(0b111);
    MessageData data;
    GameObject::SendMessageAny(*root, kOnCullSceneChanged, data);
    EXPECT_EQ(nodeMask(rootRenderer), 0b111u);

    // The hierarchy moves into another scene: the renderers below follow, unregistered ones stay
    // out of the scene.
    childRenderer.SetEnabled(false);
    second.TakeRootsFrom(first);
    EXPECT_EQ(nodeMask(rootRenderer), 0b010u);
    childRenderer.SetEnabled(true);
    EXPECT_EQ(nodeMask(childRenderer), 0b010u);
    childRenderer.SetEnabled(false);
    ASSERT_TRUE(child->QueryTransform()->SetParent(nullptr));
    EXPECT_FALSE(childRenderer.IsRegistered());
    EXPECT_EQ(child->GetSceneCullingMask(), 0b010u) << "an unparented transform stays in its hierarchy's scene";

    second.UnlinkAllRoots();
    first.UnlinkAllRoots();
    GetSceneRootTargets() = SceneRootTargets();
}
} // namespace

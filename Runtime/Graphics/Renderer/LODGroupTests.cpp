/*
 * Checks that a group's record index and level masks reach its renderers and their scene nodes,
 * and are taken back again. The first test follows one group through registering, a renderer
 * leaving and re-entering the scene, relisting and unregistering, with each step building on the
 * state before it. The second destroys a listed renderer and looks at what remains in the
 * definition.
 */
#include "Runtime/Graphics/Renderer/LODGroup.h"

#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class LODGroupTest : public testing::Test
{
  protected:
    PlainTestRenderer& MakeRenderer(const char* name)
    {
        GameObject& gameObject = objects.MakeGameObject(name);
        return objects.Add<PlainTestRenderer>(gameObject);
    }
    static void SetLevels(LODGroup& group, std::initializer_list<std::initializer_list<const Renderer*>> levels)
    {
        group.GetDefinition().levels.clear();
        // Each level gets half the height of the one before: 0.5, then 0.25, so the levels come in
        // falling order.
        float height = 0.5f;
        for (const auto& renderers : levels)
        {
            LODLevelDefinition& level = group.GetDefinition().levels.emplace_back();
            level.screenRelativeTransitionHeight = height;
            height *= 0.5f;
            for (const Renderer* renderer : renderers)
                level.renderers.push_back(renderer->GetInstanceID());
        }
    }
    // The LOD part of the renderer's scene node: its record index and mask.
    std::pair<uint32_t, uint8_t> NodeLOD(const Renderer& renderer)
    {
        // The scene handle indexes the node array directly, so the renderer must be in the scene
        // here.
        const SceneNode& node = GetRendererScene().GetNodes()[renderer.GetSceneHandle()];
        return {node.flags & kSceneNodeLODGroupMask, node.lodMask};
    }

    RendererTestObjects objects;
};

TEST_F(LODGroupTest, ListedRenderersCarryTheRecordAndTheirLevelsIntoTheScene)
{
    ASSERT_NE(GetLODGroupManager(), nullptr);
    PlainTestRenderer& near = MakeRenderer("near");
    PlainTestRenderer& both = MakeRenderer("both");
    PlainTestRenderer& far = MakeRenderer("far");
    PlainTestRenderer& outside = MakeRenderer("outside");
    LODGroup group;
    SetLevels(group, {{&near, &both}, {&both, &far}});
    group.Register();
    ASSERT_TRUE(group.IsRegistered());
    const uint32_t record = static_cast<uint32_t>(group.GetRecordIndex());
    EXPECT_EQ(GetLODGroupManager()->GetRecord(group.GetRecordIndex()).lodCount, 2);
    EXPECT_EQ(near.GetLODGroup(), &group);
    // Bit i of the mask stands for level i: near is in level 0 only (0b01), both in levels 0 and 1
    // (0b11), far in level 1 only (0b10).
    EXPECT_EQ(NodeLOD(near), std::make_pair(record, uint8_t(0b01)));
    EXPECT_EQ(NodeLOD(both), std::make_pair(record, uint8_t(0b11)));
    EXPECT_EQ(NodeLOD(far), std::make_pair(record, uint8_t(0b10)));
    EXPECT_EQ(outside.GetLODGroup(), nullptr);
    EXPECT_EQ(NodeLOD(outside).first, 0u);

    // A renderer that enters the scene later takes the group's values with it.
    far.SetEnabled(false);
    far.SetEnabled(true);
    EXPECT_EQ(NodeLOD(far), std::make_pair(record, uint8_t(0b10)));

    // Relisted: a renderer no longer listed leaves the group, a newly listed one joins.
    SetLevels(group, {{&near}, {&outside}});
    // Registers again without unregistering first, which has to reuse the record.
    group.Register();
    EXPECT_EQ(group.GetRecordIndex(), static_cast<int32_t>(record)) << "the record is kept";
    EXPECT_EQ(both.GetLODGroup(), nullptr);
    EXPECT_EQ(NodeLOD(both).first, 0u);
    // Now listed in the second level only, hence bit 1.
    EXPECT_EQ(NodeLOD(outside), std::make_pair(record, uint8_t(0b10)));

    group.Unregister();
    EXPECT_FALSE(group.IsRegistered());
    EXPECT_EQ(near.GetLODGroup(), nullptr);
    EXPECT_EQ(NodeLOD(outside).first, 0u);
    EXPECT_EQ(GetLODGroupManager()->GetRecord(static_cast<int32_t>(record)).lodCount, 0) << "the record is free";
}

TEST_F(LODGroupTest, ARendererThatGoesLeavesEveryLevel)
{
    PlainTestRenderer& kept = MakeRenderer("kept");
    PlainTestRenderer& gone = MakeRenderer("gone");
    LODGroup group;
    SetLevels(group, {{&kept, &gone}, {&gone}});
    group.Register();
    // The renderer's own cleanup calls RemoveRenderer on the group; the test does not register
    // again.
    DestroySingleObject(&gone);
    const LODGroupDefinition& definition = group.GetDefinition();
    // The second level loses its only renderer but stays in place, so the level numbers do not
    // shift.
    ASSERT_EQ(definition.levels.size(), 2u);
    EXPECT_EQ(definition.levels[0].renderers.size(), 1u);
    EXPECT_EQ(definition.levels[0].renderers[0], kept.GetInstanceID());
    EXPECT_TRUE(definition.levels[1].renderers.empty());
    EXPECT_EQ(kept.GetLODGroup(), &group);
}
} // namespace

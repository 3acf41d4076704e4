/*
 * Puts hand-made nodes, materials and shaders through BuildRenderObjectLists and checks the
 * records that come out. Most tests add nodes through the fixture and let BuildFor prepare a
 * context and fill the lists; the replacement test does these steps itself because it has to set
 * context fields in between. Expected indices rely on the builder keeping node and slot order. One
 * test leaves the builder out and checks only how the list grows.
 */
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"
#include "Runtime/Graphics/Renderer/SortingGroupManager.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace RenderObjectListsTests
{

namespace
{
// A group made in code whose update leaves the dirty list.
class TestSortingGroup final : public SortingGroup
{
  public:
    // Clears the flag and takes the group off the list itself, with no other work, so the test
    // alone decides the group's state.
    void UpdateSortingGroup() override
    {
        dirty = false;
        RemoveFromList();
    }
};

class RenderObjectListsTest : public RenderLoopTest
{
  protected:
    // The sort parameters have to be in place before the build, which computes a distance for each
    // node it keeps.
    RenderLoopContext& BuildFor(Camera& camera)
    {
        RenderLoopContext& context = MakeContext(camera);
        context.SetupSortParameters(0, false);
        BuildRenderObjectLists(context);
        return context;
    }
};

// One node with five slots covers both sides of the limit, with queues from the shader and from
// the material.
TEST_F(RenderObjectListsTest, QueuesUpTo2500AreOpaqueAndAboveTransparent)
{
    Camera& camera = MakeCamera();
    Shader& geometry = MakeShader(2000);
    Shader& transparent = MakeShader(3000);
    SharedMaterialData& opaqueMaterial = MakeMaterial(geometry);
    SharedMaterialData& transparentMaterial = MakeMaterial(transparent);
    // A queue of -1 falls back to the shader's, so the slots resolve to 2000, 2500, 2501, 3000 and
    // 2450. Slots 0, 1 and 4 are opaque, slots 2 and 3 transparent.
    AddNode(Vector3f(0.0f, 0.0f, 10.0f), {{&opaqueMaterial, -1},
                                          {&opaqueMaterial, 2500},
                                          {&opaqueMaterial, 2501},
                                          {&transparentMaterial, -1},
                                          {&transparentMaterial, 2450}});
    RenderLoopContext& context = BuildFor(camera);
    ASSERT_EQ(context.opaqueObjects.size(), 3u);
    ASSERT_EQ(context.transparentObjects.size(), 2u);
    EXPECT_EQ(context.opaqueObjects[0].renderQueue, 2000);
    EXPECT_EQ(context.opaqueObjects[1].renderQueue, 2500);
    // The last slot uses the 3000 shader, yet its custom queue of 2450 puts it among the opaque
    // entries. It comes after 2500 because the lists keep slot order and are not sorted by queue.
    EXPECT_EQ(context.opaqueObjects[2].renderQueue, 2450);
    EXPECT_EQ(context.opaqueObjects[2].materialIndex, 4);
    EXPECT_EQ(context.transparentObjects[0].renderQueue, 2501);
    EXPECT_EQ(context.transparentObjects[0].materialIndex, 2);
    EXPECT_EQ(context.transparentObjects[1].renderQueue, 3000);
    EXPECT_EQ(context.transparentObjects[1].shader, &transparent);
    for (const RenderObjectData& entry : context.opaqueObjects)
    {
        EXPECT_EQ(entry.nodeIndex, 0);
        EXPECT_EQ(entry.subShaderIndex, -1);
        EXPECT_NEAR(entry.cameraDepth, 10.0f, 1e-5f) << "in front of the camera";
        // The sort distance is minus the squared distance: the node is 10 units away, so -100.
        EXPECT_NEAR(entry.sortDistance, -100.0f, 1e-3f);
    }
}

// Three nodes separate the cases: a static batch with more materials than sub-meshes, a node with
// both shadow bits, and a node with only one of them.
TEST_F(RenderObjectListsTest, SubMeshesClampToAStaticBatchAndShadowsOnlyNodesAreLeftOut)
{
    Camera& camera = MakeCamera();
    SharedMaterialData& material = MakeMaterial(MakeShader(2000));
    RenderNode& batched = AddNode(Vector3f(0.0f, 0.0f, 5.0f), {{&material, -1}, {&material, -1}, {&material, -1}});
    // Sub-meshes 4 and 5 belong to this node, and its third slot has none of its own.
    batched.firstSubMesh = 4;
    batched.staticBatchSubMeshCount = 2;
    RenderNode& shadowsOnly = AddNode(Vector3f(0.0f, 0.0f, 5.0f), {{&material, -1}});
    shadowsOnly.rendererFlags = (1u << 6) | (1u << 7);
    RenderNode& castsShadows = AddNode(Vector3f(0.0f, 0.0f, 5.0f), {{&material, -1}, {&material, -1}});
    // Bit 6 without bit 7 must not hide the node.
    castsShadows.rendererFlags = 1u << 6;
    RenderLoopContext& context = BuildFor(camera);
    // Three entries from the batch, none from the shadows-only node and two from the last one.
    ASSERT_EQ(context.opaqueObjects.size(), 5u);
    EXPECT_EQ(context.opaqueObjects[0].subMeshIndex, 4);
    EXPECT_EQ(context.opaqueObjects[1].subMeshIndex, 5);
    EXPECT_EQ(context.opaqueObjects[2].subMeshIndex, 5) << "the third material draws the last sub-mesh";
    // The index is the position in the node queue, so the skipped node still uses up number 1.
    EXPECT_EQ(context.opaqueObjects[3].nodeIndex, 2);
    EXPECT_EQ(context.opaqueObjects[3].subMeshIndex, 0);
    EXPECT_EQ(context.opaqueObjects[4].subMeshIndex, 1) << "not statically batched: one sub-mesh per material";
}

// Two slots of one node differ only in material, which shows which keys depend on instancing and
// which come from the node.
TEST_F(RenderObjectListsTest, SortAndInstancingKeysFromTheMaterialAndTheNode)
{
    Camera& camera = MakeCamera();
    Shader& shader = MakeShader(2000);
    SharedMaterialData& plain = MakeMaterial(shader, 0x123);
    SharedMaterialData& instanced = MakeMaterial(shader, 0x45, true);
    RenderNode& node = AddNode(Vector3f(0.0f, 0.0f, 5.0f), {{&plain, -1}, {&instanced, -1}});
    // Wider than 20 bits on purpose: only 0xCDE12 may reach the sort key, or the hash would spill
    // into the material part.
    node.customProps.hash = 0xABCDE12u;
    node.batchingKey = 0x77;
    node.sortingKey = 9;
    // The bits above the low 12 name group 1. The node's own key 9 is still expected, as no record
    // is found for that group.
    node.sortingGroupWord = 0x1234;
    RenderLoopContext& context = BuildFor(camera);
    ASSERT_EQ(context.opaqueObjects.size(), 2u);
    const RenderObjectData& first = context.opaqueObjects[0];
    EXPECT_EQ(first.materialSortKey, (0x123u << 20) | 0xCDE12u);
    EXPECT_EQ(first.instancingKey, 0u);
    EXPECT_EQ(first.sortingKey, 9u);
    EXPECT_EQ(first.sortingGroupWord, 0x1234u);
    const RenderObjectData& second = context.opaqueObjects[1];
    EXPECT_EQ(second.materialSortKey, 0x45u << 20) << "no property-block hash for instancing materials";
    // The low half is 1 because the instanced material is in slot 1 and the node starts at
    // sub-mesh 0.
    EXPECT_EQ(second.instancingKey, (0x77u << 16) | 1u);
}

TEST_F(RenderObjectListsTest, ListsGrowFromOneByDoubling)
{
    RenderObjectList list;
    std::vector<size_t> capacities;
    for (int i = 0; i < 5; ++i)
    {
        list.Append();
        capacities.push_back(list.capacity());
    }
    // The third append grows the list from 2 to 4, the fourth still fits, and the fifth doubles it
    // to 8.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8}));
}

// Four materials with different tag values meet a replacement that has sub-shaders for two of
// them.
TEST_F(RenderObjectListsTest, AReplacementShaderDrawsOnlySlotsWithAMatchingSubShader)
{
    using namespace ShaderTest;
    const int32_t renderType = ShaderTagNameToID("RenderType");
    Shader* replacement = BuildShader(ShaderOf("Test/Replacement", {SubShaderOf({NormalPass("Opaque", nullptr)}),
                                                                    SubShaderOf({NormalPass("Clear", nullptr)})}));
    m_Shaders.push_back(replacement);
    replacement->GetRuntimeShader()->m_Queue = 2000;
    replacement->GetRuntimeShader()->m_SubShaders[0]->m_Tags[renderType] = ShaderTagNameToID("Opaque");
    replacement->GetRuntimeShader()->m_SubShaders[1]->m_Tags[renderType] = ShaderTagNameToID("Transparent");
    // A queue on the sub-shader itself, different from the shader's 2000, shows that the entry's
    // queue comes from the matched sub-shader.
    replacement->GetRuntimeShader()->m_SubShaders[1]->m_Queue = 3000;

    // Makes a separate shader per call, so that the tag written to its first sub-shader is not
    // shared; null leaves the tag out.
    auto tagged = [&](const char* value) -> Shader&
    {
        Shader& shader = MakeShader(2000);
        if (value != nullptr)
            shader.GetRuntimeShader()->m_SubShaders[0]->m_Tags[renderType] = ShaderTagNameToID(value);
        return shader;
    };
    SharedMaterialData& opaque = MakeMaterial(tagged("Opaque"));
    SharedMaterialData& transparent = MakeMaterial(tagged("Transparent"));
    SharedMaterialData& cutout = MakeMaterial(tagged("TransparentCutout"));
    SharedMaterialData& untagged = MakeMaterial(tagged(nullptr));
    // Slots 1 and 3 should vanish: no replacement sub-shader carries "TransparentCutout", and the
    // untagged material has no value to match.
    AddNode(Vector3f(0.0f, 0.0f, 10.0f), {{&opaque, -1}, {&cutout, -1}, {&transparent, -1}, {&untagged, -1}});

    Camera& camera = MakeCamera();
    RenderLoopContext& context = MakeContext(camera);
    // The build reads the shader and the tag from the context, so both are set before it runs.
    context.replacementShader = replacement;
    context.replacementTag = renderType;
    context.SetupSortParameters(0, true);
    BuildRenderObjectLists(context);
    ASSERT_EQ(context.opaqueObjects.size(), 1u);
    ASSERT_EQ(context.transparentObjects.size(), 1u);
    EXPECT_EQ(context.opaqueObjects[0].shader, replacement);
    EXPECT_EQ(context.opaqueObjects[0].subShaderIndex, 0);
    EXPECT_EQ(context.opaqueObjects[0].materialIndex, 0);
    EXPECT_EQ(context.transparentObjects[0].shader, replacement);
    EXPECT_EQ(context.transparentObjects[0].subShaderIndex, 1);
    // The material index is still the slot number 2, even though slot 1 was left out.
    EXPECT_EQ(context.transparentObjects[0].materialIndex, 2);
    EXPECT_EQ(context.transparentObjects[0].renderQueue, 3000) << "the replacement sub-shader's queue";
}
// A node in a sorting group sorts at its group's position with its group's key, as culling copied
// the group's record: the group moving after culling does not reach the lists. A node naming a
// group past the copied records keeps its own.
TEST_F(RenderObjectListsTest, ANodeInASortingGroupSortsByTheGroupsRecordCopiedAtCulling)
{
    GameObject& groupObject = Produce<GameObject>();
    Transform& transform = Produce<Transform>();
    ASSERT_TRUE(AddComponent(groupObject, transform));
    transform.SetPosition(Vector3f(0.0f, 0.0f, 4.0f));
    TestSortingGroup group;
    group.gameObject = &groupObject;
    group.packedSorting = 0x00020001;
    SortingGroupManager& manager = *GetSortingGroupManager();
    manager.AddGroup(group);
    group.rootGroup = &group;
    manager.Update();

    Camera& camera = MakeCamera();
    SharedMaterialData& material = MakeMaterial(MakeShader(3000));
    RenderNode& grouped = AddNode(Vector3f(0.0f, 0.0f, 10.0f), {{&material, -1}});
    // Index in the upper bits, 3 in the low 12, which the group lookup must shift away.
    grouped.sortingGroupWord = (group.index << 12) | 3u;
    grouped.sortingKey = 7;
    RenderNode& unknownGroup = AddNode(Vector3f(0.0f, 0.0f, 10.0f), {{&material, -1}});
    // One past the only group added here, to reach the bounds check on the copied records.
    unknownGroup.sortingGroupWord = (group.index + 1) << 12;
    unknownGroup.sortingKey = 7;

    transform.SetPosition(Vector3f(0.0f, 0.0f, 20.0f));
    manager.Update();
    RenderLoopContext& context = BuildFor(camera);
    // Taken out before the assertions: a failing ASSERT returns at once, and the manager would be
    // left holding a group from this stack frame.
    manager.RemoveGroup(group);

    ASSERT_EQ(context.transparentObjects.size(), 2u);
    // Minus 4 squared, from the group's first position. Its later z of 20 would give -400, and the
    // node's own z of 10 would give -100.
    EXPECT_NEAR(context.transparentObjects[0].sortDistance, -16.0f, 1e-3f);
    EXPECT_NEAR(context.transparentObjects[0].cameraDepth, 4.0f, 1e-5f);
    EXPECT_EQ(context.transparentObjects[0].sortingKey, SortingGroupManager::SortKeyOf(0x00020001));
    // Without a record the node falls back to its own centre, 10 units away, and its own key.
    EXPECT_NEAR(context.transparentObjects[1].sortDistance, -100.0f, 1e-3f);
    EXPECT_EQ(context.transparentObjects[1].sortingKey, 7u);
}
} // namespace

} // namespace RenderObjectListsTests

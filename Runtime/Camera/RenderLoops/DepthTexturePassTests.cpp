/*
 * Tests how depth textures are chosen, how entries are collected and keyed, and how the jobs draw
 * them. The choice and job-count tests call plain functions, while the fixture tests build
 * shaders, materials and nodes and inspect the entries after Prepare. Two tests go through the
 * full render functions and record the node index of every draw in a static list, which has to be
 * cleared before drawing because it outlives a test.
 */
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"

#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstring>

namespace
{
std::vector<uint32_t>& DrawnNodes()
{
    static std::vector<uint32_t> s_Drawn;
    return s_Drawn;
}

// Installed as a node's draw callback. It adds one element per call, so a node drawn with two
// passes appears twice.
void RecordDepthDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t)
{
    DrawnNodes().push_back(nodeIndex);
}

class DepthTexturePassTest : public RenderLoopTest
{
  protected:
    // A built shader of the queue whose one sub-shader has a forward pass and, when asked, a
    // shadow-caster pass.
    Shader& MakeCasterShader(int32_t queue, bool caster)
    {
        using namespace ShaderTest;
        Shader* shader =
            caster ? BuildShader(ShaderOf("Test/Caster", {SubShaderOf({NormalPass("Base", "FORWARDBASE"),
                                                                       NormalPass("Caster", "SHADOWCASTER")})}))
                   : BuildShader(ShaderOf("Test/NoCaster", {SubShaderOf({NormalPass("Base", "FORWARDBASE")})}));
        m_Shaders.push_back(shader);
        // Overwrites the queue after the build, so a test can place the shader on either side of
        // the opaque limit without tags in its description.
        shader->GetRuntimeShader()->m_Queue = queue;
        return *shader;
    }
};

// Goes through the forward path: nothing by default, depth for screen-space shadows, depth-normals
// on request, and nothing at all when the device cannot render them.
TEST(DepthTextureChoice, ForwardWithoutShadowsOrRequestRendersNone)
{
    DepthTextureRequest request;
    EXPECT_EQ(ChooseDepthTextures(request).mode, 0u);
    request.screenSpaceShadows = true;
    EXPECT_EQ(ChooseDepthTextures(request).mode, kDepthTextureModeDepth) << "directional screen-space shadows";
    request.screenSpaceShadows = false;
    request.mode = kDepthTextureModeDepthNormals;
    EXPECT_EQ(ChooseDepthTextures(request).mode, kDepthTextureModeDepthNormals);
    request.canRender = false;
    EXPECT_EQ(ChooseDepthTextures(request).mode, 0u) << "a device without depth textures";
}

// The request for depth-normals is dropped in deferred, but depth is added as long as the path has
// none of its own. With its own depth both bits are gone, and soft particles are still on because
// they are decided before the mode is.
TEST(DepthTextureChoice, DeferredDropsDepthNormalsAndAddsDepthWithoutItsOwn)
{
    DepthTextureRequest request;
    request.deferred = true;
    request.mode = kDepthTextureModeDepthNormals;
    EXPECT_EQ(ChooseDepthTextures(request).mode, kDepthTextureModeDepth);
    request.deferredProvidesDepth = true;
    EXPECT_EQ(ChooseDepthTextures(request).mode, 0u);
    request.soft = true;
    EXPECT_TRUE(ChooseDepthTextures(request).softParticles) << "deferred and soft";
}

// In forward rendering the soft flag alone is not enough, and depth-normals does not stand in for
// the depth texture.
TEST(DepthTextureChoice, SoftParticlesFollowTheDepthTexture)
{
    DepthTextureRequest request;
    request.soft = true;
    EXPECT_FALSE(ChooseDepthTextures(request).softParticles);
    request.mode = kDepthTextureModeDepth;
    EXPECT_TRUE(ChooseDepthTextures(request).softParticles);
    request.mode = kDepthTextureModeDepthNormals;
    EXPECT_FALSE(ChooseDepthTextures(request).softParticles);
}

// 300 / 256 + 1 gives 2 and 255 / 256 + 1 gives 1. For 5000 entries the result would be 20, so the
// allowed 4 limits it, and an allowance of 0 is raised to 1.
TEST(DepthPassJobs, ThreeHundredEntriesWithFourAllowedJobsGiveTwo)
{
    EXPECT_EQ(DepthPassJobCount(4, 300), 2);
    EXPECT_EQ(DepthPassJobCount(4, 255), 1);
    EXPECT_EQ(DepthPassJobCount(4, 5000), 4);
    EXPECT_EQ(DepthPassJobCount(0, 10), 1);
}

TEST_F(DepthTexturePassTest, SortKeyPacksMeshSubMeshMaterialDepthAndSubShader)
{
    Shader& shader = MakeCasterShader(2000, true);
    RenderNode& node = AddNode(Vector3f(0.0f, 0.0f, 1.0f), {{&MakeMaterial(shader), -1}});
    // The values are wider than their fields so that the masks show: 0x12345 is cut to 0x2345 and
    // sub-mesh 0x103 to 0x03. The material key 0x1FE loses its lowest bit and becomes 0xFF.
    node.batchingKey = 0x12345;
    node.firstSubMesh = 0x103;
    node.staticBatchSubMeshCount = 0;
    const float z = -2.0f;
    uint32_t zBits = 0;
    std::memcpy(&zBits, &z, sizeof(zBits));
    uint64_t key = MakeDepthSortKey(node, 0x1FE, z, 3);
    EXPECT_EQ(uint32_t(key), 0x2345u | (0x03u << 16) | (0xFFu << 24));
    EXPECT_EQ(uint32_t(key >> 32), (zBits >> 22) | (0x3FFFu << 10) | (3u << 24));
    // With sub-meshes the mesh bits come from the batching key instead of being all ones; nothing
    // else in the high half changes.
    node.staticBatchSubMeshCount = 2;
    key = MakeDepthSortKey(node, 0x1FE, z, 3);
    EXPECT_EQ(uint32_t(key >> 32), (zBits >> 22) | ((0x12345u & 0x3FFFu) << 10) | (3u << 24));
    EXPECT_LT(MakeDepthSortKey(node, 0, -1.0f, 0), MakeDepthSortKey(node, 0, -5.0f, 0)) << "nearer first";
}

TEST_F(DepthTexturePassTest, DepthPassKeepsOpaqueQueuesWithCastersAndLeavesShadowsOnlyOut)
{
    Shader& opaque = MakeCasterShader(2000, true);
    Shader& transparent = MakeCasterShader(3000, true);
    Shader& noCaster = MakeCasterShader(2000, false);
    SharedMaterialData& opaqueMaterial = MakeMaterial(opaque);
    SharedMaterialData& transparentMaterial = MakeMaterial(transparent);
    SharedMaterialData& noCasterMaterial = MakeMaterial(noCaster);
    // Slot 0 passes. Slot 1 fails with queue 3000, slot 2 has the same material but its custom
    // queue 2450 is below the limit of 2500, and slot 3 has no shadow-caster pass.
    AddNode(Vector3f(0.0f, 0.0f, 5.0f),
            {{&opaqueMaterial, -1}, {&transparentMaterial, -1}, {&transparentMaterial, 2450}, {&noCasterMaterial, -1}});
    RenderNode& shadowsOnly = AddNode(Vector3f(0.0f, 0.0f, 5.0f), {{&opaqueMaterial, -1}});
    // Both bits together mark the node as shadows-only.
    shadowsOnly.rendererFlags = (1u << 6) | (1u << 7);

    DepthPass pass;
    pass.Prepare(Data(), nullptr, 0, true);
    ASSERT_EQ(pass.entries.size(), 2u);
    EXPECT_EQ(pass.entries[0].materialIndex, 0);
    EXPECT_EQ(pass.entries[1].materialIndex, 2) << "custom queue 2450 is drawn, queue 3000 is not";
    for (const DepthPassEntry& entry : pass.entries)
    {
        EXPECT_EQ(entry.nodeIndex, 0);
        EXPECT_EQ(entry.subShaderIndex, 0);
    }
    EXPECT_EQ(pass.entries[1].shader, &transparent);
    EXPECT_TRUE(pass.instancing);
}

// The replacement's sub-shader carries the value Opaque for the tag. The material tagged Opaque
// matches, the one tagged Grass finds no sub-shader and is left out, and the shadows-only node is
// kept.
TEST_F(DepthTexturePassTest, ReplacementPassIncludesShadowsOnlyNodes)
{
    using namespace ShaderTest;
    const int32_t renderType = ShaderTagNameToID("RenderType");
    Shader* replacement = BuildShader(ShaderOf("Test/DepthNormals", {SubShaderOf({NormalPass("Opaque", nullptr)})}));
    m_Shaders.push_back(replacement);
    replacement->GetRuntimeShader()->m_SubShaders[0]->m_Tags[renderType] = ShaderTagNameToID("Opaque");
    Shader& tagged = MakeCasterShader(2000, true);
    tagged.GetRuntimeShader()->m_SubShaders[0]->m_Tags[renderType] = ShaderTagNameToID("Opaque");
    Shader& other = MakeCasterShader(2000, true);
    other.GetRuntimeShader()->m_SubShaders[0]->m_Tags[renderType] = ShaderTagNameToID("Grass");
    SharedMaterialData& taggedMaterial = MakeMaterial(tagged);
    SharedMaterialData& otherMaterial = MakeMaterial(other);
    AddNode(Vector3f(0.0f, 0.0f, 5.0f), {{&taggedMaterial, -1}, {&otherMaterial, -1}});
    RenderNode& shadowsOnly = AddNode(Vector3f(0.0f, 0.0f, 5.0f), {{&taggedMaterial, -1}});
    shadowsOnly.rendererFlags = (1u << 6) | (1u << 7);

    ReplacementPass pass;
    pass.Prepare(Data(), *replacement, renderType);
    ASSERT_EQ(pass.entries.size(), 2u);
    EXPECT_EQ(pass.entries[0].nodeIndex, 0);
    EXPECT_EQ(pass.entries[0].materialIndex, 0);
    EXPECT_EQ(pass.entries[1].nodeIndex, 1) << "the shadows-only node";
    EXPECT_EQ(pass.entries[1].shader, replacement);

    // The same nodes through the depth pass: both slots of node 0 have shadow casters and no
    // replacement is given, so the Grass tag plays no part.
    DepthPass depth;
    depth.Prepare(Data(), nullptr, 0, true);
    ASSERT_EQ(depth.entries.size(), 2u);
    EXPECT_EQ(depth.entries[0].nodeIndex, 0);
    EXPECT_EQ(depth.entries[1].nodeIndex, 0) << "the depth pass leaves the shadows-only node out";
}

TEST_F(DepthTexturePassTest, DepthPassFromAListUsesItsNodesAndMaterials)
{
    Shader& opaque = MakeCasterShader(2000, true);
    SharedMaterialData& material = MakeMaterial(opaque);
    AddNode(Vector3f(0.0f, 0.0f, 5.0f), {{&material, -1}});
    AddNode(Vector3f(0.0f, 0.0f, 9.0f), {{&material, -1}, {&material, -1}});
    Camera& camera = MakeCamera();
    RenderLoopContext& context = MakeContext(camera);
    context.SetupSortParameters(0, false);
    BuildRenderObjectLists(context);
    ASSERT_EQ(context.opaqueObjects.size(), 3u);

    DepthPass pass;
    // Must be the matrix the list's camera depths were computed with, since the sort keys are
    // compared with those of a pass that derives depth from its own view matrix.
    pass.viewMatrix = context.viewMatrix;
    pass.Prepare(context.opaqueObjects, Data(), nullptr, 0, false);
    ASSERT_EQ(pass.entries.size(), 3u);
    EXPECT_EQ(pass.entries[2].nodeIndex, 1);
    EXPECT_EQ(pass.entries[2].materialIndex, 1);
    EXPECT_FALSE(pass.dynamicBatching) << "the caller forbade it";
    DepthPass fromNodes;
    fromNodes.viewMatrix = context.viewMatrix;
    fromNodes.Prepare(Data(), nullptr, 0, false);
    ASSERT_EQ(fromNodes.entries.size(), 3u);
    // Compares by position, which works because Prepare does not sort and both sources deliver the
    // objects in node order. Equal keys show that the negated camera depth matches the computed
    // view z.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(fromNodes.entries[i].sortKey, pass.entries[i].sortKey) << "the same depth from the list";
}
TEST_F(DepthTexturePassTest, ThreeHundredEntriesRunInTwoJobsThatDrawEveryOne)
{
    SharedMaterialData& material = MakeMaterial(MakeCasterShader(2000, true));
    for (int32_t i = 0; i < 300; ++i)
    {
        // Under the identity view set below, node i has view z -1 - i, so the depth of a draw can
        // be worked out from its node index alone.
        RenderNode& node = AddNode(Vector3f(0.0f, 0.0f, -1.0f - float(i)), {{&material, -1}});
        node.drawCallback = &RecordDepthDraw;
    }
    m_Device->SetRenderJobSplit(4, 1);
    m_Device->SetViewMatrix(Matrix4x4f::identity);
    DrawnNodes().clear();
    m_Device->ClearCalls();
    RenderDepthPass(Data(), nullptr, 0, false, GetGlobalShaderPassContext());
    // The job count is the recorded argument: 300 entries need two jobs although four are allowed,
    // which makes ranges of 150 entries.
    EXPECT_EQ(m_Device->GetCallsNamed("ExecuteAsync"),
              (std::vector<RecordingGfxDevice::Call>{RecordingGfxDevice::Call{"ExecuteAsync", "2"}}));
    ASSERT_EQ(DrawnNodes().size(), 300u);
    // Sorted by key: the depth buckets (the top bits of z) never go further away.
    uint32_t previousBucket = 0;
    for (uint32_t node : DrawnNodes())
    {
        const float z = -1.0f - float(node);
        uint32_t bits = 0;
        std::memcpy(&bits, &z, sizeof(bits));
        // Equal buckets are allowed because the key keeps just ten bits of z: -2 and -2.5 both
        // give 768, while -3 gives 769. Nodes inside one bucket may therefore come in any order of
        // distance.
        EXPECT_GE(bits >> 22, previousBucket) << node;
        previousBucket = bits >> 22;
    }
}
TEST_F(DepthTexturePassTest, ReplacementDrawsFollowTheSortingKeyWithEveryPass)
{
    using namespace ShaderTest;
    const int32_t renderType = ShaderTagNameToID("RenderType");
    Shader* replacement =
        BuildShader(ShaderOf("Test/TwoPasses", {SubShaderOf({NormalPass("A", nullptr), NormalPass("B", nullptr)})}));
    m_Shaders.push_back(replacement);
    replacement->GetRuntimeShader()->m_SubShaders[0]->m_Tags[renderType] = ShaderTagNameToID("Opaque");
    Shader& tagged = MakeCasterShader(2000, true);
    tagged.GetRuntimeShader()->m_SubShaders[0]->m_Tags[renderType] = ShaderTagNameToID("Opaque");
    SharedMaterialData& material = MakeMaterial(tagged);
    // Nodes 0, 1 and 2 get the keys 5, 1 and 3 at the same position, so depth cannot influence the
    // order.
    for (uint32_t sortingKey : {5u, 1u, 3u})
    {
        RenderNode& node = AddNode(Vector3f(0.0f, 0.0f, -5.0f), {{&material, -1}});
        node.sortingKey = sortingKey;
        node.drawCallback = &RecordDepthDraw;
    }
    DrawnNodes().clear();
    RenderReplacementPass(Data(), *replacement, "RenderType", GetGlobalShaderPassContext());
    // Ascending sorting keys give nodes 1, 2, 0. Each index appears twice in a row because both
    // passes of a node are drawn before the next node.
    EXPECT_EQ(DrawnNodes(), (std::vector<uint32_t>{1, 1, 2, 2, 0, 0}));
}
} // namespace

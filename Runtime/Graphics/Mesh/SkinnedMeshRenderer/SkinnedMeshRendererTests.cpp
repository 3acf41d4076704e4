/*
 * Checks the skinned mesh renderer on small hand-made meshes whose results can be worked out by
 * hand. A global environment starts the renderer runtime and registers the classes once, and the
 * fixture builds meshes, renderers and bones for the individual test. The skinning tests ask the
 * renderer for a record, run the CPU deformation on it, compare the positions and release the
 * record. Others cover stored fields, blend-shape weights, bounds and the transform information.
 * Two of the tests also write their objects out as fuzz seeds when an environment variable asks
 * for it.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"

#include "Runtime/Animation/SkinnedMeshRootBone.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/Skinning/SkinnedMeshDeformation.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

void RegisterTestAnimatorClass(TypeRegistry& registry);

namespace
{
// Starts the runtime before the first test and stops it after the last, so the registered classes
// are shared by the tests while their objects are not.
class SkinnedMeshRendererEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        StartRendererTestRuntime(
            [](TypeRegistry& registry)
            {
                RegisterMeshClass(registry);
                RegisterSkinnedMeshRendererClass(registry);
                RegisterTestAnimatorClass(registry);
            });
    }
    void TearDown() override { StopRendererTestRuntime(); }
};
// Runs during static initialisation, which puts the environment in place before the tests start.
// GoogleTest takes ownership of the object, so it must not be deleted here.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new SkinnedMeshRendererEnvironment);

// The stored form before the mesh field was renamed.
struct OldSkinnedMeshRenderer
{
    InstanceID mesh;
    // The same type name as the current class, so that the stored data differs from today's form
    // in its fields and not in its type.
    static const char* GetTypeString() { return "SkinnedMeshRenderer"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.TransferObjectReference("m_LodMesh", "PPtr<Mesh>", mesh);
    }
};

// GoogleTest constructs a new fixture for each test, so `objects` starts empty every time and a
// test can change its mesh or bones without affecting the next.
class SkinnedMeshRendererTest : public testing::Test
{
  protected:
    // Four vertices on two bones: 0 and 1 on bone 0, 2 and 3 on bone 1; `channels` blend-shape
    // channels of one frame each.
    Mesh& MakeMesh(uint32_t channels = 0, bool boneWeights = true)
    {
        Mesh& mesh = objects.MakeObject<Mesh>();
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 3, 1}};
        mesh.SetVertices(positions, 4);
        // With identity bind poses a bone's skin matrix is just its transform relative to the
        // root, which keeps the expected positions easy to work out.
        const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        mesh.SetBindPoses(poses, 2);
        // Weights come first, then bone indices. The last two rows put the full weight on bone 1;
        // the unused slots weigh 0, so the result is the same with one, two or four bones per
        // vertex.
        const BoneWeights4 weights[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                         {{1, 0, 0, 0}, {0, 0, 0, 0}},
                                         {{1, 0, 0, 0}, {1, 0, 0, 0}},
                                         {{1, 0, 0, 0}, {1, 0, 0, 0}}};
        if (boneWeights)
            mesh.SetBoneWeights(weights, 4);
        BlendShapeData& shapes = mesh.GetWritableBlendShapeData();
        // Channel c uses frame c alone, with a full weight of 100. The shapes are default-made and
        // get no vertex deltas, so these channels serve to test counts and weights, not movement.
        for (uint32_t c = 0; c < channels; ++c)
        {
            MeshBlendShapeChannel channel;
            channel.frameIndex = static_cast<int32_t>(c);
            channel.frameCount = 1;
            shapes.channels.push_back(channel);
            shapes.shapes.push_back(MeshBlendShape{});
            shapes.fullWeights.push_back(100.0f);
        }
        return mesh;
    }
    // With a null mesh the renderer is left without one, which the tests use for the empty cases.
    SkinnedMeshRenderer& MakeRenderer(Mesh* mesh)
    {
        GameObject& gameObject = objects.MakeGameObject("Skinned");
        auto& renderer = objects.Add<SkinnedMeshRenderer>(gameObject);
        if (mesh != nullptr)
            renderer.SetMesh(mesh->GetInstanceID());
        return renderer;
    }

    // Bone 0 at the origin, bone 1 five units along x; one bone per vertex.
    void SetTwoBones(SkinnedMeshRenderer& renderer)
    {
        GameObject& first = objects.MakeGameObject("Bone0");
        GameObject& second = objects.MakeGameObject("Bone1");
        second.QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
        dynamic_array<InstanceID> bones(kMemTempAlloc);
        bones.push_back(first.QueryComponent<Transform>()->GetInstanceID());
        bones.push_back(second.QueryComponent<Transform>()->GetInstanceID());
        renderer.SetBones(bones);
        // Fixes the bones per vertex at one, so the tests do not depend on the value a quality of
        // 0 would lead to.
        renderer.SetQuality(1);
    }

    RendererTestObjects objects;
};

// Seeds of the skinned-mesh fuzz target (Fuzz/FuzzSkinnedMesh.cpp): a mode byte, the mesh's byte
// count (uint16, little-endian), the mesh's stream bytes, the renderer's. Written when
// VORUN_FUZZ_SEED_DIRECTORY names a folder.
void WriteSkinnedMeshSeed(const std::string& name, uint8_t mode, Mesh& mesh, SkinnedMeshRenderer& renderer)
{
    // Without the variable the function returns at once, so ordinary test runs write no files.
    const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    if (folder == nullptr)
        return;
    // The renderer without its game-object link, as the target reads it.
    const auto streamOf = [](Object& object, uint32_t options)
    { return InMemoryTransfer::WriteStreamOf([&](auto& transfer) { TransferObjectRoot(object, transfer); }, options); };
    const InMemoryTransfer::Bytes meshBytes = streamOf(mesh, 0);
    const InMemoryTransfer::Bytes rendererBytes = streamOf(renderer, kTransferOptionOmitComponentLinks);
    // The size has to fit the two header bytes. A failed ASSERT returns from this function before
    // the file is opened, which is why the function must return void.
    ASSERT_LT(meshBytes.size(), 65536u);
    std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
    // Low byte first: a mesh of 300 bytes (0x012C) gives 0x2C and then 0x01 after the mode byte.
    const char header[3] = {static_cast<char>(mode), static_cast<char>(meshBytes.size() & 0xFF),
                            static_cast<char>(meshBytes.size() >> 8)};
    out.write(header, 3);
    out.write(reinterpret_cast<const char*>(meshBytes.data()), static_cast<std::streamsize>(meshBytes.size()));
    out.write(reinterpret_cast<const char*>(rendererBytes.data()), static_cast<std::streamsize>(rendererBytes.size()));
}
} // namespace

TEST_F(SkinnedMeshRendererTest, AnAnimatorLearnsTheRootBoneTheRenderersMeshNames)
{
    // The hook is a function pointer, so it is checked before the calls below go through it.
    ASSERT_NE(SkinnedMeshRootBoneHash, nullptr) << "set when the class initialises";
    Mesh& mesh = MakeMesh();
    const uint32_t bones[2] = {0x11u, 0x22u};
    mesh.SetBoneNameHashes(bones, 2, 0x22u);
    const SkinnedMeshRenderer& skinned = MakeRenderer(&mesh);
    const SkinnedMeshRenderer& meshless = MakeRenderer(nullptr);
    // The answer is the root hash passed to SetBoneNameHashes, here equal to the second bone's. A
    // renderer without a mesh and a game object without a renderer both give 0, the value for no
    // root bone.
    EXPECT_EQ(SkinnedMeshRootBoneHash(skinned.GetGameObject()), 0x22u);
    EXPECT_EQ(SkinnedMeshRootBoneHash(meshless.GetGameObject()), 0u);
    EXPECT_EQ(SkinnedMeshRootBoneHash(objects.MakeGameObject("Plain")), 0u);
}

TEST_F(SkinnedMeshRendererTest, DefaultsResetAndTheEffectiveBonesPerVertex)
{
    SkinnedMeshRenderer& renderer = MakeRenderer(nullptr);
    EXPECT_EQ(renderer.GetRendererType(), uint32_t(kRendererTypeSkinnedMesh));
    EXPECT_EQ(renderer.GetQuality(), 0);
    EXPECT_FALSE(renderer.GetUpdateWhenOffscreen());
    EXPECT_TRUE(renderer.GetSkinnedMotionVectors());
    EXPECT_TRUE(renderer.GetDirtyAABB());
    EXPECT_EQ(renderer.GetMeshBindPoseCount(), 0);
    renderer.SetQuality(4);
    renderer.SetUpdateWhenOffscreen(true);
    renderer.SetSkinnedMotionVectors(false);
    // A quality other than 0 is taken directly as the bones per vertex.
    EXPECT_EQ(renderer.GetEffectiveBonesPerVertex(), 4);
    renderer.Reset();
    EXPECT_EQ(renderer.GetQuality(), 0);
    EXPECT_FALSE(renderer.GetUpdateWhenOffscreen());
    EXPECT_TRUE(renderer.GetSkinnedMotionVectors());
    // Reset has put the quality back to 0, so the count now comes from outside the renderer's own
    // field. The test accepts any of the three valid counts instead of fixing one.
    const int32_t fromQuality = renderer.GetEffectiveBonesPerVertex();
    EXPECT_TRUE(fromQuality == 1 || fromQuality == 2 || fromQuality == 4) << fromQuality;
}

TEST_F(SkinnedMeshRendererTest, StoredFieldsRoundTripAndTheFormerMeshFieldName)
{
    Mesh& mesh = MakeMesh(2);
    SkinnedMeshRenderer& renderer = MakeRenderer(&mesh);
    GameObject& bone = objects.MakeGameObject("Bone");
    const InstanceID boneTransform = bone.QueryComponent<Transform>()->GetInstanceID();
    dynamic_array<InstanceID> bones(kMemTempAlloc);
    // The same transform twice gives one bone for each of the mesh's two bind poses, and lets the
    // copy be checked at index 1 as well as by its size.
    bones.push_back(boneTransform);
    bones.push_back(boneTransform);
    renderer.SetBones(bones);
    renderer.SetRootBone(boneTransform);
    renderer.SetQuality(2);
    renderer.SetBlendShapeWeight(1, 40.0f);
    renderer.SetLocalAABB(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    WriteSkinnedMeshSeed("blend-shapes-live", 1, mesh, renderer);

    TypeTree tree;
    BuildTypeTreeForObject(renderer, tree, 0);
    const std::string described = InMemoryTransfer::DescribeTypeTree(tree.Root());
    const char* order[] = {"m_SortingOrder", "m_Quality",  "m_UpdateWhenOffscreen", "m_SkinnedMotionVectors",
                           "m_Mesh",         "m_Bones",    "m_BlendShapeWeights",   "m_RootBone",
                           "m_AABB",         "m_DirtyAABB"};
    // Compares neighbours by where their names first appear in the description. The order matters
    // because a stream without a type tree is read field by field in this sequence.
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(described.find(order[i - 1]), described.find(order[i])) << order[i] << "\n" << described;
    EXPECT_NE(described.find("m_Bones:vector"), std::string::npos) << described;

    // Without the component's game-object link, so the copy stays on its own game object.
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(
        [&](auto& transfer) { TransferObjectRoot(renderer, transfer); }, kTransferOptionOmitComponentLinks);
    // Starts without a mesh and with default fields, so the values checked below can only have
    // come from the stream.
    SkinnedMeshRenderer& copy = MakeRenderer(nullptr);
    // Starts as true, so the later check also proves that the read reported its outcome. The
    // returned count must equal the stream's size, which catches fields that were skipped or read
    // too far.
    bool failed = true;
    EXPECT_EQ(InMemoryTransfer::ReadStreamOf(
                  bytes, [&](auto& transfer) { TransferObjectRoot(copy, transfer); }, kTransferOptionOmitComponentLinks,
                  &failed),
              bytes.size());
    EXPECT_FALSE(failed);
    // The stream holds the mesh as an instance ID; this call turns it into the cached pointer
    // checked next.
    copy.UpdateCachedMesh();
    EXPECT_EQ(copy.GetCachedMesh(), &mesh);
    EXPECT_EQ(copy.GetBones().size(), 2u);
    EXPECT_EQ(copy.GetBones()[1], boneTransform);
    EXPECT_EQ(copy.GetRootBoneID(), boneTransform);
    EXPECT_EQ(&copy.GetRootBoneTransform(), bone.QueryComponent<Transform>());
    EXPECT_EQ(copy.GetQuality(), 2);
    EXPECT_EQ(copy.GetBlendShapeWeight(1), 40.0f);
    EXPECT_EQ(copy.GetLocalAABB().m_Extent, Vector3f(4, 5, 6));
    // A new renderer starts with dirty bounds, so false here shows that the flag was stored along
    // with the bounds set by hand above.
    EXPECT_FALSE(copy.GetDirtyAABB());

    // Written with its own type tree and read back through it, so the fields are matched by name:
    // the reference stored as m_LodMesh must arrive as the renderer's mesh.
    OldSkinnedMeshRenderer old{mesh.GetInstanceID()};
    const TypeTree oldTree = InMemoryTransfer::BuildTree(old);
    const InMemoryTransfer::Bytes oldBytes = InMemoryTransfer::WriteStream(old);
    SkinnedMeshRenderer& fromOld = MakeRenderer(nullptr);
    InMemoryTransfer::ReadCheckedOf(oldTree, oldBytes, [&](auto& transfer) { TransferObjectRoot(fromOld, transfer); });
    EXPECT_EQ(fromOld.GetMeshID(), mesh.GetInstanceID());
}

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsGrowToTheChannelCountAndRefuseOthers)
{
    Mesh& mesh = MakeMesh(3);
    SkinnedMeshRenderer& renderer = MakeRenderer(&mesh);
    EXPECT_EQ(renderer.GetBlendShapeCount(), 3u);
    // No weight has been set yet, and a valid channel without a stored weight reads as 0.
    EXPECT_EQ(renderer.GetBlendShapeWeight(2), 0.0f);
    // Setting the middle channel grows the array to all three channels at once and fills the
    // others with 0.
    renderer.SetBlendShapeWeight(1, 25.0f);
    ASSERT_EQ(renderer.GetBlendShapeWeights().size(), 3u);
    EXPECT_EQ(renderer.GetBlendShapeWeights()[0], 0.0f);
    EXPECT_EQ(renderer.GetBlendShapeWeight(1), 25.0f);
    LogCapture log;
    // Index 3 is the first past the end and -1 lies below the start. Both are refused with a
    // message and must not grow the array; reading them gives 0.
    renderer.SetBlendShapeWeight(3, 1.0f);
    renderer.SetBlendShapeWeight(-1, 1.0f);
    EXPECT_TRUE(log.Contains("Array index (3) is out of bounds (size=3)"));
    EXPECT_TRUE(log.Contains("Array index (-1) is out of bounds (size=3)"));
    EXPECT_EQ(renderer.GetBlendShapeWeights().size(), 3u);
    EXPECT_EQ(renderer.GetBlendShapeWeight(3), 0.0f);
    EXPECT_EQ(renderer.GetBlendShapeWeight(-1), 0.0f);
}

TEST_F(SkinnedMeshRendererTest, BoneBoundsMoveEachBonesBoxByItsMatrix)
{
    Mesh& mesh = MakeMesh();
    SkinnedMeshRenderer& renderer = MakeRenderer(&mesh);
    Matrix4x4f matrices[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    matrices[1][12] = 10.0f; // bone 1 moves +10 along x
    MinMaxAABB box;
    // Bone 0 holds vertices 0 and 1, a box from (0, 0, 0) to (1, 0, 0). Bone 1 holds vertices 2
    // and 3, from (0, 2, 0) to (0, 3, 1), which its matrix moves to x = 10. Together they span (0,
    // 0, 0) to (10, 3, 1).
    ASSERT_TRUE(renderer.CalculateBoneBounds(matrices, 2, box));
    EXPECT_EQ(box.m_Min, Vector3f(0, 0, 0));
    EXPECT_EQ(box.m_Max, Vector3f(10, 3, 1));

    MinMaxAABB untouched;
    EXPECT_FALSE(renderer.CalculateBoneBounds(matrices, 1, untouched)); // bone index 1 is not below 1
    // A refused call leaves the box in its empty starting state, with the minimum at infinity, so
    // partial bounds do not leak out.
    EXPECT_EQ(untouched.m_Min, Vector3f::infinityVec);
    SkinnedMeshRenderer& noMesh = MakeRenderer(nullptr);
    EXPECT_FALSE(noMesh.CalculateBoneBounds(matrices, 2, untouched));
}

TEST_F(SkinnedMeshRendererTest, TheActiveBlendShapeCountEndsAtTheLastWeightInUse)
{
    Mesh& mesh = MakeMesh(4);
    SkinnedMeshRenderer& renderer = MakeRenderer(&mesh);
    const float weights[] = {0.5f, 0.0f, 0.7f, 0.0f};
    for (int32_t i = 0; i < 4; ++i)
        renderer.SetBlendShapeWeight(i, weights[i]);
    // Index 2 holds the last weight in use, so the count is 3 although channel 1 is at 0. Once it
    // drops to 0.0001, which is not above the epsilon, index 0 is the last one left and the count
    // is 1.
    EXPECT_EQ(renderer.GetActiveBlendShapeCount(), 3);
    renderer.SetBlendShapeWeight(2, 0.0001f);
    EXPECT_EQ(renderer.GetActiveBlendShapeCount(), 1);
}

namespace
{
// Deforms the mesh's positions (12-byte vertices) through a baked record.
std::vector<Vector3f> DeformPositions(SkinMeshInfo& info, Mesh& mesh)
{
    std::vector<Vector3f> source(mesh.GetVertexCount());
    mesh.ExtractPositions(source.data());
    // One element more than the mesh has vertices, filled with a marker value. If the deformation
    // writes past the last vertex, the marker changes and the check below fails.
    std::vector<Vector3f> output(source.size() + 1, Vector3f(-7, -7, -7));
    // The record points at this function's local array, so after the return a caller may release
    // the record but not deform with it again.
    info.sourceVertices = source.data();
    info.outputVertices = output.data();
    info.sourceStride = info.outputStride = 12;
    DeformSkinnedMesh(info);
    EXPECT_EQ(output.back(), Vector3f(-7, -7, -7));
    output.pop_back();
    return output;
}
} // namespace

TEST_F(SkinnedMeshRendererTest, BakingMovesTheVerticesWithTheirBones)
{
    Mesh& mesh = MakeMesh();
    SkinnedMeshRenderer& renderer = MakeRenderer(&mesh);
    SetTwoBones(renderer);
    Matrix4x4f root = Matrix4x4f::identity;
    // Element 13 is the y translation. Vertex 2 at (0, 2, 0) follows bone 1 to (5, 2, 0), and the
    // root matrix then lifts it to (5, 3, 0); vertex 0 on bone 0 is only lifted, to (0, 1, 0).
    root[13] = 1.0f; // the baking space is one unit below the world
    SkinMeshInfo* info = renderer.PrepareSkinForBake(root);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->boneCount, 2);
    EXPECT_EQ(info->bonesPerVertex, 1);
    const std::vector<Vector3f> deformed = DeformPositions(*info, mesh);
    const Vector3f expected[] = {{0, 1, 0}, {1, 1, 0}, {5, 3, 0}, {5, 4, 1}};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(deformed[i], expected[i]) << i;
    ReleaseSkinMeshInfo(info);
    EXPECT_EQ(MakeRenderer(nullptr).PrepareSkinForBake(root), nullptr);
}

TEST_F(SkinnedMeshRendererTest, BakingAMeshWithBindPosesButNoWeightsCopiesItsVertices)
{
    Mesh& mesh = MakeMesh(0, false);
    SkinnedMeshRenderer& renderer = MakeRenderer(&mesh);
    GameObject& bone = objects.MakeGameObject("Bone");
    // The bones stand away from the origin so that using them by mistake would show: the vertices
    // would come out shifted by 5 along x.
    bone.QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
    dynamic_array<InstanceID> bones(kMemTempAlloc);
    bones.push_back(bone.QueryComponent<Transform>()->GetInstanceID());
    bones.push_back(bone.QueryComponent<Transform>()->GetInstanceID());
    renderer.SetBones(bones);
    SkinMeshInfo* info = renderer.PrepareSkinForBake(Matrix4x4f::identity);
    ASSERT_NE(info, nullptr);
    // The bones and the bind poses are both there, so it is the missing weights that bring the
    // count to 0.
    EXPECT_EQ(info->boneCount, 0);
    const std::vector<Vector3f> deformed = DeformPositions(*info, mesh);
    const Vector3f expected[] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 3, 1}};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(deformed[i], expected[i]) << i;
    ReleaseSkinMeshInfo(info);
}

namespace
{
// Deforms a prepared record into a buffer of exactly the mesh's stream-0 bytes.
std::vector<Vector3f> DeformIntoStream(SkinMeshInfo& info)
{
    // Here the source and both strides come from PrepareSkin. The stride check matters because the
    // buffer has room for exactly vertexCount vertices of 12 bytes.
    std::vector<Vector3f> output(static_cast<size_t>(info.vertexCount));
    EXPECT_EQ(info.outputStride, 12);
    info.outputVertices = output.data();
    DeformSkinnedMesh(info);
    return output;
}
} // namespace

TEST_F(SkinnedMeshRendererTest, PreparingMovesTheVerticesWithTheirBonesFromTheMeshsOwnStream)
{
    Mesh& mesh = MakeMesh();
    SkinnedMeshRenderer& renderer = MakeRenderer(&mesh);
    SetTwoBones(renderer);
    WriteSkinnedMeshSeed("one-bone-live", 1, mesh, renderer);
    renderer.SetQuality(2);
    WriteSkinnedMeshSeed("two-bones-live", 1, mesh, renderer);
    renderer.SetQuality(4);
    WriteSkinnedMeshSeed("four-bones-stored", 0, mesh, renderer);
    // The seeds above needed other qualities; the record checked below expects one bone per vertex
    // again.
    renderer.SetQuality(1);
    SkinMeshInfo* info = renderer.PrepareSkin(true, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->boneCount, 2);
    EXPECT_EQ(info->bonesPerVertex, 1);
    // The GPU was allowed, and the mesh has bones and no blend shapes, so it is CanSkinOnGPU that
    // answers no in this runtime.
    EXPECT_FALSE(info->skinOnGPU);
    EXPECT_FALSE(info->hasNormals);
    // The record reads the mesh's vertex data in place, not a copy of it.
    EXPECT_EQ(info->sourceVertices, mesh.GetVertexData().GetDataPtr());
    const std::vector<Vector3f> deformed = DeformIntoStream(*info);
    // The renderer stands at the origin, so its root adds nothing: vertices 2 and 3 move by bone
    // 1's 5 units along x, and vertices 0 and 1 stay where they were.
    const Vector3f expected[] = {{0, 0, 0}, {1, 0, 0}, {5, 2, 0}, {5, 3, 1}};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(deformed[i], expected[i]) << i;
    ReleaseSkinMeshInfo(info);

    // Without bones the mesh is drawn undeformed by them.
    renderer.SetBones(dynamic_array<InstanceID>(kMemTempAlloc));
    // With the list empty the renderer tries to bind to an animator. The mesh has two bind poses
    // and no bone-name hashes, so that fails and the record carries no bones.
    info = renderer.PrepareSkin(true, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->boneCount, 0);
    EXPECT_EQ(info->boneMatrices, nullptr);
    const std::vector<Vector3f> copied = DeformIntoStream(*info);
    EXPECT_EQ(copied[3], Vector3f(0, 3, 1));
    ReleaseSkinMeshInfo(info);
}

TEST_F(SkinnedMeshRendererTest, PreparingRefusesBoneWeightsThatDoNotMatchTheBones)
{
    Mesh& mesh = MakeMesh();
    SkinnedMeshRenderer& renderer = MakeRenderer(&mesh);
    GameObject& bone = objects.MakeGameObject("Bone");
    dynamic_array<InstanceID> bones(kMemTempAlloc);
    bones.push_back(bone.QueryComponent<Transform>()->GetInstanceID());
    renderer.SetBones(bones);
    // Vertex 2 names bone 1, past the single bind pose.
    mesh.SetBindPoses(&Matrix4x4f::identity, 1);
    {
        LogCapture log;
        // The capture lives in its own block, so the second case cannot pass on the message left
        // by this one.
        EXPECT_EQ(renderer.PrepareSkin(false, nullptr), nullptr);
        EXPECT_TRUE(log.Contains("Bone weights do not match bones."));
    }
    // Weights for fewer vertices than the mesh has.
    const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    // Two bind poses make the bone indices valid again, which leaves the weight count, 2 against 4
    // vertices, as the one thing wrong.
    mesh.SetBindPoses(poses, 2);
    const BoneWeights4 weights[2] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    mesh.SetBoneWeights(weights, 2);
    {
        LogCapture log;
        EXPECT_EQ(renderer.PrepareSkin(false, nullptr), nullptr);
        EXPECT_TRUE(log.Contains("Bone weights do not match bones."));
    }
    // A mesh without sub-meshes is skipped without a message.
    Mesh& bare = MakeMesh();
    bare.SetSubMeshCount(0, false);
    SkinnedMeshRenderer& bareRenderer = MakeRenderer(&bare);
    LogCapture log;
    EXPECT_EQ(bareRenderer.PrepareSkin(false, nullptr), nullptr);
    EXPECT_EQ(MakeRenderer(nullptr).PrepareSkin(false, nullptr), nullptr);
    // Covers both calls above: neither the mesh without sub-meshes nor the missing mesh may log
    // anything.
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST_F(SkinnedMeshRendererTest, WithoutBonesOrAnAnimatorTheMeshIsDrawnUnskinnedAndMismatchedBoneNamesAreReported)
{
    Mesh& mesh = MakeMesh(1);
    SkinnedMeshRenderer& renderer = MakeRenderer(&mesh);
    // A weight above the epsilon makes the single channel active, so the record must keep its
    // blend shape even though binding the bones fails.
    renderer.SetBlendShapeWeight(0, 50.0f);
    {
        // Two bind poses, no bone-name hashes.
        LogCapture log;
        SkinMeshInfo* info = renderer.PrepareSkin(false, nullptr);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->boneCount, 0);
        EXPECT_EQ(info->blendShapeCount, 1);
        EXPECT_EQ(info->boneMatrices, nullptr);
        ReleaseSkinMeshInfo(info);
        EXPECT_TRUE(log.Contains("Bones do not match bindpose."));
    }
    // One hash per bind pose now passes the count check. Binding goes on to look for an animator
    // and finds none to use, which is a normal case and must stay silent.
    const uint32_t hashes[2] = {11, 22};
    mesh.SetBoneNameHashes(hashes, 2, 0);
    LogCapture log;
    SkinMeshInfo* info = renderer.PrepareSkin(false, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->boneCount, 0);
    ReleaseSkinMeshInfo(info);
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST_F(SkinnedMeshRendererTest, TheTransformInfoDropsScaleForSkinnedMeshesAndRefreshesDirtyBounds)
{
    // Without a mesh the dirty bounds become zero and stay dirty.
    SkinnedMeshRenderer& empty = MakeRenderer(nullptr);
    // There is no mesh to take bounds from, so the flag must stay set for a later update to fill
    // them in.
    empty.UpdateTransformInfo();
    EXPECT_EQ(empty.GetLocalAABB().m_Extent, Vector3f(0, 0, 0));
    EXPECT_TRUE(empty.GetDirtyAABB());

    // A mesh without bone weights keeps the scaled world matrix and takes the mesh's bounds.
    Mesh& unskinned = MakeMesh(1, false);
    SkinnedMeshRenderer& shapes = MakeRenderer(&unskinned);
    shapes.GetGameObject().QueryTransform()->SetLocalScale(Vector3f(2, 3, 4));
    shapes.SetQuality(1);
    shapes.UpdateTransformInfo();
    EXPECT_FALSE(shapes.GetDirtyAABB());
    EXPECT_EQ(shapes.GetLocalAABB().m_Center, unskinned.GetBounds().m_Center);
    // Element (1, 1) is the y scale of an unrotated matrix, here 3. Three different scale factors
    // also make the transform type non-uniform.
    EXPECT_FLOAT_EQ(shapes.GetWorldMatrix().Get(1, 1), 3.0f);
    EXPECT_EQ(shapes.GetTransformType(), kNonUniformScaleTransform);

    // A skinned mesh: rotation and translation only; the bit of non-uniform scale follows the
    // bones per vertex (kept from the transform with one bone, always set with two).
    Mesh& skinned = MakeMesh();
    SkinnedMeshRenderer& bones = MakeRenderer(&skinned);
    SetTwoBones(bones);
    Transform& root = *bones.GetGameObject().QueryTransform();
    // The scale is uniform, so with one bone per vertex the transform type below is 0; the
    // position shows that translation is kept while scale is dropped.
    root.SetLocalScale(Vector3f(2, 2, 2));
    root.SetPosition(Vector3f(1, 0, 0));
    bones.UpdateTransformInfo();
    EXPECT_FLOAT_EQ(bones.GetWorldMatrix().Get(1, 1), 1.0f);
    EXPECT_EQ(bones.GetWorldMatrix().GetPosition(), Vector3f(1, 0, 0));
    EXPECT_EQ(bones.GetTransformType(), 0);
    EXPECT_FALSE(bones.GetDirtyAABB());
    // The transform has not changed, so the new type comes from the two bones per vertex alone.
    bones.SetQuality(2);
    bones.UpdateTransformInfo();
    EXPECT_EQ(bones.GetTransformType(), kNonUniformScaleTransform);
    // The local bounds are in the frame of the world matrix: the dropped scale is in them.
    MinMaxAABB rootSpace;
    ASSERT_TRUE(bones.CalculateRootLocalBounds(rootSpace));
    // CalculateRootLocalBounds works in the root's own scaled space. The world matrix no longer
    // carries the scale of 2, so the local extent must be twice as large to cover the same region.
    EXPECT_NEAR(bones.GetLocalBoundsUnchecked().m_Extent.x, rootSpace.GetExtent().x * 2.0f, 1e-4f);
}

/*
 * Builds game objects with a filter, a message recorder and a mesh renderer, then checks what the
 * renderer ends up with: cached mesh, bounds, world matrix and render nodes. Mesh changes reach
 * the renderer as soon as they are made, while transform changes wait for the next pass of the
 * renderer update manager. Node tests hand scene handles to the node preparation as visible lists
 * and read the filled queue back. Reference counts on the shared mesh data show who still holds a
 * mesh. The tests share one runtime and one renderer scene, so whatever a test leaves in the scene
 * would show up in the next.
 */
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/RenderNodePreparation.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Renderer/LODGroup.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/ObjectLifetime/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Starts the renderer runtime once for the whole test program rather than once per test. The three
// classes registered here are the ones the fixture adds to its game objects.
class MeshRendererEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        StartRendererTestRuntime(
            [](TypeRegistry& registry)
            {
                RegisterMeshClass(registry);
                RegisterMeshFilterClass(registry);
                RegisterMeshRendererClass(registry);
            });
    }
    void TearDown() override { StopRendererTestRuntime(); }
};
// Runs during static initialization, because the environment has to be known before the tests
// start. GoogleTest takes ownership of the object and deletes it, so the pointer must not be
// deleted here.
testing::Environment* const g_MeshRendererEnvironment = testing::AddGlobalTestEnvironment(new MeshRendererEnvironment);

// The filter's stored form before its mesh field was renamed.
struct OldFilter
{
    InstanceID gameObject;
    InstanceID mesh;
    // Gives the stored type the filter's name although the struct is called something else, so the
    // written tree reads as a filter's.
    static const char* GetTypeString() { return "MeshFilter"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.TransferObjectReference("m_GameObject", "PPtr<GameObject>", gameObject);
        // The former field name. The reading side has to map it to the filter's present mesh
        // field, which the stored-form test checks.
        transfer.TransferObjectReference("m_LodMesh", "PPtr<Mesh>", mesh);
    }
};

// Shared helpers for the tests. GoogleTest creates a new fixture per test, so the object list
// starts fresh each time.
class MeshRendererTest : public testing::Test
{
  protected:
    // Sub-mesh i is one triangle over vertices 3i .. 3i + 2, at x = 10i.
    Mesh& MakeMesh(uint32_t subMeshes = 1)
    {
        Mesh& mesh = objects.MakeObject<Mesh>();
        std::vector<Vector3f> positions;
        for (uint32_t s = 0; s < subMeshes; ++s)
        {
            const float x = 10.0f * static_cast<float>(s);
            // The height grows with the sub-mesh, so bounds over a range of sub-meshes differ in y
            // as well as in x. Sub-mesh 3 has the corners (30, 0), (31, 0) and (30, 4).
            positions.insert(positions.end(), {Vector3f(x, 0, 0), Vector3f(x + 1, 0, 0), Vector3f(x, 1 + float(s), 0)});
        }
        mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        mesh.SetSubMeshCount(subMeshes, false);
        for (uint32_t s = 0; s < subMeshes; ++s)
        {
            // Indices count from the start of the whole vertex array, not from the sub-mesh:
            // sub-mesh 2 uses 6, 7 and 8.
            const uint32_t indices[] = {3 * s, 3 * s + 1, 3 * s + 2};
            mesh.SetIndices(indices, 3, s, 0, kSetIndices32Bit, 0);
        }
        // Tests compare renderer bounds with the mesh's own, so these must match the positions. A
        // single triangle gives centre (0.5, 0.5, 0) and extent (0.5, 0.5, 0).
        mesh.RecalculateBounds();
        return mesh;
    }
    // Plain pointers to one game object and its components. They dangle once the object is
    // destroyed, so a test that destroys one must not touch its entry afterwards.
    struct Drawn
    {
        GameObject* gameObject;
        MeshFilter* filter;
        MeshRenderer* renderer;
        RendererTestRecorder* recorder;
    };
    // Adds the filter and the recorder first and the renderer last. The filter already names its
    // mesh when the renderer arrives, so the renderer picks it up on being added. A null mesh
    // leaves the filter empty, which gives a renderer without a mesh.
    Drawn MakeDrawn(Mesh* mesh)
    {
        GameObject& gameObject = objects.MakeGameObject("drawn");
        Drawn drawn{&gameObject, &objects.Add<MeshFilter>(gameObject), nullptr,
                    &objects.Add<RendererTestRecorder>(gameObject)};
        if (mesh != nullptr)
            drawn.filter->SetSharedMesh(mesh->GetInstanceID());
        drawn.renderer = &objects.Add<MeshRenderer>(gameObject);
        return drawn;
    }
    // Moves made through transforms show in world matrices and scene bounds only after this call,
    // so tests run it between a move and its check.
    static void UpdateAll() { GetRendererUpdateManager().UpdateAll(GetRendererScene()); }
    // The renderers of the scene handles as one visible dynamic list.
    static CulledRendererLists VisibleLists(const int32_t* handles, int32_t count)
    {
        CulledRendererLists lists;
        lists.sceneNodes[kRendererListDynamic] = GetRendererScene().GetNodes();
        // The handles are passed by pointer, so the caller's array has to outlive the lists. The
        // cast only fits the field's non-const type.
        lists.visible[kRendererListDynamic] = {const_cast<int32_t*>(handles), count, count};
        return lists;
    }

    RendererTestObjects objects;
};

TEST_F(MeshRendererTest, TheRendererFollowsTheFilter)
{
    Mesh& a = MakeMesh();
    Mesh& b = MakeMesh(2);
    Drawn drawn = MakeDrawn(&a);
    MeshRenderer& renderer = *drawn.renderer;
    // The renderer added after the filter got the mesh through "OnDidAddComponent".
    EXPECT_EQ(renderer.GetSharedMeshID(), a.GetInstanceID());
    EXPECT_EQ(renderer.GetCachedMesh(), &a);
    EXPECT_EQ(renderer.GetLocalBoundsUnchecked().m_Center.x, a.GetBounds().m_Center.x);

    renderer.SetMaterialCount(2);
    renderer.SetStaticBatchInfo(0, 1, kInstanceIDNone);
    // Drops the messages sent during setup, so the check below sees just the two mesh assignments.
    drawn.recorder->received.clear();
    // The same mesh keeps the static-batch range; another one clears it.
    drawn.filter->SetSharedMesh(a.GetInstanceID());
    EXPECT_EQ(renderer.GetStaticBatchSubMeshCount(), 1);
    drawn.filter->SetSharedMesh(b.GetInstanceID());
    EXPECT_EQ(renderer.GetStaticBatchSubMeshCount(), 0);
    EXPECT_EQ(renderer.GetCachedMesh(), &b);
    // Two entries, because assigning the mesh that is already set still sends the message, even
    // though it keeps the static-batch range.
    EXPECT_EQ(drawn.recorder->received, (std::vector<std::string>{"OnMeshFilterChanged", "OnMeshFilterChanged"}));

    // The filter going leaves the renderer without a mesh: empty bounds, no node.
    drawn.recorder->received.clear();
    // Calls the destruction hook directly, so the filter object itself still exists and only its
    // effect on the renderer is tested.
    drawn.filter->OnBeforeDestroy();
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    EXPECT_EQ(renderer.GetLocalBoundsUnchecked().m_Extent.x, 0.0f);
    EXPECT_EQ(drawn.recorder->received, (std::vector<std::string>{"OnMeshFilterChanged"}));
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_EQ(renderer.FillRenderNode(queue), -1);
}

TEST_F(MeshRendererTest, MeshChangesAndDeletionReachTheRenderer)
{
    Mesh& mesh = MakeMesh();
    Drawn drawn = MakeDrawn(&mesh);
    MeshRenderer& renderer = *drawn.renderer;
    // The renderer's local bounds follow the mesh at once, without an update pass. The world
    // bounds need the pass below, and equal the local ones since the transform is at the origin.
    mesh.SetBounds(AABB(Vector3f(5, 0, 0), Vector3f(2, 2, 2)));
    EXPECT_EQ(renderer.GetLocalBoundsUnchecked().m_Center.x, 5.0f);
    UpdateAll();
    EXPECT_EQ(renderer.GetWorldBoundsUnchecked().m_Center.x, 5.0f);
    // The reference to the mesh is dead after this call, so the remaining checks read only the
    // renderer.
    DestroySingleObject(&mesh);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    EXPECT_EQ(renderer.GetLocalBoundsUnchecked().m_Extent.x, 0.0f);
}

TEST_F(MeshRendererTest, StaticBatchBoundsAndTransform)
{
    Mesh& combined = MakeMesh(4);
    Drawn drawn = MakeDrawn(&combined);
    MeshRenderer& renderer = *drawn.renderer;
    GameObject& root = objects.MakeGameObject("root");
    root.QueryTransform()->SetPosition(Vector3f(0, 100, 0));
    // The root is offset in y and the renderer's own object in x, so the position of the resulting
    // matrix tells which of the two transforms was used.
    drawn.gameObject->QueryTransform()->SetPosition(Vector3f(7, 0, 0));
    renderer.SetMaterialCount(3);
    // The range starts at sub-mesh 1 and covers three, which leaves out sub-mesh 0 at x 0. Bounds
    // that still began at x 0 would mean the range was ignored.
    renderer.SetStaticBatchInfo(1, 3, root.QueryTransform()->GetInstanceID());
    renderer.UpdateLocalAABB();
    // Sub-meshes 1-3 span x 10 .. 31 and y 0 .. 4.
    const AABB& local = renderer.GetLocalBoundsUnchecked();
    EXPECT_FLOAT_EQ(local.GetMin().x, 10.0f);
    EXPECT_FLOAT_EQ(local.GetMax().x, 31.0f);
    EXPECT_FLOAT_EQ(local.GetMax().y, 4.0f);
    EXPECT_EQ(renderer.GetStaticBatchMeshID(), combined.GetInstanceID());
    UpdateAll();
    // Drawn with the root's matrix, not its own.
    EXPECT_EQ(renderer.GetWorldMatrix().GetPosition().y, 100.0f);
    EXPECT_EQ(renderer.GetWorldMatrix().GetPosition().x, 0.0f);
    // The local y range 0 to 4 has its centre at 2, and the root adds 100.
    EXPECT_EQ(GetRendererScene().GetBounds()[renderer.GetSceneHandle()].m_Center.y, 102.0f);

    // Without a loaded root the identity transform stands in.
    renderer.SetStaticBatchInfo(1, 3, kInstanceIDNone);
    renderer.GetLocalAABB();
    EXPECT_EQ(renderer.GetWorldMatrix().GetPosition().y, 0.0f);
    EXPECT_EQ(&renderer.GetRenderingTransform(), &Renderer::GetIdentityTransform());
}

TEST_F(MeshRendererTest, MovingTheTransformUpdatesWorldDataInTheNextUpdate)
{
    Mesh& mesh = MakeMesh();
    Drawn drawn = MakeDrawn(&mesh);
    MeshRenderer& renderer = *drawn.renderer;
    Transform& transform = *drawn.gameObject->QueryTransform();
    transform.SetLocalScale(Vector3f(2, 2, 2));
    UpdateAll();
    EXPECT_EQ(renderer.GetUpdateStamp(), GetRendererUpdateManager().GetCurrentFrame());
    // First update: no motion.
    EXPECT_EQ(renderer.GetPreviousWorldMatrix().Get(0, 0), 2.0f);
    transform.SetPosition(Vector3f(3, 0, 0));
    // Taken as a copy, because the update rewrites the scene's bounds. A reference would show the
    // new values, and the difference of 3 would be lost.
    const AABB before = GetRendererScene().GetBounds()[renderer.GetSceneHandle()];
    UpdateAll();
    const AABB& after = GetRendererScene().GetBounds()[renderer.GetSceneHandle()];
    EXPECT_FLOAT_EQ(after.m_Center.x, before.m_Center.x + 3.0f);
    // The mesh's half width of 0.5 becomes 1 under the scale of 2.
    EXPECT_FLOAT_EQ(after.m_Extent.x, mesh.GetBounds().m_Extent.x * 2.0f);
    EXPECT_EQ(renderer.GetWorldBoundsUnchecked().m_Center.x, after.m_Center.x);
    // Counts the whole scene, so it also depends on earlier tests having taken their renderers
    // out.
    EXPECT_EQ(MeshRenderer::GetSceneMeshRendererCount(), 1);
}

// More renderers than one collection batch and the update's look-ahead, with some left in
// place: each moved renderer must take its own transform's matrix and bounds.
TEST_F(MeshRendererTest, EveryMovedRendererTakesItsOwnTransformsWorldData)
{
    Mesh& mesh = MakeMesh();
    constexpr int kCount = 75;
    std::vector<Drawn> drawn;
    for (int i = 0; i < kCount; ++i)
        drawn.push_back(MakeDrawn(&mesh));
    // Settles the newly added renderers first, so the second update has only the moves to deal
    // with.
    UpdateAll();
    for (int i = 0; i < kCount; ++i)
    {
        // Skips 3, 10, 17 and so on up to 73, which leaves 11 renderers in place among 64 moved
        // ones. Distinct positions make a mix-up between neighbours visible.
        if (i % 7 != 3)
            drawn[i].gameObject->QueryTransform()->SetPosition(Vector3f(float(i), 2.0f * float(i), 0));
    }
    UpdateAll();
    const AABB* sceneBounds = GetRendererScene().GetBounds();
    for (int i = 0; i < kCount; ++i)
    {
        const float x = i % 7 != 3 ? float(i) : 0.0f;
        const MeshRenderer& renderer = *drawn[i].renderer;
        EXPECT_FLOAT_EQ(renderer.GetWorldMatrix().GetPosition().x, x) << i;
        // Renderer 4 moves to x 4 and expects its bounds centred at 4.5. Renderer 10 stays and
        // expects 0 and 0.5.
        EXPECT_FLOAT_EQ(sceneBounds[renderer.GetSceneHandle()].m_Center.x, x + mesh.GetBounds().m_Center.x) << i;
    }
}

// Whether the slot of the renderer's transform names the renderer's filed entry, so updates reach
// it without the transform.
bool SlotNamesItsRenderer(const MeshRenderer& renderer)
{
    const TransformAccess access = renderer.GetGameObject().QueryTransform()->GetTransformAccess();
    // Entry 0 means none. Without the first test, a renderer that was never filed would match an
    // empty slot and pass.
    return renderer.GetUpdateEntry() != 0 && access.hierarchy->rendererEntry[access.index] == renderer.GetUpdateEntry();
}

TEST_F(MeshRendererTest, TheTransformsSlotNamesItsRendererThroughMovesCopiesAndDestruction)
{
    Mesh& mesh = MakeMesh();
    Drawn root = MakeDrawn(&mesh);
    Transform& rootTransform = *root.gameObject->QueryTransform();
    // Each child moves its slot into the root's storage; the later ones make it grow (a copy).
    std::vector<Drawn> children;
    for (int i = 0; i < 6; ++i)
    {
        children.push_back(MakeDrawn(&mesh));
        children.back().gameObject->QueryTransform()->SetParent(&rootTransform);
    }
    // Root and children need seven slots. A capacity above four confirms that the storage holds
    // more than a small block, so the copying case is really covered.
    EXPECT_GT(rootTransform.GetTransformAccess().hierarchy->capacity, 4u);
    for (const Drawn& each : children)
        EXPECT_TRUE(SlotNamesItsRenderer(*each.renderer));
    EXPECT_TRUE(SlotNamesItsRenderer(*root.renderer));
    rootTransform.SetPosition(Vector3f(3, 0, 0));
    UpdateAll();
    // The child was never moved itself. It takes its x of 3 from the root, so the update has to
    // reach it through the shared storage.
    EXPECT_FLOAT_EQ(children[2].renderer->GetWorldMatrix().GetPosition().x, 3.0f);

    // Back to a root of its own, out of the shared storage.
    Transform& leaving = *children[2].gameObject->QueryTransform();
    leaving.SetParent(nullptr);
    EXPECT_TRUE(SlotNamesItsRenderer(*children[2].renderer));
    leaving.SetPosition(Vector3f(-1, 0, 0));
    UpdateAll();
    EXPECT_FLOAT_EQ(children[2].renderer->GetWorldMatrix().GetPosition().x, -1.0f);

    // A copy's slots never name the original's entries; its renderers file their own.
    auto* copy = static_cast<GameObject*>(CloneObject(*root.gameObject));
    ASSERT_NE(copy, nullptr);
    std::vector<MeshRenderer*> copied;
    for (Transform* child : copy->QueryTransform()->GetChildrenInternal())
        copied.push_back(child->GetGameObject().QueryComponent<MeshRenderer>());
    // The third child left the root above, so the copy has five children, not six.
    ASSERT_EQ(copied.size(), children.size() - 1);
    // The copied root goes in last, which keeps the children at the front. Index 1 further down is
    // therefore a child that moves only because its parent does.
    copied.push_back(copy->QueryComponent<MeshRenderer>());
    for (MeshRenderer* renderer : copied)
    {
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(SlotNamesItsRenderer(*renderer));
        EXPECT_NE(renderer->GetUpdateEntry(), root.renderer->GetUpdateEntry());
    }
    copy->QueryTransform()->SetPosition(Vector3f(7, 0, 0));
    UpdateAll();
    EXPECT_FLOAT_EQ(copied[1]->GetWorldMatrix().GetPosition().x, 7.0f);
    // The original child stays at 3 while the copy goes to 7. Had the copy's slots named the
    // original's entries, this one would have been disturbed.
    EXPECT_FLOAT_EQ(children[0].renderer->GetWorldMatrix().GetPosition().x, 3.0f);

    DestroyObjectHighLevel(copy);

    // A destroyed child's slot names nothing; the next transform placed in the storage brings its
    // own renderer's entry.
    const TransformAccess gone = children[0].gameObject->QueryTransform()->GetTransformAccess();
    DestroyObjectHighLevel(children[0].gameObject);
    EXPECT_EQ(gone.hierarchy->rendererEntry[gone.index], 0u);
    Drawn next = MakeDrawn(&mesh);
    next.gameObject->QueryTransform()->SetParent(&rootTransform);
    EXPECT_TRUE(SlotNamesItsRenderer(*next.renderer));
    rootTransform.SetPosition(Vector3f(5, 0, 0));
    UpdateAll();
    // An untouched sibling must still follow the root after a slot was freed and another renderer
    // joined the storage.
    EXPECT_FLOAT_EQ(children[1].renderer->GetWorldMatrix().GetPosition().x, 5.0f);
}

TEST_F(MeshRendererTest, ARendererWhoseTransformWasReplacedStillFollowsIt)
{
    Mesh& mesh = MakeMesh();
    Drawn replaced = MakeDrawn(&mesh);
    Drawn other = MakeDrawn(&mesh);
    UpdateAll();
    // The game object's transform gives way to a rect transform, which takes over its place.
    RectTransform& rect = objects.Add<RectTransform>(*replaced.gameObject);
    ASSERT_EQ(replaced.gameObject->QueryTransform(), &rect);
    rect.SetPosition(Vector3f(4, 0, 0));
    // Moves a second renderer in the same update, so a wrong pairing of transforms and renderers
    // would show in either check.
    other.gameObject->QueryTransform()->SetPosition(Vector3f(-2, 0, 0));
    UpdateAll();
    EXPECT_FLOAT_EQ(replaced.renderer->GetWorldMatrix().GetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(other.renderer->GetWorldMatrix().GetPosition().x, -2.0f);
    // Leaving and entering the scene again files it under its new transform.
    replaced.renderer->SetEnabled(false);
    replaced.renderer->SetEnabled(true);
    rect.SetPosition(Vector3f(5, 0, 0));
    UpdateAll();
    EXPECT_FLOAT_EQ(replaced.renderer->GetWorldMatrix().GetPosition().x, 5.0f);
}

TEST_F(MeshRendererTest, UnusedAssetCollectionKeepsWhatTheFilterAndTheRendererName)
{
    Mesh& shown = MakeMesh();
    const InstanceID shownID = shown.GetInstanceID();
    Drawn drawn = MakeDrawn(&shown);
    Material* material = Material::CreateMaterial(nullptr, 0);
    objects.Remember(*material);
    // Only the id is kept. The renderer's stream field is then the one thing that names this mesh.
    const InstanceID streams = MakeMesh().GetInstanceID();
    // A scene transform is never a candidate; a prefab's is.
    Transform& batchRoot = objects.MakeObject<Transform>();
    Object::SetIsPersistent(&batchRoot, true);
    drawn.renderer->SetMaterialCount(2);
    // Uses slot 1 and leaves slot 0 empty, so the collection has to look past the first slot.
    drawn.renderer->StoreMaterial(material->GetInstanceID(), 1);
    drawn.renderer->SetAdditionalVertexStreams(streams);
    drawn.renderer->SetStaticBatchInfo(0, 1, batchRoot.GetInstanceID());
    // Named by nothing, so it must go. Without it the test would also pass if the collection
    // removed nothing at all.
    const InstanceID unused = MakeMesh().GetInstanceID();

    CollectUnusedAssets(false);
    for (InstanceID kept : {shownID, material->GetInstanceID(), streams, batchRoot.GetInstanceID()})
        EXPECT_NE(LookUpRegistered(kept), nullptr) << kept;
    EXPECT_EQ(LookUpRegistered(unused), nullptr);

    // The renderer's copy of the filter's mesh keeps nothing by itself.
    drawn.filter->SetSharedMesh(kInstanceIDNone);
    // Writes the id alone and does not resolve the mesh, so the renderer names a mesh that its
    // filter no longer does.
    drawn.renderer->SetMeshIDFromFilter(shownID);
    CollectUnusedAssets(false);
    EXPECT_EQ(LookUpRegistered(shownID), nullptr);
    // The mesh with this id has just been collected, so the renderer must not go on naming it.
    drawn.renderer->SetMeshIDFromFilter(kInstanceIDNone);
}

TEST_F(MeshRendererTest, NodesHoldTheirMeshDataForTheFrame)
{
    ScopedMainRecordingDevice device;
    Mesh& mesh = MakeMesh(2);
    Mesh& uploaded = MakeMesh();
    // Uploads this mesh ahead of time, so its two renderers can be handled by the job. The other
    // mesh is left without buffers on purpose.
    uploaded.CreateGpuBuffers();
    Drawn changed = MakeDrawn(&mesh);
    Drawn ready = MakeDrawn(&uploaded);
    Drawn readyToo = MakeDrawn(&uploaded);
    changed.renderer->SetMaterialCount(2);
    const int32_t handles[] = {changed.renderer->GetSceneHandle(), ready.renderer->GetSceneHandle(),
                               readyToo.renderer->GetSceneHandle()};
    const CulledRendererLists lists = VisibleLists(handles, 3);
    {
        // The job builder uploads nothing: the changed mesh's renderer goes to the main thread,
        // whose node follows the nodes the jobs wrote.
        RenderNodeQueue queue(kMemRenderer);
        EXPECT_TRUE(PrepareRenderNodes(lists, 0, queue));
        ASSERT_EQ(queue.GetNodeCount(), 3u);
        EXPECT_EQ(queue.GetNode(0).renderer, ready.renderer);
        EXPECT_EQ(queue.GetNode(1).renderer, readyToo.renderer);
        // Nodes of one mesh take their references together; each node holds one.
        EXPECT_EQ(uploaded.GetSharedMeshData().refCount.load(), 3);
        EXPECT_EQ(uploaded.GetGpuData().refCount.load(), 3);
        const auto* readyRecord = static_cast<const MeshRenderingData*>(queue.GetNode(1).customData);
        ASSERT_NE(readyRecord, nullptr);
        EXPECT_EQ(readyRecord->rendererInstanceID, readyToo.renderer->GetInstanceID());
        const RenderNode& node = queue.GetNode(2);
        EXPECT_EQ(node.renderer, changed.renderer);
        EXPECT_EQ(node.batchingKey, static_cast<int32_t>(mesh.GetInternalMeshID()));
        EXPECT_EQ(node.nodeModeWord, 3);
        EXPECT_EQ(node.drawCallback, &DrawMeshRenderNode);
        EXPECT_EQ(node.materialCount, 2u);
        const auto* record = static_cast<const MeshRenderingData*>(node.customData);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->rendererInstanceID, changed.renderer->GetInstanceID());
        // One reference for the mesh and one for its single node.
        EXPECT_EQ(record->sharedMeshData->refCount.load(), 2);

        // Uploaded once, the mesh no longer needs the main thread: list order again.
        RenderNodeQueue again(kMemRenderer);
        // The first queue is still alive, so from here on the references of both queues add up.
        EXPECT_TRUE(PrepareRenderNodes(lists, 0, again));
        ASSERT_EQ(again.GetNodeCount(), 3u);
        EXPECT_EQ(again.GetNode(0).renderer, changed.renderer);
        EXPECT_EQ(again.GetNode(1).renderer, ready.renderer);
        EXPECT_EQ(record->sharedMeshData->refCount.load(), 3);
        // The mesh's own reference, two nodes in the first queue and two in the second.
        EXPECT_EQ(uploaded.GetSharedMeshData().refCount.load(), 5);

        // The single-renderer path fills the same record.
        EXPECT_EQ(changed.renderer->FillRenderNode(queue), 3);
        MeshDrawBuffers buffers;
        DrawBuffersRange range;
        ASSERT_TRUE(MeshRenderingData::GetDrawBuffersAndRange(*record, 1, 1, buffers, range, false));
        // Asking for sub-mesh 1 has to give that sub-mesh's three indices, starting at its own
        // byte offset rather than at the start of the buffer.
        EXPECT_EQ(buffers.indexBuffer, mesh.GetGpuData().indexBuffer);
        EXPECT_EQ(range.indexCount, 3u);
        EXPECT_EQ(range.firstIndexByte, mesh.GetSubMesh(1).firstByte);
        // Changing the mesh meanwhile leaves the frame's records as they were.
        mesh.SetVertices(std::vector<Vector3f>(6, Vector3f(0, 0, 0)).data(), 6);
        // The mesh gives up the data that the nodes share and goes on with other data. Of four
        // references, the three held by nodes remain, so the record stays readable after the
        // change.
        EXPECT_EQ(record->sharedMeshData->refCount.load(), 3);
    }
    // The queues let go of every reference.
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 1);
    EXPECT_EQ(uploaded.GetSharedMeshData().refCount.load(), 1);
}

TEST_F(MeshRendererTest, JobsDeferRenderersWhoseMaterialsNeedTheMainThread)
{
    ScopedMainRecordingDevice device;
    Mesh& mesh = MakeMesh();
    // With the mesh uploaded, the material is the only reason left to defer a renderer.
    mesh.CreateGpuBuffers();
    Drawn plain = MakeDrawn(&mesh);
    Drawn textured = MakeDrawn(&mesh);
    Drawn meshless = MakeDrawn(nullptr);
    Material* material = Material::CreateMaterial(nullptr, 0);
    objects.Remember(*material);
    textured.renderer->SetMaterialCount(1);
    textured.renderer->StoreMaterial(material->GetInstanceID(), 0);
    // The renderer to be deferred stands first in the list, so its node coming out second proves
    // that it was handled after the job.
    const int32_t handles[] = {textured.renderer->GetSceneHandle(), plain.renderer->GetSceneHandle(),
                               meshless.renderer->GetSceneHandle()};
    const CulledRendererLists lists = VisibleLists(handles, 3);
    // Each call uses a queue of its own, which releases its mesh references on return. Only the
    // order of the renderers is handed back.
    const auto prepare = [&]()
    {
        RenderNodeQueue queue(kMemRenderer);
        PrepareRenderNodes(lists, 0, queue);
        std::vector<const BaseRenderer*> order;
        for (uint32_t i = 0; i < queue.GetNodeCount(); ++i)
            order.push_back(queue.GetNode(i).renderer);
        return order;
    };
    // A material without a shader never has built shared data: its renderer's node is filled on
    // the main thread, after the job's, every time. A renderer without a mesh gets none.
    const std::vector<const BaseRenderer*> expected{plain.renderer, textured.renderer};
    EXPECT_EQ(prepare(), expected);
    // Repeated because filling the node on the main thread does not cure the cause here. An
    // uploaded mesh returns to list order the second time, but this material does not.
    EXPECT_EQ(prepare(), expected);

    // A job whose side records find no page writes no node and touches no missing page.
    RenderNodeQueue full(kMemRenderer);
    PageAllocator& pages = full.GetPageAllocator();
    // Uses up the allocator's pages beforehand, so that the preparation below finds none left and
    // has to report failure.
    while (pages.GetPageCount() < PageAllocator::kMaxPages)
        ASSERT_NE(pages.AllocatePage(64), nullptr);
    LogCapture capture;
    EXPECT_FALSE(PrepareRenderNodes(lists, 0, full));
    EXPECT_EQ(full.GetNodeCount(), 0u);
    // Neither the earlier queues nor the failed run may leave a reference on the mesh.
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 1);
}

TEST_F(MeshRendererTest, WorkersFillEveryRenderersNodeInListOrder)
{
    ScopedMainRecordingDevice device;
    Mesh& mesh = MakeMesh();
    mesh.CreateGpuBuffers();
    // Five jobs of 120 renderers on three workers.
    constexpr int32_t kCount = 600;
    std::vector<MeshRenderer*> renderers;
    std::vector<int32_t> handles;
    for (int32_t i = 0; i < kCount; ++i)
    {
        Drawn drawn = MakeDrawn(&mesh);
        drawn.renderer->SetMaterialCount(2);
        renderers.push_back(drawn.renderer);
        handles.push_back(drawn.renderer->GetSceneHandle());
    }
    UpdateAll();
    const CulledRendererLists lists = VisibleLists(handles.data(), kCount);
    JobQueue workers("Mesh Node Test", "MeshNodeWorker", 3);
    // The first pass gives no job queue and the second gives the workers. Both must produce the
    // same nodes in the same order.
    for (JobQueue* queue : {static_cast<JobQueue*>(nullptr), &workers})
    {
        RenderNodeQueue nodes(kMemRenderer);
        EXPECT_TRUE(PrepareRenderNodes(lists, 0, nodes, queue));
        ASSERT_EQ(nodes.GetNodeCount(), uint32_t(kCount));
        for (int32_t i = 0; i < kCount; ++i)
        {
            const RenderNode& node = nodes.GetNode(uint32_t(i));
            // Stops at the first wrong renderer, because one shifted node would make the remaining
            // comparisons fail as well.
            ASSERT_EQ(node.renderer, renderers[size_t(i)]) << i;
            EXPECT_EQ(node.materialCount, 2u);
            EXPECT_EQ(static_cast<const MeshRenderingData*>(node.customData)->rendererInstanceID,
                      renderers[size_t(i)]->GetInstanceID());
        }
        // 601 with 600 nodes: a reference lost or taken twice while jobs share the mesh would
        // change the sum. The queue ends with each pass, so the second one starts again from 1.
        EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), kCount + 1);
    }
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 1);
    EXPECT_EQ(mesh.GetGpuData().refCount.load(), 1);
}

TEST_F(MeshRendererTest, StoredFormsAndTheFormerMeshFieldName)
{
    Mesh& mesh = MakeMesh();
    Drawn drawn = MakeDrawn(&mesh);
    TypeTree tree;
    BuildTypeTreeForObject(*drawn.renderer, tree, 0);
    const std::string described = InMemoryTransfer::DescribeTypeTree(tree.Root());
    EXPECT_NE(described.find("m_SortingOrder"), std::string::npos);
    EXPECT_NE(described.find("m_AdditionalVertexStreams:PPtr<Mesh>:12:1"), std::string::npos) << described;
    // A missing name gives npos, the largest value, so this comparison alone would pass without
    // the second field. The checks above rule that out.
    EXPECT_LT(described.find("m_SortingOrder"), described.find("m_AdditionalVertexStreams"));

    OldFilter old{drawn.gameObject->GetInstanceID(), mesh.GetInstanceID()};
    const TypeTree oldTree = InMemoryTransfer::BuildTree(old);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(old);
    MeshFilter& filter = objects.MakeObject<MeshFilter>();
    // Reads the bytes by the tree they were written with, not by the filter's current one, as
    // happens with data stored before the rename.
    InMemoryTransfer::ReadCheckedOf(oldTree, bytes, [&](auto& transfer) { TransferObjectRoot(filter, transfer); });
    // The filter was created empty, so the id can only have come from the old field.
    EXPECT_EQ(filter.GetSharedMeshID(), mesh.GetInstanceID());
}

TEST_F(MeshRendererTest, PreparedNodesOfAFadingLODGroupTakeTheirCamerasFade)
{
    ScopedMainRecordingDevice device;
    Mesh& mesh = MakeMesh();
    Drawn fine = MakeDrawn(&mesh);
    Drawn coarse = MakeDrawn(&mesh);
    // The two renderers become levels of one group. Their meshes are not uploaded beforehand, so
    // the first preparation fills the nodes on the main thread and the later ones can use the job.
    LODGroup group;
    group.GetDefinition().fadeMode = LODGroupDefinition::kFadeModeCrossFade;
    for (Drawn* drawn : {&fine, &coarse})
    {
        LODLevelDefinition& level = group.GetDefinition().levels.emplace_back();
        // The loop adds the fine renderer first, which makes it level 0 with the higher threshold
        // and the coarse one level 1.
        level.screenRelativeTransitionHeight = drawn == &fine ? 0.5f : 0.1f;
        level.renderers.push_back(drawn->renderer->GetInstanceID());
    }
    // Comes after the levels are filled in, and before the record index is read.
    group.Register();
    const int32_t record = group.GetRecordIndex();
    // The camera blends levels 0 and 1 at 0.2 for this group.
    std::vector<uint8_t> masks(size_t(record) + 1, 0);
    std::vector<float> fades(size_t(record) + 1, 0.0f);
    // Bits 0 and 1 mark both levels as visible at the same time, which is the state in which they
    // blend.
    masks[size_t(record)] = 0b11;
    fades[size_t(record)] = 0.2f;
    CameraLODs cameraLODs;
    // Points into the vectors above, so these must stay alive and unchanged in size while the
    // preparation reads them.
    cameraLODs.masks = masks.data();
    cameraLODs.fades = fades.data();
    cameraLODs.count = masks.size();

    const int32_t handles[] = {fine.renderer->GetSceneHandle(), coarse.renderer->GetSceneHandle()};
    const auto prepare = [&](const CameraLODs* lods, size_t managerCount = 1)
    {
        CulledRendererLists lists = VisibleLists(handles, 2);
        lists.lodData = lods;
        // A count of 0 with a valid pointer is a case of its own: LOD data was passed, but it
        // holds no entry for the group's manager.
        lists.lodDataCount = lods != nullptr ? int32_t(managerCount) : 0;
        RenderNodeQueue queue(kMemRenderer);
        EXPECT_TRUE(PrepareRenderNodes(lists, 0, queue));
        EXPECT_EQ(queue.GetNodeCount(), 2u);
        // Copies the fades out, because the nodes go away with the queue when the lambda returns.
        return std::vector<float>{queue.GetNode(0).lodFade, queue.GetNode(1).lodFade};
    };
    const std::vector<float> blended = prepare(&cameraLODs);
    EXPECT_FLOAT_EQ(blended[0], 0.2f);
    // The outgoing and incoming levels share the blend: level 0 takes the camera's 0.2 and level 1
    // the rest, 1 - 0.2 = 0.8.
    EXPECT_FLOAT_EQ(blended[1], 0.8f);
    EXPECT_EQ(prepare(nullptr), (std::vector<float>{0.0f, 0.0f})) << "no LOD data";
    EXPECT_EQ(prepare(&cameraLODs, 0), (std::vector<float>{0.0f, 0.0f})) << "no results for the group's manager";
}
} // namespace

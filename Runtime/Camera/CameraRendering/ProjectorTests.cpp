/*
 * Exercises projector matrices, the queue nodes built from projectors and the drawing of those
 * nodes. The tests place unit boxes along the view of a projector with near 1 and far 11, so the
 * touched nodes can be worked out by hand. AddProjectorNode appends a node whose custom data lists
 * the touched nodes, the last test runs its draw callback, and ReleaseNode gives back what the
 * node holds. Current camera, registered projectors and recorded draws are shared state outside
 * the test bodies, so tests that use them reset them.
 */
#include "Runtime/Camera/Projector.h"

#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Culling/RenderNodePreparation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>
#include <utility>
#include <vector>

namespace
{
// A renderer whose node is a unit box at `center` on layer 0, filled on the main thread.
class BoxRenderer : public BaseRenderer
{
  public:
    explicit BoxRenderer(const Vector3f& center) : BaseRenderer(kRendererTypeDefault), m_Center(center) {}
    int32_t FillRenderNode(RenderNodeQueue& queue) override
    {
        // The count before the append is the index the new node gets.
        const int32_t index = int32_t(queue.GetNodeCount());
        RenderNode& node = queue.AddNode();
        node.worldBounds = AABB(m_Center, Vector3f(0.5f, 0.5f, 0.5f));
        node.layer = 0;
        return index;
    }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }

  private:
    Vector3f m_Center;
};

// Supplies the projectors and box nodes the tests combine. A Projector is passed around by value,
// so copies share the game object pointer and the material ID, and a test can vary one field
// without touching the original.
class ProjectorTest : public CameraTest
{
  protected:
    // A projector at `position` looking down +z, near 1, far 11.
    Projector MakeProjector(const Vector3f& position, bool withMaterial = true)
    {
        GameObject& gameObject = Produce<GameObject>();
        gameObject.OnCreatedOrLoaded(0);
        Transform& transform = Produce<Transform>();
        EXPECT_TRUE(AddComponent(gameObject, transform));
        // The rotation is not set, and the tests rely on the view running along +z from this
        // position.
        transform.SetPosition(position);
        Projector projector;
        projector.gameObject = &gameObject;
        projector.nearClipPlane = 1.0f;
        projector.farClipPlane = 11.0f;
        projector.fieldOfView = 60.0f;
        // Without this step the material field keeps its default value, which the preparation test
        // expects to give no node.
        if (withMaterial)
        {
            Material& material = Produce<Material>();
            material.Reset();
            projector.material = material.GetInstanceID();
        }
        return projector;
    }
    // A node with a unit box at `center` on `layer`.
    static void AddNode(RenderNodeQueue& queue, const Vector3f& center, int32_t layer)
    {
        RenderNode& node = queue.AddNode();
        // Sets bounds and layer only. A test that draws the node has to add the world matrix,
        // materials and callback itself.
        node.worldBounds = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        node.layer = layer;
    }
};

TEST_F(ProjectorTest, DistanceAndClipMatricesAlongTheView)
{
    const Projector projector = MakeProjector(Vector3f(2.0f, 0.0f, 0.0f), false);
    ProjectorNodeData data;
    CalculateProjectorMatrices(projector, nullptr, data);
    // On the projector's axis, 6 units in front. Clip runs from near to far, (6 - 1) / (11 - 1) =
    // 0.5, while distance is measured from the projector itself, 6 / 11. Both matrices deliver
    // their result in x.
    const Vector3f point(2.0f, 0.0f, 6.0f);
    EXPECT_NEAR(data.clipMatrix.MultiplyPoint3(point).x, 0.5f, 1e-6f);
    EXPECT_NEAR(data.distanceMatrix.MultiplyPoint3(point).x, 6.0f / 11.0f, 1e-6f);
    // The centre of the view maps to the middle of the projected texture.
    Vector4f projected;
    const Matrix4x4f& m = data.projectorMatrix;
    // The projector matrix is a perspective one, so x has to be divided by w. Only those two rows
    // are needed for the check.
    projected.x = m.Get(0, 0) * point.x + m.Get(0, 1) * point.y + m.Get(0, 2) * point.z + m.Get(0, 3);
    projected.w = m.Get(3, 0) * point.x + m.Get(3, 1) * point.y + m.Get(3, 2) * point.z + m.Get(3, 3);
    EXPECT_NEAR(projected.x / projected.w, 0.5f, 1e-5f);

    Projector orthographic = projector;
    orthographic.orthographic = 1;
    orthographic.orthographicSize = 2.0f;
    orthographic.aspectRatio = 1.5f;
    Matrix4x4f expected;
    // The orthographic size is half the height: 2 up and down, and 2 * 1.5 = 3 to each side. Near
    // and far stay 1 and 11.
    expected.SetOrtho(-3.0f, 3.0f, -2.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_EQ(CalculateProjectorProjection(orthographic), expected);
}

TEST_F(ProjectorTest, AppendsOneNodeForTheTouchedNodesAndReleasesItsMaterialData)
{
    const Projector projector = MakeProjector(Vector3f(0.0f, 0.0f, 0.0f));
    RenderNodeQueue queue(kMemRenderer);
    // With far at 11, the boxes at z 5 and 8 are touched, the one at -5 is behind and the one at
    // 30 is too far. Layer 4 on the third box shows that a node's layer alone does not exclude it.
    AddNode(queue, Vector3f(0.0f, 0.0f, 5.0f), 0);
    AddNode(queue, Vector3f(0.0f, 0.0f, -5.0f), 0);
    AddNode(queue, Vector3f(0.0f, 0.0f, 8.0f), 4);
    AddNode(queue, Vector3f(0.0f, 0.0f, 30.0f), 0);
    PageAllocationCursor cursor(queue.GetPageAllocator());

    auto* material = static_cast<Material*>(ResolvePPtr(projector.material));
    ASSERT_NE(material, nullptr);
    // The first argument ends up as the new node's layer, and the second equals the number of
    // nodes already queued.
    ASSERT_TRUE(AddProjectorNode(7, 4, projector, queue, cursor));
    ASSERT_EQ(queue.GetNodeCount(), 5u);
    const RenderNode& node = queue.GetNode(4);
    EXPECT_EQ(node.layer, 7);
    EXPECT_EQ(node.nodeKind, kRenderNodeKindProjector);
    EXPECT_EQ(node.releaseCallback, &ReleaseProjectorNode);
    const auto& data = *static_cast<const ProjectorNodeData*>(node.customData);
    EXPECT_EQ(std::vector<int32_t>(data.touchedNodes, data.touchedNodes + data.touchedNodeCount),
              (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(data.material, material);
    const SharedMaterialData* shared = material->PeekSharedMaterialData();
    ASSERT_EQ(data.materialData, shared);
    // Read while the node still holds its reference. The material's data has other holders too, so
    // the test compares the drop by one and not an absolute count.
    const int32_t held = shared->GetRefCount();
    queue.ReleaseNode(4);
    EXPECT_EQ(shared->GetRefCount(), held - 1);

    // Ignored layers, no material, or a current camera that does not see the projector's layer:
    // no node.
    Projector ignoring = projector;
    // Bits 0 and 4 cover the layers of both touched nodes, which leaves the projector nothing to
    // draw on.
    ignoring.ignoreLayers = (1 << 0) | (1 << 4);
    EXPECT_FALSE(AddProjectorNode(7, 4, ignoring, queue, cursor));
    Projector noMaterial = projector;
    noMaterial.material = kInstanceIDNone;
    EXPECT_FALSE(AddProjectorNode(7, 4, noMaterial, queue, cursor));
    Camera& camera = MakeCamera();
    // Clears bit 0 alone. MakeProjector sets no layer, and the test counts on the projector being
    // on layer 0.
    camera.SetCullingMask(~1u);
    GetRenderManager()->SetCurrentCamera(&camera);
    EXPECT_FALSE(AddProjectorNode(7, 4, projector, queue, cursor));
    GetRenderManager()->SetCurrentCamera(nullptr);
    // Cuts the queue back to the four boxes, dropping the slot of the node released above.
    queue.SetNodeCount(4);
}

TEST_F(ProjectorTest, ACameraRenderingWithAReplacementShaderGetsNoProjectorNode)
{
    const Projector projector = MakeProjector(Vector3f(0.0f, 0.0f, 0.0f));
    RenderNodeQueue queue(kMemRenderer);
    AddNode(queue, Vector3f(0.0f, 0.0f, 5.0f), 0);
    PageAllocationCursor cursor(queue.GetPageAllocator());
    Camera& camera = MakeCamera();
    GetRenderManager()->SetCurrentCamera(&camera);

    Shader& replacement = Produce<Shader>();
    camera.SetReplacementShader(replacement.GetInstanceID(), "RenderType");
    // The box at z 5 would be touched, so the refusal comes from the replacement shader alone.
    EXPECT_FALSE(AddProjectorNode(7, 1, projector, queue, cursor));
    EXPECT_EQ(queue.GetNodeCount(), 1u);

    // A reference that no longer resolves replaces nothing, and neither does a reset camera.
    camera.SetReplacementShader(InstanceID(0x7ffffff0), "RenderType");
    EXPECT_TRUE(AddProjectorNode(7, 1, projector, queue, cursor));
    // ReleaseNode leaves the slot in the queue. The count is cut as well, so that the next
    // projector node lands at index 1 again.
    queue.ReleaseNode(1);
    queue.SetNodeCount(1);
    camera.ResetReplacementShader();
    EXPECT_TRUE(AddProjectorNode(7, 1, projector, queue, cursor));
    queue.ReleaseNode(1);
    queue.SetNodeCount(1);
    GetRenderManager()->SetCurrentCamera(nullptr);
}

TEST_F(ProjectorTest, ThePreparationAppendsTheRenderManagersProjectorsInKeyOrder)
{
    // Registered under 9, 5 and 3 to show that the order follows the key and not the registration.
    // Key 5 has no material and must leave no gap: the expected nodes are 3, then 9.
    Projector later = MakeProjector(Vector3f(0.0f, 0.0f, 0.0f));
    Projector earlier = MakeProjector(Vector3f(0.0f, 0.0f, 0.0f));
    Projector noMaterial = MakeProjector(Vector3f(0.0f, 0.0f, 0.0f), false);
    RenderManager& manager = *GetRenderManager();
    manager.AddProjector(9, later);
    manager.AddProjector(5, noMaterial);
    manager.AddProjector(3, earlier);

    BoxRenderer renderer(Vector3f(0.0f, 0.0f, 5.0f));
    SceneNode sceneNode;
    sceneNode.renderer = &renderer;
    // A hand-made culling result: one dynamic scene node, visible through index 0. The lists point
    // at these locals, which must outlive both preparations.
    int32_t visible[] = {0};
    CulledRendererLists lists;
    lists.sceneNodes[kRendererListDynamic] = &sceneNode;
    lists.visible[kRendererListDynamic] = {visible, 1, 1};

    RenderNodeQueue queue(kMemRenderer);
    EXPECT_TRUE(PrepareRenderNodes(lists, kPrepareAppendProjectorNodes, queue));
    // Behind the renderer's node, one node per projector that touches it, by key.
    ASSERT_EQ(queue.GetNodeCount(), 3u);
    // The renderer's node counts as prepared and the two projector nodes as extra, together the 3
    // nodes above.
    EXPECT_EQ(queue.GetPreparedCount(), 1);
    EXPECT_EQ(queue.GetExtraCount(), 2);
    for (uint32_t i : {1u, 2u})
    {
        const RenderNode& node = queue.GetNode(i);
        EXPECT_EQ(node.nodeKind, kRenderNodeKindProjector) << i;
        const auto& data = *static_cast<const ProjectorNodeData*>(node.customData);
        EXPECT_EQ(std::vector<int32_t>(data.touchedNodes, data.touchedNodes + data.touchedNodeCount),
                  std::vector<int32_t>{0})
            << i;
    }
    // The key a projector was registered under arrives as its node's layer.
    EXPECT_EQ(queue.GetNode(1).layer, 3);
    EXPECT_EQ(queue.GetNode(2).layer, 9);

    // A removed projector appends nothing any more.
    manager.RemoveProjector(3);
    manager.RemoveProjector(9);
    // Key 5 is still registered here, but without a material it adds nothing, so the renderer's
    // node stays alone.
    RenderNodeQueue after(kMemRenderer);
    PrepareRenderNodes(lists, kPrepareAppendProjectorNodes, after);
    EXPECT_EQ(after.GetNodeCount(), 1u);
    EXPECT_EQ(after.GetExtraCount(), 0);
    manager.RemoveProjector(5);
}
// The draws of the touched nodes: (node index, sub-mesh).
std::vector<std::pair<uint32_t, int32_t>>& RecordedDraws()
{
    // Draw callbacks are plain function pointers and carry no state, so the record lives in a
    // static that a test clears before drawing.
    static std::vector<std::pair<uint32_t, int32_t>> s_Draws;
    return s_Draws;
}

void RecordDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t subMesh)
{
    RecordedDraws().emplace_back(nodeIndex, subMesh);
}

// Reads a matrix from the global pass context as the last draw left it. A name that is not set
// yields identity, which cannot pass for the expected clip matrix, since that one moves the
// origin.
Matrix4x4f ContextMatrix(const char* name)
{
    const ShaderPropertySheet& sheet = GetGlobalShaderPassContext().properties;
    const int32_t index = sheet.FindProperty(kShaderPropMatrix, FastPropertyName(name));
    Matrix4x4f value = Matrix4x4f::identity;
    if (index >= 0)
        std::memcpy(&value, sheet.GetValueBytes(index), sizeof(value));
    return value;
}

TEST_F(ProjectorTest, DrawingTheNodeRedrawsTheTouchedNodesPerPassInTheirObjectSpace)
{
    using namespace ShaderTest;
    ScopedMainRecordingDevice device;
    // A context that already exists is used and left in place; the test destroys only one it
    // created.
    const bool ownsContext = GetGlobalShaderPassContextPtr() == nullptr;
    if (ownsContext)
        CreateGlobalShaderPassContext();
    Shader* projecting =
        BuildShader(ShaderOf("Test/Projecting", {SubShaderOf({NormalPass("A", nullptr), NormalPass("B", nullptr)})}));
    SerializedSubShader ignoring = SubShaderOf({NormalPass("Main", nullptr)});
    ignoring.m_Tags.tags[kShaderTagIgnoreProjector] = kShaderTagTrue;
    Shader* ignored = BuildShader(ShaderOf("Test/IgnoresProjectors", {ignoring}));
    Material* plain = Material::CreateMaterial(projecting, 0);
    Material* skipped = Material::CreateMaterial(ignored, 0);

    Projector projector = MakeProjector(Vector3f(0.0f, 0.0f, 0.0f));
    // The projector's material decides the passes. Its two passes, A and B, make the touched node
    // draw twice.
    static_cast<Material*>(ResolvePPtr(projector.material))->SetShader(projecting);
    RenderNodeQueue queue(kMemRenderer);
    // Node 0 is touched: three sub-meshes from the second, the middle one's shader ignores
    // projectors. Node 1 lies behind the projector.
    AddNode(queue, Vector3f(0.0f, 0.0f, 5.0f), 0);
    AddNode(queue, Vector3f(0.0f, 0.0f, -5.0f), 0);
    RenderNode& touched = queue.GetNode(0);
    // Matches the centre of the bounds, since AddNode leaves the world matrix alone.
    touched.worldMatrix.SetTranslate(Vector3f(0.0f, 0.0f, 5.0f));
    touched.drawCallback = &RecordDraw;
    // Slot i draws sub-mesh 1 + i, so the slots stand for 1, 2 and 3, and the ignoring shader in
    // the middle takes out 2.
    touched.firstSubMesh = 1;
    // Each entry takes its own reference, released one by one at the end. The node only points at
    // this array.
    const RenderNodeMaterial slots[] = {{plain->AcquireSharedMaterialData(), -1},
                                        {skipped->AcquireSharedMaterialData(), -1},
                                        {plain->AcquireSharedMaterialData(), -1}};
    touched.materials = slots;
    touched.materialCount = 3;
    // Records as well, so that a wrong draw of the untouched node would show up under index 1.
    queue.GetNode(1).drawCallback = &RecordDraw;
    PageAllocationCursor cursor(queue.GetPageAllocator());
    ASSERT_TRUE(AddProjectorNode(0, 2, projector, queue, cursor));
    const RenderNode& node = queue.GetNode(2);
    ASSERT_EQ(node.drawCallback, &DrawProjectorNode);

    GfxDevice& gfx = GetGfxDevice();
    // View and world are set to distinct non-identity values, so the checks after the draw can
    // tell restored matrices from reset ones.
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f world;
    world.SetTranslate(Vector3f(-4.0f, 0.0f, 0.0f));
    gfx.SetViewMatrix(view);
    gfx.SetWorldMatrix(world);
    RecordedDraws().clear();
    node.drawCallback(queue, 2, 0, 0);
    // Two passes, each drawing sub-meshes 1 and 3.
    const std::vector<std::pair<uint32_t, int32_t>> expected{{0, 1}, {0, 3}, {0, 1}, {0, 3}};
    EXPECT_EQ(RecordedDraws(), expected);
    const auto& data = *static_cast<const ProjectorNodeData*>(node.customData);
    // The node array grew with the projector's node.
    Matrix4x4f objectClip = data.clipMatrix;
    // The world matrix applies first: the origin goes to z 5, then (5 - 1) / (11 - 1) = 0.4. The
    // node is fetched again because the earlier reference may not survive the growth.
    objectClip *= queue.GetNode(0).worldMatrix;
    EXPECT_EQ(ContextMatrix("vorun_ProjectorClip"), objectClip);
    // The object-space clip matrix puts the node's origin, 5 units in front, at 0.4.
    EXPECT_NEAR(objectClip.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f)).x, 0.4f, 1e-6f);
    EXPECT_EQ(gfx.GetViewMatrix(), view);
    EXPECT_EQ(gfx.GetWorldMatrix(), world);

    // Teardown runs from users to what they use: the projector node, the slot references, the
    // materials, then their shaders and the context.
    queue.ReleaseNode(2);
    queue.SetNodeCount(0);
    for (const RenderNodeMaterial& slot : slots)
        slot.sharedMaterialData->Release();
    for (Material* material : {plain, skipped})
    {
        material->CleanupOnMainThread();
        DestroySingleObject(material);
    }
    DestroyShader(projecting);
    DestroyShader(ignored);
    if (ownsContext)
        DestroyGlobalShaderPassContext();
}
} // namespace

/*
 * Checks the projector code on numbers small enough to follow by hand. The first test evaluates
 * the matrices at one point, the second calls AddProjectorNode on a hand-filled queue, and the
 * third goes through PrepareRenderNodes with projectors registered in the render manager. They
 * share a projector whose depth range is 1 to 11, so a box is touched or missed by its z alone. No
 * test draws a node; they look at node contents, reference counts and queue counts.
 */
#include "Runtime/Camera/Projector.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Culling/RenderNodePreparation.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SharedMaterialData.h"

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
        // The count before the node is added equals the new node's index.
        const int32_t index = int32_t(queue.GetNodeCount());
        RenderNode& node = queue.AddNode();
        node.worldBounds = AABB(m_Center, Vector3f(0.5f, 0.5f, 0.5f));
        node.layer = 0;
        return index;
    }
    // With no materials the node takes part in culling only, which is all these tests need.
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }

  private:
    Vector3f m_Center;
};

// Extends the camera fixture, whose MakeCamera the second test uses for the culling mask case.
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
        transform.SetPosition(position);
        Projector projector;
        projector.gameObject = &gameObject;
        projector.nearClipPlane = 1.0f;
        projector.farClipPlane = 11.0f;
        projector.fieldOfView = 60.0f;
        // Without a material the id stays none, which AddProjectorNode refuses while the matrices
        // can still be computed.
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
        node.worldBounds = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        node.layer = layer;
    }
};

TEST_F(ProjectorTest, DistanceAndClipMatricesAlongTheView)
{
    // Moved to x = 2, so the results also depend on the projector's own position.
    const Projector projector = MakeProjector(Vector3f(2.0f, 0.0f, 0.0f), false);
    ProjectorNodeData data;
    CalculateProjectorMatrices(projector, nullptr, data);
    // In the projector's space this is (0, 0, 6): clip gives (6 - 1) / 10 = 0.5 and distance 6 /
    // 11.
    const Vector3f point(2.0f, 0.0f, 6.0f);
    EXPECT_NEAR(data.clipMatrix.MultiplyPoint3(point).x, 0.5f, 1e-6f);
    EXPECT_NEAR(data.distanceMatrix.MultiplyPoint3(point).x, 6.0f / 11.0f, 1e-6f);
    // The centre of the view maps to the middle of the projected texture.
    Vector4f projected;
    const Matrix4x4f& m = data.projectorMatrix;
    // Only rows 0 and 3 are needed. Local x is 0, so x comes out as half of w and the quotient is
    // 0.5.
    projected.x = m.Get(0, 0) * point.x + m.Get(0, 1) * point.y + m.Get(0, 2) * point.z + m.Get(0, 3);
    projected.w = m.Get(3, 0) * point.x + m.Get(3, 1) * point.y + m.Get(3, 2) * point.z + m.Get(3, 3);
    EXPECT_NEAR(projected.x / projected.w, 0.5f, 1e-5f);

    Projector orthographic = projector;
    orthographic.orthographic = 1;
    orthographic.orthographicSize = 2.0f;
    orthographic.aspectRatio = 1.5f;
    Matrix4x4f expected;
    // Half the height is 2 and half the width 2 * 1.5 = 3.
    expected.SetOrtho(-3.0f, 3.0f, -2.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_EQ(CalculateProjectorProjection(orthographic), expected);
}

TEST_F(ProjectorTest, AppendsOneNodeForTheTouchedNodesAndReleasesItsMaterialData)
{
    const Projector projector = MakeProjector(Vector3f(0.0f, 0.0f, 0.0f));
    RenderNodeQueue queue(kMemRenderer);
    // Of the four boxes, z = 5 and z = 8 lie between the planes, z = -5 lies behind the projector
    // and z = 30 past the far plane. That leaves indices 0 and 2; the layer 4 of the second hit
    // does not matter until layers are ignored.
    AddNode(queue, Vector3f(0.0f, 0.0f, 5.0f), 0);
    AddNode(queue, Vector3f(0.0f, 0.0f, -5.0f), 0);
    AddNode(queue, Vector3f(0.0f, 0.0f, 8.0f), 4);
    AddNode(queue, Vector3f(0.0f, 0.0f, 30.0f), 0);
    PageAllocationCursor cursor(queue.GetPageAllocator());

    auto* material = static_cast<Material*>(ResolvePPtr(projector.material));
    ASSERT_NE(material, nullptr);
    // Four nodes exist and the new one goes to index 4, so the queue has to grow to five.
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
    // Read while the node still holds its reference, so releasing the node must lower it by
    // exactly one.
    const int32_t held = shared->GetRefCount();
    queue.ReleaseNode(4);
    EXPECT_EQ(shared->GetRefCount(), held - 1);

    // Ignored layers, no material, or a current camera that does not see the projector's layer:
    // no node.
    Projector ignoring = projector;
    // The mask is 1 + 16 = 17 and covers the layers of both touched boxes, so nothing is left to
    // project onto.
    ignoring.ignoreLayers = (1 << 0) | (1 << 4);
    EXPECT_FALSE(AddProjectorNode(7, 4, ignoring, queue, cursor));
    Projector noMaterial = projector;
    noMaterial.material = kInstanceIDNone;
    EXPECT_FALSE(AddProjectorNode(7, 4, noMaterial, queue, cursor));
    Camera& camera = MakeCamera();
    // Clears bit 0 alone, so the camera sees every layer but the one the test expects the
    // projector's object on.
    camera.SetCullingMask(~1u);
    GetRenderManager()->SetCurrentCamera(&camera);
    EXPECT_FALSE(AddProjectorNode(7, 4, projector, queue, cursor));
    // Taken back, so that the current camera does not filter anything that follows.
    GetRenderManager()->SetCurrentCamera(nullptr);
    // Drops the slot of the node released above and leaves the four boxes.
    queue.SetNodeCount(4);
}

TEST_F(ProjectorTest, ThePreparationAppendsTheRenderManagersProjectorsInKeyOrder)
{
    Projector later = MakeProjector(Vector3f(0.0f, 0.0f, 0.0f));
    Projector earlier = MakeProjector(Vector3f(0.0f, 0.0f, 0.0f));
    Projector noMaterial = MakeProjector(Vector3f(0.0f, 0.0f, 0.0f), false);
    RenderManager& manager = *GetRenderManager();
    // Registered with keys 9, 5 and 3, so registration order and key order differ and the test can
    // tell them apart.
    manager.AddProjector(9, later);
    manager.AddProjector(5, noMaterial);
    manager.AddProjector(3, earlier);

    // At z = 5 the box lies inside the volume of all three projectors; the one without a material
    // must still add nothing.
    BoxRenderer renderer(Vector3f(0.0f, 0.0f, 5.0f));
    SceneNode sceneNode;
    sceneNode.renderer = &renderer;
    int32_t visible[] = {0};
    CulledRendererLists lists;
    lists.sceneNodes[kRendererListDynamic] = &sceneNode;
    lists.visible[kRendererListDynamic] = {visible, 1, 1};

    RenderNodeQueue queue(kMemRenderer);
    EXPECT_TRUE(PrepareRenderNodes(lists, kPrepareAppendProjectorNodes, queue));
    // Behind the renderer's node, one node per projector that touches it, by key.
    ASSERT_EQ(queue.GetNodeCount(), 3u);
    // The renderer's node counts as prepared and the two projector nodes as extra, which makes the
    // three in the queue.
    EXPECT_EQ(queue.GetPreparedCount(), 1);
    EXPECT_EQ(queue.GetExtraCount(), 2);
    for (uint32_t i : {1u, 2u})
    {
        const RenderNode& node = queue.GetNode(i);
        EXPECT_EQ(node.nodeKind, kRenderNodeKindProjector) << i;
        const auto& data = *static_cast<const ProjectorNodeData*>(node.customData);
        // Both list only index 0: the second projector does not take the first projector's node
        // for something to project onto.
        EXPECT_EQ(std::vector<int32_t>(data.touchedNodes, data.touchedNodes + data.touchedNodeCount),
                  std::vector<int32_t>{0})
            << i;
    }
    EXPECT_EQ(queue.GetNode(1).layer, 3);
    EXPECT_EQ(queue.GetNode(2).layer, 9);

    // A removed projector appends nothing any more.
    manager.RemoveProjector(3);
    manager.RemoveProjector(9);
    RenderNodeQueue after(kMemRenderer);
    PrepareRenderNodes(lists, kPrepareAppendProjectorNodes, after);
    EXPECT_EQ(after.GetNodeCount(), 1u);
    EXPECT_EQ(after.GetExtraCount(), 0);
    // Leaves the manager without the projectors of this test.
    manager.RemoveProjector(5);
}
} // namespace

/*
 * Drives skinned renderers against a recording device and checks what reaches it: how geometry
 * jobs are batched, which descriptor a skinned vertex buffer gets and which buffers a draw binds.
 * The fixture builds one small armature and mesh, and the renderers made from it share both.
 * Skinning is started through the player loop step, the static batch update, SkinNow or
 * FillRenderNode, and a pending job has to end before the buffer's bytes are compared. The
 * expected positions are worked out separately from the bones' matrices. Device creators, boot
 * config and graphics capabilities are global state, so what one test changes there has to be
 * reset for the next.
 */
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/SkinnedMeshRendererManager.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/BootConfigData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A recording device that counts the batches of geometry jobs and their tasks.
class GeometryJobCountingDevice : public RecordingGfxDevice
{
  public:
    void ScheduleGeometryJobs(GeometryJobFunction function, const GeometryJobTask* tasks, int32_t count) override
    {
        // One entry per call, so the length of the vector is the number of batches and each value
        // is the number of tasks in that batch.
        batchSizes.push_back(count);
        RecordingGfxDevice::ScheduleGeometryJobs(function, tasks, count);
    }
    void DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const GfxVertexStream* streams, int32_t streamCount,
                     const GfxDrawRange* ranges, int32_t rangeCount, VertexDeclaration* declaration) override
    {
        // Adds an entry even for a draw without streams, so an index into drawnStreams is always
        // the number of the draw.
        drawnStreams.emplace_back();
        for (int32_t i = 0; i < streamCount; ++i)
            drawnStreams.back().push_back(streams[i].buffer);
        RecordingGfxDevice::DrawBuffers(indexBuffer, indexStride, streams, streamCount, ranges, rangeCount,
                                        declaration);
    }
    std::vector<int32_t> batchSizes;
    // The vertex buffers of each draw.
    std::vector<std::vector<GfxBuffer*>> drawnStreams;
};

GfxDevice* CreateCountingDevice(GfxDeviceRenderer renderer)
{
    auto* device = VORUN_NEW(GeometryJobCountingDevice, kMemGfxDevice)();
    device->SetRendererKind(renderer);
    device->SetShaderActive(kShaderVertex, true);
    return device;
}

// SetUp and TearDown both walk this list, so a creator registered for a renderer kind is also
// cleared for it.
const GfxDeviceRenderer kRenderers[] = {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererMetal};

// Two bones one unit apart in x under "Armature", and skinned renderers of a four-vertex mesh with
// positions and normals, two vertices on each bone.
class SkinnedMeshRendererDispatchTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The cast of the created device below holds only because each of these kinds gets a
        // creator that returns the counting device.
        for (GfxDeviceRenderer renderer : kRenderers)
            SetRealGfxDeviceCreator(renderer, &CreateCountingDevice);
        // Has to be set before CreateGfxDevice, so that the option is already there when the
        // device is made.
        GetBootConfigData().Set("force-gfx-direct", "");
        device = static_cast<GeometryJobCountingDevice*>(CreateGfxDevice(3));
        armature = &objects.MakeGameObject("Armature");
        // The position in boneIDs is the bone index that the bind poses and weights below refer
        // to, so bone 1 is the one at x = 1.
        for (int i = 0; i < 2; ++i)
        {
            bones[i] = objects.MakeGameObject(i == 0 ? "Bone0" : "Bone1").QueryTransform();
            bones[i]->SetParent(armature->QueryTransform(), 0);
            bones[i]->SetLocalPosition(Vector3f(float(i), 0, 0));
            boneIDs.push_back(bones[i]->GetInstanceID());
        }
        mesh = &objects.MakeObject<Mesh>();
        const Vector3f positions[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
        const Vector3f normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh->SetVertices(positions, 4);
        mesh->SetNormals(normals, 4);
        // Each bind pose undoes its bone's rest position: bone 1 stands at x = 1 and gets a
        // translation of -1. At rest the two cancel out and the vertices keep their places.
        Matrix4x4f poses[2];
        poses[0].SetTranslate(Vector3f(0, 0, 0));
        poses[1].SetTranslate(Vector3f(-1, 0, 0));
        mesh->SetBindPoses(poses, 2);
        BoneWeights4 weights[4] = {};
        for (int v = 0; v < 4; ++v)
        {
            weights[v].weight[0] = 1.0f;
            // Vertices 0 and 1 go to bone 0, vertices 2 and 3 to bone 1, each with its full weight
            // on one bone. The other influences stay at the zero they were initialised with.
            weights[v].boneIndex[0] = v / 2;
        }
        mesh->SetBoneWeights(weights, 4);
        const uint32_t indices[] = {0, 1, 2, 1, 3, 2};
        mesh->SetSubMeshCount(1, false);
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles, kSetIndices32Bit, 0);
    }
    void TearDown() override
    {
        // The renderers hold buffers made by the device, so the objects go before it. From here on
        // the reference `objects` refers to a destroyed object and must not be used.
        objectsHolder.reset();
        DestroyGfxDevice();
        for (GfxDeviceRenderer renderer : kRenderers)
            SetRealGfxDeviceCreator(renderer, nullptr);
        GetBootConfigData().Clear();
        // The capabilities outlive the fixture, so a value set by one test would otherwise carry
        // over into the next.
        GetGraphicsCaps().hasStreamingSkinnedVertexBuffers = false;
    }

    // Each call adds another "Body" with the same mesh, bones and root bone, so all renderers of a
    // test should end up with the same skinned positions.
    SkinnedMeshRenderer& MakeRenderer()
    {
        GameObject& body = objects.MakeGameObject("Body");
        body.QueryTransform()->SetParent(armature->QueryTransform(), 0);
        auto& renderer = objects.Add<SkinnedMeshRenderer>(body);
        renderer.SetMesh(mesh->GetInstanceID());
        renderer.SetQuality(1);
        renderer.SetBones(boneIDs);
        renderer.SetRootBone(bones[0]->GetInstanceID());
        return renderer;
    }

    // The skinned positions: each vertex moved by its bone's offset from the bind pose, in the
    // root bone's space.
    std::vector<Vector3f> ExpectedPositions()
    {
        // ExtractPositions writes through a plain pointer, so the vector needs room for all four
        // vertices beforehand.
        std::vector<Vector3f> positions(4);
        mesh->ExtractPositions(positions.data());
        const Matrix4x4f root = bones[0]->GetWorldToLocalMatrixNoScale();
        for (int v = 0; v < 4; ++v)
        {
            // Read from right to left, the product takes a vertex into its bone's space, out to
            // the world and into the root bone's space. At rest, vertex 3 goes from (1, 1, 0) to
            // (0, 1, 0) and back to (1, 1, 0).
            Matrix4x4f skin = root;
            skin *= bones[v / 2]->GetLocalToWorldMatrix();
            skin *= mesh->GetSharedMeshData().bindPose[static_cast<size_t>(v / 2)];
            positions[static_cast<size_t>(v)] = skin.MultiplyPoint3(positions[static_cast<size_t>(v)]);
        }
        return positions;
    }
    // Call it only after the renderer's geometry job has ended. A failed ASSERT leaves just this
    // helper, and the calling test goes on.
    void ExpectBufferHolds(const SkinnedMeshRenderer& renderer, const std::vector<Vector3f>& positions)
    {
        const auto* buffer = static_cast<const RecordingGfxBuffer*>(renderer.GetSkinnedVertexBuffer());
        ASSERT_NE(buffer, nullptr);
        const uint32_t stride = mesh->GetVertexData().GetStream(0).stride;
        // Checking the size first keeps the copies below inside the buffer.
        ASSERT_EQ(buffer->bytes.size(), size_t(stride) * 4);
        for (size_t v = 0; v < positions.size(); ++v)
        {
            float p[3];
            // The position is read from the start of each vertex, so vertex v begins at byte v *
            // stride; what follows it in the vertex is not compared.
            std::memcpy(p, buffer->bytes.data() + v * stride, sizeof(p));
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(p[axis], positions[v][axis], 1e-5f) << v << " " << axis;
        }
    }

    GeometryJobCountingDevice* device = nullptr;
    GameObject* armature = nullptr;
    Transform* bones[2] = {};
    dynamic_array<InstanceID> boneIDs{kMemTempAlloc};
    Mesh* mesh = nullptr;
    // Members are initialised in the order of declaration, so the holder has to stand before the
    // reference that binds to its content. The pointer lets TearDown destroy the objects ahead of
    // the device.
    std::unique_ptr<RendererTestObjects> objectsHolder = std::make_unique<RendererTestObjects>();
    RendererTestObjects& objects = *objectsHolder;
};

// All three renderers have a root bone, but only the first two are visible or updated offscreen.
// The expected batch of two shows that a root bone alone does not get a renderer skinned.
TEST_F(SkinnedMeshRendererDispatchTest, ThePlayerLoopStepSkinsVisibleAndOffscreenRenderersInOneBatch)
{
    ASSERT_NE(GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateAllSkinnedMeshes], nullptr);
    SkinnedMeshRenderer& visible = MakeRenderer();
    SkinnedMeshRenderer& offscreen = MakeRenderer();
    SkinnedMeshRenderer& hidden = MakeRenderer();
    offscreen.SetUpdateWhenOffscreen(true);
    GetSkinnedMeshRendererManager().SetVisible(visible, true);
    // A quarter turn about z. Vertex 3 is (0, 1, 0) in the space of bone 1, turns to (-1, 0, 0)
    // and, with the bone at x = 1, lands on the origin.
    bones[1]->SetLocalRotation(Quaternionf(0, 0, 0.7071068f, 0.7071068f));

    // Frames without rendering or with an invalid device skin nothing.
    const PlayerLoopUpdateFunction step =
        GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateUpdateAllSkinnedMeshes];
    // Each condition is restored before the next one is tried, so either of them has to stop the
    // step by itself.
    SetRenderingEnabledThisFrame(false);
    step();
    SetRenderingEnabledThisFrame(true);
    device->SetValidState(false);
    step();
    device->SetValidState(true);
    EXPECT_TRUE(device->batchSizes.empty());

    step();
    ASSERT_EQ(device->batchSizes, std::vector<int32_t>{2});
    // A slot other than 0 stands for a job that is still pending. EndPendingGeometryJob brings it
    // back to 0, and the buffers are compared only after that.
    EXPECT_NE(visible.GetGeometryJobSlot(), 0u);
    EXPECT_NE(offscreen.GetGeometryJobSlot(), 0u);
    EXPECT_EQ(hidden.GetGeometryJobSlot(), 0u);
    EXPECT_EQ(hidden.GetSkinnedVertexBuffer(), nullptr);
    visible.EndPendingGeometryJob();
    offscreen.EndPendingGeometryJob();
    EXPECT_EQ(visible.GetGeometryJobSlot(), 0u);
    const std::vector<Vector3f> expected = ExpectedPositions();
    ExpectBufferHolds(visible, expected);
    ExpectBufferHolds(offscreen, expected);
    // The bent bone moved the last two vertices off the x axis.
    EXPECT_NEAR(expected[3].x, 0.0f, 1e-5f);

    // The next frame keeps the buffers (equal descriptors).
    GfxBuffer* kept = visible.GetSkinnedVertexBuffer();
    // The vertices are skinned again, which adds a second batch, but into the same buffer.
    step();
    EXPECT_EQ(visible.GetSkinnedVertexBuffer(), kept);
    EXPECT_EQ(device->batchSizes.size(), 2u);
}

TEST_F(SkinnedMeshRendererDispatchTest, TheBufferUsageModeFollowsTheSkinningPathAndTheDevice)
{
    SkinnedMeshRenderer& renderer = MakeRenderer();
    const uint32_t stride = mesh->GetVertexData().GetStream(0).stride;
    struct Case
    {
        bool gpu;
        bool compute;
        bool streaming;
        int32_t target;
        int32_t usageMode;
    };
    // Without GPU skinning the mode is 1, or 2 when streaming buffers are available. GPU skinning
    // gives 3 without compute, and 0 plus the structured target with it. The last row shows that
    // compute support changes nothing while the GPU path is not asked for. The first and last rows
    // expect equal descriptors, so they must not become neighbours, or no new buffer would be
    // made.
    const Case cases[] = {
        {false, false, false, kGfxBufferTargetVertex, 1},
        {false, false, true, kGfxBufferTargetVertex, 2},
        {true, false, true, kGfxBufferTargetVertex, 3},
        {true, true, false, kGfxBufferTargetVertex | kGfxBufferTargetStructured, 0},
        {false, true, false, kGfxBufferTargetVertex, 1},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    for (const Case& each : cases)
    {
        // Changes only the compute bit and leaves the other capability bits as they were.
        caps.shaderCapabilityBits = each.compute ? caps.shaderCapabilityBits | GraphicsCaps::kShaderCapabilityCompute
                                                 : caps.shaderCapabilityBits & ~GraphicsCaps::kShaderCapabilityCompute;
        caps.hasComputeSkinning = each.compute;
        caps.hasStreamingSkinnedVertexBuffers = each.streaming;
        const size_t created = device->CountCalls("CreateBuffer");
        renderer.EnsureSkinnedVertexBuffer(each.gpu);
        const GfxBufferDesc& desc = renderer.GetSkinnedVertexBufferDesc();
        EXPECT_EQ(desc.target, each.target) << each.gpu << each.compute << each.streaming;
        EXPECT_EQ(desc.usageMode, each.usageMode) << each.gpu << each.compute << each.streaming;
        EXPECT_EQ(desc.size, uint64_t(stride) * 4);
        EXPECT_EQ(desc.stride, static_cast<int32_t>(stride));
        // GPU skinning alone is not enough for a buffer ID: in the third case, without compute, it
        // stays 0.
        EXPECT_EQ(desc.bufferID != 0, each.gpu && each.compute);
        // Every case differs from the one before: the buffer is made anew.
        EXPECT_EQ(device->CountCalls("CreateBuffer"), created + 1);
        // An equal descriptor keeps it.
        GfxBuffer* buffer = renderer.GetSkinnedVertexBuffer();
        renderer.EnsureSkinnedVertexBuffer(each.gpu);
        EXPECT_EQ(renderer.GetSkinnedVertexBuffer(), buffer);
        EXPECT_EQ(device->CountCalls("CreateBuffer"), created + 1);
    }
    // TearDown resets only the streaming flag, so the compute capabilities are switched off here.
    caps.shaderCapabilityBits &= ~GraphicsCaps::kShaderCapabilityCompute;
    caps.hasComputeSkinning = false;
    // Without a pose buffer or compute data (this device has neither) there is no GPU skinning.
    EXPECT_FALSE(renderer.CanSkinOnGPU());
}

TEST_F(SkinnedMeshRendererDispatchTest, TheTaskArrayStaysOnTheStackBelowTwoThousandBytes)
{
    // The two calls pin down both sides of the limit. With tasks of 48 bytes, for example, 41 take
    // 1968 bytes and 42 take 2016.
    EXPECT_TRUE(SkinnedMeshRenderer::SkinTasksFitOnStack(41));
    EXPECT_FALSE(SkinnedMeshRenderer::SkinTasksFitOnStack(42));
    // 42 renderers take the array from temporary memory and are all skinned in one batch.
    std::vector<SkinnedMeshRenderer*> renderers;
    for (int i = 0; i < 42; ++i)
        renderers.push_back(&MakeRenderer());
    // The list is passed in directly, so none of these renderers has to be visible or updated
    // offscreen.
    SkinnedMeshRenderer::UpdateSkinnedMeshes(renderers.data(), renderers.size());
    ASSERT_EQ(device->batchSizes, std::vector<int32_t>{42});
    for (SkinnedMeshRenderer* renderer : renderers)
        renderer->EndPendingGeometryJob();
    // The last renderer is the one beyond the 41 that would still fit on the stack.
    ExpectBufferHolds(*renderers.back(), ExpectedPositions());
}

TEST_F(SkinnedMeshRendererDispatchTest, ANodeSkinsOnTheSpotWhenTheRendererBecameVisibleAndDrawsTheSkinnedBuffer)
{
    SkinnedMeshRenderer& renderer = MakeRenderer();
    // Sets the flag that FillRenderNode uses up: it skins in a batch of one and ends the job
    // itself, so this test never calls EndPendingGeometryJob.
    renderer.RendererBecameVisible();
    EXPECT_TRUE(renderer.GetSkinBeforeDraw());
    RenderNodeQueue queue(kMemRenderer);
    const int32_t index = renderer.FillRenderNode(queue);
    // Stops the test on -1, which would turn into a huge index in the cast below.
    ASSERT_GE(index, 0);
    EXPECT_FALSE(renderer.GetSkinBeforeDraw());
    EXPECT_EQ(device->batchSizes, std::vector<int32_t>{1});
    // The write ended before the node was filled.
    EXPECT_EQ(renderer.GetGeometryJobSlot(), 0u);
    ExpectBufferHolds(renderer, ExpectedPositions());
    const RenderNode& node = queue.GetNode(static_cast<uint32_t>(index));
    const auto* record = static_cast<const MeshRenderingData*>(node.customData);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->extraStream, renderer.GetSkinnedVertexBuffer());
    EXPECT_EQ(node.batchingKey, static_cast<int32_t>(mesh->GetInternalMeshID()));
    // Already skinned and still visible: the next node draws what is there.
    renderer.FillRenderNode(queue);
    EXPECT_EQ(device->batchSizes.size(), 1u);
    renderer.RendererBecameInvisible();

    // Without a mesh there is no node.
    SkinnedMeshRenderer& empty = MakeRenderer();
    // MakeRenderer assigns the shared mesh, so it has to be taken away again.
    empty.SetMesh(kInstanceIDNone);
    EXPECT_EQ(empty.FillRenderNode(queue), -1);
}
} // namespace

namespace
{
TEST_F(SkinnedMeshRendererDispatchTest, MotionVectorsKeepLastFramesSkinnedVerticesInThePreviousBuffer)
{
    SkinnedMeshRenderer& renderer = MakeRenderer();
    ASSERT_TRUE(renderer.SkinNow());
    renderer.EndPendingGeometryJob();
    GfxBuffer* first = renderer.GetSkinnedVertexBuffer();
    ASSERT_NE(first, nullptr);
    // A new frame: last frame's vertices move over, this frame skins into a buffer of its own.
    renderer.StorePreviousWorldMatrix();
    // The buffer itself changes its role and nothing is copied, so the current place is empty
    // until the next skinning.
    EXPECT_EQ(renderer.GetPreviousSkinnedVertexBuffer(), first);
    EXPECT_EQ(renderer.GetSkinnedVertexBuffer(), nullptr);
    RenderNodeQueue queue(kMemRenderer);
    const int32_t index = renderer.FillRenderNode(queue);
    ASSERT_GE(index, 0);
    GfxBuffer* second = renderer.GetSkinnedVertexBuffer();
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    const auto* record = static_cast<const MeshRenderingData*>(queue.GetNode(static_cast<uint32_t>(index)).customData);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->extraStream, second);
    EXPECT_EQ(record->instancingStream, first);
    // The node's own draw appends last frame's vertices after this frame's; the plain draw does not.
    auto& device = static_cast<GeometryJobCountingDevice&>(GetRealGfxDevice());
    const RenderNode& node = queue.GetNode(static_cast<uint32_t>(index));
    const uint32_t channels = renderer.GetCachedMesh()->GetAvailableChannels();
    // Drops what was recorded so far, so that the two draws below are entries 0 and 1.
    device.drawnStreams.clear();
    node.drawCallback(queue, static_cast<uint32_t>(index), channels, 0);
    ASSERT_NE(node.customDrawCallback, nullptr);
    node.customDrawCallback(queue, static_cast<uint32_t>(index), channels, 0, nullptr, 0);
    ASSERT_EQ(device.drawnStreams.size(), 2u);
    EXPECT_EQ(device.drawnStreams[0], std::vector<GfxBuffer*>{second});
    // The parentheses keep the macro from splitting the list at the comma between its braces.
    EXPECT_EQ(device.drawnStreams[1], (std::vector<GfxBuffer*>{second, first}));
    // The bounds update's form of the same step swaps once per frame.
    SkinnedMeshRendererManager::StorePreviousFrameMatrix(renderer, 5, renderer.GetWorldMatrix());
    // The same frame number again, so nothing may happen: a second swap would put both buffers
    // back where they were.
    SkinnedMeshRendererManager::StorePreviousFrameMatrix(renderer, 5, renderer.GetWorldMatrix());
    // Now that a previous buffer exists, the step swaps the two, and the older one becomes current
    // again instead of leaving the place empty.
    EXPECT_EQ(renderer.GetSkinnedVertexBuffer(), first);
    EXPECT_EQ(renderer.GetPreviousSkinnedVertexBuffer(), second);

    // Without motion vectors nothing moves.
    renderer.SetSkinnedMotionVectors(false);
    renderer.StorePreviousWorldMatrix();
    // Frame 6 has not been seen yet, so only the switched-off motion vectors can hold back the
    // swap.
    SkinnedMeshRendererManager::StorePreviousFrameMatrix(renderer, 6, renderer.GetWorldMatrix());
    EXPECT_EQ(renderer.GetSkinnedVertexBuffer(), first);
}
} // namespace

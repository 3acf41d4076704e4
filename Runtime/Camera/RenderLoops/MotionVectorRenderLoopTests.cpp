/*
 * Checks the motion-vector pass at two levels: the job split and the object selection are called
 * directly, and the whole pass is run through RenderMotionVectors. A full run needs a shader with
 * a MOTIONVECTORS pass named in the settings and a context tied to the camera, the camera stack
 * and the render manager. Results are read back where the pass leaves them: the camera's stored
 * view-projection, the global property sheet, the stack's temporaries and the nodes' draw
 * callbacks. The built-in material is process-wide, so teardown destroys it and then forgets it
 * before the next test.
 */
#include "Runtime/Camera/RenderLoops/MotionVectorRenderLoop.h"

#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"

#include <gtest/gtest.h>

namespace
{
// Bits of the camera's depth texture mode, combined with OR: both together give 5, which the tests
// that expect output set.
constexpr uint32_t kModeDepth = 1;
constexpr uint32_t kModeMotionVectors = 4;
const FastPropertyName kMotionTextureName("_CameraMotionVectorsTexture");

class MotionVectorTest : public RenderLoopTest
{
  protected:
    void TearDown() override
    {
        // The globals let go of the camera and the active target first, so neither still refers to
        // a temporary when the stack releases it.
        GetRenderManager()->SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        m_Stack.ReleaseTemporaries();
        // The getter makes the material on first use, so a test that never rendered may create one
        // here only to destroy it.
        if (Material* material = GetMotionVectorMaterial())
        {
            material->CleanupOnMainThread();
            DestroySingleObject(material);
        }
        // Must follow the destruction: the getter would otherwise hand the next test a pointer to
        // the destroyed material.
        ForgetMotionVectorMaterial();
        RenderLoopTest::TearDown();
    }

    // The built-in shader with `passes` plain passes, then a MOTIONVECTORS pass when asked.
    Shader& UseBuiltinShader(int passes, bool withMotionPass)
    {
        using namespace ShaderTest;
        // The MOTIONVECTORS pass goes last, so its index equals `passes`: (3, true) builds four
        // passes with it at index 3, (1, true) builds two with it at index 1.
        std::vector<SerializedPass> list;
        for (int i = 0; i < passes; ++i)
            list.push_back(NormalPass("P", nullptr));
        if (withMotionPass)
            list.push_back(NormalPass("MV", "MOTIONVECTORS"));
        SerializedSubShader subShader;
        subShader.m_Passes = list;
        Shader* shader = BuildShader(ShaderOf("Hidden/Test-MotionVectors", {subShader}));
        m_Shaders.push_back(shader);
        // The settings hold an instance ID, not a pointer; a later call replaces the shader for
        // the next run.
        m_Settings->m_MotionVectors.m_Shader = shader->GetInstanceID();
        return *shader;
    }
    // A material shader that brings its own MOTIONVECTORS pass, at index 1 behind the plain one;
    // the selection test relies on that index.
    Shader& MakeShaderWithMotionPass()
    {
        using namespace ShaderTest;
        Shader* shader = BuildShader(ShaderOf(
            "Test/OwnMotion", {SubShaderOf({NormalPass("Main", nullptr), NormalPass("MV", "MOTIONVECTORS")})}));
        m_Shaders.push_back(shader);
        return *shader;
    }
    // The setup for a full RenderMotionVectors run; the selection test gets by with MakeContext
    // alone. The caller releases the context.
    RenderLoopContext& Context(Camera& camera)
    {
        RenderLoopContext& context = MakeContext(camera);
        m_Stack.SetCurrentCamera(&camera);
        context.cameraStackState = &m_Stack;
        // Temporaries of size -1 take the rendering camera's.
        GetRenderManager()->SetCurrentCamera(&camera);
        return context;
    }
    CameraStackRenderingState m_Stack;
};

TEST(MotionVectorJobSplit, JobsTakeAtLeast128ObjectsEach)
{
    struct Case
    {
        int32_t records, workers, perJob, jobs;
    };
    // 300 records on 2 workers give 151 per job, not 150, so the jobs take 151 and 149. On 8
    // workers an even share would be under 40, so the minimum of 128 wins and three jobs result.
    // No records still give one job, and zero workers must not cause a division by zero.
    const Case cases[] = {{300, 2, 151, 2}, {300, 8, 128, 3}, {0, 4, 128, 1}, {10, 0, 128, 1}};
    for (const Case& c : cases)
    {
        const MotionVectorJobSplit split = ComputeMotionVectorJobSplit(c.records, c.workers);
        EXPECT_EQ(split.perJob, c.perJob) << c.records << " on " << c.workers;
        EXPECT_EQ(split.jobCount, c.jobs) << c.records << " on " << c.workers;
    }
    // 300 on 8: 128, 128 and 44.
    const MotionVectorJobSplit split = ComputeMotionVectorJobSplit(300, 8);
    EXPECT_EQ(300 - 2 * split.perJob, 44);
}

TEST_F(MotionVectorTest, TheSelectionTakesMovingObjectsAndThoseThatAskForIt)
{
    Camera& camera = MakeCamera();
    RenderLoopContext& context = MakeContext(camera);
    Shader& plain = MakeShader(2000);
    Shader& own = MakeShaderWithMotionPass();
    SharedMaterialData& plainMaterial = MakeMaterial(plain);
    SharedMaterialData& ownMaterial = MakeMaterial(own);
    // Differs from the identity by a shift of 0.5 along x. A node counts as moving when its world
    // matrix differs from its second matrix.
    Matrix4x4f moved = Matrix4x4f::identity;
    moved.Get(0, 3) = 0.5f;
    struct Case
    {
        const char* name;
        uint32_t mode;
        bool moving;
        bool ownPass;
        bool lastPositions;
        bool taken;
    };
    // Mode 0 keeps an object out even if it moves and has its own pass. Mode 2 takes it even when
    // static. Mode 1 needs a reason: movement, an own pass or last positions.
    const Case cases[] = {
        {"mode 0 moving", 0, true, false, false, false},
        {"mode 0 with its own pass", 0, true, true, false, false},
        {"static mode 1", 1, false, false, false, false},
        {"moving mode 1", 1, true, false, false, true},
        {"static mode 2", 2, false, false, false, true},
        {"static with its own pass", 1, false, true, false, true},
        {"static with last positions", 1, false, false, true, true},
    };
    MotionVectorRenderLoop* loop = MotionVectorRenderLoop::Create(context, nullptr);
    for (const Case& c : cases)
    {
        RenderNode& node = AddNode(Vector3f(0, 0, -5), {{c.ownPass ? &ownMaterial : &plainMaterial, -1}});
        node.worldMatrix = c.moving ? moved : Matrix4x4f::identity;
        node.secondMatrix = Matrix4x4f::identity;
        // The mode sits in the bits from kRendererMotionVectorsShift up, and bit 9 carries the
        // last-positions flag.
        node.rendererFlags = (c.mode << kRendererMotionVectorsShift) | (c.lastPositions ? 1u << 9 : 0u);
        RenderObjectData& object = loop->objects.Append();
        object = RenderObjectData{};
        object.shader = c.ownPass ? &own : &plain;
        // The node just added is the last in the queue. One object is appended per case, so a
        // record's objectIndex is also its index in `cases`.
        object.nodeIndex = int32_t(Data().queue.GetNodeCount() - 1);
    }
    MotionVectorRenderObject prototype{};
    prototype.shader = &plain;
    // Unlike the own pass's index 1, so the checks below can tell a record copied from the
    // prototype from one redirected to the object's shader.
    prototype.passIndex = 3;
    SelectMotionVectorObjects(*loop, Data().queue, prototype);
    std::vector<int32_t> taken;
    for (const MotionVectorRenderObject& record : loop->records)
        taken.push_back(record.objectIndex);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i)
    {
        if (cases[i].taken)
            expected.push_back(i);
    }
    // Compares order as well as membership: the records must name objects 3, 4, 5 and 6 in that
    // sequence.
    EXPECT_EQ(taken, expected);
    for (const MotionVectorRenderObject& record : loop->records)
    {
        SCOPED_TRACE(cases[record.objectIndex].name);
        if (cases[record.objectIndex].ownPass)
        {
            EXPECT_EQ(record.shader, &own) << "an object with its own pass draws its own material";
            EXPECT_EQ(record.materialData, &ownMaterial);
            EXPECT_EQ(record.passIndex, 1);
        }
        else
        {
            EXPECT_EQ(record.shader, &plain);
            EXPECT_EQ(record.passIndex, 3);
        }
    }
    // Create took a context reference of its own, so the loop and the context are each released.
    loop->Release();
    context.Release();
}

TEST_F(MotionVectorTest, NoPassRunsUnlessEverythingAsksForIt)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, 0));
    struct Case
    {
        const char* name;
        uint32_t mode;
        int passes;
        bool motionPass;
    };
    // Each case breaks one condition: the depth bit is absent, the shader has only 1 + 1 = 2
    // passes, or its three passes include no MOTIONVECTORS one.
    const Case cases[] = {
        {"motion vectors without depth", kModeMotionVectors, 3, true},
        {"a built-in shader of 2 passes", kModeDepth | kModeMotionVectors, 1, true},
        {"no MOTIONVECTORS pass", kModeDepth | kModeMotionVectors, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UseBuiltinShader(c.passes, c.motionPass);
        camera.SetDepthTextureMode(c.mode);
        // A recognisable 42 in the stored matrix shows up any write to the history, even by a pass
        // that draws nothing.
        Matrix4x4f marker = Matrix4x4f::identity;
        marker.Get(0, 3) = 42.0f;
        camera.SetCurrentViewProjection(marker);
        RenderLoopContext& context = Context(camera);
        LogCapture log;
        m_Device->ClearCalls();
        RenderMotionVectors(context);
        EXPECT_EQ(log.GetCount(), 0u) << "silently";
        EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 0u);
        EXPECT_EQ(camera.GetCurrentViewProjection().Get(0, 3), 42.0f) << "the history is untouched";
        // An offset of -1 means the global sheet has no entry under that name, so nothing was
        // published.
        EXPECT_EQ(GetGlobalShaderPassContext().properties.GetTextureValueOffset(kMotionTextureName), -1);
        context.Release();
    }
}

TEST_F(MotionVectorTest, TheScreenGetsItsOwnDepthAndASingleSampleTargetSharesItsDepth)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, 0));
    camera.SetDepthTextureMode(kModeDepth | kModeMotionVectors);
    UseBuiltinShader(3, true);
    RenderTexture& target = MakeTexture(128, 64);
    target.SetDepthFormat(2);
    target.CreateWithoutSurfaceReuse();
    struct Case
    {
        const char* name;
        RenderTexture* target;
        int32_t depthFormat;
    };
    // The screen case expects the motion texture to carry depth format 2 itself. The render target
    // has such a depth already, so there the texture is expected with format 0, none of its own.
    const Case cases[] = {{"the screen", nullptr, 2}, {"a single-sample target", &target, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Drops the previous case's motion texture, which has a different depth format, so the
        // second case can't pick it up.
        m_Stack.ReleaseTemporaries();
        camera.SetCurrentTargetTexture(c.target);
        RenderLoopContext& context = Context(camera);
        RenderMotionVectors(context);
        RenderTexture* texture = m_Stack.GetTemporaryBuiltinRenderTexture(15, -1, -1, 0, 0, 0, 0, 1, 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetColorFormat(), 13) << "two half channels";
        EXPECT_EQ(texture->GetDepthFormat(), c.depthFormat);
        const int32_t offset = GetGlobalShaderPassContext().properties.GetTextureValueOffset(kMotionTextureName);
        // Stops the test here if the texture was not published, since -1 is no valid offset for
        // GetTexEnv below.
        ASSERT_GE(offset, 0);
        // The same ID shows that the texture fetched from the stack is the one the pass published,
        // not a fresh temporary.
        EXPECT_EQ(GetGlobalShaderPassContext().properties.GetTexEnv(offset).textureID, texture->GetTextureID());
        // This frame's view-projection becomes the camera's current one, for the next frame.
        const Matrix4x4f expected = CalculateNonJitteredViewProjection(camera, 2);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(camera.GetCurrentViewProjection().m_Data[i], expected.m_Data[i]) << i;
        context.Release();
    }
    camera.SetCurrentTargetTexture(nullptr);
}

// The nodes the object stage drew, in order.
std::vector<float> g_DrawnNodes;

// Current and previous matrix must both start at the camera's present view-projection; a stale
// previous one would show up as motion in the first frame.
TEST_F(MotionVectorTest, AnEnabledCameraStartsItsHistoryInTheFormTheLoopStores)
{
    for (const bool glClip : {false, true})
    {
        SCOPED_TRACE(glClip);
        // Set before the camera is made and enabled, because the device form of the projection
        // depends on the clip depth range.
        GetGraphicsCaps().clipDepthMinusOneToOne = glClip;
        Camera& camera = MakeCamera(Vector3f(1.0f, 2.0f, 3.0f));
        camera.SetEnabled(false);
        camera.SetEnabled(true);
        const Matrix4x4f expected = CalculateNonJitteredViewProjection(camera, 2);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_FLOAT_EQ(camera.GetCurrentViewProjection().m_Data[i], expected.m_Data[i]) << i;
            EXPECT_FLOAT_EQ(camera.GetPreviousViewProjection().m_Data[i], expected.m_Data[i]) << i;
        }
    }
}

TEST_F(MotionVectorTest, MovingAndForcedObjectsAreDrawnAgainWithTheirMotionValues)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, 0));
    camera.SetDepthTextureMode(kModeDepth | kModeMotionVectors);
    UseBuiltinShader(3, true);
    Shader& plain = MakeShader(2000);
    SharedMaterialData& material = MakeMaterial(plain);
    RenderLoopContext& context = Context(camera);
    Matrix4x4f moved = Matrix4x4f::identity;
    moved.Get(0, 3) = 0.25f;
    // Read with `moving` by index: node 0 moves in mode 1, node 1 is static but forced, node 2 is
    // static in mode 1, and node 3 moves in mode 0.
    const uint32_t modes[] = {1, 2, 1, 0};
    const bool moving[] = {true, false, false, true};
    for (int i = 0; i < 4; ++i)
    {
        RenderNode& node = AddNode(Vector3f(0, 0, -5), {{&material, -1}});
        node.worldMatrix = moving[i] ? moved : Matrix4x4f::identity;
        node.secondMatrix = Matrix4x4f::identity;
        node.rendererFlags = modes[i] << kRendererMotionVectorsShift;
        // The lambda captures nothing and reports through the global list. Two selected records
        // fit in one job of at least 128, so a single job appends to it, in draw order.
        node.drawCallback = [](const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t)
        { g_DrawnNodes.push_back(float(nodeIndex)); };
        RenderObjectData& object = context.opaqueObjects.Append();
        object = RenderObjectData{};
        object.shader = &plain;
        object.nodeIndex = i;
        // Keys fall as the index rises: 10, 9, 8, 7. Drawing in object order would give 0, 1, so
        // the expected 1, 0 proves that the sort ran.
        object.sortingKey = uint32_t(10 - i);
    }
    // The list is global and outlives a test run, so entries from an earlier one are dropped
    // first.
    g_DrawnNodes.clear();
    RenderMotionVectors(context);
    // Sorted by sorting key: node 1 (forced, static) before node 0 (moving); 2 is static, 3 mode 0.
    EXPECT_EQ(g_DrawnNodes, (std::vector<float>{1.0f, 0.0f}));
    context.Release();
}
} // namespace

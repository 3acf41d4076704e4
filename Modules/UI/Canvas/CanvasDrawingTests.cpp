// The canvas manager's frame hooks on the recording device: overlay canvases drawn per display
// after one stencil clear, camera and world canvases queued as batch renderers for cameras, the
// clip keyword put back after a draw, the default materials' shaders, and the camera-render
// callback's registration.
#include "Modules/UI/Canvas/CanvasManager.h"
#include "Modules/UI/Canvas/CanvasMaterials.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Modules/UI/Canvas/CanvasTestFixture.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace
{
// Sets up one material, one quad mesh and a recording device, so that a test can count device
// calls and look into the camera queues.
class CanvasDrawingTest : public CanvasTest
{
  protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // The pass context is global. It is created only if there is none, and the flag makes
        // TearDown destroy only a context made here.
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsPassContext = true;
        }
        // With a single pass, one batch gives exactly one DrawBuffers call, which the call counts
        // below rely on.
        m_Shader = ShaderTest::BuildShader(
            ShaderTest::ShaderOf("Test/UI", {ShaderTest::SubShaderOf({ShaderTest::NormalPass("Main", nullptr)})}));
        m_Material = Material::CreateMaterial(m_Shader, 0);
        m_Quad = &Produce<Mesh>();
        const Vector3f corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
        m_Quad->SetVertices(corners, 4);
        // Two triangles over four corners, hence the index count of 6 expected of a drawn range.
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        m_Quad->SetIndices(indices, 6, 0, 0, 0, 0);
    }

    void TearDown() override
    {
        // Empties the queues first, while the canvases, material and shader that the queued
        // renderers were built from still exist.
        for (InstanceID camera : m_Cameras)
        {
            if (IntermediateRenderers* list = FindPerCameraIntermediateRenderers(camera))
                list->Clear(0);
        }
        CanvasTest::TearDown();
        // The material goes before the shader it was created from.
        DestroySingleObject(m_Material);
        ShaderTest::DestroyShader(m_Shader);
        if (m_OwnsPassContext)
            DestroyGlobalShaderPassContext();
    }

    // A canvas of the mode on its own object, with one renderer drawing the quad.
    UI::Canvas& QuadCanvas(const char* name, int32_t mode, GameObject* parent = nullptr)
    {
        GameObject& object = MakeObject(name, parent);
        UI::Canvas& canvas = AddCanvas(object, mode);
        // The renderer sits on a child object, not on the canvas's own. The material count is set
        // before the material, so that slot 0 exists when it is filled.
        UI::CanvasRenderer& renderer = Produce<UI::CanvasRenderer>();
        EXPECT_TRUE(AddComponent(MakeObject("Quad", &object), renderer));
        renderer.SetMesh(m_Quad);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(m_Material, 0);
        return canvas;
    }

    // Records the camera's id so that TearDown can clear its queue. Tests that emit for a camera
    // should get it here.
    Camera& TrackedCamera()
    {
        Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -10.0f));
        m_Cameras.push_back(camera.GetInstanceID());
        return camera;
    }

    // The batch renderers queued for the camera.
    std::vector<CanvasBatchIntermediateRenderer*> Queued(const Camera& camera) const
    {
        std::vector<CanvasBatchIntermediateRenderer*> queued;
        if (IntermediateRenderers* list = FindPerCameraIntermediateRenderers(camera.GetInstanceID()))
        {
            // The cast is unchecked: it holds as long as a test queues nothing but canvas batches
            // for its cameras.
            for (size_t i = 0; i < list->GetCount(); ++i)
                queued.push_back(static_cast<CanvasBatchIntermediateRenderer*>(list->GetEntries()[i].renderer));
        }
        return queued;
    }

    // Reads the value from the same global sheet that the manager writes, so call it only after an
    // emission or an overlay draw has set it.
    static float GUIZTestMode()
    {
        const ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
        return globals.GetFloat(globals.FindFloat(ShaderTest::Name("vorun_GUIZTestMode")));
    }

    // The frame's update step through the hook the canvas module installed.
    static void RunUpdateHook()
    {
        PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
        ASSERT_NE(callbacks.updateCanvasesCallback2, nullptr);
        callbacks.updateCanvasesCallback2();
    }

    ScopedMainRecordingDevice m_Device;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    Mesh* m_Quad = nullptr;
    std::vector<InstanceID> m_Cameras;
    bool m_OwnsPassContext = false;
};

// Covers the path from the per-display hook to the device: which canvases are drawn, in what
// order, and which state is set up before them.
TEST_F(CanvasDrawingTest, OverlayCanvasesDrawInSortingOrderAfterOneStencilClearOnTheirDisplayOnly)
{
    // The canvas with the higher order is made first, so drawing in creation order would fail the
    // test.
    UI::Canvas& later = QuadCanvas("Later", UI::Canvas::kScreenSpaceOverlay);
    later.SetSortingOrder(5);
    UI::Canvas& earlier = QuadCanvas("Earlier", UI::Canvas::kScreenSpaceOverlay);
    earlier.SetSortingOrder(-5);
    RunUpdateHook();
    // Each canvas has its own vertex buffer, which is how the recorded draws are told apart below.
    const GfxBuffer* laterBuffer = later.GetBatchOutput().GetGeometryBuffers()->vertexBuffer;
    const GfxBuffer* earlierBuffer = earlier.GetBatchOutput().GetGeometryBuffers()->vertexBuffer;

    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    ASSERT_NE(callbacks.perDisplayCanvasCallback, nullptr);
    // Drops the calls recorded so far, so the counts cover the display hook alone.
    m_Device->ClearCalls();
    callbacks.perDisplayCanvasCallback(1);
    EXPECT_EQ(m_Device->CountCalls("Clear"), 0u) << "no canvas targets display 1";
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 0u);

    callbacks.perDisplayCanvasCallback(0);
    const std::vector<RecordingGfxDevice::Call> clears = m_Device->GetCallsNamed("Clear");
    ASSERT_EQ(clears.size(), 1u) << "only the first overlay canvas of the display clears";
    // The first recorded argument is the clear flags; 4 is the value the manager passes for a
    // stencil-only clear.
    EXPECT_EQ(clears[0].arguments.substr(0, 2), "4,") << clears[0].arguments;
    const std::vector<RecordingGfxDevice::DrawnRange>& drawn = m_Device->GetDrawnRanges();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].buffer, earlierBuffer) << "-5 draws before 5";
    EXPECT_EQ(drawn[1].buffer, laterBuffer);
    EXPECT_EQ(drawn[0].range.indexCount, 6u);

    const RectInt viewport = m_Device->GetViewport();
    EXPECT_EQ(viewport.width, kScreenWidth);
    EXPECT_EQ(viewport.height, kScreenHeight);
    // Overlays set 8, whereas emission for cameras sets 4.
    EXPECT_EQ(GUIZTestMode(), 8.0f);
    int32_t screenParams = -1;
    ASSERT_TRUE(FindBuiltinVector("_ScreenParams", screenParams));
    const Vector4f& params = m_Device->GetBuiltinParamValues().vectors[screenParams];
    // The screen is 800 by 400 here: x holds the width and w holds one plus the reciprocal of the
    // height.
    EXPECT_FLOAT_EQ(params.x, 800.0f);
    EXPECT_FLOAT_EQ(params.w, 1.0f + 1.0f / 400.0f);

    // The last canvas's matrices: its pixels from the bottom left, depth within +-1000.
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 800.0f, 0.0f, 400.0f, -1000.0f, 1000.0f);
    const Matrix4x4f& projection = m_Device->GetProjectionMatrix();
    const Vector3f centre = projection.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f) << "the canvas's origin is the screen's centre";
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    // The depth scale equals that of the plain orthographic matrix, so the root's transform adds
    // no scaling in depth.
    EXPECT_NEAR(projection.Get(2, 2), ortho.Get(2, 2), 1e-7f);
    EXPECT_TRUE(CompareApproximately(m_Device->GetViewMatrix(), Matrix4x4f::identity));
}

// A world canvas goes to every camera in the list, a camera canvas only to its own. The sorting
// keys are compared as whole 64-bit values.
TEST_F(CanvasDrawingTest, CameraAndWorldCanvasesAreQueuedForTheirCamerasWithTheirSortingKeys)
{
    Camera& first = TrackedCamera();
    Camera& second = TrackedCamera();
    UI::Canvas& world = QuadCanvas("World", UI::Canvas::kWorldSpace);
    UI::Canvas& screen = QuadCanvas("Screen", UI::Canvas::kScreenSpaceCamera);
    screen.SetWorldCamera(second.GetInstanceID());
    screen.SetSortingOrder(-3);
    RunUpdateHook();

    UI::GetCanvasManager().EmitForCameraList({first.GetInstanceID(), second.GetInstanceID()});
    EXPECT_EQ(GUIZTestMode(), 4.0f);
    const std::vector<CanvasBatchIntermediateRenderer*> forFirst = Queued(first);
    const std::vector<CanvasBatchIntermediateRenderer*> forSecond = Queued(second);
    ASSERT_EQ(forFirst.size(), 1u) << "the world canvas only";
    ASSERT_EQ(forSecond.size(), 2u) << "the world canvas and the canvas of this camera";
    EXPECT_EQ(forFirst[0]->GetSubBatchCount(), 1u);
    EXPECT_EQ(forFirst[0]->GetMeshBuffers(), world.GetBatchOutput().GetGeometryBuffers());
    // Layer 0 and order 0 both become 0x8000 once offset, which gives 80008000 in the low half.
    EXPECT_EQ(forFirst[0]->GetSortingData(), 0xFFFFF00080008000ull);
    // The order of the two entries in the queue is not assumed; the screen canvas's entry is found
    // by its mesh buffers.
    const CanvasBatchIntermediateRenderer* screenBatch =
        forSecond[0]->GetMeshBuffers() == screen.GetBatchOutput().GetGeometryBuffers() ? forSecond[0] : forSecond[1];
    EXPECT_EQ(screenBatch->GetSortingData(), 0xFFFFF00080007FFDull) << "order -3 offset by 0x8000";

    // A disabled camera gets nothing from the frame's emission, but its on-demand render does.
    GetPerCameraIntermediateRenderers(second.GetInstanceID()).Clear(0);
    second.SetEnabled(false);
    UI::GetCanvasManager().EmitForCameraList({second.GetInstanceID()});
    EXPECT_TRUE(Queued(second).empty());
    UI::GetCanvasManager().EmitForCamera(second);
    // EmitForCamera forces emission, so both the world canvas and this camera's canvas are queued
    // although the camera is disabled.
    EXPECT_EQ(Queued(second).size(), 2u);
}

// Queued renderers can outlive the canvas they came from. They stay in the camera's list, but must
// give up their pointers into its batch output.
TEST_F(CanvasDrawingTest, AGoneCanvasLetsItsQueuedBatchRenderersDropItsBuffersAndSheets)
{
    Camera& camera = TrackedCamera();
    UI::Canvas& world = QuadCanvas("World", UI::Canvas::kWorldSpace);
    RunUpdateHook();
    UI::GetCanvasManager().EmitForCameraList({camera.GetInstanceID()});
    const std::vector<CanvasBatchIntermediateRenderer*> queued = Queued(camera);
    ASSERT_EQ(queued.size(), 1u);
    ASSERT_NE(queued[0]->GetMeshBuffers(), nullptr);
    EXPECT_EQ(queued[0]->GetOwner(), &world.GetBatchUsers());

    // The pointers in queued remain usable after this, because the camera's list still holds the
    // renderers; only their links to the canvas are cut.
    DestroySingleObject(&world);
    EXPECT_EQ(queued[0]->GetMeshBuffers(), nullptr) << "the buffers go with the canvas";
    EXPECT_EQ(queued[0]->GetSubBatchCount(), 0u);
    EXPECT_EQ(queued[0]->GetOwner(), nullptr) << "the canvas's user list is empty";
}

TEST_F(CanvasDrawingTest, TheClipKeywordFollowsTheRunWhileItDrawsAndIsPutBack)
{
    UI::Canvas& canvas = QuadCanvas("Canvas", UI::Canvas::kScreenSpaceOverlay);
    // Switched on by hand although the run does not need it, so the draw has to switch it off and
    // then on again.
    m_Material->EnableKeyword("VORUN_UI_CLIP_RECT");
    RunUpdateHook();
    // The runs are read directly below, so the batches must be finished first.
    canvas.WaitForBatches();
    ASSERT_FALSE(canvas.GetBatchOutput().GetRuns().empty());
    EXPECT_FALSE(canvas.RunUsesClipRect(canvas.GetBatchOutput().GetRuns()[0]));
    m_Device->ClearCalls();
    UI::GetCanvasManager().DrawOverlayCanvases(0);
    EXPECT_EQ(m_Device->CountCalls("DrawBuffers"), 1u);
    EXPECT_TRUE(m_Material->IsKeywordEnabled("VORUN_UI_CLIP_RECT")) << "enabled again after the draw";

    // The opposite start: the keyword is off and not needed, so drawing must leave it off.
    m_Material->DisableKeyword("VORUN_UI_CLIP_RECT");
    UI::GetCanvasManager().DrawOverlayCanvases(0);
    EXPECT_FALSE(m_Material->IsKeywordEnabled("VORUN_UI_CLIP_RECT"));
}

TEST_F(CanvasDrawingTest, AMovedRootCanvasTakesItsNewRootMatrixAtTheNextUpdate)
{
    UI::Canvas& canvas = QuadCanvas("World", UI::Canvas::kWorldSpace);
    RunUpdateHook();
    RectOf(canvas.GetGameObject()).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    // The move alone is not expected to refresh the matrix; the second update is what picks it up.
    RunUpdateHook();
    // The point at the canvas's new position comes out at x = 0, so this matrix leads from world
    // space into the canvas's space, the reverse of the one used for drawing.
    EXPECT_NEAR(canvas.GetRootMatrix().MultiplyPoint3(Vector3f(5.0f, 0.0f, 0.0f)).x, 0.0f, 1e-5f);
}

// Puts a script mapper with one listed shader in place, so that one default material finds its
// shader by name and the other has to fall back.
TEST_F(CanvasDrawingTest, TheDefaultMaterialsUseTheUIShadersTheNameRegistryLists)
{
    ScriptMapper& mapper = Produce<ScriptMapper>();
    SetManagerPtrInContext(kScriptMapper, &mapper);
    Shader* plain = ShaderTest::BuildShader(
        ShaderTest::ShaderOf("UI/Default", {ShaderTest::SubShaderOf({ShaderTest::NormalPass("Main", nullptr)})}));
    mapper.GetShaders().Add(plain->GetInstanceID(), EngineString("UI/Default"));
    // The index is rebuilt after the entry is added, so that the lookup by name can find it.
    mapper.GetShaders().RebuildIndex();

    Material* material = UI::GetDefaultCanvasMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), plain);
    EXPECT_STREQ(material->GetName(), "Default UI Material");
    Material* etc1 = UI::GetETC1SupportedCanvasMaterial();
    ASSERT_NE(etc1, nullptr);
    // A missing name still gives a material, with the error shader, rather than null.
    EXPECT_EQ(etc1->GetShader(), Shader::GetErrorShader()) << "the registry lists no \"UI/DefaultETC1\"";
    EXPECT_STREQ(etc1->GetName(), "ETC1 Supported UI Material");

    // The cached materials go with the test's shader; the next request makes them anew.
    DestroySingleObject(material);
    DestroySingleObject(etc1);
    ShaderTest::DestroyShader(plain);
    // Takes this test's mapper out of the manager context again, so that later lookups do not
    // reach it.
    SetManagerPtrInContext(kScriptMapper, nullptr);
}

// Does nothing; it only has to be a different function from the manager's own callback so that it
// can fill the list.
void OtherCameraCallback(Camera&) {}

// Fills the callback list to its limit, checks that Create logs the failure once and leaves the
// count alone, then frees the list and checks that registration works again.
TEST_F(CanvasDrawingTest, AFullCameraRenderCallbackListRefusesTheManagersCallbackWithTheError)
{
    CallbackListStorage& list = GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeStandaloneRender];
    // Removes the manager's callback first, so that before counts only the entries of others.
    UI::CanvasManager::Destroy();
    const uint32_t before = list.GetCount();
    while (list.GetCount() < CallbackListStorage::kMaxCallback)
        RegisterCallback<Camera&>(list, &OtherCameraCallback);
    {
        LogCapture log;
        UI::CanvasManager::Create();
        EXPECT_EQ(log.CountMessage("Callback registration failed. Increase kMaxCallback."), 1u);
        EXPECT_EQ(list.GetCount(), CallbackListStorage::kMaxCallback);
    }
    // Takes out just the fillers added above and stops at the earlier count.
    while (list.GetCount() > before)
        UnregisterCallback<Camera&>(list, &OtherCameraCallback);
    // Starts over with room in the list. The count then rises by exactly one, and the manager's
    // hooks are in place again for what follows.
    UI::CanvasManager::Destroy();
    UI::CanvasManager::Create();
    EXPECT_EQ(list.GetCount(), before + 1);
}
} // namespace

/*
 * Checks camera rendering against a graphics device that records its calls. Script messages and
 * global callbacks are logged with the number of device calls made so far, and the camera's events
 * are marked by clears with telling depths, so Timeline can merge both into one ordered list that
 * the tests compare. The logs, the device pointer, the render manager's calls, the graphics caps
 * and the global shader context are shared between tests. The fixtures therefore empty the logs in
 * SetUp and take their callbacks out in TearDown, and a test that replaces a shared value puts it
 * back itself.
 */
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/CameraRendering/RenderManagerWalk.h"
#include "Runtime/Camera/RenderLoops/CameraDepthTextures.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"
#include "Runtime/Camera/RenderLoops/Skybox.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"
#include "Runtime/Culling/CameraRenderData.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Billboard/BillboardParams.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/RealtimeGIUpdater.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Logs "OnPreRender" and "OnPostRender" with the number of device calls made before it, and runs
// the test's action on receipt.
class CameraRenderTestReceiver : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(CameraRenderTestReceiver)
  public:
    CameraRenderTestReceiver(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    static void InitializeClass();
    // Static because it is registered for the type as a whole; the object that got the message
    // comes in as receiver and is cast back.
    static void Receive(Object* receiver, int32_t messageIndex, MessageData& data);

    struct Entry
    {
        size_t callIndex;
        std::string name;
    };
    // One log serves all receivers and the global callback, so their entries keep the order in
    // which they happened. It outlives a test, which is why SetUp empties it.
    static std::vector<Entry>& Log()
    {
        static std::vector<Entry> s_Log;
        return s_Log;
    }
    // May be empty, in which case the receiver only logs. It gets the name of the message, so one
    // action can serve both messages and pick the one it wants.
    std::function<void(const std::string&)> action;
};

IMPLEMENT_OBJECT_CLASS_FULL(CameraRenderTestReceiver, Vorun::Component, "CameraRenderTestReceiver", "", "Core", 920001,
                            kClassFlagsNone,
                            (TypeCallbacks{&CameraRenderTestReceiver::InitializeClass, nullptr, nullptr}))

namespace
{
// Set by the fixture's SetUp and cleared in its TearDown, so that the free functions and static
// callbacks here can reach the device of the running test.
RecordingGfxDevice* g_Device = nullptr;

size_t CallCount() { return g_Device != nullptr ? g_Device->GetCalls().size() : 0u; }
} // namespace

void CameraRenderTestReceiver::Receive(Object* receiver, int32_t messageIndex, MessageData&)
{
    const std::string name = GetMessageHandler().GetMessageByIndex(messageIndex).GetName();
    // The entry is added before the action runs, so whatever the action sets off, such as a nested
    // render, is logged after the message that caused it.
    Log().push_back({CallCount(), name});
    CameraRenderTestReceiver* self = static_cast<CameraRenderTestReceiver*>(receiver);
    if (self->action)
        self->action(name);
}

void CameraRenderTestReceiver::InitializeClass()
{
    // Both messages share one handler, which tells them apart by looking up the name of the
    // message index.
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnPreRender, &Receive, nullptr);
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnPostRender, &Receive, nullptr);
}

namespace
{
// The receiver's class and the render settings class have to be registered before a test can
// produce objects of them, so this is tied to the runtime's initialization.
RegisterRuntimeInitializeAndCleanup g_CameraRenderTestClasses(
    [](void*)
    {
        TypeRegistry& registry = GetTypeRegistry();
        REGISTER_CLASS(CameraRenderTestReceiver);
        RegisterRenderSettingsClass(registry);
    },
    nullptr, 1);

// The label "list 41" stands in the log for the callbacks run before a camera renders. The
// function needs a fixed address, because the same pointer is used to register and to unregister
// it.
void LogBeforeCameraRender(Camera&) { CameraRenderTestReceiver::Log().push_back({CallCount(), "list 41"}); }
// An empty viewport makes a camera unfit for rendering; registered as a before-render callback, it
// spoils the camera after the render has been asked for.
void ZeroViewport(Camera& camera) { camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 0.0f)); }

class CameraRenderTest : public RenderLoopTest
{
  protected:
    // The base fixture goes first, as the device pointer taken here is that of its recording
    // device.
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        g_Device = &m_Device.Get();
        CameraRenderTestReceiver::Log().clear();
        RegisterCallback(GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeCameraRender], &LogBeforeCameraRender);
    }
    void TearDown() override
    {
        // Only tests that called UseSkybox have settings, so the pointer also tells whether the
        // sky material, the skybox buffers and the vertex formats need to be cleaned up.
        if (m_Settings != nullptr)
        {
            // The context must stop pointing at the settings before they are destroyed, or it
            // would be left with a dangling manager.
            SetManagerPtrInContext(kRenderSettings, nullptr);
            DestroySingleObject(m_Settings);
            m_SkyMaterial->CleanupOnMainThread();
            DestroySingleObject(m_SkyMaterial);
            ReleaseSkyboxBuffers();
            StaticVertexFormat::CleanupAll();
        }
        // The callback list is global: without this, camera renders of later tests would go on
        // writing to the log.
        UnregisterCallback(GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeCameraRender],
                           &LogBeforeCameraRender);
        g_Device = nullptr;
        RenderLoopTest::TearDown();
    }

    // The receiver is put on the camera's own game object, which is where the camera's render
    // messages are sent.
    CameraRenderTestReceiver& AddReceiver(Camera& camera)
    {
        CameraRenderTestReceiver& receiver = Produce<CameraRenderTestReceiver>();
        EXPECT_TRUE(AddComponent(camera.GetGameObject(), receiver));
        return receiver;
    }

    // Render settings with a one-pass skybox material, so that a skybox clear draws the sky.
    void UseSkybox()
    {
        StaticVertexFormat::InitializeAll();
        m_SkyMaterial = Material::CreateMaterial(&MakeShader(1000, "Test/Sky"), 0);
        m_Settings = static_cast<RenderSettings*>(
            Object::Produce(nullptr, RenderSettings::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        m_Settings->SetSkyboxMaterialID(m_SkyMaterial->GetInstanceID());
        // The settings are installed only after they hold the sky material, and from then on the
        // context refers to an object that TearDown has to destroy.
        SetManagerPtrInContext(kRenderSettings, m_Settings);
    }

    // Every event gets a buffer that clears depth to the event number / 100, so that the device
    // log shows where each event ran; other clears (depth 1) show as "clear".
    void MarkEvents(Camera& camera)
    {
        for (int32_t event = 0; event < CameraRenderEvents::kRenderEventCount; ++event)
        {
            RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
            const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            // Depth is cleared and color is not, which is how Timeline knows these clears from a
            // camera's own. Event 10, for example, clears depth to 0.1.
            buffer->RecordClearRenderTarget(true, false, black, float(event) / 100.0f);
            CameraRenderEvents::AddCommandBuffer(camera, event, buffer);
            // This drops only the reference from Create. The buffer still runs later, so the
            // camera's event list has to keep it alive by itself.
            buffer->Release();
        }
    }

    // The messages and callbacks merged with the marked events, in the order they happened.
    std::vector<std::string> Timeline() const
    {
        std::vector<std::string> timeline;
        const std::vector<CameraRenderTestReceiver::Entry>& log = CameraRenderTestReceiver::Log();
        const std::vector<RecordingGfxDevice::Call>& calls = m_Device->GetCalls();
        size_t next = 0;
        // The loop goes one step past the last call, so that entries logged after the final device
        // call are still added.
        for (size_t i = 0; i <= calls.size(); ++i)
        {
            // An entry with call index 3 was logged after three calls, calls[0] to calls[2], so it
            // belongs in front of calls[3]. Entries with the same index keep their log order.
            while (next < log.size() && log[next].callIndex <= i)
                timeline.push_back(log[next++].name);
            if (i == calls.size() || calls[i].name != "Clear")
                continue;
            float depth = -1.0f;
            unsigned mask = 0;
            // The color is read with %*f, which stores nothing and is not counted, so a full match
            // returns 2: the mask and the depth. A clear that touches color, has a depth of about
            // 1 or does not parse is listed as a plain "clear". Adding 0.5 rounds to the nearest
            // event, so 0.1 gives 10 even if the float lies slightly below.
            if (std::sscanf(calls[i].arguments.c_str(), "%u,(%*f %*f %*f %*f),%f", &mask, &depth) == 2 &&
                (mask & Camera::kClearColorBit) == 0 && depth < 0.995f)
                timeline.push_back("event " + std::to_string(int(depth * 100.0f + 0.5f)));
            else
                timeline.push_back("clear");
        }
        return timeline;
    }

    // A culled camera rendered as the frame's walk renders it.
    void RenderFrame(Camera& camera, uint32_t flags = CameraRender::kRenderApplyViewport)
    {
        CullResults results;
        Camera::Cull(camera, results, 0);
        CameraRender::Render(camera, results, GetGlobalShaderPassContext(), flags, nullptr);
    }

    // Both pointers stay null unless UseSkybox ran. The fixture owns the objects and destroys them
    // in TearDown.
    RenderSettings* m_Settings = nullptr;
    Material* m_SkyMaterial = nullptr;
};

TEST_F(CameraRenderTest, OneFrameRunsTheCallbacksAndEventsInOrder)
{
    UseSkybox();
    Camera& camera = MakeCamera();
    AddReceiver(camera);
    MarkEvents(camera);
    // Calls made while the scene was built are dropped, so the first index in the log counts from
    // the start of the render.
    m_Device->ClearCalls();
    RenderFrame(camera);
    // The camera clears inside the forward loop's opaque step, before event 10.
    EXPECT_EQ(Timeline(),
              (std::vector<std::string>{"list 41", "OnPreRender", "clear", "event 10", "event 11", "event 14",
                                        "event 15", "event 12", "event 13", "event 16", "event 17", "OnPostRender",
                                        "event 23", "event 24", "event 18", "event 19", "event 20"}));
    EXPECT_FALSE(camera.IsRendering());
    ASSERT_NE(RenderLoopHolder::Of(camera), nullptr);
    EXPECT_EQ(RenderLoopHolder::Of(camera)->context, nullptr) << "the context goes with the render";
}

TEST_F(CameraRenderTest, ACameraAskingForDepthRendersTheDepthTextureAfterPreRender)
{
    Camera& camera = MakeCamera();
    // Both modes are asked for, yet only the depth texture gets a pass. Its clear and events 0 and
    // 1 stand between OnPreRender and the camera's own clear.
    camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeDepthNormals);
    AddReceiver(camera);
    MarkEvents(camera);
    m_Device->ClearCalls();
    RenderFrame(camera);
    // No built-in depth-normals shader is configured: events 2 and 3 do not run.
    EXPECT_EQ(Timeline(),
              (std::vector<std::string>{"list 41", "OnPreRender", "clear", "event 0", "event 1", "clear", "event 10",
                                        "event 11", "event 12", "event 13", "event 16", "event 17", "OnPostRender",
                                        "event 23", "event 24", "event 18", "event 19", "event 20"}));
    const ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
    for (const char* name : {"_CameraDepthTexture", "_LastCameraDepthTexture"})
    {
        const int32_t offset = globals.GetTextureValueOffset(FastPropertyName(name));
        ASSERT_GE(offset, 0) << name;
        // The ID in the global sheet still leads to a texture after the render, although the
        // camera has given up its own pointer by then. Both names have to lead to a texture of the
        // same name.
        const Texture* texture = Texture::FindTextureByID(TextureID(globals.GetTexEnv(offset).textureID));
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "Camera DepthTexture");
    }
    EXPECT_EQ(camera.GetDepthTexture(), nullptr) << "released with the render";
}

TEST_F(CameraRenderTest, DeferredCamerasTakeTheirDepthFromTheLoopWhenTheDeviceHasDepthTextures)
{
    struct Case
    {
        int32_t path;
        bool hasDepthTextures;
        bool upFront;
    };
    // The third case is the counterpart of the first: the same deferred path needs its depth
    // rendered up front once the device lacks depth textures. A forward camera needs it up front
    // even on a device that has them.
    const Case cases[] = {
        {kRenderPathDeferredShading, true, false},
        {kRenderPathDeferredLighting, true, false},
        {kRenderPathDeferredShading, false, true},
        {kRenderPathForward, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.path << " " << c.hasDepthTextures);
        GetGraphicsCaps().hasDepthTextures = c.hasDepthTextures;
        Camera& camera = MakeCamera();
        camera.SetDepthTextureMode(kDepthTextureModeDepth);
        CullResults results;
        // The path is written into the results by hand, which avoids a cull and leaves the path
        // and the device capability as the only things that vary.
        results.sceneCullingParameters.renderingPath = c.path;
        CameraDepthTextures::RenderDepthTextures(camera, results, Data(), GetGlobalShaderPassContext(), 0);
        EXPECT_EQ(camera.GetDepthTexture() != nullptr, c.upFront);
        CameraDepthTextures::ReleaseDepthTextures(camera);
    }
}

TEST_F(CameraRenderTest, AStereoCubemapEyeRendersItsWorldPositionsWithTheFoundShaderOrDiffuse)
{
    ScriptMapper* mapper = static_cast<ScriptMapper*>(
        Object::Produce(nullptr, ScriptMapper::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    GameManager* savedMapper = GetManagerFromContext(kScriptMapper);
    SetManagerPtrInContext(kScriptMapper, mapper);
    Shader& diffuse = MakeShader(2000, "Diffuse");
    // Diffuse is the only shader this mapper is given, so the search for the world-position shader
    // fails, logs its message once and falls back to Diffuse.
    mapper->GetShaders().Add(diffuse.GetInstanceID(), EngineString("Diffuse"));
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    Camera& camera = MakeCamera();
    MarkEvents(camera);
    {
        LogCapture log;
        // The keyword lives in the global context that other renders use as well, so it is on for
        // just this render and turned off right after it.
        passContext.keywords.Enable(kShaderKeywordStereoCubemapRenderOn);
        CullResults results;
        Camera::Cull(camera, results, 0);
        m_Device->ClearCalls();
        CameraRender::Render(camera, results, passContext, CameraRender::kRenderApplyViewport, nullptr);
        passContext.keywords.Disable(kShaderKeywordStereoCubemapRenderOn);
        EXPECT_EQ(log.CountMessage("Unable to find ODSWorldTexture shader"), 1u);
    }
    EXPECT_EQ(camera.GetWorldPositionShader(), diffuse.GetInstanceID()) << "kept for the next render";
    EXPECT_EQ(camera.GetWorldPositionTexture(), nullptr) << "released with the render";
    const int32_t offset = passContext.properties.GetTextureValueOffset(FastPropertyName("_CameraODSWorldTexture"));
    ASSERT_GE(offset, 0);
    const Texture* texture = Texture::FindTextureByID(TextureID(passContext.properties.GetTexEnv(offset).textureID));
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "Camera ODSWorldTexture");
    // Its events are those of the depth-normals texture, after the cleared texture.
    const std::vector<std::string> timeline = Timeline();
    ASSERT_GE(timeline.size(), 4u);
    // Entry 0 is "list 41" from the fixture's callback, so the comparison starts at entry 1. There
    // is no receiver on this camera and hence no OnPreRender entry in between.
    EXPECT_EQ(std::vector<std::string>(timeline.begin() + 1, timeline.begin() + 4),
              (std::vector<std::string>{"clear", "event 2", "event 3"}));
    // The earlier mapper goes back into the context before this one is destroyed, so the context
    // does not refer to a dead object.
    SetManagerPtrInContext(kScriptMapper, savedMapper);
    DestroySingleObject(mapper);
}

TEST_F(CameraRenderTest, CommandBuffersReachTheRenderingCamerasBuiltinTextures)
{
    // The calls are shared by the whole process. They are copied before InstallCameraRenderCall
    // changes them and put back at the end of the test.
    const RenderManagerCalls saved = RenderManager::GetCalls();
    InstallCameraRenderCall();
    struct Case
    {
        const char* name;
        int32_t depthTextureMode;
        bool found;
    };
    const Case cases[] = {{"with depth", kDepthTextureModeDepth, true}, {"without depth", 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera& camera = MakeCamera();
        camera.SetDepthTextureMode(c.depthTextureMode);
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
        buffer->SetName(c.name);
        // Built-in type 3 is the camera's depth texture.
        buffer->RecordSetRenderTarget(RenderCommandFullTarget{3, -1, kInstanceIDNone}, 0, -1, 0);
        // Event 10 runs after the depth textures have been rendered, so a camera that asks for
        // depth has its texture by the time the buffer looks for it.
        CameraRenderEvents::AddCommandBuffer(camera, 10, buffer);
        buffer->Release();
        LogCapture log;
        RenderFrame(camera);
        const std::string missing =
            std::string("CommandBuffer: built-in render texture type 3 not found while executing ") + c.name;
        size_t warnings = 0;
        // rfind with position 0 tests whether the message starts with the text, so anything that
        // follows the buffer's name does not matter.
        for (const CapturedLogEntry& entry : log.GetEntries())
            warnings += std::string(entry.message).rfind(missing, 0) == 0 ? 1 : 0;
        EXPECT_EQ(warnings, c.found ? 0u : 1u);
        // A texture a command buffer reads may no longer be memoryless.
        EXPECT_EQ(camera.AllowsMemorylessBuiltin(3), !c.found);
        // The buffer names type 3 only, so type 4 has to stay as it was in both cases.
        EXPECT_TRUE(camera.AllowsMemorylessBuiltin(4));
    }
    // The source of the built-in targets is cleared along with restoring the calls, so that
    // neither outlasts the test.
    RenderingCommandBuffer::SetBuiltinTargetsSource(nullptr);
    RenderManager::SetCalls(saved);
}

// The depth surface active when a node is drawn.
const RenderSurfaceBase* g_DepthSurfaceAtDraw = nullptr;
// The surface is read at the moment of the draw, because the active target can be a different one
// once the pass is over.
void RecordDepthSurfaceAtDraw(const RenderNodeQueue&, uint32_t, uint32_t, int32_t)
{
    g_DepthSurfaceAtDraw = GetGfxDevice().GetActiveRenderDepthSurface().object;
}

// The camera's set-up makes its own target active: the depth pass still draws into the depth texture.
TEST_F(CameraRenderTest, TheDepthPassDrawsIntoTheDepthTexture)
{
    Camera& camera = MakeCamera();
    camera.SetDepthTextureMode(kDepthTextureModeDepth);
    Shader& shader = MakeLightModeShader({{"SHADOWCASTER"}});
    // The node lies 5 units ahead of the camera, and its material has a SHADOWCASTER pass, which
    // is what the depth pass draws with.
    RenderNode& node = AddNode(Vector3f(0.0f, 0.0f, 5.0f), {RenderNodeMaterial{&MakeMaterial(shader), -1}});
    node.drawCallback = &RecordDepthSurfaceAtDraw;
    // Cleared first, so that a null afterwards can only mean that the node was not drawn.
    g_DepthSurfaceAtDraw = nullptr;
    CullResults results;
    // The depth step is called directly and not through a whole render, which would release the
    // texture before the test could compare its surface.
    CameraDepthTextures::RenderDepthTextures(camera, results, Data(), GetGlobalShaderPassContext(), 0);
    RenderTexture* depth = camera.GetDepthTexture();
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(g_DepthSurfaceAtDraw, nullptr) << "the node was drawn";
    EXPECT_EQ(g_DepthSurfaceAtDraw, depth->GetDepthSurfaceHandle().object);
    CameraDepthTextures::ReleaseDepthTextures(camera);
}

TEST_F(CameraRenderTest, TheCamerasReplacementShaderIsCulledWithItsTagUnlessTheCullBringsOne)
{
    Camera& camera = MakeCamera();
    Shader& replacement = MakeShader(2000, "Test/Replacement");
    camera.SetReplacementShader(replacement.GetInstanceID(), "RenderType");
    CullResults results;
    Camera::Cull(camera, results, 0);
    EXPECT_EQ(results.replacementShader, replacement.GetInstanceID());
    EXPECT_EQ(results.replacementTag, ShaderTagNameToID("RenderType"));

    Shader& other = MakeShader(2000, "Test/Other");
    CullResults standalone;
    // The camera still has its own replacement shader at this point, so the result shows which of
    // the two is taken.
    Camera::CullForStandaloneRender(camera, other.GetInstanceID(), "Queue", standalone);
    EXPECT_EQ(standalone.replacementShader, other.GetInstanceID()) << "the cull's own shader wins";

    camera.ResetReplacementShader();
    CullResults plain;
    Camera::Cull(camera, plain, 0);
    EXPECT_EQ(plain.replacementShader, kInstanceIDNone);
}

TEST_F(CameraRenderTest, ARenderFromInsideTheSameCamerasRenderIsRefused)
{
    Camera& camera = MakeCamera();
    CameraRenderTestReceiver& receiver = AddReceiver(camera);
    int renders = 0;
    receiver.action = [&](const std::string& name)
    {
        // Only OnPostRender starts the nested render. The camera is still marked as rendering
        // then, so the call is refused and sends no further message; a render that went through
        // would send OnPostRender again and raise the count above 1.
        if (name != "OnPostRender")
            return;
        ++renders;
        RenderFrame(camera);
    };
    LogCapture log;
    RenderFrame(camera);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(log.CountMessage("Attempting to render from camera 'Camera' that is currently being used to render. "
                               "Create a copy of the camera (Camera.CopyFrom) if you wish to do this."),
              1u);
    // The refused inner call must not upset the outer one, which still has to clear the flag when
    // it finishes.
    EXPECT_FALSE(camera.IsRendering());
}

TEST_F(CameraRenderTest, ACameraMadeInvalidByItsPreRenderScriptIsSkippedUntilRestored)
{
    Camera& camera = MakeCamera();
    CameraRenderTestReceiver& receiver = AddReceiver(camera);
    receiver.action = [&](const std::string& name)
    {
        // A width of 0 is enough to make the camera unfit, even with full height. The change comes
        // in the middle of the render, after the checks made at its start have passed.
        if (name == "OnPreRender")
            camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 1.0f));
    };
    {
        // The block ends this capture before the second render, which is checked with a capture of
        // its own.
        LogCapture log;
        RenderFrame(camera);
        EXPECT_EQ(log.CountMessage(
                      "After executing OnPreRender callback, Camera 'Camera' is no longer valid to use for rendering."),
                  1u);
    }
    EXPECT_FALSE(camera.IsRendering());
    std::vector<std::string> names;
    for (const CameraRenderTestReceiver::Entry& entry : CameraRenderTestReceiver::Log())
        names.push_back(entry.name);
    // OnPostRender is missing because the render stops right after OnPreRender.
    EXPECT_EQ(names, (std::vector<std::string>{"list 41", "OnPreRender"}));

    // The action has to go before the second render, or it would shrink the viewport again. The
    // log is emptied as well, so that the names below come from that render alone.
    receiver.action = nullptr;
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    CameraRenderTestReceiver::Log().clear();
    LogCapture log;
    RenderFrame(camera);
    EXPECT_EQ(log.GetCount(), 0u);
    names.clear();
    for (const CameraRenderTestReceiver::Entry& entry : CameraRenderTestReceiver::Log())
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"list 41", "OnPreRender", "OnPostRender"}));
}

TEST_F(CameraRenderTest, TheSetUpPointsBillboardsAtTheCameraWithItsAngleInOneTurn)
{
    // The reference is taken once and read after each set-up, since the set-up writes into the
    // device's own block of values.
    const BuiltinParamValues& builtins = m_Device->GetBuiltinParamValues();
    struct Case
    {
        float yawDegrees;
        float pitchDegrees;
    };
    // The yaws cover no turn, more than a quarter turn and a negative angle, which has to be
    // wrapped into one turn. The pitch of 90 looks straight down, where the view direction has no
    // horizontal part from which a heading could be taken.
    for (const Case c : {Case{0.0f, 0.0f}, Case{135.0f, 0.0f}, Case{-100.0f, 20.0f}, Case{30.0f, 90.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.yawDegrees << " " << c.pitchDegrees);
        Camera& camera = MakeCamera(Vector3f(1.0f, 2.0f, 3.0f));
        // The angles are in the order pitch, yaw, roll and are turned from degrees into radians
        // first.
        camera.GetGameObject().QueryComponent<Transform>()->SetRotation(
            EulerToQuaternion(Vector3f(c.pitchDegrees, c.yawDegrees, 0.0f) * kDeg2Rad));
        CameraRender::RenderingParams params;
        CameraRender::CalculateRenderingParams(camera, params);
        CameraRender::SetupRender(camera, GetGlobalShaderPassContext(), params, 0);
        const Vector4f tangent = builtins.vectors[kShaderVecBillboardTangent];
        const Vector4f normal = builtins.vectors[kShaderVecBillboardNormal];
        const Vector4f cameraParams = builtins.vectors[kShaderVecBillboardCameraParams];
        EXPECT_GE(cameraParams.w, 0.0f);
        // The limit is a full turn in radians, about 2 * pi. The angle may be 0 but not the full
        // turn itself, so each heading has a single value.
        EXPECT_LT(cameraParams.w, 6.2831855f);
        EXPECT_EQ(Vector3f(cameraParams.x, cameraParams.y, cameraParams.z), Vector3f(1.0f, 2.0f, 3.0f));
        // Both lie flat and are perpendicular unit vectors, even looking straight down.
        EXPECT_NEAR(tangent.y, 0.0f, 1e-5f);
        EXPECT_NEAR(normal.y, 0.0f, 1e-5f);
        EXPECT_NEAR(tangent.x * normal.x + tangent.z * normal.z, 0.0f, 1e-5f);
        EXPECT_NEAR(tangent.x * tangent.x + tangent.z * tangent.z, 1.0f, 1e-4f);
    }
}

TEST_F(CameraRenderTest, TheForwardStepThatDrawsOverTheOpaqueImageKeepsTheTargetsContents)
{
    Camera& camera = MakeCamera();
    m_Device->ClearCalls();
    RenderFrame(camera);
    // The opaque step clears the camera first; the transparent step draws over it.
    size_t keeps = 0;
    // Exactly one reset is expected: none would mean that the second step does not announce that
    // it keeps the image, and two would mean that the clearing step does so as well.
    for (const RecordingGfxDevice::Call& call : m_Device->GetCalls())
        keeps += call.name == "ResetActiveTargetsContentState" ? 1 : 0;
    EXPECT_EQ(keeps, 1u);
}

TEST_F(CameraRenderTest, ShaderPropsHoldTheCamerasValues)
{
    Camera& camera = MakeCamera();
    camera.SetNear(0.5f);
    camera.SetFar(100.0f);
    camera.SetOrthographicSize(3.0f);
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    struct Case
    {
        bool reversed;
        bool orthographic;
        bool inverted;
    };
    // Two cases are enough to see both values of each setting, as the second turns all three
    // around.
    for (const Case c : {Case{false, false, false}, Case{true, true, true}})
    {
        GetGraphicsCaps().usesReverseZ = c.reversed;
        camera.SetOrthographic(c.orthographic);
        CameraRender::RenderingParams params;
        CameraRender::CalculateRenderingParams(camera, params);
        CameraRender::SetupRender(camera, passContext, params, CameraRender::kRenderApplyViewport);
        // The set-up made the back buffer active, which is not flipped; a flipped target's values.
        EXPECT_FALSE(m_Device->GetInvertProjectionMatrix());
        // The flip has to be set after SetupRender, which makes a target active and with it
        // decides the flip. SetCameraShaderProps then runs on its own to pick up the new state.
        m_Device->SetInvertProjectionMatrix(c.inverted);
        CameraRender::SetCameraShaderProps(camera, passContext, params);
        const BuiltinParamValues& values = m_Device->GetBuiltinParamValues();
        // A name that is not a built-in vector fails the test and yields zeros, so the array is
        // not read with index -1.
        auto vector = [&](const char* name)
        {
            int32_t index = -1;
            EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
            return index >= 0 ? values.vectors[index] : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        };
        auto expectVector = [&](const char* name, const Vector4f& expected)
        {
            const Vector4f actual = vector(name);
            // The four components lie one after the other, so they are compared by stepping from
            // the address of x.
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR((&actual.x)[i], (&expected.x)[i], 1e-3f) << name << "[" << i << "] " << c.reversed;
        };
        expectVector("_ProjectionParams", Vector4f(c.inverted ? -1.0f : 1.0f, 0.5f, 100.0f, 0.01f));
        // The viewport is 800 by 400, so the last two values are 1 + 1 / 800 = 1.00125 and 1 + 1 /
        // 400 = 1.0025.
        expectVector("_ScreenParams", Vector4f(800.0f, 400.0f, 1.00125f, 1.0025f));
        // x = 1 - far / near = -199, y = far / near = 200.
        expectVector("_ZBufferParams",
                     c.reversed ? Vector4f(199.0f, 1.0f, 1.99f, 0.01f) : Vector4f(-199.0f, 200.0f, -1.99f, 2.0f));
        // The orthographic size of 3 is half the height; times the aspect of 800 / 400 = 2 it
        // gives the half width of 6. Both are filled in for the perspective case too, and only the
        // last value differs.
        expectVector("vorun_OrthoParams", Vector4f(6.0f, 3.0f, 0.0f, c.orthographic ? 1.0f : 0.0f));
        expectVector("_WorldSpaceCameraPos", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        // The camera at the origin looks along +z: the near plane keeps z >= 0.5, the far z <= 100.
        expectVector("vorun_CameraWorldClipPlanes4", Vector4f(0.0f, 0.0f, 1.0f, -0.5f));
        expectVector("vorun_CameraWorldClipPlanes5", Vector4f(0.0f, 0.0f, -1.0f, 100.0f));
        EXPECT_EQ(values.matrices[kShaderMatCameraProjection], params.projection);
        // World to camera looks down +z in camera space: a point ahead has positive z.
        EXPECT_NEAR(values.matrices[kShaderMatWorldToCamera].MultiplyPoint3(Vector3f(0.0f, 0.0f, 7.0f)).z, 7.0f, 1e-5f);
        EXPECT_EQ(m_Device->GetViewport().width, 800);
    }
    // The second case leaves reversed z and the flip switched on. Both outlive the loop and are
    // turned off again.
    GetGraphicsCaps().usesReverseZ = false;
    m_Device->SetInvertProjectionMatrix(false);
}

TEST_F(CameraRenderTest, AStandaloneRenderRestoresTheDeviceUnlessAskedToKeepIt)
{
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 0.5f));
    // The rectangle and the scaled view are values that this camera's render would not set by
    // itself, so finding them afterwards shows that they were put back.
    const RectInt before(1, 2, 30, 40);
    Matrix4x4f view;
    view.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    m_Device->SetViewport(before);
    m_Device->SetViewMatrix(view);
    CameraRender::RenderStandalone(camera, 0);
    EXPECT_EQ(m_Device->GetViewport(), before);
    EXPECT_EQ(m_Device->GetViewMatrix(), view);

    // Half of the 800 by 400 target in each direction gives the expected 400 by 200 viewport. The
    // flags are needed together: one applies the camera's viewport, the other keeps it after the
    // render.
    CameraRender::RenderStandalone(camera, CameraRender::kRenderKeepDeviceState | CameraRender::kRenderApplyViewport);
    EXPECT_EQ(m_Device->GetViewport(), RectInt(0, 0, 400, 200)) << "as the render left it";
    EXPECT_EQ(m_Device->GetViewMatrix(), camera.GetWorldToCameraMatrix());
    EXPECT_FALSE(camera.IsStandaloneRendering());
}

TEST_F(CameraRenderTest, AStandaloneRenderWithAReplacementShaderSendsNoScriptMessages)
{
    Camera& camera = MakeCamera();
    AddReceiver(camera);
    // The replacement shader alone turns the messages off, as the flags passed here are 0. The
    // callback list is not a script message and still runs.
    CameraRender::RenderStandalone(camera, 0, &MakeShader(2000), "RenderType");
    for (const CameraRenderTestReceiver::Entry& entry : CameraRenderTestReceiver::Log())
        EXPECT_EQ(entry.name, "list 41");
    EXPECT_EQ(CameraRenderTestReceiver::Log().size(), 1u);

    CameraRenderTestReceiver::Log().clear();
    CameraRender::RenderStandalone(camera, 0);
    EXPECT_EQ(CameraRenderTestReceiver::Log().size(), 3u) << "without one: list 41 and both messages";
}
} // namespace

namespace
{
// Kept apart from the receiver's log, as these entries are compared by order alone and need no
// device call index.
std::vector<std::string> g_PipelineLog;

// A managed pipeline that records the cameras it is handed, and the player's render hooks.
class CameraRenderPipelineTest : public CameraRenderTest
{
  protected:
    void SetUp() override
    {
        CameraRenderTest::SetUp();
        g_PipelineLog.clear();
        m_SavedCalls = RenderManager::GetCalls();
        // The new calls start as a copy of the saved ones, so that only the three replaced below
        // differ and the rest keep working.
        RenderManagerCalls calls = m_SavedCalls;
        calls.hasRenderPipeline = [] { return true; };
        calls.renderWithPipeline = [](const dynamic_array<Camera*>& cameras)
        { g_PipelineLog.push_back("pipeline " + std::to_string(cameras.size())); };
        calls.runPlayerRenderHooks = [] { g_PipelineLog.push_back("player hooks"); };
        RenderManager::SetCalls(calls);
        RegisterCallback(GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeStandaloneRender],
                         &LogBeforeStandaloneRender);
    }
    void TearDown() override
    {
        // This undoes SetUp in reverse, and the base fixture is torn down last.
        UnregisterCallback(GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeStandaloneRender],
                           &LogBeforeStandaloneRender);
        RenderManager::SetCalls(m_SavedCalls);
        CameraRenderTest::TearDown();
    }
    // The label "list 42" stands for the callbacks run before a standalone render, as "list 41"
    // does for those before each camera render.
    static void LogBeforeStandaloneRender(Camera&) { g_PipelineLog.push_back("list 42"); }

    RenderManagerCalls m_SavedCalls;
};

TEST_F(CameraRenderPipelineTest, AStandaloneRenderHandsTheCameraToThePipelineWithoutScriptMessages)
{
    Camera& camera = MakeCamera();
    AddReceiver(camera);
    MarkEvents(camera);
    CameraRender::RenderStandalone(camera, 0);
    // The number is the count of cameras in the array: a standalone render hands over its one
    // camera. The hooks and callbacks come first, since RenderStandalone runs them before it
    // chooses between the pipeline and the built-in path.
    EXPECT_EQ(g_PipelineLog, (std::vector<std::string>{"player hooks", "list 42", "pipeline 1"}));
    // Only event 20 of the camera's own events runs around a pipeline render.
    EXPECT_EQ(Timeline(), (std::vector<std::string>{"list 41", "event 20"}));
    EXPECT_FALSE(camera.IsRendering());

    // A reflection camera skips the player's hooks and list 42.
    g_PipelineLog.clear();
    // This is the type that RenderStandalone compares with when it decides whether to run the
    // hooks.
    camera.SetCameraType(4);
    CameraRender::RenderStandalone(camera, 0);
    EXPECT_EQ(g_PipelineLog, std::vector<std::string>{"pipeline 1"});
}

TEST_F(CameraRenderPipelineTest, APipelineRenderOfACameraStillRenderingIsRefused)
{
    Camera& camera = MakeCamera();
    // The flag is set by hand to imitate a render in progress, and has to be cleared by hand too,
    // or the second half of the test would be refused for the same reason.
    camera.SetRendering(true);
    LogCapture log;
    CameraRender::RenderWithPipeline(camera, GetGlobalShaderPassContext(), 0);
    EXPECT_TRUE(g_PipelineLog.empty());
    EXPECT_EQ(log.CountMessage("Attempting to render from camera 'Camera' that is current being used for rendering. "
                               "Create a copy of the camera (Camera.CopyFrom) if you wish to do this."),
              1u);
    camera.SetRendering(false);

    // Made invalid by a before-render callback: warned, not rendered.
    RegisterCallback(GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeCameraRender], &ZeroViewport);
    CameraRender::RenderWithPipeline(camera, GetGlobalShaderPassContext(), 0);
    // Taken out at once, since the list is global and the callback would empty the viewport of
    // each camera rendered later.
    UnregisterCallback(GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeCameraRender], &ZeroViewport);
    EXPECT_TRUE(g_PipelineLog.empty());
    EXPECT_EQ(log.CountMessage(
                  "After executing OnPreRender callback, camera 'Camera' is no longer valid to use for rendering."),
              1u);
    // Giving up on the camera must still clear the flag, or it would be refused from then on.
    EXPECT_FALSE(camera.IsRendering());
}

// The arguments only need to start with the prefix, and the empty default matches any arguments,
// so leaving it out counts by name alone.
size_t CountCalls(const RecordingGfxDevice& device, const char* name, const char* argumentsPrefix = "")
{
    size_t count = 0;
    for (const RecordingGfxDevice::Call& call : device.GetCalls())
        count += call.name == name && call.arguments.rfind(argumentsPrefix, 0) == 0 ? 1 : 0;
    return count;
}

// A camera drawn into an intermediate texture has to begin with what its target already shows,
// unless it clears the color itself. The number of grabs shows whether the target's pixels were
// copied in.
TEST_F(CameraRenderTest, AStacksFirstCameraClearingLittleStartsFromItsTargetsPixels)
{
    struct Case
    {
        uint32_t clearFlags;
        bool forceIntoRT;
        size_t grabs;
        size_t depthStencilClears;
    };
    // A count in the last column covers clears of exactly depth and stencil. The solid color
    // camera has 0 there because its single clear includes color and so has another mask.
    const Case cases[] = {
        {Camera::kClearSolidColor, true, 0, 0}, // clears everything itself
        {Camera::kClearDepthOnly, true, 1, 1},  // its own depth clear
        {Camera::kClearNothing, true, 1, 1},    // the copy's
        {Camera::kClearNothing, false, 0, 0},   // renders straight into the back buffer
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.clearFlags << " " << c.forceIntoRT);
        Camera& camera = MakeCamera();
        camera.SetClearFlags(c.clearFlags);
        camera.m_ForceIntoRT = c.forceIntoRT;
        m_Device->ClearCalls();
        {
            // The scope makes this camera a stack of its own for the render. It is closed before
            // the calls are counted, so calls made on leaving it are included.
            CameraStackScope scope(camera);
            RenderFrame(camera);
        }
        EXPECT_EQ(CountCalls(m_Device.Get(), "GrabIntoRenderTexture"), c.grabs);
        // The mask is the first argument of a recorded clear. The comma ends the number, so that
        // the prefix does not match a longer mask starting with the same digits.
        const std::string depthStencil = std::to_string(Camera::kClearDepthBit | Camera::kClearStencilBit) + ",";
        EXPECT_EQ(CountCalls(m_Device.Get(), "Clear", depthStencil.c_str()), c.depthStencilClears);
    }
}

constexpr char kAddAfterCullingError[] =
    "Unable to add Renderer to the Scene after Culling.\nPossible cause: A Camera callback, such as OnPreRender, "
    "called Graphics.DrawMesh.\nSolution: If this is the cause, move the callback to earlier in the frame, to in "
    "OnPreCull, for example.";

// The caller owns the new renderer until a list accepts it. Its bounds lie around z = -10, behind
// a camera that sits at the origin and looks along +z, so the tests that use it do not depend on
// its being drawn.
IntermediateRenderer* MakeIntermediate()
{
    auto* renderer = new IntermediateRenderer(kRendererTypeDefault);
    renderer->SetWorldData(Matrix4x4f::identity, 0, AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1)));
    return renderer;
}

TEST_F(CameraRenderTest, AdditionsFromOnPreRenderAreRefusedOneErrorEach)
{
    Camera& camera = MakeCamera();
    CameraRenderTestReceiver& receiver = AddReceiver(camera);
    int refused = 0;
    receiver.action = [&](const std::string& name)
    {
        if (name != "OnPreRender")
            return;
        // Two additions are tried, so that one error for each can be told from a single error for
        // the whole callback.
        for (int i = 0; i < 2; ++i)
        {
            IntermediateRenderer* renderer = MakeIntermediate();
            if (!GetSceneIntermediateRenderers()->Add(*renderer, uint64_t(1) << 63))
            {
                // A refused renderer still belongs to the caller, so it has to be deleted here.
                delete renderer;
                ++refused;
            }
        }
    };
    LogCapture log;
    RenderFrame(camera);
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(log.CountMessage(kAddAfterCullingError), 2u);
    EXPECT_EQ(GetSceneIntermediateRenderers()->GetCount(), 0u);
    // The list is locked against additions only while the render needs it; a lock left behind
    // would refuse renderers in later frames.
    EXPECT_FALSE(GetSceneIntermediateRenderers()->IsLocked());
    EXPECT_FALSE(camera.IsRendering());
}

std::vector<std::pair<BaseRenderer*, Matrix4x4f>> g_WillRender;
// The world-to-camera matrix is stored with each renderer, so the test can tell which camera's
// data the callback was given.
void RecordWillRender(BaseRenderer* const* renderers, int32_t count, const CameraRenderData& camera)
{
    for (int32_t i = 0; i < count; ++i)
        g_WillRender.emplace_back(renderers[i], camera.worldToCamera);
}

TEST_F(CameraRenderTest, ARendererAboutToRenderReachesItsTypesCallbacksAloneWhileACameraRenders)
{
    const RenderManagerCalls saved = RenderManager::GetCalls();
    InstallCameraRenderCall();
    Camera& camera = MakeCamera();
    // This renderer is not added to any list, so the test keeps ownership.
    std::unique_ptr<IntermediateRenderer> renderer(MakeIntermediate());
    // Each renderer type has its own list, found by adding the type's number to the first list's
    // index. A renderer of another type would not reach this callback.
    CallbackListStorage& list =
        GlobalCallbacks::Get()
            .numbered[uint32_t(GlobalCallbacks::kRendererTypeBeforeRender) + uint32_t(kRendererTypeDefault)];
    RegisterCallback(list, &RecordWillRender);
    g_WillRender.clear();
    renderer->NotifyWillRender();
    EXPECT_TRUE(g_WillRender.empty()) << "no camera renders";
    // Making the camera current by hand is all that the notification needs, so no render takes
    // place here.
    GetRenderManager()->SetCurrentCamera(&camera);
    renderer->NotifyWillRender();
    // The cast gives the null a type, so that the call takes the overload for a camera state
    // pointer.
    GetRenderManager()->SetCurrentCamera(static_cast<CameraState*>(nullptr));
    UnregisterCallback(list, &RecordWillRender);
    ASSERT_EQ(g_WillRender.size(), 1u);
    EXPECT_EQ(g_WillRender[0].first, renderer.get());
    EXPECT_EQ(g_WillRender[0].second, camera.GetWorldToCameraMatrix());
    RenderManager::SetCalls(saved);
}

TEST_F(CameraRenderTest, ACamerasBatchIsGoneOnceTheWalkHasRenderedIt)
{
    const RenderManagerCalls saved = RenderManager::GetCalls();
    InstallCameraRenderCall();
    Camera& camera = MakeCamera();
    // One renderer goes into the camera's own list and one into the scene's, so that the different
    // lifetimes of the two lists show side by side. The lists accept them here, as no render is
    // under way, and take over ownership.
    GetPerCameraIntermediateRenderers(camera.GetInstanceID()).Add(*MakeIntermediate(), uint64_t(1) << 63);
    GetSceneIntermediateRenderers()->Add(*MakeIntermediate(), uint64_t(1) << 63);
    RenderManagerWalk::RenderCameras(*GetRenderManager(), 0);
    EXPECT_EQ(GetPerCameraIntermediateRenderers(camera.GetInstanceID()).GetCount(), 0u);
    EXPECT_EQ(GetSceneIntermediateRenderers()->GetCount(), 1u) << "the scene's list lives to the frame's end";
    // The frame-end callback is called directly, as the test runs no player loop that would do it.
    GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateClearImmediateRenderers]();
    EXPECT_EQ(GetSceneIntermediateRenderers()->GetCount(), 0u);
    RenderManager::SetCalls(saved);
}
} // namespace

namespace
{
class CountingGIUpdater : public RealtimeGIUpdater
{
  public:
    void Update() override { ++updates; }
    int updates = 0;
};
} // namespace

// The GI module's update object runs after an enabled camera's render or a forced one, and not
// when a disabled camera is rendered without the force flag.
TEST_F(CameraRenderTest, TheRealtimeGIUpdaterRunsAfterEnabledOrForcedRenders)
{
    struct Case
    {
        bool enabled;
        uint32_t flags;
        int updates;
    };
    // The last case shows that turning off the script messages does not turn off the updater as
    // well.
    const Case cases[] = {
        {true, CameraRender::kRenderApplyViewport, 1},
        {false, CameraRender::kRenderApplyViewport | CameraRender::kRenderEvenIfDisabled, 1},
        {false, CameraRender::kRenderApplyViewport, 0},
        {true, CameraRender::kRenderApplyViewport | CameraRender::kRenderNoScriptCallbacks, 1},
    };
    Camera& camera = MakeCamera();
    RenderFrame(camera);
    CountingGIUpdater updater;
    SetRealtimeGIUpdater(&updater);
    for (const Case& c : cases)
    {
        updater.updates = 0;
        camera.SetEnabled(c.enabled);
        CullResults results;
        // The cull is told to go ahead for a disabled camera too, so that only the flags given to
        // Render decide the outcome.
        Camera::Cull(camera, results, kCullEvenWhenDisabled);
        CameraRender::Render(camera, results, GetGlobalShaderPassContext(), c.flags, nullptr);
        EXPECT_EQ(updater.updates, c.updates) << "enabled " << c.enabled << " flags " << c.flags;
    }
    // The updater is a local object, so the global pointer has to be cleared before it goes out of
    // scope.
    SetRealtimeGIUpdater(nullptr);
}

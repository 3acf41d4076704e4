// The first complete frames: the data writer's sample scene booted by the application controller
// on the scripted clock, as the player runs it, on the OpenGL ES device over Mesa (headless EGL),
// its presented frames written as PNG files through the view's layer. The child process (a death
// test) runs three frames on a screen of 80 x 120 points at scale 2; the third frame, the second
// presented (the start's first is not), is compared with the committed golden image
// TestImages/sample-scene-frame3.png; the data writer's variants with theirs: two halo lamps
// ("--halos"), shadowed lights ("--shadows"), the deferred shading and the light pre-pass paths
// ("--deferred", "--prepass"), also with the camera in high dynamic range ("--deferred-hdr",
// "--prepass-hdr"). The halos scene runs once more with a texture overlay and a mesh canvas batch
// that the test adds; the forward, shadowed, deferred and pre-pass scenes once more on a device that
// splits every render loop into four jobs, against the same goldens. VORUN_REWRITE_GOLDEN=1 accepts
// a new image.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"
#include "Classes/Services/RenderingAPI.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/DrawTexture.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/Camera/RendererScene/CanvasBatchIntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/ComponentAddition/ComponentAddition.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace VorunSampleSceneFramesTests
{
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/sample-scene-frame3.png";
constexpr const char* kHalosGolden = VORUN_SHELL_TEST_IMAGES "/sample-scene-halos-frame3.png";
constexpr const char* kHalosOverlayGolden = VORUN_SHELL_TEST_IMAGES "/sample-scene-halos-overlay-frame3.png";
constexpr const char* kShadowedGolden = VORUN_SHELL_TEST_IMAGES "/shadowed-scene-frame3.png";
constexpr const char* kDeferredGolden = VORUN_SHELL_TEST_IMAGES "/deferred-scene-frame3.png";
constexpr const char* kPrePassGolden = VORUN_SHELL_TEST_IMAGES "/prepass-scene-frame3.png";
constexpr const char* kDeferredHDRGolden = VORUN_SHELL_TEST_IMAGES "/deferred-hdr-scene-frame3.png";
constexpr const char* kPrePassHDRGolden = VORUN_SHELL_TEST_IMAGES "/prepass-hdr-scene-frame3.png";

// The data writer's options of the sample scene's variant; `check` adds its problems after the run;
// `prepareController` runs once the device creators are registered, before the boot.
void RunSampleSceneFrames(const std::string& options, const char* golden,
                          const std::function<void(std::vector<std::string>&)>& check = {},
                          const std::function<void(VorunAppController&)>& prepareController = {})
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteSampleSceneBundleOrExit(folder, options);
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), 3, prepareController);
    std::vector<std::string> problems;
    if (check)
        check(problems);
    std::string third;
    std::vector<uint8_t> pixels;
    if (ReadThirdFrame(run, frames.string(), third, pixels, problems))
    {
        if (IsSingleColor(pixels))
            problems.push_back("the third frame is one colour: the scene is not drawn");
        else if (const ::testing::AssertionResult matches = MatchesGoldenImage(third, golden); !matches)
            problems.push_back(matches.message());
    }
    ReportProblemsAndExit(problems, "sample scene frames checked");
}

// Without the golden (a checkout that left it out) only a rewrite run can make it.
bool CanCheck(const char* golden)
{
    const char* rewrite = std::getenv("VORUN_REWRITE_GOLDEN");
    return std::filesystem::exists(golden) || (rewrite != nullptr && std::string(rewrite) == "1");
}

// Runs the variant's frames in a child process and compares its third frame with its golden;
// `prepare` runs in the child before the boot, `check` after the run.
void CheckSampleSceneFrames(const std::string& options, const char* golden, void (*prepare)() = nullptr,
                            void (*check)(std::vector<std::string>&) = nullptr)
{
    if (!CanCheck(golden))
        GTEST_SKIP() << "no golden image: run with VORUN_REWRITE_GOLDEN=1 to write it";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [&]
    {
        if (prepare != nullptr)
            prepare();
        RunSampleSceneFrames(options, golden, check);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "sample scene frames checked\n$");
}

// The halos scene's camera carries a GUI layer. This element draws the scene's checker texture in
// the top-left corner of the camera, in GUI pixels (y down).
class CheckerOverlayElement : public GUIElement
{
    DECLARE_OBJECT_CLASS(CheckerOverlayElement)
  public:
    CheckerOverlayElement(MemLabelId label, ObjectCreationMode mode) : GUIElement(label, mode) {}

    void AddToManager() override {}
    void RemoveFromManager() override {}

    void Render(const float cameraRect[4], ShaderPassContext&) override
    {
        GfxDevice& device = GetGfxDevice();
        DeviceMVPMatricesState saved(device);
        Matrix4x4f pixels;
        pixels.SetOrtho(0.0f, cameraRect[2], cameraRect[3], 0.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(pixels);
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
        // The shader doubles the colour: grey leaves the texture as it is.
        DrawTexture(kRect, FindLoadedObject<Texture2D>("Checker"), ColorRGBA32(128, 128, 128, 128), nullptr, -1);
        ++s_Renders;
    }
    Rectf GetScreenRect(const Rectf&) override { return kRect; }

    static inline const Rectf kRect{6.0f, 6.0f, 36.0f, 36.0f};
    static inline int32_t s_Renders = 0;
};

IMPLEMENT_OBJECT_CLASS(CheckerOverlayElement, GUIElement, "Core", 931461, kClassFlagsNone)

// The scene's pyramid mesh drawn once more, floating at the front right, as a canvas batch: its
// positions, normals and first uvs in one stream with 16-bit indices, one sub-batch, the checker
// material. Submitted for one frame from the canvas module's emission hook, every frame.
struct PyramidBatchSource
{
    static constexpr int32_t kChannels =
        (1 << kVertexChannelPosition) | (1 << kVertexChannelNormal) | (1 << kVertexChannelTexCoord0);
    AssetUserList canvas;
    CanvasMeshBuffers* buffers = nullptr;
    GfxDrawRange range{};
    AABB bounds;
    InstanceID material = kInstanceIDNone;
    int32_t submitted = 0;
};
PyramidBatchSource* g_PyramidBatch = nullptr;

// Null when the scene lacks the mesh or the material, or the mesh its channels.
PyramidBatchSource* MakePyramidBatchSource()
{
    Mesh* mesh = FindLoadedObject<Mesh>("Pyramid");
    Material* material = FindLoadedObject<Material>("Checker Lit");
    if (mesh == nullptr || material == nullptr)
        return nullptr;
    VertexChannelLayout layout{};
    const uint32_t stride = BuildDefaultSingleStreamLayout(layout, PyramidBatchSource::kChannels, 0);
    const uint32_t vertexCount = mesh->GetVertexCount();
    std::vector<uint8_t> vertices(size_t(stride) * vertexCount);
    for (const int channel : {kVertexChannelPosition, kVertexChannelNormal, kVertexChannelTexCoord0})
    {
        const uint8_t dimension = layout[channel].GetDimension();
        const StrideIterator from = mesh->GetChannelStrideIterator(channel, kVertexFormatFloat32, dimension);
        if (from.pointer == nullptr)
            return nullptr;
        for (uint32_t v = 0; v < vertexCount; ++v)
            std::memcpy(&vertices[size_t(v) * stride + layout[channel].offset], from.pointer + size_t(v) * from.stride,
                        dimension * sizeof(float));
    }
    dynamic_array<int32_t> meshIndices(kMemTempAlloc);
    mesh->GetIndices(meshIndices, 0, true);
    std::vector<uint16_t> indices(meshIndices.begin(), meshIndices.end());

    auto* source = new PyramidBatchSource();
    GfxDevice& device = GetGfxDevice();
    const GfxBufferDesc vertexDesc{vertices.size(), kGfxBufferTargetVertex, 0, 0, int32_t(stride), 0, 0};
    const GfxBufferDesc indexDesc{indices.size() * sizeof(uint16_t), kGfxBufferTargetIndex, 0, 0, 2, 0, 0};
    source->buffers = CanvasMeshBuffers::Create(kMemRenderer, device.CreateBuffer(vertexDesc, vertices.data(), 0),
                                                device.CreateBuffer(indexDesc, indices.data(), 0));
    source->range.indexCount = uint32_t(indices.size());
    source->range.vertexCount = vertexCount;
    source->bounds = mesh->GetBounds();
    source->material = material->GetInstanceID();
    return source;
}

// The canvas module's emission hook in this test: on the first frame the overlay element joins the
// GUI registry; every frame one batch of the pyramid joins the renderer scene's list.
void EmitPyramidBatchAndOverlay()
{
    if (g_PyramidBatch == nullptr)
    {
        g_PyramidBatch = MakePyramidBatchSource();
        if (g_PyramidBatch == nullptr)
            return;
        GameObject& gameObject =
            CreateGameObject(EngineString("Checker Overlay"), "Transform", "CheckerOverlayElement", nullptr);
        CheckerOverlayElement* element = gameObject.QueryComponent<CheckerOverlayElement>();
        if (element == nullptr)
            return;
        GUIElementRegistry::Get()->QueueAdd(element->GetInstanceID());
    }
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(0.8f, 0.8f, -2.8f), Quaternionf(0.0f, 0.3826834f, 0.0f, 0.9238795f),
                  Vector3f(0.6f, 0.6f, 0.6f));
    CanvasBatchIntermediateRenderer* batch = CanvasBatchIntermediateRenderer::Create(
        g_PyramidBatch->canvas, *g_PyramidBatch->buffers, PyramidBatchSource::kChannels, matrix, 0,
        g_PyramidBatch->bounds, g_PyramidBatch->material, 0, kInstanceIDNone, false);
    if (batch == nullptr)
        return;
    batch->AddSubBatch(g_PyramidBatch->range, nullptr);
    ++g_PyramidBatch->submitted;
}

void InstallPyramidEmission() { GetPlayerLoopCallbacks().emitCanvasGeometryCallback1 = &EmitPyramidBatchAndOverlay; }

// Before the boot: the test program has started the runtime, the object model comes with the boot.
// The canvas module fills the emission hook when the boot initialises its classes, so this test's
// hook takes its place just before the first scene loads (the scene has no canvas).
void PrepareOverlayAndBatch()
{
    CheckerOverlayElement::RegisterClass(GetTypeRegistry());
    GlobalCallbacks::Get().beforeFirstSceneLoad.Register(&InstallPyramidEmission);
}

// Three frames: a batch and an overlay each (the element joins before the first frame renders).
void CheckOverlayAndBatch(std::vector<std::string>& problems)
{
    if (g_PyramidBatch == nullptr)
        problems.push_back("the scene's pyramid mesh or checker material was not found");
    else if (g_PyramidBatch->submitted != 3)
        problems.push_back("submitted " + std::to_string(g_PyramidBatch->submitted) + " batches, not 3");
    if (CheckerOverlayElement::s_Renders != 3)
        problems.push_back("the overlay element was drawn " + std::to_string(CheckerOverlayElement::s_Renders) +
                           " times, not 3");
}

TEST(VorunSampleSceneFrames, TheThirdFrameOfTheSampleSceneMatchesItsGolden) { CheckSampleSceneFrames("", kGolden); }

// The two lamps' halos, orange in front of the octahedron and blue above the cube, added over the scene.
TEST(VorunSampleSceneFrames, TheThirdFrameOfTheSampleSceneWithHalosMatchesItsGolden)
{
    CheckSampleSceneFrames("--halos", kHalosGolden);
}

// The halos scene with a texture overlay drawn by its camera's GUI layer and the pyramid mesh drawn a
// second time through a canvas batch, the kind of intermediate renderer the UI canvas submits.
TEST(VorunSampleSceneFrames, TheHalosSceneWithATextureOverlayAndAMeshBatchMatchesItsGolden)
{
    CheckSampleSceneFrames("--halos", kHalosOverlayGolden, &PrepareOverlayAndBatch, &CheckOverlayAndBatch);
}

// Rendered forward: the sun's four-cascade map collected into a screen-space mask, the spot
// light's map and the point light's cube received by the lit shaders.
TEST(VorunSampleSceneFrames, TheThirdFrameOfTheShadowedSampleSceneMatchesItsGolden)
{
    CheckSampleSceneFrames("--shadows", kShadowedGolden);
}

// The lit meshes drawn into the G-buffer and lit by the light pass, the prism's forward-only
// material drawn forward over them.
TEST(VorunSampleSceneFrames, TheThirdFrameOfTheDeferredSampleSceneMatchesItsGolden)
{
    CheckSampleSceneFrames("--deferred", kDeferredGolden);
}

// The lit meshes' normals drawn, lit into the light buffer and the meshes drawn again by their
// final passes, the prism's forward-only material drawn forward over them.
TEST(VorunSampleSceneFrames, TheThirdFrameOfThePrePassSampleSceneMatchesItsGolden)
{
    CheckSampleSceneFrames("--prepass", kPrePassGolden);
}

// In high dynamic range the lights add into the camera's own half-float target (the G-buffer's
// light buffer), which the camera stack copies to the screen; the pre-pass lights add into a black
// half-float light buffer.
TEST(VorunSampleSceneFrames, TheHighDynamicRangeDeferredSampleScenesMatchTheirGoldens)
{
    CheckSampleSceneFrames("--deferred-hdr", kDeferredHDRGolden);
    CheckSampleSceneFrames("--prepass-hdr", kPrePassHDRGolden);
}

// The GL ES device with every render loop split into four jobs, whatever its size.
class SplitJobsGfxDeviceGLES : public GfxDeviceGLES
{
  public:
    using GfxDeviceGLES::GfxDeviceGLES;
    int32_t GetRenderJobCount(int32_t) const override { return 4; }
    int32_t GetMinRenderNodesPerJob() const override { return 1; }
    void ExecuteAsync(int32_t count, GfxDeviceAsyncCommandFunction function, GfxDeviceAsyncCommandArg** args,
                      const void* userData, JobFence& fence) override
    {
        s_MostJobs = std::max(s_MostJobs, count);
        GfxDeviceGLES::ExecuteAsync(count, function, args, userData, fence);
    }

    static inline int32_t s_MostJobs = 0;
};

GfxDevice* CreateSplitJobsDevice(GfxDeviceRenderer renderer)
{
    auto* device = VORUN_NEW(SplitJobsGfxDeviceGLES, kMemGfxDevice)(kMemGfxDevice);
    if (!device->Init(GetRequestedContextLevelGLES(renderer, VorunSelectedRenderingAPI())))
    {
        VORUN_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

void InstallSplitJobsDevice(VorunAppController&)
{
    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        SetRealGfxDeviceCreator(renderer, &CreateSplitJobsDevice);
}

void CheckRenderLoopsSplit(std::vector<std::string>& problems)
{
    if (SplitJobsGfxDeviceGLES::s_MostJobs < 2)
        problems.push_back("no render loop was split into jobs");
}

// Jobs restart their batches, states and queue callbacks at their first entry: the pixels stay.
TEST(VorunSampleSceneFrames, FramesDrawnByFourRenderJobsMatchTheGoldensOfOne)
{
    struct Case
    {
        const char* options;
        const char* golden;
    };
    const Case cases[] = {
        {"", kGolden}, {"--shadows", kShadowedGolden}, {"--deferred", kDeferredGolden}, {"--prepass", kPrePassGolden}};
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("options \"") + c.options + "\"");
        if (!std::filesystem::exists(c.golden))
            GTEST_SKIP() << "no golden image " << c.golden;
        EXPECT_EXIT(RunSampleSceneFrames(c.options, c.golden, &CheckRenderLoopsSplit, &InstallSplitJobsDevice),
                    testing::ExitedWithCode(0), "sample scene frames checked\n$");
    }
}
} // namespace VorunSampleSceneFramesTests

/*
 * Tests the filter lists, the blits and the filter chain against a recording graphics device. The
 * fixture installs its own shader name mapper, so a built-in blit finds just the shaders a test
 * registers, and it frees the shaders and materials handed to it. Filters in the chain tests are
 * plain callbacks that note their arguments or do nothing, so every quad counted there comes from
 * the chain's own copies. Tests then compare quad totals, recorded device calls, log messages and
 * the pool's taken and free counts.
 */
#include "Runtime/Graphics/ImageFilters/ImageFilters.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraRendering/CameraRenderingTestFixture.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Graphics/CommandBuffer/CommandBufferBlit.h"
#include "Runtime/Graphics/ImageFilters/ImageFiltersBlit.h"
#include "Runtime/Graphics/ImageFilters/ImageFiltersRender.h"
#include "Runtime/Graphics/RenderTexture/ConvertTexture.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialTestSupport.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace ShaderTest;

// A shader with a "_MainTex" property and the given number of passes.
SerializedShader BlitShader(const char* name, int32_t passes)
{
    SerializedSubShader sub;
    // The number of passes added here is the range that the pass checks in the blit tests are
    // measured against.
    for (int32_t i = 0; i < passes; ++i)
        sub.m_Passes.push_back(NormalPass("Blit", nullptr));
    SerializedShader parsed = ShaderOf(name, {sub});
    parsed.m_PropInfo.m_Props = {MaterialTestData::Property("_MainTex", kSerializedPropertyTexture, 0)};
    parsed.m_PropInfo.m_Props[0].m_DefTexture.m_TexDim = 2;
    return parsed;
}

// What the filters of a chain were called with.
struct FilterCall
{
    Object* component;
    RenderTexture* source;
    RenderTexture* destination;
    // Name and format are copied during the call, since the temporary goes back to the pool before
    // the test looks at the record.
    std::string destinationName;
    int32_t destinationFormat;
};
// Global because a filter callback is a plain function that receives no pointer to the test. SetUp
// empties it.
std::vector<FilterCall> g_FilterCalls;

// Draws nothing, so a chain test can read the quad count as the number of copies made around the
// filters. A null destination is recorded as an empty name and format -1.
void RecordFilter(Object* component, RenderTexture* source, RenderTexture* destination)
{
    g_FilterCalls.push_back(FilterCall{component, source, destination,
                                       destination != nullptr ? destination->GetName() : "",
                                       destination != nullptr ? destination->GetColorFormat() : -1});
}

// Exists for its address: a second callback on the same component makes a separate filter entry.
// It records nothing, so a chain calling it shows one call fewer than its length.
void OtherFilter(Object*, RenderTexture*, RenderTexture*) {}

class ImageFiltersTest : public CameraRenderingTest
{
  protected:
    void SetUp() override
    {
        CameraRenderingTest::SetUp();
        // The context is global and may already exist. It is created just when absent, and
        // m_OwnsContext makes TearDown destroy only what was created here.
        if (GetGlobalShaderPassContextPtr() == nullptr)
        {
            CreateGlobalShaderPassContext();
            m_OwnsContext = true;
        }
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(nullptr, ScriptMapper::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        // The previous mapper is kept so that TearDown can put it back; the test's own one starts
        // without the shaders the blits look up.
        m_SavedMapper = GetManagerFromContext(kScriptMapper);
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        // Drops blit materials cached by an earlier test, whose shaders are gone by now.
        ClearBlitMaterials();
        g_FilterCalls.clear();
    }
    void TearDown() override
    {
        // Unbinds the render target first, so the steps below do not destroy things while a test's
        // texture is still active.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        // The cache is emptied before the materials go, because adopted ones are in both places
        // and the cache would be left with dangling pointers.
        ClearBlitMaterials();
        // Materials go before the shaders they were created from.
        for (Material* material : m_Materials)
        {
            material->CleanupOnMainThread();
            DestroySingleObject(material);
        }
        for (Shader* shader : m_Shaders)
            DestroyShader(shader);
        // The saved mapper goes back before the test's own is destroyed, so the manager context
        // does not hold a deleted object.
        SetManagerPtrInContext(kScriptMapper, m_SavedMapper);
        DestroySingleObject(m_Mapper);
        if (m_OwnsContext)
            DestroyGlobalShaderPassContext();
        CameraRenderingTest::TearDown();
    }

    // Adding the name to the mapper is what lets a blit find the shader. The fixture owns the
    // shader and destroys it in TearDown.
    Shader* RegisterShader(const char* name, int32_t passes = 1)
    {
        Shader* shader = BuildShader(BlitShader(name, passes));
        m_Shaders.push_back(shader);
        m_Mapper->GetShaders().Add(shader->GetInstanceID(), EngineString(name));
        return shader;
    }
    Material& MakeMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Materials.push_back(material);
        return *material;
    }
    // The built-in copy material is a hidden object the blit unit keeps; the test frees it.
    void AdoptBlitMaterial(int32_t index)
    {
        // Call this once for each cached material: the list does not filter duplicates, so
        // adopting the same one twice would destroy it twice. After the cache has been cleared,
        // the fresh material needs adopting again.
        if (Material* material = GetBlitMaterial(index))
            m_Materials.push_back(material);
    }
    std::vector<RecordingGfxDevice::Call> Calls(const char* name) const { return m_Device->GetCallsNamed(name); }
    // A running total over the test, not a count since the last check, so expectations grow: 1,
    // then 2, and so on.
    size_t Draws() const { return m_Device->GetRecordingDynamicVBO().drawn.size(); }
    ShaderPassContext& Context() const { return GetGlobalShaderPassContext(); }

    ScriptMapper* m_Mapper = nullptr;
    GameManager* m_SavedMapper = nullptr;
    std::vector<Shader*> m_Shaders;
    std::vector<Material*> m_Materials;
    bool m_OwnsContext = false;
};

const Vector2f kOne(1.0f, 1.0f);
const Vector2f kZero(0.0f, 0.0f);

// Covers how AddImageFilter orders entries and replaces an existing one, and how removal finds its
// entry.
TEST_F(ImageFiltersTest, FiltersSortByKindThenComponentOrderAndReAddingMoves)
{
    Camera& camera = MakeCamera();
    GameObject& gameObject = camera.GetGameObject();
    Object* transform = &gameObject.GetComponentAtIndex(0);
    ASSERT_EQ(GetComponentIndexInGameObject(transform), 0);
    ASSERT_EQ(GetComponentIndexInGameObject(&camera), 1);
    EXPECT_EQ(GetComponentIndexInGameObject(&gameObject), -1) << "a game object is no component";
    EXPECT_EQ(GetComponentIndexInGameObject(nullptr), -1);

    ImageFilters filters;
    filters.AddImageFilter({&camera, &RecordFilter, false, ImageFilter::kNormal});
    filters.AddImageFilter({transform, &RecordFilter, false, ImageFilter::kNormal});
    // Same component and callback as the first entry but another kind. The first entry disappears,
    // so the main list holds two filters instead of three.
    filters.AddImageFilter({&camera, &RecordFilter, false, ImageFilter::kAfterScale});
    filters.AddImageFilter({transform, &OtherFilter, false, ImageFilter::kOpaque});
    ASSERT_EQ(filters.GetOpaqueFilters().size(), 1u);
    // A reference to the live list, so the size and order checks further down see later additions
    // and removals without fetching it again.
    const dynamic_array<ImageFilter>& main = filters.GetFilters();
    ASSERT_EQ(main.size(), 2u) << "re-adding the camera's filter moved it instead of duplicating it";
    EXPECT_EQ(main[0].component, transform);
    EXPECT_EQ(main[1].component, &camera);
    EXPECT_EQ(main[1].kind, ImageFilter::kAfterScale);

    // Same kind, same component index: the earlier entry stays first.
    filters.AddImageFilter({transform, &OtherFilter, false, ImageFilter::kNormal});
    ASSERT_EQ(main.size(), 3u);
    // Both entries belong to the transform at index 0; the camera's kAfterScale entry follows them
    // as the third.
    EXPECT_EQ(main[0].renderCallback, &RecordFilter);
    EXPECT_EQ(main[1].renderCallback, &OtherFilter);

    // Removal matches component and callback, in both lists.
    filters.RemoveImageFilter({transform, &OtherFilter, false, ImageFilter::kNormal});
    // The transform's OtherFilter was added as kOpaque and later as kNormal. After one removal
    // naming kNormal, neither list holds it.
    EXPECT_TRUE(filters.GetOpaqueFilters().empty());
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0].renderCallback, &RecordFilter);
}

// Covers the two cases that draw no quad: equal source and destination, and a null source, which
// is served by a grab from the current render surface.
TEST_F(ImageFiltersTest, BlitToItselfDoesNothingAndANullSourceGrabsTheRenderRectangle)
{
    RegisterShader("Hidden/BlitCopy");
    RenderTexture& texture = MakeTexture(64, 32);
    // Two nulls count as equal, so this returns early instead of being taken for a grab.
    ImageFilters::Blit(Context(), nullptr, nullptr, 0, kOne, kZero, false);
    ImageFilters::Blit(Context(), &texture, &texture, 0, kOne, kZero, false);
    EXPECT_EQ(Draws(), 0u);
    EXPECT_TRUE(Calls("GrabIntoRenderTexture").empty());

    // No camera rendering: the destination's whole size.
    ImageFilters::Blit(Context(), nullptr, &texture, 0, kOne, kZero, false);
    std::vector<RecordingGfxDevice::Call> grabs = Calls("GrabIntoRenderTexture");
    ASSERT_EQ(grabs.size(), 1u);
    EXPECT_EQ(grabs[0].arguments, "surface,(0 0 64 32)");

    // A rendering camera: its pixel rectangle, clipped to the destination.
    Camera& camera = MakeCamera();
    // The offsets 0.25 and 0.5 lead to the origin (200, 200) expected below, which fits a camera
    // target of 800 by 400. The rectangle would then be 400 by 200 and is cut to the destination's
    // 64 by 32.
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0.5f, 0.5f, 0.5f));
    CameraStackScope scope(camera);
    // The rectangle depends on this flag as well as on the camera being current, so it is set just
    // around the blit.
    camera.SetRendering(true);
    ImageFilters::Blit(Context(), nullptr, &texture, 0, kOne, kZero, false);
    camera.SetRendering(false);
    grabs = Calls("GrabIntoRenderTexture");
    // The recorded calls accumulate, so the new grab is the second entry.
    ASSERT_EQ(grabs.size(), 2u);
    EXPECT_EQ(grabs[1].arguments, "surface,(200 200 64 32)");
    EXPECT_EQ(Draws(), 0u);
}

// Checks the vertex data of a plain copy and that device state and keywords come back as they
// were.
TEST_F(ImageFiltersTest, ABlitDrawsOneQuadWithTheCopyMaterialAndRestoresTheDeviceState)
{
    RegisterShader("Hidden/BlitCopy");
    RenderTexture& source = MakeTexture(64, 32);
    RenderTexture& destination = MakeTexture(64, 32);
    RecordingGfxDevice& device = m_Device.Get();
    Matrix4x4f view;
    // View matrix, wireframe and fog keyword are given unusual values on purpose. A blit that
    // reset them to defaults, rather than restoring them, would fail the checks at the end.
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    device.SetViewMatrix(view);
    device.SetWireframe(true);
    Context().keywords.Enable(kShaderKeywordFogLinear);
    const ShaderKeywordSet keywords = Context().keywords;

    // This scale and offset do not show up in the vertices: the expected texture coordinates below
    // are still plain 0 and 1.
    ImageFilters::Blit(Context(), &source, &destination, 0, Vector2f(2.0f, 3.0f), Vector2f(0.5f, 0.25f), false);
    AdoptBlitMaterial(kBlitMaterialCopy);

    ASSERT_EQ(Draws(), 1u);
    const RecordingDynamicVBO::DrawnChunk& quad = device.GetRecordingDynamicVBO().drawn[0];
    // Four vertices of five floats at four bytes each: 4 * 5 * 4 = 80.
    ASSERT_EQ(quad.vertexBytes.size(), 80u);
    EXPECT_EQ(quad.indexCount, 6u) << "two triangles of one quad";
    float vertices[20];
    std::memcpy(vertices, quad.vertexBytes.data(), sizeof(vertices));
    // Each group of five is x, y, z, u, v. The corners run (0, 0), (0, 1), (1, 1), (1, 0), with z
    // at 0.1 and the texture coordinates equal to the position.
    const float expected[20] = {0, 0, 0.1f, 0, 0, 0, 1, 0.1f, 0, 1, 1, 1, 0.1f, 1, 1, 1, 0, 0.1f, 1, 0};
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(vertices[i], expected[i]) << "component " << i;
    // The render target is the exception to the restoring: the destination stays active after the
    // blit.
    EXPECT_EQ(RenderTexture::GetActive(0), &destination);

    EXPECT_EQ(Calls("SetShaderPropertiesCopied").size(), 1u) << "the blit's own sheet, once per drawn pass";

    EXPECT_TRUE(device.GetWireframe());
    EXPECT_EQ(device.GetViewMatrix(), view);
    EXPECT_EQ(Context().keywords, keywords);
    // The context is global and can outlive the test, so the keyword is switched off by hand.
    Context().keywords.Disable(kShaderKeywordFogLinear);
}

// Same quad as a plain copy, but with v running from 1 to 0 over the height.
TEST_F(ImageFiltersTest, ASourceStoredUpsideDownIsSampledWithVFlipped)
{
    RegisterShader("Hidden/BlitCopy");
    RenderTexture& source = MakeTexture();
    RenderTexture& destination = MakeTexture();
    source.CorrectVerticalTexelSize(false);
    // The negative vertical texel size is the mark of an upside-down texture. Without this check,
    // the flip expected below would have no cause.
    ASSERT_LT(source.GetTexelSizeY(), 0.0f);
    ImageFilters::Blit(Context(), &source, &destination, 0, kOne, kZero, false);
    AdoptBlitMaterial(kBlitMaterialCopy);
    ASSERT_EQ(Draws(), 1u);
    // With five floats a vertex, v of corner i is at 5 * i + 4, hence the indices 4, 9, 14 and 19.
    float vertices[20];
    std::memcpy(vertices, m_Device->GetRecordingDynamicVBO().drawn[0].vertexBytes.data(), sizeof(vertices));
    // v of the four corners (0, 0), (0, 1), (1, 1), (1, 0).
    EXPECT_EQ(vertices[4], 1.0f);
    EXPECT_EQ(vertices[9], 0.0f);
    EXPECT_EQ(vertices[14], 0.0f);
    EXPECT_EQ(vertices[19], 1.0f);
}

// Just the destination is marked for stereo here; the source stays an ordinary texture, so the
// destination alone selects the per-eye path.
TEST_F(ImageFiltersTest, ADestinationForBothEyesIsDrawnInSinglePassStereoPerEyeAndTheModeRestored)
{
    RegisterShader("Hidden/BlitCopy");
    RenderTexture& source = MakeTexture();
    RenderTexture& destination = MakeTexture();
    RenderTextureDesc desc = destination.GetRenderTextureDesc();
    desc.vrUsage = 2;
    destination.SetRenderTextureDesc(desc);
    ASSERT_EQ(destination.GetVRUsage(), 2);
    // Taken before the blit, because drawing in stereo changes the keywords for its duration and
    // they must match this copy afterwards.
    const ShaderKeywordSet keywords = Context().keywords;

    ImageFilters::Blit(Context(), &source, &destination, 0, kOne, kZero, false);
    AdoptBlitMaterial(kBlitMaterialCopy);
    EXPECT_EQ(Draws(), 2u) << "side by side: one quad per eye";
    EXPECT_EQ(m_Device->GetSinglePassStereo(), 0);
    EXPECT_EQ(Context().keywords, keywords);
    EXPECT_FALSE(Context().keywords.IsEnabled(kShaderKeywordSinglePassStereo));
}

// For a material with two passes, 0 and 1 select one pass, -1 draws them all, and anything else is
// logged and draws nothing.
TEST_F(ImageFiltersTest, PassesAreCheckedAgainstTheFirstSubShader)
{
    Shader* shader = RegisterShader("Test/TwoPasses", 2);
    Material& material = MakeMaterial(shader);
    // The name appears in the expected log messages, which shows that they identify the caller's
    // material.
    material.SetName("Tint");
    RenderTexture& source = MakeTexture();
    RenderTexture& destination = MakeTexture();
    LogCapture log;

    ImageFilters::BlitWithMaterial(Context(), &source, &destination, 0, material, -1, ImageFilters::kBlitSetTarget, -1,
                                   kOne, kZero);
    EXPECT_EQ(Draws(), 2u) << "every pass";
    ImageFilters::BlitWithMaterial(Context(), &source, &destination, 0, material, 1, ImageFilters::kBlitSetTarget, -1,
                                   kOne, kZero);
    // The two quads of the first call plus one for pass 1. The rejected passes 2 and -2 leave the
    // total at 3.
    EXPECT_EQ(Draws(), 3u);
    ImageFilters::BlitWithMaterial(Context(), &source, &destination, 0, material, 2, ImageFilters::kBlitSetTarget, -1,
                                   kOne, kZero);
    ImageFilters::BlitWithMaterial(Context(), &source, &destination, 0, material, -2, ImageFilters::kBlitSetTarget, -1,
                                   kOne, kZero);
    EXPECT_EQ(Draws(), 3u);
    EXPECT_TRUE(log.Contains("Invalid pass number (2) for Graphics.Blit (Material \"Tint\" with 2 passes)"));
    EXPECT_TRUE(log.Contains("Invalid pass number (-2) for Graphics.Blit (Material \"Tint\" with 2 passes)"));
}

// A failed lookup must not be remembered, or a blit issued before its shader is available would
// disable later ones too.
TEST_F(ImageFiltersTest, AMissingBuiltinShaderIsReportedAndTriedAgainLater)
{
    RenderTexture& source = MakeTexture();
    RenderTexture& destination = MakeTexture();
    LogCapture log;
    ImageFilters::Blit(Context(), &source, &destination, 0, kOne, kZero, false);
    // No shader has been registered yet, so the lookup by name finds nothing and the blit ends
    // after logging.
    EXPECT_EQ(log.CountMessage("Unable to blit. Shader is not yet initialized!"), 1u);
    EXPECT_EQ(Draws(), 0u);

    RegisterShader("Hidden/BlitCopy");
    ImageFilters::Blit(Context(), &source, &destination, 0, kOne, kZero, false);
    AdoptBlitMaterial(kBlitMaterialCopy);
    EXPECT_EQ(Draws(), 1u);
    // Still one message, so the second blit found the shader registered in between.
    EXPECT_EQ(log.CountMessage("Unable to blit. Shader is not yet initialized!"), 1u);

    // The player's clean-up forgets the cached material; the next request makes a fresh one.
    Material* cached = GetBlitMaterial(kBlitMaterialCopy);
    // Installing comes before the clean-up event is invoked, since the cache is expected to be
    // dropped in response to that event.
    InstallImageFilterBlits();
    GlobalCallbacks::Get().beforePlayerCleanup.Invoke();
    SetCommandBufferBlitFunctions({nullptr, nullptr});
    AdoptBlitMaterial(kBlitMaterialCopy);
    // The old material was adopted and lives until TearDown, so the new one cannot have reused its
    // address. Different pointers therefore mean a new object.
    EXPECT_NE(GetBlitMaterial(kBlitMaterialCopy), cached);

    // A depth source takes the depth copy, which is missing.
    source.SetColorFormat(kRTFormatDepth);
    ImageFilters::Blit(Context(), &source, &destination, 0, kOne, kZero, false);
    // The colour copy shader is registered, so a second message shows that a depth source looks up
    // a different one. The quad total stays at 1.
    EXPECT_EQ(log.CountMessage("Unable to blit. Shader is not yet initialized!"), 2u);
    EXPECT_EQ(Draws(), 1u);
}

// Checks that installing the blits also gives texture conversion its drawing functions, for 2D
// textures and for cube maps.
TEST_F(ImageFiltersTest, TextureConversionDrawsThroughTheInstalledBlits)
{
    RegisterShader("Hidden/BlitCopy");
    RegisterShader("Hidden/ConvertTexture");
    InstallImageFilterBlits();
    // Both capabilities are set before any conversion, as the path through a drawn temporary and a
    // texture copy is the one under test.
    GetGraphicsCaps().copyTextureSupport |= 16;
    GetGraphicsCaps().npotTextureSupport = 2;
    auto produce = [](const RuntimeType* type)
    { return Object::Produce(nullptr, type, 0, kMemBaseObject, kCreateObjectDefault); };
    auto& source = *static_cast<Texture2D*>(produce(Texture2D::GetClassType()));
    auto& destination = *static_cast<Texture2D*>(produce(Texture2D::GetClassType()));
    auto& cubeSource = *static_cast<Cubemap*>(produce(Cubemap::GetClassType()));
    auto& cubeDestination = *static_cast<Cubemap*>(produce(Cubemap::GetClassType()));
    ASSERT_TRUE(source.InitTexture(8, 8, kTexFormatRGBA32, 0));
    // Source and destination formats differ, RGBA32 against RGB24, so the pixels really need
    // converting.
    ASSERT_TRUE(destination.InitTexture(8, 8, kTexFormatRGB24, 0));
    ASSERT_TRUE(cubeSource.InitTexture(8, 8, kTexFormatRGBA32, 0, 6));
    ASSERT_TRUE(cubeDestination.InitTexture(8, 8, kTexFormatRGB24, 0, 6));

    // A 2D source: one quad of the copy material, then the copy into the destination.
    EXPECT_TRUE(ConvertTexture(&source, 0, &destination, 0));
    AdoptBlitMaterial(kBlitMaterialCopy);
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(Calls("CopyTextureElement").size(), 1u);
    // A cube map: one quad a face through the conversion material.
    EXPECT_TRUE(ConvertTexture(&cubeSource, 1, &cubeDestination, 1));
    AdoptBlitMaterial(kBlitMaterialConvertTexture);
    // One quad from the 2D conversion plus six cube faces gives 7.
    EXPECT_EQ(Draws(), 7u);
    // One copy for each conversion: the six faces are drawn first and then moved over together.
    EXPECT_EQ(Calls("CopyTextureElement").size(), 2u);

    // The installed functions are global, so they are removed before the next test. The pool is
    // emptied as well, because the conversions may leave temporaries in it.
    SetConvertTextureDrawFunctions({});
    SetCommandBufferBlitFunctions({nullptr, nullptr});
    GetRenderBufferManager().Cleanup();
    // These four textures are made directly, not through the fixture, so nothing else would free
    // them.
    for (Texture* texture : std::initializer_list<Texture*>{&source, &destination, &cubeSource, &cubeDestination})
        DestroySingleObject(texture);
}

// With no filters, the chain must still move the image when the targets differ, and must do
// nothing when they are the same.
TEST_F(ImageFiltersTest, AnEmptyChainCopiesDistinctTargetsOnly)
{
    RegisterShader("Hidden/BlitCopy");
    RenderTexture& source = MakeTexture();
    RenderTexture& destination = MakeTexture();
    const dynamic_array<ImageFilter> none;
    RenderImageFilters(Context(), &source, &source, none);
    EXPECT_EQ(Draws(), 0u);
    RenderImageFilters(Context(), &source, &destination, none);
    AdoptBlitMaterial(kBlitMaterialCopy);
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(RenderTexture::GetActive(0), &destination);

    // Without image-effect support nothing runs.
    GetGraphicsCaps().npotRenderTextureSupport = 0;
    // The capability check comes before the empty-list case, so even the plain copy is skipped and
    // the total stays at 1.
    RenderImageFilters(Context(), &source, &destination, none);
    EXPECT_EQ(Draws(), 1u);
}

// One filter with source equal to destination is the case where the last filter cannot write its
// target directly.
TEST_F(ImageFiltersTest, AnInPlaceFilterRendersIntoATemporaryThatIsCopiedBackAndReleased)
{
    RegisterShader("Hidden/BlitCopy");
    RenderTexture& target = MakeTexture(64, 32);
    Camera& camera = MakeCamera();
    ImageFilters filters;
    filters.AddImageFilter({&camera, &RecordFilter, false, ImageFilter::kOpaque});

    RenderImageFilters(Context(), &target, &target, filters.GetOpaqueFilters());
    AdoptBlitMaterial(kBlitMaterialCopy);
    ASSERT_EQ(g_FilterCalls.size(), 1u);
    EXPECT_EQ(g_FilterCalls[0].component, &camera);
    EXPECT_EQ(g_FilterCalls[0].source, &target);
    ASSERT_NE(g_FilterCalls[0].destination, nullptr);
    EXPECT_NE(g_FilterCalls[0].destination, &target);
    EXPECT_EQ(g_FilterCalls[0].destinationName, "ImageEffects Temp");
    // The temporary has been released by now but still sits in the pool's free list, so the
    // pointer can be read. Its width of 64 shows that it was modelled on the target.
    EXPECT_EQ(g_FilterCalls[0].destination->GetWidth(), 64);
    EXPECT_EQ(Draws(), 1u) << "the temporary copied back";
    EXPECT_EQ(RenderTexture::GetActive(0), &target);
    // Nothing is still taken and one buffer is free, so exactly one temporary was allocated and it
    // was returned.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
    EXPECT_EQ(GetRenderBufferManager().GetFreeCount(), 1);
}

// Runs four filters and follows the colour format of the three temporaries between them.
TEST_F(ImageFiltersTest, AFilterThatTransformsToLDRMakesLaterTemporariesLDR)
{
    Tier().useHDR = true;
    const int32_t hdrFormat = GetCameraTargetColorFormat(true, false, false);
    const int32_t ldrFormat = GetCameraTargetColorFormat(false, false, false);
    // If both formats were equal, the checks below would pass whatever the chain did.
    ASSERT_NE(hdrFormat, ldrFormat);
    RenderTexture& source = MakeTexture();
    // The chain starts as HDR because of the source's format; the destination's format plays no
    // part in that.
    source.SetColorFormat(hdrFormat);
    RenderTexture& destination = MakeTexture();
    Camera& camera = MakeCamera();
    GameObject& gameObject = camera.GetGameObject();
    Object* transform = &gameObject.GetComponentAtIndex(0);
    ImageFilters filters;
    filters.AddImageFilter({transform, &RecordFilter, false, ImageFilter::kNormal});
    // The one filter that switches to LDR. It ends up third, so two HDR temporaries come before
    // it.
    filters.AddImageFilter({&camera, &RecordFilter, true, ImageFilter::kNormal});
    filters.AddImageFilter({&camera, &OtherFilter, false, ImageFilter::kNormal});
    filters.AddImageFilter({&gameObject, &RecordFilter, false, ImageFilter::kNormal});

    RenderImageFilters(Context(), &source, &destination, filters.GetFilters());
    // Component order: the transform's, the camera's two, then the game object's (no index, -1)
    // which sorts first.
    ASSERT_EQ(g_FilterCalls.size(), 3u);
    EXPECT_EQ(g_FilterCalls[0].component, &gameObject);
    EXPECT_EQ(g_FilterCalls[0].source, &source);
    EXPECT_EQ(g_FilterCalls[0].destinationFormat, hdrFormat);
    EXPECT_EQ(g_FilterCalls[1].component, transform);
    EXPECT_EQ(g_FilterCalls[1].destinationFormat, hdrFormat);
    EXPECT_EQ(g_FilterCalls[2].component, &camera);
    // The switch applies to the output of the LDR filter itself, not just to the temporaries after
    // it.
    EXPECT_EQ(g_FilterCalls[2].destinationFormat, ldrFormat) << "after the LDR filter";
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
    // Source and destination differ, so no copy back is needed, which is also why this test
    // registers no copy shader.
    EXPECT_EQ(Draws(), 0u) << "the last filter wrote the destination itself";
}

// Runs both entry points with a real camera stack, checking which textures they pick and what they
// return.
TEST_F(ImageFiltersTest, TheOpaqueChainRunsOnTheStackTargetAndReturnsIt)
{
    RegisterShader("Hidden/BlitCopy");
    Camera& camera = MakeCamera();
    // Makes the stack render into an intermediate texture. Otherwise its current target could be
    // null and the comparisons below would prove little.
    camera.m_ForceIntoRT = true;
    CameraStackScope scope(camera);
    RenderTexture* intermediate = scope.GetState().GetCurrentTarget();
    ASSERT_NE(intermediate, nullptr);
    ImageFilters filters;
    filters.AddImageFilter({&camera, &RecordFilter, false, ImageFilter::kOpaque});

    EXPECT_EQ(RenderOpaqueImageFilters(filters), intermediate);
    // The opaque chain worked in place, so its copy back has created the copy material, which now
    // has to be freed.
    AdoptBlitMaterial(kBlitMaterialCopy);
    ASSERT_EQ(g_FilterCalls.size(), 1u);
    EXPECT_EQ(g_FilterCalls[0].source, intermediate);

    // The final chain of the stack's only camera ends in its final target, the back buffer.
    EXPECT_EQ(RenderFinalImageFilters(filters), nullptr);
    // The list held just an opaque filter, so the final chain was an empty one: a plain copy into
    // the null final target, which is left active. The null returned above is that target, not a
    // sign of a missing stack state.
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
}

// Calls the blits through the function table that command buffers use, to show that they reach the
// same code and the same checks.
TEST_F(ImageFiltersTest, TheCommandBufferBlitRunsTheseBlits)
{
    RegisterShader("Hidden/BlitCopy");
    InstallImageFilterBlits();
    RenderTexture& source = MakeTexture();
    RenderTexture& destination = MakeTexture();
    const CommandBufferBlitFunctions& blits = GetCommandBufferBlitFunctions();
    blits.blit(Context(), &source, &destination, 0, kOne, kZero);
    AdoptBlitMaterial(kBlitMaterialCopy);
    EXPECT_EQ(Draws(), 1u);

    // A material's blit: flags 3 with the command's upper word set; a bad pass names no material.
    Shader* shader = RegisterShader("Test/Tint");
    Material& material = MakeMaterial(shader);
    // Acquiring takes a reference that the test has to give back with Release at the end.
    SharedMaterialData* data = material.AcquireSharedMaterialData();
    ASSERT_NE(data, nullptr);
    LogCapture log;
    blits.blitWithMaterial(Context(), &source, &destination, 0, *data, "(Unknown material)", shader, 0,
                           0xFFFFFFFF00000003ull, kOne, kZero);
    EXPECT_EQ(Draws(), 2u);
    // The shader has one pass, so 0 is the highest valid index and 1 is rejected. The message
    // shows the name passed in here, since this path receives shared data and no material object.
    blits.blitWithMaterial(Context(), &source, &destination, 0, *data, "(Unknown material)", shader, 1,
                           0xFFFFFFFF00000003ull, kOne, kZero);
    EXPECT_TRUE(
        log.Contains("Invalid pass number (1) for Graphics.Blit (Material \"(Unknown material)\" with 1 passes)"));
    EXPECT_EQ(Draws(), 2u);
    data->Release();
    // The table is global; clearing it keeps later tests from running with these functions
    // installed.
    SetCommandBufferBlitFunctions({nullptr, nullptr});
}
} // namespace

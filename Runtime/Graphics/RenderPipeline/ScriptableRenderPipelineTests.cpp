#include "Runtime/Graphics/RenderPipeline/ScriptableRenderPipeline.h"

#include "Managed/EngineApi/core/CoreModuleRenderPipeline.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/TestSupport/ScriptManagerTestSetup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Sets the object model up once, before the first test, with the classes the tests create objects
// of.
class PipelineEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterShaderClasses(registry);
                RegisterMaterialClasses(registry);
                RegisterTextureClasses(registry);
                RegisterRenderTextureClasses(registry);
                RegisterCameraClass(registry);
                RegisterScriptManagerClasses(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// The initializer registers the environment during static initialization, ahead of the test run.
// GoogleTest takes ownership of the object, so nothing here deletes it.
testing::Environment* const g_PipelineEnvironment = testing::AddGlobalTestEnvironment(new PipelineEnvironment);

// The managed pipeline asset: it answers the default material and the default UI material (null)
// and has no other default-material method.
Material* g_Answer = nullptr;
// Counts calls into the asset's methods. The fixture sets it back to 0 for each test.
int32_t g_Asked = 0;

// Laid out like a managed object, so the runtime can call these member functions with a managed
// instance as this.
struct TestPipelineAsset : Managed::System::Object
{
    void* m_CachedPtr;

    Managed::System::Object* GetDefaultMaterial()
    {
        ++g_Asked;
        return reinterpret_cast<Managed::System::Object*>(g_Answer != nullptr ? ScriptingWrapperForObject(g_Answer)
                                                                              : nullptr);
    }
    Managed::System::Object* GetDefaultUIMaterial()
    {
        ++g_Asked;
        return nullptr;
    }
};

// Defines the class on first use and keeps it, so later tests get the same class instead of a
// second definition.
ScriptingClassPtr PipelineAssetClass()
{
    static ScriptingClassPtr s_Class = nullptr;
    if (s_Class != nullptr)
        return s_Class;
    s_Class = torvic_class_define(torvic_image_create("PipelineTests.dll"), "Game", "TestPipelineAsset",
                                  GetCoreScriptingClasses()->Object, kTorvicTypePublic);
    TorvicClassBuilder<TestPipelineAsset> builder(s_Class);
    builder.Method<&TestPipelineAsset::GetDefaultMaterial>("GetDefaultMaterial");
    builder.Method<&TestPipelineAsset::GetDefaultUIMaterial>("GetDefaultUIMaterial");
    // Takes the instance size from the C++ struct, so instances have room for the field it adds to
    // its base.
    s_Class->instanceSize = static_cast<int32_t>(sizeof(TestPipelineAsset));
    return s_Class;
}

} // namespace

namespace Managed::PipelineTests
{
using namespace VorunEngine::Experimental::Rendering;

// The contexts and camera counts the hand-over rendered with.
std::vector<std::pair<void*, int64_t>> g_Rendered;

// Stands for the pipeline the asset makes. Its RenderCameras draws nothing and only records the
// arguments of the call.
struct HandOverPipeline : System::Object
{
    bool IsDisposed() { return false; }
    void RenderCameras(ScriptableRenderContext context, TorvicArrayOf<VorunEngine::Camera*>* cameras)
    {
        // A missing camera array is recorded as -1, which keeps it apart from an empty one with
        // length 0.
        g_Rendered.emplace_back(context.m_Ptr, cameras != nullptr ? TorvicArrayLength(cameras) : -1);
    }
};

// A pipeline asset as a project would write one: an engine object that makes pipelines.
struct HandOverAsset : VorunEngine::Object
{
    int32_t made;
    void ReleasePipelines() {}
    IPipeline* NewPipeline()
    {
        // Counting here shows whether the render loop keeps a pipeline or asks for a new one in
        // each run.
        ++made;
        return reinterpret_cast<IPipeline*>(torvic_object_new(TorvicClassOf<HandOverPipeline>()));
    }
};

TORVIC_CLASS("PipelineTests.dll", HandOverPipeline, System::Object, "Game", "HandOverPipeline", kTorvicTypePublic)
{
    // Declares the interface first; the methods are then registered under the names the interface
    // uses.
    Implements<IPipeline>();
    Virtual<&HandOverPipeline::IsDisposed>("IsDisposed");
    Virtual<&HandOverPipeline::RenderCameras>("RenderCameras");
}

TORVIC_CLASS("PipelineTests.dll", HandOverAsset, VorunEngine::Object, "Game", "HandOverAsset", kTorvicTypePublic)
{
    Implements<IPipelineAsset>();
    Field("made", &HandOverAsset::made);
    Virtual<&HandOverAsset::ReleasePipelines>("ReleasePipelines");
    Virtual<&HandOverAsset::NewPipeline>("NewPipeline");
}
} // namespace Managed::PipelineTests

namespace
{
// QueryAsset reads this variable, so a test changes or removes the asset by assigning an id and
// leaves the installed query in place.
InstanceID g_Asset = kInstanceIDNone;
InstanceID QueryAsset() { return g_Asset; }

// Gives each test two materials: m_Material is what the asset answers, and m_AssetObject is the
// native side of the asset. Both get a managed instance, and the query points at the second one.
class ScriptableRenderPipelineTest : public testing::Test
{
  protected:
    ScriptableRenderPipelineTest()
    {
        EnsureTestScriptingRuntime();
        // Neither material needs a shader, since the tests look only at identity, name and managed
        // instance.
        m_Material = Material::CreateMaterial(nullptr, 0);
        m_AssetObject = Material::CreateMaterial(nullptr, 0);
        ScriptingObjectNewForObject(GetCoreScriptingClasses()->Object, m_Material);
        // Giving this material an instance of the asset class is what makes it a pipeline asset
        // for the lookup.
        ScriptingObjectNewForObject(PipelineAssetClass(), m_AssetObject);
        g_Answer = m_Material;
        g_Asked = 0;
        g_Asset = m_AssetObject->GetInstanceID();
        SetRenderPipelineAssetQuery(&QueryAsset);
    }
    ~ScriptableRenderPipelineTest() override
    {
        // The query and the answer are global, so both are cleared before the materials they lead
        // to are destroyed.
        SetRenderPipelineAssetQuery(nullptr);
        g_Answer = nullptr;
        for (Material* material : {m_Material, m_AssetObject})
        {
            material->CleanupOnMainThread();
            DestroySingleObject(material);
        }
    }

    // As a member, the device exists before the constructor body makes the materials and goes
    // after the destructor body has destroyed them.
    ScopedMainRecordingDevice m_Device;
    Material* m_Material = nullptr;
    Material* m_AssetObject = nullptr;
};

TEST_F(ScriptableRenderPipelineTest, DefaultMaterialsComeFromTheAssetsMethodOfTheKind)
{
    EXPECT_EQ(GetDefaultMaterialFromRenderPipeline(kDefaultMaterial), m_Material);
    // Nothing is cached: the second query asks again.
    EXPECT_EQ(GetDefaultMaterialFromRenderPipeline(kDefaultMaterial), m_Material);
    EXPECT_EQ(g_Asked, 2);
    // A method answering null, a missing method and kinds outside 0-7 give null; the last two call
    // nothing.
    EXPECT_EQ(GetDefaultMaterialFromRenderPipeline(kDefaultUIMaterial), nullptr);
    // The count rises from 2 to 3, so the null came from the method itself and not from a failed
    // lookup.
    EXPECT_EQ(g_Asked, 3);
    // The particle kind is in range but the asset class has no such method; 8 is the first value
    // past the table.
    for (int32_t kind : {int32_t(kDefaultParticleMaterial), 8, -1, 100})
        EXPECT_EQ(GetDefaultMaterialFromRenderPipeline(kind), nullptr) << kind;
    EXPECT_EQ(g_Asked, 3);
}

// Renderers default to the pipeline's default material while it answers one, else to the standard
// material; "renderer.material" on an empty slot copies that default.
TEST_F(ScriptableRenderPipelineTest, RenderersDefaultToThePipelinesDefaultMaterialWhileItAnswersOne)
{
    // No test code connects the two: the renderer query registered at runtime start leads to the
    // asset.
    EXPECT_EQ(Material::GetDefaultRendererMaterial(), m_Material);
    m_Material->SetName("PipelineDefault");
    // The null material is the empty slot, so the copy is made from the default; its name shows
    // which default was used.
    Material* instance = Material::GetInstantiatedMaterial(nullptr, InstanceID(12345), 1);
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->GetName(), "PipelineDefault (Instance)");
    instance->CleanupOnMainThread();
    DestroySingleObject(instance);

    // The asset is still there but its method now returns null, which sends renderers back to the
    // standard material.
    g_Answer = nullptr;
    EXPECT_EQ(Material::GetDefaultRendererMaterial(), Material::GetStandardMaterial());
    // Makes sure the comparison above can tell the two materials apart.
    EXPECT_NE(Material::GetStandardMaterial(), m_Material);
}

TEST_F(ScriptableRenderPipelineTest, WithoutAnAssetOrAScriptManagerNoPipelineIsActive)
{
    // The tests run without a script manager.
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
    // The fixture's asset object is still alive; removing its id alone takes the pipeline away.
    g_Asset = kInstanceIDNone;
    EXPECT_EQ(GetDefaultMaterialFromRenderPipeline(kDefaultMaterial), nullptr);
    // An asset without a managed instance is no pipeline either.
    Material* plain = Material::CreateMaterial(nullptr, 0);
    // This object is live and registered but was given no managed instance, so the lookup stops at
    // its last step.
    g_Asset = plain->GetInstanceID();
    EXPECT_EQ(GetDefaultMaterialFromRenderPipeline(kDefaultMaterial), nullptr);
    // Both queries ended before a managed call.
    EXPECT_EQ(g_Asked, 0);
    plain->CleanupOnMainThread();
    DestroySingleObject(plain);
}

TEST_F(ScriptableRenderPipelineTest, AContextReleasesWhatTheRunCollected)
{
    // The pool has to exist before the context, whose destructor returns the texture to it.
    RenderBufferManager::Create();
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    // Puts something into the stream, so that the size of 0 checked at the end proves the buffer
    // was cleared.
    buffer->RecordSetGlobalFloat(FastPropertyName("_Run").index, 1.0f);
    int32_t destroyed = 0;
    {
        LogCapture log;
        ScriptableRenderContext context(nullptr, nullptr);
        // No script mapper knows the blit shader: the error, and no material.
        EXPECT_TRUE(log.Contains("Unable to use Blit. Shader is not yet initialized!"));
        EXPECT_EQ(ScriptableRenderContext::GetBlitMaterial(), nullptr);
        context.AddCommandBuffer(buffer);
        // One reference belongs to the test and one to the context.
        EXPECT_EQ(buffer->GetRefCount(), 2);
        RenderTexture* texture = GetRenderBufferManager().GetTempBufferWithSize(32, 32, 0, 0, 0, 0, 1, 0);
        ASSERT_NE(texture, nullptr);
        context.AddTemporaryRenderTexture(FastPropertyName("_Tmp").index, texture);
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 1);
        // Both entries share one counter, so the final value of 2 shows that each destroy function
        // ran, not just that of the last result.
        context.AddCullingResult(&destroyed, [](void* result) { ++*static_cast<int32_t*>(result); });
        context.AddCullingResult(&destroyed, [](void* result) { ++*static_cast<int32_t*>(result); });
        EXPECT_EQ(context.GetLastCullingResult(), &destroyed);
    }
    // The inner block has ended, and the context's destructor alone did the cleanup checked here.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
    // The context's reference went and the buffer was cleared.
    EXPECT_EQ(buffer->GetRefCount(), 1);
    EXPECT_EQ(buffer->GetStream().GetSize(), 0u);
    // Gives up the reference from Create, the last one left.
    buffer->Release();
    GetRenderBufferManager().Cleanup();
    RenderBufferManager::Destroy();
}

TEST_F(ScriptableRenderPipelineTest, WithoutAScriptManagerARunInvokesNothing)
{
    g_Asked = 0;
    LogCapture log;
    // With a count of 0 the camera pointer is not read, so null is fine.
    RenderScriptableRenderPipeline(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(g_Asked, 0);
}
// Starts from an accepted perspective camera and then breaks one condition per refused row. The
// orthographic row with near 0 is the counterpart of the refused perspective row with the same
// planes.
TEST_F(ScriptableRenderPipelineTest, CamerasThatCanGiveNoCullingParametersAreRefused)
{
    auto* camera =
        static_cast<Camera*>(Object::Produce(nullptr, Camera::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    camera->Reset();
    const struct
    {
        // The viewport is x, y, width and height. The extent is a field of view or an orthographic
        // size, depending on the flag.
        Rectf viewport;
        float nearClip, farClip;
        bool orthographic;
        float extent;
        bool usable;
    } cases[] = {
        {Rectf(0, 0, 1, 1), 0.3f, 1000.0f, false, 60.0f, true},
        {Rectf(0, 0, 0, 1), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(1, 0, 1, 1), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(0, -1, 1, 1), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(0, 0, 1, 1), 5.0f, 5.0f, false, 60.0f, false},
        {Rectf(0, 0, 1, 1), 0.0f, 1000.0f, false, 60.0f, false},
        {Rectf(0, 0, 1, 1), 0.0f, 1000.0f, true, 5.0f, true},
        {Rectf(0, 0, 1, 1), 0.3f, 1000.0f, true, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        camera->SetNormalizedViewportRect(c.viewport);
        camera->SetFar(c.farClip);
        camera->SetNear(c.nearClip);
        // Only the extent the current mode uses is set; the other keeps its earlier value and must
        // not affect the answer.
        if (c.orthographic)
            camera->SetOrthographicSize(c.extent);
        else
            camera->SetFov(c.extent);
        EXPECT_EQ(IsCameraUsableForCulling(*camera), c.usable)
            << c.viewport.x << " " << c.viewport.width << " " << c.nearClip << " " << c.extent;
    }
    DestroySingleObject(camera);
}

// The one test here that creates a script manager, so the managed render loop really runs. It
// renders twice with the same asset to show that both runs share one pipeline.
TEST_F(ScriptableRenderPipelineTest, TheRenderLoopHandOverRendersThroughTheAssetsPipeline)
{
    using Managed::PipelineTests::HandOverAsset;
    MonoManager* manager = nullptr;
    {
        // Captures the messages that loading the manager may log.
        LogCapture quiet;
        manager = CreateLoadedScriptManager("PipelineTests.dll");
    }
    ASSERT_NE(manager, nullptr);
    Material* assetObject = Material::CreateMaterial(nullptr, 0);
    // The returned managed instance is viewed as the C++ struct, which lets the test read its made
    // counter directly.
    auto* asset =
        reinterpret_cast<HandOverAsset*>(ScriptingObjectNewForObject(TorvicClassOf<HandOverAsset>(), assetObject));
    // Replaces the fixture's asset for this test; the fixture still owns and destroys its own.
    g_Asset = assetObject->GetInstanceID();
    EXPECT_TRUE(IsScriptableRenderPipelineActive());

    // The list is global and could hold entries of an earlier repetition.
    Managed::PipelineTests::g_Rendered.clear();
    RenderScriptableRenderPipeline(nullptr, 0, nullptr, nullptr);
    RenderScriptableRenderPipeline(nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(Managed::PipelineTests::g_Rendered.size(), 2u);
    EXPECT_NE(Managed::PipelineTests::g_Rendered[0].first, nullptr) << "the run's render context";
    // A length of 0, not -1, means that an empty array was passed and not null.
    EXPECT_EQ(Managed::PipelineTests::g_Rendered[0].second, 0);
    EXPECT_EQ(asset->made, 1) << "one pipeline for the asset";

    // The managed side keeps the pipeline between runs, so it is dropped while its asset still
    // exists.
    Managed::VorunEngine::Experimental::Rendering::RenderPipelineManager::CleanupRenderPipeline();
    assetObject->CleanupOnMainThread();
    DestroySingleObject(assetObject);
    // The other tests expect to run without a script manager, so it must not outlive this one.
    DestroySingleObject(manager);
}
} // namespace

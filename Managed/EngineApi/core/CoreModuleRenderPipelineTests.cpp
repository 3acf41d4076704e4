/*
 * Runs the render pipeline manager against a test pipeline and asset, and checks the answers of
 * the supported rendering features. The test classes implement the pipeline interfaces in the
 * scripting runtime and write a line to g_Calls for each release, creation and render. One test
 * compares that list as a whole, so both the calls and their order count. The other changes the
 * current features object and sets it back to null at the end.
 */
#include "Managed/EngineApi/core/CoreModuleRenderPipeline.h"
#include "Managed/EngineApi/core/CoreModuleSupportedRenderingFeatures.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::RenderPipelineTests
{
using namespace VorunEngine::Experimental::Rendering;

// Shared by the pipelines and the assets, so that their calls appear in one order.
std::vector<std::string> g_Calls;

// A pipeline that notes its renders; a test marks it disposed.
struct TestPipeline : System::Object
{
    int32_t id;
    bool disposed;
    bool IsDisposed() { return disposed; }
    void RenderCameras(ScriptableRenderContext context, TorvicArrayOf<VorunEngine::Camera*>* cameras)
    {
        // The context is written as a decimal number, and a null camera array as -1 to tell it
        // from an empty one.
        g_Calls.push_back("render " + std::to_string(id) + " context " +
                          std::to_string(reinterpret_cast<uintptr_t>(context.m_Ptr)) + " cameras " +
                          std::to_string(cameras != nullptr ? TorvicArrayLength(cameras) : -1));
    }
};

// An asset that numbers the pipelines it makes.
struct TestPipelineAsset : System::Object
{
    TorvicString* name;
    int32_t made;
    // The test reaches the newest pipeline through this field to mark it disposed.
    TestPipeline* last;
    void ReleasePipelines() { g_Calls.push_back("release " + TorvicStringToUtf8(name)); }
    IPipeline* NewPipeline()
    {
        auto* pipeline = reinterpret_cast<TestPipeline*>(torvic_object_new(TorvicClassOf<TestPipeline>()));
        // The count belongs to the asset and starts at zero in a new object, so the first pipeline
        // of each asset has the id 1.
        pipeline->id = ++made;
        last = pipeline;
        g_Calls.push_back("new " + TorvicStringToUtf8(name) + " " + std::to_string(made));
        // The C++ types are unrelated; the cast works because calls are dispatched by the runtime
        // class of the object, which implements IPipeline.
        return reinterpret_cast<IPipeline*>(pipeline);
    }
};

TORVIC_CLASS("RenderPipelineTests.dll", TestPipeline, System::Object, "RenderPipelineTests", "TestPipeline",
             kTorvicTypePublic)
{
    // Declaring the interface is what lets the manager's virtual calls on IPipeline arrive at the
    // methods registered here.
    Implements<IPipeline>();
    Field("id", &TestPipeline::id);
    Field("disposed", &TestPipeline::disposed);
    Virtual<&TestPipeline::IsDisposed>("IsDisposed");
    Virtual<&TestPipeline::RenderCameras>("RenderCameras");
}

TORVIC_CLASS("RenderPipelineTests.dll", TestPipelineAsset, System::Object, "RenderPipelineTests", "TestPipelineAsset",
             kTorvicTypePublic)
{
    Implements<IPipelineAsset>();
    Field("name", &TestPipelineAsset::name);
    Field("made", &TestPipelineAsset::made);
    Field("last", &TestPipelineAsset::last);
    Virtual<&TestPipelineAsset::ReleasePipelines>("ReleasePipelines");
    Virtual<&TestPipelineAsset::NewPipeline>("NewPipeline");
}
} // namespace Managed::RenderPipelineTests

namespace CoreModuleRenderPipelineTests
{
using namespace Managed::RenderPipelineTests;

IPipelineAsset* NewAsset(const char* name)
{
    auto* asset = reinterpret_cast<TestPipelineAsset*>(torvic_object_new(TorvicClassOf<TestPipelineAsset>()));
    asset->name = torvic_string_new_utf8(name, std::char_traits<char>::length(name));
    return reinterpret_cast<IPipelineAsset*>(asset);
}

class RenderPipelineTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // Set directly, since CleanupRenderPipeline would call an asset left from an earlier test.
        RenderPipelineManager::s_ActiveAsset = nullptr;
        RenderPipelineManager::s_ActivePipeline = nullptr;
        g_Calls.clear();
    }
};

TEST_F(RenderPipelineTest, APipelineIsMadeOncePerAssetReplacedWhenDisposedAndReleasedOnASwitch)
{
    IPipelineAsset* a = NewAsset("a");
    void* context = reinterpret_cast<void*>(0x50);
    // Two empty slots are enough: the test pipeline reads only the length.
    auto* cameras = Managed::System::Collections::Generic::TorvicNewArrayOf<Managed::VorunEngine::Camera*>(2);
    RenderPipelineManager::DoRenderLoop_Internal(a, cameras, context);
    RenderPipelineManager::DoRenderLoop_Internal(a, cameras, context);
    // The next run must make pipeline 2 from the same asset, with no release in between.
    reinterpret_cast<TestPipelineAsset*>(a)->last->disposed = true;
    RenderPipelineManager::DoRenderLoop_Internal(a, cameras, context);
    // The switch releases a before b makes its first pipeline, and b counts from 1 again.
    RenderPipelineManager::DoRenderLoop_Internal(NewAsset("b"), cameras, context);
    // A null asset still releases b, but then nothing is made or rendered.
    RenderPipelineManager::DoRenderLoop_Internal(nullptr, cameras, context);
    // The context pointer 0x50 is 80 in decimal.
    const std::string rendered = " context 80 cameras 2";
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"new a 1", "render 1" + rendered, "render 1" + rendered, "new a 2",
                                                 "render 2" + rendered, "release a", "new b 1", "render 1" + rendered,
                                                 "release b"}));
    EXPECT_EQ(RenderPipelineManager::get_activePipeline(), nullptr);
}

TEST_F(RenderPipelineTest, TheDefaultFeaturesSupportEveryBakeTypeAndMixedModeButOneLightmapMode)
{
    using Features = SupportedRenderingFeatures;
    torvic_class_init(TorvicClassOf<Features>());
    // With no current object set, get_current must still return one that holds the defaults.
    Features::set_current(nullptr);
    Features* defaults = Features::get_current();
    ASSERT_NE(defaults, nullptr);
    const struct
    {
        const char* what;
        // A plain function pointer, so the queries that answer through a pointer are wrapped in
        // lambdas without captures.
        bool (*ask)(int32_t);
        int32_t value;
        bool supported;
    } cases[] = {
        {"bake type", &Features::IsBakeTypeSupported, 1, true},
        {"bake type", &Features::IsBakeTypeSupported, 2, true},
        {"bake type", &Features::IsBakeTypeSupported, 4, true},
        {"bake type", &Features::IsBakeTypeSupported, 8, false},
        {"mixed mode", &Features::IsMixedModeSupported, 0, true},
        {"mixed mode", &Features::IsMixedModeSupported, 2, true},
        {"mixed mode", &Features::IsMixedModeSupported, 3, false},
        {"lightmap mode",
         [](int32_t mode)
         {
             // Starts as the opposite of the expected answer, so a query that writes nothing fails
             // the case.
             bool answer = false;
             Features::IsLightmapsModeSupportedByRef(mode, &answer);
             return answer;
         },
         1, true},
        {"lightmap mode",
         [](int32_t mode)
         {
             // The opposite start again: true, where false is expected.
             bool answer = true;
             Features::IsLightmapsModeSupportedByRef(mode, &answer);
             return answer;
         },
         2, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(test.ask(test.value), test.supported) << test.what << " " << test.value;
    // Not one of the expected results, so it shows whether the call wrote a value.
    int32_t fallback = -1;
    Features::FallbackMixedLightingModeByRef(&fallback);
    EXPECT_EQ(fallback, 2);

    // Without mixed modes the mixed bake type goes too, though its flag stays.
    defaults->supportedMixedModes = 0;
    bool answer = true;
    Features::IsLightmapBakeTypeSupportedByRef(1, &answer);
    EXPECT_FALSE(answer);
    Features::IsMixedLightingModeSupportedByRef(0, &answer);
    EXPECT_FALSE(answer);
    // Bake type 4 is still supported, so only the mixed type depends on the mixed modes.
    EXPECT_TRUE(Features::IsBakeTypeSupported(4));
    Features::FallbackMixedLightingModeByRef(&fallback);
    EXPECT_EQ(fallback, 0);

    // A supported preferred mode wins.
    defaults->supportedMixedModes = 7;
    // The preferred value 2 is among the bits of 7 = 1 + 2 + 4, and the answer becomes 1 instead
    // of the 2 that the defaults gave.
    defaults->defaultMixedMode = 2;
    Features::FallbackMixedLightingModeByRef(&fallback);
    EXPECT_EQ(fallback, 1);
    // The object changed above must not stay current for other tests.
    Features::set_current(nullptr);
}
} // namespace CoreModuleRenderPipelineTests

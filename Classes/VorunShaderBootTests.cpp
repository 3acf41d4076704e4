// The player's boot of a data folder whose first scene preloads a shader: "Test/Scene" falls back
// to "Test/Base", uses its SHADOW pass, has a first subshader that blends with a min/max
// operation the device lacks, and holds entries for platforms 9 (OpenGL ES 3) and 14 (Metal).
// Each boot runs in a child process (a death test) on a recording device of renderer type 11 or
// 16, and the child reports what it found on standard error. The booted player also answers the
// managed shadow-support query from its build settings and the device's flags.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/VorunInitRuntime.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Tools/DataWriter/ShaderDescriptionTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace VorunShaderBootTests
{
// The scene's preload list holds "Test/Scene" (id 3 of its shared assets), which depends on
// "Test/Base" (id 2).
std::string Project()
{
    return std::string(R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Shaded.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Shaded", "m_IsActive": true}},
      {"class": "PreloadData", "id": 2,
       "fields": {"m_Name": "Shaded assets", "m_Assets": [{"file": "sharedassets0.assets", "ref": 3}]}}
    ],
    "assets": [)json") +
           ShaderWriterTest::FallbackAndUsePassShaders() + "]}]}";
}

GfxDeviceRenderer g_Renderer = kGfxRendererOpenGLES3x;
RecordingGfxDevice* g_Device = nullptr;
std::vector<std::string> g_Problems;

GfxDevice* CreateRecordingDevice(GfxDeviceRenderer)
{
    GfxDevice* device = RecordingGfxDevice::CreateForRenderer(g_Renderer);
    g_Device = static_cast<RecordingGfxDevice*>(device);
    return device;
}

template <typename Value> void Expect(const char* what, const Value& actual, const Value& expected)
{
    if (!(actual == expected))
        g_Problems.push_back(what);
}

// What the GL ES probe finds on an OpenGL ES 3.0 driver without min/max blending.
void FillCaps()
{
    FillOpenGLES3Caps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportedProgramTypes[0] = 4;
    caps.supportedProgramTypeCount = 1;
    caps.hasBlendMinMax = false;
    caps.npotRenderTextureSupport = 2;
}

// The build settings allow shadows by default; the two device flags decide.
void CheckShadowSupport()
{
    auto* supportsShadows = reinterpret_cast<bool (*)()>(
        const_cast<void*>(torvic_resolve_icall("VorunEngine.SystemInfo::SupportsShadows()")));
    if (supportsShadows == nullptr)
    {
        g_Problems.push_back("SupportsShadows is not registered");
        return;
    }
    Expect("shadows supported", supportsShadows(), true);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsShadowDepthSampling = false;
    Expect("shadows need depth sampling", supportsShadows(), false);
    caps.supportsShadowDepthSampling = true;
}

float DeltaTimeEntry(const BuiltinParamValues& builtins, int component)
{
    int32_t index = -1;
    return FindBuiltinVector("vorun_DeltaTime", index) ? builtins.vectors[index][component] : -1.0f;
}

void CheckPasses(Shader& shader)
{
    const Qarn::RuntimeShader& runtime = *shader.GetRuntimeShader();
    // The min/max subshader is gone; the second one stays, then the fallback's.
    Expect("two subshaders", runtime.m_SubShaders.size(), size_t{2});
    if (runtime.m_SubShaders.empty())
        return;
    const Qarn::SubShader& sub = *runtime.m_SubShaders[0];
    Expect("two passes", sub.m_Passes.size(), size_t{2});
    if (sub.m_Passes.size() != 2)
        return;
    Expect("pass MAIN", std::string(sub.m_Passes[0]->m_Name.c_str()), std::string("MAIN"));
    Expect("pass SHADOW", std::string(sub.m_Passes[1]->m_Name.c_str()), std::string("SHADOW"));
    const bool metal = g_Renderer == kGfxRendererMetal;
    ShaderPropertySheet material;
    ShaderPassContext context;
    for (Qarn::Pass* pass : sub.m_Passes)
    {
        g_Device->ClearCalls();
        Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
        pass->ApplyPass(0, &material, context, &shader, 0, variants);
        const std::vector<std::string> expected = {"SetShadersThreadable", "SetBlendState", "SetDepthState",
                                                   "SetRasterState", "SetStencilState"};
        Expect("the pass's calls", g_Device->GetCallNames(), expected);
        if (variants[kShaderVertex] == nullptr || variants[kShaderFragment] == nullptr)
        {
            g_Problems.push_back("a stage without a variant");
            continue;
        }
        const auto* vertex = static_cast<const RecordedGpuProgram*>(variants[kShaderVertex]->GetGpuProgram());
        const auto* fragment = static_cast<const RecordedGpuProgram*>(variants[kShaderFragment]->GetGpuProgram());
        if (vertex == nullptr || fragment == nullptr)
        {
            g_Problems.push_back("a stage without a program");
            continue;
        }
        // Metal: the stage texts of entry 1; GL ES: the whole text in the vertex program of entry 0.
        Expect("vertex program type", vertex->programType, metal ? 23 : 4);
        Expect("fragment program type", fragment->programType, metal ? 24 : 4);
        Expect("the entry's text", vertex->source.find(metal ? "metal vertex" : "#version 300 es\n#ifdef VERTEX"),
               size_t{0});
    }
}

// Boots the written folder through the shell's boot entry points and reports on standard error.
void BootShadedScene(GfxDeviceRenderer renderer)
{
    g_Renderer = renderer;
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    StartRuntimeForBundle(bundle);
    SetRealGfxDeviceCreator(kGfxRendererOpenGLES3x, &CreateRecordingDevice);
    GlobalCallbacks::Get().graphicsCapsComplete.Register(&FillCaps);
    VorunInitApplicationNoGraphics(bundle.c_str());
    VorunInitApplicationGraphics();
    // The graphics stage's last steps: the time values from the time manager, and no sRGB write
    // in gamma space.
    const float delta = std::clamp(GetTimeManager().GetActiveTime().deltaTime, 0.005f, 0.2f);
    Expect("the time step", std::fabs(DeltaTimeEntry(g_Device->GetBuiltinParamValues(), 0) - delta) < 1e-6f, true);
    const std::vector<RecordingGfxDevice::Call> writes = g_Device->GetCallsNamed("SetSRGBWrite");
    Expect("one sRGB write", writes.size(), size_t{1});
    if (!writes.empty())
        Expect("sRGB write off", writes[0].arguments, std::string("false"));
    CheckShadowSupport();
    VorunLoadApplication();
    Shader* shader = FindLoadedObject<Shader>("Test/Scene");
    if (shader == nullptr || !shader->IsSupported() || shader->GetRuntimeShader() == nullptr)
        g_Problems.push_back("the scene's shader is not loaded and supported");
    else
        CheckPasses(*shader);
    ReportProblemsAndExit(g_Problems, "shader boot checked");
}

class VorunShaderBoot : public testing::TestWithParam<GfxDeviceRenderer>
{
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(VorunShaderBoot, TheScenesShaderUsesTheDevicesEntryAndEachPassRecordsItsCalls)
{
    EXPECT_EXIT(BootShadedScene(GetParam()), testing::ExitedWithCode(0),
                "vorun-player: first scene Assets/Scenes/Shaded.vorun, 1 game objects\n.*shader boot checked\n$");
}

INSTANTIATE_TEST_SUITE_P(Renderers, VorunShaderBoot, testing::Values(kGfxRendererOpenGLES3x, kGfxRendererMetal));
} // namespace VorunShaderBootTests

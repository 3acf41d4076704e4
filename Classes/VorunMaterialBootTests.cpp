// The player's boot of a data folder in linear colour space whose first scene preloads a material
// ("Tinted": a colour, a float, a texture and a keyword) on a written shader with a plain and a
// keyword variant. Each boot runs in a child process (a death test), once on a recording device
// of renderer type 11 and once on the OpenGL ES device on Mesa, and the child reports what it found
// on standard error.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/VorunInitRuntime.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialPassApplication.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace VorunMaterialBootTests
{
// The scene's preload list holds the material (id 3 of its shared assets) and its shader (id 2).
std::string Project()
{
    // One source text serves both stages, which the VERTEX and FRAGMENT blocks separate. The
    // fragment colour multiplies the colour, the float and the texture together, so each of them
    // is really used and a GLSL compiler has no reason to drop it. TINT is a placeholder that must
    // be replaced before compiling.
    const std::string glsl = R"json(["#version 300 es", "#ifdef VERTEX", "in highp vec4 in_POSITION0;",
        "void main() { gl_Position = in_POSITION0; }", "#endif", "#ifdef FRAGMENT", "precision mediump float;",
        "uniform lowp vec4 _Color;", "uniform mediump float _Glossiness;", "uniform lowp sampler2D _MainTex;",
        "layout(location = 0) out mediump vec4 SV_Target0;",
        "void main() { SV_Target0 = _Color * _Glossiness * texture(_MainTex, vec2(0.5)) * TINT; }", "#endif"])json";
    // Builds one shader variant as JSON. The keywords come as a JSON array and the tint as a GLSL
    // literal, both pasted in unchanged.
    auto variant = [&](const char* keywords, const char* tint)
    {
        std::string text = glsl;
        // TINT occurs once in the source, so replacing the first match is enough: "0.5" gives "*
        // 0.5; }". If the word were removed from the source, find would return npos and replace
        // would throw.
        text.replace(text.find("TINT"), 4, tint);
        return std::string(R"json({"keywords": )json") + keywords + R"json(, "channels": [[0, 0]], "sourceMap": 1,
           "parameters": [{"name": "_Color", "index": 0}, {"name": "_Glossiness", "index": 16, "columns": 1}],
           "textures": [{"name": "_MainTex", "index": 0, "sampler": 0, "dim": 2}], "glsl": )json" +
               text + "}";
    };
    // The material's saved values differ from the shader's defaults (0.75 against 0.5 for the
    // float, 0.5 against 1 for the colour), so CheckMaterial can tell them apart. The plain
    // variant is listed first, so simply taking the first one would fail the keyword check.
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false, "m_ActiveColorSpace": 1}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Tinted.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Tinted", "m_IsActive": true}},
      {"class": "PreloadData", "id": 2, "fields": {"m_Name": "Tinted assets", "m_Assets": [
        {"file": "sharedassets0.assets", "ref": 2}, {"file": "sharedassets0.assets", "ref": 3}]}}
    ],
    "assets": [
      {"class": "Shader", "id": 2, "shader": {"name": "Test/MaterialBoot", "platforms": [9],
        "properties": [{"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]},
                       {"name": "_Glossiness", "type": "Float", "default": [0.5, 0, 0, 0]},
                       {"name": "_MainTex", "type": "Texture", "texture": {"default": "white", "dimension": 2}}],
        "subShaders": [{"passes": [{"name": "MAIN", "variants": [)json" +
           variant("[]", "1.0") + ", " + variant(R"json(["MAT_KEY"])json", "0.5") + R"json(]}]}]}},
      {"class": "Material", "id": 3, "fields": {"m_Name": "Tinted", "m_Shader": {"ref": 2}},
       "material": {"keywords": ["MAT_KEY"], "floats": {"_Glossiness": 0.75},
                    "colors": {"_Color": [0.5, 0.5, 0.5, 1]}, "textures": {"_MainTex": {"scale": [2, 2]}}}}
    ]
  }]
})json";
}

// Set by BootTintedScene before the boot. CheckMaterial reads it to decide whether a program may
// be cast to the GL ES class.
bool g_Recording = true;
// Stays null in the GL ES run, so a null test is enough to skip the call-count checks there.
RecordingGfxDevice* g_Device = nullptr;
std::vector<std::string> g_Problems;

// Keeps a second pointer to the device it returns, so that CheckMaterial can look at the calls
// recorded on it.
GfxDevice* CreateRecordingDevice(GfxDeviceRenderer renderer)
{
    GfxDevice* device = RecordingGfxDevice::CreateForRenderer(renderer);
    g_Device = static_cast<RecordingGfxDevice*>(device);
    return device;
}

// What the GL ES probe finds on an OpenGL ES 3.0 driver with sRGB rendering, for the recording
// device.
void FillCaps()
{
    // The general ES 3 values go in first, and the lines below then adjust single members on top
    // of them.
    FillOpenGLES3Caps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportedProgramTypes[0] = 4;
    caps.supportedProgramTypeCount = 1;
    caps.supportsLinearRendering = true;
}

void Expect(const char* what, bool holds)
{
    if (!holds)
        g_Problems.push_back(what);
}

// Whether the values block holds the float, 4-byte aligned.
bool HoldsFloat(const dynamic_array<uint8_t>& values, float expected)
{
    // Steps through whole floats only: a block of 20 bytes is read at 0, 4, 8, 12 and 16. An empty
    // block gives false.
    for (size_t at = 0; at + 4 <= values.size(); at += 4)
    {
        float value = 0.0f;
        // Copying the bytes avoids reading a float through a pointer into a byte array, which the
        // language's aliasing rules forbid.
        std::memcpy(&value, values.data() + at, sizeof(value));
        if (std::fabs(value - expected) < 1e-6f)
            return true;
    }
    return false;
}

// Follows the material from its loaded state through SetPass, then applies the same pass directly
// to get hold of the chosen variants and look at the values prepared for them.
void CheckMaterial(Material& material, Shader& shader)
{
    Expect("linear colour space", GetActiveColorSpace() == kLinearColorSpace);
    Expect("the material's shader is the written one", material.GetShader() == &shader);
    Expect("the shader is supported", shader.IsSupported() && shader.GetRuntimeShader() != nullptr);
    // Everything below works on the first pass of the first subshader, so without one there is
    // nothing further to look at.
    if (shader.GetRuntimeShader() == nullptr || shader.GetRuntimeShader()->m_SubShaders.empty() ||
        shader.GetRuntimeShader()->m_SubShaders[0]->m_Passes.empty())
        return;
    Expect("the keyword is on", material.IsKeywordEnabled("MAT_KEY"));
    ShaderPassContext& context = GetGlobalShaderPassContext();
    // Drops the calls recorded during the boot, so the count of 1 below belongs to this SetPass
    // alone.
    if (g_Device != nullptr)
        g_Device->ClearCalls();
    Expect("SetPass applies pass 0", material.SetPass(0, context, 0) != -1);
    if (g_Device != nullptr)
        Expect("SetPass binds the programs", g_Device->CountCalls("SetShadersThreadable") == 1);

    // The acquired block has to be released on each way out from here: in the early return for a
    // missing vertex variant, and after its properties were last read.
    SharedMaterialData* block = material.AcquireSharedMaterialData();
    Qarn::Pass& pass = *shader.GetRuntimeShader()->m_SubShaders[0]->m_Passes[0];
    // Starts with null for each stage, so a stage that gets no variant can be recognised
    // afterwards.
    Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
    Expect("the pass applies with the material's keywords",
           ApplyPassWithMaterialKeywords(*block, context, &shader, pass, 0, variants) != -1);
    Qarn::SubProgram* vertex = variants[kShaderVertex];
    if (vertex == nullptr)
    {
        g_Problems.push_back("no vertex variant");
        block->Release();
        return;
    }
    Expect("the keyword variant is chosen",
           vertex->GetKeywords().IsEnabled(ShaderKeywords::GetOrCreateIndex("MAT_KEY")));
    // The sheet stores the colour linear: 0.5 becomes 0.21404114; the float stays as saved.
    dynamic_array<uint8_t> values(kMemTempAlloc);
    vertex->GetParameters().PrepareValues(block->properties, values);
    // The sRGB curve gives ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.21404. A colour passed on
    // unconverted would leave 0.5 in the block and fail here.
    Expect("the values hold the linear colour", HoldsFloat(values, 0.21404114f));
    // If the float were converted like a colour, 0.75 would become about 0.5225.
    Expect("the values hold the float", HoldsFloat(values, 0.75f));
    block->Release();
    Expect("the variant's program exists and runs",
           vertex->GetGpuProgram() != nullptr && vertex->IsGpuProgramSupported());
    // The cast is not checked at run time and is valid only for programs made by the GL ES device,
    // so the recording run must not reach it.
    if (!g_Recording && vertex->GetGpuProgram() != nullptr)
    {
        const auto& program = static_cast<const GlslGpuProgramGLES&>(*vertex->GetGpuProgram());
        // OpenGL uses 0 for "no program object", so any other name means one was created.
        Expect("the GLSL program is linked", program.GetGLProgram() != 0);
    }
}

// Boots the written folder through the shell's boot entry points and reports on standard error.
void BootTintedScene(bool recording)
{
    g_Recording = recording;
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    // The device creator, and for the recording run the callback that fills the caps, are
    // registered after the runtime has started but before the two init calls, so they are in place
    // when graphics start up.
    StartRuntimeForBundle(bundle);
    if (recording)
    {
        SetRealGfxDeviceCreator(kGfxRendererOpenGLES3x, &CreateRecordingDevice);
        GlobalCallbacks::Get().graphicsCapsComplete.Register(&FillCaps);
    }
    else
        RegisterGfxDeviceGLES();
    VorunInitApplicationNoGraphics(bundle.c_str());
    VorunInitApplicationGraphics();
    // Checked before the application is loaded, so the material found here cannot be one from the
    // scene.
    Expect("the default material exists", Material::GetDefault() != nullptr);
    VorunLoadApplication();
    // The game object and the material are both named "Tinted"; the type argument is what picks
    // the material.
    Material* material = FindLoadedObject<Material>("Tinted");
    Shader* shader = FindLoadedObject<Shader>("Test/MaterialBoot");
    if (material == nullptr || shader == nullptr)
        g_Problems.push_back("the material or its shader is not loaded");
    else
        CheckMaterial(*material, *shader);
    ReportProblemsAndExit(g_Problems, "material boot checked");
}

// The parameter is true for the recording device and false for the GL ES device.
class VorunMaterialBoot : public testing::TestWithParam<bool>
{
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(VorunMaterialBoot, TheScenesMaterialAppliesItsKeywordVariantWithLinearValues)
{
    // The scene line must come first and the success line must end the output. The count is 1
    // because the scene's other object is preload data, not a game object.
    EXPECT_EXIT(BootTintedScene(GetParam()), testing::ExitedWithCode(0),
                "vorun-player: first scene Assets/Scenes/Tinted.vorun, 1 game objects\n.*material boot checked\n$");
}

// The names replace the default numeric suffixes, so a failing run shows its device. They must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Devices, VorunMaterialBoot, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Recording" : "GLESOnMesa"; });
} // namespace VorunMaterialBootTests

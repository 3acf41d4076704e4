// The player's boot of a data folder, in linear colour space, whose first scene draws a textured
// quad: a mesh filter and a mesh renderer whose material holds a written 2 x 2 texture and a GLSL
// ES shader. On the OpenGL ES device over Mesa the child process (a death test) applies the
// material's pass, draws the renderer's node through its draw callback into a render texture,
// reads it back (ReadbackImage and CaptureScreenshot) against an expected image, presents the
// target into a system colour buffer (cleared, then blitted through the sRGB conversion), writes
// the presented frame as a PNG and compares that file with its expected image. The texture is
// sampled as sRGB, so the target holds linear values and the presented frame the texture's own.
// It reports on standard error.
#include "Classes/BundleBootTestSupport.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ExpectedImageGLES.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/PresentDisplayTextureGLES.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace VorunTexturedMeshBootTests
{
// Side in pixels of both surfaces and both expected images. The quad fills the target and its
// texture coordinates run from 0 to 1, so each texel of the 2 x 2 texture covers 8 x 8 pixels.
constexpr int32_t kSize = 16;
constexpr int32_t kFormatRGBA8 = 8;
// Up to 2 per channel: the sRGB conversions round.
constexpr int kTolerance = 2;

// The project for the bundle writer as JSON, with the shader source spliced in as a bare JSON
// array. Objects point at each other by file and id (renderer to material 6, material to shader 5
// and texture 4), so a changed id must change in every reference. BootTexturedScene finds the
// material and texture by the names "Textured" and "Checker".
std::string Project()
{
    // Both stages share one source, and the VERTEX and FRAGMENT defines select the half to
    // compile. The text must stay a valid JSON array of strings, since it lands unquoted after the
    // "glsl" key.
    const std::string glsl = R"json(["#version 300 es", "#ifdef VERTEX", "in highp vec3 in_POSITION0;",
        "in highp vec2 in_TEXCOORD0;", "out highp vec2 uv;", "uniform highp mat4 vorun_ObjectToWorld;",
        "uniform highp mat4 vorun_MatrixVP;",
        "void main() { uv = in_TEXCOORD0; gl_Position = vorun_MatrixVP * vorun_ObjectToWorld * vec4(in_POSITION0, 1.0); }",
        "#endif", "#ifdef FRAGMENT", "precision mediump float;", "in highp vec2 uv;", "uniform lowp vec4 _Color;",
        "uniform lowp sampler2D _MainTex;", "layout(location = 0) out mediump vec4 SV_Target0;",
        "void main() { SV_Target0 = texture(_MainTex, uv) * _Color; }", "#endif"])json";
    // The material's _Color differs from the shader's default only in alpha, 0.5 against 1, so a
    // material value that never reaches the shader shows in the alpha channel alone.
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false, "m_ActiveColorSpace": 1}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Textured.vorun",
    "objects": [
      {"class": "GameObject", "id": 1,
       "fields": {"m_Name": "Quad", "m_IsActive": true,
                  "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}, {"component": {"ref": 4}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
      {"class": "MeshFilter", "id": 3,
       "fields": {"m_GameObject": {"ref": 1}, "m_Mesh": {"file": "sharedassets0.assets", "ref": 3}}},
      {"class": "MeshRenderer", "id": 4,
       "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": true,
                  "m_Materials": [{"file": "sharedassets0.assets", "ref": 6}]}},
      {"class": "PreloadData", "id": 5,
       "fields": {"m_Name": "Quad assets", "m_Assets": [{"file": "sharedassets0.assets", "ref": 3},
         {"file": "sharedassets0.assets", "ref": 4}, {"file": "sharedassets0.assets", "ref": 5},
         {"file": "sharedassets0.assets", "ref": 6}]}}
    ],
    "assets": [
      {"class": "Mesh", "id": 3, "fields": {"m_Name": "Quad"}, "mesh": {
        "vertices": [[-1, -1, 0], [1, -1, 0], [1, 1, 0], [-1, 1, 0]],
        "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
        "subMeshes": [{"indices": [0, 1, 2, 0, 2, 3]}]}},
      {"class": "Texture2D", "id": 4, "fields": {"m_Name": "Checker"},
       "texture": {"image": "checker.png", "filterMode": 0, "colorSpace": 1}},
      {"class": "Shader", "id": 5, "shader": {"name": "Test/TexturedQuad", "platforms": [9],
        "properties": [{"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]},
                       {"name": "_MainTex", "type": "Texture", "texture": {"default": "white", "dimension": 2}}],
        "subShaders": [{"passes": [{"name": "MAIN", "state": {"zWrite": 0, "zTest": 8, "cull": 0, "colorMask": 15},
          "variants": [{"channels": [[0, 0], [4, 4]], "sourceMap": 17,
            "parameters": [{"name": "_Color", "index": 0}],
            "textures": [{"name": "_MainTex", "index": 0, "sampler": 0, "dim": 2}], "glsl": )json" +
           glsl + R"json(}]}]}]}},
      {"class": "Material", "id": 6, "fields": {"m_Name": "Textured", "m_Shader": {"ref": 5},
         "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": {"ref": 4},
           "m_Scale": {"x": 1, "y": 1}, "m_Offset": {"x": 0, "y": 0}}}]}},
       "material": {"colors": {"_Color": [1, 1, 1, 0.5]}}}
    ]
  }]
})json";
}

// The texture, top row first: red and mid grey above, white and blue below.
std::vector<uint8_t> CheckerPixels()
{
    // Grey is the texel that exposes a missing or doubled colour conversion: 0 and 255 map to
    // themselves, while 128 becomes about 55 in the linear target and 128 again once presented.
    return {255, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 0, 0, 255, 255};
}

// Failures are collected here because the checks run in the death test's child process, where a
// failed gtest assertion would not reach the parent. The list is handed to ReportProblemsAndExit
// at the end.
std::vector<std::string> g_Problems;

// Records a failed check and carries on, so one run can report several problems. A caller that
// cannot continue after a failure has to test the condition again and return.
void Expect(const char* what, bool holds)
{
    if (!holds)
        g_Problems.push_back(what);
}

// Takes kSize x kSize RGBA pixels with the bottom row first, the order in which the device reads
// them back.
void ExpectImage(const char* name, const std::vector<uint8_t>& bottomUp)
{
    const ::testing::AssertionResult matches = MatchesExpectedImageGLES(name, kSize, kSize, bottomUp, kTolerance);
    if (!matches)
        g_Problems.push_back(matches.message());
}

// Null when the scene holds no mesh renderer and also when it holds more than one, so the caller's
// null check covers both.
MeshRenderer* FindMeshRenderer()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(MeshRenderer::GetClassType(), found, false);
    return found.size() == 1 ? static_cast<MeshRenderer*>(found[0]) : nullptr;
}

// Needs the booted scene's objects. A step that the later ones depend on returns early when it
// fails, with its problem already recorded for the caller to report.
void DrawAndPresent(GfxDeviceGLES& device, MeshRenderer& renderer, Material& material)
{
    RenderSurfaceHandle target =
        device.CreateRenderColorSurface(device.CreateTextureID(), kSize, kSize, 1, 1, 2, kFormatRGBA8, 0);
    Expect("the render texture is made", target.IsValid());
    if (!target.IsValid())
        return;
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, target.object, nullptr);
    device.SetRenderTargets(setup);
    device.SetViewport(RectInt{0, 0, kSize, kSize});
    // Cleared to transparent black, so any pixel the quad fails to cover differs from the opaque
    // texture's colours in the readback.
    device.Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    Matrix4x4f identity;
    // With identity matrices the mesh's corners at -1 and 1 are already the corners of clip space,
    // so the quad fills the whole viewport.
    identity.SetIdentity();
    // The view matrix last: setting it makes the view-projection matrix of both.
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);

    // The renderer's GPU path: its material's pass, then its node's draw callback.
    Expect("the material's pass applies", material.SetPass(0, GetGlobalShaderPassContext(), 0) != -1);
    // Fetched after SetPass, which binds it: its channel mask tells the draw below which vertex
    // channels to supply.
    const GlslGpuProgramGLES* program = device.GetBoundProgram();
    Expect("a GLSL program is bound", program != nullptr);
    RenderNodeQueue queue(kMemRenderer);
    // The queue is new, so the first node filled must have index 0, the index drawn below.
    const int32_t node = renderer.FillRenderNode(queue);
    Expect("the renderer fills a node", node == 0);
    if (program == nullptr || node != 0)
        return;
    // The boot may already have drawn in this frame, so the check uses the difference and not the
    // total.
    const int32_t drawsBefore = device.GetFrameStats().draw.drawCalls;
    DrawMeshRenderNode(queue, 0, program->GetVertexChannelMask(), 0);
    Expect("one draw reaches the device", device.GetFrameStats().draw.drawCalls == drawsBefore + 1);

    std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
    // Wraps the vector's own storage with rows of 64 bytes, so the readback writes straight into
    // pixels.
    ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
    Expect("the target reads back", device.ReadbackImage(image, RectInt{0, 0, kSize, kSize}, 0, 0));
    ExpectImage("gles-boot-textured-quad", pixels);
    std::vector<uint8_t> captured(pixels.size(), 0);
    Expect("the target is captured", device.CaptureScreenshot(RectInt{0, 0, kSize, kSize}, captured.data()));
    // Compared without tolerance: both paths read the same target, so rounding cannot explain a
    // difference.
    Expect("the capture equals the readback", captured == pixels);

    // Presented into a surface of the screen's size standing for the system colour buffer, read
    // with glReadPixels and written as the frame.
    RenderSurfaceHandle system =
        device.CreateRenderColorSurface(device.CreateTextureID(), kSize, kSize, 1, 1, 2, kFormatRGBA8, 0);
    Expect("the system buffer is made", system.IsValid());
    if (!system.IsValid())
        return;
    PresentDisplayTexture(device, target.object, system.object, nullptr);
    std::vector<uint8_t> presented(pixels.size(), 0);
    // The call takes no surface and reads the current target, so this also relies on the
    // presentation leaving the system buffer current.
    Expect("the presented frame is captured", device.CaptureScreenshot(RectInt{0, 0, kSize, kSize}, presented.data()));
    const std::string frame = ::testing::TempDir() + "gles-boot-presented-frame.png";
    std::string error;
    Expect("the presented frame is written", WritePNG(frame, kSize, kSize, presented, error));
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> topDown;
    Expect("the presented frame reads back", ReadPNG(frame, width, height, topDown) && width == kSize);
    // Stays zero when the file's size is wrong, because the loop's condition then copies no row.
    // For a good file, row 0 comes from file row 15, at byte 960.
    std::vector<uint8_t> bottomUp(topDown.size(), 0);
    for (int32_t y = 0; y < kSize && topDown.size() == pixels.size(); ++y)
        std::copy_n(topDown.begin() + (kSize - 1 - y) * kSize * 4, kSize * 4, bottomUp.begin() + y * kSize * 4);
    ExpectImage("gles-boot-presented", bottomUp);
    Expect("no GL error", device.GetCallLayer().CheckErrors("textured quad boot", "", 0));
    std::remove(frame.c_str());
    // The back buffer is bound again before the two surfaces are destroyed, so the device is not
    // left with a destroyed surface as its target.
    InitRenderTargetSetup(setup, device.GetBackBufferColorSurface().object, device.GetBackBufferDepthSurface().object);
    device.SetRenderTargets(setup);
    device.DestroyRenderSurface(system);
    device.DestroyRenderSurface(target);
}

// Runs in the child process and does not return: it ends with exit code 3 when an object is
// missing, and otherwise through ReportProblemsAndExit.
void BootTexturedScene()
{
    ScopedTemporaryDirectory folder;
    const std::vector<uint8_t> png = WriteTestPng(2, 2, CheckerPixels(), PNG_COLOR_TYPE_RGBA);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the bundle writer needs the image that the project names.
    std::ofstream(folder / "checker.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    BootBundleOnGLES(bundle);

    // The cast gives null when the boot chose another kind of device, which the check below
    // reports together with the missing objects.
    auto* device = dynamic_cast<GfxDeviceGLES*>(&GetGfxDevice());
    MeshRenderer* renderer = FindMeshRenderer();
    Material* material = FindLoadedObject<Material>("Textured");
    Texture2D* texture = FindLoadedObject<Texture2D>("Checker");
    if (device == nullptr || renderer == nullptr || material == nullptr || texture == nullptr)
    {
        std::fprintf(stderr, "problem: no GL ES device, mesh renderer, material or texture\n");
        std::_Exit(3);
    }
    Expect("linear colour space", GetActiveColorSpace() == kLinearColorSpace);
    Expect("the texture is uploaded", texture->IsUploaded());
    // Instance ids are compared to prove that the references written across files resolved to
    // these very objects, not merely to similar ones.
    Expect("the renderer's material is the written one", renderer->GetMaterial(0) == material->GetInstanceID());
    Expect("the material holds the written texture",
           material->GetTexture(FastPropertyName("_MainTex")) == texture->GetInstanceID());
    DrawAndPresent(*device, *renderer, *material);
    ReportProblemsAndExit(g_Problems, "textured quad boot checked");
}

TEST(VorunTexturedMeshBoot, TheScenesTexturedQuadDrawsReadsBackAndPresentsAsExpected)
{
    // In this style the child starts the test binary anew instead of continuing from a fork, so
    // the boot begins in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern wants the boot's line for the one-object scene first and the closing message as
    // the last output, so anything printed after it fails the test.
    EXPECT_EXIT(
        BootTexturedScene(), testing::ExitedWithCode(0),
        "vorun-player: first scene Assets/Scenes/Textured.vorun, 1 game objects\n.*textured quad boot checked\n$");
}
} // namespace VorunTexturedMeshBootTests

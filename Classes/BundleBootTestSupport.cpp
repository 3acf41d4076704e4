/*
 * Turns JSON project descriptions into bundles with the external data writer, boots them in this
 * process and judges the outcome. The text builders produce pieces of a description, the writing
 * helpers make the bundle, and the boot helpers either run the whole application for a number of
 * frames or stop once the first scene is loaded. Checks add to a shared list of problems instead
 * of stopping, and ReportProblemsAndExit turns that list into the exit status that RunSharingAHome
 * expects. Booting changes the main bundle, the runtime and sometimes standard output for the
 * whole process, with nothing put back.
 */
#include "Classes/BundleBootTestSupport.h"

#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Platform/UIKit/ShellClock.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <unistd.h>

// Only the writer's standard output is dropped, so its error messages still show. Status 2 keeps a
// bundle that could not be written apart from failed checks, which end with 3.
void WriteBundleOrExit(const std::string& description, const std::string& bundle)
{
    const std::string command =
        std::string(VORUN_DATA_WRITER).append(" ").append(description).append(" ").append(bundle).append(" >/dev/null");
    if (std::system(command.c_str()) != 0)
        std::_Exit(2);
}

std::string WriteProjectBundleOrExit(const ScopedTemporaryDirectory& folder, const std::string& project)
{
    const std::string description = folder / "project.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // writer, another process, opens it.
    std::ofstream(description) << project;
    const std::string bundle = folder / "bundle";
    WriteBundleOrExit(description, bundle);
    return bundle;
}

std::string WriteSampleSceneBundleOrExit(const ScopedTemporaryDirectory& folder, const std::string& options)
{
    return WriteSampleBundleOrExit(folder, "--sample-scene", options);
}

// The writer runs twice: first it writes the sample project into a folder, then WriteBundleOrExit
// turns that folder's project.json into the bundle. A failure of the first run ends the process
// before the second can start on a missing project.
std::string WriteSampleBundleOrExit(const ScopedTemporaryDirectory& folder, const std::string& sampleOption,
                                    const std::string& options)
{
    const std::string sample = folder / "sample";
    const std::string command = std::string(VORUN_DATA_WRITER)
                                    .append(" ")
                                    .append(sampleOption)
                                    .append(" ")
                                    .append(sample)
                                    .append(" ")
                                    .append(options)
                                    .append(" >/dev/null");
    if (std::system(command.c_str()) != 0)
        std::_Exit(2);
    const std::string bundle = folder / "bundle";
    WriteBundleOrExit(sample + "/project.json", bundle);
    return bundle;
}

BundleFramesRun RunBundleFramesOnGLES(const std::string& bundle, const std::string& pngFolder, int64_t frameLimit,
                                      const std::function<void(VorunAppController&)>& prepare,
                                      const std::vector<ShellEvent>& events)
{
    SetMainBundlePath(bundle);
    // 80 x 120 points at scale 2 give the 160 x 240 pixels that ReadLastFrame insists on; change
    // them together.
    UIScreen::MainScreen().widthPoints = 80.0f;
    UIScreen::MainScreen().heightPoints = 120.0f;
    UIScreen::MainScreen().scale = 2.0f;
    static const char* const s_Arguments[] = {"vorun-player", "-force-gfx-direct"};
    VorunInitRuntime(2, s_Arguments);
    RegisterGfxDeviceGLES();

    // Declared before the application that is built on it, so it is destroyed after it.
    ScriptedShellClock clock;
    UIApplication application(clock);
    application.SetEvents(events);
    VorunAppController controller;
    controller.SetPngOutputFolder(pngFolder);
    controller.SetFrameLimit(frameLimit);
    // An empty function would throw when called. The hook comes after the folder and the limit are
    // set, so it can still replace either.
    if (prepare)
        prepare(controller);
    BundleFramesRun run;
    // The result of Run and the player's exit status are kept apart, so a caller can check both.
    run.succeeded = application.Run(controller) == 0;
    run.framesPresented = controller.GetFramesPresented();
    run.exitStatus = controller.GetExitStatus();
    return run;
}

// A failed run or a wrong frame count is only noted and the image is still read, so a true result
// can come with new problems; callers must check the list too. The limit must be at least 2 for a
// frame to exist.
bool ReadLastFrame(const BundleFramesRun& run, const std::string& pngFolder, int64_t frameLimit, std::string& path,
                   std::vector<uint8_t>& pixels, std::vector<std::string>& problems)
{
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    if (run.framesPresented != frameLimit - 1)
        problems.push_back("presented " + std::to_string(run.framesPresented) + " frames, not " +
                           std::to_string(frameLimit - 1));
    char name[32];
    // With a limit of 3, two frames are presented, numbered 0 and 1, so the last is
    // frame-000001.png. The problem text below names that same image by the limit, as frame 3.
    std::snprintf(name, sizeof(name), "/frame-%06lld.png", static_cast<long long>(frameLimit - 2));
    path = pngFolder + name;
    uint32_t width = 0;
    uint32_t height = 0;
    if (ReadPNG(path, width, height, pixels) && width == 160 && height == 240)
        return true;
    problems.push_back("frame " + std::to_string(frameLimit) + " is not a 160 x 240 PNG");
    return false;
}

bool ReadThirdFrame(const BundleFramesRun& run, const std::string& pngFolder, std::string& path,
                    std::vector<uint8_t>& pixels, std::vector<std::string>& problems)
{
    return ReadLastFrame(run, pngFolder, 3, path, pixels, problems);
}

// Returns the two entries separated by a comma but without the enclosing array, which the caller
// supplies. Both carry the same program, so the picture is the same whichever variant is chosen.
std::string ForwardBaseVariantsJson(const std::string& fields, const std::string& program)
{
    // Newlines are the only characters escaped here, so the program must hold no quotes,
    // backslashes or tabs.
    std::string quoted;
    for (const char c : program)
        quoted += c == '\n' ? std::string("\\n") : std::string(1, c);
    std::string variants;
    for (const char* keywords : {"[]", R"(["DIRECTIONAL"])"})
        variants += (variants.empty() ? "" : ", ") + std::string(R"({"keywords": )") + keywords + ", " + fields +
                    R"(, "glsl": ")" + quoted + R"("})";
    return variants;
}

std::string UnlitColorVariantsJson()
{
    // One source serves both stages, picked by the VERTEX and FRAGMENT macros. GLSL wants #version
    // before everything else, so the text starts right at the opening of the raw string.
    const std::string program = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_MatrixVP;
in highp vec3 in_POSITION0;
void main() { gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0)); }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = _Color; }
#endif
)";
    return ForwardBaseVariantsJson(
        R"("channels": [[0, 0]], "sourceMap": 1, "parameters": [{"name": "_Color", "index": 0}])", program);
}

// Rounding leaves values such as -8.7e-08 where a sine should be 0; these become a plain 0, as
// does negative zero. 0.123456 becomes 0.12346. The value must be finite, since JSON has no form
// for infinity or NaN.
std::string JsonNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.5g", double(std::fabs(value) < 1e-6f ? 0.0f : value));
    return text;
}

std::string Ref(int id) { return "{\"ref\": " + std::to_string(id) + "}"; }

// Two sets of ids meet here: a bare {"ref": 3} is the scene's own camera, while ref 3 with the
// file sharedassets0.assets is the script. Names are inserted unescaped, so they must hold no
// quotes. The text before `scripts` ends in a comma, so at least one script is needed, and the
// behaviour refers to asset 3.
std::string ScriptedMeshProjectJson(const char* scene, const char* name, float clearGrey, const char* shader,
                                    const std::vector<std::pair<std::string, int>>& assemblies,
                                    const std::string& scripts, const std::vector<int>& preloaded)
{
    std::string names = R"("VorunEngine.dll", "VorunEngine.CoreModule.dll")";
    std::string types = "0, 2";
    // Names and types are parallel lists matched by position, so both must grow together: a pair
    // {"A.dll", 1} makes the types "0, 2, 1".
    for (const auto& [assembly, type] : assemblies)
    {
        names += ", \"" + assembly + "\"";
        types += ", " + std::to_string(type);
    }
    // The renderer has no material that would lead to the shader, so the shader heads the preload
    // list. Further ids bring their own leading comma, so an empty `preloaded` still gives valid
    // JSON.
    std::string preloads = R"({"file": "sharedassets0.assets", "ref": 2})";
    for (int id : preloaded)
        preloads += R"(, {"file": "sharedassets0.assets", "ref": )" + std::to_string(id) + "}";
    const std::string grey = std::to_string(clearGrey);
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "ScriptMapper", "fields": {"m_Shaders": {"m_ObjectToName": [
      {"first": {"file": "sharedassets0.assets", "ref": 2}, "second": ")json" +
           std::string(shader) + R"json("}]}}},
    {"class": "MonoManager", "fields": {"m_AssemblyNames": [)json" +
           names + R"json(], "m_AssemblyTypes": [)json" + types + R"json(]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/)json" +
           scene + R"json(.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1},
        "m_LocalPosition": {"x": 0, "y": 0, "z": -5}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": )json" +
           grey + R"json(, "g": )json" + grey + R"json(, "b": )json" + grey + R"json(, "a": 1},
        "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false, "near clip plane": 0.3, "far clip plane": 100}},
      {"class": "GameObject", "id": 4, "fields": {"m_Name": ")json" +
           name + R"json(", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 5}}, {"component": {"ref": 6}}, {"component": {"ref": 7}},
                        {"component": {"ref": 8}}]}},
      {"class": "Transform", "id": 5, "fields": {"m_GameObject": {"ref": 4}}},
      {"class": "MeshFilter", "id": 6, "fields": {"m_GameObject": {"ref": 4}}},
      {"class": "MeshRenderer", "id": 7, "fields": {"m_GameObject": {"ref": 4}, "m_Enabled": true,
        "m_CastShadows": 0, "m_ReceiveShadows": 0}},
      {"class": "MonoBehaviour", "id": 8, "fields": {"m_GameObject": {"ref": 4}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 3}}},
      {"class": "PreloadData", "id": 9, "fields": {"m_Name": "Preloaded assets", "m_Assets": [)json" +
           preloads + R"json(]}}
    ],
    "assets": [
      {"class": "Shader", "id": 2, "shader": {"name": ")json" +
           shader + R"json(", "platforms": [9],
        "properties": [{"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]}],
        "subShaders": [{"tags": {"RenderType": "Opaque"}, "passes": [{"name": "FORWARD",
          "tags": {"LIGHTMODE": "FORWARDBASE"}, "state": {"zTest": 4, "zWrite": 1, "cull": 0, "colorMask": 15},
          "variants": [)json" +
           UnlitColorVariantsJson() + R"json(]}]}]}},
      )json" +
           scripts +
           R"json(
    ]
  }]
})json";
}

// to_string takes the bytes as integers, so 255 prints as "255" and not as a character. Alpha is
// left out.
std::string RgbText(const uint8_t* rgba)
{
    return std::to_string(rgba[0]) + ", " + std::to_string(rgba[1]) + ", " + std::to_string(rgba[2]);
}

// Returns four objects separated by commas, with none at the end, so the caller joins several
// results itself. With id 10 the parts are 11, 12 and 13, and the next object can start at 14. The
// game object lists its parts, and each part refers back to it through `ref`.
std::string RendererObjectsJson(int id, const char* name, const std::string& position, const std::string& rotation,
                                float scale, int mesh, int material, int lightProbeUsage)
{
    const std::string ref = R"({"ref": )" + std::to_string(id) + "}";
    const std::string s = JsonNumber(scale);
    return R"({"class": "GameObject", "id": )" + std::to_string(id) + R"(, "fields": {"m_Name": ")" + name +
           R"(", "m_IsActive": true, "m_Component": [{"component": {"ref": )" + std::to_string(id + 1) +
           R"(}}, {"component": {"ref": )" + std::to_string(id + 2) + R"(}}, {"component": {"ref": )" +
           std::to_string(id + 3) + R"(}}]}},
      {"class": "Transform", "id": )" +
           std::to_string(id + 1) + R"(, "fields": {"m_GameObject": )" + ref + R"(, "m_LocalPosition": )" + position +
           R"(, "m_LocalRotation": )" + rotation + R"(, "m_LocalScale": {"x": )" + s + R"(, "y": )" + s + R"(, "z": )" +
           s + R"(}}},
      {"class": "MeshFilter", "id": )" +
           std::to_string(id + 2) + R"(, "fields": {"m_GameObject": )" + ref +
           R"(, "m_Mesh": {"file": "sharedassets0.assets", "ref": )" + std::to_string(mesh) + R"(}}},
      {"class": "MeshRenderer", "id": )" +
           std::to_string(id + 3) + R"(, "fields": {"m_GameObject": )" + ref +
           R"(, "m_Enabled": true, "m_CastShadows": 0, "m_ReceiveShadows": 0, "m_LightProbeUsage": )" +
           std::to_string(lightProbeUsage) + R"(, "m_Materials": [{"file": "sharedassets0.assets", "ref": )" +
           std::to_string(material) + "}]}}";
}

// A grid of 17 rings by 25 columns, 425 vertices. The last column repeats the positions of the
// first, so the triangles need no wrap-around. At each pole a whole ring falls on one point, which
// leaves half the triangles there without area.
std::string SphereMeshJson()
{
    constexpr int kSegments = 24;
    constexpr int kRings = 16;
    std::string vertices;
    std::string normals;
    for (int ring = 0; ring <= kRings; ++ring)
    {
        const float theta = 3.14159265f * float(ring) / float(kRings);
        for (int segment = 0; segment <= kSegments; ++segment)
        {
            const float phi = 6.28318531f * float(segment) / float(kSegments);
            // On a unit sphere the position is also the normal; the vertices are the same point at
            // half size.
            const float x = std::sin(theta) * std::cos(phi), y = std::cos(theta), z = std::sin(theta) * std::sin(phi);
            // Taken before either list grows. Both gain one entry per step, so one separator suits
            // both.
            const std::string sep = vertices.empty() ? "" : ", ";
            vertices +=
                sep + "[" + JsonNumber(0.5f * x) + ", " + JsonNumber(0.5f * y) + ", " + JsonNumber(0.5f * z) + "]";
            normals += sep + "[" + JsonNumber(x) + ", " + JsonNumber(y) + ", " + JsonNumber(z) + "]";
        }
    }
    std::string indices;
    for (int ring = 0; ring < kRings; ++ring)
    {
        for (int segment = 0; segment < kSegments; ++segment)
        {
            // b lies one ring below a. For ring 1, segment 2, a is 27 and b is 52, giving
            // triangles 27, 28, 52 and 52, 28, 53. Both wind the same way, which matters to a
            // shader that culls one side. The highest index is 424, the last vertex.
            const int a = ring * (kSegments + 1) + segment, b = a + kSegments + 1;
            for (const int i : {a, a + 1, b, b, a + 1, b + 1})
                indices += (indices.empty() ? "" : ", ") + std::to_string(i);
        }
    }
    return R"({"vertices": [)" + vertices + R"(], "normals": [)" + normals + R"(], "subMeshes": [{"indices": [)" +
           indices + "]}]}";
}

std::string ProbeLightingShaderJson()
{
    // Multiplying the normal from the left by the world-to-object matrix applies the inverse
    // transpose, which keeps it perpendicular under uneven scale; its w of 0 drops the
    // translation. In the fragment stage b holds xy, yz, zz and zx. For a normal straight up, (0,
    // 1, 0), b is all zero and red comes to vorun_SHAr.y + vorun_SHAr.w - vorun_SHC.r, with
    // negative results clamped to 0.
    const std::string program = R"(#version 300 es
#ifdef VERTEX
uniform highp mat4 vorun_ObjectToWorld;
uniform highp mat4 vorun_WorldToObject;
uniform highp mat4 vorun_MatrixVP;
in highp vec3 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 vs_NORMAL;
void main()
{
    vs_NORMAL = normalize((vec4(in_NORMAL0, 0.0) * vorun_WorldToObject).xyz);
    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0, 1.0));
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 vorun_SHAr;
uniform mediump vec4 vorun_SHAg;
uniform mediump vec4 vorun_SHAb;
uniform mediump vec4 vorun_SHBr;
uniform mediump vec4 vorun_SHBg;
uniform mediump vec4 vorun_SHBb;
uniform mediump vec4 vorun_SHC;
in mediump vec3 vs_NORMAL;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 n = vec4(normalize(vs_NORMAL), 1.0);
    mediump vec3 sh = vec3(dot(vorun_SHAr, n), dot(vorun_SHAg, n), dot(vorun_SHAb, n));
    mediump vec4 b = n.xyzz * n.yzzx;
    sh += vec3(dot(vorun_SHBr, b), dot(vorun_SHBg, b), dot(vorun_SHBb, b));
    sh += vorun_SHC.rgb * (n.x * n.x - n.y * n.y);
    SV_Target0 = vec4(max(sh, vec3(0.0)), 1.0);
}
#endif
)";
    // The program reads a normal as well as a position, so it lists two channel pairs where the
    // unlit one lists one.
    const std::string variants = ForwardBaseVariantsJson(R"("channels": [[0, 0], [1, 1]], "sourceMap": 3)", program);
    return R"({"name": "Test/Probe Lighting", "platforms": [9], "subShaders": [{"tags": {"RenderType": "Opaque"},
      "passes": [{"name": "FORWARD", "tags": {"LIGHTMODE": "FORWARDBASE"},
                  "state": {"zTest": 4, "zWrite": 1, "cull": 2, "colorMask": 15}, "variants": [)" +
           variants + "]}]}]}";
}

void StartRuntimeForBundle(const std::string& bundle)
{
    // A death test matches only standard error. Redirecting the descriptor itself catches all
    // later writes to standard output, and doing it first includes the runtime's starting lines.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    SetMainBundlePath(bundle);
    // The runtime keeps the arguments, as main's live for the whole run.
    static const char* const s_Arguments[] = {"vorun-player", "-force-gfx-direct"};
    VorunInitRuntime(2, s_Arguments);
}

// Unlike RunBundleFramesOnGLES, this creates no application or controller: control returns with
// the first scene loaded, and the caller drives whatever follows. The device is registered before
// the graphics start, so that it is known by then.
void BootBundleOnGLES(const std::string& bundle)
{
    StartRuntimeForBundle(bundle);
    RegisterGfxDeviceGLES();
    VorunInitApplicationNoGraphics(bundle.c_str());
    VorunInitApplicationGraphics();
    VorunLoadApplication();
}

// Writes into the shared capabilities and leaves the other fields alone, so call it after whatever
// fills them and before the code that reads them.
void FillOpenGLES3Caps()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.glLevel = 2;
    caps.glMajorVersion = 3;
    caps.glMinorVersion = 0;
}

// The closing line is printed even when there are problems, so only the status tells success. It
// comes last because RunSharingAHome matches it at the very end of the output.
void ReportProblemsAndExit(const std::vector<std::string>& problems, const char* closingLine)
{
    for (const std::string& problem : problems)
        std::fprintf(stderr, "problem: %s\n", problem.c_str());
    std::fprintf(stderr, "%s\n", closingLine);
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers, so the runtime is not torn down and can print
    // nothing after the closing line.
    std::_Exit(problems.empty() ? 0 : 3);
}

void RunSharingAHome(const char* variable, const std::vector<SharedHomeRun>& runs)
{
    // In this style the child starts the test program afresh and comes through this function
    // again, passing over the earlier runs without executing them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<ScopedTemporaryDirectory> home;
    // Only the parent finds the variable unset and makes the folder. A child inherits the
    // variable, so it uses the parent's folder and has none of its own to delete.
    if (std::getenv(variable) == nullptr)
    {
        home.emplace();
        setenv(variable, home->Path().c_str(), 1);
    }
    const std::string shared = std::getenv(variable);
    // The runs go one after another, so each finds what the earlier ones left in the home. The
    // closing line is used as a regular expression, so its special characters count as such, and
    // the "\n$" rejects any output after it.
    for (const SharedHomeRun& run : runs)
        EXPECT_EXIT(run.run(shared), testing::ExitedWithCode(0), std::string(run.closingLine) + "\n$");
    // Only the call that set the variable clears it, so the next series gets a fresh folder while
    // a value set from outside stays.
    if (home.has_value())
        unsetenv(variable);
}

// The zero vector lets the caller's remaining checks go on; only the added problem tells it from a
// real zero. The result is a copy, so later changes on the device do not show in it.
Vector4f GetBuiltinVectorOrProblem(const char* name, std::vector<std::string>& problems)
{
    int32_t index = -1;
    if (!FindBuiltinVector(name, index))
    {
        problems.push_back(std::string("no built-in ") + name);
        return Vector4f(0, 0, 0, 0);
    }
    return GetGfxDevice().GetBuiltinParamValuesForWrite().vectors[index];
}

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

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

void WriteBundleOrExit(const std::string& description, const std::string& bundle)
{
    const std::string command = std::string(VORUN_DATA_WRITER) + " " + description + " " + bundle + " >/dev/null";
    if (std::system(command.c_str()) != 0)
        std::_Exit(2);
}

std::string WriteProjectBundleOrExit(const ScopedTemporaryDirectory& folder, const std::string& project)
{
    const std::string description = folder / "project.json";
    std::ofstream(description) << project;
    const std::string bundle = folder / "bundle";
    WriteBundleOrExit(description, bundle);
    return bundle;
}

std::string WriteSampleSceneBundleOrExit(const ScopedTemporaryDirectory& folder, const std::string& options)
{
    const std::string sample = folder / "sample";
    const std::string command =
        std::string(VORUN_DATA_WRITER) + " --sample-scene " + sample + " " + options + " >/dev/null";
    if (std::system(command.c_str()) != 0)
        std::_Exit(2);
    const std::string bundle = folder / "bundle";
    WriteBundleOrExit(sample + "/project.json", bundle);
    return bundle;
}

BundleFramesRun RunBundleFramesOnGLES(const std::string& bundle, const std::string& pngFolder, int64_t frameLimit,
                                      const std::function<void(VorunAppController&)>& prepare)
{
    SetMainBundlePath(bundle);
    UIScreen::MainScreen().widthPoints = 80.0f;
    UIScreen::MainScreen().heightPoints = 120.0f;
    UIScreen::MainScreen().scale = 2.0f;
    static const char* const s_Arguments[] = {"vorun-player", "-force-gfx-direct"};
    VorunInitRuntime(2, s_Arguments);
    RegisterGfxDeviceGLES();

    ScriptedShellClock clock;
    UIApplication application(clock);
    VorunAppController controller;
    controller.SetPngOutputFolder(pngFolder);
    controller.SetFrameLimit(frameLimit);
    if (prepare)
        prepare(controller);
    BundleFramesRun run;
    run.succeeded = application.Run(controller) == 0;
    run.framesPresented = controller.GetFramesPresented();
    run.exitStatus = controller.GetExitStatus();
    return run;
}

bool ReadThirdFrame(const BundleFramesRun& run, const std::string& pngFolder, std::string& path,
                    std::vector<uint8_t>& pixels, std::vector<std::string>& problems)
{
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    if (run.framesPresented != 2)
        problems.push_back("presented " + std::to_string(run.framesPresented) + " frames, not 2");
    path = pngFolder + "/frame-000001.png";
    uint32_t width = 0;
    uint32_t height = 0;
    if (ReadPNG(path, width, height, pixels) && width == 160 && height == 240)
        return true;
    problems.push_back("the third frame is not a 160 x 240 PNG");
    return false;
}

std::string ForwardBaseVariantsJson(const std::string& fields, const std::string& program)
{
    std::string quoted;
    for (const char c : program)
        quoted += c == '\n' ? std::string("\\n") : std::string(1, c);
    std::string variants;
    for (const char* keywords : {"[]", R"(["DIRECTIONAL"])"})
        variants += (variants.empty() ? "" : ", ") + std::string(R"({"keywords": )") + keywords + ", " + fields +
                    R"(, "glsl": ")" + quoted + R"("})";
    return variants;
}

void StartRuntimeForBundle(const std::string& bundle)
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
    SetMainBundlePath(bundle);
    // The runtime keeps the arguments, as main's live for the whole run.
    static const char* const s_Arguments[] = {"vorun-player", "-force-gfx-direct"};
    VorunInitRuntime(2, s_Arguments);
}

void BootBundleOnGLES(const std::string& bundle)
{
    StartRuntimeForBundle(bundle);
    RegisterGfxDeviceGLES();
    VorunInitApplicationNoGraphics(bundle.c_str());
    VorunInitApplicationGraphics();
    VorunLoadApplication();
}

void FillOpenGLES3Caps()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.glLevel = 2;
    caps.glMajorVersion = 3;
    caps.glMinorVersion = 0;
}

void ReportProblemsAndExit(const std::vector<std::string>& problems, const char* closingLine)
{
    for (const std::string& problem : problems)
        std::fprintf(stderr, "problem: %s\n", problem.c_str());
    std::fprintf(stderr, "%s\n", closingLine);
    std::fflush(stderr);
    std::_Exit(problems.empty() ? 0 : 3);
}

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

/*
 * Builds a throwaway bundle in a temporary folder, boots the application from it and shuts it down
 * again. The calls go in this order: WriteBenchmarkBundle, Boot, the caller's own turns through
 * Loop and Controller, Terminate, RemoveBenchmarkBundle. Boot creates the parts that Loop,
 * Controller and Terminate dereference, so none of those three may run before it.
 */
#include "Benchmarks/BundleShell.h"

#include "Classes/ShellProcess.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string WriteBenchmarkBundle(const std::string& description)
{
    char folder[] = "/tmp/vorun-benchmark-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return {};
    const std::string path = std::string(folder) + "/project.json";
    // The unnamed stream closes at the end of this statement, so the description is on disk before
    // the writer command reads it.
    std::ofstream(path) << description;
    const std::string bundle = std::string(folder) + "/bundle";
    const std::string command = std::string(VORUN_DATA_WRITER) + " " + path + " " + bundle + " >/dev/null";
    return std::system(command.c_str()) == 0 ? bundle : std::string();
}

void RemoveBenchmarkBundle(const std::string& bundle)
{
    // The bundle sits one level inside its temporary folder, so removing the parent takes
    // project.json along with it.
    std::filesystem::remove_all(std::filesystem::path(bundle).parent_path());
}

struct BundleShell::Parts
{
    // Declared first because the application is constructed from it; members are destroyed in
    // reverse, so the clock also outlives the application.
    ScriptedShellClock clock;
    UIApplication application{clock};
    VorunAppController controller;
};

BundleShell::BundleShell() = default;
BundleShell::~BundleShell() = default;

bool BundleShell::Boot(const std::string& bundle, const char* programName, float widthPoints, float heightPoints,
                       float scale)
{
    SetMainBundlePath(bundle);
    UIScreen::MainScreen().widthPoints = widthPoints;
    UIScreen::MainScreen().heightPoints = heightPoints;
    UIScreen::MainScreen().scale = scale;
    const char* arguments[] = {programName, "-force-gfx-direct"};
    VorunInitRuntime(2, arguments);
    RegisterGfxDeviceGLES();

    m_Parts = std::make_unique<Parts>();
    VorunAppController& controller = m_Parts->controller;
    controller.DidFinishLaunching();
    controller.DidBecomeActive();
    // At most 60 turns are run, stopping early once a display link exists and no first scene load
    // is pending.
    for (int turn = 0; turn < 60 && (controller.GetDisplayLink() == nullptr || GetFirstSceneLoad() != nullptr); ++turn)
        Loop().RunOneTurn();
    if (controller.GetDisplayLink() == nullptr || GetFirstSceneLoad() != nullptr)
    {
        std::fprintf(stderr, "the shell did not start its frames\n");
        return false;
    }
    return true;
}

void BundleShell::Terminate()
{
    GetGfxDevice().InvalidateState();
    m_Parts->controller.WillTerminate();
}

RunLoop& BundleShell::Loop() { return m_Parts->application.MainRunLoop(); }
VorunAppController& BundleShell::Controller() { return m_Parts->controller; }

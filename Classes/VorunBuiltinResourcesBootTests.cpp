// The sample scene booted as the player runs it, with the built-in resource file the data writer
// writes into every bundle: the run logs no error or warning, the error shader is the one stored
// in "vorun default resources", and every built-in resource the writer writes resolves by class
// and name. The boot runs in a child process (a death test) that reports on standard error.
#include "Classes/BundleBootTestSupport.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace VorunBuiltinResourcesBootTests
{
// Class and name of every resource the writer puts into the file.
constexpr const char* kWrittenResources[][2] = {
    {"Shader", "Internal-ErrorShader.shader"},
    {"Shader", "Internal-Clear.shader"},
    {"Shader", "Internal-Colored.shader"},
    {"Shader", "Font.shader"},
    {"Texture2D", "Soft.psd"},
    {"Mesh", "Cube.fbx"},
    {"Mesh", "New-Cylinder.fbx"},
    {"Mesh", "New-Sphere.fbx"},
    {"Mesh", "New-Capsule.fbx"},
    {"Mesh", "New-Plane.fbx"},
    {"Mesh", "Quad.fbx"},
    {"Mesh", "icosphere.fbx"},
    {"Mesh", "icosahedron.fbx"},
    {"Mesh", "pyramid.fbx"},
    {"Mesh", "Sphere.fbx"},
    {"Mesh", "Cylinder.fbx"},
    {"Mesh", "Plane.fbx"},
    {"Mesh", "Capsule.fbx"},
    {"Texture2D", "EscToExit_back.png"},
    {"Texture2D", "EscToExit_text.png"},
    {"Texture2D", "WarningSign.psd"},
    {"Texture2D", "VorunSplash-cube.png"},
    {"Sprite", "VorunSplash-cube.png"},
    {"Texture2D", "VR/VorunSplash-HolographicTrackingLoss.png"},
};

std::vector<std::string> g_Problems;
bool g_Looked = false;

// While the scene is still loaded, before the engine's clean-up.
void LookAtTheBuiltinResources()
{
    g_Looked = true;
    const Shader* error = Shader::GetErrorShader();
    const InstanceID stored =
        GetPersistentManager()->InstanceIDForPathAndLocalID("Library/vorun default resources", 17);
    if (error == nullptr)
        g_Problems.push_back("there is no error shader");
    else if (error->GetInstanceID() != stored)
        g_Problems.push_back("the error shader is not the resource file's object 17");
    else if (std::string(error->GetName()) != "Hidden/InternalErrorShader")
        g_Problems.push_back(std::string("the error shader is named ") + error->GetName());
    for (const auto& [className, name] : kWrittenResources)
    {
        if (GetBuiltinResourceManager().GetResource(RuntimeType::FindTypeByName(className), name) == nullptr)
            g_Problems.push_back(std::string(name) + " as " + className + " is not found");
    }
}

void BootTheSampleSceneAndLook()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteSampleSceneBundleOrExit(folder);
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    // Everything from the runtime's start on.
    LogCapture log(LogCapture::kKeepConsole);
    GlobalCallbacks::Get().beforePlayerCleanup.Register(&LookAtTheBuiltinResources);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), 3);
    if (!run.succeeded)
        g_Problems.push_back("the run ended with a failure");
    if (!g_Looked)
        g_Problems.push_back("the player did not reach its clean-up");
    for (const CapturedLogEntry& entry : log.GetEntries())
    {
        if (entry.type != kLogTypeLog)
            g_Problems.push_back("logged (type " + std::to_string(entry.type) + "): " + entry.message);
    }
    ReportProblemsAndExit(g_Problems, "built-in resources checked");
}

TEST(VorunBuiltinResourcesBoot, TheSampleSceneRunsWithoutErrorsOrWarningsOnTheStoredBuiltinResources)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(BootTheSampleSceneAndLook(), testing::ExitedWithCode(0), "built-in resources checked\n$");
}
} // namespace VorunBuiltinResourcesBootTests

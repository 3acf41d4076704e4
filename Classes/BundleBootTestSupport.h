#pragma once
// Test-only: what the boot tests of written bundles share. Each boot runs in a child process (a
// death test) that reports on standard error and ends with its own status; these helpers end
// that process with status 2 when the bundle cannot be written.
#include "Platform/UIKit/ShellEventScript.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class VorunAppController;

// Writes the description file as a bundle with the data writer.
void WriteBundleOrExit(const std::string& description, const std::string& bundle);
// Writes the project text into the folder and the bundle "bundle" beside it; returns the bundle.
std::string WriteProjectBundleOrExit(const ScopedTemporaryDirectory& folder, const std::string& project);
// Writes the data writer's sample scene (with the options after its folder, e.g. "--splash") into
// the folder's "sample" and its bundle "bundle" beside it; returns the bundle.
std::string WriteSampleSceneBundleOrExit(const ScopedTemporaryDirectory& folder, const std::string& options = "");
// The same for the writer's sample of that option ("--sample-scene", "--sample-ui").
std::string WriteSampleBundleOrExit(const ScopedTemporaryDirectory& folder, const std::string& sampleOption,
                                    const std::string& options = "");
// Boots the bundle through the application controller as the player does, on a screen of 80 x 120
// points at scale 2, on the OpenGL ES device and the scripted clock, each presented frame written
// into the PNG folder, until the frame limit; `prepare` sees the controller before the run, and the
// scripted events (ShellEventScript.h) reach the application at their times.
struct BundleFramesRun
{
    bool succeeded = false;
    int64_t framesPresented = 0;
    // The player's exit status (VorunAppController::GetExitStatus).
    int exitStatus = 0;
};
BundleFramesRun RunBundleFramesOnGLES(const std::string& bundle, const std::string& pngFolder, int64_t frameLimit,
                                      const std::function<void(VorunAppController&)>& prepare = {},
                                      const std::vector<ShellEvent>& events = {});
// Adds the run's problems (a failure, not frameLimit - 1 frames presented), then reads the last
// presented frame, "frame-NNNNNN.png" of the PNG folder numbered from 0, into path and RGBA
// pixels; false, with a problem, when it is not a 160 x 240 PNG.
bool ReadLastFrame(const BundleFramesRun& run, const std::string& pngFolder, int64_t frameLimit, std::string& path,
                   std::vector<uint8_t>& pixels, std::vector<std::string>& problems);
// ReadLastFrame of a run of three frames: the third frame, "frame-000001.png".
bool ReadThirdFrame(const BundleFramesRun& run, const std::string& pngFolder, std::string& path,
                    std::vector<uint8_t>& pixels, std::vector<std::string>& problems);
// The log goes to standard error, the bundle becomes the main bundle and the runtime starts
// with direct device calls.
void StartRuntimeForBundle(const std::string& bundle);
// Starts the runtime for the bundle, then launches, starts the graphics on the GL ES device and
// loads the first scene, as the shell does. The bundle's path must outlive the run.
void BootBundleOnGLES(const std::string& bundle);
// The variants of a forward base pass in a shader description, without and with a directional
// light: each the fields given (channels, source map, parameters) and the GLSL program as a JSON
// string.
std::string ForwardBaseVariantsJson(const std::string& fields, const std::string& program);
// ForwardBaseVariantsJson of an unlit program that draws `_Color` (parameter 0) over the mesh's
// positions.
std::string UnlitColorVariantsJson();
// A number as description text: five significant digits, tiny values as 0.
std::string JsonNumber(float value);
// A reference to the description's object of that id: {"ref": id}.
std::string Ref(int id);
// A game object with a transform, a mesh filter and a mesh renderer (ids id to id + 3) in the
// description's "objects" form: position and rotation as JSON objects, a uniform scale, the mesh
// and material by id in "sharedassets0.assets", and the renderer's light-probe usage.
std::string RendererObjectsJson(int id, const char* name, const std::string& position, const std::string& rotation,
                                float scale, int mesh, int material, int lightProbeUsage);
// A project of one scene "Assets/Scenes/<scene>.vorun": a camera 5 units before the origin looking
// along +z, cleared to the grey level (0 to 1), and a game object `name` with a transform at the
// origin, an empty mesh filter, a mesh renderer without materials and the behaviour of script
// asset 3. Asset 2 is the opaque shader `shader` of UnlitColorVariantsJson, culling nothing, found
// by name through the script mapper and preloaded with the `preloaded` asset ids; `scripts` are the
// MonoScript assets (JSON objects, ids 3 on). The script manager loads VorunEngine.dll,
// VorunEngine.CoreModule.dll, then the assemblies given with their types.
std::string ScriptedMeshProjectJson(const char* scene, const char* name, float clearGrey, const char* shader,
                                    const std::vector<std::pair<std::string, int>>& assemblies,
                                    const std::string& scripts, const std::vector<int>& preloaded);
// A frame pixel's red, green and blue as "r, g, b".
std::string RgbText(const uint8_t* rgba);
// A sphere of radius 0.5 in the description's "mesh" form: positions, normals, triangles.
std::string SphereMeshJson();
// The shader "Test/Probe Lighting": its forward base pass shows only the spherical harmonics of
// the object's normal that the light probes give.
std::string ProbeLightingShaderJson();
// The recording device reports no GL version: OpenGL ES 3.0 at level 2 is filled in.
void FillOpenGLES3Caps();
// The main device's built-in vector of that name; zero, with a problem added, when there is none.
Vector4f GetBuiltinVectorOrProblem(const char* name, std::vector<std::string>& problems);
// Prints each problem and the closing line, then ends the process: 0 without problems, else 3.
[[noreturn]] void ReportProblemsAndExit(const std::vector<std::string>& problems, const char* closingLine);
// A run of a series, in its own child process (a death test): it passes when it ends with its
// closing line (ReportProblemsAndExit) and status 0.
struct SharedHomeRun
{
    void (*run)(const std::string& home);
    const char* closingLine;
};
// Each run in order, all with one home folder that the parent makes and hands to the children in
// the environment variable (each child runs the test's body again up to its own run).
void RunSharingAHome(const char* variable, const std::vector<SharedHomeRun>& runs);

// The loaded object of the class with that name, or null.
template <typename T> T* FindLoadedObject(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(T::GetClassType(), objects, false);
    for (Object* object : objects)
    {
        if (std::strcmp(static_cast<T*>(object)->GetName(), name) == 0)
            return static_cast<T*>(object);
    }
    return nullptr;
}

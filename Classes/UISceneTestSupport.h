#pragma once
// Test-only: written UI scenes for the boot tests: an overlay canvas before a camera and the
// elements under it, described for the data writer.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Where a rect transform hangs in its parent: anchors and pivot as fractions of the rectangles.
struct UIAnchoring
{
    float minX = 0.5f, minY = 0.5f, maxX = 0.5f, maxY = 0.5f;
    float pivotX = 0.5f, pivotY = 0.5f;
};

// A UI element: a game object with a rect transform, by default centred on its parent's centre, at
// (x, y) from its anchor with the size delta (width, height), then a canvas renderer and the
// behaviours given (their fields after "m_Script"). Ids: the object `id`, its transform id + 1,
// the renderer id + 2, the behaviours id + 3 onwards.
struct UIElement
{
    int id;
    const char* name;
    int parentTransform;
    std::vector<int> childTransforms;
    float x, y, width, height;
    // Each behaviour: the script's asset id and its fields as JSON members.
    std::vector<std::pair<int, std::string>> behaviours;
    UIAnchoring anchoring = {};
    bool active = true;

    std::string Json() const;
};

// What a project adds to the UI scene: managers (JSON members after the UI's, each with a leading
// comma), the global assets (a leading comma and a "globalAssets" member), assemblies the script
// manager loads after the UI's, behaviours on the canvas's object (ids 4 onwards, as an element's)
// and scene objects outside the canvas (each with a leading comma). The camera can carry the
// main camera's tag and a farther clip plane, for scripts that hang objects before the main camera.
struct UIProjectExtras
{
    std::string managers;
    std::string globalAssets;
    std::vector<std::string> assemblies;
    std::vector<std::pair<int, std::string>> canvasBehaviours;
    std::string objects;
    bool mainCameraTag = false;
    float farClipPlane = 100.0f;
};

// A project with the camera and an overlay canvas (transform 2) holding the elements whose
// transforms are the canvas's children; the assets follow the scripts.
std::string UIProject(const std::vector<int>& canvasChildren, const std::vector<UIElement>& elements,
                      const std::string& assets, const UIProjectExtras& extras = {});

// "m_Color" of an opaque colour as a JSON member.
std::string ColorField(float r, float g, float b);
// A MonoScript entry of the class, with a leading comma.
std::string MonoScriptJson(int id, const char* name, const char* nameSpace, const char* assembly);

// The rich-text package's settings (id 40) naming its default font asset (id 10, and 11 to 13 its
// atlas, material and shader), which the writer converts from DejaVu Sans for the characters, with
// their scripts (ids 2 and 4): a "globalAssets" member for UIProjectExtras::globalAssets.
std::string QuilloSettingsGlobalAssets(const std::string& characters);
// The resource manager listing those settings under "Quillo/Quillo Settings", for
// UIProjectExtras::managers.
extern const char kQuilloSettingsResources[];

// A frame's colour, 0 to 255 a channel.
struct Rgb
{
    int r, g, b;
};
// The camera's clear colour (0.1, 0.12, 0.16).
constexpr Rgb kBackground{26, 31, 41};
// The colour of the 160 x 240 frame (RGBA, rows from the top) at a point of the canvas, in units
// from its centre, y up.
Rgb CanvasPixel(const std::vector<uint8_t>& pixels, float x, float y);
// Each channel within 8 of the other's.
bool Near(const Rgb& a, const Rgb& b);
// A point of the canvas and the colour expected there.
struct Sample
{
    const char* what;
    float x, y;
    Rgb expected;
};
// Adds a problem for each sample whose pixel is not near its colour.
void CheckSamples(const std::vector<uint8_t>& pixels, const std::vector<Sample>& samples,
                  std::vector<std::string>& problems);

// The lines of the log that start with the prefix, without it.
std::vector<std::string> LogLines(const std::string& log, const std::string& prefix);
// "frame-NNNNNN.png" of the index in the PNG folder.
std::string FramePath(const std::string& folder, int index);
// A rectangle of a frame in pixels, rows from the top.
struct PixelArea
{
    int left, top, width, height;
};
// Whether the two PNG frames differ by more than 64 in a channel somewhere in the area; false when
// either cannot be read or their sizes differ.
bool FramesDifferIn(const std::string& a, const std::string& b, const PixelArea& area);

class ScopedTemporaryDirectory;
// Runs the bundle for frameLimit frames on the GL ES device (RunBundleFramesOnGLES) with the
// scripted events (ShellEventScript.h), each presented frame into the folder's "png", standard
// output captured; returns that output and adds a problem when the run fails or presents another
// number of frames than frameLimit - 1. Ends the process when the events do not parse.
std::string RunBundleWithEvents(const ScopedTemporaryDirectory& folder, const std::string& bundle,
                                const std::string& events, int64_t frameLimit, std::vector<std::string>& problems);
// The folder RunBundleWithEvents writes the frames of a run in that folder into.
std::filesystem::path EventRunFrames(const ScopedTemporaryDirectory& folder);

/*
 * Builds a UI scene as one JSON text, runs a bundle with scripted events, and compares the
 * resulting frames and log with what a test expects. UIProject sets a camera and an overlay canvas
 * around the elements, which UIElement::Json writes one by one. The parts are joined as plain
 * text, so the assets and the extras' text must bring their own leading comma, and an empty part
 * then leaves the JSON well formed. RunBundleWithEvents writes its frames into the folder
 * EventRunFrames names, where FramePath and FramesDifferIn pick them up, while CheckSamples works
 * on decoded pixels.
 */
#include "Classes/UISceneTestSupport.h"

#include "Classes/BundleBootTestSupport.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace
{
// CanvasPixel derives both the centre and the row length from these, so they have to equal the
// size of the frames passed to it.
constexpr int kFrameWidth = 160;
constexpr int kFrameHeight = 240;

std::string Describe(const Rgb& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The behaviours of the object `owner` as MonoBehaviour entries, ids from firstId, each with a
// leading comma.
std::string BehavioursJson(int owner, int firstId, const std::vector<std::pair<int, std::string>>& behaviours)
{
    // Ids count up from firstId: with firstId 13, two behaviours become 13 and 14. They must match
    // the ids ComponentRefs gives for the same list, or the object would name components that do
    // not exist.
    std::string json;
    for (size_t k = 0; k < behaviours.size(); ++k)
    {
        // The comma before the extra fields is written only when there are some, so a behaviour
        // with an empty string still closes cleanly after "m_Script".
        json += ",\n{\"class\": \"MonoBehaviour\", \"id\": " + std::to_string(firstId + int(k)) +
                ", \"fields\": {\"m_GameObject\": {\"ref\": " + std::to_string(owner) +
                "}, \"m_Enabled\": 1, \"m_Script\": {\"file\": \"sharedassets0.assets\", \"ref\": " +
                std::to_string(behaviours[k].first) + "}" +
                (behaviours[k].second.empty() ? "" : ", " + behaviours[k].second) + "}}";
    }
    return json;
}

std::string Vector2Json(float x, float y) { return "{\"x\": " + JsonNumber(x) + ", \"y\": " + JsonNumber(y) + "}"; }

// Each reference starts with a comma, so the caller writes at least one component before these; a
// count of 0 adds nothing.
std::string ComponentRefs(int firstId, size_t count)
{
    std::string refs;
    for (size_t k = 0; k < count; ++k)
        refs += ", {\"component\": {\"ref\": " + std::to_string(firstId + int(k)) + "}}";
    return refs;
}
} // namespace

std::string UIElement::Json() const
{
    // An element takes 3 ids plus one for each behaviour: id 10 with two behaviours uses 10 to 14,
    // and the next free id is 15. UIProject itself uses 1 to 3, then 4 onwards for canvas
    // behaviours, and 100 to 102 for the camera, so elements have to stay clear of those.
    const std::string self = std::to_string(id);
    // The count is one more than the behaviours because the renderer at id + 2 comes first in the
    // run: id 10 with two behaviours lists 11, then 12, 13 and 14.
    const std::string refs =
        "{\"component\": {\"ref\": " + std::to_string(id + 1) + "}}" + ComponentRefs(id + 2, behaviours.size() + 1);
    // Parent and child links are written from separate members, so a child's parentTransform and
    // its parent's childTransforms must be kept in agreement by the caller. Both hold transform
    // ids, that is, an object's id + 1.
    std::string children;
    for (const int child : childTransforms)
        children += (children.empty() ? "{\"ref\": " : ", {\"ref\": ") + std::to_string(child) + "}";
    // The name goes in without escaping, so it must not contain quotes or backslashes. No comma
    // leads the text; UIProject puts one before each element.
    std::string json = "{\"class\": \"GameObject\", \"id\": " + self + ", \"fields\": {\"m_Name\": \"" + name +
                       "\", \"m_IsActive\": " + (active ? "true" : "false") + ", \"m_Layer\": 5, \"m_Component\": [" +
                       refs + "]}},\n";
    json += "{\"class\": \"RectTransform\", \"id\": " + std::to_string(id + 1) +
            ", \"fields\": {\"m_GameObject\": {\"ref\": " + self +
            "}, \"m_Father\": {\"ref\": " + std::to_string(parentTransform) + "}, \"m_Children\": [" + children +
            "], \"m_AnchorMin\": " + Vector2Json(anchoring.minX, anchoring.minY) +
            ", \"m_AnchorMax\": " + Vector2Json(anchoring.maxX, anchoring.maxY) +
            ", \"m_Pivot\": " + Vector2Json(anchoring.pivotX, anchoring.pivotY) +
            ", \"m_AnchoredPosition\": {\"x\": " + JsonNumber(x) + ", \"y\": " + JsonNumber(y) +
            "}, \"m_SizeDelta\": {\"x\": " + JsonNumber(width) + ", \"y\": " + JsonNumber(height) + "}}},\n";
    json += "{\"class\": \"CanvasRenderer\", \"id\": " + std::to_string(id + 2) +
            ", \"fields\": {\"m_GameObject\": {\"ref\": " + self + "}}}";
    return json + BehavioursJson(id, id + 3, behaviours);
}

std::string UIProject(const std::vector<int>& canvasChildren, const std::vector<UIElement>& elements,
                      const std::string& assets, const UIProjectExtras& extras)
{
    // These are transform ids too: an element with id 10 is listed here as 11 and has
    // parentTransform 2, the canvas's transform.
    std::string children;
    for (const int child : canvasChildren)
        children += (children.empty() ? "{\"ref\": " : ", {\"ref\": ") + std::to_string(child) + "}";
    std::string objects;
    for (const UIElement& element : elements)
        objects += ",\n" + element.Json();
    // Names and types are parallel lists, so both grow by one entry for each assembly. One extra
    // assembly gives five names and the types 0, 2, 2, 0, 0.
    std::string assemblyNames;
    std::string assemblyTypes;
    for (const std::string& assembly : extras.assemblies)
    {
        assemblyNames += ", \"" + assembly + "\"";
        assemblyTypes += ", 0";
    }
    // The order of the pieces matters for the commas: extras.managers follows the last built-in
    // manager, extras.globalAssets follows the closed managers list, and the canvas behaviours,
    // elements and extra objects follow the canvas. The camera tag is the exception, as it sits
    // before another member and so ends with its comma.
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "ScriptMapper", "fields": {"m_Shaders": {"m_ObjectToName": [
      {"first": {"file": "vorun default resources", "ref": 10770}, "second": "UI/Default"}]}}},
    {"class": "MonoManager", "fields": {
      "m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll", "VorunEngine.UIModule.dll",
                          "VorunEngine.UI.dll")json" +
           assemblyNames + R"json(],
      "m_AssemblyTypes": [0, 2, 2, 0)json" +
           assemblyTypes + R"json(]}})json" + extras.managers + R"json(
  ])json" + extras.globalAssets +
           R"json(,
  "scenes": [{
    "path": "Assets/Scenes/Graphics.vorun",
    "objects": [
      {"class": "GameObject", "id": 100, "fields": {"m_Name": "Main Camera", "m_IsActive": true,)json" +
           std::string(extras.mainCameraTag ? " \"m_Tag\": 5," : "") + R"json(
        "m_Component": [{"component": {"ref": 101}}, {"component": {"ref": 102}}]}},
      {"class": "Transform", "id": 101, "fields": {"m_GameObject": {"ref": 100},
        "m_LocalPosition": {"x": 0, "y": 0, "z": -1}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "Camera", "id": 102, "fields": {"m_GameObject": {"ref": 100}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0.1, "g": 0.12, "b": 0.16, "a": 1},
        "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false, "near clip plane": 0.3, "far clip plane": )json" +
           JsonNumber(extras.farClipPlane) + R"json(}},
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Overlay", "m_IsActive": true, "m_Layer": 5,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}})json" +
           ComponentRefs(4, extras.canvasBehaviours.size()) + R"json(]}},
      {"class": "RectTransform", "id": 2, "fields": {"m_GameObject": {"ref": 1}, "m_Children": [)json" +
           children + R"json(]}},
      {"class": "Canvas", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_RenderMode": 0}})json" +
           BehavioursJson(1, 4, extras.canvasBehaviours) + objects + extras.objects + R"json(
    ],
    "assets": [
      {"class": "MonoScript", "id": 3, "fields": {"m_Name": "Image", "m_ClassName": "Image",
        "m_Namespace": "VorunEngine.UI", "m_AssemblyName": "VorunEngine.UI.dll"}},
      {"class": "MonoScript", "id": 4, "fields": {"m_Name": "Mask", "m_ClassName": "Mask",
        "m_Namespace": "VorunEngine.UI", "m_AssemblyName": "VorunEngine.UI.dll"}},
      {"class": "MonoScript", "id": 5, "fields": {"m_Name": "RawImage", "m_ClassName": "RawImage",
        "m_Namespace": "VorunEngine.UI", "m_AssemblyName": "VorunEngine.UI.dll"}},
      {"class": "MonoScript", "id": 6, "fields": {"m_Name": "Outline", "m_ClassName": "Outline",
        "m_Namespace": "VorunEngine.UI", "m_AssemblyName": "VorunEngine.UI.dll"}},
      {"class": "MonoScript", "id": 7, "fields": {"m_Name": "RectMask2D", "m_ClassName": "RectMask2D",
        "m_Namespace": "VorunEngine.UI", "m_AssemblyName": "VorunEngine.UI.dll"}})json" +
           assets + R"json(
    ]
  }]
})json";
}

// For the assets argument of UIProject, where ids 3 to 7 are already taken by the built-in
// scripts, so a further script starts at 8. Behaviours then name it by that id. The same name
// fills both the asset name and the class name.
std::string MonoScriptJson(int id, const char* name, const char* nameSpace, const char* assembly)
{
    return ",\n{\"class\": \"MonoScript\", \"id\": " + std::to_string(id) + ", \"fields\": {\"m_Name\": \"" + name +
           "\", \"m_ClassName\": \"" + name + "\", \"m_Namespace\": \"" + nameSpace + "\", \"m_AssemblyName\": \"" +
           assembly + "\"}}";
}

// The references stay inside this list: the settings (40) point to their script (4) and to the
// font asset (10), which points to its own script (2). The characters are pasted into a JSON
// string as they are, so a quote or a backslash has to arrive already escaped. The font file must
// exist at that path on the machine.
std::string QuilloSettingsGlobalAssets(const std::string& characters)
{
    return R"json(,
  "globalAssets": [
    {"class": "MonoScript", "id": 2, "fields": {"m_Name": "QLR_FontAsset", "m_ClassName": "QLR_FontAsset",
      "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},
    {"class": "MonoScript", "id": 4, "fields": {"m_Name": "QLR_Settings", "m_ClassName": "QLR_Settings",
      "m_Namespace": "Quillo", "m_AssemblyName": "Quillo.dll"}},
    {"file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "as": "font-asset", "id": 10,
      "characters": ")json" +
           characters + R"json(", "pointSize": 36, "spread": 5, "atlasWidth": 256, "atlasHeight": 256,
      "fields": {"m_Name": "Sans", "m_Script": {"ref": 2}}},
    {"class": "MonoBehaviour", "id": 40, "fields": {"m_Name": "Quillo Settings", "m_Enabled": 1,
      "m_Script": {"ref": 4}, "m_suppressWarnings": 1, "m_defaultFontAsset": {"ref": 10}}}
  ])json";
}

// The reference 40 is the id of the settings in QuilloSettingsGlobalAssets, so the two are used
// together and change together. The key is written in lower case.
const char kQuilloSettingsResources[] = R"json(,
    {"class": "ResourceManager", "fields": {"m_Container": [
      {"first": "quillo/quillo settings", "second": {"file": "globalgamemanagers.assets", "ref": 40}}]}})json";

// There is no leading comma, so the result can stand as a behaviour's fields, where BehavioursJson
// adds the comma itself.
std::string ColorField(float r, float g, float b)
{
    return "\"m_Color\": {\"r\": " + JsonNumber(r) + ", \"g\": " + JsonNumber(g) + ", \"b\": " + JsonNumber(b) +
           ", \"a\": 1}";
}

Rgb CanvasPixel(const std::vector<uint8_t>& pixels, float x, float y)
{
    // The canvas centre is the corner between the middle pixels, so (0, 0) falls in column 80, row
    // 120, and starts at byte (120 * 160 + 80) * 4 = 77120. Nothing is clamped: x must be at least
    // -80 and below 80, y above -120 and at most 120.
    const int column = int(std::floor(kFrameWidth / 2.0f + x));
    // y is subtracted because rows run downwards: y = 120 is row 0 and y = -119 is row 239.
    const int row = int(std::floor(kFrameHeight / 2.0f - y));
    const size_t at = (size_t(row) * kFrameWidth + size_t(column)) * 4;
    return Rgb{pixels[at], pixels[at + 1], pixels[at + 2]};
}

bool Near(const Rgb& a, const Rgb& b)
{
    // The slack is inclusive and applies to each channel alone: against a red of 26, 34 is near
    // and 35 is not.
    constexpr int kSlack = 8;
    return std::abs(a.r - b.r) <= kSlack && std::abs(a.g - b.g) <= kSlack && std::abs(a.b - b.b) <= kSlack;
}

void CheckSamples(const std::vector<uint8_t>& pixels, const std::vector<Sample>& samples,
                  std::vector<std::string>& problems)
{
    for (const Sample& sample : samples)
    {
        // A mismatch does not stop the loop, so one run reports every sample that is off, with the
        // colour seen and the one expected.
        const Rgb seen = CanvasPixel(pixels, sample.x, sample.y);
        if (!Near(seen, sample.expected))
            problems.push_back(std::string(sample.what) + ": " + Describe(seen) + " at (" + JsonNumber(sample.x) +
                               ", " + JsonNumber(sample.y) + "), not " + Describe(sample.expected));
    }
}

std::vector<std::string> LogLines(const std::string& log, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

std::string FramePath(const std::string& folder, int index)
{
    char name[32];
    // Index 7 gives "/frame-000007.png", so the folder comes without a trailing slash. Even the
    // longest int fits the 32 characters.
    std::snprintf(name, sizeof(name), "/frame-%06d.png", index);
    return folder + name;
}

bool FramesDifferIn(const std::string& a, const std::string& b, const PixelArea& area)
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> first, second;
    if (!ReadPNG(a, width, height, first) || !ReadPNG(b, width, height, second) || first.size() != second.size())
        return false;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            for (int c = 0; c < 3; ++c)
            {
                // Alpha is left out, as c stops at 2. The area is used unclipped and must lie
                // within the frame. A difference of 64 still counts as equal and 65 does not,
                // which ignores small shading changes.
                const size_t at = (size_t(y) * width + size_t(x)) * 4 + size_t(c);
                if (std::abs(int(first[at]) - int(second[at])) > 64)
                    return true;
            }
    return false;
}

std::filesystem::path EventRunFrames(const ScopedTemporaryDirectory& folder) { return folder / "png"; }

std::string RunBundleWithEvents(const ScopedTemporaryDirectory& folder, const std::string& bundle,
                                const std::string& events, int64_t frameLimit, std::vector<std::string>& problems)
{
    std::vector<ShellEvent> parsed;
    std::string error;
    // Checked before anything runs, since a mistake in the script is an error of the test itself
    // and not a result of the bundle.
    if (!ParseShellEvents(events, parsed, error))
        ReportProblemsAndExit({"the events: " + error}, "");
    const std::filesystem::path frames = EventRunFrames(folder);
    std::filesystem::create_directories(frames);
    // Googletest allows one capture of standard output at a time, so this must be paired with
    // GetCapturedStdout before any other capture starts. Output printed in between goes to the
    // returned log, not to the console.
    testing::internal::CaptureStdout();
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), frameLimit, {}, parsed);
    const std::string log = testing::internal::GetCapturedStdout();
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    // One frame fewer than the limit is expected: a limit of 10 must present 9. This is checked
    // even after a failed run, so one run can add two problems, and the log is returned either
    // way.
    if (run.framesPresented != frameLimit - 1)
        problems.push_back("presented " + std::to_string(run.framesPresented) + " frames");
    return log;
}

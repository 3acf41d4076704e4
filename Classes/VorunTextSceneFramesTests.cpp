// The app's text scene drawn by the OpenGL ES device over Mesa from a written scene: 3D rich texts
// in the camera's view, each with one of the app's text scripts of its object ("Assembly-CSharp.dll"):
// a jitter, a colour cycle, a curve warp whose curve and scale the writer writes as script fields,
// the curve effect over its own default curve, and a typewriter whose two texts it writes; the font asset is the one
// the writer converts from DejaVu Sans for the settings. Booted by the application controller in a child process (a
// death test) for 30 frames on the scripted clock: the effects draw from the engine's generator from a fixed seed, so
// the last frame matches the committed golden TestImages/TextScene.png (RMS 1.5/255 per channel, 0.1% of pixels off by
// more than 8/255; VORUN_REWRITE_GOLDEN=1 accepts a new image). At the late updates a watch reads what the scripts did
// to their texts: the typewriter's visible characters grow, the colour cycle has painted characters off the text's
// colour and both warps have lifted glyphs of their texts above others.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr char kScriptAssembly[] = "TextSceneFramesTests.dll";
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/TextScene.png";
constexpr int kFrames = 30;

// What the watch saw at the late updates of each text, by the object's name.
struct SeenText
{
    int updates = 0;
    // The typewriter's visible characters at each late update.
    std::vector<int> visible;
    // Vertices whose colour is not the text's own.
    int repainted = 0;
    // The lowest and highest glyph centre, in the text's units.
    float lowest = 0.0f, highest = 0.0f;
};
SeenText g_Typed, g_Colours, g_Warped, g_Curved;

void Record(Managed::Quillo::QLR_WorldText* text, SeenText& seen)
{
    using namespace Managed::Quillo;
    if (text == nullptr || text->textInfo == nullptr)
        return;
    ++seen.updates;
    seen.visible.push_back(text->get_visibleCharacterLimit());
    QLR_TextInfo* info = text->textInfo;
    if (info->characterCount == 0 || info->meshInfo == nullptr || TorvicArrayLength(info->meshInfo) == 0)
        return;
    const QLR_MeshInfo& mesh = TorvicArrayAt(info->meshInfo, 0);
    seen.repainted = 0;
    seen.lowest = 1e9f;
    seen.highest = -1e9f;
    const Managed::VorunEngine::Color32 own = text->color32;
    for (int i = 0; i < info->characterCount; ++i)
    {
        const QLR_CharacterInfo& c = TorvicArrayAt(info->characterInfo, i);
        if (!c.isVisible)
            continue;
        const Managed::VorunEngine::Color32 colour = TorvicArrayAt(mesh.colors32, c.vertexIndex);
        seen.repainted += colour.r != own.r || colour.g != own.g || colour.b != own.b ? 1 : 0;
        const float y =
            (TorvicArrayAt(mesh.vertices, c.vertexIndex).y + TorvicArrayAt(mesh.vertices, c.vertexIndex + 2).y) / 2.0f;
        seen.lowest = std::min(seen.lowest, y);
        seen.highest = std::max(seen.highest, y);
    }
}
} // namespace

namespace Managed::TextSceneFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::Quillo;

// Reads, at each late update, the text on its object; it changes nothing. The engine seeds its
// generator from the clock when it starts: the watches' awakening, before any script's start,
// seeds it with 0 so that every run draws the same numbers.
struct TextSceneWatch : MonoBehaviour
{
    void Awake() { GetGlobalRand().SetSeed(0); }
    void LateUpdate()
    {
        auto* text = GetComponent<QLR_WorldText>();
        if (text == nullptr)
            return;
        const std::string name = TorvicStringToUtf8(get_gameObject()->get_name());
        Record(text, name == "Typed Text"    ? g_Typed
                     : name == "Colour Text" ? g_Colours
                     : name == "Curved Text" ? g_Curved
                                             : g_Warped);
    }
};

TORVIC_CLASS(kScriptAssembly, TextSceneWatch, MonoBehaviour, "Game", "TextSceneWatch", kTorvicTypePublic)
{
    Method<&TextSceneWatch::Awake>("Awake", kTorvicMethodPrivate);
    Method<&TextSceneWatch::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}
} // namespace Managed::TextSceneFrames

namespace
{
constexpr int kWatchScript = 9;
constexpr int kWorldTextScript = 20;
constexpr int kJitterScript = 21;
constexpr int kColourCycleScript = 22;
constexpr int kCurveWarpScript = 23;
constexpr int kTypewriterScript = 24;
constexpr int kCurveEffectScript = 25;
constexpr char kCharacters[] = "JitterColusWapdvTyplinSc ";

std::string Behaviour(int id, int object, int script, const std::string& fields)
{
    return ",\n      {\"class\": \"MonoBehaviour\", \"id\": " + std::to_string(id) +
           ", \"fields\": {\"m_GameObject\": {\"ref\": " + std::to_string(object) +
           "}, \"m_Enabled\": 1, \"m_Script\": {\"file\": \"sharedassets0.assets\", \"ref\": " +
           std::to_string(script) + "}" + (fields.empty() ? "" : ", " + fields) + "}}";
}

// A 3D text 6 units before the camera at height y, with its script and, when watched, the watch.
std::string WorldTextObject(int id, const char* name, float y, const char* shown, int script,
                            const std::string& scriptFields, bool watched)
{
    const std::string self = std::to_string(id);
    std::string components = "{\"component\": {\"ref\": " + std::to_string(id + 1) +
                             "}}, {\"component\": {\"ref\": " + std::to_string(id + 2) +
                             "}}, {\"component\": {\"ref\": " + std::to_string(id + 3) + "}}";
    if (watched)
        components += ", {\"component\": {\"ref\": " + std::to_string(id + 4) + "}}";
    std::string json = ",\n      {\"class\": \"GameObject\", \"id\": " + self + ", \"fields\": {\"m_Name\": \"" + name +
                       "\", \"m_IsActive\": true, \"m_Component\": [" + components + "]}}";
    json += ",\n      {\"class\": \"RectTransform\", \"id\": " + std::to_string(id + 1) +
            ", \"fields\": {\"m_GameObject\": {\"ref\": " + self +
            "}, \"m_LocalPosition\": {\"x\": 0, \"y\": 0, \"z\": 5}, \"m_AnchoredPosition\": {\"x\": 0, \"y\": " +
            JsonNumber(y) + "}, \"m_SizeDelta\": {\"x\": 3.6, \"y\": 1}}}";
    json += Behaviour(id + 2, id, kWorldTextScript,
                      std::string("\"text\": \"") + shown +
                          "\", \"fontAsset\": {\"file\": \"globalgamemanagers.assets\", \"ref\": 10}, "
                          "\"fontSize\": 8, \"color\": {\"r\": 1, \"g\": 0.85, \"b\": 0.3, \"a\": 1}, "
                          "\"alignment\": 514, \"defaultsApplied\": 1");
    json += Behaviour(id + 3, id, script, scriptFields);
    if (watched)
        json += Behaviour(id + 4, id, kWatchScript, "");
    return json;
}

// A curve from 0 up to 1 at the middle and back down to 0; the warp lifts by ten times its scale,
// 0.3 units at the middle.
constexpr char kArchCurve[] = R"json("warpCurve": {"m_Curve": [
        {"time": 0, "value": 0, "inSlope": 0, "outSlope": 0},
        {"time": 0.5, "value": 1, "inSlope": 0, "outSlope": 0},
        {"time": 1, "value": 0, "inSlope": 0, "outSlope": 0}],
        "m_PreInfinity": 2, "m_PostInfinity": 2, "m_RotationOrder": 4}, "curveScale": 0.03, "shearAmount": 0)json";

std::string Project()
{
    UIProjectExtras extras;
    extras.managers = kQuilloSettingsResources;
    extras.globalAssets = QuilloSettingsGlobalAssets(kCharacters);
    extras.assemblies = {"Quillo.dll", "Assembly-CSharp.dll", kScriptAssembly};
    extras.objects =
        WorldTextObject(200, "Jitter Text", 2.3f, "Jitter", kJitterScript,
                        "\"angleScale\": 1, \"speedScale\": 1, \"offsetScale\": 0.2", false) +
        WorldTextObject(210, "Colour Text", 1.2f, "Colours", kColourCycleScript, "", true) +
        WorldTextObject(220, "Warped Text", 0.1f, "Warped", kCurveWarpScript, kArchCurve, true) +
        WorldTextObject(230, "Curved Text", -1.0f, "Curved", kCurveEffectScript, "\"curveScale\": 0.01", true) +
        WorldTextObject(240, "Typed Text", -2.1f, "", kTypewriterScript,
                        "\"firstText\": \"Typed line\", \"secondText\": \"Second\"", true);
    const std::string assets =
        MonoScriptJson(kWatchScript, "TextSceneWatch", "Game", kScriptAssembly) +
        MonoScriptJson(kWorldTextScript, "QLR_WorldText", "Quillo", "Quillo.dll") +
        MonoScriptJson(kJitterScript, "TextJitterEffect", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kColourCycleScript, "TextColorCycleEffect", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kCurveWarpScript, "CurveWarpText", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kCurveEffectScript, "TextCurveWarpEffect", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kTypewriterScript, "TypewriterCycle", "Demo", "Assembly-CSharp.dll");
    return UIProject({}, {}, assets, extras);
}

void RunTextSceneFrames()
{
    std::vector<std::string> problems;
    CheckLastFrameWithGolden(Project(), kGolden, kFrames, problems);
    if (g_Typed.visible.size() < 10 || g_Typed.visible.front() >= g_Typed.visible.back() ||
        !std::is_sorted(g_Typed.visible.begin(), g_Typed.visible.end()))
        problems.push_back("the typewriter's visible characters do not grow over " +
                           std::to_string(g_Typed.visible.size()) + " late updates");
    if (g_Colours.repainted == 0)
        problems.push_back("the colour cycle painted no character after " + std::to_string(g_Colours.updates) +
                           " late updates");
    for (const auto& [what, seen] : {std::pair{"the warp", &g_Warped}, std::pair{"the curve effect", &g_Curved}})
        if (seen->highest - seen->lowest < 0.1f)
            problems.push_back(std::string(what) + " lifts its glyphs by " +
                               std::to_string(seen->highest - seen->lowest));
    ReportProblemsAndExit(problems, "text scene drawn");
}

TEST(VorunTextSceneFrames, TheAppsTextScriptsAnimateTheWrittenTextsOnTheDevice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunTextSceneFrames(), testing::ExitedWithCode(0), "text scene drawn\n$");
}
} // namespace

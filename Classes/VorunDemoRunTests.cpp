// The demo's one run: the bundle of Samples/Demo/project.json with a watching object added, the
// session the data writer writes for it (the camera sweeping the floor from 1.2 m, the floor plane
// found at 2 s) and the demo's events (taps on the start button at 0.3 s and on the place button at
// 3.0 s; in the model view on the staged panel's second variant, its confirm button, the colour
// picker's square, the web panel's open and close buttons and the tap steps option; then a tap
// that begins the steps and five taps on continue; the timed sequence option and a swipe up; the
// pinch option, a spread, taps on the part's label and its detail's close button, and a pinch; the
// flow controller bringing in the finish scene meanwhile), booted on the OpenGL ES device and the
// scripted clock in a child process (a death test), the mix written as -audio-out does. The
// watcher records each frame; the run is checked from those records, the log and the mix, and its
// frames while scanning, once placed and at a step's end match the committed golden images
// TestImages/demo-scanning.png, demo-placed.png and demo-step.png (VORUN_REWRITE_GOLDEN=1 accepts
// new images).
#include "Classes/ARSessionTestSupport.h"
#include "Classes/AppFlowTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/audio/AudioModuleClip.h"
#include "Managed/EngineApi/audio/AudioModuleSource.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/UI/UIInputField.h"
#include "Managed/UI/UISlider.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Samples/Demo/Scripts/AudioClipLibrary.h"
#include "Samples/Demo/Scripts/GuidedStepItems.h"
#include "Samples/Demo/Scripts/HsvColorModel.h"
#include "Samples/Demo/Scripts/PanelFocusController.h"
#include "Samples/Demo/Scripts/ScanGuidePanel.h"
#include "Samples/Demo/Scripts/SceneLoader.h"
#include "Samples/Demo/Scripts/StagedVariantPanel.h"
#include "Samples/Demo/Scripts/StaggeredOptionGroup.h"
#include "Samples/Demo/Scripts/UiPresetAnimator.h"
#include "Samples/Demo/Scripts/WebViewPanel.h"
#include "Tools/DataWriter/DemoSession.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace VorunDemoRunTests
{
constexpr char kScriptAssembly[] = "DemoRunTests.dll";
// 60 frames a second (the session camera driver's target rate): to 31.3 s.
constexpr int kFrames = 1880;
// Presented frames (numbered from 0) at about 2.5 s, 4.2 s and 9.3 s.
constexpr int kScanningFrame = 150;
constexpr int kPlacedFrame = 250;
constexpr int kStepFrame = 556;
constexpr float kFrameTime = 1.0f / 60.0f;
// How long after its start an additive scene load may come in.
constexpr float kSceneLoadWindow = 0.3f;
// The mixer starts a sound at the next of its blocks of 1024 frames at 48000 Hz.
constexpr double kMixBlock = 1024.0 / 48000.0;

struct Seen
{
    // The frame's time and the shell's clock, which the events and the mix follow.
    float time;
    double clock;
    bool scanGuideActive, placeButtonActive, startUiActive, modelViewUiActive;
    Managed::VorunEngine::Vector3 model;
    Managed::VorunEngine::Color tint;
    // The tap steps' animation: its state's normalised time, the native Animator's speed (the
    // relay sets it to 0 at each step's end) and the animated part's local position.
    float stepTime, stepSpeed;
    Managed::VorunEngine::Vector3 part;
    float caption1, text0;
    // The colour picker's saturation and value, and the part's colour, which it picks; its red,
    // green and blue sliders and its hex field.
    float saturation, value;
    Managed::VorunEngine::Color partColour;
    float channels[3];
    std::string hex;
    bool webPanelActive;
    // The timed sequence: swiping enabled, playing, its captions' opacity.
    bool swipeEnabled, timedPlaying;
    float timedCaption0, timedCaption1;
    // The first timed caption's rich text: its characters, the first one's colour and the one's
    // of its coloured word.
    int32_t timedCharacters;
    Managed::VorunEngine::Color32 timedPlain, timedTagged;
    // The voice-over playing ("" for none) and its clip's length.
    std::string voice;
    float voiceLength;
    // The pinch item open and its spread hint's opacity.
    bool pinchOpen;
    float spreadHint;
    // The finish scene loaded, and the loader's fade image's opacity.
    bool finishLoaded;
    float fade;
    // The staged panel's rich-text detail lines: their colour's opacity and their first glyph's.
    float detail[2];
    uint8_t detailGlyph[2];
    // The pinch item: the gesture awaited, its part's height, its label's, detail title's and
    // close button's opacity, and the option group's lock.
    bool spreadEnabled, pinchEnabled;
    float pinchPart, label, detailTitle, detailClose;
    bool locked;
};
std::vector<Seen> g_Frames;
std::string g_FramesFolder;
std::string g_MixPath;
} // namespace VorunDemoRunTests

namespace Managed::DemoRun
{
using namespace Managed::VorunEngine;
using namespace Managed::Demo;

// The model view's element of that name, found while the view is hidden too.
GameObject* InModelView(const char* name)
{
    Transform* view = PanelFocusController::get_Instance()->modelViewUi->get_transform();
    for (int32_t i = 0; i < view->get_childCount(); ++i)
        if (TorvicStringToUtf8(view->GetChild(i)->get_name()) == name)
            return view->GetChild(i)->get_gameObject();
    TorvicRaiseNullReference();
}

float Channel(const char* slider) { return InModelView(slider)->GetComponent<UI::Slider>()->get_value(); }

struct DemoWatcher : MonoBehaviour
{
    void LateUpdate()
    {
        ScanGuidePanel* panel = ScanGuidePanel::get_Instance();
        PanelFocusController* focus = PanelFocusController::get_Instance();
        GameObject* model = GameObject::Find(torvic_string_new_utf8("Model", 5));
        GameObject* body = GameObject::Find(torvic_string_new_utf8("Body", 4));
        TapStepItem* steps = TapStepItem::Instance;
        TimedSequenceItem* timed = TimedSequenceItem::Instance;
        AudioClipLibrary* voices = AudioClipLibrary::Instance;
        GameObject* pickerObject = GameObject::Find(torvic_string_new_utf8("Colour picker", 13));
        HsvColorModel* picker = pickerObject == nullptr ? nullptr : pickerObject->GetComponent<HsvColorModel>();
        SceneLoader* loader = SceneLoader::Instance;
        PinchRevealItem* pinch = PinchRevealItem::Instance;
        if (pinch == nullptr || panel == nullptr || focus == nullptr || model == nullptr || body == nullptr ||
            steps == nullptr || timed == nullptr || voices == nullptr || picker == nullptr || loader == nullptr)
            TorvicRaiseNullReference();
        VorunDemoRunTests::Seen seen{
            Time::get_time(),
            UIApplication::Shared()->MainRunLoop().GetClock().Now(),
            panel->get_gameObject()->get_activeSelf(),
            panel->placeButton->get_activeInHierarchy(),
            focus->startUi->get_activeSelf(),
            focus->modelViewUi->get_activeSelf(),
            model->get_transform()->get_position(),
            body->GetComponent<MeshRenderer>()->get_sharedMaterial()->get_color(),
            steps->animator->GetCurrentStateInfo(0).get_normalizedTime(),
            GetNativeObjectOrRaise<::Animator>(reinterpret_cast<ScriptingObjectPtr>(steps->animator))->GetSpeed(),
            steps->animator->get_transform()->get_localPosition(),
            TorvicArrayAt(steps->captions, 1)->GetAlpha(),
            TorvicArrayAt(steps->texts, 0)->GetAlpha(),
            picker->get_saturation(),
            picker->get_brightness(),
            steps->animator->GetComponent<MeshRenderer>()->get_sharedMaterial()->get_color(),
            {Channel("Red slider"), Channel("Green slider"), Channel("Blue slider")},
            TorvicStringToUtf8(InModelView("Hex field")->GetComponent<UI::InputField>()->get_text()),
            focus->webPanel->get_gameObject()->get_activeSelf(),
            timed->swipeEnabled,
            timed->playing,
            TorvicArrayAt(timed->steps, 0)->target->GetComponent<StepCaption>()->canvasGroup->get_alpha(),
            TorvicArrayAt(timed->steps, 1)->target->GetComponent<StepCaption>()->canvasGroup->get_alpha(),
            0,
            {},
            {},
            "",
            0.0f,
            pinch->get_gameObject()->get_activeSelf(),
            pinch->spreadHint->GetAlpha(),
            SceneManagement::SceneManager::GetSceneByName(torvic_string_new_utf8("Finish", 6)).get_isLoaded(),
            loader->fadeImage->get_color().a,
            {},
            {},
            pinch->spreadEnabled,
            pinch->pinchEnabled,
            pinch->animator->get_transform()->get_localPosition().y,
            TorvicArrayAt(pinch->labels, 0)->GetComponent<UiPresetAnimator>()->GetAlpha(),
            TorvicArrayAt(pinch->detailTitles, 0)->GetAlpha(),
            pinch->detailCloseButton->GetAlpha(),
            focus->staggeredGroup->locked};
        Quillo::QLR_TextInfo* caption = TorvicArrayAt(timed->steps, 0)
                                            ->target->get_transform()
                                            ->GetChild(0)
                                            ->GetComponent<Quillo::QLR_CanvasText>()
                                            ->textInfo;
        for (int32_t i = 0; i < 2; ++i)
        {
            auto* detail = TorvicArrayAt(focus->stagedPanel->detailPanels, i)->GetComponent<Quillo::QLR_CanvasText>();
            seen.detail[i] = detail->get_color().a;
            seen.detailGlyph[i] = detail->textInfo->characterCount > 0
                                      ? TorvicArrayAt(detail->textInfo->characterInfo, 0).color.a
                                      : uint8_t(255);
        }
        seen.timedCharacters = caption->characterCount;
        if (caption->characterCount > 9)
        {
            seen.timedPlain = TorvicArrayAt(caption->characterInfo, 0).color;
            seen.timedTagged = TorvicArrayAt(caption->characterInfo, 9).color;
        }
        if (voices->source->get_isPlaying())
        {
            seen.voice = TorvicStringToUtf8(voices->source->get_clip()->get_name());
            seen.voiceLength = voices->source->get_clip()->get_length();
        }
        VorunDemoRunTests::g_Frames.push_back(seen);
    }
};

TORVIC_CLASS(VorunDemoRunTests::kScriptAssembly, DemoWatcher, MonoBehaviour, "Game", "DemoWatcher", kTorvicTypePublic)
{
    Method<&DemoWatcher::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}
} // namespace Managed::DemoRun

namespace VorunDemoRunTests
{
std::string ReadText(const char* path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The demo's description with the watcher's assembly loaded and its object (ids 9000 on) in the
// first scene.
std::string WatchedDemoProject()
{
    rapidjson::Document project;
    project.Parse(ReadText(VORUN_DEMO_SAMPLE).c_str());
    if (project.HasParseError())
        ReportProblemsAndExit({"the demo's description is not JSON"}, "");
    auto& allocator = project.GetAllocator();
    for (rapidjson::Value& manager : project["managers"].GetArray())
        if (std::strcmp(manager["class"].GetString(), "MonoManager") == 0)
        {
            manager["fields"]["m_AssemblyNames"].PushBack(rapidjson::Value(kScriptAssembly, allocator), allocator);
            manager["fields"]["m_AssemblyTypes"].PushBack(0, allocator);
        }
    rapidjson::Value& scene = project["scenes"][0];
    const std::string objects = "[" + SceneObject(9000, "Demo watcher", {}, {{9000, ""}}).substr(1) + "," +
                                MonoScriptJson(9000, "DemoWatcher", "Game", kScriptAssembly).substr(1) + "]";
    rapidjson::Document added(&allocator);
    added.Parse(objects.c_str());
    // The game object, its transform and the behaviour go to the objects, the script to the assets.
    for (rapidjson::SizeType i = 0; i + 1 < added.Size(); ++i)
        scene["objects"].PushBack(rapidjson::Value(added[i], allocator), allocator);
    scene["assets"].PushBack(rapidjson::Value(added[added.Size() - 1], allocator), allocator);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    project.Accept(writer);
    return buffer.GetString();
}

void CheckGolden(int frame, const char* golden, std::vector<std::string>& problems)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%06d.png", frame);
    const ::testing::AssertionResult matched =
        MatchesGoldenImage(g_FramesFolder + name, std::string(VORUN_SHELL_TEST_IMAGES) + "/" + golden);
    if (!matched)
        problems.push_back(std::string(golden) + ": " + matched.message());
}

const Seen& At(float time)
{
    for (const Seen& seen : g_Frames)
        if (seen.time >= time)
            return seen;
    return g_Frames.back();
}

bool Near(const Managed::VorunEngine::Color& colour, float r, float g, float b)
{
    return std::fabs(colour.r - r) < 1e-3f && std::fabs(colour.g - g) < 1e-3f && std::fabs(colour.b - b) < 1e-3f;
}

void CheckScanAndPlace(const std::string& log, std::vector<std::string>& problems)
{
    for (const char* line :
         {"LifecycleLogger: Start", "ScanGuidePanel: planes found", "ScanGuidePanel: placing the model",
          "PanelFocusController: entering the model view", "LifecycleLogger: OnApplicationQuit"})
        if (LogLines(log, line).size() != 1)
            problems.push_back(std::string("not logged once: ") + line);
    // The floor is found at 2 s: the place button shows from then until its tap at 3 s.
    const Seen* found = nullptr;
    const Seen* placed = nullptr;
    for (const Seen& seen : g_Frames)
    {
        if (found == nullptr && seen.placeButtonActive)
            found = &seen;
        if (placed == nullptr && seen.modelViewUiActive)
            placed = &seen;
    }
    if (found == nullptr || found->time < 2.0f || found->time > 2.1f)
        problems.push_back("the place button did not show at 2 s");
    if (placed == nullptr || placed->time < 3.0f || placed->time > 3.05f)
        problems.push_back("the model view did not open at the place button's tap");
    for (const Seen& seen : g_Frames)
        if (seen.time > 0.35f && seen.time < 3.0f && (!seen.scanGuideActive || !seen.startUiActive))
        {
            problems.push_back("the scan guide is not up at " + std::to_string(seen.time));
            break;
        }
    for (const Seen& seen : g_Frames)
        if (seen.time >= 3.05f && (seen.startUiActive || seen.placeButtonActive))
        {
            problems.push_back("the start screen stays after the placing, at " + std::to_string(seen.time));
            break;
        }
    // The screen centre's ray from the camera at (0.2, 1.2, 0.2) of the session, looking 45 degrees
    // down along -z, meets the floor at (0.2, 0, -1): (0.2, 0, 1) in the engine (z turned).
    const auto& model = g_Frames.back().model;
    CheckNear("the placed x", model.x, 0.2, problems);
    CheckNear("the placed y", model.y, 0.0, problems);
    CheckNear("the placed z", model.z, 1.0, problems);
    // The staged panel's second variant recolours the model's tint at its tap.
    if (!Near(At(3.5f).tint, 0.86f, 0.36f, 0.24f) || !Near(At(3.65f).tint, 0.3f, 0.55f, 0.85f))
        problems.push_back("the second variant did not recolour the model at its tap");
    // The chosen variant's rich-text detail line fades in over the panel's 0.5 s and out with the
    // panel at the confirm's tap (4.3 s), its glyphs drawn with its colour's opacity (a frame
    // later); the other line stays hidden.
    bool gradual = false;
    for (const Seen& seen : g_Frames)
    {
        gradual = gradual || (seen.time > 3.6f && seen.time < 4.2f && seen.detailGlyph[1] > 0 &&
                              seen.detailGlyph[1] < 255 && seen.detail[1] > 0.0f && seen.detail[1] < 1.0f);
        if (seen.time > 3.0f && (seen.detail[0] != 0.0f || seen.detailGlyph[0] != 0))
        {
            problems.push_back("the first variant's detail line shows at " + std::to_string(seen.time));
            break;
        }
    }
    const auto detailShows = [](float time, float alpha, int glyph)
    { return std::fabs(At(time).detail[1] - alpha) < 1e-5f && std::abs(At(time).detailGlyph[1] - glyph) <= 1; };
    if (!detailShows(3.55f, 0, 0) || !detailShows(4.25f, 1, 255) || !detailShows(5.0f, 0, 0) || !gradual)
        problems.push_back("the second variant's rich-text detail line did not fade in and out at its tap and the "
                           "confirm's: " +
                           std::to_string(At(3.55f).detail[1]) + ", " + std::to_string(At(4.25f).detail[1]) + " (" +
                           std::to_string(At(4.25f).detailGlyph[1]) + "), " + std::to_string(At(5.0f).detail[1]));
    // The tap at 5.2 s, three quarters across and up the square, picks saturation and value 0.75
    // of the picker's hue 0 (its colour starts black): the part shows (0.75, 0.1875, 0.1875).
    const Seen& picked = At(9.5f);
    if (At(5.1f).saturation != 0.0f || std::fabs(At(5.3f).saturation - 0.75f) > 0.03f ||
        std::fabs(At(5.3f).value - 0.75f) > 0.03f)
        problems.push_back("the square's tap picked saturation " + std::to_string(At(5.3f).saturation) + ", value " +
                           std::to_string(At(5.3f).value));
    const float top = picked.value;
    const float bottom = picked.value * (1.0f - picked.saturation);
    if (!Near(picked.partColour, top, bottom, bottom))
        problems.push_back("the part does not show the picked colour");
    // The picker's red, green and blue sliders and its hex field follow the picked colour.
    const Seen& unpicked = At(5.1f);
    if (unpicked.hex != "#000000" || unpicked.channels[0] != 0.0f || unpicked.channels[1] != 0.0f ||
        unpicked.channels[2] != 0.0f)
        problems.push_back("the picker's sliders and hex field do not start black");
    // The colour's bytes are its channels times 255, truncated.
    char hex[8];
    std::snprintf(hex, sizeof(hex), "#%02X%02X%02X", int(top * 255.0f), int(bottom * 255.0f), int(bottom * 255.0f));
    if (!Near({picked.channels[0], picked.channels[1], picked.channels[2], 1.0f}, top, bottom, bottom) ||
        picked.hex != hex)
        problems.push_back("the picker's sliders show (" + std::to_string(picked.channels[0]) + ", " +
                           std::to_string(picked.channels[1]) + ", " + std::to_string(picked.channels[2]) +
                           ") and its hex field " + picked.hex + " for " + hex);
    // The bar's about button opens the web panel at 5.45 s, its close button hides it at 5.75 s
    // (the panel fades out for 0.5 s); the page loaded once from the streaming-assets folder.
    if (At(5.4f).webPanelActive || !At(5.6f).webPanelActive || At(6.4f).webPanelActive)
        problems.push_back("the web panel did not open and close at the taps");
    const std::vector<std::string> loaded = LogLines(log, "WebView: loaded ");
    const std::string page = "/Data/Raw/panel.html";
    if (loaded.size() != 1 || loaded[0].size() < page.size() ||
        loaded[0].compare(loaded[0].size() - page.size(), page.size(), page) != 0)
        problems.push_back("the panel's page did not load once from the streaming-assets folder");
}

// Each continue runs the part's clip at speed 1 to its next event, 1 s further into the 4.5 s
// state, where the relay pauses it on the next key's pose and the next caption shows; it holds
// there until the next continue runs it on. The fifth continue finishes the item through the
// option group and the model view returns.
void CheckSteps(const std::string& log, std::vector<std::string>& problems)
{
    for (const char* line :
         {"TapStepItem: opened", "TapStepItem: first tap", "TapStepItem: first step ended", "TapStepItem: closed"})
        if (LogLines(log, line).size() != 1)
            problems.push_back(std::string("not logged once: ") + line);
    if (LogLines(log, "TapStepItem: step ") != std::vector<std::string>{"0", "1", "2", "3"})
        problems.push_back("the continues did not start steps 0 to 3 in order");
    // The continues on the shell's clock, which the events follow, and the keys' x and z.
    const double continues[] = {7.4, 9.6, 10.9, 12.2, 14.0};
    const float keys[][2] = {{1.5f, 0.0f}, {1.5f, 1.5f}, {-1.5f, 1.5f}, {-1.5f, -1.5f}};
    for (int step = 0; step < 4; ++step)
    {
        const std::string name = "step " + std::to_string(step);
        const Seen* started = nullptr;
        const Seen* paused = nullptr;
        for (const Seen& seen : g_Frames)
            if (started == nullptr && seen.clock >= continues[step])
                started = &seen;
            else if (started != nullptr && seen.stepSpeed == 0.0f)
            {
                paused = &seen;
                break;
            }
        // The state runs on from the frame after the continue and the event fires on the first
        // frame at or past its time.
        const float ran = paused == nullptr ? 0.0f : paused->time - started->time;
        if (ran < 1.0f || ran > 1.0f + 3 * kFrameTime)
        {
            problems.push_back(name + " paused " + std::to_string(ran) + " s after its continue");
            continue;
        }
        // Held until the frame before the next continue.
        const Seen* held = paused;
        for (const Seen& seen : g_Frames)
            if (seen.clock < continues[step + 1] - kFrameTime)
                held = &seen;
        const float end = float(step + 1) / 4.5f;
        if (std::fabs(paused->stepTime - end) > 0.01f || held->stepTime != paused->stepTime)
            problems.push_back(name + " paused at " + std::to_string(paused->stepTime) + " of the state, then at " +
                               std::to_string(held->stepTime));
        // The clip's keys have flat tangents: near a key the part barely moves.
        if (std::fabs(held->part.x - keys[step][0]) > 0.01f || std::fabs(held->part.z - keys[step][1]) > 0.01f)
            problems.push_back(name + ": the part paused at x " + std::to_string(held->part.x) + ", z " +
                               std::to_string(held->part.z));
    }
    const Seen& first = At(9.5f);
    if (first.caption1 != 1.0f || first.text0 != 1.0f)
        problems.push_back("the first step's text and the next caption do not show at its end");
    if (At(13.9f).modelViewUiActive || !At(14.1f).modelViewUiActive)
        problems.push_back("the last continue did not return to the model view");
}

// The second option (at 14.8 s) opens the timed sequence; the fast swipe up (15.7 s to 15.9 s)
// starts it 0.1 s later: its captions and its cue follow their times on the clock that starts
// with it, and once its state has played through (2 s) the item closes into the model view.
void CheckTimedSequence(const std::string& log, std::vector<std::string>& problems)
{
    const Seen* swiped = nullptr;
    const Seen* started = nullptr;
    const Seen* ended = nullptr;
    for (const Seen& seen : g_Frames)
        if (seen.clock < 15.0)
            continue;
        else if (swiped == nullptr && !seen.swipeEnabled)
            swiped = &seen;
        else if (swiped != nullptr && started == nullptr && seen.timedPlaying)
            started = &seen;
        else if (started != nullptr && !seen.timedPlaying)
        {
            ended = &seen;
            break;
        }
    if (ended == nullptr || std::fabs(swiped->clock - 15.9) > kFrameTime ||
        std::fabs(started->time - swiped->time - 0.1f) > 2 * kFrameTime ||
        std::fabs(ended->time - started->time - 2.0f) > 3 * kFrameTime)
    {
        problems.push_back("the swipe did not play the timed sequence for 2 s");
        return;
    }
    if (!(At(started->time + 0.5f).timedCaption0 > 0.0f) || !(At(started->time + 1.5f).timedCaption1 > 0.0f))
        problems.push_back("the timed captions did not show at their times");
    // "The part <color=#FFD040>rises</color>": the tags are not characters and colour their word.
    const Seen& shown = At(started->time + 0.5f);
    const auto& plain = shown.timedPlain;
    const auto& tagged = shown.timedTagged;
    if (shown.timedCharacters != 14 || plain.r != 255 || plain.g != 255 || plain.b != 255 || tagged.r != 0xFF ||
        tagged.g != 0xD0 || tagged.b != 0x40)
        problems.push_back("the timed caption's rich text shows " + std::to_string(shown.timedCharacters) +
                           " characters, its word coloured (" + std::to_string(tagged.r) + ", " +
                           std::to_string(tagged.g) + ", " + std::to_string(tagged.b) + ")");
    if (LogLines(log, "TimedSequenceItem: cue ") != std::vector<std::string>{"step-first"})
        problems.push_back("the timed sequence's cue did not play once");
    if (!At(ended->time + 0.1f).modelViewUiActive)
        problems.push_back("the timed sequence did not return to the model view");
}

// The game time of the first frame at or after the time on the shell's clock.
float OnClock(double clock)
{
    for (const Seen& seen : g_Frames)
        if (seen.clock >= clock)
            return seen.time;
    return g_Frames.back().time;
}

// The third option's tap (at 18.8 s) opens the pinch item in place of the model view, and its
// spread hint shows with the hint's voice-over half a second later. The spread (19.5 s to 19.6 s)
// plays the exploded view forward, its part rising 2 units in 1 s; 5 s later the label shows and
// the pinch is awaited. The tap on the label (24.7 s) shows its detail, the close button's
// (25.75 s) hides it; the pinch (26.8 s to 26.9 s) plays the view back at double speed, hides the
// label and locks the option group, and 4 s later the group unlocks and the model view returns.
void CheckPinch(std::vector<std::string>& problems)
{
    const Seen* opened = nullptr;
    for (const Seen& seen : g_Frames)
        if (opened == nullptr && seen.pinchOpen)
            opened = &seen;
    if (opened == nullptr || std::fabs(opened->clock - 18.8) > 2 * kFrameTime || !At(18.7f).modelViewUiActive ||
        At(opened->time).modelViewUiActive)
    {
        problems.push_back("the pinch option's tap at 18.8 s opened its item at " +
                           (opened == nullptr ? std::string("no time") : std::to_string(opened->clock)) +
                           ", not at once in place of the model view");
        return;
    }
    if (At(opened->time + 0.45f).spreadHint != 0.0f || !(At(opened->time + 0.6f).spreadHint > 0.0f))
        problems.push_back("the spread hint did not show half a second after the pinch item opened");
    const float spread =
        FirstFrameTime<Seen>(g_Frames, opened->time, [](const Seen& seen) { return !seen.spreadEnabled; });
    const float pinched = FirstFrameTime<Seen>(g_Frames, spread, [](const Seen& seen) { return seen.locked; });
    if (spread < 0 || std::fabs(FrameAt(g_Frames, spread).clock - 19.6) > 2 * kFrameTime || pinched < 0 ||
        std::fabs(FrameAt(g_Frames, pinched).clock - 26.9) > 2 * kFrameTime)
    {
        problems.push_back("the spread was taken at " + std::to_string(FrameAt(g_Frames, spread).clock) +
                           " and the pinch at " + std::to_string(FrameAt(g_Frames, pinched).clock));
        return;
    }
    const struct
    {
        const char* what;
        float time;
        float part, label, title;
        bool pinchAwaited;
    } states[] = {
        {"exploded", spread + 1.2f, 3.25f, 0, 0, false},
        {"label shown 5 s after the spread", OnClock(24.7) - kFrameTime, 3.25f, -1, 0, true},
        {"detail shown after the label's tap", OnClock(25.75) - kFrameTime, 3.25f, 1, 1, true},
        {"detail closed", pinched - kFrameTime, 3.25f, 1, 0, true},
        {"pinched: half way back at double speed", pinched + 0.25f, 2.25f, -1, 0, false},
        {"pinched: closed, the label hidden", pinched + 1.1f, 1.25f, 0, 0, false},
    };
    for (const auto& state : states)
    {
        const Seen& seen = At(state.time);
        if (std::fabs(seen.pinchPart - state.part) > 0.1f ||
            (state.label >= 0 && std::fabs(seen.label - state.label) > 1e-4f) ||
            std::fabs(seen.detailTitle - state.title) > 1e-4f || std::fabs(seen.detailClose - state.title) > 1e-4f ||
            seen.pinchEnabled != state.pinchAwaited)
            problems.push_back(std::string(state.what) + ": the part at " + std::to_string(seen.pinchPart) +
                               ", the label at " + std::to_string(seen.label) + ", the detail at " +
                               std::to_string(seen.detailTitle) + "/" + std::to_string(seen.detailClose) +
                               (seen.pinchEnabled ? ", the pinch awaited" : ""));
    }
    // Locked until the item's own callback finishes the group 4 s after the pinch.
    const float returned =
        FirstFrameTime<Seen>(g_Frames, pinched, [](const Seen& seen) { return seen.modelViewUiActive; });
    if (!At(pinched + 3.9f).locked || At(pinched + 3.9f).modelViewUiActive || returned < pinched + 4.0f ||
        returned > pinched + 4.0f + 2 * kFrameTime || At(returned).locked || At(returned + 0.3f).pinchOpen)
        problems.push_back("the pinch item returned to the model view at " + std::to_string(returned));
}

// Once the timed sequence has closed, the flow controller's first state, which plays nothing,
// passes on at 18.1 s into the state whose behaviour has the loader bring in the finish scene; with
// no content scene before it nothing fades in, and its fade out leaves the image clear.
void CheckFinish(const std::string& log, std::vector<std::string>& problems)
{
    if (LogLines(log, "StateLogger: ") != std::vector<std::string>{"enter PagerSceneState"} ||
        LogLines(log, "SceneLoader: ") != std::vector<std::string>{"loading Finish"})
        problems.push_back("the flow controller's state did not load the finish scene once");
    const Seen* loaded = nullptr;
    bool stayed = true;
    for (const Seen& seen : g_Frames)
        if (loaded == nullptr && seen.finishLoaded)
            loaded = &seen;
        else if (loaded != nullptr)
            stayed = stayed && seen.finishLoaded;
    if (!stayed)
        problems.push_back("the finish scene did not stay loaded");
    // The state is entered on the first frame past its exit time and the load starts on the next.
    // The loading thread works in real time while the scripted clock steps frames at once, so on
    // a busy machine the scene comes in some frames later: the window is the scene loader's 0.3 s.
    if (loaded == nullptr || loaded->time < 18.1f || loaded->time > 18.1f + kSceneLoadWindow)
        problems.push_back("the finish scene loaded at " +
                           (loaded == nullptr ? "no time" : std::to_string(loaded->time)) + ", not at 18.1 s");
    for (const Seen& seen : g_Frames)
        if (seen.fade != 0.0f)
        {
            problems.push_back("the fade image covers the frame at " + std::to_string(seen.time));
            break;
        }
}

struct Sound
{
    double start, end;
};

// The mix's left channel in stretches louder than 1/1000, apart where it is quieter for 0.1 s.
std::vector<Sound> SoundsInMix(std::vector<std::string>& problems)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(g_MixPath.c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        problems.push_back("no mix file");
        return {};
    }
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    std::vector<Sound> sounds;
    for (sf_count_t i = 0; i < info.frames; ++i)
        if (std::fabs(samples[size_t(i) * size_t(info.channels)]) > 1e-3f)
        {
            const double at = double(i) / info.samplerate;
            if (sounds.empty() || at - sounds.back().end > 0.1)
                sounds.push_back({at, at});
            sounds.back().end = at;
        }
    return sounds;
}

// Each voice-over sounds in the mix from the frame it starts on, until its clip ends (the last
// 0.05 s of the writer's voice is silent) or the next one replaces it.
void CheckVoices(std::vector<std::string>& problems)
{
    struct Cue
    {
        double time;
        std::string clip;
        float length;
    };
    std::vector<Cue> cues;
    std::string playing;
    for (const Seen& seen : g_Frames)
    {
        if (!seen.voice.empty() && seen.voice != playing)
            cues.push_back({seen.clock, seen.voice, seen.voiceLength});
        playing = seen.voice;
    }
    std::vector<std::string> names;
    for (const Cue& cue : cues)
        names.push_back(cue.clip);
    if (names != std::vector<std::string>{"click", "hint", "step-first", "step-middle", "step-middle", "step-last",
                                          "hint", "step-first", "hint"})
        problems.push_back("the voice-overs did not play in order");
    const std::vector<Sound> sounds = SoundsInMix(problems);
    if (sounds.size() != cues.size())
    {
        problems.push_back("the mix holds " + std::to_string(sounds.size()) + " sounds for " +
                           std::to_string(cues.size()) + " voice-overs");
        return;
    }
    // The mix starts with the audio system, a little after the clock: its times are the clock's
    // less that start.
    const double start = cues[0].time - sounds[0].start;
    if (start < 0.0 || start > 0.1)
        problems.push_back("the mix starts " + std::to_string(start) + " s after the clock");
    for (size_t k = 0; k < cues.size(); ++k)
    {
        const double end = cues[k].time + cues[k].length - 0.05;
        const double until = std::min(k + 1 < cues.size() ? cues[k + 1].time : g_Frames.back().clock, end) - start;
        if (std::fabs(sounds[k].start - (cues[k].time - start)) > kFrameTime + kMixBlock ||
            sounds[k].end > until + kFrameTime || sounds[k].end < until - 0.05)
            problems.push_back(cues[k].clip + " cued at " + std::to_string(cues[k].time - start) + " sounds from " +
                               std::to_string(sounds[k].start) + " to " + std::to_string(sounds[k].end));
    }
}

void CheckRun(const std::string& log, std::vector<std::string>& problems)
{
    if (g_Frames.empty())
    {
        problems.push_back("the watcher saw no frame");
        return;
    }
    CheckScanAndPlace(log, problems);
    CheckSteps(log, problems);
    CheckTimedSequence(log, problems);
    CheckPinch(problems);
    CheckFinish(log, problems);
    CheckVoices(problems);
    CheckGolden(kScanningFrame, "demo-scanning.png", problems);
    CheckGolden(kPlacedFrame, "demo-placed.png", problems);
    CheckGolden(kStepFrame, "demo-step.png", problems);
}

void RunDemo()
{
    RunFlowScene(WatchedDemoProject(), ReadText(VORUN_DEMO_EVENTS), kFrames, "the demo's run checked", CheckRun,
                 [](const ScopedTemporaryDirectory& folder)
                 {
                     std::string error;
                     const std::string session = folder / "session";
                     if (!WriteDemoSession(session, error))
                         ReportProblemsAndExit({error}, "");
                     InstallARSessionFileOrExit(session + "/" + kDemoSessionFile);
                     g_FramesFolder = folder / "png";
                     // The page the description lists among its streaming assets.
                     std::filesystem::copy_file(std::filesystem::path(VORUN_DEMO_SAMPLE).parent_path() / "panel.html",
                                                folder / "panel.html");
                     // The mix on the run's scripted clock, as the player's -audio-out writes it.
                     g_MixPath = folder / "demo.wav";
                     FMOD::HostSettings host = FMOD::GetHostSettings();
                     host.outputFile = g_MixPath;
                     host.clock = [] { return UIApplication::Shared()->MainRunLoop().GetClock().Now(); };
                     FMOD::SetHostSettings(host);
                 });
}

TEST(VorunDemoRun, ScansPlacesTheModelChoosesAVariantAndRunsTheTapSteps)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunDemo(), testing::ExitedWithCode(0), "the demo's run checked\n$");
}
} // namespace VorunDemoRunTests

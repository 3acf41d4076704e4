// The app's text scenes drawn by the OpenGL ES device over Mesa from written scenes, each booted by
// the application controller in a child process (a death test) on the scripted clock; the last
// frame matches a committed golden (RMS 1.5/255 per channel, 0.1% of pixels off by more than
// 8/255; VORUN_REWRITE_GOLDEN=1 accepts a new image). The font asset is the one the writer
// converts from DejaVu Sans for the settings.
// - 3D rich texts in the camera's view, each with one of the app's text scripts
//   ("Assembly-CSharp.dll"): a jitter, a colour cycle, a curve warp whose curve and scale the
//   writer writes as script fields, the curve effect over its own default curve, and a typewriter
//   whose two texts it writes; 30 frames, TestImages/TextScene.png. The effects draw from the
//   engine's generator from a fixed seed. At the late updates a watch reads what the scripts did:
//   the typewriter's visible characters grow, the colour cycle has painted characters off the
//   text's colour and both warps have lifted glyphs of their texts above others. The app's corner
//   label and 3D frame-rate counter hang 100 units before the main camera in their corners, the
//   counter's read-out of real time kept out of the pixels by an interval longer than the run.
// - A UI text of two links with the app's hover highlighter and its popup, and the app's selection
//   event source with its logger: a finger over the first link darkens its word, shows the popup
//   with the link's message and logs the character, word, line and link in that order; 20 frames,
//   TestImages/TextSceneHover.png.
// - Two rich-text input fields and a scrollbar of the package's control factory with the app's
//   message log and phone-number filter: a line typed and submitted on the on-screen keyboard is
//   appended to the log with its time ("[hh:mm:ss] line", checked in state, not in pixels), and ten
//   digits typed into the phone field read "(555) 123-4567" with the caret at 14.
// - The app's first-run overlay in two runs sharing a home folder: the first fades it in, dismisses it
//   (storing the preference key) and ends with it inactive; the second finds the key and never
//   shows it.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Classes/GoldenImage.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModulePlayerPrefs.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_ControlFactory.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/UI/UIScrollbar.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/Math/Random.h"
#include "Samples/Demo/Scripts/CharacterFilters.h"
#include "Samples/Demo/Scripts/FirstRunOverlay.h"
#include "Samples/Demo/Scripts/FrameRateCounters.h"
#include "Samples/Demo/Scripts/MessageLog.h"
#include "Samples/Demo/Scripts/TextHoverHighlighters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace VorunTextSceneFramesTests
{
constexpr char kScriptAssembly[] = "TextSceneFramesTests.dll";
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/TextScene.png";
constexpr const char* kHoverGolden = VORUN_SHELL_TEST_IMAGES "/TextSceneHover.png";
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
// The hover highlighter's popup at the last late update: shown, and its text.
bool g_PopupShown = false;
std::string g_PopupMessage;
// The phone field's text and caret and the message log's text at the last late update.
std::string g_Phone, g_MessageLog;
int g_PhoneCaret = -1;
// The red of the hovered text's first and last glyph at the last late update.
int g_FirstRed = -1, g_LastRed = -1;

// What the readout watch saw of the corner label and the frame-rate counter at the last late update.
struct SeenReadout
{
    bool underCamera = false;
    bool hasFont = false;
    std::string text;
    // The readout's position in the camera's viewport (z: the distance before it).
    float x = -1.0f, y = -1.0f, z = -1.0f;
    int frames = -1;
    // Glyphs laid out, and those whose corners all lie in the view (to a pixel).
    int glyphs = 0, glyphsInView = 0;
};
SeenReadout g_Label, g_Counter;

// What the overlay watch saw of the first-run overlay: whether the dismissal key existed at the
// start, whether the overlay was ever active and its highest alpha then, and its state at the end.
struct SeenOverlay
{
    bool keyAtStart = false;
    bool everActive = false;
    float highestAlpha = 0.0f;
    bool dismissed = false;
    bool activeAtEnd = true;
    float alphaAtEnd = -1.0f;
};
SeenOverlay g_Overlay;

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
} // namespace VorunTextSceneFramesTests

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
        Record(text, name == "Typed Text"    ? VorunTextSceneFramesTests::g_Typed
                     : name == "Colour Text" ? VorunTextSceneFramesTests::g_Colours
                     : name == "Curved Text" ? VorunTextSceneFramesTests::g_Curved
                                             : VorunTextSceneFramesTests::g_Warped);
    }
};

// Reads, at each late update, the corner label and the frame-rate counter on its object.
struct ReadoutWatch : MonoBehaviour
{
    static void See(QLR_WorldText* text, Transform* holder, Camera* camera,
                    VorunTextSceneFramesTests::SeenReadout& seen)
    {
        if (text == nullptr || holder == nullptr || camera == nullptr)
            return;
        seen.underCamera = holder->get_parent() == camera->get_transform();
        seen.hasFont = text->get_font() != nullptr;
        seen.text = TorvicStringToUtf8(text->get_text());
        const Vector3 at = camera->ScreenToViewportPoint(camera->WorldToScreenPoint(holder->get_position()));
        seen.x = at.x;
        seen.y = at.y;
        seen.z = at.z;
        QLR_TextInfo* info = text->textInfo;
        if (info == nullptr || info->meshInfo == nullptr || TorvicArrayLength(info->meshInfo) == 0)
            return;
        const QLR_MeshInfo& mesh = TorvicArrayAt(info->meshInfo, 0);
        seen.glyphs = seen.glyphsInView = 0;
        for (int i = 0; i < info->characterCount; ++i)
        {
            const QLR_CharacterInfo& c = TorvicArrayAt(info->characterInfo, i);
            if (!c.isVisible)
                continue;
            ++seen.glyphs;
            bool inView = true;
            for (int corner = 0; corner < 4; ++corner)
            {
                const Vector3 world = holder->TransformPoint(TorvicArrayAt(mesh.vertices, c.vertexIndex + corner));
                const Vector3 point = camera->ScreenToViewportPoint(camera->WorldToScreenPoint(world));
                // The quads' padding may reach a pixel past the glyph at the view's edge.
                constexpr float kSlack = 0.01f;
                inView = inView && point.x >= -kSlack && point.x <= 1.0f + kSlack && point.y >= -kSlack &&
                         point.y <= 1.0f + kSlack;
            }
            seen.glyphsInView += inView ? 1 : 0;
        }
    }
    void LateUpdate()
    {
        if (auto* label = GetComponent<Demo::CameraCornerLabel>())
            See(label->text, label->holder, label->viewCamera, VorunTextSceneFramesTests::g_Label);
        if (auto* counter = GetComponent<Demo::WorldFrameRateCounter>())
        {
            See(counter->text, counter->holder, counter->viewCamera, VorunTextSceneFramesTests::g_Counter);
            VorunTextSceneFramesTests::g_Counter.frames = counter->frames;
        }
    }
};

// On the canvas: finds the first-run overlay while it is still active, reads it at each late update
// and, once it has been shown for 0.4 s, dismisses it as its close button would.
struct OverlayWatch : MonoBehaviour
{
    Demo::FirstRunOverlay* overlay;

    void Awake()
    {
        overlay = GameObject::Find(torvic_string_new_utf8("First Run", 9))->GetComponent<Demo::FirstRunOverlay>();
    }
    void Start()
    {
        VorunTextSceneFramesTests::g_Overlay.keyAtStart = PlayerPrefs::HasKey(torvic_string_new_utf8(
            Demo::FirstRunOverlay::kDismissedKey, int32_t(std::strlen(Demo::FirstRunOverlay::kDismissedKey))));
    }
    void LateUpdate()
    {
        const bool active = overlay->get_gameObject()->get_activeSelf();
        const float alpha = overlay->canvasGroup->get_alpha();
        if (active)
        {
            VorunTextSceneFramesTests::g_Overlay.everActive = true;
            VorunTextSceneFramesTests::g_Overlay.highestAlpha =
                std::max(VorunTextSceneFramesTests::g_Overlay.highestAlpha, alpha);
        }
        VorunTextSceneFramesTests::g_Overlay.activeAtEnd = active;
        VorunTextSceneFramesTests::g_Overlay.alphaAtEnd = alpha;
        if (active && !VorunTextSceneFramesTests::g_Overlay.dismissed && Time::get_time() >= 0.4f)
        {
            VorunTextSceneFramesTests::g_Overlay.dismissed = true;
            overlay->Dismiss();
        }
    }
};

TORVIC_CLASS(VorunTextSceneFramesTests::kScriptAssembly, OverlayWatch, MonoBehaviour, "Game", "OverlayWatch",
             kTorvicTypePublic)
{
    Field("overlay", &OverlayWatch::overlay, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&OverlayWatch::Awake>("Awake", kTorvicMethodPrivate);
    Method<&OverlayWatch::Start>("Start", kTorvicMethodPrivate);
    Method<&OverlayWatch::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}

// Reads, at each late update, the popup of the hover highlighter on its object.
struct PopupWatch : MonoBehaviour
{
    void LateUpdate()
    {
        auto* highlighter = GetComponent<Demo::CanvasTextHoverHighlighter>();
        if (highlighter == nullptr || highlighter->popup == nullptr || highlighter->popupText == nullptr)
            return;
        VorunTextSceneFramesTests::g_PopupShown = highlighter->popup->get_gameObject()->get_activeSelf();
        VorunTextSceneFramesTests::g_PopupMessage = TorvicStringToUtf8(highlighter->popupText->get_text());
        QLR_TextInfo* info = highlighter->text->textInfo;
        if (info == nullptr || info->characterCount == 0)
            return;
        const QLR_MeshInfo& mesh = TorvicArrayAt(info->meshInfo, 0);
        auto red = [&](int i)
        { return int(TorvicArrayAt(mesh.colors32, TorvicArrayAt(info->characterInfo, i).vertexIndex).r); };
        VorunTextSceneFramesTests::g_FirstRed = red(0);
        VorunTextSceneFramesTests::g_LastRed = red(info->characterCount - 1);
    }
};

// On the canvas: builds a message field and a phone-number field with the package's control
// factory, hangs the app's message log between the message field, the written "Log Text" and a
// scrollbar of the factory, and
// activates the message field at the start and the phone field after 1 s.
struct FieldsDriver : MonoBehaviour
{
    QLR_InputField* m_Message;
    QLR_InputField* m_Phone;
    Demo::MessageLog* m_Log;
    bool m_PhoneActive;

    QLR_InputField* NewField(float y)
    {
        GameObject* root = QLR_ControlFactory::CreateInputField(QLR_ControlFactory::Resources{});
        QLR_ControlFactory::SetParentAndLayer(root, get_gameObject());
        root->GetComponent<RectTransform>()->set_anchoredPosition({0.0f, y});
        auto* field = root->GetComponent<QLR_InputField>();
        field->set_fontAsset(QLR_Settings::get_defaultFontAsset());
        return field;
    }
    void Start()
    {
        m_Message = NewField(0.0f);
        m_Phone = NewField(-50.0f);
        m_Phone->set_characterRule(QLR_InputField::CharacterRule::Validator);
        m_Phone->set_validator(ScriptableObject::CreateInstance<Demo::PhoneNumberFilter>());
        auto* holder = reinterpret_cast<GameObject*>(torvic_object_new(TorvicClassOf<GameObject>()));
        holder->Construct(torvic_string_new_utf8("Message Log", 11));
        holder->SetActive(false);
        m_Log = holder->AddComponent<Demo::MessageLog>();
        m_Log->input = m_Message;
        m_Log->log = GameObject::Find(torvic_string_new_utf8("Log Text", 8))->GetComponent<QLR_CanvasText>();
        GameObject* scrollbar = QLR_ControlFactory::CreateScrollbar(QLR_ControlFactory::Resources{});
        QLR_ControlFactory::SetParentAndLayer(scrollbar, get_gameObject());
        scrollbar->GetComponent<RectTransform>()->set_anchoredPosition({70.0f, 80.0f});
        m_Log->scrollbar = scrollbar->GetComponent<UI::Scrollbar>();
        holder->SetActive(true);
        m_Message->Activate();
    }
    void Update()
    {
        if (m_PhoneActive || Time::get_time() < 1.0f)
            return;
        m_PhoneActive = true;
        m_Phone->Activate();
    }
    void LateUpdate()
    {
        VorunTextSceneFramesTests::g_Phone = TorvicStringToUtf8(m_Phone->get_text());
        VorunTextSceneFramesTests::g_PhoneCaret = m_Phone->get_caretIndex();
        VorunTextSceneFramesTests::g_MessageLog = TorvicStringToUtf8(m_Log->log->get_text());
    }
};

TORVIC_CLASS(VorunTextSceneFramesTests::kScriptAssembly, FieldsDriver, MonoBehaviour, "Game", "FieldsDriver",
             kTorvicTypePublic)
{
    Field("m_Message", &FieldsDriver::m_Message, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_Phone", &FieldsDriver::m_Phone, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_Log", &FieldsDriver::m_Log, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("m_PhoneActive", &FieldsDriver::m_PhoneActive, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&FieldsDriver::Start>("Start", kTorvicMethodPrivate);
    Method<&FieldsDriver::Update>("Update", kTorvicMethodPrivate);
    Method<&FieldsDriver::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}

TORVIC_CLASS(VorunTextSceneFramesTests::kScriptAssembly, ReadoutWatch, MonoBehaviour, "Game", "ReadoutWatch",
             kTorvicTypePublic)
{
    Method<&ReadoutWatch::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}

TORVIC_CLASS(VorunTextSceneFramesTests::kScriptAssembly, PopupWatch, MonoBehaviour, "Game", "PopupWatch",
             kTorvicTypePublic)
{
    Method<&PopupWatch::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}

TORVIC_CLASS(VorunTextSceneFramesTests::kScriptAssembly, TextSceneWatch, MonoBehaviour, "Game", "TextSceneWatch",
             kTorvicTypePublic)
{
    Method<&TextSceneWatch::Awake>("Awake", kTorvicMethodPrivate);
    Method<&TextSceneWatch::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}
} // namespace Managed::TextSceneFrames

namespace VorunTextSceneFramesTests
{
constexpr int kWatchScript = 9;
constexpr int kWorldTextScript = 20;
constexpr int kJitterScript = 21;
constexpr int kColourCycleScript = 22;
constexpr int kCurveWarpScript = 23;
constexpr int kTypewriterScript = 24;
constexpr int kCurveEffectScript = 25;
constexpr int kCornerLabelScript = 34;
constexpr int kWorldCounterScript = 35;
constexpr int kReadoutWatchScript = 36;
constexpr char kCharacters[] = "JitterColusWapdvTyplinScVorunAR ";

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

// The corner label and the frame-rate counter on one object with their watch. The label sits in the
// top-left corner, as the text made in code is laid out from its holder downwards. The counter's
// interval outlasts the run, so its read-out of the host's real time stays empty and out of the
// pixels.
std::string ReadoutObjects()
{
    return R"json(,
      {"class": "GameObject", "id": 250, "fields": {"m_Name": "Readouts", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 251}}, {"component": {"ref": 252}}, {"component": {"ref": 253}},
                        {"component": {"ref": 254}}]}},
      {"class": "Transform", "id": 251, "fields": {"m_GameObject": {"ref": 250}}})json" +
           Behaviour(252, 250, kCornerLabelScript, "\"corner\": 0") +
           Behaviour(253, 250, kWorldCounterScript, "\"updateInterval\": 1000, \"corner\": 2") +
           Behaviour(254, 250, kReadoutWatchScript, "");
}

// The readouts' font asset and material at their resource paths, beside the package's settings.
constexpr char kReadoutResources[] = R"json(,
    {"class": "ResourceManager", "fields": {"m_Container": [
      {"first": "fonts/readout sdf", "second": {"file": "globalgamemanagers.assets", "ref": 10}},
      {"first": "fonts/readout sdf material", "second": {"file": "globalgamemanagers.assets", "ref": 12}},
      {"first": "quillo/quillo settings", "second": {"file": "globalgamemanagers.assets", "ref": 40}}]}})json";

std::string Project()
{
    UIProjectExtras extras;
    extras.managers = kReadoutResources;
    // The readouts hang 100 units before the main camera.
    extras.mainCameraTag = true;
    extras.farClipPlane = 200.0f;
    extras.globalAssets = QuilloSettingsGlobalAssets(kCharacters);
    extras.assemblies = {"Quillo.dll", "Assembly-CSharp.dll", kScriptAssembly};
    extras.objects =
        WorldTextObject(200, "Jitter Text", 2.3f, "Jitter", kJitterScript,
                        "\"angleScale\": 1, \"speedScale\": 1, \"offsetScale\": 0.2", false) +
        WorldTextObject(210, "Colour Text", 1.2f, "Colours", kColourCycleScript, "", true) +
        WorldTextObject(220, "Warped Text", 0.1f, "Warped", kCurveWarpScript, kArchCurve, true) +
        WorldTextObject(230, "Curved Text", -1.0f, "Curved", kCurveEffectScript, "\"curveScale\": 0.01", true) +
        WorldTextObject(240, "Typed Text", -2.1f, "", kTypewriterScript,
                        "\"firstText\": \"Typed line\", \"secondText\": \"Second\"", true) +
        ReadoutObjects();
    const std::string assets =
        MonoScriptJson(kWatchScript, "TextSceneWatch", "Game", kScriptAssembly) +
        MonoScriptJson(kWorldTextScript, "QLR_WorldText", "Quillo", "Quillo.dll") +
        MonoScriptJson(kJitterScript, "TextJitterEffect", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kColourCycleScript, "TextColorCycleEffect", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kCurveWarpScript, "CurveWarpText", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kCurveEffectScript, "TextCurveWarpEffect", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kTypewriterScript, "TypewriterCycle", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kCornerLabelScript, "CameraCornerLabel", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kWorldCounterScript, "WorldFrameRateCounter", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kReadoutWatchScript, "ReadoutWatch", "Game", kScriptAssembly);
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
    // The label in the top-left corner of the view, the counter in the top-right one, both 100
    // units before the camera and under it; the counter has counted every frame but shown nothing.
    const struct
    {
        const char* what;
        const SeenReadout& seen;
        float x, y;
        const char* text;
    } readouts[] = {{"the corner label", g_Label, 0.0f, 1.0f, Managed::Demo::kCornerLabelText},
                    {"the frame-rate counter", g_Counter, 1.0f, 1.0f, ""}};
    for (const auto& readout : readouts)
        if (!readout.seen.underCamera || !readout.seen.hasFont || readout.seen.text != readout.text ||
            std::abs(readout.seen.x - readout.x) > 1e-3f || std::abs(readout.seen.y - readout.y) > 1e-3f ||
            std::abs(readout.seen.z - 100.0f) > 1e-2f)
            problems.push_back(std::string(readout.what) + (readout.seen.underCamera ? "" : " not") +
                               " under the camera, " + (readout.seen.hasFont ? "with" : "without") + " its font, \"" +
                               readout.seen.text + "\" at (" + std::to_string(readout.seen.x) + ", " +
                               std::to_string(readout.seen.y) + ", " + std::to_string(readout.seen.z) + ")");
    // "Vorun AR": seven glyphs, all in the view.
    if (g_Label.glyphs != 7 || g_Label.glyphsInView != 7)
        problems.push_back("the corner label shows " + std::to_string(g_Label.glyphsInView) + " of its " +
                           std::to_string(g_Label.glyphs) + " glyphs in the view");
    if (g_Counter.frames != kFrames)
        problems.push_back("the frame-rate counter counted " + std::to_string(g_Counter.frames) + " frames");
    ReportProblemsAndExit(problems, "text scene drawn");
}

// The hover scene: a UI text of two links, one a line, hanging from the top of a 140 x 100 box at
// the canvas's centre, with the app's hover highlighter and its popup (an inactive box holding a
// UI text); an event system with the standalone input module and the canvas's raycaster. A finger
// touches the first link's line at 0.2 s and moves along it.
constexpr int kCanvasTextScript = 8;
constexpr int kHoverScript = 26;
constexpr int kPopupWatchScript = 27;
constexpr int kEventSystemScript = 28;
constexpr int kInputModuleScript = 29;
constexpr int kRaycasterScript = 30;
constexpr int kSelectionSourceScript = 31;
constexpr int kSelectionLoggerScript = 32;
constexpr int kHoverFrames = 20;
constexpr char kHoverEvents[] = "0.2 touch-down 1 0.4 0.33\n"
                                "0.3 touch-move 1 0.42 0.33\n";
constexpr char kHoverCharacters[] = "firstlnkecodYuhavfu.";

std::string CanvasTextFields(const char* shown, int alignment)
{
    return std::string("\"text\": \"") + shown +
           "\", \"fontAsset\": {\"file\": \"globalgamemanagers.assets\", \"ref\": 10}, \"fontSize\": 16, "
           "\"alignment\": " +
           std::to_string(alignment) + ", \"wordWrapping\": 1, \"richText\": 1, \"defaultsApplied\": 1";
}

// The event system's object with the standalone input module.
std::string EventSystemObjects()
{
    return R"json(,
      {"class": "GameObject", "id": 90000, "fields": {"m_Name": "EventSystem", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 90001}}, {"component": {"ref": 90002}}, {"component": {"ref": 90003}}]}},
      {"class": "Transform", "id": 90001, "fields": {"m_GameObject": {"ref": 90000}}})json" +
           Behaviour(90002, 90000, kEventSystemScript, "") + Behaviour(90003, 90000, kInputModuleScript, "");
}

// The scripts of the event system, its input module and the canvas's raycaster.
std::string EventSystemScripts()
{
    return MonoScriptJson(kEventSystemScript, "EventSystem", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
           MonoScriptJson(kInputModuleScript, "StandaloneInputModule", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
           MonoScriptJson(kRaycasterScript, "GraphicRaycaster", "VorunEngine.UI", "VorunEngine.UI.dll");
}

std::string HoverProject()
{
    UIElement popup{30, "Popup", 2, {41}, 0, -80, 150, 30, {}};
    popup.active = false;
    const std::vector<UIElement> elements = {
        {10,
         "Hover Text",
         2,
         {},
         0,
         0,
         140,
         100,
         {{kCanvasTextScript, CanvasTextFields("<link=id_01>first link</link>\\n<link=id_02>second</link>", 258)},
          {kHoverScript, "\"popupPrefab\": {\"ref\": 31}"},
          {kPopupWatchScript, ""},
          {kSelectionSourceScript, ""},
          {kSelectionLoggerScript, "\"source\": {\"ref\": 16}"}}},
        popup,
        {40, "Popup Text", 31, {}, 0, 0, 150, 30, {{kCanvasTextScript, CanvasTextFields("", 514)}}},
    };
    UIProjectExtras extras;
    extras.managers = kQuilloSettingsResources;
    extras.globalAssets = QuilloSettingsGlobalAssets(kHoverCharacters);
    extras.assemblies = {"Quillo.dll", "Assembly-CSharp.dll", kScriptAssembly};
    extras.canvasBehaviours = {{kRaycasterScript, ""}};
    extras.objects = EventSystemObjects();
    const std::string assets =
        MonoScriptJson(kCanvasTextScript, "QLR_CanvasText", "Quillo", "Quillo.dll") +
        MonoScriptJson(kHoverScript, "CanvasTextHoverHighlighter", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kPopupWatchScript, "PopupWatch", "Game", kScriptAssembly) +
        MonoScriptJson(kSelectionSourceScript, "TextSelectionEventSource", "Demo", "Assembly-CSharp.dll") +
        MonoScriptJson(kSelectionLoggerScript, "TextSelectionEventLogger", "Demo", "Assembly-CSharp.dll") +
        EventSystemScripts();
    return UIProject({11, 31}, elements, assets, extras);
}

void RunHoverFrames()
{
    std::vector<std::string> problems;
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, HoverProject());
    const std::string log = RunBundleWithEvents(folder, bundle, kHoverEvents, kHoverFrames, problems);
    // The logger's picks under the finger, in the source's order: character, word, line, link.
    const char* const picks[] = {"Character [r] at index 2 picked.\n",
                                 "Word [first] from index 0, characters 5 picked.\n",
                                 "Line [first link\n] from index 0, characters 11 picked.\n",
                                 "Link 0 with id [id_01] and text [first link] followed.\n"};
    size_t at = 0;
    for (const char* pick : picks)
    {
        const size_t found = log.find(pick, at);
        if (found == std::string::npos)
        {
            problems.push_back(std::string("the log lacks, after the picks before it: ") + pick + log);
            break;
        }
        at = found + std::strlen(pick);
    }
    if (!g_PopupShown || g_PopupMessage != Managed::Demo::kFirstHoverLinkMessage)
        problems.push_back(std::string("the popup ") + (g_PopupShown ? "shows" : "is hidden") + " with \"" +
                           g_PopupMessage + "\"");
    // The word under the finger is darkened by 0.75, the other link's word is not.
    if (g_FirstRed < 0 || g_FirstRed >= g_LastRed * 0.8)
        problems.push_back("the hovered word's red is " + std::to_string(g_FirstRed) + ", the other word's " +
                           std::to_string(g_LastRed));
    const std::string last = FramePath(EventRunFrames(folder).string(), kHoverFrames - 2);
    if (const ::testing::AssertionResult matches = MatchesGoldenImage(last, kHoverGolden); !matches)
        problems.push_back(matches.message());
    ReportProblemsAndExit(problems, "text hover drawn");
}

TEST(VorunTextSceneFrames, TheFingerOverTheFirstLinkDarkensItsWordShowsItsMessageAndLogsThePicks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunHoverFrames(), testing::ExitedWithCode(0), "text hover drawn\n$");
}

// The fields scene: the written log text at the top and the fields the driver builds; a line typed
// and submitted at 0.3 s and 0.4 s, ten digits typed into the phone field at 1.2 s.
constexpr int kFieldsDriverScript = 33;
constexpr int kFieldsFrames = 45;
constexpr char kFieldsEvents[] = "0.3 keyboard-type Hello there\n"
                                 "0.4 keyboard-return\n"
                                 "1.2 keyboard-type 5551234567\n";
constexpr char kFieldsCharacters[] = "0123456789()-: []Helothr";

std::string FieldsProject()
{
    const std::vector<UIElement> elements = {
        {10, "Log Text", 2, {}, 0, 80, 150, 60, {{kCanvasTextScript, CanvasTextFields("", 257)}}},
    };
    UIProjectExtras extras;
    extras.managers = kQuilloSettingsResources;
    extras.globalAssets = QuilloSettingsGlobalAssets(kFieldsCharacters);
    extras.assemblies = {"Quillo.dll", "Assembly-CSharp.dll", kScriptAssembly};
    extras.canvasBehaviours = {{kRaycasterScript, ""}, {kFieldsDriverScript, ""}};
    extras.objects = EventSystemObjects();
    const std::string assets = MonoScriptJson(kCanvasTextScript, "QLR_CanvasText", "Quillo", "Quillo.dll") +
                               MonoScriptJson(kFieldsDriverScript, "FieldsDriver", "Game", kScriptAssembly) +
                               EventSystemScripts();
    return UIProject({11}, elements, assets, extras);
}

void RunFieldsFrames()
{
    std::vector<std::string> problems;
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, FieldsProject());
    RunBundleWithEvents(folder, bundle, kFieldsEvents, kFieldsFrames, problems);
    if (g_Phone != "(555) 123-4567" || g_PhoneCaret != 14)
        problems.push_back("the phone field reads \"" + g_Phone + "\" with the caret at " +
                           std::to_string(g_PhoneCaret));
    // "[hh:mm:ss] Hello there" and a line feed; the time is the host's.
    const bool stamped = g_MessageLog.size() == 23 && g_MessageLog[0] == '[' && g_MessageLog[3] == ':' &&
                         g_MessageLog[6] == ':' && g_MessageLog.compare(9, 14, "] Hello there\n") == 0;
    if (!stamped)
        problems.push_back("the message log reads \"" + g_MessageLog + "\"");
    ReportProblemsAndExit(problems, "text fields filled");
}

TEST(VorunTextSceneFrames, TheTypedLineReachesTheMessageLogAndTheDigitsTheShapedPhoneNumber)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunFieldsFrames(), testing::ExitedWithCode(0), "text fields filled\n$");
}

// The overlay scene: the first-run overlay (fading in 0.2 s) with its scrollbar, and a child holding
// its canvas group; the watch on the canvas.
constexpr int kFirstRunScript = 37;
constexpr int kScrollbarScript = 38;
constexpr int kOverlayWatchScript = 39;
constexpr int kOverlayFrames = 50;

std::string OverlayProject()
{
    const std::vector<UIElement> elements = {
        {50,
         "First Run",
         2,
         {61},
         0,
         0,
         140,
         200,
         {{kFirstRunScript, "\"fadeTime\": 0.2, \"scrollbar\": {\"ref\": 54}"}, {kScrollbarScript, ""}}},
    };
    UIProjectExtras extras;
    extras.assemblies = {"Assembly-CSharp.dll", kScriptAssembly};
    extras.canvasBehaviours = {{kOverlayWatchScript, ""}};
    extras.objects = R"json(,
      {"class": "GameObject", "id": 60, "fields": {"m_Name": "Fader", "m_IsActive": true, "m_Layer": 5,
        "m_Component": [{"component": {"ref": 61}}, {"component": {"ref": 62}}]}},
      {"class": "RectTransform", "id": 61, "fields": {"m_GameObject": {"ref": 60}, "m_Father": {"ref": 51}}},
      {"class": "CanvasGroup", "id": 62, "fields": {"m_GameObject": {"ref": 60}}})json";
    const std::string assets = MonoScriptJson(kFirstRunScript, "FirstRunOverlay", "Demo", "Assembly-CSharp.dll") +
                               MonoScriptJson(kScrollbarScript, "Scrollbar", "VorunEngine.UI", "VorunEngine.UI.dll") +
                               MonoScriptJson(kOverlayWatchScript, "OverlayWatch", "Game", kScriptAssembly);
    return UIProject({51}, elements, assets, extras);
}

void RunOverlay(const std::string& home, std::vector<std::string>& problems)
{
    setenv("HOME", home.c_str(), 1);
    SetPlatformHomeFolder((home + "/.local/share/vorun3d").c_str());
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, OverlayProject());
    RunBundleWithEvents(folder, bundle, "", kOverlayFrames, problems);
}

std::string Described(const SeenOverlay& seen)
{
    return std::string("the key ") + (seen.keyAtStart ? "present" : "absent") + " at the start, the overlay " +
           (seen.everActive ? "shown up to alpha " + std::to_string(seen.highestAlpha) : "never shown") + ", " +
           (seen.activeAtEnd ? "active" : "inactive") + " at the end with alpha " + std::to_string(seen.alphaAtEnd);
}

// The first run: no key, the overlay fades in fully, is dismissed and ends inactive.
void RunFirstOverlay(const std::string& home)
{
    std::vector<std::string> problems;
    RunOverlay(home, problems);
    const SeenOverlay& seen = g_Overlay;
    if (seen.keyAtStart || !seen.everActive || seen.highestAlpha < 0.999f || !seen.dismissed || seen.activeAtEnd ||
        seen.alphaAtEnd > 0.001f)
        problems.push_back("first run: " + Described(seen));
    ReportProblemsAndExit(problems, "first run shown");
}

// The second run: the stored key keeps the overlay inactive and transparent throughout.
void RunSecondOverlay(const std::string& home)
{
    std::vector<std::string> problems;
    RunOverlay(home, problems);
    const SeenOverlay& seen = g_Overlay;
    if (!seen.keyAtStart || seen.everActive || seen.activeAtEnd || seen.alphaAtEnd != 0.0f)
        problems.push_back("second run: " + Described(seen));
    ReportProblemsAndExit(problems, "second run hidden");
}

TEST(VorunTextSceneFrames, TheFirstRunOverlayShowsUntilDismissedAndNotOnTheNextRun)
{
    RunSharingAHome("VORUN_TEXT_SCENE_OVERLAY_HOME",
                    {{&RunFirstOverlay, "first run shown"}, {&RunSecondOverlay, "second run hidden"}});
}

TEST(VorunTextSceneFrames, TheAppsTextScriptsAnimateTheWrittenTextsOnTheDevice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunTextSceneFrames(), testing::ExitedWithCode(0), "text scene drawn\n$");
}
} // namespace VorunTextSceneFramesTests

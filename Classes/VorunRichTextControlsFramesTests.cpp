// The package's rich-text controls end to end: a written overlay canvas (160 x 240 pixels, one
// unit a pixel) with an event system and a graphic raycaster, the settings asset whose default
// font the writer converts from DejaVu Sans, and a script that builds two input fields and a
// dropdown with the control factory and activates the first field. Booted by the application
// controller on the OpenGL ES device over Mesa in a child process (a death test) on the scripted
// clock, with scripted keyboard text and taps:
// - "Hello" and " world" typed on the on-screen keyboard and its return key submit the first
//   field: its submit event reaches the script with "Hello world", and the script activates the
//   second field (whole numbers, at most 4), where "12a345" typed leaves "1234";
// - a tap on the dropdown opens its list and a tap on its third row chooses index 2: the caption
//   shows "Option C" and the list is gone 0.15 s of real time after the choice;
// - the last frame shows the typed label's and the changed caption's glyphs.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/UISceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_ControlFactory.h"
#include "Managed/Quillo/QLR_Dropdown.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace VorunRichTextControlsFramesTests
{
constexpr char kScriptAssembly[] = "RichTextControlsFramesTests.dll";
// Return marks the keyboard done but it stays active until its hide, 0.05 s later; at 30 frames
// a second a frame falls in between, and the field submits there (done while active).
constexpr int kFramesPerSecond = 30;
// What the script saw: the submitted text, the second field's text, the choice and when it came,
// and when the list was gone after it.
std::vector<std::string> g_Submitted;
std::string g_SecondText;
int g_Chosen = -1;
std::string g_Caption;
float g_ChosenAt = -1.0f;
float g_ListGoneAt = -1.0f;
} // namespace VorunRichTextControlsFramesTests

namespace Managed::RichTextControlsFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::Quillo;

struct ControlsDriver;
inline ControlsDriver* g_Driver = nullptr;

std::string Utf8(TorvicString* text) { return text == nullptr ? std::string() : TorvicStringToUtf8(text); }

struct ControlsDriver : MonoBehaviour
{
    QLR_InputField* m_First;
    QLR_InputField* m_Second;
    QLR_Dropdown* m_Dropdown;

    // The built texts woke without a font: they take the settings' default one and wake again,
    // those on inactive objects (the dropdown's template) when they first activate.
    static void GiveDefaultFont(GameObject* root)
    {
        QLR_FontAsset* font = QLR_Settings::get_defaultFontAsset();
        TorvicArrayOf<QLR_CanvasText*>* texts = root->GetComponentsInChildren<QLR_CanvasText>(true);
        for (int32_t i = 0; i < TorvicArrayLength(texts); ++i)
        {
            QLR_CanvasText* text = TorvicArrayAt(texts, i);
            text->fontAsset = font;
            text->sharedMaterial = font->material;
            if (!text->isAwake && text->get_gameObject()->get_activeInHierarchy())
            {
                text->Awake();
                text->OnEnable();
            }
        }
    }

    static GameObject* Place(GameObject* root, GameObject* canvas, float y)
    {
        QLR_ControlFactory::SetParentAndLayer(root, canvas);
        root->GetComponent<RectTransform>()->set_anchoredPosition({0.0f, y});
        GiveDefaultFont(root);
        if (auto* field = root->GetComponent<QLR_InputField>())
            field->set_fontAsset(QLR_Settings::get_defaultFontAsset());
        return root;
    }

    void Start()
    {
        g_Driver = this;
        Application::set_targetFrameRate(VorunRichTextControlsFramesTests::kFramesPerSecond);
        GameObject* canvas = get_transform()->get_parent()->get_gameObject();
        const QLR_ControlFactory::Resources none{};
        m_First = Place(QLR_ControlFactory::CreateInputField(none), canvas, 80.0f)->GetComponent<QLR_InputField>();
        m_Second = Place(QLR_ControlFactory::CreateInputField(none), canvas, 40.0f)->GetComponent<QLR_InputField>();
        m_Second->set_contentKind(QLR_InputField::ContentKind::WholeNumber);
        m_Second->set_maxLength(4);
        m_Dropdown = Place(QLR_ControlFactory::CreateDropdown(none), canvas, 0.0f)->GetComponent<QLR_Dropdown>();

        using Callback = Events::ListenerDelegateOf<TorvicGenericParameter<0>*>;
        TorvicClass* argument = TorvicClassOf<System::String>();
        auto* callback = reinterpret_cast<Callback*>(
            torvic_object_new(torvic_class_inflate(TorvicClassOf<Callback>(), &argument, 1)));
        callback->method = TorvicMethodOf<&ControlsDriver::Submitted>();
        m_First->get_onSubmitText()->AddListener(callback);
        m_First->Activate();
    }

    static void Submitted(TorvicString* text)
    {
        VorunRichTextControlsFramesTests::g_Submitted.push_back(Utf8(text));
        std::printf("Controls: submitted %s\n", Utf8(text).c_str());
        g_Driver->m_Second->Activate();
    }

    void LateUpdate()
    {
        VorunRichTextControlsFramesTests::g_SecondText = Utf8(m_Second->get_text());
        std::printf("Controls: at %.2f first editing %d text '%s' keyboard %d second '%s'\n",
                    Time::get_realtimeSinceStartup(), m_First->get_isEditing(), Utf8(m_First->get_text()).c_str(),
                    m_First->m_Keyboard != nullptr, VorunRichTextControlsFramesTests::g_SecondText.c_str());
        const float now = Time::get_realtimeSinceStartup();
        if (m_Dropdown->get_isExpanded())
        {
            // Where the rows stand, for the taps.
            TorvicArrayOf<RectTransform*>* rows = m_Dropdown->m_List->GetComponentsInChildren<RectTransform>(false);
            for (int32_t i = 0; i < TorvicArrayLength(rows); ++i)
            {
                RectTransform* row = TorvicArrayAt(rows, i);
                const Vector3 at = row->get_position();
                std::printf("Controls: row %s at %.1f %.1f\n", Utf8(row->get_gameObject()->get_name()).c_str(), at.x,
                            at.y);
            }
        }
        if (VorunRichTextControlsFramesTests::g_Chosen < 0 && m_Dropdown->get_selectedIndex() != 0)
        {
            VorunRichTextControlsFramesTests::g_Chosen = m_Dropdown->get_selectedIndex();
            VorunRichTextControlsFramesTests::g_Caption = Utf8(m_Dropdown->get_captionLabel()->get_text());
            VorunRichTextControlsFramesTests::g_ChosenAt = now;
        }
        if (VorunRichTextControlsFramesTests::g_Chosen >= 0 && VorunRichTextControlsFramesTests::g_ListGoneAt < 0.0f &&
            !m_Dropdown->get_isExpanded())
            VorunRichTextControlsFramesTests::g_ListGoneAt = now;
    }
};

TORVIC_CLASS(VorunRichTextControlsFramesTests::kScriptAssembly, ControlsDriver, MonoBehaviour, "Game", "ControlsDriver",
             kTorvicTypePublic)
{
    Field("m_First", &ControlsDriver::m_First, kTorvicFieldPrivate);
    Field("m_Second", &ControlsDriver::m_Second, kTorvicFieldPrivate);
    Field("m_Dropdown", &ControlsDriver::m_Dropdown, kTorvicFieldPrivate);
    Method<&ControlsDriver::Start>("Start", kTorvicMethodPrivate);
    Method<&ControlsDriver::Submitted>("Submitted");
    Method<&ControlsDriver::LateUpdate>("LateUpdate", kTorvicMethodPrivate);
}
} // namespace Managed::RichTextControlsFrames

namespace VorunRichTextControlsFramesTests
{
constexpr int kEventSystemScript = 8;
constexpr int kInputModuleScript = 9;
constexpr int kRaycasterScript = 10;
constexpr int kDriverScript = 11;

constexpr int kFrames = 90;

// The tap on the dropdown also ends the second field's editing.
constexpr char kEvents[] = "0.3 keyboard-type Hello\n"
                           "0.4 keyboard-type  world\n"
                           "0.51 keyboard-return\n"
                           "0.9 keyboard-type 12a345\n"
                           "1.3 tap 0.5 0.5\n"
                           "1.7 tap 0.5 0.78\n";

// The first field's label and the dropdown's caption in the frame.
constexpr PixelArea kFirstLabelArea{4, 30, 150, 20};
constexpr PixelArea kCaptionArea{4, 110, 120, 20};
// Fewer than this many pixels unlike an area's background mean no text shows there.
constexpr int kGlyphPixels = 40;

// The pixels of the area (of an RGBA frame, rows from the top) more than 48 in a channel away
// from its most common colour, the control's background.
int GlyphPixels(const std::vector<uint8_t>& rgba, uint32_t width, const PixelArea& area)
{
    const auto at = [&](int x, int y) { return (size_t(y) * width + size_t(x)) * 4; };
    std::map<uint32_t, int> counts;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
        {
            const size_t i = at(x, y);
            ++counts[uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]];
        }
    uint32_t background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
        {
            background = colour;
            most = count;
        }
    int glyphs = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
        {
            const size_t i = at(x, y);
            bool unlike = false;
            for (int c = 0; c < 3; ++c)
                unlike = unlike || std::abs(int(rgba[i + size_t(c)]) - int(background >> (16 - 8 * c) & 0xFF)) > 48;
            glyphs += unlike ? 1 : 0;
        }
    return glyphs;
}

std::string Project()
{
    const std::vector<UIElement> elements = {{10, "Driver", 2, {}, 0, 0, 0, 0, {{kDriverScript, ""}}}};
    UIProjectExtras extras;
    extras.managers = kQuilloSettingsResources;
    extras.globalAssets = QuilloSettingsGlobalAssets("HelowrdOptinABCEtx.0123456789 ");
    extras.assemblies = {"Quillo.dll", kScriptAssembly};
    extras.canvasBehaviours = {{kRaycasterScript, ""}};
    extras.objects = R"json(,
      {"class": "GameObject", "id": 90000, "fields": {"m_Name": "EventSystem", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 90001}}, {"component": {"ref": 90002}}, {"component": {"ref": 90003}}]}},
      {"class": "Transform", "id": 90001, "fields": {"m_GameObject": {"ref": 90000}}},
      {"class": "MonoBehaviour", "id": 90002, "fields": {"m_GameObject": {"ref": 90000}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 8}}},
      {"class": "MonoBehaviour", "id": 90003, "fields": {"m_GameObject": {"ref": 90000}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 9}}})json";
    const std::string scripts =
        MonoScriptJson(kEventSystemScript, "EventSystem", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
        MonoScriptJson(kInputModuleScript, "StandaloneInputModule", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
        MonoScriptJson(kRaycasterScript, "GraphicRaycaster", "VorunEngine.UI", "VorunEngine.UI.dll") +
        MonoScriptJson(kDriverScript, "ControlsDriver", "Game", kScriptAssembly);
    return UIProject({11}, elements, scripts, extras);
}

void RunRichTextControlsFrames()
{
    std::vector<std::string> problems;
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    const std::string log = RunBundleWithEvents(folder, bundle, kEvents, kFrames, problems);
    if (g_Submitted != std::vector<std::string>{"Hello world"})
        problems.push_back("the first field's submit did not reach the script once with \"Hello world\":\n" + log);
    if (g_SecondText != "1234")
        problems.push_back("the second field holds \"" + g_SecondText + "\", not 1234");
    if (g_Chosen != 2 || g_Caption != "Option C")
        problems.push_back("the dropdown chose " + std::to_string(g_Chosen) + " showing \"" + g_Caption +
                           "\", not 2 showing \"Option C\":\n" + log);
    // The list goes at the first frame 0.15 s after the choice.
    const float gone = g_ListGoneAt - g_ChosenAt;
    if (g_ListGoneAt < 0.0f || gone < 0.15f || gone > 0.15f + 1.01f / kFramesPerSecond)
        problems.push_back("the list was gone " + std::to_string(gone) + " s after the choice, not 0.15 s");

    // The last frame: "Hello world" in the first field, "Option C" in the caption.
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
    if (!ReadPNG(FramePath(EventRunFrames(folder).string(), kFrames - 2), width, height, rgba))
        problems.push_back("the last frame cannot be read");
    else
    {
        const int label = GlyphPixels(rgba, width, kFirstLabelArea);
        const int caption = GlyphPixels(rgba, width, kCaptionArea);
        if (label < kGlyphPixels)
            problems.push_back("the first field's label shows " + std::to_string(label) + " glyph pixels");
        if (caption < kGlyphPixels)
            problems.push_back("the dropdown's caption shows " + std::to_string(caption) + " glyph pixels");
    }
    ReportProblemsAndExit(problems, "rich-text controls driven");
}

TEST(VorunRichTextControlsFrames, KeyboardTextSubmitsAFieldFillsAWholeNumberFieldAndTapsChooseAnOption)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunRichTextControlsFrames(), testing::ExitedWithCode(0), "rich-text controls driven\n$");
}
} // namespace VorunRichTextControlsFramesTests

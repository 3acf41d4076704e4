// A written overlay canvas (160 x 240 pixels, one unit a pixel) with an event system and a
// graphic raycaster, booted by the application controller on the OpenGL ES device over Mesa in a
// child process (a death test) on the scripted clock, with scripted touches:
// - a dropdown of three options whose template is one toggle row: a tap opens its list, a tap on
//   the second row chooses it; the label shows that option and the change event reaches the demo's
//   counter once;
// - a scroll view whose content is a vertical group of 20 rows under a content size fitter, with a
//   vertical bar shown because the content is taller than the view (the viewport shrinking for it)
//   and a horizontal one hidden because it is not wider: a finger dragging up moves the content;
// - an integer input field: a tap opens the on-screen keyboard, "1a2" typed there and its return
//   key leave "12" in the field, and its end of edit reaches a second counter once.
// The frames with the list open, after the choice, after the drag and after the edit match their
// committed golden images under TestImages (RMS 1.5/255 per channel, 0.1% of pixels off by more
// than 8/255); VORUN_REWRITE_GOLDEN=1 accepts new ones.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"
#include "Classes/UISceneTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace VorunScrollDropdownFramesTests
{
constexpr int kImageScript = 3;
constexpr int kRectMaskScript = 7;
constexpr int kTextScript = 8;
constexpr int kEventSystemScript = 9;
constexpr int kInputModuleScript = 10;
constexpr int kRaycasterScript = 11;
constexpr int kScrollRectScript = 12;
constexpr int kScrollbarScript = 13;
constexpr int kDropdownScript = 14;
constexpr int kToggleScript = 15;
constexpr int kVerticalGroupScript = 16;
constexpr int kContentFitterScript = 17;
constexpr int kLayoutElementScript = 18;
constexpr int kCounterScript = 19;
constexpr int kInputFieldScript = 20;

constexpr int kRows = 20;
constexpr int kFrames = 78;

// Frames are 1/30 s apart. The dropdown is tapped at 0.2 s and its list has faded in by 0.5 s; the
// second row is tapped at 0.6 s and the list has faded out by 0.9 s; the finger drags up from
// 1.0 s to 1.3 s and the content glides on. The input field is tapped at 2.0 s, "1a2" is typed on
// the keyboard at 2.2 s and its return key pressed at 2.3 s.
constexpr char kEvents[] = "0.2 tap 0.5 0.1042\n"
                           "0.6 tap 0.5 0.2958\n"
                           "1.0 touch-down 1 0.5 0.85\n"
                           "1.1 touch-move 1 0.5 0.75\n"
                           "1.2 touch-move 1 0.5 0.65\n"
                           "1.3 touch-up 1 0.5 0.65\n"
                           "2.0 tap 0.5 0.3333\n"
                           "2.2 keyboard-type 1a2\n"
                           "2.3 keyboard-return\n";

struct GoldenFrame
{
    int index;
    const char* golden;
};
constexpr GoldenFrame kListOpen{15, VORUN_SHELL_TEST_IMAGES "/ui-dropdown-list-open.png"};
constexpr GoldenFrame kChosen{27, VORUN_SHELL_TEST_IMAGES "/ui-dropdown-chosen.png"};
constexpr GoldenFrame kDragged{58, VORUN_SHELL_TEST_IMAGES "/ui-scroll-view-dragged.png"};
constexpr GoldenFrame kEdited{kFrames - 2, VORUN_SHELL_TEST_IMAGES "/ui-input-field-edited.png"};

// The dropdown's label and the scroll view's viewport in the frame.
constexpr PixelArea kLabelArea{10, 13, 140, 24};
constexpr PixelArea kViewArea{10, 105, 130, 130};
constexpr PixelArea kFieldArea{10, 68, 140, 24};

std::string UIScript(int id, const char* name)
{
    return MonoScriptJson(id, name, "VorunEngine.UI", "VorunEngine.UI.dll");
}

std::string TextFields(const char* text, int size, int alignment, float shade)
{
    return ColorField(shade, shade, shade) +
           ", \"m_FontSettings\": {\"m_Font\": {\"file\": \"vorun default resources\", \"ref\": 10102}, "
           "\"m_FontSize\": " +
           std::to_string(size) + ", \"m_Alignment\": " + std::to_string(alignment) + "}, \"m_Text\": \"" + text + "\"";
}

constexpr UIAnchoring kStretch{0, 0, 1, 1, 0.5f, 0.5f};
constexpr int kMiddleLeft = 3;

// "Dropdown" (140 x 24 at (0, 95)) with its label and an inactive "Template" hanging 2 units
// below it: one "Item" row of 20 (a toggle) holding the option text. Its changes call the
// counter's OnClick on "Listener".
std::vector<UIElement> DropdownElements()
{
    const std::string changed = "\"m_OnValueChanged\": {\"m_StoredCallGroup\": {\"m_StoredCalls\": [{"
                                "\"m_TargetObject\": " +
                                Ref(133) +
                                ", \"m_FunctionName\": \"OnClick\", \"m_CallMode\": 1, \"m_RunState\": 2}]}}";
    const std::string dropdown = "\"m_StateGraphic\": " + Ref(13) +
                                 ", \"m_Transition\": 0, \"m_Template\": " + Ref(31) + ", \"m_LabelText\": " + Ref(23) +
                                 ", \"m_OptionText\": " + Ref(53) +
                                 ", \"m_Value\": 0, \"m_Options\": {\"m_Options\": [{\"m_Text\": \"Red\"}, "
                                 "{\"m_Text\": \"Green\"}, {\"m_Text\": \"Blue\"}]}, " +
                                 changed;
    const std::string row = "\"m_StateGraphic\": " + Ref(43) + ", \"m_Transition\": 0, \"m_IsOn\": 1";
    return {
        {10,
         "Dropdown",
         2,
         {21, 31},
         0,
         95,
         140,
         24,
         {{kImageScript, ColorField(0.85f, 0.85f, 0.88f)}, {kDropdownScript, dropdown}}},
        {20, "Label", 11, {}, 0, 0, -12, 0, {{kTextScript, TextFields("", 14, kMiddleLeft, 0.1f)}}, kStretch},
        {30,
         "Template",
         11,
         {41},
         0,
         -2,
         0,
         24,
         {{kImageScript, ColorField(0.35f, 0.38f, 0.45f)}},
         {0, 0, 1, 0, 0.5f, 1},
         false},
        {40,
         "Item",
         31,
         {51},
         0,
         0,
         -4,
         20,
         {{kImageScript, ColorField(0.95f, 0.9f, 0.6f)}, {kToggleScript, row}},
         {0, 0.5f, 1, 0.5f, 0.5f, 0.5f}},
        {50, "Item Label", 41, {}, 0, 0, -12, 0, {{kTextScript, TextFields("", 14, kMiddleLeft, 0.1f)}}, kStretch},
        {130, "Listener", 2, {}, 0, 0, 0, 0, {{kCounterScript, ""}}},
    };
}

// "Input" (140 x 24 at (0, 40)): an integer input field showing its text in "Input Text", its
// selectable settings (interactable among them) left to the written defaults; its end of edit
// calls the counter's OnClick on "Edit Listener".
std::vector<UIElement> InputFieldElements()
{
    const std::string field = "\"m_StateGraphic\": " + Ref(403) + ", \"m_Transition\": 0, \"m_TextView\": " + Ref(413) +
                              ", \"m_ContentKind\": 2, \"m_LineMode\": 0, \"m_EntryMode\": 0, \"m_KeyboardKind\": 4, "
                              "\"m_CharFilter\": 1, \"m_Content\": \"\", "
                              "\"m_OnEditEnded\": {\"m_StoredCallGroup\": {\"m_StoredCalls\": [{\"m_TargetObject\": " +
                              Ref(423) + ", \"m_FunctionName\": \"OnClick\", \"m_CallMode\": 1, \"m_RunState\": 2}]}}";
    return {
        {400,
         "Input",
         2,
         {411},
         0,
         40,
         140,
         24,
         {{kImageScript, ColorField(0.95f, 0.95f, 0.95f)}, {kInputFieldScript, field}}},
        {410, "Input Text", 401, {}, 0, 0, -12, 0, {{kTextScript, TextFields("", 14, kMiddleLeft, 0.1f)}}, kStretch},
        {420, "Edit Listener", 2, {}, 0, 0, 0, 0, {{kCounterScript, ""}}},
    };
}

// A scrollbar (id) of the direction on a track of the size delta under the scroll view, and its
// handle (id + 60) stretched over the track for the bar to place.
std::vector<UIElement> BarElements(int id, const char* name, int direction, const UIAnchoring& anchoring, float width,
                                   float height)
{
    const int handle = id + 60;
    const std::string bar = "\"m_StateGraphic\": " + Ref(handle + 3) +
                            ", \"m_Transition\": 0, \"m_Handle\": " + Ref(handle + 1) +
                            ", \"m_Direction\": " + std::to_string(direction) + ", \"m_Value\": 1, \"m_Size\": 0.2";
    return {{id,
             name,
             61,
             {handle + 1},
             0,
             0,
             width,
             height,
             {{kImageScript, ColorField(0.1f, 0.1f, 0.12f)}, {kScrollbarScript, bar}},
             anchoring},
            {handle, "Handle", id + 1, {}, 0, 0, 0, 0, {{kImageScript, ColorField(0.7f, 0.7f, 0.75f)}}, kStretch}};
}

// "Row 1" to "Row 20", kept for the elements' names.
const std::vector<std::string>& RowNames()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> made;
        for (int k = 0; k < kRows; ++k)
            made.push_back("Row " + std::to_string(k + 1));
        return made;
    }();
    return names;
}

// "Scroll View" (140 x 130 at (0, -50)): a "Viewport" clipping "Content", a vertical group (padding
// 4, spacing 2) of rows of 16 under a fitter to its preferred height, a vertical bar 8 wide at the
// right and a horizontal one 8 high at the bottom, both shown when needed, the viewport taking the
// space of a hidden one.
std::vector<UIElement> ScrollViewElements()
{
    const std::string scroll =
        "\"m_Content\": " + Ref(81) +
        ", \"m_Horizontal\": 0, \"m_Vertical\": 1, \"m_BoundsMode\": 1, \"m_Elasticity\": 0.1, \"m_Inertia\": 1, "
        "\"m_DecayPerSecond\": 0.135, \"m_ScrollSpeed\": 1, \"m_Viewport\": " +
        Ref(71) + ", \"m_HorizontalBar\": " + Ref(114) + ", \"m_VerticalBar\": " + Ref(94) +
        ", \"m_HorizontalBarVisibility\": 2, \"m_VerticalBarVisibility\": 2, \"m_HorizontalBarGap\": 2, "
        "\"m_VerticalBarGap\": 2";
    const std::string group = "\"m_Padding\": {\"m_Left\": 4, \"m_Right\": 4, \"m_Top\": 4, \"m_Bottom\": 4}, "
                              "\"m_ChildAnchor\": 0, \"m_Spacing\": 2, \"m_ExpandChildWidth\": 1, "
                              "\"m_ExpandChildHeight\": 0, \"m_ControlChildWidth\": 1, \"m_ControlChildHeight\": 1";
    std::vector<int> rowTransforms;
    for (int k = 0; k < kRows; ++k)
        rowTransforms.push_back(200 + 10 * k + 1);
    std::vector<UIElement> elements = {
        {60,
         "Scroll View",
         2,
         {71, 91, 111},
         0,
         -50,
         140,
         130,
         {{kImageScript, ColorField(0.2f, 0.22f, 0.28f)}, {kScrollRectScript, scroll}}},
        {70, "Viewport", 61, {81}, 0, 0, 0, 0, {{kRectMaskScript, ""}}, {0, 0, 1, 1, 0, 1}},
        {80,
         "Content",
         71,
         rowTransforms,
         0,
         0,
         0,
         0,
         {{kVerticalGroupScript, group}, {kContentFitterScript, "\"m_WidthFit\": 0, \"m_HeightFit\": 2"}},
         {0, 1, 1, 1, 0.5f, 1}},
    };
    for (const UIElement& bar : BarElements(90, "Vertical Bar", 2, {1, 0, 1, 1, 1, 1}, 8, 0))
        elements.push_back(bar);
    for (const UIElement& bar : BarElements(110, "Horizontal Bar", 0, {0, 0, 1, 0, 0, 0}, 0, 8))
        elements.push_back(bar);
    const std::string sized = "\"m_MinWidth\": -1, \"m_MinHeight\": 16, \"m_PreferredWidth\": -1, "
                              "\"m_PreferredHeight\": 16, \"m_FlexibleWidth\": -1, \"m_FlexibleHeight\": -1";
    for (int k = 0; k < kRows; ++k)
    {
        const int id = 200 + 10 * k;
        const float shade = k % 2 == 0 ? 0.45f : 0.6f;
        elements.push_back(
            {id,
             RowNames()[k].c_str(),
             81,
             {id + 6},
             0,
             0,
             0,
             0,
             {{kImageScript, ColorField(shade, 0.3f + 0.03f * float(k), 0.8f - shade)}, {kLayoutElementScript, sized}},
             {0, 1, 0, 1, 0.5f, 0.5f}});
        elements.push_back({id + 5,
                            "Row Label",
                            id + 1,
                            {},
                            0,
                            0,
                            -8,
                            0,
                            {{kTextScript, TextFields(RowNames()[k].c_str(), 11, kMiddleLeft, 1)}},
                            kStretch});
    }
    return elements;
}

std::string Project()
{
    std::vector<UIElement> elements = DropdownElements();
    const std::vector<UIElement> scroll = ScrollViewElements();
    elements.insert(elements.end(), scroll.begin(), scroll.end());
    const std::vector<UIElement> field = InputFieldElements();
    elements.insert(elements.end(), field.begin(), field.end());
    UIProjectExtras extras;
    extras.assemblies = {"VorunEngine.TextRenderingModule.dll", "Assembly-CSharp.dll"};
    extras.canvasBehaviours = {{kRaycasterScript, ""}};
    extras.objects = R"json(,
      {"class": "GameObject", "id": 90000, "fields": {"m_Name": "EventSystem", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 90001}}, {"component": {"ref": 90002}}, {"component": {"ref": 90003}}]}},
      {"class": "Transform", "id": 90001, "fields": {"m_GameObject": {"ref": 90000}}},
      {"class": "MonoBehaviour", "id": 90002, "fields": {"m_GameObject": {"ref": 90000}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 9}}},
      {"class": "MonoBehaviour", "id": 90003, "fields": {"m_GameObject": {"ref": 90000}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 10}}})json";
    const std::string scripts =
        UIScript(kTextScript, "Text") +
        MonoScriptJson(kEventSystemScript, "EventSystem", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
        MonoScriptJson(kInputModuleScript, "StandaloneInputModule", "VorunEngine.UIEvents", "VorunEngine.UI.dll") +
        UIScript(kRaycasterScript, "GraphicRaycaster") + UIScript(kScrollRectScript, "ScrollRect") +
        UIScript(kScrollbarScript, "Scrollbar") + UIScript(kDropdownScript, "Dropdown") +
        UIScript(kToggleScript, "Toggle") + UIScript(kVerticalGroupScript, "VerticalLayoutGroup") +
        UIScript(kContentFitterScript, "ContentSizeFitter") + UIScript(kLayoutElementScript, "LayoutElement") +
        MonoScriptJson(kCounterScript, "ClickCounter", "Demo", "Assembly-CSharp.dll") +
        UIScript(kInputFieldScript, "InputField");
    return UIProject({11, 61, 131, 401, 421}, elements, scripts, extras);
}

void RunScrollDropdownFrames()
{
    std::vector<std::string> problems;
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    const std::string log = RunBundleWithEvents(folder, bundle, kEvents, kFrames, problems);
    // The dropdown's change at 0.6 s and the field's end of edit at 2.3 s each count once on their
    // own counter.
    if (LogLines(log, "ClickCounter: click ") != std::vector<std::string>{"1 shown", "1 shown"})
        problems.push_back("the dropdown's change and the field's end of edit did not each reach their counter "
                           "once:\n" +
                           log);

    const std::string folderPath = EventRunFrames(folder).string();
    const std::string before = FramePath(folderPath, 3);
    const std::string open = FramePath(folderPath, kListOpen.index);
    const std::string chosen = FramePath(folderPath, kChosen.index);
    const std::string dragged = FramePath(folderPath, kDragged.index);
    const std::string edited = FramePath(folderPath, kEdited.index);
    if (!FramesDifferIn(before, open, PixelArea{10, 40, 140, 64}))
        problems.push_back("the dropdown's list did not open below it");
    if (!FramesDifferIn(before, chosen, kLabelArea))
        problems.push_back("the dropdown's label looks the same after the choice");
    if (!FramesDifferIn(chosen, dragged, kViewArea))
        problems.push_back("the scroll view's content looks the same after the drag");
    if (!FramesDifferIn(dragged, edited, kFieldArea))
        problems.push_back("the input field looks the same after the edit");
    for (const GoldenFrame& frame : {kListOpen, kChosen, kDragged, kEdited})
        if (const ::testing::AssertionResult matches =
                MatchesGoldenImage(FramePath(folderPath, frame.index), frame.golden);
            !matches)
            problems.push_back(matches.message());
    ReportProblemsAndExit(problems, "scroll and dropdown frames checked");
}

TEST(VorunScrollDropdownFrames, TapsChooseAnOptionADragScrollsAndTheKeyboardFillsTheIntegerField)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunScrollDropdownFrames(), testing::ExitedWithCode(0), "scroll and dropdown frames checked\n$");
}
} // namespace VorunScrollDropdownFramesTests

// The dropdown on real objects under an overlay canvas: a template with a content rectangle and a
// toggle row with a text, the label, the stored value and its event, the template checks, the open
// list and its rows, choosing a row, and closing.
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/UI/UIButton.h"
#include "Managed/UI/UIDropdown.h"
#include "Managed/UI/UIGraphicRaycaster.h"
#include "Managed/UI/UISelectableTestFixture.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Managed::DropdownTests
{
// Changed is static and has no instance to write to, so the raised indices go into one list shared
// by the whole process.
std::vector<int32_t>& Values()
{
    // Built on first use and kept until the program ends, so entries outlive a test unless SetUp
    // clears them.
    static std::vector<int32_t> s_Values;
    return s_Values;
}

// The managed target of the listener that MakeDropdown adds: each raise of the value event appends
// one index, so the tests can check how often it was raised as well as the order.
struct IndexRecorder : System::Object
{
    static void Changed(int32_t index) { Values().push_back(index); }
};

TORVIC_CLASS("DropdownTests.dll", IndexRecorder, System::Object, "DropdownTests", "IndexRecorder", kTorvicTypePublic)
{
    // Registered so that the method has a managed record, which MakeDropdown stores in its
    // delegate's method field.
    Method<&IndexRecorder::Changed>("Changed");
}
} // namespace Managed::DropdownTests

namespace UIDropdownTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::Dropdown;
using Api::UI::DropdownOption;
using Api::UI::Text;
using Api::UI::Toggle;
using Api::UIEvents::PointerButton;
using Managed::DropdownTests::IndexRecorder;
using Managed::DropdownTests::Values;

// Makes a managed string from UTF-8 bytes; the length is passed along, so the text need not end at
// a zero byte.
TorvicString* StringOf(const std::string& text)
{
    return torvic_string_new_utf8(text.data(), static_cast<int32_t>(text.size()));
}

// Builds dropdowns with their templates, opens and closes their lists by hand, and removes
// whatever opening created before the base fixture does its own clean-up.
class DropdownTest : public SelectableTest
{
  protected:
    void SetUp() override
    {
        SelectableTest::SetUp();
        // The list is static: without this, a test would start with the indices raised by the one
        // before it.
        Values().clear();
        // The list fades run on real frame times.
        InstallTimeManager();
    }
    void TearDown() override
    {
        // The list copies hold enabled selectables and texts: they are disabled and destroyed
        // before the static lists are checked.
        for (Dropdown* dropdown : m_Dropdowns)
            for (Api::GameObject* made : {dropdown->openList, dropdown->blocker})
                KeepList(made);
        // m_Lists holds plain pointers, and some of these lists may be destroyed by now. The
        // engine's own equality is asked, since a pointer test would not notice that.
        for (Api::GameObject* list : m_Lists)
            if (!Api::Object::op_Equality(list, nullptr))
            {
                list->SetActive(false);
                Api::Object::DestroyImmediate(list);
            }
        // Runs after the lists are gone, for each dropdown the test made, and before the base
        // tear-down, which takes the remaining objects apart.
        for (Dropdown* dropdown : m_Dropdowns)
        {
            TrackTexts(dropdown->get_gameObject());
            DropAdded(dropdown);
        }
        SelectableTest::TearDown();
    }
    // The fixture destroys the objects it made one by one: the components a prepared template
    // was given go here.
    static void DropAdded(Dropdown* dropdown)
    {
        // A test may have set the template to null, and then there is no object to search.
        if (Api::Object::op_Equality(dropdown->m_Template, nullptr))
            return;
        Api::GameObject* listTemplate = dropdown->m_Template->get_gameObject();
        listTemplate->SetActive(true);
        // The argument lets the search reach inactive objects too, so a row that a test has hidden
        // is still found.
        auto* row = listTemplate->GetComponentInChildren<Api::UI::DropdownRow>(true);
        // A template that was never prepared lacks these components; the null check in the loop
        // skips them. The raycaster comes before the canvas on the same object.
        Api::Component* added[] = {row, listTemplate->GetComponent<Api::UI::GraphicRaycaster>(),
                                   listTemplate->GetComponent<Api::CanvasGroup>(),
                                   listTemplate->GetComponent<Api::Canvas>()};
        for (Api::Component* component : added)
            if (!Api::Object::op_Equality(component, nullptr))
                Api::Object::DestroyImmediate(component);
    }
    // Shows the list and keeps what it made for the tear-down, since closing destroys it only at
    // the end of a frame.
    void Open(Dropdown* dropdown)
    {
        // If Show raises, the two calls below do not run, so tests that expect an exception call
        // KeepList themselves.
        dropdown->Show();
        KeepList(dropdown->openList);
        KeepList(dropdown->blocker);
    }
    // Accepts null, so callers can pass openList and blocker whether or not Show made them. A list
    // passed twice, as when reopening during a close, is stored once and therefore destroyed once.
    void KeepList(Api::GameObject* list)
    {
        if (Api::Object::op_Equality(list, nullptr))
            return;
        TrackTexts(list);
        if (std::find(m_Lists.begin(), m_Lists.end(), list) == m_Lists.end())
            m_Lists.push_back(list);
    }
    // A 160 x 30 dropdown at the position with the options "A", "B"…; its template hangs below
    // it (300 x 150, left-aligned) over a content rectangle 28 high at its top holding a row 20
    // high across it, with the row's text.
    Dropdown* MakeDropdown(int32_t optionCount, Api::Vector2 position = {0.0f, 0.0f})
    {
        // Every dropdown made goes into m_Dropdowns, so one test can build several and the
        // tear-down still reaches each.
        auto* dropdown = MakeControl<Dropdown>(position, nullptr, Vector2f(160.0f, 30.0f));
        m_Dropdowns.push_back(dropdown);
        GameObject& own = ObjectOf(dropdown);
        m_Label = static_cast<Text*>(MakeGraphicOf(TorvicClassOf<Text>(), "label", &own, Vector2f(160.0f, 30.0f)));

        GameObject& listTemplate = MakeObject("template", &own);
        // Both anchors are the dropdown's lower-left corner and the pivot is the template's
        // top-left one, so its top edge lies on the dropdown's bottom edge.
        Place(listTemplate, {0, 0}, {0, 0}, {0, 1}, {0, 0}, {300, 150});
        GameObject& content = MakeObject("content", &listTemplate);
        // The anchors span the template's full width at its top. The width of 0 is added to that
        // span, which gives 300.
        Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 28});
        Toggle* row = MakeControl<Toggle>({0.0f, 0.0f}, &content, Vector2f(0.0f, 20.0f));
        // Centred in the 28-high content, the row covers 4 to 24 from the bottom. That leaves the
        // 4 below and 4 above on which the layout test bases its numbers.
        Place(ObjectOf(row), {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 20});
        auto* rowText =
            static_cast<Text*>(MakeGraphicOf(TorvicClassOf<Text>(), "row text", &ObjectOf(row), Vector2f(0.0f, 0.0f)));

        dropdown->m_Template = WrapperOf<Api::RectTransform>(RectOf(listTemplate));
        dropdown->m_LabelText = m_Label;
        dropdown->m_OptionText = rowText;
        // Done once the whole template is built: it is a pattern to copy and is not meant to show
        // itself.
        dropdown->m_Template->get_gameObject()->SetActive(false);
        // Option i gets the letter 'A' + i, so index 2 reads "C" and a label or row text tells
        // which option it shows. A count of 0 leaves the list empty.
        for (int32_t i = 0; i < optionCount; ++i)
            dropdown->get_options()->Add(
                DropdownOption::New(StringOf(std::string(1, static_cast<char>('A' + i))), nullptr));
        // The options were added straight to the list, which does not touch the label, so it is
        // brought up to date here.
        dropdown->RefreshLabel();

        // The delegate is assembled by hand: only its method is set, which is enough for a static
        // target.
        auto* callback = reinterpret_cast<Api::Events::ListenerDelegateOf<int32_t>*>(
            torvic_object_new(TorvicClassOf<Api::Events::ListenerDelegateOf<int32_t>>()));
        callback->method = TorvicMethodOf<&IndexRecorder::Changed>();
        dropdown->get_onValueChanged()->AddListener(callback);
        return dropdown;
    }
    // Sets the anchors and pivot along with the position and size measured from them. Where the
    // two anchors differ on an axis, the size is added to the distance between them, so 0 means
    // exactly as wide as the parent's span.
    void Place(GameObject& object, Api::Vector2 anchorMin, Api::Vector2 anchorMax, Api::Vector2 pivot,
               Api::Vector2 position, Api::Vector2 size)
    {
        auto* rect = WrapperOf<Api::RectTransform>(RectOf(object));
        rect->set_anchorMin(anchorMin);
        rect->set_anchorMax(anchorMax);
        rect->set_pivot(pivot);
        rect->set_anchoredPosition(position);
        rect->set_sizeDelta(size);
    }
    // Needs an open list, since openList is used without a check.
    static Api::RectTransform* ListRect(Dropdown* dropdown)
    {
        return dropdown->openList->GetComponent<Api::RectTransform>();
    }
    // Rows stand in option order, so i is both the row's place in openRows and the option's index.
    static Toggle* RowToggle(Dropdown* dropdown, int32_t i) { return dropdown->openRows->get_Item(i)->m_Toggle; }
    // The target must be a Toggle despite the wider parameter type, because it is cast without a
    // check. The call is virtual, so an override in a derived class is the one that runs.
    void Click(Api::UI::Selectable* target, PointerButton button = PointerButton::Left)
    {
        TorvicCallVirtual<&Api::UI::Toggle::HandlePointerClick>(static_cast<Toggle*>(target), Pointer(button));
    }
    // The delayed destroy of a closed list, stepped as the scheduler would once its wait is over.
    void FinishClosing(Dropdown* dropdown)
    {
        // Kept before the routine runs, so the tear-down knows of the list even if one of the
        // assertions below ends this helper early.
        KeepList(dropdown->openList);
        auto* routine = reinterpret_cast<Api::UI::DropdownDestroyRoutine*>(
            torvic_object_new(TorvicClassOf<Api::UI::DropdownDestroyRoutine>()));
        routine->dropdown = dropdown;
        // The test steps the routine itself, so this delay costs no real time.
        routine->delay = 0.15f;
        // The first step returns true while the routine waits, and the second destroys the list
        // and returns false. A failed assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(routine->MoveNext()) << "first the wait";
        ASSERT_FALSE(routine->MoveNext()) << "then the destruction";
    }

    std::vector<Dropdown*> m_Dropdowns;
    // Holds lists and blockers alike, each at most once; entries stay here after the object is
    // destroyed.
    std::vector<Api::GameObject*> m_Lists;
    // The label of the dropdown made last: each MakeDropdown call replaces it.
    Text* m_Label = nullptr;
};

TEST_F(DropdownTest, TheValueIsClampedRaisedOnceAndShownInTheLabel)
{
    Dropdown* dropdown = MakeDropdown(3);
    EXPECT_EQ(TorvicStringToUtf8(m_Label->get_text()), "A");
    // Three options allow 0 to 2, so 7 becomes 2.
    dropdown->set_value(7);
    EXPECT_EQ(dropdown->get_value(), 2);
    EXPECT_EQ(Values(), (std::vector<int32_t>{2}));
    EXPECT_EQ(TorvicStringToUtf8(m_Label->get_text()), "C");
    dropdown->set_value(2);
    // The value is already 2. Passing 2 stops at once, but 9 differs from it before clamping, so
    // it goes through and raises 2 a second time.
    dropdown->set_value(9);
    EXPECT_EQ(Values(), (std::vector<int32_t>{2, 2})) << "the same index raises nothing; a clamped one may";
    dropdown->set_value(-4);
    EXPECT_EQ(dropdown->get_value(), 0);
    // An event a script set to null raises when the value changes, as in managed code.
    Api::UI::DropdownChangedEvent* changed = dropdown->get_onValueChanged();
    dropdown->set_onValueChanged(nullptr);
    // The exception comes from the missing event, after the new value is stored and the label is
    // written.
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->set_value(1); }), "NullReferenceException");
    EXPECT_EQ(TorvicStringToUtf8(m_Label->get_text()), "B") << "the value and label changed first";
    // Put back so that the rest of the test runs with the recorder listening again.
    dropdown->set_onValueChanged(changed);

    dropdown->RemoveAllOptions();
    EXPECT_EQ(TorvicStringToUtf8(m_Label->get_text()), "") << "no options: the empty option";
    // That option is the class's emptyOption, where compiled code finds it by name.
    const TorvicField* named = torvic_class_get_field_from_name(TorvicClassOf<Dropdown>(), "emptyOption");
    ASSERT_NE(named, nullptr);
    // The static address is where the reference is stored, so it is read once more to reach the
    // option itself.
    const DropdownOption* empty = *static_cast<DropdownOption**>(named->staticAddress);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_Text, nullptr);
    EXPECT_EQ(empty->m_Image, nullptr);
    // Earlier changes left entries here; clearing them makes the next check speak only for the
    // call with no options.
    Values().clear();
    dropdown->set_value(1);
    EXPECT_TRUE(Values().empty()) << "nothing to choose from";
    dropdown->get_options()->Add(DropdownOption::New(nullptr, nullptr));
    // Adding to the list directly does not refresh the label, so the test asks for it.
    dropdown->RefreshLabel();
    EXPECT_EQ(TorvicStringToUtf8(m_Label->get_text()), "") << "an option without text shows an empty text";
}

TEST_F(DropdownTest, AppendedOptionsFollowTheOthersWithoutAChangeAndANullListRaises)
{
    // One option plus two texts, one image and one record gives five: "A", "X", "Y", the image
    // option and "Z" at indices 0 to 4.
    Dropdown* dropdown = MakeDropdown(1);
    auto* texts = Managed::System::Collections::Generic::List<TorvicString*>::New();
    texts->Add(StringOf("X"));
    texts->Add(StringOf("Y"));
    dropdown->AppendOptionTexts(texts);
    auto* images = Managed::System::Collections::Generic::List<Api::Sprite*>::New();
    // A null sprite inside the list is a valid entry and still makes an option; only a null list
    // raises, as checked further down.
    images->Add(nullptr);
    dropdown->AppendOptionImages(images);
    auto* records = Dropdown::Options::New();
    records->Add(DropdownOption::New(StringOf("Z"), nullptr));
    dropdown->AppendOptions(records);
    Dropdown::Options* options = dropdown->get_options();
    ASSERT_EQ(options->get_Count(), 5);
    EXPECT_EQ(TorvicStringToUtf8(options->get_Item(2)->m_Text), "Y");
    EXPECT_EQ(options->get_Item(3)->m_Text, nullptr) << "an image option has no text";
    EXPECT_EQ(TorvicStringToUtf8(options->get_Item(4)->m_Text), "Z");
    EXPECT_EQ(dropdown->get_value(), 0);
    EXPECT_TRUE(Values().empty()) << "appending changes no value";

    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->AppendOptionTexts(nullptr); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->AppendOptionImages(nullptr); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->AppendOptions(nullptr); }), "NullReferenceException");
    // The three failed calls appended nothing.
    EXPECT_EQ(options->get_Count(), 5);

    // A null list of options set by a script: every use of it raises, as in managed code.
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->set_options(nullptr); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->set_value(1); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->AppendOptionTexts(texts); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->RemoveAllOptions(); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->Show(); }), "NullReferenceException");
    EXPECT_TRUE(Api::Object::op_Equality(dropdown->openList, nullptr)) << "nothing was opened";
    // The list saved earlier is put back, and the label shows its first option again.
    dropdown->set_options(options);
    EXPECT_EQ(TorvicStringToUtf8(m_Label->get_text()), "A");
}

TEST_F(DropdownTest, EachTemplateFaultStopsShowWithItsError)
{
    // Each case names a fault and a piece of text its error must contain. Two different faults
    // share "no row": a toggle on the template itself does not count as a row, and neither does a
    // hidden one.
    const struct
    {
        const char* what;
        const char* found;
    } cases[] = {
        {"no template", "no template"},          {"toggle on the template", "no row"},      {"no toggle", "no row"},
        {"text outside the row", "option text"}, {"image outside the row", "option image"},
    };
    for (const auto& c : cases)
    {
        // A new dropdown for each case, so one fault cannot leak into the next.
        Dropdown* dropdown = MakeDropdown(2);
        const std::string what = c.what;
        Api::GameObject* listTemplate = dropdown->m_Template->get_gameObject();
        if (what == "no template")
            dropdown->m_Template = nullptr;
        else if (what == "toggle on the template")
        {
            // The search without an argument sees active objects only, so the template is switched
            // on while its row is looked up.
            listTemplate->SetActive(true);
            // Must come before the toggle is added below: the search starts at the template itself
            // and would then find the new toggle instead of the row's.
            listTemplate->GetComponentInChildren<Toggle>()->get_gameObject()->SetActive(false);
            listTemplate->AddComponent<Toggle>();
            listTemplate->SetActive(false);
        }
        else if (what == "no toggle")
        {
            listTemplate->SetActive(true);
            // Hiding the row is enough to make the template count as having no toggle.
            listTemplate->GetComponentInChildren<Toggle>()->get_gameObject()->SetActive(false);
            listTemplate->SetActive(false);
        }
        else if (what == "text outside the row")
            dropdown->m_OptionText = m_Label;
        else
            dropdown->m_OptionImage = static_cast<Api::UI::Image*>(
                MakeGraphicOf(TorvicClassOf<Api::UI::Image>(), "stray", &ObjectOf(dropdown), Vector2f(0.0f, 0.0f)));
        // Capturing starts only now, so the count of one covers what Show logs and nothing from
        // the setup.
        LogCapture log;
        dropdown->Show();
        EXPECT_TRUE(Api::Object::op_Equality(dropdown->openList, nullptr)) << c.what;
        // A failed check must not mark the template as prepared.
        EXPECT_FALSE(dropdown->templateReady) << c.what;
        ASSERT_EQ(log.GetCount(), 1u) << c.what;
        EXPECT_EQ(log.GetEntries()[0].type, kLogTypeError) << c.what;
        EXPECT_NE(log.GetEntries()[0].message.find(c.found), std::string::npos) << log.GetEntries()[0].message;
        if (what != "no template")
        {
            EXPECT_FALSE(listTemplate->get_activeSelf()) << "the template stays inactive: " << c.what;
        }
        // The test added this toggle and DropAdded does not look for it, so it is removed here.
        if (what == "toggle on the template")
            Api::Object::DestroyImmediate(listTemplate->GetComponent<Toggle>());
    }
}

// Rows 20 high: offsets 4 below and above the row in its 28-high content, so 4 rows need 88.
TEST_F(DropdownTest, ShowBuildsOneLinkedRowPerOptionAboveEverythingElse)
{
    Dropdown* dropdown = MakeDropdown(4);
    // A value other than 0 shows that the selected row follows the value and is not simply the
    // first one.
    dropdown->set_value(1);
    Values().clear();
    // Goes through the click handler instead of Open, with the right button, so the objects made
    // are kept by hand.
    dropdown->HandlePointerClick(Pointer(PointerButton::Right));
    KeepList(dropdown->openList);
    KeepList(dropdown->blocker);
    ASSERT_FALSE(Api::Object::op_Equality(dropdown->openList, nullptr)) << "any button opens the list";
    EXPECT_FALSE(dropdown->m_Template->get_gameObject()->get_activeSelf());
    auto* listCanvas = dropdown->openList->GetComponent<Api::Canvas>();
    EXPECT_TRUE(listCanvas->get_overrideSorting());
    EXPECT_EQ(listCanvas->get_sortingOrder(), 30000);
    ASSERT_FALSE(Api::Object::op_Equality(dropdown->blocker, nullptr));
    // One below the list's order: the blocker covers everything else but stays under the rows.
    EXPECT_EQ(dropdown->blocker->GetComponent<Api::Canvas>()->get_sortingOrder(), 29999);

    ASSERT_EQ(dropdown->openRows->get_Count(), 4);
    auto* content = static_cast<Api::RectTransform*>(dropdown->openRows->get_Item(0)->m_RectTransform->get_parent());
    // Four rows of 20 plus the offsets of 4 on either side give 88, written as the upper offset
    // minus the negative lower one.
    EXPECT_FLOAT_EQ(content->get_sizeDelta().y, 80.0f + 4.0f - (-4.0f));
    // The template is 150 high, so the list has shrunk to fit its four rows.
    EXPECT_FLOAT_EQ(ListRect(dropdown)->get_sizeDelta().y, 88.0f) << "no taller than its content";
    for (int32_t j = 0; j < 4; ++j)
    {
        Api::RectTransform* row = dropdown->openRows->get_Item(j)->m_RectTransform;
        // Rows are measured from the bottom with the first option on top: row 0 is centred at 4 +
        // 60 + 10 = 74 and row 3 at 4 + 0 + 10 = 14.
        EXPECT_FLOAT_EQ(row->get_anchoredPosition().y, 4.0f + 20.0f * static_cast<float>(3 - j) + 20.0f * 0.5f) << j;
        EXPECT_FLOAT_EQ(row->get_anchorMax().y, 0.0f);
        EXPECT_EQ(TorvicStringToUtf8(dropdown->openRows->get_Item(j)->m_Text->get_text()),
                  std::string(1, static_cast<char>('A' + j)));
        EXPECT_EQ(RowToggle(dropdown, j)->get_isOn(), j == 1) << j;
    }
    EXPECT_EQ(m_System->get_selectedObject(), RowToggle(dropdown, 1)->get_gameObject()) << "the chosen row is selected";
    // Each neighbouring pair is linked both ways, down and right to the next row, up and left to
    // the previous one.
    for (int32_t j = 1; j < 4; ++j)
    {
        Api::UI::Navigation above = RowToggle(dropdown, j - 1)->get_navigation();
        Api::UI::Navigation here = RowToggle(dropdown, j)->get_navigation();
        EXPECT_EQ(above.m_SelectOnDown, RowToggle(dropdown, j)) << j;
        EXPECT_EQ(above.m_SelectOnRight, RowToggle(dropdown, j)) << j;
        EXPECT_EQ(here.m_SelectOnUp, RowToggle(dropdown, j - 1)) << j;
        EXPECT_EQ(here.m_SelectOnLeft, RowToggle(dropdown, j - 1)) << j;
        EXPECT_EQ(here.m_Mode, Api::UI::NavigationMode::Explicit);
    }
    // The first and last rows have no neighbour on their outer side, so those links stay as the
    // template had them, which is null.
    EXPECT_EQ(RowToggle(dropdown, 0)->get_navigation().m_SelectOnUp, nullptr) << "the template's link";
    EXPECT_EQ(RowToggle(dropdown, 3)->get_navigation().m_SelectOnDown, nullptr) << "the template's link";
    EXPECT_TRUE(Values().empty()) << "opening changes nothing";
}

TEST_F(DropdownTest, ChoosingARowSetsTheValueOnceAndTheCurrentRowOnlyCloses)
{
    Dropdown* dropdown = MakeDropdown(3);
    Open(dropdown);
    // The value starts at 0, so this row is the current one.
    Click(RowToggle(dropdown, 0));
    EXPECT_TRUE(Values().empty()) << "the current option raises nothing";
    // The blocker is gone at once, while the list itself waits for the delayed destroy.
    EXPECT_TRUE(Api::Object::op_Equality(dropdown->blocker, nullptr)) << "but the list closes";
    EXPECT_EQ(m_System->get_selectedObject(), dropdown->get_gameObject()) << "the dropdown takes the focus back";
    // Needed before the next Open, because Show does nothing while a list is still closing.
    FinishClosing(dropdown);

    Open(dropdown);
    Click(RowToggle(dropdown, 2));
    EXPECT_EQ(Values(), (std::vector<int32_t>{2}));
    EXPECT_EQ(TorvicStringToUtf8(m_Label->get_text()), "C");
    FinishClosing(dropdown);

    Open(dropdown);
    // The blocker carries a button whose click closes the list; invoking its event stands for a
    // click beside the rows.
    dropdown->blocker->GetComponent<Api::UI::Button>()->get_onClick()->Invoke();
    EXPECT_TRUE(Api::Object::op_Equality(dropdown->blocker, nullptr)) << "a click beside the list closes it";
    // Still the single entry from choosing row 2.
    EXPECT_EQ(Values().size(), 1u);
}

TEST_F(DropdownTest, ARowHiddenInThePreparedTemplateRaisesANullReferenceOnShow)
{
    Dropdown* dropdown = MakeDropdown(2);
    // One full opening and closing prepares the template and gives its row the component looked up
    // below.
    Open(dropdown);
    FinishClosing(dropdown);
    Api::GameObject* listTemplate = dropdown->m_Template->get_gameObject();
    auto* row = listTemplate->GetComponentInChildren<Api::UI::DropdownRow>(true);
    ASSERT_FALSE(Api::Object::op_Equality(row, nullptr));
    // Hidden after the preparation, the row raises an exception. The same fault in a template not
    // yet prepared is caught by the checks, which log an error.
    row->get_gameObject()->SetActive(false);
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->Show(); }), "NullReferenceException");
    KeepList(dropdown->openList);
    // Undone so that the tear-down meets the template as it was prepared.
    row->get_gameObject()->SetActive(true);
}

TEST_F(DropdownTest, ReopeningWhileTheListClosesDoesNothing)
{
    Dropdown* dropdown = MakeDropdown(2);
    Open(dropdown);
    Api::GameObject* first = dropdown->openList;
    // Removes the blocker straight away but leaves openList set until the delay is over, and that
    // is what stops the next Show.
    dropdown->Hide();
    Open(dropdown);
    EXPECT_EQ(dropdown->openList, first) << "still the closing list";
    EXPECT_TRUE(Api::Object::op_Equality(dropdown->blocker, nullptr)) << "no new closing layer";
    FinishClosing(dropdown);
    EXPECT_TRUE(Api::Object::op_Equality(dropdown->openList, nullptr));
    Open(dropdown);
    EXPECT_FALSE(Api::Object::op_Equality(dropdown->openList, nullptr)) << "after the delay it opens again";
    EXPECT_NE(dropdown->openList, first);

    // An empty option list is no fault: the list opens with zero rows.
    Dropdown* empty = MakeDropdown(0);
    Open(empty);
    ASSERT_FALSE(Api::Object::op_Equality(empty->openList, nullptr)) << "no options still opens";
    EXPECT_EQ(empty->openRows->get_Count(), 0);
}

// The 300 x 88 list hangs from the dropdown's lower-left corner; near an edge of the canvas it
// opens to the other side on that axis only.
TEST_F(DropdownTest, AListLeavingTheCanvasIsMirroredPerAxis)
{
    const Api::Rect canvas = WrapperOf<Api::RectTransform>(RectOf(*m_CanvasObject))->get_rect();
    // With the dropdown centred here, its right edge is 10 from the canvas edge. A list 300 wide
    // starting at its left edge, 170 from the canvas edge, would stick out by 130.
    const float right = canvas.x + canvas.width - 90.0f;
    // The dropdown's lower edge is then 5 above the canvas bottom, too little for a list 88 high.
    const float bottom = canvas.y + 20.0f;
    const struct
    {
        const char* where;
        Api::Vector2 position;
        bool mirroredX, mirroredY;
    } cases[] = {
        {"centre", {-100.0f, 0.0f}, false, false},
        {"bottom", {-100.0f, bottom}, false, true},
        {"right", {right, 0.0f}, true, false},
        {"bottom right", {right, bottom}, true, true},
    };
    for (const auto& c : cases)
    {
        Dropdown* dropdown = MakeDropdown(4, c.position);
        Open(dropdown);
        ASSERT_FALSE(Api::Object::op_Equality(dropdown->openList, nullptr)) << c.where;
        const Api::Vector2 pivot = ListRect(dropdown)->get_pivot();
        // A pivot x of 1 hangs the list from its right edge so that it extends to the left; a
        // pivot y of 0 makes it extend upwards.
        EXPECT_FLOAT_EQ(pivot.x, c.mirroredX ? 1.0f : 0.0f) << c.where;
        EXPECT_FLOAT_EQ(pivot.y, c.mirroredY ? 0.0f : 1.0f) << c.where;
    }
}

TEST_F(DropdownTest, HoveringARowSelectsItAndACancelOnItClosesTheList)
{
    Dropdown* dropdown = MakeDropdown(3);
    Open(dropdown);
    Api::UI::DropdownRow* row = dropdown->openRows->get_Item(2);
    row->HandlePointerEnter(Pointer());
    EXPECT_EQ(m_System->get_selectedObject(), row->get_gameObject()) << "the focus follows the pointer";
    // The handler takes the base record, so a pointer record serves as well as any other.
    row->HandleCancel(Pointer());
    EXPECT_TRUE(Api::Object::op_Equality(dropdown->blocker, nullptr)) << "the dropdown above the row closed";
    EXPECT_EQ(m_System->get_selectedObject(), dropdown->get_gameObject());
    EXPECT_TRUE(Values().empty());
}
} // namespace UIDropdownTests

namespace UIDropdownTests
{
TEST_F(DropdownTest, AnOptionAScriptLeftNullRaisesANullReferenceWhenShown)
{
    Dropdown* dropdown = MakeDropdown(2);
    dropdown->get_options()->Add(nullptr);
    // Index 2 is the null option: it is a valid index, so the value is accepted, and the exception
    // comes when the label reads the option.
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->set_value(2); }), "NullReferenceException") << "in the label";
    EXPECT_EQ(dropdown->get_value(), 2) << "the value changed first";
    EXPECT_EQ(CorlibRaisedClassName([&] { Open(dropdown); }), "NullReferenceException") << "as a row";
    // Open was left by the exception before it could keep anything, so whatever Show had made is
    // kept here.
    KeepList(dropdown->openList);
    KeepList(dropdown->blocker);
}
} // namespace UIDropdownTests

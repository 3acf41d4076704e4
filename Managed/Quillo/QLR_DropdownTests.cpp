// The rich-text dropdown on real objects under an overlay canvas: a template with a content
// rectangle holding a toggle item with a rich-text label; the caption, the selected index and its
// event, opening above everything with named items, picking, closing with its fade and delayed
// destruction, opening upwards near the canvas's bottom, and the null references raised by what
// a script set to null.
#include "Managed/EngineApi/core/CoreModulePolledYieldInstruction.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/Quillo/QLR_Dropdown.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloControlTestFixture.h"
#include "Managed/UI/UIButton.h"
#include "Managed/UI/UIGraphicRaycaster.h"
#include "Managed/UI/UIImage.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Managed::QuilloDropdownTests
{
// Selected is a static method with no object to keep its results in, so the raised indices go to
// this one vector, shared by the tests. SetUp empties it, and a test clears it again just before
// the step it measures.
std::vector<int32_t>& Selections()
{
    static std::vector<int32_t> s_Selections;
    return s_Selections;
}

// The listener of onSelectionChanged. Because the method is static, the delegate built in
// MakeDropdown gets a method and no target.
struct SelectionRecorder : System::Object
{
    static void Selected(int32_t index) { Selections().push_back(index); }
};

TORVIC_CLASS("QuilloDropdownTests.dll", SelectionRecorder, System::Object, "QuilloDropdownTests", "SelectionRecorder",
             kTorvicTypePublic)
{
    Method<&SelectionRecorder::Selected>("Selected");
}
} // namespace Managed::QuilloDropdownTests

namespace QLR_DropdownTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::Toggle;
using Managed::Quillo::QLR_CanvasText;
using Managed::Quillo::QLR_Dropdown;
using Managed::Quillo::QLR_DropdownDestroyRoutine;
using Managed::Quillo::QLR_DropdownListItem;
using Managed::Quillo::QLR_DropdownOption;
using Managed::QuilloDropdownTests::SelectionRecorder;
using Managed::QuilloDropdownTests::Selections;

// A missing text becomes "(null)", so a comparison with "" passes for an empty string only.
std::string Utf8Of(TorvicString* text) { return text == nullptr ? "(null)" : TorvicStringToUtf8(text); }

// MakeDropdown builds and wires a dropdown, Open and Click act on it as a user would, and
// FinishClosing plays the delayed end of a close. What opening creates is handed to the fixture
// for destruction, and TearDown does so once more for each dropdown made.
class QLR_DropdownTest : public QuilloControlTest
{
  protected:
    void SetUp() override
    {
        QuilloControlTest::SetUp();
        Selections().clear();
    }
    void TearDown() override
    {
        for (QLR_Dropdown* dropdown : m_Dropdowns)
        {
            DestroyLater(dropdown->m_List);
            DestroyLater(dropdown->m_Blocker);
            // The "no template" case sets m_Template to null, and the template's object cannot be
            // asked for then.
            if (!Api::Object::op_Equality(dropdown->m_Template, nullptr))
                DropPrepared(dropdown->m_Template->get_gameObject());
        }
        // The base comes last: the loop above still reads the dropdowns and their templates, which
        // the fixture takes down.
        QuilloControlTest::TearDown();
    }
    // The fixture destroys the components it made itself: those a prepared template was given go
    // here.
    static void DropPrepared(Api::GameObject* listTemplate)
    {
        listTemplate->SetActive(true);
        // The lookup is given true because the item may sit on an inactive object. The canvas is
        // put last, after the raycaster that works on it.
        std::vector<Api::Component*> added{listTemplate->GetComponentInChildren<QLR_DropdownListItem>(true)};
        added.push_back(listTemplate->GetComponent<Api::UI::GraphicRaycaster>());
        added.push_back(listTemplate->GetComponent<Api::CanvasGroup>());
        added.push_back(listTemplate->GetComponent<Api::Canvas>());
        // A lookup may find nothing, as on a template that was never prepared; such entries are
        // skipped.
        for (Api::Component* component : added)
            if (!Api::Object::op_Equality(component, nullptr))
                Api::Object::DestroyImmediate(component);
    }
    // A 160 x 30 dropdown at the position with the given option texts (null: no text); its
    // template hangs below it (300 x 150) over a content rectangle 28 high at its top holding a
    // toggle item 20 high across it, with the item's rich-text label.
    QLR_Dropdown* MakeDropdown(std::vector<const char*> texts, Api::Vector2 position = {0.0f, 0.0f})
    {
        auto* root = MakeGraphicOf(TorvicClassOf<Api::UI::Image>(), "dropdown", nullptr, Vector2f(160.0f, 30.0f));
        GameObject& own = ObjectOf(root);
        RectOf(own).SetAnchoredPosition(Vector2f(position.x, position.y));
        m_Caption = Label("caption", &own, Vector2f(160.0f, 30.0f));

        GameObject& listTemplate = MakeObject("template", &own);
        // Anchored at the dropdown's lower left corner with its own pivot at the upper left, the
        // template extends downwards. Pivot y 1 is also what the test of the opening direction
        // expects of a list that was not flipped.
        Place(listTemplate, {0, 0}, {0, 0}, {0, 1}, {0, 0}, {300, 150});
        GameObject& content = MakeObject("content", &listTemplate);
        // The content spans the template's width and hangs from its top. The item, 20 high and
        // centred in these 28, leaves (28 - 20) / 2 = 4 above and below it.
        Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 28});
        auto* background = MakeGraphicOf(TorvicClassOf<Api::UI::Image>(), "item", &content, Vector2f(0.0f, 20.0f));
        GameObject& item = ObjectOf(background);
        Place(item, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 20});
        AddScript<Toggle>(item);
        QLR_CanvasText* itemLabel = Label("item label", &item, Vector2f(0.0f, 0.0f));

        auto* dropdown = AddScript<QLR_Dropdown>(own);
        // Noted at once, so that TearDown reaches the dropdown whatever happens in the steps that
        // follow.
        m_Dropdowns.push_back(dropdown);
        dropdown->set_template(WrapperOf<Api::RectTransform>(RectOf(listTemplate)));
        dropdown->set_captionLabel(m_Caption);
        dropdown->set_itemLabel(itemLabel);
        dropdown->m_Template->get_gameObject()->SetActive(false);
        // The options go straight into the list, past the dropdown's own methods, which is why the
        // caption is refreshed by hand afterwards. A null text is kept as null and not turned into
        // an empty string.
        for (const char* text : texts)
            dropdown->get_options()->Add(QLR_DropdownOption::New(
                text == nullptr ? nullptr : torvic_string_new_utf8(text, static_cast<int32_t>(strlen(text))), nullptr));
        dropdown->RefreshCaption();
        // The listener is attached as the last step, so nothing raised while the dropdown is built
        // reaches Selections().
        auto* callback = reinterpret_cast<Api::Events::ListenerDelegateOf<int32_t>*>(
            torvic_object_new(TorvicClassOf<Api::Events::ListenerDelegateOf<int32_t>>()));
        callback->method = TorvicMethodOf<&SelectionRecorder::Selected>();
        dropdown->get_onSelectionChanged()->AddListener(callback);
        return dropdown;
    }
    // Usable only while the list has items: once FinishClosing has run, m_Items is empty until the
    // next opening.
    static Toggle* ItemToggle(QLR_Dropdown* dropdown, int32_t i) { return dropdown->m_Items->get_Item(i)->m_Toggle; }
    // A click on a toggle flips it through its notifying setter.
    static void Click(Toggle* toggle) { TorvicCallVirtual<&Toggle::set_isOn>(toggle, !toggle->get_isOn()); }
    // The delayed destruction, stepped as the scheduler steps it once its wait is over.
    static void FinishClosing(QLR_Dropdown* dropdown)
    {
        // The routine is made here and given its two inputs, so no real time passes: the first
        // MoveNext hands out the wait, the second destroys the list and ends. The ASSERT macros
        // need a function returning void, and a failure leaves this helper only, not the test that
        // called it.
        auto* routine = reinterpret_cast<QLR_DropdownDestroyRoutine*>(
            torvic_object_new(TorvicClassOf<QLR_DropdownDestroyRoutine>()));
        routine->dropdown = dropdown;
        routine->delay = 0.15f;
        ASSERT_TRUE(routine->MoveNext()) << "first the wait";
        ASSERT_NE(routine->get_Current(), nullptr) << "a wait of real time";
        EXPECT_EQ(routine->get_Current()->klass, TorvicClassOf<Api::WaitForRealSeconds>());
        ASSERT_FALSE(routine->MoveNext()) << "then the destruction";
    }
    void Open(QLR_Dropdown* dropdown)
    {
        // The click carries no event data. If it raises an exception, the two lines below are
        // skipped, and a test that expects this must hand over the list and the blocker itself.
        dropdown->HandlePointerClick(nullptr);
        DestroyLater(dropdown->m_List);
        DestroyLater(dropdown->m_Blocker);
    }

    std::vector<QLR_Dropdown*> m_Dropdowns;
    // The caption of the dropdown made last; MakeDropdown overwrites it on each call.
    QLR_CanvasText* m_Caption = nullptr;
};

// Covers the setter at both ends of the range, with an unchanged index, and on a dropdown whose
// options were cleared.
TEST_F(QLR_DropdownTest, TheCaptionShowsTheClampedSelectionAndAnUnchangedIndexRaisesNothing)
{
    QLR_Dropdown* dropdown = MakeDropdown({"A", "B", "C"});
    EXPECT_EQ(Utf8Of(m_Caption->get_text()), "A");
    // The rows are one sequence and depend on their order, each starting from the index the row
    // before left. With three options 7 is clamped to 2 and raises 2; setting 2 again raises
    // nothing; -3 is clamped to 0 and raises 0.
    const struct
    {
        int32_t set;
        int32_t selected;
        std::vector<int32_t> raised;
    } cases[] = {
        {7, 2, {2}}, {2, 2, {}}, {-3, 0, {0}}, {0, 0, {}}, {1, 1, {1}},
    };
    for (const auto& c : cases)
    {
        Selections().clear();
        dropdown->set_selectedIndex(c.set);
        EXPECT_EQ(dropdown->get_selectedIndex(), c.selected) << c.set;
        EXPECT_EQ(Selections(), c.raised) << c.set;
        // The options are named by letter from 'A', so index 2 must show "C".
        EXPECT_EQ(Utf8Of(m_Caption->get_text()), std::string(1, static_cast<char>('A' + c.selected)));
    }

    // The icon is attached only now, so that clearing the options has to update both the text and
    // the icon.
    auto* icon = static_cast<Api::UI::Image*>(
        MakeGraphicOf(TorvicClassOf<Api::UI::Image>(), "icon", &ObjectOf(dropdown), Vector2f(20.0f, 20.0f)));
    dropdown->set_captionIcon(icon);
    dropdown->ClearOptions();
    EXPECT_EQ(Utf8Of(m_Caption->get_text()), "") << "no options: the empty option";
    EXPECT_FALSE(icon->get_enabled()) << "without an image the icon is hidden";
    Selections().clear();
    // With no options there is no index to clamp 4 to, so no event may be raised and nothing may
    // open.
    dropdown->set_selectedIndex(4);
    EXPECT_TRUE(Selections().empty()) << "nothing to select";
    EXPECT_FALSE(dropdown->get_isExpanded());
}

// Follows one opening from the copied list and the blocker behind it to the items, their order,
// the focus and the fade.
TEST_F(QLR_DropdownTest, OpeningCopiesTheTemplateAboveEverythingWithNamedItemsTopDown)
{
    QLR_Dropdown* dropdown = MakeDropdown({"Red", nullptr, "Blue"});
    // Selecting before opening makes item 2 the one that must be on and focused. The event this
    // raises is cleared, so the last check sees only what opening does.
    dropdown->set_selectedIndex(2);
    Selections().clear();
    Open(dropdown);
    ASSERT_TRUE(dropdown->get_isExpanded());
    EXPECT_FALSE(dropdown->m_Template->get_gameObject()->get_activeSelf()) << "the template stays inactive";
    auto* listCanvas = dropdown->m_List->GetComponent<Api::Canvas>();
    EXPECT_TRUE(listCanvas->get_overrideSorting());
    EXPECT_EQ(listCanvas->get_sortingOrder(), 30000);
    auto* blockerCanvas = dropdown->m_Blocker->GetComponent<Api::Canvas>();
    // One below the list's 30000: the blocker covers the rest of the canvas but stays behind the
    // items, so clicks on those still arrive.
    EXPECT_EQ(blockerCanvas->get_sortingOrder(), 29999);
    // Sorting orders compare only within one sorting layer, so the 29999 and 30000 above mean
    // something only if both canvases share it.
    EXPECT_EQ(blockerCanvas->get_sortingLayerID(), listCanvas->get_sortingLayerID());
    // The blocker is fully transparent: it is there to catch clicks, not to be seen.
    EXPECT_FLOAT_EQ(dropdown->m_Blocker->GetComponent<Api::UI::Image>()->get_color().a, 0.0f);

    // The option without a text gives a name that ends after its index, with no colon.
    const char* names[] = {"Item 0: Red", "Item 1", "Item 2: Blue"};
    ASSERT_EQ(dropdown->m_Items->get_Count(), 3);
    // Starts higher than any item can be, so the first comparison passes; after that each item
    // must lie strictly below the one before.
    float above = 1e9f;
    for (int32_t i = 0; i < 3; ++i)
    {
        QLR_DropdownListItem* item = dropdown->m_Items->get_Item(i);
        EXPECT_EQ(Utf8Of(item->get_gameObject()->get_name()), names[i]);
        EXPECT_EQ(ItemToggle(dropdown, i)->get_isOn(), i == 2) << i;
        const float y = item->m_RectTransform->get_anchoredPosition().y;
        EXPECT_LT(y, above) << "item 0 at the top";
        above = y;
    }
    EXPECT_EQ(Utf8Of(dropdown->m_Items->get_Item(0)->m_Text->get_text()), "Red");
    // Opening moves the event system's selection to the toggle of index 2, so keyboard navigation
    // starts at the current choice.
    EXPECT_EQ(m_System->get_selectedObject(), ItemToggle(dropdown, 2)->get_gameObject()) << "the selected item";
    EXPECT_EQ(ItemToggle(dropdown, 0)->get_navigation().m_SelectOnDown, ItemToggle(dropdown, 1));
    EXPECT_NE(dropdown->m_FadeRunner->m_Tween, nullptr) << "the list fades in on its coroutine";
    EXPECT_TRUE(Selections().empty()) << "opening changes nothing";
}

// One dropdown goes through three closings in turn: picking the item already selected, picking
// another one, and clicking the blocker.
TEST_F(QLR_DropdownTest, PickingSelectsOnceTheSelectedItemOnlyClosesAndTheListGoesAfterItsDelay)
{
    QLR_Dropdown* dropdown = MakeDropdown({"A", "B", "C"});
    Open(dropdown);
    // Index 0 is selected, so its toggle is on and the click asks for off. The dropdown must put
    // it back on without raising the event.
    Click(ItemToggle(dropdown, 0));
    EXPECT_TRUE(Selections().empty()) << "the selected item raises nothing";
    EXPECT_TRUE(ItemToggle(dropdown, 0)->get_isOn()) << "and cannot be unchecked";
    EXPECT_TRUE(Api::Object::op_Equality(dropdown->m_Blocker, nullptr)) << "but the list closes";
    // Closing gives the focus back to the dropdown, since the toggle that had it is about to be
    // destroyed.
    EXPECT_EQ(m_System->get_selectedObject(), dropdown->get_gameObject());

    // Closing removes the blocker at once, while the list object stays until the delayed
    // destruction. The pointer is kept to show that an opening in between builds no second list.
    Api::GameObject* closing = dropdown->m_List;
    Open(dropdown);
    EXPECT_EQ(dropdown->m_List, closing) << "opening while the list fades out does nothing";
    EXPECT_TRUE(Api::Object::op_Equality(dropdown->m_Blocker, nullptr));
    FinishClosing(dropdown);
    EXPECT_FALSE(dropdown->get_isExpanded());
    EXPECT_EQ(dropdown->m_Items->get_Count(), 0);

    Open(dropdown);
    ASSERT_TRUE(dropdown->get_isExpanded()) << "after the delay it opens again";
    Click(ItemToggle(dropdown, 2));
    // The index goes from 0 to 2, which raises one event; it stays in Selections() for the count
    // at the end of the test.
    EXPECT_EQ(Selections(), std::vector<int32_t>{2});
    EXPECT_EQ(Utf8Of(m_Caption->get_text()), "C");
    FinishClosing(dropdown);

    Open(dropdown);
    // The blocker's own button is invoked, as a click outside the list would do.
    dropdown->m_Blocker->GetComponent<Api::UI::Button>()->get_onClick()->Invoke();
    EXPECT_TRUE(Api::Object::op_Equality(dropdown->m_Blocker, nullptr)) << "a click beside the list closes it";
    // Still the single entry from picking "C": closing through the blocker selects nothing.
    EXPECT_EQ(Selections().size(), 1u);
}

// The same list is opened at two heights, and the pivot it ends up with tells the direction.
TEST_F(QLR_DropdownTest, AListThatWouldLeaveTheCanvasBottomOpensUpwards)
{
    // The y of the rectangle is its lower edge, so the second case puts the dropdown 20 above the
    // bottom. Four items 20 high take 80, which does not fit below it.
    const Api::Rect canvas = WrapperOf<Api::RectTransform>(RectOf(*m_CanvasObject))->get_rect();
    const struct
    {
        const char* where;
        Api::Vector2 position;
        bool upwards;
    } cases[] = {
        {"centre", {-100.0f, 0.0f}, false},
        {"bottom", {-100.0f, canvas.y + 20.0f}, true},
    };
    for (const auto& c : cases)
    {
        QLR_Dropdown* dropdown = MakeDropdown({"A", "B", "C", "D"}, c.position);
        Open(dropdown);
        ASSERT_TRUE(dropdown->get_isExpanded()) << c.where;
        // With pivot y 0 the list grows up from its lower edge, with 1 it hangs down from its
        // upper edge.
        EXPECT_FLOAT_EQ(dropdown->m_List->GetComponent<Api::RectTransform>()->get_pivot().y, c.upwards ? 0.0f : 1.0f)
            << c.where;
    }
}

// Breaks the template in three ways; each must end in one logged error, a list that stays closed
// and a template marked invalid.
TEST_F(QLR_DropdownTest, AnInvalidTemplateLogsOnceAndKeepsTheListClosed)
{
    const char* const cases[] = {"no template", "no toggle", "label outside the item"};
    for (const char* what : cases)
    {
        // Each case has a dropdown of its own, so the invalid mark left by one case cannot decide
        // the next.
        QLR_Dropdown* dropdown = MakeDropdown({"A"});
        const std::string kind = what;
        // Taken before the first case clears m_Template, after which the dropdown no longer leads
        // to the object.
        Api::GameObject* listTemplate = dropdown->m_Template->get_gameObject();
        if (kind == "no template")
            dropdown->m_Template = nullptr;
        else if (kind == "no toggle")
        {
            // This lookup is called without the flag for inactive objects, so the template is
            // active while it runs. The toggle itself stays in place; switching off its object is
            // enough to count as no toggle.
            listTemplate->SetActive(true);
            listTemplate->GetComponentInChildren<Toggle>()->get_gameObject()->SetActive(false);
            listTemplate->SetActive(false);
        }
        else
            dropdown->m_ItemLabel = m_Caption;
        // Capturing starts after the setup, so the count of one covers the opening alone.
        LogCapture log;
        Open(dropdown);
        EXPECT_FALSE(dropdown->get_isExpanded()) << what;
        EXPECT_FALSE(dropdown->m_TemplateValid) << what;
        ASSERT_EQ(log.GetCount(), 1u) << what;
        EXPECT_EQ(log.GetEntries()[0].type, kLogTypeError) << what;
        // A failed opening must leave the template inactive. The case without a template is left
        // out, as its dropdown had no object to switch.
        if (kind != "no template")
        {
            EXPECT_FALSE(listTemplate->get_activeSelf()) << what;
        }
    }
}
} // namespace QLR_DropdownTests

namespace QLR_DropdownTests
{
// Sets the event, then the list arguments, then the options to null, and checks both the exception
// and how far each operation got before it.
TEST_F(QLR_DropdownTest, WhatAScriptSetToNullRaisesANullReferenceOnUse)
{
    QLR_Dropdown* dropdown = MakeDropdown({"A", "B", "C"});
    Managed::Quillo::QLR_DropdownSelectionEvent* event = dropdown->get_onSelectionChanged();
    dropdown->set_onSelectionChanged(nullptr);
    // The setter stores the index, then shows the caption, then raises the event. The failure
    // comes at the last step, so the two checks below find index 1 and "B".
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->set_selectedIndex(1); }), "NullReferenceException");
    EXPECT_EQ(dropdown->get_selectedIndex(), 1) << "the index changed first";
    EXPECT_EQ(Utf8Of(m_Caption->get_text()), "B") << "and the caption";
    dropdown->set_onSelectionChanged(event);

    auto* texts = Managed::System::Collections::Generic::List<TorvicString*>::New();
    texts->Add(torvic_string_new_utf8("X", 1));
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->AddOptionTexts(nullptr); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->AddOptionImages(nullptr); }), "NullReferenceException");
    ASSERT_EQ(dropdown->get_options()->get_Count(), 3) << "a null list adds nothing";

    // Kept so that the same three options can be put back once every use has failed.
    QLR_Dropdown::Options* options = dropdown->get_options();
    // The order matters: the first row leaves the options null although it raises itself, and the
    // rows after it rely on that.
    const struct
    {
        const char* what;
        std::function<void()> use;
    } uses[] = {
        {"set to null", [&] { dropdown->set_options(nullptr); }},
        {"select", [&] { dropdown->set_selectedIndex(2); }},
        {"add texts", [&] { dropdown->AddOptionTexts(texts); }},
        {"add options", [&] { dropdown->AddOptions(QLR_Dropdown::Options::New()); }},
        {"clear", [&] { dropdown->ClearOptions(); }},
        {"refresh", [&] { dropdown->RefreshCaption(); }},
        {"open", [&] { Open(dropdown); }},
    };
    for (const auto& u : uses)
        EXPECT_EQ(CorlibRaisedClassName(u.use), "NullReferenceException") << u.what;
    EXPECT_FALSE(dropdown->get_isExpanded()) << "nothing was opened";
    dropdown->set_options(options);
    // "B" is option 1, so the failed attempt to select 2 did not move the index.
    EXPECT_EQ(Utf8Of(m_Caption->get_text()), "B");
}
} // namespace QLR_DropdownTests

namespace QLR_DropdownTests
{
// A null entry is accepted into the list and fails only when its text is needed, in the caption or
// as an item.
TEST_F(QLR_DropdownTest, AnOptionAScriptLeftNullRaisesANullReferenceWhenShown)
{
    QLR_Dropdown* dropdown = MakeDropdown({"A", "B"});
    dropdown->get_options()->Add(nullptr);
    EXPECT_EQ(CorlibRaisedClassName([&] { dropdown->set_selectedIndex(2); }), "NullReferenceException")
        << "in the caption";
    EXPECT_EQ(dropdown->get_selectedIndex(), 2) << "the index changed first";
    EXPECT_EQ(CorlibRaisedClassName([&] { Open(dropdown); }), "NullReferenceException") << "as an item";
    // The exception left Open before its own DestroyLater calls, so whatever the broken opening
    // had created is handed over here.
    DestroyLater(dropdown->m_List);
    DestroyLater(dropdown->m_Blocker);
}
} // namespace QLR_DropdownTests

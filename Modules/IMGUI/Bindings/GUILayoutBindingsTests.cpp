// Automatic layout through the managed classes with the module loaded: the options an entry
// applies, the grid sizer, the groups' sums and placements, the scroll group, the layout utility's
// passes, GUILayout controls in a script's OnGUI dispatched as a layout pass then the event, and
// GUILayout's scroll view.
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayout.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutEntry.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutGroup.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutSizers.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutUtility.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Modules/IMGUI/Bindings/GUIBindingTestSupport.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/Module/GUIEventDispatcher.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/State/ControlIDList.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/BehaviourTestScripts.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Api = Managed::VorunEngine;
namespace System = Managed::System;

namespace Managed::BehaviourTests
{
// A script laying out, in OnGUI, a padded row of a fixed-size button and a label of width 100,
// then a label below; it keeps the rectangles of the last repaint.
struct GUILayoutScript : LoggingScript
{
    // The statics carry data between a test and the script instance. The test sets both styles and
    // resets the click count before making the script, then reads s_Placed after the dispatch.
    static inline int32_t s_Clicks = 0;
    static inline Api::GUIStyle* s_Row = nullptr;
    static inline Api::GUIStyle* s_Control = nullptr;
    static inline std::vector<Api::Rect> s_Placed;

    // Keeps a rectangle only during Repaint. OnGUI also runs for the layout pass and for mouse
    // events, whose rectangles would otherwise mix with the painted ones.
    static Api::Rect Record(Api::Rect rect)
    {
        if (Api::Event::get_current()->get_type() == Api::EventType::Repaint)
            s_Placed.push_back(rect);
        return rect;
    }

    // Issues the same controls in the same order for whatever event is current. Entries recorded
    // in the layout pass are handed back by position in the event that follows, so a control made
    // only for some events would shift the ones after it.
    void OnGUI()
    {
        using namespace VorunEngine;
        // Emptying the list at the start of a repaint, not at the end, leaves the last repaint's
        // four rectangles readable after the dispatch.
        if (Event::get_current()->get_type() == EventType::Repaint)
            s_Placed.clear();
        auto* none = System::Collections::Generic::TorvicNewArrayOf<GUILayoutOption*>(0);
        GUILayout::BeginHorizontalWithStyle(GUIContent::none, s_Row, none);
        if (GUILayout::DoButton(GUIContent::none, s_Control, nullptr))
            ++s_Clicks;
        // While the row is open, currentLayout->root is the row itself, so index 0 is the button
        // and, further down, index 1 is the label of width 100.
        Record(GUILayoutUtility::currentLayout->root->entries->get_Item(0)->rect);
        auto* width = System::Collections::Generic::TorvicNewArrayOf<GUILayoutOption*>(1);
        TorvicArrayAt(width, 0) = GUILayout::Width(100.0f);
        GUILayout::DoLabel(GUIContent::none, s_Control, width);
        Record(GUILayoutUtility::currentLayout->root->entries->get_Item(1)->rect);
        GUILayout::EndHorizontal();
        GUILayout::DoLabel(GUIContent::none, s_Control, nullptr);
        // EndHorizontal has made the enclosing group the root again. Its entry 1 is the label
        // below and its entry 0 is the row, so the row is recorded last, as the fourth rectangle.
        Record(GUILayoutUtility::currentLayout->root->entries->get_Item(1)->rect);
        Record(GUILayoutUtility::currentLayout->root->entries->get_Item(0)->rect);
    }
};
} // namespace Managed::BehaviourTests

namespace
{
using Managed::BehaviourTests::GUILayoutScript;
using Options = TorvicArrayOf<Api::GUILayoutOption*>;
// The event type native events never carry: the dispatcher's layout pass.
constexpr int32_t kLayoutEvent = 8;

::GUIStyle& GUILayoutBindingsNative(Api::GUIStyle* style) { return *static_cast<::GUIStyle*>(style->nativePtr); }

// The C++ type of the argument picks the managed class of the box. That matters to callers because
// applying an option unboxes to one exact type: a float box where an int is expected, or the
// reverse, raises InvalidCastException.
template <class T> System::Object* Boxed(T value)
{
    return reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

// Boxes a float, the form the fixed, minimum and maximum sizes are read in.
Api::GUILayoutOption* Option(Api::GUILayoutOptionType type, float value)
{
    return Api::GUILayoutOption::New(type, Boxed(value));
}
// Boxes an int, the form the stretch weights and a group's spacing are read in. Passing a size
// through here is how the tests provoke the cast error.
Api::GUILayoutOption* IntOption(Api::GUILayoutOptionType type, int32_t value)
{
    return Api::GUILayoutOption::New(type, Boxed(value));
}

// Copies the options in order, which matters because they are applied one after another. An empty
// vector gives an array of length zero, not null.
Options* OptionArray(const std::vector<Api::GUILayoutOption*>& options)
{
    Options* array =
        System::Collections::Generic::TorvicNewArrayOf<Api::GUILayoutOption*>(static_cast<int32_t>(options.size()));
    for (size_t i = 0; i < options.size(); ++i)
        TorvicArrayAt(array, static_cast<int32_t>(i)) = options[i];
    return array;
}

System::Type* GUILayoutBindingsTypeOf(TorvicClass* klass)
{
    return reinterpret_cast<System::Type*>(torvic_class_get_system_type(klass));
}

// Compares exactly, without a tolerance. The expected values given here are whole numbers, which a
// float holds exactly, so new cases should keep to sizes that divide evenly. The label in what
// tells apart several rectangles checked in one test.
void ExpectRect(const Api::Rect& rect, float x, float y, float width, float height, const char* what)
{
    EXPECT_EQ(rect.x, x) << what;
    EXPECT_EQ(rect.y, y) << what;
    EXPECT_EQ(rect.width, width) << what;
    EXPECT_EQ(rect.height, height) << what;
}

class GUILayoutBindingsTest : public GUIBindingTest
{
  protected:
    // Finalizes the styles while the module is still up, and only then lets the base class tear
    // down.
    void TearDown() override
    {
        for (Api::GUIStyle* style : m_Styles)
            style->Finalize();
        // The shared styles made on first use belong to this test's module.
        for (Api::GUIStyle** shared : {&Api::GUIStyle::s_None, &Api::GUILayoutUtility::spacerStyle})
        {
            // A test that never used one of these leaves it null. One that was made is finalized
            // and its pointer cleared, because the static outlives the test and the next one would
            // otherwise pick up a finalized style.
            if (*shared != nullptr)
                (*shared)->Finalize();
            *shared = nullptr;
        }
        GUIBindingTest::TearDown();
    }
    // A style with the same margin on all sides that does not stretch.
    Api::GUIStyle* MakeStyle(int32_t margin = 0)
    {
        // The style is stored before it is configured, so TearDown finalizes it however the test
        // ends.
        m_Styles.push_back(Api::GUIStyle::New());
        Api::GUIStyle* style = m_Styles.back();
        // With stretching off, an entry takes extra width only where a test turns it on through
        // the style or an option, which keeps the expected widths simple.
        style->set_stretchWidth(false);
        RectOffset* offset = style->get_margin();
        offset->set_left(margin);
        offset->set_right(margin);
        offset->set_top(margin);
        offset->set_bottom(margin);
        return style;
    }
    Api::GUILayoutEntry* Entry(float minWidth, float maxWidth, float minHeight, float maxHeight, Api::GUIStyle* style,
                               Options* options = nullptr)
    {
        return Api::GUILayoutEntry::New(minWidth, maxWidth, minHeight, maxHeight, style, options);
    }
    // Builds a group with no style of its own, so its children's outer margins pass through it. A
    // group is itself an entry and can be given as a child of another.
    static Api::GUILayoutGroup* Group(bool vertical, std::initializer_list<Api::GUILayoutEntry*> children)
    {
        Api::GUILayoutGroup* group = Api::GUILayoutGroup::New();
        group->isVertical = vertical;
        for (Api::GUILayoutEntry* child : children)
            group->Add(child);
        return group;
    }
    // The current event of display 0 set to type inside a GUI pass.
    void BeginEvent(int32_t type)
    {
        // The order counts: the master event is made current first, then its type is overwritten,
        // and only then does the GUI pass open. Each call needs a matching EndEvent, since asking
        // for a rectangle outside a pass raises ArgumentException.
        Api::Event::Internal_MakeMasterEventCurrent(0);
        DisplayGUIState& state = *GetDisplayGUIState(0);
        // The type is written straight into the native event because no input event could bring
        // the layout type in.
        state.CurrentEvent().type = type;
        state.BeginOnGUI(m_List);
    }
    void EndEvent() { GetDisplayGUIState(0)->EndOnGUI(); }

    using RectOffset = Api::RectOffset;
    // Every style from MakeStyle, kept for TearDown to finalize. Tests therefore need not release
    // them, but must not leave pointers to them in statics.
    std::vector<Api::GUIStyle*> m_Styles;
    ControlIDList m_List;
};

TEST_F(GUILayoutBindingsTest, OptionsApplyInOrderAndFixedOrMaximumSizesClearStretch)
{
    using Kind = Api::GUILayoutOptionType;
    struct Case
    {
        const char* what;
        std::vector<Api::GUILayoutOption*> options;
        float minWidth, maxWidth, minHeight, maxHeight;
        int32_t stretchWidth, stretchHeight;
    };
    // Stretching starts at 1 both ways, so in the cases below a 0 shows that an option cleared it
    // and a 1 that the option left that axis alone.
    Api::GUIStyle* stretching = MakeStyle();
    stretching->set_stretchWidth(true);
    stretching->set_stretchHeight(true);
    // The later option wins and drags the other bound with it. Minimum 50 sets 50 to 50, then
    // maximum 30 pulls the minimum down to give 30 to 30. In reverse, maximum 30 gives 0 to 30,
    // then minimum 50 pushes the maximum up to give 50 to 50. Stretching stays cleared in both,
    // because the later minimum does not restore it.
    const Case cases[] = {
        {"min 50 then max 30", {Option(Kind::minWidth, 50.0f), Option(Kind::maxWidth, 30.0f)}, 30, 30, 0, 0, 0, 1},
        {"max 30 then min 50", {Option(Kind::maxWidth, 30.0f), Option(Kind::minWidth, 50.0f)}, 50, 50, 0, 0, 0, 1},
        {"fixed width", {Option(Kind::fixedWidth, 40.0f)}, 40, 40, 0, 0, 0, 1},
        {"fixed height", {Option(Kind::fixedHeight, 12.0f)}, 0, 0, 12, 12, 1, 0},
        {"max height then min height",
         {Option(Kind::maxHeight, 5.0f), Option(Kind::minHeight, 9.0f)},
         0,
         0,
         9,
         9,
         1,
         0},
        {"stretch weights", {IntOption(Kind::stretchWidth, 3), IntOption(Kind::stretchHeight, 0)}, 0, 0, 0, 0, 3, 0},
        {"unknown kinds are ignored", {IntOption(static_cast<Kind>(9), 1)}, 0, 0, 0, 0, 1, 1},
    };
    for (const Case& test : cases)
    {
        Api::GUILayoutEntry* entry = Entry(0.0f, 0.0f, 0.0f, 0.0f, stretching, OptionArray(test.options));
        EXPECT_EQ(entry->minWidth, test.minWidth) << test.what;
        EXPECT_EQ(entry->maxWidth, test.maxWidth) << test.what;
        EXPECT_EQ(entry->minHeight, test.minHeight) << test.what;
        EXPECT_EQ(entry->maxHeight, test.maxHeight) << test.what;
        EXPECT_EQ(entry->stretchWidth, test.stretchWidth) << test.what;
        EXPECT_EQ(entry->stretchHeight, test.stretchHeight) << test.what;
    }

    // A style with a fixed width never stretches across; a value of the wrong type is a cast error.
    GUILayoutBindingsNative(stretching).m_FixedWidth = 20.0f;
    // The style's own stretch flag is still on here; the fixed width overrides it.
    EXPECT_EQ(Entry(0.0f, 0.0f, 0.0f, 0.0f, stretching)->stretchWidth, 0);
    EXPECT_EQ(
        CorlibRaisedClassName([&] { Entry(0, 0, 0, 0, stretching, OptionArray({IntOption(Kind::fixedWidth, 4)})); }),
        "InvalidCastException");
    EXPECT_EQ(CorlibRaisedClassName([&] { Entry(0, 0, 0, 0, stretching, OptionArray({Option(Kind::spacing, 4.0f)})); }),
              "")
        << "an entry ignores spacing";
    // A group reads the spacing option that a plain entry passes over, and reads it as an int. The
    // float box raises, while the int 6 is stored as the float 6.
    Api::GUILayoutGroup* group = Api::GUILayoutGroup::New();
    EXPECT_EQ(CorlibRaisedClassName([&] { group->ApplyOptions(OptionArray({Option(Kind::spacing, 4.0f)})); }),
              "InvalidCastException");
    // Any height option, even just a minimum, marks the height as given by the caller. The two
    // axes are tracked apart, so the width stays unmarked.
    group->ApplyOptions(OptionArray({IntOption(Kind::spacing, 6), Option(Kind::minHeight, 3.0f)}));
    EXPECT_EQ(group->spacing, 6.0f);
    EXPECT_TRUE(group->heightOptionGiven);
    EXPECT_FALSE(group->widthOptionGiven);
}

TEST_F(GUILayoutBindingsTest, AGridSizerSpansItsColumnsAndRows)
{
    // The margin of 4 counts only between neighbours, and only once per gap: two columns have one
    // gap and three rows have two. The margins on the grid's outside are not part of its size.
    Api::GUIStyle* button = MakeStyle(4);
    GUILayoutBindingsNative(button).m_FixedWidth = 40.0f;
    GUILayoutBindingsNative(button).m_FixedHeight = 10.0f;
    auto* contents = System::Collections::Generic::TorvicNewArrayOf<Api::GUIContent*>(5);
    for (int32_t i = 0; i < 5; ++i)
        TorvicArrayAt(contents, i) = Api::GUIContent::New(nullptr);
    // The object is allocated without running a constructor, so Construct can be called by hand,
    // and called again below on the same sizer with other arguments.
    auto* sizer = reinterpret_cast<Api::GUIGridSizer*>(torvic_object_new(TorvicClassOf<Api::GUIGridSizer>()));
    sizer->Construct(contents, 2, button, nullptr);
    // Five contents in two columns round up to three rows, the last one half filled.
    EXPECT_EQ(sizer->get_rows(), 3);
    EXPECT_EQ(sizer->minWidth, 84.0f) << "40 x 2 + 4";
    EXPECT_EQ(sizer->maxWidth, 84.0f);
    EXPECT_EQ(sizer->minHeight, 38.0f) << "10 x 3 + 4 x 2";
    EXPECT_EQ(sizer->maxHeight, 38.0f);

    // A width option shares its width among the columns when the style gives none.
    GUILayoutBindingsNative(button).m_FixedWidth = 0.0f;
    sizer->Construct(contents, 5, button, OptionArray({Api::GUILayout::Width(116.0f)}));
    EXPECT_EQ(sizer->minButtonWidth, 20.0f) << "(116 - 4 x 4) / 5";
    EXPECT_EQ(sizer->get_rows(), 1);

    auto* empty = System::Collections::Generic::TorvicNewArrayOf<Api::GUIContent*>(0);
    // The same sizer still held a button width of 20 from the call before. Reading 0 and -1 now
    // shows that Construct resets its fields before it returns early for no contents.
    sizer->Construct(empty, 2, button, nullptr);
    EXPECT_EQ(sizer->minWidth, 0.0f);
    EXPECT_EQ(sizer->maxHeight, 0.0f);
    EXPECT_EQ(sizer->minButtonWidth, -1.0f) << "nothing computed";
}

TEST_F(GUILayoutBindingsTest, AStyleLessRowCollapsesMarginsPassesTheOuterOnesOnAndInterpolatesWidths)
{
    Api::GUIStyle* margins = MakeStyle(4);
    // The touching margins of 4 and 4 collapse to one 4, giving 10 + 4 + 30 = 44 at least and 20 +
    // 4 + 30 = 54 at most. The outer margins are left out of these sums and reported through
    // ownMargin for the parent to apply.
    Api::GUILayoutGroup* row = Group(false, {Entry(10, 20, 5, 5, margins), Entry(30, 30, 7, 7, margins)});
    row->CalcWidth();
    EXPECT_EQ(row->childMinWidth, 44.0f) << "10 + 30 + the shared margin 4";
    EXPECT_EQ(row->childMaxWidth, 54.0f);
    EXPECT_EQ(row->minWidth, 44.0f);
    EXPECT_EQ(row->maxWidth, 54.0f);
    EXPECT_EQ(row->ownMargin->get_left(), 4);
    EXPECT_EQ(row->ownMargin->get_right(), 4);

    // 49 lies at (49 - 44) / (54 - 44) = 0.5 of the way, so the first child gets 10 + 0.5 x 10 =
    // 15. The second cannot grow and starts at 15 + 4 = 19.
    row->SetHorizontal(0.0f, 49.0f);
    ExpectRect(row->entries->get_Item(0)->rect, 0, 0, 15, 0, "halfway between the minimum and the maximum");
    ExpectRect(row->entries->get_Item(1)->rect, 19, 0, 30, 0, "after the margin");
    // The passes run in the order CalcWidth, SetHorizontal, CalcHeight, SetVertical, because the
    // height of some entries, such as wrapped text, depends on the width they were given.
    row->CalcHeight();
    EXPECT_EQ(row->minHeight, 7.0f) << "the tallest child, without margins";
    row->SetVertical(10.0f, 7.0f);
    EXPECT_EQ(row->entries->get_Item(0)->rect.y, 10.0f) << "the outer margin was given back";
    EXPECT_EQ(row->entries->get_Item(0)->rect.height, 5.0f) << "clamped to its maximum";

    // Across a column the children overlap instead of adding up. Each counts with its margins, 10
    // + 8 and 30 + 8, the larger wins, and the outer 8 is taken off again because it is passed to
    // the parent. The maximum works the same way: max(28, 38) - 8 = 30.
    Api::GUILayoutGroup* column = Group(true, {Entry(10, 20, 5, 5, margins), Entry(30, 30, 7, 7, margins)});
    column->CalcWidth();
    EXPECT_EQ(column->childMinWidth, 30.0f) << "max(18, 38) - 8";
    EXPECT_EQ(column->childMaxWidth, 30.0f);
    column->CalcHeight();
    EXPECT_EQ(column->minHeight, 16.0f) << "5 + 4 + 7";
    // Given exactly its minimum, the column puts the first child at 0 to 5, leaves the margin of 4
    // and starts the second at 9, which ends at 16.
    column->SetVertical(0.0f, 16.0f);
    EXPECT_EQ(column->entries->get_Item(1)->rect.y, 9.0f);

    // Without children a group is its padding; placing it down only sets its own rectangle.
    Api::GUIStyle* padded = MakeStyle();
    padded->get_padding()->set_left(3);
    padded->get_padding()->set_right(5);
    Api::GUILayoutGroup* empty = Group(true, {});
    empty->set_style(padded);
    empty->CalcWidth();
    EXPECT_EQ(empty->minWidth, 8.0f);
    EXPECT_EQ(empty->maxWidth, 8.0f);
    // Only the vertical placement ran, so x and width keep their zeroes although CalcWidth
    // measured 8.
    empty->SetVertical(2.0f, 9.0f);
    ExpectRect(empty->rect, 0, 2, 0, 9, "its own rectangle");
}

TEST_F(GUILayoutBindingsTest, ExtraWidthGoesToStretchingChildrenByWeightUnlessTheGroupHasAMaximum)
{
    using Kind = Api::GUILayoutOptionType;
    Api::GUIStyle* plain = MakeStyle();
    // Neither child can grow by its size range, as both have 10 as minimum and maximum. Anything
    // past 20 can only be handed out through the stretch weights.
    Api::GUILayoutGroup* row =
        Group(false, {Entry(10, 10, 0, 0, plain, OptionArray({IntOption(Kind::stretchWidth, 1)})),
                      Entry(10, 10, 0, 0, plain, OptionArray({IntOption(Kind::stretchWidth, 2)}))});
    row->CalcWidth();
    EXPECT_EQ(row->stretchableCountX, 3) << "the children's weights";
    // 50 leaves 30 over the children's 20, which is 10 for each unit of weight. The first gets 10
    // + 10 and the second 10 + 20, so together they fill the row.
    row->SetHorizontal(0.0f, 50.0f);
    ExpectRect(row->entries->get_Item(0)->rect, 0, 0, 20, 0, "weight 1 of 30 extra");
    ExpectRect(row->entries->get_Item(1)->rect, 20, 0, 30, 0, "weight 2");

    Api::GUILayoutGroup* rigid =
        Group(false, {Entry(10, 10, 0, 0, plain, OptionArray({IntOption(Kind::stretchWidth, 1)}))});
    // The group's own maximum outranks what its child asks for. CalcWidth would otherwise take
    // over the child's weight of 1 and its maximum of 10, but the group stays at 0 and 80.
    rigid->ApplyOptions(OptionArray({Option(Kind::maxWidth, 80.0f)}));
    rigid->CalcWidth();
    EXPECT_EQ(rigid->stretchWidth, 0);
    EXPECT_EQ(rigid->maxWidth, 80.0f);

    // Down a column the same: ExpandHeight(true) takes the extra height, Width(100) fixes the width
    // of a stretching style.
    Api::GUIStyle* stretching = MakeStyle();
    stretching->set_stretchWidth(true);
    // Only the middle entry stretches down, so of the 60 given below it takes all that the three
    // tens leave: 10 + 30 = 40, from 10 to 50, and the last entry follows at 50.
    Api::GUILayoutGroup* column =
        Group(true, {Entry(10, 10, 10, 10, plain),
                     Entry(10, 10, 10, 10, plain, OptionArray({Api::GUILayout::ExpandHeight(true)})),
                     Entry(0, 0, 10, 10, stretching, OptionArray({Api::GUILayout::Width(100.0f)}))});
    EXPECT_EQ(column->entries->get_Item(1)->stretchHeight, 1);
    EXPECT_EQ(column->entries->get_Item(2)->stretchWidth, 0);
    column->CalcWidth();
    column->SetHorizontal(0.0f, 300.0f);
    EXPECT_EQ(column->entries->get_Item(2)->rect.width, 100.0f);
    column->CalcHeight();
    column->SetVertical(0.0f, 60.0f);
    ExpectRect(column->entries->get_Item(1)->rect, 0, 10, 10, 40, "all 30 extra");
    EXPECT_EQ(column->entries->get_Item(2)->rect.y, 50.0f);
}

TEST_F(GUILayoutBindingsTest, AScrollGroupAsksLittleAndLaysTallContentOutBesideTheBar)
{
    Api::GUIStyle* plain = MakeStyle();
    Api::GUIStyle* bar = MakeStyle();
    GUILayoutBindingsNative(bar).m_FixedWidth = 15.0f;
    bar->get_margin()->set_left(1);
    Api::GUIScrollGroup* scroll = Api::GUIScrollGroup::New();
    // Both bars share one style here. Beside the content it costs its width of 15 plus its left
    // margin of 1, which is the 16 missing from the client width of 184 further down.
    scroll->verticalScrollbar = bar;
    scroll->horizontalScrollbar = bar;
    Api::GUIStyle* stretching = MakeStyle();
    stretching->set_stretchWidth(true);
    scroll->Add(Entry(100, 300, 500, 500, stretching));
    scroll->CalcWidth();
    // The content needs 100, but a scroll group can shrink below its content, so it asks its
    // parent for no more than 32. The real need is kept in calcMinWidth, against which the need
    // for a bar is judged.
    EXPECT_EQ(scroll->minWidth, 32.0f) << "at most 32 without options";
    EXPECT_EQ(scroll->calcMinWidth, 100.0f);
    scroll->SetHorizontal(0.0f, 200.0f);
    EXPECT_FALSE(scroll->needsHorizontalScrollbar);
    EXPECT_EQ(scroll->clientWidth, 200.0f);
    scroll->CalcHeight();
    EXPECT_EQ(scroll->minHeight, 32.0f);
    // The content's 500 does not fit in 200, which is known only now, after the width was already
    // placed. The children are therefore placed across a second time at 200 - 16 = 184, while the
    // group's own rectangle keeps its 200.
    scroll->SetVertical(0.0f, 200.0f);
    EXPECT_EQ(scroll->clientHeight, 500.0f);
    EXPECT_EQ(scroll->rect.height, 200.0f);
    EXPECT_EQ(scroll->rect.width, 200.0f) << "the group keeps its width";
    EXPECT_EQ(scroll->clientWidth, 184.0f) << "laid out again beside the bar";
    EXPECT_EQ(scroll->entries->get_Item(0)->rect.width, 184.0f);
    EXPECT_EQ(scroll->entries->get_Item(0)->rect.height, 500.0f);

    // Narrower than its content it brings in the horizontal bar, whose height it asks for.
    GUILayoutBindingsNative(bar).m_FixedHeight = 12.0f;
    scroll = Api::GUIScrollGroup::New();
    scroll->verticalScrollbar = bar;
    scroll->horizontalScrollbar = bar;
    scroll->Add(Entry(100, 300, 500, 500, stretching));
    scroll->CalcWidth();
    // 50 is less than the content's minimum of 100, so the content is laid out at 100 and scrolled
    // instead of squeezed. This must come before CalcHeight, which adds the bar's height only when
    // the bar is needed.
    scroll->SetHorizontal(0.0f, 50.0f);
    EXPECT_TRUE(scroll->needsHorizontalScrollbar);
    EXPECT_EQ(scroll->clientWidth, 100.0f);
    // The bar's 12 is added to the content's 500, giving the maximum of 512. The minimum is cut to
    // 32 after that addition; cut before, it would have come out as 44.
    scroll->CalcHeight();
    EXPECT_EQ(scroll->calcMinHeight, 500.0f);
    EXPECT_EQ(scroll->minHeight, 32.0f) << "capped after the bar was added";
    EXPECT_EQ(scroll->maxHeight, 512.0f);

    // Content that fits is laid out at the group's size.
    Api::GUIScrollGroup* fits = Api::GUIScrollGroup::New();
    // Nothing overflows either way, 10 within 200 and 20 within 100, so no bar takes any room and
    // the client area equals the group's size.
    fits->Add(Entry(10, 10, 20, 20, plain));
    fits->CalcWidth();
    fits->SetHorizontal(0.0f, 200.0f);
    fits->CalcHeight();
    fits->SetVertical(0.0f, 100.0f);
    EXPECT_EQ(fits->clientHeight, 100.0f);
    EXPECT_EQ(fits->clientWidth, 200.0f);
}

TEST_F(GUILayoutBindingsTest, TheUtilityRecordsInTheLayoutEventAndHandsOutPlacedRectanglesAfter)
{
    // Measuring asks for the line height, which finds no built-in font here.
    LogCapture log;
    Api::GUIStyle* fixed = MakeStyle(2);
    GUILayoutBindingsNative(fixed).m_FixedWidth = 30.0f;
    GUILayoutBindingsNative(fixed).m_FixedHeight = 10.0f;
    Api::GUIContent* content = Api::GUIContent::New(nullptr);
    SetCurrentResolution(400, 300);
    // Runs one whole event the way a window does: open the pass, Begin, ask for the rectangles,
    // and in the layout event compute the placements. The id 77 is the same each time, which is
    // how the repaint finds the tree the layout event recorded.
    const auto pass = [&](int32_t type)
    {
        BeginEvent(type);
        Api::GUILayoutUtility::Begin(77);
        std::vector<Api::Rect> rects;
        rects.push_back(Api::GUILayoutUtility::GetRect(content, fixed, nullptr));
        rects.push_back(Api::GUILayoutUtility::GetRect(content, fixed, nullptr));
        // Placement happens once, after all entries are known. Later events only read the result,
        // so calling Layout there is not needed.
        if (type == kLayoutEvent)
            Api::GUILayoutUtility::Layout();
        EndEvent();
        return rects;
    };
    for (const Api::Rect& rect : pass(kLayoutEvent))
        ExpectRect(rect, 0, 0, 1, 1, "the placeholder in the Layout event");
    // Down the column the second entry starts at 10 + 2 = 12: the two margins of 2 that meet
    // collapse into one.
    const std::vector<Api::Rect> placed = pass(GUIEvent::kRepaint);
    // The style-less root passes the children's outer margins on: they start at its corner.
    ExpectRect(placed[0], 0, 0, 30, 10, "the first entry");
    ExpectRect(placed[1], 0, 12, 30, 10, "below, after the margin");
    EXPECT_EQ(placed.size(), 2u);

    // One more rectangle than the Layout event declared is an argument exception.
    pass(kLayoutEvent);
    // The layout event recorded two entries. The first two calls use them up, and the third finds
    // nothing left to hand out.
    BeginEvent(GUIEvent::kRepaint);
    Api::GUILayoutUtility::Begin(77);
    Api::GUILayoutUtility::GetRect(content, fixed, nullptr);
    Api::GUILayoutUtility::GetRect(content, fixed, nullptr);
    EXPECT_EQ(CorlibRaisedClassName([&] { Api::GUILayoutUtility::GetRect(content, fixed, nullptr); }),
              "ArgumentException");
    EndEvent();
    EXPECT_EQ(CorlibRaisedClassName([&] { Api::GUILayoutUtility::GetRect(content, fixed, nullptr); }),
              "ArgumentException")
        << "outside a GUI pass";
    // The resolution is global state, so it is set back for whatever runs next.
    SetCurrentResolution(0, 0);
}

TEST_F(GUILayoutBindingsTest, WrappingContentGetsASizerMeasuredDownAfterItsWidthIsPlaced)
{
    // Measuring asks for the line height, which finds no built-in font here.
    LogCapture log;
    SetCurrentResolution(400, 300);
    Api::GUIStyle* wrapping = MakeStyle();
    GUILayoutBindingsNative(wrapping).m_WordWrap = 1;
    GUILayoutBindingsNative(wrapping).m_FixedWidth = 50.0f;
    wrapping->get_padding()->set_top(2);
    wrapping->get_padding()->set_bottom(4);
    Api::GUIContent* content = Api::GUIContent::New(nullptr);
    BeginEvent(kLayoutEvent);
    Api::GUILayoutUtility::Begin(31);
    Api::GUILayoutUtility::GetRect(content, wrapping, nullptr);
    // The fixed height of 30 replaces the measured one. Without it this entry would come out 6
    // tall like the first.
    Api::GUILayoutUtility::GetRect(content, wrapping, OptionArray({Api::GUILayout::Height(30.0f)}));
    Api::GUILayoutUtility::Layout();
    EndEvent();
    // The layout stays current after the pass has ended, so the recorded tree can be inspected
    // here.
    Api::GUILayoutGroup* root = Api::GUILayoutUtility::currentLayout->root;
    ASSERT_EQ(root->entries->get_Count(), 2);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(root->entries->get_Item(i)->klass, TorvicClassOf<Api::GUIWordWrapSizer>()) << i;
    // With no text, only the vertical padding of 2 + 4 = 6 is left as height. It is measured
    // during Layout, once the width of 50 is known.
    ExpectRect(root->entries->get_Item(0)->rect, 0, 0, 50, 6, "the padding's height, at the placed width");
    ExpectRect(root->entries->get_Item(1)->rect, 0, 6, 50, 30, "the height option wins");
    auto* forced = reinterpret_cast<Api::GUIWordWrapSizer*>(root->entries->get_Item(1));
    EXPECT_EQ(forced->forcedMinHeight, 30.0f);
    // The sizer measures its content in Layout, after GetRect has returned. Holding its own copy,
    // it is not affected if the caller reuses the content object for the next control.
    EXPECT_NE(forced->content, content) << "a copy of the caller's content";
    SetCurrentResolution(0, 0);
}

TEST_F(GUILayoutBindingsTest, MaximumSizeOptionsAreTheMeasuringConstraints)
{
    ScopedMainRecordingDevice device;
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(200, 100, kTexFormatRGBA32, 0, 1, -1, 0));
    Api::GUIContent* content = Api::GUIContent::New(torvic_string_new_utf8("", 0));
    content->set_image(reinterpret_cast<Api::Texture*>(ScriptingWrapperForObject(&texture)));
    // The image left of no text shrinks to fit the constraints, keeping its aspect.
    Api::GUIStyle* style = MakeStyle();
    using Kind = Api::GUILayoutOptionType;
    struct Case
    {
        const char* what;
        std::vector<Api::GUILayoutOption*> options;
        float width, height;
    };
    // The image is 200 x 100. Within 100 x 20 the height is the tighter limit, a factor of 0.2,
    // giving 40 x 20. In the last case measuring at 100 gives 100 x 50; then maximum 50 pulls the
    // minimum width down to 50, and maximum 100 raises only the maximum, which leaves 50 x 50.
    const Case cases[] = {
        {"none", {}, 200, 100},
        {"width 100", {Option(Kind::maxWidth, 100.0f)}, 100, 50},
        {"width 100 then height 20", {Option(Kind::maxWidth, 100.0f), Option(Kind::maxHeight, 20.0f)}, 40, 20},
        // Measured at the later width (height 50); the entry keeps the minimum the first option lowered.
        {"the later width wins", {Option(Kind::maxWidth, 50.0f), Option(Kind::maxWidth, 100.0f)}, 50, 50},
    };
    for (const Case& test : cases)
    {
        BeginEvent(kLayoutEvent);
        Api::GUILayoutUtility::Begin(41);
        // Layout is not called: measuring happens while the entry is being recorded, so its
        // minimum sizes can be read without placing anything.
        Api::GUILayoutUtility::GetRect(content, style, OptionArray(test.options));
        EndEvent();
        Api::GUILayoutEntry* entry = Api::GUILayoutUtility::currentLayout->root->entries->get_Item(0);
        EXPECT_EQ(entry->minWidth, test.width) << test.what;
        EXPECT_EQ(entry->minHeight, test.height) << test.what;
    }
}

TEST_F(GUILayoutBindingsTest, TheRootIsClampedToTheScreenInPointsAndToItsMaximumUnlessUnclamped)
{
    SetCurrentResolution(1024, 600);
    // At two pixels per point, 1024 x 600 pixels make a screen of 512 x 300 points, the unit
    // layout works in.
    GetDisplayGUIState(0)->pixelsPerPoint = 2.0f;
    Api::GUIStyle* stretching = MakeStyle();
    stretching->set_stretchWidth(true);
    BeginEvent(kLayoutEvent);
    Api::GUILayoutUtility::Begin(5);
    Api::GUILayoutGroup* root = Api::GUILayoutUtility::currentLayout->root;
    root->Add(Entry(10, 10, 10, 10, stretching));
    // The maximum is put on the root itself. Layout then gives it min(512, 200) across and
    // min(300, 10) down, the 10 coming from its only child, which does not stretch downwards.
    root->ApplyOptions(OptionArray({Option(Api::GUILayoutOptionType::maxWidth, 200.0f)}));
    Api::GUILayoutUtility::Layout();
    EXPECT_EQ(root->rect.width, 200.0f);
    EXPECT_EQ(root->rect.height, 10.0f) << "its own maximum height";
    // Lays the same tree out again at the full screen size, ignoring both maximums.
    Api::GUILayoutUtility::LayoutUnclamped();
    EXPECT_EQ(root->rect.width, 512.0f);
    EXPECT_EQ(root->rect.height, 300.0f);
    EndEvent();
    // Both the scale and the resolution belong to shared display state and are put back before the
    // test ends.
    GetDisplayGUIState(0)->pixelsPerPoint = 1.0f;
    SetCurrentResolution(0, 0);
}

TEST_F(GUILayoutBindingsTest, GroupsOpenAndCloseOnTheStackAndReplayInLaterEvents)
{
    // Takes in the messages raised while measuring and is also used at the end to count the error
    // for surplus closes.
    LogCapture log;
    Api::GUIStyle* fixed = MakeStyle();
    GUILayoutBindingsNative(fixed).m_FixedWidth = 10.0f;
    GUILayoutBindingsNative(fixed).m_FixedHeight = 10.0f;
    Api::GUIContent* content = Api::GUIContent::New(nullptr);
    System::Type* groupType = GUILayoutBindingsTypeOf(TorvicClassOf<Api::GUILayoutGroup>());
    const auto pass = [&](int32_t type, bool withGroup)
    {
        BeginEvent(type);
        Api::GUILayoutUtility::Begin(9);
        // Read before any group opens, so that the check after EndLayoutGroup can show the
        // enclosing group is the root again.
        Api::GUILayoutGroup* top = Api::GUILayoutUtility::currentLayout->root;
        Api::GUILayoutGroup* group = nullptr;
        if (withGroup)
        {
            // In the layout event this creates a group and adds it to the current one; in later
            // events it fetches the next entry of the tree, which must be a group. Either way the
            // result becomes the root until it is closed.
            group = Api::GUILayoutUtility::BeginLayoutGroup(fixed, nullptr, groupType);
            EXPECT_EQ(Api::GUILayoutUtility::currentLayout->root, group);
            Api::GUILayoutUtility::GetRect(content, fixed, nullptr);
            Api::GUILayoutUtility::EndLayoutGroup();
            EXPECT_EQ(Api::GUILayoutUtility::currentLayout->root, top);
        }
        else
        {
            Api::GUILayoutUtility::GetRect(content, fixed, nullptr);
        }
        if (type == kLayoutEvent)
            Api::GUILayoutUtility::Layout();
        EndEvent();
        return group;
    };
    Api::GUILayoutGroup* made = pass(kLayoutEvent, true);
    // Getting back the same object matters, since the placements computed in the layout event are
    // stored in it.
    EXPECT_EQ(pass(GUIEvent::kRepaint, true), made) << "the same group, from the tree";

    // An entry where the tree holds something else, or a type that is no group.
    pass(kLayoutEvent, false);
    // The tree now holds a plain entry in first place, so asking for a group there fails, which is
    // how a control sequence that differs between events gets noticed.
    BeginEvent(GUIEvent::kRepaint);
    Api::GUILayoutUtility::Begin(9);
    EXPECT_EQ(CorlibRaisedClassName([&] { Api::GUILayoutUtility::BeginLayoutGroup(fixed, nullptr, groupType); }),
              "ArgumentException");
    EndEvent();
    BeginEvent(kLayoutEvent);
    Api::GUILayoutUtility::Begin(9);
    // In the layout event there is no tree to disagree with, so this exception comes from the type
    // alone: GUILayoutEntry is a base of groups, not a group.
    EXPECT_EQ(CorlibRaisedClassName(
                  [&]
                  {
                      Api::GUILayoutUtility::BeginLayoutGroup(
                          fixed, nullptr, GUILayoutBindingsTypeOf(TorvicClassOf<Api::GUILayoutEntry>()));
                  }),
              "ArgumentException");

    // Closing the last group leaves a fresh empty root; one more close is an error.
    Api::GUILayoutGroup* before = Api::GUILayoutUtility::currentLayout->root;
    // Begin left one group on the stack. Closing it is still allowed and logs nothing, and the new
    // root means that currentLayout->root is not null afterwards.
    Api::GUILayoutUtility::EndLayoutGroup();
    Api::GUILayoutGroup* fresh = Api::GUILayoutUtility::currentLayout->root;
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, before);
    EXPECT_EQ(fresh->entries->get_Count(), 0);
    const char kTooManyCloses[] = "GUILayout: more groups were closed than opened";
    EXPECT_EQ(log.CountMessage(kTooManyCloses), 0u);
    // Now the stack is empty, so this close has nothing to remove. It is logged as an error and
    // does not raise an exception.
    Api::GUILayoutUtility::EndLayoutGroup();
    EXPECT_EQ(log.CountMessage(kTooManyCloses), 1u);
    EndEvent();

    // The space style never stretches across, whatever a caller set.
    Api::GUIStyle* spacer = Api::GUILayoutUtility::get_spacerStyle();
    spacer->set_stretchWidth(true);
    // The getter hands out one cached style and clears its stretch flag on each call. This call is
    // what undoes the change above, so it has to come before the flag is checked.
    EXPECT_EQ(Api::GUILayoutUtility::get_spacerStyle(), spacer);
    EXPECT_FALSE(spacer->get_stretchWidth());
}

TEST_F(GUILayoutBindingsTest, TheDebuggingTextNestsChildrenUnderTheirGroups)
{
    using Kind = Api::GUILayoutOptionType;
    Api::GUIStyle* cell = MakeStyle();
    cell->set_name(torvic_string_new_utf8("cell", 4));
    // The row inherits its child's range of 10 to 20 and has no stretch weight, so in the 30 wide
    // column it stops at 20 while the stretching entry above it fills all 30.
    Api::GUILayoutGroup* inner = Group(false, {Entry(10, 20, 5, 5, cell)});
    inner->set_style(cell);
    Api::GUILayoutGroup* outer =
        Group(true, {Entry(1, 2, 3, 4, cell, OptionArray({IntOption(Kind::stretchWidth, 1)})), inner});
    // Down the column the minimums add to 3 + 5 = 8 and the maximums to 4 + 5 = 9. Placed at 9,
    // both children reach their maximum, the entry at 0 to 4 and the row at 4 to 9.
    outer->CalcWidth();
    outer->SetHorizontal(0.0f, 30.0f);
    outer->CalcHeight();
    outer->SetVertical(0.0f, 9.0f);
    // Each line gives the style name, class, placed edges and size ranges, with a plus after a
    // range that stretches. The outer group has no named style, so its line starts at the colon,
    // and it shows a plus because its child's weight passed up to it.
    EXPECT_EQ(TorvicStringToUtf8(outer->ToString()),
              ":GUILayoutGroup (0-30, 0-9) - W: 10-20+, H: 8-9 childMinHeight: 8 {\n"
              "    cell:GUILayoutEntry (0-30, 0-4) - W: 1-2+, H: 3-4\n"
              "    cell:GUILayoutGroup (0-20, 4-9) - W: 10-20, H: 5-5 childMinHeight: 5 {\n"
              "        cell:GUILayoutEntry (0-20, 4-9) - W: 10-20, H: 5-5\n"
              "    }\n"
              "}");
    // The indent is a static that grows while children are printed. Had it not returned to 0, the
    // next text would start shifted to the right.
    EXPECT_EQ(Api::GUILayoutEntry::indent, 0) << "restored";
}

// Registers the script class with the runtime under the name MakeScript looks up, so it must run
// before the script is made.
ScriptingClassPtr GUILayoutScriptClass()
{
    ScriptingImagePtr image = torvic_image_create(kBehaviourTestAssembly);
    // A class defined earlier in the same image is reused, so that the name is not defined twice.
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, kBehaviourTestNamespace, "GUILayoutScript"))
        return existing;
    ScriptingClassPtr klass = torvic_class_define(image, kBehaviourTestNamespace, "GUILayoutScript",
                                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<GUILayoutScript> builder(klass);
    builder.Method<&GUILayoutScript::OnGUI>("OnGUI");
    // The runtime allocates instances by this size, so it has to cover the whole C++ struct,
    // including what it inherits from LoggingScript.
    klass->instanceSize = static_cast<int32_t>(sizeof(GUILayoutScript));
    return klass;
}

TEST_F(GUILayoutBindingsTest, LayoutControlsInAScriptAreLaidOutThenAnswerAtTheirPlaces)
{
    SetCurrentResolution(400, 300);
    GUILayoutScriptClass();
    GUILayoutScript::s_Clicks = 0;
    GUILayoutScript::s_Row = MakeStyle();
    // The left padding moves the button to 5 and counts in the row's width: 5 + 40 + 100 = 145. It
    // also leaves a strip with no control in it, used for the first mouse press below.
    GUILayoutScript::s_Row->get_padding()->set_left(5);
    GUILayoutScript::s_Control = MakeStyle();
    GUILayoutBindingsNative(GUILayoutScript::s_Control).m_FixedWidth = 40.0f;
    GUILayoutBindingsNative(GUILayoutScript::s_Control).m_FixedHeight = 20.0f;
    MakeScript(MakeGameObject(true), "GUILayoutScript");

    LogCapture log;
    // One call runs OnGUI twice, first for layout and then for the repaint. The list is cleared at
    // the start of the repaint, so exactly one set of four rectangles remains.
    GetGUIEventDispatcher()->RepaintDisplay(0);
    const std::vector<Api::Rect>& placed = GUILayoutScript::s_Placed;
    ASSERT_EQ(placed.size(), 4u);
    ExpectRect(placed[0], 5, 0, 40, 20, "the button after the row's padding");
    // Width(100) beats the style's fixed width of 40, while the height still comes from the style.
    // The label below has no option and keeps 40.
    ExpectRect(placed[1], 45, 0, 100, 20, "the label of width 100");
    ExpectRect(placed[2], 0, 20, 40, 20, "the label below the row");
    ExpectRect(placed[3], 0, 0, 145, 20, "the row: padding and both controls");

    // x = 2 falls in the padding from 0 to 5, where no control takes the press, so the event comes
    // back with its type unchanged. x = 30 is inside the button's 5 to 45 and comes back used.
    EXPECT_EQ(Send(GUIEvent::kMouseDown, 2.0f, 10.0f), GUIEvent::kMouseDown) << "in the padding";
    EXPECT_EQ(Send(GUIEvent::kMouseDown, 30.0f, 10.0f), GUIEvent::kUsed);
    EXPECT_EQ(Send(GUIEvent::kMouseUp, 30.0f, 10.0f), GUIEvent::kUsed);
    // The press and the release together make one click, although OnGUI also ran a layout pass
    // before each of them.
    EXPECT_EQ(GUILayoutScript::s_Clicks, 1);
    // Measuring asks for the line height, which finds no built-in font here.
    EXPECT_EQ(log.GetCount(), log.CountMessage("Couldn't load default font or font material!"));
    // TearDown finalizes these styles, so the statics must not go on pointing at them.
    GUILayoutScript::s_Row = GUILayoutScript::s_Control = nullptr;
    SetCurrentResolution(0, 0);
}
} // namespace

namespace
{
// A view of 100 x 200 over content 500 tall: the group's client height is the content's, and after
// Layout the position asked for comes back clamped by the vertical bar to 500 - 200.
TEST_F(GUILayoutBindingsTest, AScrollViewLaysItsContentOutAndReturnsThePositionItsBarsClamp)
{
    SetCurrentResolution(400, 400);
    auto* skin = Api::ScriptableObject::CreateInstance<Api::GUISkin>();
    Adopt(*static_cast<Object*>(skin->m_CachedPtr));
    // Storing to a static from C++ does not run the class's static constructor. It is run first,
    // so that it cannot come later, on first use, and replace the skin set on the next line.
    torvic_class_init(TorvicClassOf<Api::GUI>());
    Api::GUI::s_Skin = skin;
    skin->BuildStyleCache();
    // The bars get a thickness by hand, since it decides how much room they take from the view.
    GUILayoutBindingsNative(skin->get_horizontalScrollbar()).m_FixedHeight = 15.0f;
    GUILayoutBindingsNative(skin->get_verticalScrollbar()).m_FixedWidth = 15.0f;
    Api::GUIStyle* tall = MakeStyle();
    GUILayoutBindingsNative(tall).m_FixedWidth = 50.0f;
    GUILayoutBindingsNative(tall).m_FixedHeight = 500.0f;
    Api::GUIContent* content = Api::GUIContent::New(nullptr);
    // Runs the same scroll view in whichever event is given. The scrolled position is the return
    // value, so the group comes back through the reference parameter. Both passes ask for y =
    // 1000, far past the end of the content.
    const auto pass = [&](int32_t type, Api::GUIScrollGroup*& group)
    {
        BeginEvent(type);
        Api::GUILayoutUtility::Begin(12);
        const Api::Vector2 scrolled = Api::GUILayout::BeginScrollViewWithStyles(
            Api::Vector2{0.0f, 1000.0f}, false, false, skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(),
            Api::GUIStyle::get_none(), OptionArray({Api::GUILayout::Width(100.0f), Api::GUILayout::Height(200.0f)}));
        // Asked for between the begin and the end, this rectangle becomes a child of the scroll
        // group and sets its content size of 50 x 500.
        Api::GUILayoutUtility::GetRect(content, tall, nullptr);
        Api::GUILayout::EndScrollView();
        if (type == kLayoutEvent)
            Api::GUILayoutUtility::Layout();
        // EndScrollView has closed the group, so the root is the outer one again and the scroll
        // group is its first entry.
        group = static_cast<Api::GUIScrollGroup*>(Api::GUILayoutUtility::currentLayout->root->entries->get_Item(0));
        EndEvent();
        return scrolled;
    };
    Api::GUIScrollGroup* group = nullptr;
    EXPECT_EQ(pass(kLayoutEvent, group).y, 1000.0f) << "Layout passes the position through";
    EXPECT_EQ(group->clientHeight, 500.0f);
    EXPECT_EQ(group->rect.height, 200.0f);
    const Api::Vector2 repainted = pass(GUIEvent::kRepaint, group);
    // The furthest useful position is the content's 500 less the visible 200, so 1000 is cut to
    // 300. The layout event could not clamp it, because neither size was known yet.
    EXPECT_EQ(repainted.y, 300.0f);
    EXPECT_EQ(repainted.x, 0.0f) << "no bar across";
    // The scroll view pushed a state when it began; an empty stack shows that EndScrollView
    // removed it.
    EXPECT_EQ(Api::GUI::scrollViewStates->get_Count(), 0);

    // The skin's styles did not come from MakeStyle, so the fixture does not finalize them and it
    // is done here, slot by slot.
    for (int32_t i = 0; i < Api::kGUISkinSlotCount; ++i)
        skin->Slot(i)->Finalize();
    if (Api::GUISkin::errorStyle != nullptr)
        Api::GUISkin::errorStyle->Finalize();
    Api::GUISkin::errorStyle = nullptr;
    // These statics would otherwise keep the finished skin current for the next test.
    Api::GUI::s_Skin = nullptr;
    Api::GUISkin::current = nullptr;
    SetCurrentResolution(0, 0);
}
} // namespace

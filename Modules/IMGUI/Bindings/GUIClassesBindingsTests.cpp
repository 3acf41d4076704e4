// The managed GUI classes over their native records with the module loaded: the shared temporary
// content, the pass hub's exit test and state objects, style wrappers, skin lookup and settings,
// and the button grid's cells and clicks.
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIExitGUIException.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUISettings.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"
#include "Modules/IMGUI/Bindings/GUIBindingTestSupport.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/IMGUI/State/ControlIDList.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Managed::GUIClassesTests
{
// The two state types have no fields, because the state object test needs only that their classes
// differ.
struct TextEditorState : System::Object
{
};
struct SliderState : System::Object
{
};
TORVIC_CLASS("GUIClassesTests.dll", TextEditorState, System::Object, "GUIClassesTests", "TextEditorState",
             kTorvicTypePublic)
{
}
TORVIC_CLASS("GUIClassesTests.dll", SliderState, System::Object, "GUIClassesTests", "SliderState", kTorvicTypePublic) {}
} // namespace Managed::GUIClassesTests

namespace
{
namespace Api = Managed::VorunEngine;
namespace System = Managed::System;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
// A null string gets a visible marker, so that a failed comparison tells it apart from an empty
// one.
std::string Utf8(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : "<null>"; }
System::Type* TypeOf(TorvicClass* klass)
{
    return reinterpret_cast<System::Type*>(torvic_class_get_system_type(klass));
}

::GUIStyle& Native(Api::GUIStyle* style) { return *static_cast<::GUIStyle*>(style->nativePtr); }

// Only the inner exception is filled in and no constructor is called. That is enough here, as
// these exceptions are passed as arguments and not thrown.
System::Exception* MakeException(TorvicClass* klass, System::Exception* inner = nullptr)
{
    auto* exception = reinterpret_cast<System::Exception*>(torvic_object_new(klass));
    exception->_innerException = inner;
    return exception;
}

class GUIClassesBindingsTest : public GUIBindingTest
{
  protected:
    void SetUp() override { GUIBindingTest::SetUp(); }
    void TearDown() override
    {
        // The skins' styles and the test's own styles are finalised while the GUI module is still
        // loaded, since the base TearDown unloads it.
        ReleaseSkins();
        for (Api::GUIStyle* style : m_Styles)
            style->Finalize();
        GUIBindingTest::TearDown();
    }
    Api::GUIStyle* MakeStyle()
    {
        // Styles made here belong to the fixture. A test that finalises one itself must also take
        // it out of m_Styles, or TearDown finalises it again.
        m_Styles.push_back(Api::GUIStyle::New());
        return m_Styles.back();
    }
    Api::GUISkin* MakeSkin()
    {
        auto* skin = Api::ScriptableObject::CreateInstance<Api::GUISkin>();
        // The skin has two halves: the native object behind m_CachedPtr goes to Adopt, while the
        // managed wrapper is remembered for ReleaseSkins.
        Adopt(*static_cast<Object*>(skin->m_CachedPtr));
        m_Skins.push_back(skin);
        return skin;
    }
    // What the collector would finalise: the skins' built-in styles and the shared error style.
    void ReleaseSkins()
    {
        // Only the built-in slots are walked, and empty ones are skipped. Custom styles in these
        // tests come from MakeStyle and are finalised through m_Styles, so walking them here as
        // well would finalise them twice.
        for (Api::GUISkin* skin : m_Skins)
            for (int32_t i = 0; i < Api::kGUISkinSlotCount; ++i)
                if (Api::GUIStyle* style = skin->Slot(i))
                    style->Finalize();
        if (Api::GUISkin::errorStyle != nullptr)
            Api::GUISkin::errorStyle->Finalize();
        // The static outlives the test; clearing it keeps a later test from being given the
        // finalised style.
        Api::GUISkin::errorStyle = nullptr;
    }

    std::vector<Api::GUIStyle*> m_Styles;
    std::vector<Api::GUISkin*> m_Skins;
};

TEST_F(GUIClassesBindingsTest, TheTemporaryContentIsSharedAndClearedAtTheEndOfAPass)
{
    Api::GUIContent* first = Api::GUIContent::Temp(Text("one"));
    // The second call overwrites the text of the first, so a temporary content is good only until
    // the next call to Temp.
    Api::GUIContent* second = Api::GUIContent::Temp(Text("two"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(Utf8(second->get_text()), "two");
    EXPECT_EQ(Utf8(second->get_tooltip()), "");
    EXPECT_EQ(Utf8(Api::GUIContent::none->get_text()), "");

    // The variable still refers to the shared object, which is how the clearing at the end of the
    // pass shows.
    Api::GUIUtility::EndGUI(0);
    EXPECT_EQ(second->get_text(), nullptr) << "null, not empty";

    EXPECT_EQ(CorlibRaisedClassName([] { Api::GUIContent::TempArray(nullptr); }), "NullReferenceException");
    auto* none = System::Collections::Generic::TorvicNewArrayOf<TorvicString*>(0);
    EXPECT_EQ(TorvicArrayLength(Api::GUIContent::TempArray(none)), 0);
    // Unlike Temp, TempArray gives each element a content of its own, so both texts exist side by
    // side.
    auto* texts = System::Collections::Generic::TorvicNewArrayOf<TorvicString*>(2);
    TorvicArrayAt(texts, 0) = Text("a");
    TorvicArrayAt(texts, 1) = Text("b");
    TorvicArrayOf<Api::GUIContent*>* contents = Api::GUIContent::TempArray(texts);
    EXPECT_NE(TorvicArrayAt(contents, 0), TorvicArrayAt(contents, 1));
    EXPECT_EQ(Utf8(TorvicArrayAt(contents, 1)->get_text()), "b");
}

TEST_F(GUIClassesBindingsTest, OnlyTheExitExceptionEndsAPassQuietlyAlsoInsideInvocationWrappers)
{
    TorvicClass* wrapper = TorvicClassOf<System::Reflection::TargetInvocationException>();
    TorvicClass* exit = TorvicClassOf<Api::ExitGUIException>();
    struct Case
    {
        const char* what;
        System::Exception* exception;
        bool quiet;
    };
    // The check follows inner exceptions through any number of invocation wrappers and looks at
    // what lies inside. With two wrappers around the exit exception it answers true; a wrapper
    // whose inner exception is null ends the search with false.
    const Case cases[] = {
        {"exit", MakeException(exit), true},
        {"exit in two wrappers", MakeException(wrapper, MakeException(wrapper, MakeException(exit))), true},
        {"a wrapper without inner exception", MakeException(wrapper), false},
        {"another exception", MakeException(TorvicClassOf<System::InvalidOperationException>()), false},
        {"another exception in a wrapper",
         MakeException(wrapper, MakeException(TorvicClassOf<System::ArgumentException>())), false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Api::GUIUtility::EndGUIFromException(test.exception), test.quiet) << test.what;
}

TEST_F(GUIClassesBindingsTest, StateObjectsAreKeptPerControlUntilAnotherTypeIsAsked)
{
    System::Type* editor = TypeOf(TorvicClassOf<Managed::GUIClassesTests::TextEditorState>());
    System::Type* slider = TypeOf(TorvicClassOf<Managed::GUIClassesTests::SliderState>());
    // The object is found by control id: asking again for 7 gives the same one, while 8 gets its
    // own.
    System::Object* first = Api::GUIUtility::GetStateObject(editor, 7);
    EXPECT_EQ(Api::GUIUtility::GetStateObject(editor, 7), first);
    EXPECT_NE(Api::GUIUtility::GetStateObject(editor, 8), first);
    // Asking for control 7 with another type replaces its object instead of keeping one for each
    // type. Going back to the editor type afterwards therefore makes a new object, and whatever
    // the first one held is lost to the control.
    System::Object* replaced = Api::GUIUtility::GetStateObject(slider, 7);
    EXPECT_EQ(replaced->klass, slider->_impl);
    EXPECT_NE(Api::GUIUtility::GetStateObject(editor, 7), first) << "the first one is forgotten";
}

TEST_F(GUIClassesBindingsTest, GUIFunctionsRaiseOutsideAPass)
{
    EXPECT_EQ(CorlibRaisedClassName([] { Api::GUIUtility::CheckOnGUI(); }), "ArgumentException");
    EXPECT_EQ(CorlibRaisedClassName([] { Api::GUI::get_skin(); }), "ArgumentException");
    ControlIDList list;
    GetCurrentDisplayGUIState()->BeginOnGUI(list);
    // The same call as above, now between BeginOnGUI and EndOnGUI, has to return without raising.
    Api::GUIUtility::CheckOnGUI();
    GetCurrentDisplayGUIState()->EndOnGUI();
}

TEST_F(GUIClassesBindingsTest, AStyleKeepsItsWrappersAndSettings)
{
    Api::GUIStyle* style = MakeStyle();
    Api::GUIStyleState* normal = style->get_normal();
    // The wrapper is made once and handed out again, so callers can hold on to it and compare it
    // by identity.
    EXPECT_EQ(style->get_normal(), normal);
    EXPECT_EQ(normal->m_SourceStyle, style);
    // The wrapper points into the style's own native record instead of a copy. It is therefore
    // usable only as long as that record exists, and the source style it keeps is the owner.
    EXPECT_EQ(normal->nativePtr, &Native(style).m_States[0]);
    EXPECT_EQ(style->get_margin(), style->get_margin());
    // The write goes through to the native record, as the next check reads it there.
    style->get_margin()->set_left(3);
    EXPECT_EQ(Native(style).m_Margin.left, 3);
    EXPECT_EQ(style->get_padding()->nativeOffsets, static_cast<void*>(&Native(style).m_Padding));

    style->set_name(Text("Title"));
    EXPECT_EQ(Utf8(style->get_name()), "Title");
    EXPECT_EQ(Utf8(style->ToString()), "GUIStyle 'Title'");
    style->set_stretchHeight(true);
    EXPECT_TRUE(style->get_stretchHeight());
    EXPECT_TRUE(style->get_stretchWidth()) << "the default";
    style->set_contentOffset(Api::Vector2{1.5f, -2.0f});
    EXPECT_EQ(style->get_contentOffset().y, -2.0f);
    // Word wrap alone makes the height depend on the width. The fixed height of 20 set below takes
    // precedence and turns the answer to false although wrapping stays on.
    Native(style).m_WordWrap = 1;
    EXPECT_TRUE(style->get_isHeightDependentOnWidth());
    Native(style).m_FixedHeight = 20.0f;
    EXPECT_FALSE(style->get_isHeightDependentOnWidth());

    // Released records raise.
    style->Finalize();
    // The style has just been finalised by hand, so it leaves the list that TearDown goes through.
    m_Styles.pop_back();
    EXPECT_EQ(CorlibRaisedClassName([&] { style->get_name(); }), "NullReferenceException");
}

TEST_F(GUIClassesBindingsTest, SkinLookupIgnoresCaseAndCustomStylesShadowBuiltInOnes)
{
    Api::GUISkin* skin = MakeSkin();
    EXPECT_EQ(TorvicArrayLength(skin->m_CustomStyles), 1) << "one null element";
    Api::GUIStyle* custom = MakeStyle();
    custom->set_name(Text("PushButton"));
    Api::GUIStyle* extra = MakeStyle();
    extra->set_name(Text("Tag"));
    // The new array replaces the one with a single null element. Its middle element stays null on
    // purpose of the lookup: finding "tag" at index 2 means passing over the gap.
    skin->m_CustomStyles = System::Collections::Generic::TorvicNewArrayOf<Api::GUIStyle*>(3);
    TorvicArrayAt(skin->m_CustomStyles, 0) = custom;
    TorvicArrayAt(skin->m_CustomStyles, 2) = extra;

    // The built-in styles are found by the names stored in them, not by their property names: the
    // box is called "panel" and the label "caption".
    EXPECT_EQ(skin->FindStyle(Text("PANEL")), skin->get_box());
    EXPECT_EQ(Utf8(skin->get_box()->get_name()), "panel");
    EXPECT_EQ(skin->FindStyle(Text("caption")), skin->get_label());
    EXPECT_EQ(skin->FindStyle(Text("pushbutton")), custom) << "a custom style shadows the built-in one";
    EXPECT_EQ(skin->FindStyle(Text("tag")), extra);
    EXPECT_EQ(skin->FindStyle(Text("missing")), nullptr);

    // A default font other than 0 is set first, so that the 0 read after MakeCurrent must come
    // from the skin.
    GUIStyle::SetDefaultFont(5);
    skin->MakeCurrent();
    EXPECT_EQ(Api::GUISkin::current, skin);
    EXPECT_EQ(GUIStyle::GetDefaultFont(), 0) << "the skin's font, none";

    LogCapture log;
    // Where FindStyle answers null, GetStyle logs one message with the name asked for and returns
    // the shared error style, whose normal text is red.
    Api::GUIStyle* error = skin->GetStyle(Text("missing"));
    EXPECT_EQ(error, Api::GUISkin::get_errorStyle());
    EXPECT_EQ(Native(error).m_States[0].textColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("'missing'"), std::string::npos);
    EXPECT_EQ(CorlibRaisedClassName([&] { skin->FindStyle(nullptr); }), "ArgumentNullException");
}

TEST_F(GUIClassesBindingsTest, SettingsGiveThePlatformBlinkForANegativeSpeed)
{
    Api::GUISettings* settings = Api::GUISettings::New();
    // Nothing has been assigned yet, so this reads the speed that new settings start with.
    EXPECT_EQ(settings->get_cursorFlashSpeed(), 2.0f);
    // Zero is not negative and comes back unchanged; it must not be taken for an unset value.
    settings->cursorFlashSpeed = 0.0f;
    EXPECT_EQ(settings->get_cursorFlashSpeed(), 0.0f);
    EXPECT_TRUE(settings->get_doubleClickSelectsWord());
    EXPECT_EQ(settings->get_selectionColor().b, 1.0f);
}

TEST_F(GUIClassesBindingsTest, GridCellsMeetOnWholeUnitsRowByRow)
{
    Api::GUIStyle* style = MakeStyle();
    // Each cell is 33.33 wide, so the column edges at 0, 33.33, 66.67 and 100 round to 0, 33, 67
    // and 100. Widths are taken between rounded edges, giving 33, 34 and 33 without gaps or
    // overlaps. Index 3 starts the second row at y 25.
    TorvicArrayOf<Api::Rect>* rects = Api::GUI::CalcGridCellRects(Api::Rect{0.0f, 0.0f, 100.0f, 50.0f}, 5, 3,
                                                                  100.0f / 3.0f, 25.0f, style, style, style, style);
    const float expected[5][4] = {
        {0, 0, 33, 25}, {33, 0, 34, 25}, {67, 0, 33, 25}, {0, 25, 33, 25}, {33, 25, 34, 25},
    };
    for (int32_t i = 0; i < 5; ++i)
    {
        const Api::Rect rect = TorvicArrayAt(rects, i);
        EXPECT_EQ(rect.x, expected[i][0]) << i;
        EXPECT_EQ(rect.y, expected[i][1]) << i;
        EXPECT_EQ(rect.width, expected[i][2]) << i;
        EXPECT_EQ(rect.height, expected[i][3]) << i;
    }

    // Margins between neighbours: the larger of the facing ones.
    Api::GUIStyle* first = MakeStyle();
    Api::GUIStyle* mid = MakeStyle();
    Api::GUIStyle* last = MakeStyle();
    first->get_margin()->set_right(4);
    mid->get_margin()->set_left(2);
    mid->get_margin()->set_right(6);
    last->get_margin()->set_left(5);
    struct Case
    {
        int32_t xCount;
        int32_t spacing;
    };
    // One column has no gap. Two columns use the first and last styles only: max(4, 5) = 5. Three
    // give max(4, 2) + max(6, 5) = 10. With five, two gaps between middle cells add max(6, 2) = 6
    // each, for 22 in all.
    for (const Case test : {Case{1, 0}, Case{2, 5}, Case{3, 4 + 6}, Case{5, 4 + 6 + 6 * 2}})
        EXPECT_EQ(Api::GUI::CalcGridSpacing(test.xCount, first, mid, last), test.spacing) << test.xCount;
}

TEST_F(GUIClassesBindingsTest, AButtonGridAnswersTheClickedIndexAndWarnsWithoutColumns)
{
    const char kColumnWarning[] = "A button grid needs a positive number of columns.";
    Api::Event::Internal_MakeMasterEventCurrent(0);
    DisplayGUIState& state = *GetDisplayGUIState(0);
    Api::GUIStyle* style = MakeStyle();
    auto* contents = System::Collections::Generic::TorvicNewArrayOf<Api::GUIContent*>(5);
    for (int32_t i = 0; i < 5; ++i)
        TorvicArrayAt(contents, i) = Api::GUIContent::New(Text("cell"));
    const Api::Rect position{0.0f, 0.0f, 100.0f, 50.0f};
    ControlIDList list;
    // Runs one whole pass for one event. The clip is opened before the GUI state and closed after
    // it. The selected index passed in is 1 each time, so a result of 1 means that the selection
    // did not change.
    const auto pass = [&](int32_t type, float x, float y, int32_t xCount)
    {
        state.CurrentEvent().type = type;
        state.CurrentEvent().mousePosition = Vector2f(x, y);
        state.clip.BeginOnGUI(state.CurrentEvent());
        state.BeginOnGUI(list);
        const int32_t result = Api::GUI::DoButtonGrid(position, 1, contents, xCount, style, style, style, style);
        state.EndOnGUI();
        state.clip.EndOnGUI(state.CurrentEvent());
        return result;
    };
    LogCapture log;
    // Without columns the grid gives back the selected index and logs the warning.
    EXPECT_EQ(pass(GUIEvent::kMouseDown, 80.0f, 10.0f, 0), 1);
    EXPECT_EQ(log.CountMessage(kColumnWarning), 1u);
    // The point (80, 10) lies in the cell at index 2, in the third column of the first row. The
    // press takes the event and makes that cell hot, but the selection changes only on release.
    EXPECT_EQ(pass(GUIEvent::kMouseDown, 80.0f, 10.0f, 3), 1);
    EXPECT_EQ(state.CurrentEvent().type, GUIEvent::kUsed);
    // Cleared so that the 1 checked below can come only from the release.
    state.changed = 0;
    // The mouse is now over index 3, in the second row, yet the answer is 2: the hot control
    // decides, not the position of the release.
    EXPECT_EQ(pass(GUIEvent::kMouseUp, 10.0f, 40.0f, 3), 2) << "released anywhere: the pressed cell";
    EXPECT_EQ(state.changed, 1);
    EXPECT_EQ(state.shared.hotControl, 0);
    // The previous release set the hot control back to 0, so an identical release now leaves the
    // selection alone.
    EXPECT_EQ(pass(GUIEvent::kMouseUp, 10.0f, 40.0f, 3), 1) << "no cell is hot";
    auto* empty = System::Collections::Generic::TorvicNewArrayOf<Api::GUIContent*>(0);
    state.BeginOnGUI(list);
    // An empty grid returns the selected index, here 4, even with zero columns, and the count of
    // warnings stays at the one from the first pass.
    EXPECT_EQ(Api::GUI::DoButtonGrid(position, 4, empty, 0, style, style, style, style), 4);
    state.EndOnGUI();
    EXPECT_EQ(log.CountMessage(kColumnWarning), 1u) << "no warning without contents";
}
} // namespace

namespace
{
TEST_F(GUIClassesBindingsTest, ANullCellOfAButtonGridRaisesANullReferenceWhenItsTooltipIsRead)
{
    Api::Event::Internal_MakeMasterEventCurrent(0);
    DisplayGUIState& state = *GetDisplayGUIState(0);
    Api::GUIStyle* style = MakeStyle();
    auto* contents = System::Collections::Generic::TorvicNewArrayOf<Api::GUIContent*>(2);
    // Index 1 is left null. With two columns over a width of 100, x 10 falls in the filled cell
    // and x 80 in the null one.
    TorvicArrayAt(contents, 0) = Api::GUIContent::New(Text("cell"));
    const Api::Rect position{0.0f, 0.0f, 100.0f, 50.0f};
    ControlIDList list;
    const struct
    {
        const char* name;
        float x;
        const char* raised;
    } cases[] = {
        {"over the filled cell", 10.0f, ""},
        {"over the null cell", 80.0f, "NullReferenceException"},
    };
    // Both passes repaint the same contents and differ only in the mouse position. The first
    // expects no exception, so a null cell by itself is tolerated while the mouse is elsewhere.
    for (const auto& c : cases)
    {
        state.CurrentEvent().type = GUIEvent::kRepaint;
        state.CurrentEvent().mousePosition = Vector2f(c.x, 10.0f);
        state.clip.BeginOnGUI(state.CurrentEvent());
        state.BeginOnGUI(list);
        EXPECT_EQ(CorlibRaisedClassName(
                      [&] { Api::GUI::DoButtonGrid(position, -1, contents, 2, style, style, style, style); }),
                  c.raised)
            << c.name;
        // The helper catches the exception and returns its class name, so the pass is closed in
        // both cases and the next one starts from a balanced state.
        state.EndOnGUI();
        state.clip.EndOnGUI(state.CurrentEvent());
    }
}
} // namespace

// The input field's shown text and caret: the shown slice, masking and layout sizes, the caret object
// and mesh, its blink, and pointer presses and drags mapped to characters.
#include "Managed/UI/UIInputFieldTestFixture.h"

#include <gtest/gtest.h>

namespace UIInputFieldCaretTests
{
using namespace Managed::InputFieldTests;

// Follows one field through an empty text, a masked text and a text longer than the view, checking
// the shown string after each change.
TEST_F(InputFieldTest, ShownTextIsMaskedPlaceheldAndScrolledToTheCaret)
{
    // 10 glyphs fit the 100 wide view.
    InputField* field = MakeField(100.0f);
    auto* placeholder = static_cast<Api::UI::Graphic*>(
        MakeGraphicOf(TorvicClassOf<Text>(), "placeholder", &ObjectOf(field), Vector2f(100.0f, 30.0f)));
    TrackTexts(field->get_gameObject());
    field->set_placeholderGraphic(placeholder);
    // With an empty text the refresh is what turns the placeholder on; the first non-empty text
    // turns it off again.
    field->RefreshDisplay();
    EXPECT_TRUE(placeholder->get_enabled()) << "an empty text";

    field->set_entryMode(TextEntryMode::Password);
    field->set_text(StringOf(u"abcde"));
    EXPECT_EQ(Shown(field), u"*****");
    EXPECT_FALSE(placeholder->get_enabled());
    // Changing the mask character alone has to change the shown text, with the stored text left as
    // it is.
    field->set_maskChar(u'#');
    EXPECT_EQ(Shown(field), u"#####");

    field->set_entryMode(TextEntryMode::Regular);
    field->set_text(StringOf(u""));
    StartEditing(field);
    // Typing 15 characters leaves the caret at 15, so the ten that fit are those from index 5,
    // "fghijklmno".
    Type(field, u"abcdefghijklmno");
    field->RefreshDisplay();
    EXPECT_EQ(Shown(field), u"fghijklmno") << "the caret at the right end";
    // Moving the caret before the shown slice scrolls the slice back to index 0.
    field->MoveToStart(false);
    EXPECT_EQ(Shown(field), u"abcdefghij") << "the caret the new start";
    // Ending the edit must not scroll the text again.
    m_System->SelectObject(nullptr);
    EXPECT_EQ(Shown(field), u"abcdefghij");
}

TEST_F(InputFieldTest, LayoutSizesAreThoseOfTheWholeUnmaskedText)
{
    // Five glyphs fit this view, while the text has eight. A preferred width of 80 instead of 50
    // shows that it is measured from the whole text, not from the visible slice.
    InputField* field = MakeField(50.0f);
    field->set_entryMode(TextEntryMode::Password);
    field->set_text(StringOf(u"abcdefgh"));
    EXPECT_FLOAT_EQ(field->get_preferredWidth(), 8 * kGlyphAdvance) << "wider than the view";
    EXPECT_GT(field->get_preferredHeight(), 0.0f);
    EXPECT_FLOAT_EQ(field->get_minWidth(), 0.0f);
    EXPECT_FLOAT_EQ(field->get_flexibleHeight(), -1.0f);
    EXPECT_EQ(field->get_sizePriority(), 1);
    // Without a text view there is nothing to measure, so both preferred sizes drop to 0 instead
    // of failing.
    field->set_textView(nullptr);
    EXPECT_FLOAT_EQ(field->get_preferredWidth(), 0.0f);
    EXPECT_FLOAT_EQ(field->get_preferredHeight(), 0.0f);
}

// Calls Rebuild directly for each row, so that the check covers the creation branch without a
// whole frame running.
TEST_F(InputFieldTest, TheCaretObjectIsMadeWhereThePlatformHidesItsNativeInput)
{
    const struct
    {
        int32_t platform;
        bool hideNativeInput;
        // The desktop row makes the caret without the flag, while the player platform needs
        // hideNativeInput set.
        bool made;
    } cases[] = {{kDesktop, false, true}, {kThisPlayer, false, false}, {kThisPlayer, true, true}};
    for (const auto& c : cases)
    {
        g_Platform = c.platform;
        InputField* field = MakeField();
        field->set_hideNativeInput(c.hideNativeInput);
        field->Rebuild(Api::UI::RebuildStage::LateBeforeRender);
        // Compared through the managed object equality, the engine's own test for a missing
        // object, rather than a raw pointer comparison.
        ASSERT_EQ(!Api::Object::op_Equality(field->caretRenderer, nullptr), c.made) << c.platform;
        // Without a renderer caretTransform is not set either, so the checks below would read
        // through null.
        if (!c.made)
            continue;
        Api::GameObject* caret = field->caretTransform->get_gameObject();
        EXPECT_EQ(UnitsOf(caret->get_name()), u"control Caret");
        EXPECT_EQ(static_cast<int32_t>(static_cast<Object*>(caret->m_CachedPtr)->GetHideFlags()), 52);
        Api::Transform* parent = field->get_textView()->get_transform()->get_parent();
        EXPECT_EQ(field->caretTransform->get_parent(), parent);
        EXPECT_EQ(parent->GetChild(0), field->caretTransform) << "the first child";
        // The caret copies the text view's placement, so a layout on the shared parent must leave
        // it out.
        EXPECT_TRUE(caret->GetComponent<Api::UI::LayoutElement>()->get_excludeFromLayout());
    }
}

// Counts vertices at four for each quad, through the three states of the mesh: selection, caret
// and empty.
TEST_F(InputFieldTest, TheCaretMeshHoldsOneSelectionQuadPerLineOrTheCaret)
{
    // Three lines of 20 fit.
    InputField* field = MakeField(200.0f, 100.0f);
    field->set_lineMode(LineMode::LinesNewlineOnEnter);
    field->set_text(StringOf(u"ab\ncd\nef"));
    // Starting the edit selects all eight characters, which span three lines and so give three
    // quads.
    StartEditing(field);
    Run();
    // Reads the native mesh at each call, not when the lambda is made, so the null check on the
    // next line still comes before the first read.
    auto vertices = [field] { return static_cast<Mesh*>(field->caretMesh->m_CachedPtr)->GetVertexCount(); };
    ASSERT_NE(field->caretMesh, nullptr);
    EXPECT_EQ(vertices(), 12u) << "the whole text selected over three lines";
    // Setting the index collapses the selection to a caret at 2, which moves FillCaretMesh from
    // the selection branch to the caret branch. The redraw request then has the mesh written again
    // in the next Run.
    field->set_cursorIndex(2);
    field->RequestCaretRedraw();
    Run();
    EXPECT_EQ(vertices(), 4u) << "the caret";
    // The mesh object survives the end of the edit; its content is written empty, hence a count of
    // 0.
    m_System->SelectObject(nullptr);
    Run();
    EXPECT_EQ(vertices(), 0u) << "not editing";
}

TEST_F(InputFieldTest, APointFindsTheCharacterWhoseLeftEdgeIsNearer)
{
    // The 200 wide view is centred: its glyphs start at x -100, 10 apart, on lines 20 high (the
    // wrapped text's lines, whose extents are the view's).
    InputField* field = MakeField(200.0f, 100.0f);
    field->set_lineMode(LineMode::LinesNewlineOnEnter);
    field->set_text(StringOf(u"abcde\nfg"));
    Run();
    const struct
    {
        float x;
        float y;
        // On the first line, -96 is 4 from the edge of 'a' at -100 and 6 from that of 'b', giving
        // 0, while -94 gives 1. A point right of the line stays at its end, 5, before the newline.
        // On the second line, -94 is nearest to 'g', index 7. A point below all lines gives the
        // text's end, 8.
        int32_t index;
    } cases[] = {{-120.0f, 45.0f, 0}, {-96.0f, 45.0f, 0}, {-94.0f, 45.0f, 1}, {-76.0f, 45.0f, 2},
                 {-54.0f, 45.0f, 5},  {50.0f, 45.0f, 5},  {-94.0f, 25.0f, 7}, {0.0f, -40.0f, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(field->CharIndexAtPoint({c.x, c.y}), c.index) << c.x << ", " << c.y;
}

// Steps the routine by hand against a fake clock, so that the blink phase depends on g_Now alone.
TEST_F(InputFieldTest, TheCaretBlinksOverItsPeriodWhileEditing)
{
    using Managed::InputTestSupport::g_Now;
    InputField* field = MakeField();
    field->set_blinkRate(0.85f);
    // One period covers both the shown and the hidden half, so a rate of 0.85 gives about 1.18
    // seconds.
    const float period = 1.0f / 0.85f;
    EXPECT_NEAR(period, 1.18f, 0.01f);
    // The clock is set before editing starts because the phase counts from that moment.
    g_Now = 10.0f;
    StartEditing(field);
    Api::UI::CaretBlinkRoutine* blink = field->blinkRoutine;
    ASSERT_NE(blink, nullptr);
    EXPECT_TRUE(blink->MoveNext()) << "shown for the first frame";
    EXPECT_TRUE(field->caretShown);
    const struct
    {
        float at;
        // Times are fractions of a period. The samples sit just either side of the half, where the
        // caret goes off, and of the whole, where it comes on again.
        bool shown;
    } frames[] = {{0.49f, true}, {0.51f, false}, {0.99f, false}, {1.01f, true}};
    for (const auto& frame : frames)
    {
        g_Now = 10.0f + period * frame.at;
        EXPECT_TRUE(blink->MoveNext());
        EXPECT_EQ(field->caretShown, frame.shown) << frame.at;
    }
    EXPECT_STREQ(reinterpret_cast<TorvicObject*>(blink)->klass->name, "<BlinkLoop>d__0")
        << "the routine is the field's BlinkLoop";
    // A rate of 0 ends the routine at its next step, which also clears the field's reference to
    // it.
    field->set_blinkRate(0.0f);
    EXPECT_FALSE(blink->MoveNext()) << "no blinking: the routine ends";
    EXPECT_EQ(field->blinkRoutine, nullptr);
    // The same fraction, 0.51, was hidden at the old rate, so this shows that a zero rate
    // overrides the phase.
    EXPECT_TRUE(field->CaretPhaseOn(10.0f + period * 0.51f)) << "the caret stays on";
}

// The caret's coroutines and vertices are members of the field under their own names, as
// compiled code names them: the loops give enumerators, the vertices four plain ones.
TEST(InputFieldMembers, TheCaretLoopsAndVerticesAreNamedMembersOfTheField)
{
    TorvicClass* field = TorvicClassOf<InputField>();
    // Searches the class's method table by name and gives null when there is no match, which the
    // callers assert on before using the result.
    const auto named = [field](const char* name) -> const TorvicMethod*
    {
        for (const TorvicMethod* method : field->methods)
            if (std::string(method->name) == name)
                return method;
        return nullptr;
    };
    for (const char* loop : {"BlinkLoop", "DragOutsideLoop"})
    {
        const TorvicMethod* method = named(loop);
        ASSERT_NE(method, nullptr) << loop;
        // The declared return type must be the interface; the concrete routine class is checked
        // separately by its name.
        EXPECT_EQ(torvic_class_from_type(method->returnType),
                  TorvicClassOf<Managed::System::Collections::IEnumerator>())
            << loop;
    }
    EXPECT_STREQ(TorvicClassOf<Api::UI::DragOutsideRoutine>()->name, "<DragOutsideLoop>d__1");
    ASSERT_NE(named("MakeCaretVertices"), nullptr);
    // Called on the class without a field instance, so the vertices cannot depend on a field's
    // tint or caret position.
    TorvicArrayOf<Api::UIVertex>* vertices = InputField::MakeCaretVertices();
    // A hard assertion, because the loop below reads exactly four entries.
    ASSERT_EQ(TorvicArrayLength(vertices), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        const Api::UIVertex vertex = TorvicArrayAt(vertices, i);
        EXPECT_EQ(vertex.uv0.x, 0.0f);
        EXPECT_EQ(vertex.uv0.y, 0.0f);
        EXPECT_EQ(vertex.color.r, Api::UIVertex::s_SimpleVertex.color.r);
        EXPECT_EQ(vertex.normal.z, Api::UIVertex::s_SimpleVertex.normal.z);
    }
}

// A screen point at an offset from the view's centre (an overlay canvas maps screen to world).
Api::Vector2 ScreenPointAt(Text* view, float dx, float dy)
{
    const Api::Vector3 centre = view->get_transform()->get_position();
    return {centre.x + dx, centre.y + dy};
}

// Drives the drag routine step by step. Each row gives the focus after the immediate first step
// and after two repeats, while the anchor must not move.
TEST_F(InputFieldTest, ADragOutsideExtendsTheSelectionOnceEachRealTimeInterval)
{
    using Managed::InputTestSupport::g_Now;
    using Managed::VorunEngine::WaitForRealSeconds;
    const struct
    {
        LineMode mode;
        const char16_t* text;
        // The caret placed at the end, else at the start, before the drag.
        bool fromEnd;
        // The pointer's offset from the view's centre, outside it.
        float dx;
        float dy;
        // The focus end after the drag and after each of two repeats a frame apart.
        int32_t focus[3];
        // The expected wait between steps is 0.05 seconds on a single line and twice that, 0.1,
        // across lines.
        float interval;
    } cases[] = {
        // Ten glyphs fit: the caret at the end shows from 5, the drag lands on that start (or on
        // the shown end, 10) and the routine takes its first step at once.
        {LineMode::OneLine, u"abcdefghijklmno", true, -80.0f, 0.0f, {4, 3, 2}, 0.05f},
        {LineMode::OneLine, u"abcdefghijklmno", false, 80.0f, 0.0f, {11, 12, 13}, 0.05f},
        // Two of the four lines fit: the drag lands on the first shown line's start (6) or the
        // last shown line's end (5), and each step moves a line, stopping at either end.
        {LineMode::LinesNewlineOnEnter, u"ab\ncd\nef\ngh", true, -40.0f, 60.0f, {3, 0, 0}, 0.1f},
        {LineMode::LinesNewlineOnEnter, u"ab\ncd\nef\ngh", false, -40.0f, -60.0f, {8, 11, 11}, 0.1f},
    };
    for (const auto& c : cases)
    {
        // Each case advances the clock, so it is set back to the same start.
        g_Now = 100.0f;
        // Lines are 20 high, so a height of 45 shows two of them, as the multi-line rows need.
        InputField* field = MakeField(100.0f, c.mode == LineMode::OneLine ? 30.0f : 45.0f);
        field->set_lineMode(c.mode);
        field->set_text(StringOf(c.text));
        StartEditing(field);
        if (c.fromEnd)
            field->MoveToEnd(false);
        else
            field->MoveToStart(false);
        // Read after the caret is placed: 15 in the first row, 0 in the second. Every later step
        // is compared with it.
        const int32_t anchor = field->get_anchorPosition();
        // The characters and lines must be laid out for the shown slice before a pointer position
        // can be mapped to one of them.
        Run();
        Api::UIEvents::PointerEventInfo* info = Pointer();
        info->position = ScreenPointAt(field->get_textView(), c.dx, c.dy);
        field->HandleBeginDrag(info);
        field->HandleDrag(info);
        Api::UI::DragOutsideRoutine* drag = field->dragRoutine;
        ASSERT_NE(drag, nullptr) << c.dx << ", " << c.dy;
        EXPECT_EQ(field->get_focusPosition(), c.focus[0]);
        // A further drag event outside the view must neither start a second routine nor take an
        // extra step, or the speed would depend on how often the pointer reports.
        field->HandleDrag(info);
        EXPECT_EQ(field->dragRoutine, drag) << "one routine per drag";
        EXPECT_EQ(field->get_focusPosition(), c.focus[0]);
        for (int32_t repeat = 1; repeat <= 2; ++repeat)
        {
            // Lays out the text scrolled by the last step, so the next step works from the current
            // lines. In the third row the focus goes from 3 to 0 and then stays there.
            Run();
            ASSERT_TRUE(drag->MoveNext());
            EXPECT_EQ(field->get_focusPosition(), c.focus[repeat]) << c.dx << ", " << c.dy << " repeat " << repeat;
            EXPECT_EQ(field->get_anchorPosition(), anchor) << "the anchor stays";
            auto* wait = reinterpret_cast<WaitForRealSeconds*>(drag->get_Current());
            ASSERT_NE(wait, nullptr);
            // The class is checked before the cast pointer is used as a wait object.
            ASSERT_EQ(wait->klass, TorvicClassOf<WaitForRealSeconds>());
            // Brackets the interval: at 0.9 of it the wait still holds, and at 1.1 it is over. For
            // 0.05 that means 0.045 and 0.055 seconds.
            g_Now += c.interval * 0.9f;
            EXPECT_TRUE(wait->get_stillWaiting());
            g_Now += c.interval * 0.2f;
            EXPECT_FALSE(wait->get_stillWaiting());
        }
        // Back inside the view: the repeat ends.
        info->position = ScreenPointAt(field->get_textView(), 0.0f, 0.0f);
        // Moving back inside does not itself have to stop the routine; the next MoveNext sees the
        // change, returns false and clears dragRoutine.
        field->HandleDrag(info);
        EXPECT_FALSE(drag->MoveNext());
        EXPECT_EQ(field->dragRoutine, nullptr);
        // Stored so that stepping a finished routine once more can be shown to leave the focus
        // alone.
        const int32_t settled = field->get_focusPosition();
        EXPECT_FALSE(drag->MoveNext()) << "finished for good";
        EXPECT_EQ(field->get_focusPosition(), settled);
    }
}

// Ends the drag while the pointer is still outside the view, so the stop comes from HandleEndDrag
// and not from the position.
TEST_F(InputFieldTest, ADragOutsideRepeatStopsWhenTheDragEnds)
{
    InputField* field = MakeField(100.0f);
    field->set_text(StringOf(u"abcdefghijklmno"));
    StartEditing(field);
    // The caret at 15 shows characters 5 to 14, so the drag lands on 5 and the immediate step
    // gives 4.
    field->MoveToEnd(false);
    Run();
    Api::UIEvents::PointerEventInfo* info = Pointer();
    info->position = ScreenPointAt(field->get_textView(), -80.0f, 0.0f);
    field->HandleBeginDrag(info);
    field->HandleDrag(info);
    Api::UI::DragOutsideRoutine* drag = field->dragRoutine;
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(field->get_focusPosition(), 4) << "the first step";
    field->HandleEndDrag(info);
    // The routine notices the ended drag on this step and must leave before moving the focus to 3.
    EXPECT_FALSE(drag->MoveNext());
    EXPECT_EQ(field->get_focusPosition(), 4) << "no step after the drag ended";
    EXPECT_EQ(field->dragRoutine, nullptr);
    EXPECT_EQ(drag->get_Current(), nullptr);

    // A new drag that stays inside shows that the earlier one left nothing behind that would start
    // a repeat.
    Api::UIEvents::PointerEventInfo* inside = Pointer();
    inside->position = ScreenPointAt(field->get_textView(), 0.0f, 0.0f);
    field->HandleBeginDrag(inside);
    field->HandleDrag(inside);
    EXPECT_EQ(field->dragRoutine, nullptr) << "no repeat inside the view";
}

// Each row presses the same point, and the expected caret tells whether the press was mapped: 3 if
// it was, 8 if the caret stayed at the end.
TEST_F(InputFieldTest, APressPlacesTheCaretAtTheScreenPointOnlyInAnEditInPlace)
{
    // The 200 wide view is centred: its glyphs start at x -100, 10 apart; -74 is nearer the left
    // edge of 'd' (3) than of 'c'.
    const struct
    {
        const char* what;
        int32_t platform;
        bool editing;
        Api::UIEvents::PointerButton button;
        bool groupsAllow;
        int32_t caret;
        // Whether the event is marked used is separate from selection: on the keyboard platform
        // the press selects the field but leaves the event unused.
        bool used;
        bool selected;
    } cases[] = {
        {"editing in place", kDesktop, true, Api::UIEvents::PointerButton::Left, true, 3, true, true},
        {"not yet editing", kDesktop, false, Api::UIEvents::PointerButton::Left, true, 8, true, true},
        {"a right press", kDesktop, false, Api::UIEvents::PointerButton::Right, true, 8, false, false},
        {"on a keyboard platform", kThisPlayer, false, Api::UIEvents::PointerButton::Left, true, 8, false, true},
        {"under a group that forbids interaction", kDesktop, false, Api::UIEvents::PointerButton::Left, false, 8, false,
         false},
    };
    for (const auto& c : cases)
    {
        g_Platform = c.platform;
        InputField* field = MakeField();
        field->set_text(StringOf(u"abcdefgh"));
        if (c.editing)
        {
            StartEditing(field);
            // Moves the caret away from the pressed point and drops the initial selection, so that
            // a result of 3 can come only from the press.
            field->MoveToEnd(false);
        }
        else
        {
            // Setting the text may leave the field selected or the caret elsewhere, so both are
            // put in a known state: not editing, caret at 8.
            m_System->SelectObject(nullptr);
            field->set_cursorIndex(8);
        }
        Run();
        // Written straight to the field, so no group object is needed to forbid interaction.
        field->parentGroupsAllow = c.groupsAllow;
        Api::UIEvents::PointerEventInfo* info = Pointer(c.button);
        info->position = ScreenPointAt(field->get_textView(), -74.0f, 0.0f);
        field->HandlePointerDown(info);
        EXPECT_EQ(field->get_cursorIndex(), c.caret) << c.what;
        // Both ends agree, so a press leaves a bare caret and no selection.
        EXPECT_EQ(field->get_selectionOrigin(), c.caret) << c.what;
        EXPECT_EQ(info->get_used(), c.used) << c.what;
        EXPECT_EQ(m_System->get_selectedObject() == field->get_gameObject(), c.selected) << c.what;
        // Clears the selection so that the next case does not start with this field selected.
        m_System->SelectObject(nullptr);
    }

    // Without an event system the press raises what managed code gets for a missing object.
    g_Platform = kDesktop;
    InputField* field = MakeField();
    Run();
    // Disabled after the field is built and run, so that the press alone meets the missing event
    // system. It is enabled again afterwards for the rest of the fixture.
    m_System->set_enabled(false);
    EXPECT_EQ(CorlibRaisedClassName([&] { field->HandlePointerDown(Pointer(Api::UIEvents::PointerButton::Left)); }),
              "NullReferenceException");
    m_System->set_enabled(true);
}

TEST_F(InputFieldTest, APressAndDragOnACameraCanvasMapThroughThePressCamera)
{
    // A world canvas turned about y, seen by a perspective camera: a screen point maps to the
    // view's plane along the camera's ray, not by the view's transform alone.
    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -300.0f));
    GameObject& canvasObject = MakeObject("world");
    UI::Canvas& canvas = AddCanvas(canvasObject, UI::Canvas::kWorldSpace);
    canvas.SetWorldCamera(camera.GetInstanceID());
    // The turn makes depth vary along the text, so a mapping that skipped the camera's ray would
    // land on the wrong character.
    RectOf(canvasObject).SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 0.5f, 0.0f)));
    auto* raycaster = AddScript<Api::UI::GraphicRaycaster>(canvasObject);
    auto* apiCamera = WrapperOf<Api::Camera>(camera);

    InputField* field = MakeField(200.0f, 30.0f, &canvasObject);
    field->set_text(StringOf(u"abcdefgh"));
    StartEditing(field);
    Run();
    Text* view = field->get_textView();
    // Projects a point of the view's plane to the screen. The handlers have to undo exactly this,
    // so expectations can be written in the view's own coordinates.
    const auto screenOf = [&](float x, float y)
    {
        const Api::Vector3 world = view->get_transform()->TransformPoint({x, y, 0.0f});
        const Api::Vector3 screen = apiCamera->WorldToScreenPoint(world);
        return Api::Vector2{screen.x, screen.y};
    };

    Api::UIEvents::PointerEventInfo* info = Pointer();
    // The press camera is taken from the raycaster of the press, so this has to be set before the
    // event is handled. The assertion below confirms it.
    info->pointerPressRaycast.raycaster = raycaster;
    ASSERT_EQ(info->get_pressCamera(), apiCamera);
    // As on an overlay canvas, -74 lies 4 from the edge of 'd' and 6 from that of 'c', so the
    // index is 3.
    info->position = screenOf(-74.0f, 5.0f);
    field->HandlePointerDown(info);
    EXPECT_EQ(field->get_selectionOrigin(), 3);
    EXPECT_EQ(field->get_cursorIndex(), 3);

    // Here -44 is 4 from the edge at -40 and 6 from the one at -50, so the focus goes to 6. The
    // change in y stays within the single line.
    info->position = screenOf(-44.0f, -5.0f);
    field->HandleBeginDrag(info);
    field->HandleDrag(info);
    EXPECT_EQ(field->get_cursorIndex(), 6) << "the drag moves the focus end";
    EXPECT_EQ(field->get_selectionOrigin(), 3);
    EXPECT_EQ(field->dragRoutine, nullptr) << "the point is inside the view";
    // The view's left edge is at -100, so -150 is outside and starts the repeat.
    info->position = screenOf(-150.0f, 0.0f);
    field->HandleDrag(info);
    EXPECT_NE(field->dragRoutine, nullptr) << "left of the view";
    field->HandleEndDrag(info);

    // This call is given no event, so its camera comes from the canvas and not from the press. The
    // round trip should return the starting point, within a small tolerance for the projection.
    const Api::Vector2 local = field->ScreenToTextSpace(screenOf(12.0f, -7.0f));
    EXPECT_NEAR(local.x, 12.0f, 1e-2f);
    EXPECT_NEAR(local.y, -7.0f, 1e-2f);
    // With the canvas camera cleared, the same screen point gives zero instead of a mapped
    // position.
    canvas.SetWorldCamera(kInstanceIDNone);
    const Api::Vector2 none = field->ScreenToTextSpace(screenOf(12.0f, -7.0f));
    EXPECT_FLOAT_EQ(none.x, 0.0f) << "without a world camera";
    EXPECT_FLOAT_EQ(none.y, 0.0f);
}

TEST_F(InputFieldTest, ScreenToTextSpaceGivesThePointInTheTextViewOrItselfWithoutOne)
{
    InputField* field = MakeField(100.0f);
    // On an overlay canvas the offset from the view's centre comes back as the local point, with
    // no camera involved.
    const Api::Vector2 local = field->ScreenToTextSpace(ScreenPointAt(field->get_textView(), 12.0f, -7.0f));
    EXPECT_NEAR(local.x, 12.0f, 1e-3f);
    EXPECT_NEAR(local.y, -7.0f, 1e-3f);
    // With no text view there is no space to map into, so the input is returned unchanged rather
    // than as zero.
    field->set_textView(nullptr);
    const Api::Vector2 same = field->ScreenToTextSpace({3.0f, 4.0f});
    EXPECT_FLOAT_EQ(same.x, 3.0f);
    EXPECT_FLOAT_EQ(same.y, 4.0f);
}
} // namespace UIInputFieldCaretTests

// The rich-text input field's caret and pointer: the caret and selection quads, the viewport fit,
// the caret object and activation, the drag gate, the scrollbar, and pointer presses, double
// clicks and drags past the viewport.
#include "Managed/Quillo/QLR_InputFieldTestFixture.h"

#include <gtest/gtest.h>

namespace QLR_InputFieldCaretTests
{
using namespace Managed::QuilloInputFieldTests;

using Managed::VorunEngine::UI::VertexHelper;

// The label and a viewport of 200 x 100 centred on the canvas: x from -100 to 100, y from -50 to 50.
class QuilloInputFieldCaretTest : public QuilloInputFieldMoveTest
{
  protected:
    void SetUp() override
    {
        QuilloInputFieldMoveTest::SetUp();
        GameObject& viewport = MakeObject("Viewport", m_CanvasObject);
        RectOf(viewport).SetSizeDelta(Vector2f(200.0f, 100.0f));
        m_Field->set_viewport(WrapperOf<Api::RectTransform>(RectOf(viewport)));
        m_Field->m_CaretShown = true;
        m_Builder = VertexHelper::New();
    }
    void TearDown() override
    {
        m_Builder->Dispose();
        QuilloInputFieldMoveTest::TearDown();
    }
    std::vector<Api::Vector3> Positions()
    {
        std::vector<Api::Vector3> positions;
        for (int32_t i = 0; i < m_Builder->get_vertexCount(); ++i)
        {
            Api::UIVertex vertex{};
            m_Builder->ReadVertex(vertex, i);
            positions.push_back(vertex.position);
        }
        return positions;
    }
    void ExpectQuads(const std::vector<std::array<float, 4>>& quads)
    {
        const std::vector<Api::Vector3> positions = Positions();
        ASSERT_EQ(positions.size(), 4 * quads.size());
        for (size_t q = 0; q < quads.size(); ++q)
        {
            SCOPED_TRACE(q);
            const auto [left, bottom, right, top] = quads[q];
            EXPECT_FLOAT_EQ(positions[4 * q].x, left);
            EXPECT_FLOAT_EQ(positions[4 * q].y, bottom);
            EXPECT_FLOAT_EQ(positions[4 * q + 2].x, right);
            EXPECT_FLOAT_EQ(positions[4 * q + 2].y, top);
        }
    }
    float LabelX() { return m_Label->get_rectTransform()->get_anchoredPosition().x; }

    VertexHelper* m_Builder = nullptr;
};

TEST_F(QuilloInputFieldCaretTest, TheCaretStandsAtTheAnchorsCharacter)
{
    const struct
    {
        const char* name;
        std::u16string text;
        int32_t anchor;
        std::u16string composition;
        float x;
    } cases[] = {
        {"empty text: the marker's origin", u"", 0, u"", 0.0f},
        {"inside", u"abc", 1, u"", 10.0f},
        {"before the marker", u"abc", 3, u"", 30.0f},
        // The composition moves the effective anchor past the records: the last one's advance.
        {"past the records", u"ab", 2, u"x", 30.0f},
    };
    m_Field->set_caretThickness(2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Hold(c.text, c.anchor, c.anchor);
        g_Composition = c.composition;
        m_Builder->Clear();
        m_Field->BuildCaret(m_Builder);
        ExpectQuads({{c.x, -20.0f, c.x + 2.0f, 80.0f}});
        g_Composition.clear();
    }
    // Hidden by the blink: nothing.
    m_Field->m_CaretShown = false;
    m_Builder->Clear();
    m_Field->BuildCaret(m_Builder);
    EXPECT_EQ(m_Builder->get_vertexCount(), 0);
}

TEST_F(QuilloInputFieldCaretTest, ASelectionGivesOneQuadPerLine)
{
    HoldLines(1, 9);
    m_Field->BuildHighlight(m_Builder);
    // From b to the first line feed, the whole second line with its line feed, then g.
    ExpectQuads({{10.0f, -20.0f, 30.0f, 80.0f}, {0.0f, -120.0f, 50.0f, -20.0f}, {0.0f, -220.0f, 10.0f, -120.0f}});
    EXPECT_TRUE(m_Field->m_ScrollbarDirty);

    // A CRLF ends the quad at the carriage return's advance.
    Hold(u"a\r\nb", 0, 3);
    Lay(m_Label, {u"a\r\n", std::u16string(u"b") + kMarker});
    m_Label->textInfo->characterCount = 5;
    m_Label->textInfo->lineCount = 2;
    m_Builder->Clear();
    m_Field->BuildHighlight(m_Builder);
    ExpectQuads({{0.0f, -20.0f, 20.0f, 80.0f}});
}

TEST_F(QuilloInputFieldCaretTest, SelectionEventsPairUpAndNothingIsDrawnAfterEditing)
{
    using Definition = Api::Events::ListenerDelegateOf<TorvicGenericParameter<0>*, TorvicGenericParameter<1>*,
                                                       TorvicGenericParameter<2>*>;
    using Callback = Api::Events::ListenerDelegateOf<TorvicGenericParameter<0>*, int32_t, int32_t>;
    TorvicClass* arguments[] = {TorvicClassOf<Managed::System::String>(), TorvicClassOf<int32_t>(),
                                TorvicClassOf<int32_t>()};
    auto* callback =
        reinterpret_cast<Callback*>(torvic_object_new(torvic_class_inflate(TorvicClassOf<Definition>(), arguments, 3)));
    callback->method = TorvicMethodOf<&EditRecorder::Selected>();
    m_Field->get_onSelectionShown()->AddListener(callback);
    m_Field->get_onSelectionCleared()->AddListener(callback);
    // The call a stored listener of the shown event gets, made by the event's class.
    QLR_InputFieldSelectionEvent* shown = m_Field->get_onSelectionShown();
    auto* recorder = reinterpret_cast<EditRecorder*>(torvic_object_new(TorvicClassOf<EditRecorder>()));
    shown->AppendAddedCall(shown->CreateCall(
        recorder, Managed::System::Reflection::MethodInfo::New(TorvicMethodOf<&EditRecorder::SelectedOn>())));
    HoldLines(1, 4);
    m_Field->BuildCaretOrHighlight(m_Builder);
    EXPECT_TRUE(m_Field->m_SelectionEventSent);
    HoldLines(2, 2);
    m_Field->BuildCaretOrHighlight(m_Builder);
    EXPECT_FALSE(m_Field->m_SelectionEventSent);
    // The listeners get the text and both string positions, shown then cleared.
    EXPECT_EQ(Managed::QuilloInputFieldTests::Log(),
              (std::vector<std::u16string>{u"selected:ab\ncdef\ng:1,4", u"selected:ab\ncdef\ng:1,4",
                                           u"selected:ab\ncdef\ng:2,2"}));

    // Positions set as characters lead the string positions at the next build.
    m_Field->set_caretIndex(5);
    m_Builder->Clear();
    m_Field->BuildCaretOrHighlight(m_Builder);
    EXPECT_EQ(m_Field->m_StringAnchor, 5);
    EXPECT_FALSE(m_Field->m_CharPositionsChanged);

    // Not editing with reset on exit: an empty mesh.
    auto* mesh = NewMesh();
    m_Field->FillCaretMesh(mesh);
    VertexHelper* read = VertexHelper::New();
    read->Construct(mesh);
    EXPECT_EQ(read->get_vertexCount(), 0);
    read->Dispose();
    m_Field->m_Editing = true;
    m_Field->FillCaretMesh(mesh);
    read = VertexHelper::New();
    read->Construct(mesh);
    EXPECT_EQ(read->get_vertexCount(), 4);
    read->Dispose();
    m_Field->m_Editing = false;
}

TEST_F(QuilloInputFieldCaretTest, TheViewportFitMovesTheLabelToShowTheCaret)
{
    const std::u16string alphabet = u"abcdefghijklmnopqrstuvwxyz";
    const struct
    {
        const char* name;
        Lines lines;
        std::u16string text;
        float x;
    } cases[] = {
        // Caret at 250 with width 1 against the right edge at 100.
        {"one line", Lines::Single, alphabet, -151.0f},
        {"many lines, a visible character", Lines::MultiNewline, alphabet, -151.0f},
        {"many lines, an invisible character", Lines::MultiNewline, alphabet.substr(0, 25) + u" ", 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Field->m_Lines = c.lines;
        m_Label->get_rectTransform()->set_anchoredPosition({0.0f, 0.0f});
        Hold(c.text, 25, 25);
        m_Field->m_ForceViewportFit = true;
        m_Builder->Clear();
        m_Field->BuildCaret(m_Builder);
        EXPECT_FLOAT_EQ(LabelX(), c.x);
        EXPECT_FALSE(m_Field->m_ForceViewportFit);
    }
}

TEST_F(QuilloInputFieldCaretTest, ABackspaceRefitPullsTheTextBackAtMostHalfAViewport)
{
    const struct
    {
        const char* name;
        float labelX;
        float expected;
    } cases[] = {
        // Text from -151 to 49 with the caret inside: moved right until the first character
        // reaches the left edge or the last the right one.
        {"caret inside", -151.0f, -100.0f},
        // The caret at the left edge (200 - 300): half the viewport's width.
        {"caret at the left edge", -300.0f, -200.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Hold(u"abcdefghijklmnopqrst", 20, 20);
        m_Label->get_rectTransform()->set_anchoredPosition({c.labelX, 0.0f});
        m_Field->m_BackspaceAdjust = true;
        m_Field->m_ForceViewportFit = true;
        m_Builder->Clear();
        m_Field->BuildCaret(m_Builder);
        EXPECT_FLOAT_EQ(LabelX(), c.expected);
        EXPECT_FALSE(m_Field->m_BackspaceAdjust);
    }
}
} // namespace QLR_InputFieldCaretTests

namespace QLR_InputFieldCaretTests
{
TEST_F(QuilloInputFieldTest, EnablingBuildsTheCaretObjectAndDisablingAnEditEndsIt)
{
    m_Field->set_enabled(false);
    m_Field->set_enabled(true);
    ASSERT_FALSE(Api::Object::op_Equality(m_Field->m_CaretRenderer, nullptr));
    Api::GameObject* caret = m_Field->m_CaretRect->get_gameObject();
    EXPECT_EQ(UnitsOf(caret->get_name()), u"Input Field Caret");
    EXPECT_FALSE(Api::Object::op_Equality(caret->GetComponent<QLR_CaretGraphic>(), nullptr));
    EXPECT_EQ(m_Field->m_CaretRect->get_parent(), m_Label->get_transform()->get_parent());

    Hold(u"ab", 1, 1);
    m_Field->m_Editing = true;
    m_Field->m_TextAtFocus = StringOf(u"ab");
    m_Field->get_caretMesh();
    Log().clear();
    m_Field->set_enabled(false);
    EXPECT_EQ(Log(), std::vector<std::u16string>{u"end:ab"});
    EXPECT_FALSE(m_Field->get_isEditing());
    EXPECT_EQ(m_Field->m_CaretMesh, nullptr);
    Api::Object::DestroyImmediate(caret);
}

TEST_F(QuilloInputFieldTest, ActivationWaitsForTheLateUpdateAndSubmitRaisesTheText)
{
    Hold(u"ab", 0, 0);
    m_Field->Activate();
    EXPECT_TRUE(m_Field->m_ActivatePending);
    // Without an event system the late update drops the request.
    m_Field->LateUpdate();
    EXPECT_FALSE(m_Field->m_ActivatePending);
    EXPECT_FALSE(m_Field->get_isEditing());
    Log().clear();
    m_Field->HandleSubmit(nullptr);
    EXPECT_TRUE(m_Field->m_ActivatePending);
    EXPECT_EQ(Log(), std::vector<std::u16string>{u"submit:ab"});
    // A label without a font cannot be activated.
    m_Field->m_ActivatePending = false;
    m_Label->fontAsset = nullptr;
    m_Field->Activate();
    EXPECT_FALSE(m_Field->m_ActivatePending);
}

TEST_F(QuilloInputFieldTest, AfterTheFirstPressTheFieldShowsHighlightedInsteadOfPressed)
{
    using State = Api::UI::VisualState;
    m_Field->ApplyStateTransition(State::Pressed, true);
    EXPECT_TRUE(m_Field->m_PressTransitionDone);
    m_Field->m_Editing = true;
    m_Field->Deactivate();
    EXPECT_FALSE(m_Field->m_PressTransitionDone);
}
} // namespace QLR_InputFieldCaretTests

namespace QLR_InputFieldCaretTests
{
TEST_F(QuilloInputFieldTest, TheDragGateRefusesWhileAKeyboardIsOpen)
{
    auto* info = reinterpret_cast<Api::UIEvents::PointerEventInfo*>(
        torvic_object_new(TorvicClassOf<Api::UIEvents::PointerEventInfo>()));
    info->Construct(nullptr);
    info->button = Api::UIEvents::PointerButton::Left;
    Hold(u"ab", 1, 1);
    EXPECT_TRUE(m_Field->CanDrag(info));
    m_Field->HandleBeginDrag(info);
    EXPECT_TRUE(m_Field->m_Dragging);
    m_Field->HandleEndDrag(info);
    EXPECT_FALSE(m_Field->m_Dragging);
    info->button = Api::UIEvents::PointerButton::Right;
    EXPECT_FALSE(m_Field->CanDrag(info));

    g_Platform = kThisPlayer;
    info->button = Api::UIEvents::PointerButton::Left;
    m_Field->OpenKeyboard();
    EXPECT_FALSE(m_Field->CanDrag(info));
    m_Field->HandlePointerDown(info);
    m_Field->HandleDrag(info);
    m_Field->HandleBeginDrag(info);
    EXPECT_FALSE(m_Field->m_Dragging);
    EXPECT_EQ(m_Field->m_StringAnchor, 2); // the keyboard moved it to the end, nothing else did
    EXPECT_EQ(m_Field->m_StringFocus, 2);
}
} // namespace QLR_InputFieldCaretTests

namespace QLR_InputFieldCaretTests
{
TEST_F(QuilloInputFieldCaretTest, TheScrollbarFollowsTheLabelAndAFittingLabelFillsIt)
{
    GameObject& barObject = MakeObject("Scrollbar", m_CanvasObject);
    auto* bar = AddScript<Api::UI::Scrollbar>(barObject);
    m_Field->set_scrollBar(bar);
    const struct
    {
        float preferred;
        float labelY;
        float size;
        float value;
    } cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f},   // a label of no height once gave NaN
        {100.0f, 0.0f, 1.0f, 0.0f}, // as tall as the viewport: 0 / 0 once
        {100.0f, 30.0f, 1.0f, 0.0f},
        {300.0f, 100.0f, 1.0f / 3.0f, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.preferred);
        m_Label->preferredHeightCache = c.preferred; // as a measure of the label's layout left it
        m_Label->preferredHeightDirty = false;
        m_Label->get_rectTransform()->set_anchoredPosition({0.0f, c.labelY});
        m_Field->m_ScrollbarDirty = true;
        m_Field->LateUpdate();
        EXPECT_FALSE(m_Field->m_ScrollbarDirty);
        EXPECT_FLOAT_EQ(bar->get_size(), c.size);
        EXPECT_FLOAT_EQ(bar->get_value(), c.value);
        EXPECT_FLOAT_EQ(m_Field->m_ScrollValue, c.value);
    }
    // A value from the bar scrolls the label over the range beyond the viewport, 200 here.
    Hold(u"ab", 0, 0);
    m_Label->preferredHeightDirty = false; // still the 300 measured last
    m_Label->textInfo->lineCount = 1;
    m_Field->m_SuppressScrollbarEvent = false;
    m_Field->HandleScrollbarValue(0.25f);
    EXPECT_FLOAT_EQ(m_Label->get_rectTransform()->get_anchoredPosition().y, 50.0f);
    EXPECT_FLOAT_EQ(m_Field->m_ScrollValue, 0.25f);
    m_Field->HandleScrollbarValue(1.5f); // out of range: ignored
    EXPECT_FLOAT_EQ(m_Field->m_ScrollValue, 0.25f);
    m_Field->set_scrollBar(nullptr);
}

TEST_F(QuilloInputFieldCaretTest, TheScrollbarMeasuresTheLabelsTextAfterItChanged)
{
    GameObject& barObject = MakeObject("Scrollbar", m_CanvasObject);
    auto* bar = AddScript<Api::UI::Scrollbar>(barObject);
    m_Field->set_scrollBar(bar);
    m_Field->set_lineMode(Lines::MultiNewline);
    m_Label->sharedMaterial = m_Font->material;
    m_Label->fontSize = 90.0f;
    // A height measured for an earlier, one-line text.
    m_Label->preferredHeightCache = 50.0f;
    m_Label->preferredHeightDirty = false;
    m_Field->set_text(StringOf(u"ab\nab\nab"));
    ASSERT_TRUE(m_Label->preferredHeightDirty) << "the new label text asks for a new measure";
    m_Label->get_rectTransform()->set_anchoredPosition({0.0f, 100.0f});
    m_Field->m_ScrollbarDirty = true;
    m_Field->LateUpdate();
    EXPECT_NEAR(bar->get_size(), 1.0f / 3.0f, 1e-3f) << "three lines of 100 over a 100 viewport";
    EXPECT_NEAR(bar->get_value(), 0.5f, 1e-3f) << "100 into a range of 200";
    m_Field->set_scrollBar(nullptr);
}
} // namespace QLR_InputFieldCaretTests

namespace Managed::QuilloInputFieldTests
{
inline bool g_Shift = false;
bool KeyHeld(int32_t key) { return g_Shift && (key == 304 || key == 303); }
} // namespace Managed::QuilloInputFieldTests

namespace QLR_InputFieldCaretTests
{
// Presses and drags at points of the laid-out label, with an event system that takes the
// selection and either shift key held or not.
class QuilloInputFieldPointerTest : public QuilloInputFieldMoveTest
{
  protected:
    void SetUp() override
    {
        QuilloInputFieldMoveTest::SetUp();
        m_StandIns.Add("VorunEngine.Input::GetKeyInt(System.Int32)",
                       reinterpret_cast<const void*>(&Managed::QuilloInputFieldTests::KeyHeld));
        Managed::QuilloInputFieldTests::g_Shift = false;
        m_System = AddScript<Api::UIEvents::EventSystem>(MakeObject("system"));
        m_Info = reinterpret_cast<Api::UIEvents::PointerEventInfo*>(
            torvic_object_new(TorvicClassOf<Api::UIEvents::PointerEventInfo>()));
        m_Info->Construct(m_System);
        m_Info->button = Api::UIEvents::PointerButton::Left;
    }
    void TearDown() override
    {
        Managed::QuilloInputFieldTests::g_Shift = false;
        m_System->SelectObject(nullptr);
        m_System->set_enabled(false);
        QuilloInputFieldMoveTest::TearDown();
    }
    // Four lines of two letters; words ab, cd, ef and gh.
    void HoldFourLines(int32_t anchor, int32_t focus)
    {
        Hold(u"ab\ncd\nef\ngh", anchor, focus);
        Lay(m_Label, {u"ab\n", u"cd\n", u"ef\n", std::u16string(u"gh") + kMarker});
        QLR_TextInfo* info = m_Label->textInfo;
        info->characterCount = 12;
        info->lineCount = 4;
        QLR_TextInfo::ResizeArray(info->wordInfo, 4);
        for (int32_t w = 0; w < 4; ++w)
        {
            QLR_WordInfo& word = TorvicArrayAt(info->wordInfo, w);
            word.firstCharacterIndex = 3 * w;
            word.characterCount = 2;
            word.lastCharacterIndex = 3 * w + 1;
        }
        info->wordCount = 4;
    }
    // The pointer over a point of the label's own space (boxes 10 wide, lines 100 apart).
    void PointAt(float x, float y)
    {
        const Api::Vector3 world = m_Label->get_transform()->TransformPoint({x, y, 0.0f});
        m_Info->position = {world.x, world.y};
    }
    void PressAt(float x, float y)
    {
        PointAt(x, y);
        m_Field->HandlePointerDown(m_Info);
    }
    // A viewport over the label's middle, 200 x 100: lines 0 and 1 show, partly.
    void ViewMiddle()
    {
        GameObject& viewport = MakeObject("Viewport", m_CanvasObject);
        RectOf(viewport).SetSizeDelta(Vector2f(200.0f, 100.0f));
        auto* view = WrapperOf<Api::RectTransform>(RectOf(viewport));
        view->set_position(m_Label->get_transform()->get_position());
        m_Field->set_viewport(view);
    }

    Api::UIEvents::EventSystem* m_System = nullptr;
    Api::UIEvents::PointerEventInfo* m_Info = nullptr;
};

TEST_F(QuilloInputFieldPointerTest, APressPlacesTheCaretOrSelectsByShiftAndDoubleClick)
{
    const struct
    {
        const char* name;
        bool shift;
        // Seconds since the previous press.
        float since;
        float x, y;
        int32_t anchor, focus;
    } cases[] = {
        {"left half of b: before it", false, 5.0f, 12.0f, 30.0f, 1, 1},
        {"right half of b: after it", false, 5.0f, 18.0f, 30.0f, 2, 2},
        {"shift moves only the focus", true, 5.0f, 12.0f, -70.0f, 7, 4},
        {"a second press within 0.5 s selects the word", false, 0.4f, 12.0f, -170.0f, 6, 8},
        {"away from any word: the one character after", false, 0.4f, 22.0f, 30.0f, 2, 3},
        {"0.6 s after is a single press", false, 0.6f, 12.0f, -170.0f, 7, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HoldFourLines(7, 7);
        m_Field->m_Editing = true;
        Managed::QuilloInputFieldTests::g_Shift = c.shift;
        m_Field->m_LastClickTime = Api::Time::get_unscaledTime() - c.since;
        PressAt(c.x, c.y);
        EXPECT_EQ(m_Field->m_StringAnchor, c.anchor);
        EXPECT_EQ(m_Field->m_StringFocus, c.focus);
        EXPECT_TRUE(m_Info->get_used());
        EXPECT_EQ(m_System->get_selectedObject(), m_Field->get_gameObject());
        m_Info->Reset();
    }

    // The third press counts as another double click when within 0.5 s of the second.
    HoldFourLines(0, 0);
    m_Field->m_LastClickTime = Api::Time::get_unscaledTime() - 5.0f;
    PressAt(2.0f, -70.0f);
    EXPECT_EQ(m_Field->m_StringFocus, 3) << "single";
    for (int32_t press = 2; press <= 3; ++press)
    {
        PressAt(2.0f, -70.0f);
        EXPECT_EQ(m_Field->m_StringAnchor, 3) << press;
        EXPECT_EQ(m_Field->m_StringFocus, 5) << press;
    }
}

TEST_F(QuilloInputFieldPointerTest, AFirstPressWithSelectAllOnFocusLeavesTheSelectionToTheActivation)
{
    HoldFourLines(4, 4);
    m_Field->set_selectAllOnFocus(true);
    m_Field->m_Editing = false;
    PressAt(12.0f, 30.0f);
    EXPECT_EQ(m_Field->m_StringAnchor, 4) << "no caret placed";
    EXPECT_EQ(m_Field->m_StringFocus, 4);
    EXPECT_EQ(m_System->get_selectedObject(), m_Field->get_gameObject());
    EXPECT_TRUE(m_Field->m_ActivatePending) << "the selection asks for an activation";
    m_Field->LateUpdate();
    EXPECT_TRUE(m_Field->get_isEditing());
    EXPECT_EQ(m_Field->m_StringAnchor, 11) << "the activation selected all";
    EXPECT_EQ(m_Field->m_StringFocus, 0);
}

TEST_F(QuilloInputFieldPointerTest, ADragOutsideTheViewportStepsTheFocusOneLineOrCharacterPerInterval)
{
    const struct
    {
        const char* name;
        Lines lines;
        float x, y;
        // The focus after the drag, and after each of two later steps.
        int32_t focus[3];
        float interval;
    } cases[] = {
        // The pointer below the viewport on c: then e, then g, one line a step.
        {"below, many lines", Lines::MultiNewline, 2.0f, -110.0f, {3, 6, 9}, 0.1f},
        // Above it on line 0: the first line already, then its start.
        {"above, many lines", Lines::MultiNewline, 12.0f, 70.0f, {1, 0, 0}, 0.1f},
        // Right of the viewport: one character a step.
        {"right, one line", Lines::Single, 105.0f, -110.0f, {5, 6, 7}, 0.05f},
    };
    ViewMiddle();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Field->m_Lines = c.lines;
        HoldFourLines(0, 0);
        PointAt(c.x, c.y);
        m_Field->HandleBeginDrag(m_Info);
        EXPECT_TRUE(m_Field->m_Dragging);
        auto* routine = QLR_InputFieldOutsideDragRoutine::New(m_Field, m_Info);
        m_Field->HandleDrag(m_Info);
        EXPECT_TRUE(m_Field->m_DragOutside);
        EXPECT_NE(m_Field->m_DragRoutine, nullptr) << "the repeat started";
        Api::Coroutine* started = m_Field->m_DragRoutine;
        m_Field->HandleDrag(m_Info);
        EXPECT_EQ(m_Field->m_DragRoutine, started) << "one repeat per drag";
        EXPECT_EQ(m_Field->m_StringFocus, c.focus[0]);
        m_Field->StopAllCoroutines();
        m_Field->m_DragRoutine = nullptr;
        m_Field->m_StringFocus = c.focus[0];
        for (int32_t step = 1; step <= 2; ++step)
        {
            ASSERT_TRUE(routine->MoveNext());
            EXPECT_EQ(m_Field->m_StringFocus, c.focus[step]) << step;
            EXPECT_EQ(m_Field->m_StringAnchor, 0) << "the anchor stays";
            auto* wait = reinterpret_cast<Api::WaitForSeconds*>(routine->get_Current());
            ASSERT_EQ(wait->klass, TorvicClassOf<Api::WaitForSeconds>());
            EXPECT_FLOAT_EQ(wait->seconds, c.interval);
        }
        // Back inside, the repeat ends.
        PointAt(0.0f, 0.0f);
        m_Field->HandleDrag(m_Info);
        EXPECT_FALSE(m_Field->m_DragOutside);
        EXPECT_FALSE(routine->MoveNext());
        m_Field->HandleEndDrag(m_Info);
        EXPECT_FALSE(m_Field->m_Dragging);
    }
}
} // namespace QLR_InputFieldCaretTests

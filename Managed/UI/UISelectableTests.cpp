// The selectable on real objects: its default colours, the visual state the pointer and selection
// events lead to and the tint each state shows, the disabled look and the reset on disable, the
// canvas-group walk, the neighbour search with its explicit links, and the null reference a
// control's event a script set to null raises.
#include "Managed/UI/UIButton.h"
#include "Managed/UI/UIImage.h"
#include "Managed/UI/UIScrollbar.h"
#include "Managed/UI/UISelectableTestFixture.h"
#include "Managed/UI/UISlider.h"
#include "Managed/UI/UIToggle.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Mono/MonoManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace UISelectableTests
{
namespace Api = Managed::VorunEngine;
using Api::Color;
using Api::UI::NavigationMode;
using Api::UI::Selectable;
using Api::UI::VisualState;
using Api::UIEvents::PointerButton;
using Managed::SelectableTests::Fade;
using Managed::SelectableTests::Fades;

// Colours are written as byte values over 255, about 0.961, 0.784 and 0.502, to match the defaults
// to float precision.
constexpr float kGrey245 = 245.0f / 255.0f;
constexpr float kGrey200 = 200.0f / 255.0f;
constexpr float kAlpha128 = 128.0f / 255.0f;

// The initialiser registers the sprite class before main runs, ahead of any fixture; the variable
// exists only to give that call a place.
const bool g_SpritesRegistered = (AddCanvasTestClasses(&RegisterSpriteClass), true);

// The fixture's own class lookup knows no sprites; the script manager's does.
ScriptingClassPtr ManagedClassOf(const RuntimeType* type) { return GetMonoManager().GetScriptingClassForType(type); }

// The label tells apart the many colour checks of one test. A mismatch is reported for each
// channel and the test goes on.
void ExpectColor(Color actual, Color expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
    EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
}

// Each step string is played by calling the handlers directly on a new control, and only the end
// result is checked. In "edxe" the press survives leaving, so coming back shows Pressed again,
// while "edx" shows Highlighted as long as the pointer is outside.
TEST_F(SelectableTest, DefaultColoursAndTheStateEachEventSequenceShows)
{
    const Api::UI::StateColors colors = Api::UI::StateColors::get_Default();
    ExpectColor(colors.m_NormalColor, {1, 1, 1, 1}, "normal");
    ExpectColor(colors.m_HighlightedColor, {kGrey245, kGrey245, kGrey245, 1}, "highlighted");
    ExpectColor(colors.m_PressedColor, {kGrey200, kGrey200, kGrey200, 1}, "pressed");
    ExpectColor(colors.m_DisabledColor, {kGrey200, kGrey200, kGrey200, kAlpha128}, "disabled");
    EXPECT_EQ(colors.m_TintMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(colors.m_FadeDuration, 0.1f);

    // e enter, x exit, d left down, u left up, r right down, s select, n deselect, o enter while
    // another object holds the press.
    const struct
    {
        const char* steps;
        VisualState state;
        // Expected value of red, green and blue alike; alpha is 1 in all of these cases.
        float grey;
    } cases[] = {
        {"e", VisualState::Highlighted, kGrey245},   {"ed", VisualState::Pressed, kGrey200},
        {"edx", VisualState::Highlighted, kGrey245}, {"edxe", VisualState::Pressed, kGrey200},
        {"edu", VisualState::Highlighted, kGrey245}, {"ex", VisualState::Normal, 1.0f},
        {"s", VisualState::Highlighted, kGrey245},   {"sn", VisualState::Normal, 1.0f},
        {"er", VisualState::Highlighted, kGrey245},  {"o", VisualState::Normal, 1.0f},
        {"os", VisualState::Highlighted, kGrey245},
    };
    for (const auto& c : cases)
    {
        Selectable* selectable = MakeControl<Selectable>();
        Api::GameObject* self = selectable->get_gameObject();
        // Any object but the control's own would do as the foreign press target, and the event
        // system's is at hand.
        Api::GameObject* other = m_System->get_gameObject();
        for (const char* step = c.steps; *step != '\0'; ++step)
        {
            switch (*step)
            {
            // Enters with no press target even after a press, so the Pressed result of "edxe"
            // comes from the control's own flags.
            case 'e': selectable->HandlePointerEnter(Pointer(PointerButton::Left, nullptr)); break;
            case 'x': selectable->HandlePointerExit(Pointer(PointerButton::Left, self)); break;
            case 'd': selectable->HandlePointerDown(Pointer(PointerButton::Left, self)); break;
            case 'u': selectable->HandlePointerUp(Pointer(PointerButton::Left, self)); break;
            // A right press leaves the hovered control Highlighted instead of Pressed.
            case 'r': selectable->HandlePointerDown(Pointer(PointerButton::Right, self)); break;
            case 's': selectable->HandleSelect(Pointer()); break;
            case 'n': selectable->HandleDeselect(Pointer()); break;
            // The pointer is inside, yet the control stays Normal because the press belongs to
            // another object. Selecting it afterwards, as in "os", does highlight it.
            case 'o': selectable->HandlePointerEnter(Pointer(PointerButton::Left, other)); break;
            }
        }
        EXPECT_EQ(selectable->get_currentState(), c.state) << c.steps;
        // Controls of earlier cases stay enabled and share the fade list, so only the newest entry
        // belongs to the step just played.
        const Fade fade = LastFade();
        ExpectColor(fade.color, {c.grey, c.grey, c.grey, 1.0f}, c.steps);
        // The default fade time shows that events lead to a gradual tint, unlike the instant one
        // on enabling.
        EXPECT_FLOAT_EQ(fade.duration, 0.1f) << c.steps;
    }
}

TEST_F(SelectableTest, TheDisabledLookIsMultipliedWithoutClampingAndDisablingResetsToWhite)
{
    Selectable* selectable = MakeControl<Selectable>();
    ExpectColor(LastFade().color, {1, 1, 1, 1}, "enabled: normal at once");
    // Nothing has happened yet except enabling, so this is the fade of OnEnable: zero duration, no
    // visible transition.
    EXPECT_EQ(LastFade().duration, 0.0f);
    selectable->HandlePointerEnter(Pointer());
    Api::UI::StateColors colors = selectable->get_colors();
    // get_colors returned a copy, so the doubled multiplier counts only after set_colors, which
    // also applies the current state anew.
    colors.m_TintMultiplier = 2.0f;
    selectable->set_colors(colors);
    // 2 * 245 / 255 is about 1.92 and alpha becomes 2; both go to the graphic above 1.
    ExpectColor(LastFade().color, {2 * kGrey245, 2 * kGrey245, 2 * kGrey245, 2}, "highlighted, doubled");

    selectable->set_interactable(false);
    ExpectColor(LastFade().color, {2 * kGrey200, 2 * kGrey200, 2 * kGrey200, 2 * kAlpha128}, "disabled, doubled");
    EXPECT_EQ(selectable->get_currentState(), VisualState::Highlighted) << "the stored state is kept";
    // Counted before the exit so that the next check can prove no fade was asked for.
    const size_t fades = Fades().size();
    selectable->HandlePointerExit(Pointer());
    EXPECT_EQ(Fades().size(), fades) << "not interactable: the flags change, nothing is shown";
    EXPECT_FALSE(selectable->pointerInside);
    selectable->set_interactable(true);
    // The exit above cleared pointerInside while nothing could be shown, so turning interaction
    // back on finds Normal instead of the stored Highlighted.
    EXPECT_EQ(selectable->get_currentState(), VisualState::Normal) << "re-evaluated without an event";
    ExpectColor(LastFade().color, {2, 2, 2, 2}, "normal, doubled");

    // Both the pointer and the selection flag are set first, so the checks after disabling show
    // that each is cleared.
    selectable->HandlePointerEnter(Pointer());
    selectable->HandleSelect(Pointer());
    selectable->set_enabled(false);
    ExpectColor(LastFade().color, {1, 1, 1, 1}, "reset: white, not the doubled normal colour");
    EXPECT_EQ(LastFade().duration, 0.0f);
    EXPECT_FALSE(selectable->pointerInside);
    EXPECT_FALSE(selectable->isSelected);
    // This test has a single control, so zero also shows that earlier tests left none behind.
    EXPECT_EQ(Selectable::get_activeSelectables()->get_Count(), 0);

    // Trigger names a script set to null raise on the next transition, as in managed code.
    Api::UI::StateTriggers* triggers = selectable->get_animationTriggers();
    // The setter raises itself because it applies the state at once. The null has been stored by
    // then, as the next line raises for the same reason.
    EXPECT_EQ(CorlibRaisedClassName([&] { selectable->set_animationTriggers(nullptr); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { selectable->ResetStateInstantly(); }), "NullReferenceException");
    selectable->set_animationTriggers(triggers);
    EXPECT_EQ(selectable->get_animationTriggers(), triggers);
}

// Every case lists the groups level by level, index 0 being the control's own object. A group that
// forbids interaction blocks the control, and one that ignores its parents ends the walk upwards,
// but only after all groups on the same object have been looked at.
TEST_F(SelectableTest, CanvasGroupsForbidInteractionUntilAGroupEndsTheWalk)
{
    // Groups from the selectable's own object upwards: interactable, ignores parent groups.
    const struct
    {
        const char* name;
        // Outer index is the level, inner the groups on that object, so an empty inner list is an
        // object without a group. In "two on the object" the first group ends the walk, yet the
        // second one beside it still forbids.
        std::vector<std::vector<std::pair<bool, bool>>> groups;
        bool allowed;
    } cases[] = {
        {"none", {{}, {}}, true},
        {"parent forbids", {{}, {{false, false}}}, false},
        {"own ignores parents", {{{true, true}}, {{false, false}}}, true},
        {"own forbids and ignores", {{{false, true}}, {}}, false},
        {"two on the object", {{{true, true}, {false, false}}, {}}, false},
        {"grandparent forbids", {{}, {{true, false}}, {{false, false}}}, false},
    };
    for (const auto& c : cases)
    {
        GameObject* parent = nullptr;
        std::vector<GameObject*> chain;
        // Runs from the outermost level down to 1, since a parent must exist before its child.
        // With three levels it makes level 2, then level 1; level 0 is left for the control.
        for (size_t level = c.groups.size(); level-- > 1;)
        {
            GameObject& object = MakeObject("group", parent != nullptr ? parent : m_CanvasObject);
            // Inserting at the front turns the outside-in order round, so that chain[level]
            // matches groups[level].
            chain.insert(chain.begin(), &object);
            parent = &object;
        }
        // The innermost group object becomes the parent; with none made, the null parent means the
        // canvas.
        Selectable* selectable = MakeControl<Selectable>({0, 0}, parent);
        chain.insert(chain.begin(), &ObjectOf(selectable));
        for (size_t level = 0; level < c.groups.size(); ++level)
            for (const auto& [interactable, ignoresParents] : c.groups[level])
            {
                UI::CanvasGroup& group = AddGroup(*chain[level], 1.0f);
                group.SetInteractable(interactable);
                group.SetIgnoreParentGroups(ignoresParents);
            }
        // The groups were added after the control was enabled, so the walk is asked for by hand
        // before the result is read.
        selectable->OnCanvasGroupChanged();
        EXPECT_EQ(selectable->AcceptsInteraction(), c.allowed) << c.name;
    }
}

// Controls are 20 by 10, so a search to the right starts at (10, 0) and one upwards at (0, 5).
// Offsets run from there to the candidate's centre.
TEST_F(SelectableTest, TheNeighbourSearchScoresByDirectionAndDistanceAndExplicitLinksWin)
{
    Selectable* origin = MakeControl<Selectable>({0, 0});
    Selectable* nearRight = MakeControl<Selectable>({50, 0});
    Selectable* farRight = MakeControl<Selectable>({150, 0});
    Selectable* above = MakeControl<Selectable>({0, 60});
    Selectable* tieA = MakeControl<Selectable>({-40, 30});
    Selectable* tieB = MakeControl<Selectable>({-40, -30});
    // The offsets are 40 and 140 straight ahead, scoring 1/40 and 1/140. The control above lies at
    // (-10, 60) from the start, has a negative dot and drops out.
    EXPECT_EQ(origin->FindNeighbourRight(), nearRight);
    // Straight up at 55 scores about 0.018; tieA, at (-40, 25), scores 25 / 2225, about 0.011.
    EXPECT_EQ(origin->FindNeighbourUp(), above);
    EXPECT_EQ(origin->FindNeighbourDown(), tieB);
    // From (-10, 0) the two lie at (-30, 30) and (-30, -30), and both score 30 / 1800.
    EXPECT_EQ(origin->FindNeighbour({-1, 0, 0}), tieA) << "a tie keeps the one enabled first";
    EXPECT_EQ(origin->FindNeighbour({0, 0, 0}), nullptr) << "a zero direction finds nothing";

    nearRight->set_interactable(false);
    // The far control was outscored before and is found only now that the near one no longer
    // accepts interaction.
    EXPECT_EQ(origin->FindNeighbourRight(), farRight) << "not interactable: never found";
    Api::UI::Navigation excluded = farRight->get_navigation();
    // Mode None works both ways: it also hides the control from the searches of others.
    excluded.m_Mode = NavigationMode::None;
    farRight->set_navigation(excluded);
    EXPECT_EQ(origin->FindNeighbourRight(), nullptr) << "excluded from navigation";

    Api::UI::Navigation links = origin->get_navigation();
    links.m_Mode = NavigationMode::Explicit;
    // nearRight is still not interactable here, which makes the next check show that a link is not
    // filtered as search results are.
    links.m_SelectOnRight = nearRight;
    origin->set_navigation(links);
    EXPECT_EQ(origin->FindNeighbourRight(), nearRight) << "an explicit link whatever its state";
    EXPECT_EQ(origin->FindNeighbourUp(), nullptr) << "a null link blocks";
    // The link to the right stays set but has no effect outside Explicit mode.
    links.m_Mode = NavigationMode::Horizontal;
    origin->set_navigation(links);
    EXPECT_EQ(origin->FindNeighbourUp(), nullptr) << "the mode lacks the vertical bit";
    EXPECT_EQ(origin->FindNeighbourLeft(), tieA);

    const Api::Vector3 edge = Selectable::EdgePointTowards(
        origin->get_transform()->get_gameObject()->GetComponent<Api::RectTransform>(), {2, 1});
    // {2, 1} is scaled to {1, 0.5}, half the width is 10, and half the height times 0.5 is 2.5.
    EXPECT_FLOAT_EQ(edge.x, 10.0f) << "the longer component meets the border";
    EXPECT_FLOAT_EQ(edge.y, 2.5f);
}

TEST_F(SelectableTest, ALeftPressSelectsANavigableControlThroughTheEventSystem)
{
    Selectable* first = MakeControl<Selectable>();
    Selectable* hidden = MakeControl<Selectable>({40, 0});
    Api::UI::Navigation none = hidden->get_navigation();
    none.m_Mode = NavigationMode::None;
    hidden->set_navigation(none);

    // The refused right press goes first, while nothing is selected, so a null result can only
    // mean it selected nothing.
    first->HandlePointerDown(Pointer(PointerButton::Right));
    EXPECT_EQ(m_System->get_selectedObject(), nullptr) << "right button";
    first->HandlePointerDown(Pointer());
    EXPECT_EQ(m_System->get_selectedObject(), first->get_gameObject());
    EXPECT_TRUE(first->isSelected);
    // The enter is needed for the Pressed check below: a press shows as such only while the
    // pointer is inside.
    hidden->HandlePointerEnter(Pointer());
    hidden->HandlePointerDown(Pointer());
    // The earlier selection is kept as well, not cleared, when a control outside navigation is
    // pressed.
    EXPECT_EQ(m_System->get_selectedObject(), first->get_gameObject()) << "navigation None is never selected";
    EXPECT_EQ(hidden->get_currentState(), VisualState::Pressed) << "but it still presses";

    // The control is still the selected object at this point, so the null checked next comes from
    // this call.
    first->set_interactable(false);
    EXPECT_EQ(m_System->get_selectedObject(), nullptr) << "a control made not interactable is deselected";
}
} // namespace UISelectableTests

namespace UISelectableTests
{
TEST_F(SelectableTest, ASpriteSwapShowsEachStatesSpriteOnTheTargetImage)
{
    // Has to come before the first sprite wrapper is asked for, as the wrappers need the sprite
    // class to be found.
    SetScriptingClassForNativeTypeLookup(&ManagedClassOf);
    auto* image = static_cast<Api::UI::Image*>(
        MakeGraphicOf(TorvicClassOf<Api::UI::Image>(), "image", nullptr, Vector2f(10.0f, 10.0f)));
    Api::Sprite* own = WrapperOf<Api::Sprite>(Produce<Sprite>());
    image->set_sprite(own);
    // Sits on an object of its own with a recording graphic, so the image becomes its target only
    // when assigned further down.
    Selectable* selectable = MakeControl<Selectable>();
    Api::UI::SpriteState sprites{};
    sprites.m_HighlightedSprite = WrapperOf<Api::Sprite>(Produce<Sprite>());
    sprites.m_PressedSprite = WrapperOf<Api::Sprite>(Produce<Sprite>());
    sprites.m_DisabledSprite = WrapperOf<Api::Sprite>(Produce<Sprite>());
    selectable->set_spriteState(sprites);
    selectable->set_transition(Api::UI::TransitionKind::SpriteSwap);
    // Enabling the control already recorded a tint. Clearing the list here lets the final check
    // cover just the time under sprite swap.
    Fades().clear();
    EXPECT_EQ(selectable->get_targetImage(), nullptr) << "the recording graphic is no image";
    selectable->set_stateGraphic(image);
    ASSERT_EQ(selectable->get_targetImage(), image);

    selectable->HandlePointerEnter(Pointer());
    // The swap goes into the override and leaves the image's own sprite alone, which is what makes
    // the later reset possible.
    EXPECT_EQ(image->m_SpriteOverride, sprites.m_HighlightedSprite);
    // Pressed wins over Highlighted although the pointer is still inside.
    selectable->HandlePointerDown(Pointer(PointerButton::Left, selectable->get_gameObject()));
    EXPECT_EQ(image->m_SpriteOverride, sprites.m_PressedSprite);
    // The press has not been released, so the disabled sprite takes precedence over a pressed
    // state too.
    selectable->set_interactable(false);
    EXPECT_EQ(image->m_SpriteOverride, sprites.m_DisabledSprite);
    selectable->set_enabled(false);
    EXPECT_EQ(image->m_SpriteOverride, nullptr) << "the reset restores the image's own sprite";
    // With the override null, the shown sprite falls back to the one set at the start.
    EXPECT_EQ(image->get_shownSprite(), own);
    EXPECT_TRUE(Fades().empty()) << "no tint without the colour transition";
}
} // namespace UISelectableTests

namespace UISelectableTests
{
// What a control did when its event was due: the exception raised and whether its own state
// changed first.
struct ChangeOutcome
{
    std::string raised;
    // For the button, which has no value to compare, this is simply true.
    bool changed;
};

TEST_F(SelectableTest, AControlsEventAScriptSetToNullRaisesANullReferenceWhenDue)
{
    namespace UI = Managed::VorunEngine::UI;
    // A slider or a scrollbar moved to the middle.
    auto valueControl = [&]<class T>()
    {
        auto* control = MakeControl<T>();
        control->set_onValueChanged(nullptr);
        // The event falls due only if the value really changes, so 0.5 must differ from the
        // starting value. It is exact in binary, which makes the equality test below reliable.
        std::string raised = CorlibRaisedClassName([&] { control->set_value(0.5f); });
        return ChangeOutcome{raised, control->get_value() == 0.5f};
    };
    const struct
    {
        const char* name;
        // std::function lets lambdas of different types share one table, and each control is made
        // only when its case runs.
        std::function<ChangeOutcome()> run;
    } cases[] = {
        {"button click",
         [&]
         {
             auto* button = MakeControl<UI::Button>();
             button->set_onClick(nullptr);
             // The click event is the button's only output here, so pressing it is enough to make
             // the null due.
             return ChangeOutcome{CorlibRaisedClassName([&] { button->Press(); }), true};
         }},
        {"toggle",
         [&]
         {
             auto* toggle = MakeControl<UI::Toggle>();
             // Flipping whatever the start value is makes sure the change event is due, without
             // relying on the default.
             const bool before = toggle->get_isOn();
             // The event is a field here and is set to null directly, where the other controls go
             // through a setter.
             toggle->onValueChanged = nullptr;
             std::string raised = CorlibRaisedClassName([&] { toggle->set_isOn(!before); });
             return ChangeOutcome{raised, toggle->get_isOn() != before};
         }},
        {"slider", [&] { return valueControl.template operator()<UI::Slider>(); }},
        {"scrollbar", [&] { return valueControl.template operator()<UI::Scrollbar>(); }},
    };
    for (const auto& c : cases)
    {
        const ChangeOutcome outcome = c.run();
        EXPECT_EQ(outcome.raised, "NullReferenceException") << c.name;
        // Shows the order inside the controls: the new value is stored before the event is raised,
        // so it stays in place after the exception.
        EXPECT_TRUE(outcome.changed) << c.name << ": the value changed first";
    }
}
} // namespace UISelectableTests

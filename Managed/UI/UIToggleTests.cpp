// Toggles and toggle groups on real objects: the radio rules and the order of the change events,
// a group that keeps its only toggle on, turning all off, clicks, joining and leaving groups,
// the check graphic's alpha fades, and a null member a script added.
#include "Managed/UI/UISelectableTestFixture.h"
#include "Managed/UI/UIToggle.h"
#include "Managed/UI/UIToggleGroup.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Managed::ToggleTests
{
// One log shared by all recorders, made on first use. ChangeRecorder::Changed appends to it and
// ToggleTest::Taken empties it, so its order is the order in which events were raised across
// toggles.
std::vector<std::string>& Events()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

// Notes "<name> on" or "<name> off" for its toggle's change event.
struct ChangeRecorder : System::Object
{
    // A 16-bit managed character that Changed narrows to one byte, so names are plain single
    // letters.
    char16_t name;
    void Changed(bool on) { Events().push_back(std::string(1, static_cast<char>(name)) + (on ? " on" : " off")); }
};

// Registering the recorder as a managed class gives Changed a runtime method, which MakeToggle
// needs for the delegate it builds.
TORVIC_CLASS("ToggleTests.dll", ChangeRecorder, System::Object, "ToggleTests", "ChangeRecorder", kTorvicTypePublic)
{
    Field("name", &ChangeRecorder::name);
    Method<&ChangeRecorder::Changed>("Changed");
}
} // namespace Managed::ToggleTests

namespace UIToggleTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::Toggle;
using Api::UI::ToggleEffect;
using Api::UI::ToggleGroup;
using Api::UIEvents::PointerButton;
using Managed::SelectableTests::Fades;
using Managed::ToggleTests::ChangeRecorder;
using Managed::ToggleTests::Events;

// Builds groups and toggles on top of the selectable fixture and logs their change events. A test
// acts on a toggle, then compares Taken() for the order of events and States() for the outcome.
class ToggleTest : public SelectableTest
{
  protected:
    void SetUp() override
    {
        SelectableTest::SetUp();
        Events().clear();
    }
    void TearDown() override
    {
        // Groups are disabled before the base fixture tears down; m_Groups exists for this loop
        // alone.
        for (ToggleGroup* group : m_Groups)
            group->set_enabled(false);
        SelectableTest::TearDown();
    }
    ToggleGroup* MakeGroup(bool allowNone = false)
    {
        auto* group = AddScript<ToggleGroup>(MakeObject("group"));
        group->set_allowNone(allowNone);
        m_Groups.push_back(group);
        return group;
    }
    Toggle* MakeToggle(char name, ToggleGroup* group = nullptr, bool on = false)
    {
        Toggle* toggle = MakeControl<Toggle>();
        // The state is written to the field, before the group is joined and before the recorder
        // listens, so this toggle's starting state logs nothing. Joining while on can still turn
        // off other members, whose recorders already listen; tests that start with toggles on
        // therefore clear the log after setup.
        toggle->m_IsOn = on;
        if (group != nullptr)
            toggle->set_group(group);
        auto* recorder = reinterpret_cast<ChangeRecorder*>(torvic_object_new(TorvicClassOf<ChangeRecorder>()));
        recorder->name = static_cast<char16_t>(name);
        // The delegate is put together by hand from its target and method, without running a
        // constructor.
        auto* callback = reinterpret_cast<Api::Events::ListenerDelegateOf<bool>*>(
            torvic_object_new(TorvicClassOf<Api::Events::ListenerDelegateOf<bool>>()));
        callback->m_target = recorder;
        callback->method = TorvicMethodOf<&ChangeRecorder::Changed>();
        toggle->onValueChanged->AddListener(callback);
        return toggle;
    }
    // Joins the logged events with commas and empties the log, so a check covers just what
    // happened since the previous one. An empty string means that nothing was raised.
    static std::string Taken()
    {
        std::string joined;
        for (const std::string& e : Events())
            joined += (joined.empty() ? "" : ", ") + e;
        Events().clear();
        return joined;
    }
    // One digit per toggle in the order given: with c alone on, {a, b, c} reads "001".
    static std::string States(const std::vector<Toggle*>& toggles)
    {
        std::string states;
        for (Toggle* t : toggles)
            states += t->get_isOn() ? '1' : '0';
        return states;
    }

    std::vector<ToggleGroup*> m_Groups;
};

TEST_F(ToggleTest, TurningOneOnTurnsTheOthersOffBeforeItsOwnEvent)
{
    ToggleGroup* group = MakeGroup();
    Toggle* a = MakeToggle('a', group);
    Toggle* b = MakeToggle('b', group);
    Toggle* c = MakeToggle('c', group);
    // Writing the fields directly leaves two members on at once. Turning c on then walks the list
    // in joining order, switching off a and b and skipping c, which gives "a off, b off, c on".
    a->m_IsOn = true;
    b->m_IsOn = true;
    c->set_isOn(true);
    EXPECT_EQ(Taken(), "a off, b off, c on");
    EXPECT_EQ(States({a, b, c}), "001");

    c->set_isOn(true);
    EXPECT_EQ(Taken(), "") << "the same value raises nothing";
    c->set_isOn(false);
    EXPECT_EQ(Taken(), "c on") << "the only toggle on stays on and still raises its event";
    EXPECT_EQ(States({a, b, c}), "001");

    // The group forbids none being on, yet c goes off, because TurnAllOff lifts the rule during
    // its walk. The check of get_allowNone below proves that the rule is back afterwards.
    group->TurnAllOff();
    EXPECT_EQ(Taken(), "c off");
    EXPECT_EQ(States({a, b, c}), "000");
    EXPECT_FALSE(group->get_allowNone()) << "restored";
    EXPECT_FALSE(group->AnyOn());

    group->set_allowNone(true);
    b->set_isOn(true);
    b->set_isOn(false);
    EXPECT_EQ(Taken(), "b on, b off") << "a group that allows none lets the last one go";
}

TEST_F(ToggleTest, OnlyALeftClickOnAnInteractableToggleFlipsIt)
{
    const struct
    {
        const char* name;
        PointerButton button;
        bool interactable;
        bool flipped;
    } cases[] = {
        {"left", PointerButton::Left, true, true},
        {"right", PointerButton::Right, true, false},
        {"not interactable", PointerButton::Left, false, false},
    };
    for (const auto& c : cases)
    {
        // A new toggle for each row starts off, so being on after the click is the same as having
        // been flipped.
        Toggle* toggle = MakeToggle('t');
        toggle->set_interactable(c.interactable);
        toggle->HandlePointerClick(Pointer(c.button));
        EXPECT_EQ(toggle->get_isOn(), c.flipped) << c.name;
        EXPECT_EQ(Taken(), c.flipped ? "t on" : "") << c.name;
    }
    // Submitting takes a path of its own and is checked apart from the mouse buttons.
    Toggle* submitted = MakeToggle('s');
    submitted->HandleSubmit(Pointer());
    EXPECT_TRUE(submitted->get_isOn());
}

TEST_F(ToggleTest, JoiningAndLeavingGroupsKeepsTheMemberListsInStep)
{
    ToggleGroup* first = MakeGroup();
    ToggleGroup* second = MakeGroup();
    Toggle* a = MakeToggle('a', first, true);
    Toggle* b = MakeToggle('b', second, true);
    Toggle* c = MakeToggle('c', second);
    EXPECT_EQ(first->members->get_Count(), 1);
    EXPECT_EQ(second->members->get_Count(), 2);
    Events().clear();

    // Here a is on when it joins and b is on in the second group. The counts go from 1 and 2 to 0
    // and 3, b is switched off, and a raises no event because its own value did not change.
    a->set_group(second);
    EXPECT_EQ(first->members->get_Count(), 0) << "moved out of the previous group's list";
    EXPECT_EQ(second->members->get_Count(), 3);
    EXPECT_EQ(Taken(), "b off") << "an on toggle joining a group turns its other members off";
    EXPECT_EQ(States({a, b, c}), "100");

    // Disabling takes a out of the member list but not out of its group setting, so the count
    // drops to 2 while get_group still answers second. AnyOn looks at b and c alone, both off.
    a->set_enabled(false);
    EXPECT_EQ(second->members->get_Count(), 2);
    EXPECT_EQ(a->get_group(), second) << "a disabled toggle keeps its group";
    EXPECT_FALSE(second->AnyOn()) << "and nothing turns another member on";
    EXPECT_EQ(Taken(), "");

    // The toggle still names this group but is no longer in its list, and CheckMember goes by the
    // list.
    EXPECT_EQ(CorlibRaisedClassName([&] { second->OnMemberTurnedOn(a); }), "ArgumentException");
    // Puts a member on first, so that a walk started in spite of the error would show up as c
    // going off.
    c->m_IsOn = true;
    EXPECT_EQ(CorlibRaisedClassName([&] { second->OnMemberTurnedOn(nullptr); }), "ArgumentException");
    EXPECT_TRUE(c->get_isOn()) << "an error turns nothing off";
}

TEST_F(ToggleTest, TheCheckGraphicFadesItsAlphaWithTheState)
{
    Toggle* toggle = MakeToggle('t');
    Toggle* check = MakeToggle('x');
    // Borrows the state graphic of a second toggle as the check mark, then drops the fades logged
    // during setup so that LastFade reports those of the cases.
    toggle->graphic = check->m_StateGraphic;
    Fades().clear();
    const struct
    {
        ToggleEffect effect;
        bool on;
        float alpha;
        float duration;
    } cases[] = {
        {ToggleEffect::Fade, true, 1.0f, 0.1f},
        {ToggleEffect::Fade, false, 0.0f, 0.1f},
        {ToggleEffect::None, true, 1.0f, 0.0f},
    };
    // The rows share one toggle and depend on their order: it goes off to on, on to off, then off
    // to on, so each set_isOn is a real change and starts a fade. With no effect the alpha still
    // arrives, with a duration of zero.
    for (const auto& c : cases)
    {
        toggle->effect = c.effect;
        toggle->set_isOn(c.on);
        const auto fade = LastFade();
        EXPECT_FALSE(fade.rgb) << "alpha only";
        EXPECT_EQ(fade.color.a, c.alpha);
        EXPECT_FLOAT_EQ(fade.duration, c.duration);
    }
}

// An animation wrote the check graphic's alpha: the toggle reads the state it shows, then goes back
// to its own through the group rules and raises its event.
TEST_F(ToggleTest, AnAnimatedCheckAlphaIsAnsweredWithTheStoredState)
{
    Toggle* toggle = MakeToggle('t', nullptr, true);
    Toggle* check = MakeToggle('x');
    toggle->graphic = check->m_StateGraphic;
    Events().clear();
    // The stored state is on throughout. Alpha 1 agrees with it and raises nothing, alpha 0 reads
    // as off and is answered with "t on", and alpha 0.5 still counts as shown, so it raises
    // nothing either.
    const struct
    {
        float alpha;
        const char* events;
    } cases[] = {{1.0f, ""}, {0.0f, "t on"}, {0.5f, ""}};
    for (const auto& c : cases)
    {
        RendererOf(toggle->graphic).SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, c.alpha));
        toggle->OnDidApplyAnimationProperties();
        EXPECT_EQ(Taken(), c.events) << c.alpha;
        EXPECT_TRUE(toggle->get_isOn()) << c.alpha;
    }
}
} // namespace UIToggleTests

namespace UIToggleTests
{
TEST_F(ToggleTest, ANullMemberAScriptAddedRaisesANullReferenceWhereTheGroupReadsIt)
{
    ToggleGroup* group = MakeGroup(true);
    Toggle* a = MakeToggle('a', group);
    // The list now holds a at index 0 and null at index 1. Since a is off, AnyOn does not stop at
    // it and reaches the null. OnMemberTurnedOn(a) passes the membership check, skips a itself and
    // then raises at index 1.
    group->AddMember(nullptr);
    const struct
    {
        const char* name;
        std::function<void()> use;
    } uses[] = {
        {"any on", [&] { group->AnyOn(); }},
        {"the members on", [&] { group->OnMembers(); }},
        {"turning all off", [&] { group->TurnAllOff(); }},
        {"turning one on", [&] { group->OnMemberTurnedOn(a); }},
    };
    for (const auto& u : uses)
        EXPECT_EQ(CorlibRaisedClassName(u.use), "NullReferenceException") << u.name;
    // RemoveMember finds the null entry as it finds any other, so a script can undo the addition.
    group->RemoveMember(nullptr);
    EXPECT_FALSE(group->AnyOn()) << "without it the group reads its members again";
}
} // namespace UIToggleTests

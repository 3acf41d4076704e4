// The button on real objects: which clicks raise its event, and the submit that shows the pressed
// look for one fade duration of real time before the current state again.
#include "Managed/UI/UIButton.h"
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Managed/UI/UISelectableTestFixture.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"

#include <gtest/gtest.h>

namespace Managed::ButtonTests
{
// Counts clicks; makes the button it names not interactable on a click.
struct ClickCounter : System::Object
{
    // Static because the listener is a static method without a target; SetUp resets both fields,
    // as they outlive a test.
    static inline int32_t s_Clicks = 0;
    static inline VorunEngine::UI::Button* s_Disables = nullptr;
    static void Clicked()
    {
        // Counted before disabling, so the click that disables the button is included.
        ++s_Clicks;
        if (s_Disables != nullptr)
            s_Disables->set_interactable(false);
    }
};

TORVIC_CLASS("ButtonTests.dll", ClickCounter, System::Object, "ButtonTests", "ClickCounter", kTorvicTypePublic)
{
    // Registered so that MakeButton can obtain the managed method for its delegate.
    Method<&ClickCounter::Clicked>("Clicked");
}
} // namespace Managed::ButtonTests

namespace UIButtonTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::Button;
using Api::UIEvents::PointerButton;
using Managed::ButtonTests::ClickCounter;
using Managed::SelectableTests::Fades;

constexpr float kPressedGrey = 200.0f / 255.0f;

class ButtonTest : public SelectableTest
{
  protected:
    void SetUp() override
    {
        SelectableTest::SetUp();
        ClickCounter::s_Clicks = 0;
        ClickCounter::s_Disables = nullptr;
    }
    // Makes a button with the click counter attached and the given fade duration.
    Button* MakeButton(float fadeDuration = 0.1f)
    {
        Button* button = MakeControl<Button>();
        auto* listener = reinterpret_cast<Api::Events::ListenerDelegate*>(
            torvic_object_new(TorvicClassOf<Api::Events::ListenerDelegate>()));
        // Only the method is filled in: a static method needs no target object.
        listener->method = TorvicMethodOf<&ClickCounter::Clicked>();
        button->get_onClick()->AddListener(listener);
        // The colours are edited in a local value and take effect only through set_colors.
        Api::UI::StateColors colors = button->get_colors();
        colors.m_FadeDuration = fadeDuration;
        button->set_colors(colors);
        // Cleared last, so fades recorded during setup do not count in a test.
        Fades().clear();
        return button;
    }
    static float LastGrey() { return LastFade().color.r; }
};

TEST_F(ButtonTest, OnlyALeftClickOnAnInteractableButtonRaisesTheClick)
{
    const struct
    {
        const char* name;
        PointerButton button;
        bool interactable;
        bool groupAllows;
        int32_t clicks;
    } cases[] = {
        {"left", PointerButton::Left, true, true, 1},
        {"right", PointerButton::Right, true, true, 0},
        {"middle", PointerButton::Middle, true, true, 0},
        {"not interactable", PointerButton::Left, false, true, 0},
        {"group forbids", PointerButton::Left, true, false, 0},
    };
    for (const auto& c : cases)
    {
        // Each case starts from zero with a fresh button, so no state carries over from the case
        // before.
        ClickCounter::s_Clicks = 0;
        Button* button = MakeButton();
        button->set_interactable(c.interactable);
        if (!c.groupAllows)
        {
            AddGroup(ObjectOf(button), 1.0f).SetInteractable(false);
            // Called by hand to make the button take in the group's new setting before the click.
            button->OnCanvasGroupChanged();
        }
        button->HandlePointerClick(Pointer(c.button));
        EXPECT_EQ(ClickCounter::s_Clicks, c.clicks) << c.name;
    }
}

TEST_F(ButtonTest, TheDispatcherReachesTheButtonsReceivers)
{
    using Api::UIEvents::EventDispatch;
    // With a fade of 0 the submit's coroutine ends in its first step, so this test needs no frames
    // to pass.
    Button* button = MakeButton(0.0f);
    Api::GameObject* target = button->get_gameObject();
    EXPECT_TRUE(EventDispatch::Execute<Api::UIEvents::IPointerEnterReceiver>(target, Pointer(),
                                                                             EventDispatch::get_pointerEnterCall()));
    EXPECT_TRUE(button->pointerInside) << "the selectable's receivers are the button's";
    EXPECT_TRUE(EventDispatch::Execute<Api::UIEvents::IPointerClickReceiver>(target, Pointer(),
                                                                             EventDispatch::get_pointerClickCall()));
    EXPECT_TRUE(
        EventDispatch::Execute<Api::UIEvents::ISubmitReceiver>(target, Pointer(), EventDispatch::get_submitCall()));
    // One from the pointer click and one from the submit; entering raises none.
    EXPECT_EQ(ClickCounter::s_Clicks, 2);
}

TEST_F(ButtonTest, ASubmitClicksAndFadesThePressedLookBackToTheCurrentState)
{
    Button* instant = MakeButton(0.0f);
    // Selecting first makes the current state differ from the normal one, so the second fade shows
    // which state is restored.
    instant->HandleSelect(Pointer());
    Fades().clear();
    instant->HandleSubmit(Pointer());
    EXPECT_EQ(ClickCounter::s_Clicks, 1);
    // The first fade is the pressed look from HandleSubmit, the second the current state from the
    // coroutine.
    ASSERT_EQ(Fades().size(), 2u) << "a fade of 0 ends in the coroutine's first step";
    EXPECT_FLOAT_EQ(Fades()[0].color.r, kPressedGrey);
    EXPECT_FLOAT_EQ(Fades()[1].color.r, 245.0f / 255.0f) << "the selected button shows its highlight again";

    ClickCounter::s_Clicks = 0;
    Button* disabling = MakeButton(0.0f);
    ClickCounter::s_Disables = disabling;
    // The listener disables the button during this submit, so the second usable check stops the
    // pressed look. The next submit already fails the check in Press, and the count stays at 1.
    disabling->HandleSubmit(Pointer());
    disabling->HandleSubmit(Pointer());
    EXPECT_EQ(ClickCounter::s_Clicks, 1) << "clicked once, then not interactable";
    EXPECT_FLOAT_EQ(LastGrey(), kPressedGrey) << "the disabled look, no pressed fade";
    // The disabled look has the same grey as the pressed one, so only the alpha tells them apart.
    EXPECT_FLOAT_EQ(LastFade().color.a, 128.0f / 255.0f);
}

TEST_F(ButtonTest, TheSubmitFadeHoldsForTheFadeTimeOfUnscaledFrames)
{
    TimeManager& time = Produce<TimeManager>();
    time.Reset();
    time.OnCreatedOrLoaded(0);
    time.ResetTime(true);
    // Time::get_unscaledDeltaTime needs a time manager in the context; this one gives the same
    // delta on every call because the test never advances it.
    SetManagerPtrInContext(kTimeManager, &time);
    const float frame = time.GetActiveTime().unscaledDeltaTime;
    // With a delta of zero, elapsed would never grow and the loops below would not end.
    ASSERT_GT(frame, 0.0f);

    // Elapsed reaches one, two and three frames over three yields; three is no longer below the
    // fade time, so the fourth call ends the routine.
    Button* button = MakeButton(frame * 3.0f);
    Api::UI::SubmitFadeRoutine* routine = Api::UI::SubmitFadeRoutine::New(button);
    int32_t frames = 0;
    while (routine->MoveNext())
        ++frames;
    EXPECT_EQ(frames, 3);
    // The routine is driven without HandleSubmit, so no pressed fade comes before it.
    EXPECT_EQ(Fades().size(), 1u) << "the current state once, at the end";
    EXPECT_FLOAT_EQ(LastGrey(), 1.0f);
    // Not being interactable changes the look but not the stored state, which is what the routine
    // passes on; hence the full alpha expected at the end.
    button->set_interactable(false);
    Api::UI::SubmitFadeRoutine* late = Api::UI::SubmitFadeRoutine::New(button);
    while (late->MoveNext())
    {
    }
    EXPECT_FLOAT_EQ(LastFade().color.a, 1.0f) << "the stored state, not the disabled look";
    // The context must not keep pointing at this test's manager.
    SetManagerPtrInContext(kTimeManager, nullptr);
}
} // namespace UIButtonTests

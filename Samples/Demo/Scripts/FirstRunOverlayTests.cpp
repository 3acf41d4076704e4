// The first-run overlay on a real canvas group and scrollbar: shown at Start only while the
// preference key is absent, its fades handed to the app's tween engine, and its dismissal stored.
#include "Samples/Demo/Scripts/FirstRunOverlay.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"

#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModulePlayerPrefs.h"
#include "Managed/PluginScripts/TweenEngine.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Managed;
using namespace Managed::Demo;
namespace Api = Managed::VorunEngine;

// Gives each test a fresh overlay with its canvas group and scrollbar, plus readers for the tween
// components that the fades leave on the overlay's object.
class FirstRunOverlayTest : public TextScriptTest
{
  protected:
    void SetUp() override
    {
        // The base fixture goes first because NewOverlay already uses its script and scrollbar
        // helpers.
        TextScriptTest::SetUp();
        NewOverlay();
    }
    // Can run more than once in a test: m_Overlay and m_Group then point at the new pair, while
    // the earlier object stays until the test ends. The overlay's own canvasGroup field is left
    // alone here, since finding the group is part of what waking is tested for.
    void NewOverlay()
    {
        m_Overlay = Script<FirstRunOverlay>("Overlay", true);
        DestroyAfterTest(m_Overlay->get_gameObject());
        m_Group = m_Overlay->get_gameObject()->AddComponent<Api::CanvasGroup>();
        m_Overlay->scrollbar = NewScrollbar();
    }
    // The newest tween on the overlay, and a value of its table.
    TweenEngine* Tween()
    {
        // The last array element is taken as the newest tween; an object without tweens gives
        // nullptr.
        TorvicArrayOf<TweenEngine*>* tweens = m_Overlay->get_gameObject()->GetComponents<TweenEngine>();
        return TorvicArrayLength(tweens) == 0 ? nullptr : TorvicArrayAt(tweens, TorvicArrayLength(tweens) - 1);
    }
    static int32_t Tweens(FirstRunOverlay* overlay)
    {
        return static_cast<int32_t>(TorvicArrayLength(overlay->get_gameObject()->GetComponents<TweenEngine>()));
    }
    static System::Object* ValueOf(TweenEngine* tween, const char* key)
    {
        return tween->args->get_Item(reinterpret_cast<System::Object*>(AppText(key)));
    }
    // Reads the boxed payload without a type check, so the entry must exist and hold a float.
    static float Float(System::Object* value) { return *static_cast<float*>(torvic_object_unbox(value)); }
    static std::string Text(System::Object* value)
    {
        // A missing entry becomes "(none)", which lets a test tell an unset callback from a named
        // one without building a string from null.
        return value == nullptr ? "(none)" : TorvicStringToUtf8(reinterpret_cast<TorvicString*>(value));
    }
    bool Active() { return m_Overlay->get_gameObject()->get_activeSelf(); }

    FirstRunOverlay* m_Overlay = nullptr;
    Api::CanvasGroup* m_Group = nullptr;
};

TEST_F(FirstRunOverlayTest, StartShowsTheOverlayOnlyWithoutThePreferenceKey)
{
    struct Case
    {
        bool keyPresent;
        bool shown;
    };
    // The first-run case has to come first: the key stored for the second case stays in s_Prefs
    // for the rest of the test.
    for (const Case c : {Case{false, true}, Case{true, false}})
    {
        SCOPED_TRACE(c.keyPresent ? "key present" : "first run");
        NewOverlay();
        if (c.keyPresent)
            s_Prefs[u"FirstRunOverlay.Dismissed"] = 1;
        // Starting from 0.7, neither end of a fade, shows that the zero read after Start was
        // written by the overlay, in the hidden case too.
        m_Group->set_alpha(0.7f);
        Wake(m_Overlay);
        EXPECT_EQ(m_Overlay->canvasGroup, m_Group);
        m_Overlay->Start();
        EXPECT_EQ(m_Group->get_alpha(), 0.0f);
        EXPECT_EQ(Active(), c.shown);
        EXPECT_EQ(m_Overlay->scrollbar->get_value(), c.shown ? 1.0f : 0.0f) << "scrolled to the top when shown";
        TweenEngine* fade = Tween();
        // A hidden overlay must have no tween at all, so the checks on the fade's values run for
        // the shown case alone.
        ASSERT_EQ(fade != nullptr, c.shown);
        if (!fade)
            continue;
        EXPECT_EQ(Float(ValueOf(fade, "startvalue")), 0.0f);
        EXPECT_EQ(Float(ValueOf(fade, "toward")), 1.0f);
        // The test never sets fadeTime, so 0.5 is the value the overlay starts with.
        EXPECT_EQ(Float(ValueOf(fade, "duration")), 0.5f);
        EXPECT_EQ(fade->easing, 4);
        EXPECT_EQ(Text(ValueOf(fade, "onstep")), "SetAlpha");
        // Fading in names no finishing call, so nothing switches the object off once it is
        // visible.
        EXPECT_EQ(Text(ValueOf(fade, "onfinish")), "(none)");
    }
}

TEST_F(FirstRunOverlayTest, DismissStoresTheKeyAndFadesOutToInactive)
{
    Wake(m_Overlay);
    m_Overlay->Start();
    // Changed after Start, so a duration of 0.25 further down proves that Dismiss reads the field
    // when it is called.
    m_Overlay->fadeTime = 0.25f;
    // Start has put its own fade on the object, so Dismiss is measured as one more than this
    // count.
    const int32_t before = Tweens(m_Overlay);
    m_Overlay->Dismiss();
    EXPECT_EQ(s_Prefs.at(u"FirstRunOverlay.Dismissed"), 1);
    ASSERT_EQ(Tweens(m_Overlay), before + 1);
    TweenEngine* fade = Tween();
    EXPECT_EQ(Float(ValueOf(fade, "startvalue")), 1.0f);
    EXPECT_EQ(Float(ValueOf(fade, "toward")), 0.0f);
    EXPECT_EQ(Float(ValueOf(fade, "duration")), 0.25f);
    EXPECT_EQ(Text(ValueOf(fade, "onstep")), "SetAlpha");
    EXPECT_EQ(Text(ValueOf(fade, "onfinish")), "Deactivate");

    // The names the tween calls reach the overlay by message.
    Api::GameObject* object = m_Overlay->get_gameObject();
    const float half = 0.5f;
    // A message carries its argument as an object, so the float travels boxed, as SetAlpha must
    // accept it from a tween.
    object->SendMessage(AppText("SetAlpha"),
                        reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<float>(), &half)),
                        Api::SendMessageOptions::RequireReceiver);
    EXPECT_EQ(m_Group->get_alpha(), 0.5f);
    object->SendMessage(AppText("Deactivate"), nullptr, Api::SendMessageOptions::RequireReceiver);
    EXPECT_FALSE(Active());

    // A store that refuses the write raises, and nothing fades.
    s_Prefs.clear();
    // The store was emptied just before, so finding it empty at the end means that the refused
    // write left nothing behind.
    s_PrefsFail = true;
    // The Deactivate message above switched the object off; it is made active again before the
    // second Dismiss.
    object->SetActive(true);
    const int32_t tweens = Tweens(m_Overlay);
    bool raised = false;
    try
    {
        m_Overlay->Dismiss();
    }
    catch (const TorvicManagedException&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(s_Prefs.empty());
    // An unchanged count pins the order inside Dismiss: the key is written first, and a failure
    // there leaves before any fade is created.
    EXPECT_EQ(Tweens(m_Overlay), tweens);
}

TEST_F(FirstRunOverlayTest, AMissingCanvasGroupOrScrollbarRaisesTheManagedNullReference)
{
    // Without a canvas group nothing can fade: Start raises before touching the object.
    Api::GameObject* bare = m_Overlay->get_gameObject();
    // The group has to go before Wake, or the overlay would find it and keep a pointer to it.
    Api::Object::DestroyImmediate(m_Group);
    Wake(m_Overlay);
    ASSERT_EQ(m_Overlay->canvasGroup, nullptr);
    EXPECT_EQ(CorlibRaisedClassName([&] { m_Overlay->Start(); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { m_Overlay->SetAlpha(0.5f); }), "NullReferenceException");
    EXPECT_TRUE(bare->get_activeSelf());

    // Without a scrollbar Show has made the overlay visible, then raises before fading.
    NewOverlay();
    // NewOverlay has just assigned a scrollbar, so it is cleared again to leave the canvas group
    // as the one part present.
    m_Overlay->scrollbar = nullptr;
    Wake(m_Overlay);
    EXPECT_EQ(CorlibRaisedClassName([&] { m_Overlay->Start(); }), "NullReferenceException");
    EXPECT_TRUE(Active());
    EXPECT_EQ(Tweens(m_Overlay), 0);
}
} // namespace

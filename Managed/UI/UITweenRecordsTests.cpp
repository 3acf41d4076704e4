// The colour and float tween records: the values they raise at a progress, through listeners
// added as scripts add them.
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/UI/UIColorTween.h"
#include "Managed/UI/UICoroutineTweenDriver.h"
#include "Managed/UI/UIFloatTween.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Managed::TweenRecordTests
{
// The listeners' target. Its methods store into static vectors, so tests read the values without
// going through the instance, and SetUp has to empty them between tests.
struct Receiver : VorunEngine::Object
{
    static inline std::vector<VorunEngine::Color> s_Colors;
    static inline std::vector<float> s_Values;
    void OnColor(VorunEngine::Color value) { s_Colors.push_back(value); }
    void OnValue(float value) { s_Values.push_back(value); }
};

TORVIC_CLASS("TweenRecordTests.dll", Receiver, VorunEngine::Object, "TweenRecordTests", "Receiver", kTorvicTypePublic)
{
    Method<&Receiver::OnColor>("OnColor");
    Method<&Receiver::OnValue>("OnValue");
}
} // namespace Managed::TweenRecordTests

namespace
{
using namespace Managed;
using TweenRecordTests::Receiver;
using VorunEngine::Color;
using VorunEngine::DelegateUtility;
using VorunEngine::Events::ListenerDelegateOf;
using VorunEngine::UI::ColorTween;
using VorunEngine::UI::ColorTweenChannels;
using VorunEngine::UI::FloatTween;

class TweenRecords : public testing::Test
{
  protected:
    void SetUp() override
    {
        torvic_init("TORVIC Root Domain", nullptr);
        Receiver::s_Colors.clear();
        Receiver::s_Values.clear();
        m_Receiver = reinterpret_cast<Receiver*>(torvic_object_new(TorvicClassOf<Receiver>()));
        // A live native pointer keeps the listener's target alive; it is never read.
        m_Receiver->m_CachedPtr = &m_Receiver->m_CachedPtr;
    }
    // Makes a delegate on m_Receiver through reflection, the way a script binds a method. F is the
    // receiver's method and T its argument type; T cannot be deduced, so callers name both.
    template <auto F, class T> ListenerDelegateOf<T>* Listener()
    {
        TorvicClass* callbackClass = TorvicClassOf<ListenerDelegateOf<T>>();
        auto* type = static_cast<System::Type*>(torvic_class_get_system_type(callbackClass));
        return static_cast<ListenerDelegateOf<T>*>(DelegateUtility::CreateDelegate(
            System::Reflection::MethodInfo::New(TorvicMethodOf<F>()), type, m_Receiver));
    }

    Receiver* m_Receiver = nullptr;
};

TEST_F(TweenRecords, AColourTweenMovesOnlyItsChannelsAndClampsTheProgress)
{
    // At half way red is 0.2 + 0.5 * (1.0 - 0.2) = 0.6 and alpha is 0.25 + 0.5 * 0.75 = 0.625.
    // Channels that a row leaves out keep their value from the start colour, not from the end
    // colour.
    const Color from{0.2f, 0.4f, 0.6f, 0.25f};
    const Color to{1.0f, 0.0f, 0.2f, 1.0f};
    const struct
    {
        const char* what;
        ColorTweenChannels channels;
        float t;
        Color expected;
    } cases[] = {
        {"all at half", ColorTweenChannels::All, 0.5f, {0.6f, 0.2f, 0.4f, 0.625f}},
        {"alpha only at half", ColorTweenChannels::Alpha, 0.5f, {0.2f, 0.4f, 0.6f, 0.625f}},
        {"colour only at half", ColorTweenChannels::RGB, 0.5f, {0.6f, 0.2f, 0.4f, 0.25f}},
        {"an unknown channel value moves all", static_cast<ColorTweenChannels>(7), 1.0f, to},
        {"beyond the end", ColorTweenChannels::All, 2.0f, to},
        {"before the start", ColorTweenChannels::All, -1.0f, from},
    };
    for (const auto& c : cases)
    {
        ColorTween tween{};
        tween.set_from(from);
        tween.set_to(to);
        tween.set_channels(c.channels);
        // The target event is made by the first AddListener, so a new record reports no live
        // target until then.
        EXPECT_FALSE(tween.IsTargetAlive());
        tween.AddListener(Listener<&Receiver::OnColor, Color>());
        EXPECT_TRUE(tween.IsTargetAlive());
        Receiver::s_Colors.clear();
        tween.ApplyAtProgress(c.t);
        // Stops the test here if nothing was raised, because the next line reads element 0.
        ASSERT_EQ(Receiver::s_Colors.size(), 1u) << c.what;
        const Color got = Receiver::s_Colors[0];
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.what;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.what;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.what;
        EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.what;
    }
}

TEST_F(TweenRecords, AFloatTweenRaisesTheClampedValueAndARecordWithoutTargetRaisesNothing)
{
    FloatTween tween{};
    tween.set_from(2.0f);
    tween.set_to(4.0f);
    // No listener was added yet, so there is no target event and the call must pass without
    // raising or failing.
    tween.ApplyAtProgress(0.5f);
    EXPECT_TRUE(Receiver::s_Values.empty());
    tween.AddListener(Listener<&Receiver::OnValue, float>());
    tween.AddListener(Listener<&Receiver::OnValue, float>());
    for (float t : {0.25f, 1.5f, -0.5f})
        tween.ApplyAtProgress(t);
    // From 2 to 4, progress 0.25 gives 2 + 0.25 * 2 = 2.5, while 1.5 is held to 1 and gives 4, and
    // -0.5 is held to 0 and gives 2. Values come in pairs because the second listener joined the
    // event made for the first.
    EXPECT_EQ(Receiver::s_Values, (std::vector<float>{2.5f, 2.5f, 4.0f, 4.0f, 2.0f, 2.0f}))
        << "both listeners of the one target event hear each value";

    // Copying the record copies the pointer to the event, so listeners belong to the event and not
    // to one copy of the record.
    FloatTween copy = tween;
    EXPECT_EQ(copy.m_Target, tween.m_Target) << "a copy shares the target event";
    ColorTween empty{};
    empty.ApplyAtProgress(1.0f);
    EXPECT_TRUE(Receiver::s_Colors.empty());
}

TEST_F(TweenRecords, EachRecordHasItsOwnDriverInstance)
{
    using VorunEngine::UI::CoroutineTweenDriver;
    // The driver is a template, and each instantiation must answer with the class registered for
    // its own record. The last check fails if the two records ended up sharing one class.
    EXPECT_EQ(CoroutineTweenDriver<ColorTween>::Class(), TorvicClassOf<CoroutineTweenDriver<ColorTween>>());
    EXPECT_EQ(CoroutineTweenDriver<FloatTween>::Class(), TorvicClassOf<CoroutineTweenDriver<FloatTween>>());
    EXPECT_NE(CoroutineTweenDriver<ColorTween>::Class(), CoroutineTweenDriver<FloatTween>::Class());
}
} // namespace

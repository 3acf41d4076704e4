/*
 * Runs both behaviours' Start on fresh fake objects and reads back the TweenEngine component that
 * the start adds. One table row per behaviour holds the expected kind, amount, easing and delay,
 * while the relative mode and the back-and-forth loop are common to both and checked in the loop
 * body.
 */
#include "Managed/PluginScripts/TweenOnStart.h"

#include "Managed/PluginScripts/TweenEngineTestFixture.h"

#include <string>

namespace TweenOnStartTests
{
using namespace TweenTests;
using Managed::MoveTweenOnStart;
using Managed::RotateTweenOnStart;

// Each behaviour's start launches one relative tween of its own kind on its own object, with the
// table's plain numbers made floats.
TEST_F(TweenEngineTest, TweenOnStartLaunchesOneRelativeTweenWithFloatArguments)
{
    struct Row
    {
        const char* kind;
        void (*start)(FakeObject&);
        float amount;
        int32_t easing;
        float delay;
    };
    const Row rows[] = {
        {"travel", [](FakeObject& o) { o.gameObject->AddComponent<MoveTweenOnStart>()->Start(); }, 2.0f,
         static_cast<int32_t>(TweenEngine::EaseKind::QuadraticInOut), 0.1f},
        {"turn", [](FakeObject& o) { o.gameObject->AddComponent<RotateTweenOnStart>()->Start(); }, 0.25f,
         static_cast<int32_t>(TweenEngine::EaseKind::CubicOut), 0.4f},
    };
    for (const Row& row : rows)
    {
        FakeObject& target = MakeObject();
        row.start(target);
        // The two components are the behaviour itself and the tween its Start added; the tween
        // came last, so back() finds it.
        ASSERT_EQ(target.components.size(), 2u) << row.kind;
        auto* tween = reinterpret_cast<TweenEngine*>(target.components.back());
        // The class is asserted before any field is read through the cast pointer.
        ASSERT_EQ(reinterpret_cast<TorvicObject*>(tween)->klass, TorvicClassOf<TweenEngine>()) << row.kind;
        EXPECT_EQ(TorvicStringToUtf8(tween->kind), row.kind);
        EXPECT_EQ(TorvicStringToUtf8(tween->mode), "relative") << row.kind;
        EXPECT_EQ(tween->easing, row.easing) << row.kind;
        EXPECT_EQ(tween->loopMode, static_cast<int32_t>(TweenEngine::LoopMode::BackAndForth)) << row.kind;
        EXPECT_FLOAT_EQ(tween->startDelay, row.delay) << row.kind;
        auto* amount = reinterpret_cast<TorvicObject*>(tween->args->get_Item(Key("xaxis")));
        ASSERT_NE(amount, nullptr) << row.kind;
        // Reading the box as a float is valid only for a boxed float, so its class comes first.
        // The move's int32 2 must have become 2.0f.
        ASSERT_EQ(amount->klass, TorvicClassOf<float>()) << row.kind;
        EXPECT_FLOAT_EQ(*static_cast<float*>(torvic_object_unbox(amount)), row.amount) << row.kind;
        EXPECT_TRUE(Logged().empty()) << row.kind << ": " << Logged().front();
    }
}
} // namespace TweenOnStartTests

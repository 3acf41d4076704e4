// The material pulse on a real renderer's own material, stepped through its coroutine, and the
// running-time text on a real 3D rich text, frame by frame.
#include "Samples/Demo/Scripts/MaterialPulse.h"
#include "Samples/Demo/Scripts/TextScriptSupport.h"
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"

#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleSmallValues.h"
#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Math/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Managed;
using namespace Managed::Demo;
namespace Api = Managed::VorunEngine;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class MaterialPulseTest : public TextScriptTest
{
};

// Checks the pulse by replaying its random draws: the generator is copied before the first step,
// the routine is stepped, then the copy is put back and the same ranges are drawn in the same
// order. An added, dropped or reordered draw in the routine breaks the match.
TEST_F(MaterialPulseTest, ThePulseFollowsTheCurveFromARandomPointAtARandomSpeed)
{
    UseEngineComponents();
    auto* pulse = Script<MaterialPulse>("Pulsing");
    Api::GameObject* object = pulse->get_gameObject();
    auto* renderer = object->AddComponent<Api::MeshRenderer>();
    renderer->set_sharedMaterial(MaterialOf("Pulsed", {{"_FaceDilate", 0.0f}}));
    // A ramp: the value is the time.
    auto* keys = System::Collections::Generic::TorvicNewArrayOf<Api::Keyframe>(2);
    TorvicArrayAt(keys, 0).Construct(0.0f, 0.0f);
    TorvicArrayAt(keys, 1).Construct(10.0f, 10.0f);
    // Slopes of 1 at both ends make the curve between (0, 0) and (10, 10) a straight line, so
    // evaluating it returns its argument. Three steps reach at most 1 + 3 * 0.5 * 0.3 = 1.45, well
    // inside the ramp.
    TorvicArrayAt(keys, 0).outTangent = TorvicArrayAt(keys, 1).inTangent = 1.0f;
    pulse->pulseCurve = reinterpret_cast<Api::AnimationCurve*>(torvic_object_new(TorvicClassOf<Api::AnimationCurve>()));
    pulse->pulseCurve->ConstructWithKeys(keys);
    // The renderer and curve are in place before waking, because Awake fetches the renderer and
    // its material straight away.
    Wake(pulse);
    ASSERT_EQ(pulse->targetRenderer, renderer);
    ASSERT_NE(pulse->material, nullptr);

    GetGlobalRand().SetSeed(7);
    // This is a copy of the generator's state, not a reference, so the draws made by the routine
    // leave it untouched.
    const Rand before = GetGlobalRand();
    s_DeltaTime = 0.5f;
    System::Collections::IEnumerator* routine = pulse->Pulse();
    std::vector<float> shown;
    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_TRUE(TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(routine));
        auto* current = reinterpret_cast<System::Object*>(
            TorvicCallVirtual<&System::Collections::IEnumerator::get_Current>(routine));
        EXPECT_EQ(current->klass, TorvicClassOf<Api::WaitForEndOfFrame>());
        // Read after each step, since the next one overwrites the same material property.
        shown.push_back(pulse->material->GetFloat(Quillo::QLR_ShaderProperties::FaceDilateId));
    }
    // The same draws again: the start in 0..1, then a speed in 0.2..0.3 each frame.
    GetGlobalRand() = before;
    float t = Api::Random::Range(0.0f, 1.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        // Compared before t advances, matching the routine, which writes the value first and moves
        // the time afterwards.
        EXPECT_NEAR(shown[frame], t, 1e-4f) << frame;
        const float speed = Api::Random::Range(0.2f, 0.3f);
        EXPECT_TRUE(speed >= 0.2f && speed <= 0.3f);
        t += 0.5f * speed;
    }
    // The stored time is one advance ahead of the last value shown.
    EXPECT_NEAR(pulse->curveTime, t, 1e-5f);
    pulse->pulseCurve->Cleanup();

    // Without a curve the step, and without a renderer the wake-up, raise the managed null
    // reference instead of crashing.
    pulse->pulseCurve = nullptr;
    // A fresh routine starts at state 0, so it draws a new starting point before it reaches the
    // missing curve and raises.
    System::Collections::IEnumerator* bare = pulse->Pulse();
    EXPECT_EQ(CorlibRaisedClassName([&] { TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(bare); }),
              "NullReferenceException");
    auto* unrendered = Script<MaterialPulse>("Unrendered");
    EXPECT_EQ(CorlibRaisedClassName([&] { unrendered->Awake(); }), "NullReferenceException");
}

TEST_F(MaterialPulseTest, TheRunningTimeShowsTheSecondsModuloAThousand)
{
    auto* timer = Script<RunningTimeText>("Timer");
    Wake(timer);
    ASSERT_NE(timer->text, nullptr);
    EXPECT_TRUE(timer->text->get_autoSizeContainer());
    EXPECT_EQ(timer->text->get_fontSize(), 48.0f);
    EXPECT_EQ(timer->text->get_alignment(), 514);
    EXPECT_FALSE(timer->text->get_wordWrapping());
    // Captures by reference, so each call reads the text's current buffer, cut to its stated
    // length.
    auto shown = [&]
    {
        return std::u16string(&TorvicArrayAt(timer->text->formatBuffer, 0),
                              static_cast<size_t>(timer->text->formatBufferLength));
    };
    s_DeltaTime = 0.5f;
    const std::vector<std::u16string> expected = {u"0.0 s", u"0.5 s", u"1.0 s"};
    for (const std::u16string& e : expected)
    {
        timer->Update();
        EXPECT_EQ(shown(), e);
    }
    // At 999.5 the remainder is unchanged; the update then adds 0.5, and the next one shows 1000
    // modulo 1000, which is 0.0.
    timer->elapsed = 999.5f;
    timer->Update();
    EXPECT_EQ(shown(), u"999.5 s");
    timer->Update();
    EXPECT_EQ(shown(), u"0.0 s");
}
} // namespace

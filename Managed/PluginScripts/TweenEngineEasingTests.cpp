// The easing curves, their numbering and binding, the kick impulse, the approach helpers and the
// shortest-way angle interpolation, in both tween classes.
#include "Managed/PluginScripts/TweenEngineTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibThread.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace TweenTests
{
// A step that notes the managed id of the thread it ran on.
struct StepProbe : System::Object
{
    // Written on the worker thread and read by the test after EndInvoke. Zero stands for a step
    // that has not run.
    static inline int32_t s_Thread = 0;
    static void Step() { s_Thread = System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId(); }
};
TORVIC_CLASS("PluginScriptsTweenTests.dll", StepProbe, System::Object, "TweenTests", "StepProbe", kTorvicTypePublic)
{
    // Step is registered as a managed method because the delegate check further down assigns it
    // through TorvicMethodOf and not as a plain function pointer.
    Method<&StepProbe::Step>("Step");
}

namespace TweenEngineEasingTests
{
using CoreModuleValueTests::SameBits;

using TweenEasingTest = TweenEngineTest;

using EaseKind = TweenEngine::EaseKind;

// Goes through CurveOf, so the numbering table is exercised along with the curve. The result is
// called without a null check, so Impulse must not be passed.
float Ease(EaseKind kind, float s, float e, float t)
{
    return TweenEngine::CurveOf(static_cast<int32_t>(kind))(s, e, t);
}

// The worked values of the curves, bit for bit.
TEST_F(TweenEasingTest, WorkedValuesAreExact)
{
    struct Row
    {
        EaseKind kind;
        float s, e, t, expected;
    };
    // The rows at 1.5, -0.5 and 3 pin which curves clamp: Linear and Spring hold their end values,
    // while QuadraticIn goes on to 10 * 2.25 = 22.5. The elastic rows at 0 and 1 cover the
    // directly returned ends, and the rows from 2 to 5 show that the start is added.
    const Row rows[] = {
        {EaseKind::QuadraticIn, 0, 10, 0.5f, 2.5f},
        {EaseKind::QuadraticOut, 0, 10, 0.5f, 7.5f},
        {EaseKind::QuadraticInOut, 0, 10, 0.25f, 1.25f},
        {EaseKind::QuadraticInOut, 0, 10, 0.75f, 8.75f},
        {EaseKind::Linear, 0, 10, 1.5f, 10.0f},
        {EaseKind::QuadraticIn, 0, 10, 1.5f, 22.5f},
        {EaseKind::Linear, 0, 10, -0.5f, 0.0f},
        {EaseKind::BounceOut, 0, 1, 0.0f, 0.0f},
        {EaseKind::BounceOut, 0, 1, 0.5f, 0.765625f},
        {EaseKind::BounceOut, 0, 1, 1.0f, 1.0f},
        {EaseKind::ElasticOut, 0, 1, 0.0f, 0.0f},
        {EaseKind::ElasticOut, 0, 1, 1.0f, 1.0f},
        {EaseKind::ElasticOut, 0, 1, 0.1f, 1.25f},
        {EaseKind::Spring, 0, 1, 1.0f, 1.0f},
        {EaseKind::Spring, 0, 1, 3.0f, 1.0f},
        {EaseKind::ElasticIn, 2, 5, 0.0f, 2.0f},
        {EaseKind::ElasticInOut, 2, 5, 1.0f, 5.0f},
        {EaseKind::ElasticInOut, 2, 5, 0.0f, 2.0f},
    };
    for (const Row& row : rows)
    {
        const float actual = Ease(row.kind, row.s, row.e, row.t);
        // A bit comparison is stricter than equality: it also tells 0 from -0 and catches a
        // last-digit change from reordered or fused arithmetic.
        EXPECT_TRUE(SameBits(actual, row.expected))
            << static_cast<int32_t>(row.kind) << " at " << row.t << ": " << actual << " not " << row.expected;
    }
}

TEST_F(TweenEasingTest, ShapesOfSpringAndBack)
{
    const float spring = Ease(EaseKind::Spring, 0, 1, 0.5f);
    // The spring has to pass its end halfway through; the value comes from 1.6 * (0.5 + 0.721 *
    // 0.218).
    EXPECT_GT(spring, 1.0f);
    EXPECT_NEAR(spring, 1.051f, 1e-3f);
    // Starting from 0 means a curve that failed to dip would leave 0 here and miss the expected
    // -0.1. The 1001 samples are fine enough to land close to the true low point.
    float lowest = 0.0f;
    for (int i = 0; i <= 1000; ++i)
        lowest = std::fmin(lowest, Ease(EaseKind::BackIn, 0, 1, static_cast<float>(i) / 1000.0f));
    EXPECT_NEAR(lowest, -0.1f, 2e-3f);
}

// Every curve starts at its start and ends at its end (the exponential ones within their 2^-10
// of the change); the in-out curves pass the middle at 0.5.
TEST_F(TweenEasingTest, EveryCurveRunsFromStartToEnd)
{
    for (int32_t number = 0; number < TweenEngine::kCurveCount; ++number)
    {
        const auto curve = TweenEngine::CurveOf(number);
        ASSERT_NE(curve, nullptr) << number;
        // Relies on the three exponential kinds being neighbours in the numbering.
        const bool exponential = number >= static_cast<int32_t>(EaseKind::ExponentialIn) &&
                                 number <= static_cast<int32_t>(EaseKind::ExponentialInOut);
        // The change from 3 to 7 is 4, so the exponential curves may miss an end by 4/1024; the
        // small addition covers rounding.
        const float tolerance = exponential ? 4.0f / 1024.0f + 1e-6f : 1e-5f;
        EXPECT_NEAR(curve(3.0f, 7.0f, 0.0f), 3.0f, tolerance) << number;
        EXPECT_NEAR(curve(3.0f, 7.0f, 1.0f), 7.0f, tolerance) << number;
    }
    // Halfway from 3 to 7 is 5. This checks the branch for the second half at its first point,
    // since w is exactly 1 there.
    for (EaseKind kind : {EaseKind::QuadraticInOut, EaseKind::CubicInOut, EaseKind::QuarticInOut,
                          EaseKind::QuinticInOut, EaseKind::SineInOut, EaseKind::ExponentialInOut,
                          EaseKind::CircularInOut, EaseKind::BounceInOut, EaseKind::BackInOut})
        EXPECT_NEAR(Ease(kind, 3.0f, 7.0f, 0.5f), 5.0f, 1e-5f) << static_cast<int32_t>(kind);
}

// The numbers callers pass: 4 everywhere in the app's scripts, 16 the default, 21 for colours,
// values and sound, 32 for kicks (no curve).
TEST_F(TweenEasingTest, NumberingAndNames)
{
    EXPECT_EQ(TweenEngine::CurveOf(4), &TweenEngine::CurveQuadraticInOut);
    EXPECT_EQ(TweenEngine::CurveOf(16), &TweenEngine::CurveSineInOut);
    EXPECT_EQ(TweenEngine::CurveOf(21), &TweenEngine::CurveCircularOut);
    EXPECT_EQ(TweenEngine::CurveOf(0), &TweenEngine::CurveLinear);
    EXPECT_EQ(TweenEngine::CurveOf(31), &TweenEngine::CurveElasticInOut);
    // The two neighbours of the valid range must give null: 32 is the first number past the table
    // and -1 the last one before it.
    EXPECT_EQ(TweenEngine::CurveOf(32), nullptr);
    EXPECT_EQ(TweenEngine::CurveOf(-1), nullptr);

    // The enumeration's names carry the same numbers, in each class's own type.
    for (TorvicClass* klass : {TorvicClassOf<TweenEngine::EaseKind>(), TorvicClassOf<TweenEngine2::EaseKind>()})
    {
        int32_t literals = 0;
        for (const TorvicField* field : klass->fields)
        {
            // Only literal fields carry an enumeration number; other fields are passed over and
            // not counted.
            if ((field->flags & kTorvicFieldLiteral) == 0)
                continue;
            const int32_t number = static_cast<int32_t>(field->literalValue);
            ++literals;
            // Impulse has no curve method, so it is checked by name and skipped before the lookup,
            // which would otherwise fail the assertion.
            if (number == 32)
            {
                EXPECT_STREQ(field->name, "Impulse");
                continue;
            }
            // The lookup goes through TweenEngine for both classes, so the names in TweenEngine2's
            // enumeration are held to the same numbering.
            const TorvicMethod* method = TweenEngine::CurveMethodOf(number);
            ASSERT_NE(method, nullptr) << field->name;
            EXPECT_EQ(std::string("Curve") + field->name, method->name);
        }
        // Thirty-two curves plus Impulse. The count also catches an empty field list, with which
        // the loop would pass without checking anything.
        EXPECT_EQ(literals, 33);
    }
}

TEST_F(TweenEasingTest, BindEasingStoresTheCurveOrNothing)
{
    for (TorvicClass* klass : {TorvicClassOf<TweenEngine>(), TorvicClassOf<TweenEngine2>()})
        ASSERT_NE(klass, nullptr);
    // The test makes no constructor call and sets the one field that it needs before binding.
    auto* component = reinterpret_cast<TweenEngine*>(torvic_object_new(TorvicClassOf<TweenEngine>()));
    component->easing = 4;
    component->BindEasing();
    ASSERT_NE(component->easeFunction, nullptr);
    // The delegate must be of TweenEngine's own nested type; TweenEngine2 has a separate one with
    // the same name.
    EXPECT_EQ(component->easeFunction->klass, TorvicClassOf<TweenEngine::EaseCurve>());
    // Calls through the delegate and not the C++ function, to show that the bound method is the
    // one numbered 4: w is 0.5, and 5 * 0.5 * 0.5 = 1.25.
    const float eased = System::TorvicInvokeDelegate<float>(component->easeFunction, 0.0f, 10.0f, 0.25f);
    EXPECT_TRUE(SameBits(eased, 1.25f)) << eased;

    auto* kick = reinterpret_cast<TweenEngine2*>(torvic_object_new(TorvicClassOf<TweenEngine2>()));
    // Impulse is number 32, for which there is no curve, so binding leaves the delegate null.
    kick->easing = static_cast<int32_t>(TweenEngine2::EaseKind::Impulse);
    kick->BindEasing();
    EXPECT_EQ(kick->easeFunction, nullptr);
}

TEST_F(TweenEasingTest, KickImpulse)
{
    // Rest at both ends must be exact for any size and sign of kick, hence the plain equality.
    for (float amount : {1.0f, -3.0f, 250.0f})
    {
        EXPECT_EQ(TweenEngine::KickImpulse(amount, 0.0f), 0.0f);
        EXPECT_EQ(TweenEngine::KickImpulse(amount, 1.0f), 0.0f);
    }
    // At 0.05 the sine is at 60 degrees: 0.7071 * 0.866 = 0.612. At 0.5 it has gone round to 240
    // degrees, so the kick points the other way: 0.03125 * -0.866 = -0.0271.
    EXPECT_NEAR(TweenEngine::KickImpulse(1.0f, 0.05f), 0.612f, 1e-3f);
    EXPECT_NEAR(TweenEngine::KickImpulse(1.0f, 0.5f), -0.0271f, 1e-4f);
}

TEST_F(TweenEasingTest, ShortestAngleLerp)
{
    struct Row
    {
        float start, end, t, expected;
    };
    // The first two rows cross zero in either direction and expect results outside 0 to 360. The
    // rows at 180 and -180 sit exactly on the limit and must keep their direction. The last row
    // gives 350 + 20 * 0.5 = 360, not 0.
    const Row rows[] = {
        {350, 10, 1, 370},  {10, 350, 1, -10},  {0, 180, 1, 180},
        {0, -180, 1, -180}, {20, 80, 0.5f, 50}, {350, 10, 0.5f, 360},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TweenEngine::ShortestAngleLerp(row.start, row.end, row.t), row.expected)
            << row.start << " to " << row.end << " at " << row.t;
}

TEST_F(TweenEasingTest, ApproachHelpersStepOneFrame)
{
    // The fixture's engine supplies the frame time that the helpers read, so it has to be set
    // before each call.
    m_Engine.deltaTime = 0.1f;
    EXPECT_FLOAT_EQ(TweenEngine::ApproachFloat(0, 10, 2), 2.0f);
    m_Engine.deltaTime = 1.0f;
    EXPECT_FLOAT_EQ(TweenEngine::ApproachFloat(0, 10, 2), 20.0f); // speed x dt above 1 passes the target
    // With speed 1 and half a second, each component should cover half of its own distance, in
    // either direction.
    m_Engine.deltaTime = 0.5f;
    const VorunEngine::Vector2 v2 = TweenEngine::ApproachVector2({0, 4}, {2, 0}, 1);
    EXPECT_FLOAT_EQ(v2.x, 1.0f);
    EXPECT_FLOAT_EQ(v2.y, 2.0f);
    const VorunEngine::Vector3 v3 = TweenEngine::ApproachVector3({0, 4, 8}, {2, 0, 0}, 1);
    EXPECT_FLOAT_EQ(v3.x, 1.0f);
    EXPECT_FLOAT_EQ(v3.y, 2.0f);
    EXPECT_FLOAT_EQ(v3.z, 4.0f);
    // Position and size move together: the width grows from 10 to 15 and the height shrinks from
    // 10 to 5.
    const VorunEngine::Rect r = TweenEngine::ApproachRect({0, 0, 10, 10}, {4, 8, 20, 0}, 1);
    EXPECT_FLOAT_EQ(r.x, 2.0f);
    EXPECT_FLOAT_EQ(r.y, 4.0f);
    EXPECT_FLOAT_EQ(r.width, 15.0f);
    EXPECT_FLOAT_EQ(r.height, 5.0f);
}

// Each class has its own nested types and defaults; only TweenEngine2 has the screen-fade depth.
TEST_F(TweenEasingTest, TheTwoClassesKeepTheirOwnTypesAndDefaults)
{
    EXPECT_NE(TorvicClassOf<TweenEngine::LoopMode>(), TorvicClassOf<TweenEngine2::LoopMode>());
    EXPECT_NE(TorvicClassOf<TweenEngine::EaseCurve>(), TorvicClassOf<TweenEngine2::EaseCurve>());
    EXPECT_NE(TorvicClassOf<TweenEngine::SplinePath>(), TorvicClassOf<TweenEngine2::SplinePath>());
    // The types differ, yet the managed name is the plain nested one in the second class too.
    EXPECT_STREQ(TorvicClassOf<TweenEngine2::LoopMode>()->name, "LoopMode");

    // Looks through the registered managed fields by exact name, which is not the same as what the
    // C++ type declares.
    auto hasField = [](TorvicClass* klass, const char* name)
    {
        for (const TorvicField* field : klass->fields)
            if (std::strcmp(field->name, name) == 0)
                return true;
        return false;
    };
    EXPECT_FALSE(hasField(TorvicClassOf<TweenEngine::DefaultValues>(), "screenFadeDepth"));
    EXPECT_TRUE(hasField(TorvicClassOf<TweenEngine2::DefaultValues>(), "screenFadeDepth"));
    EXPECT_FALSE(hasField(TorvicClassOf<TweenEngine>(), "screenFadeObject"));
    EXPECT_TRUE(hasField(TorvicClassOf<TweenEngine2>(), "screenFadeObject"));

    // The defaults are statics filled in by class initialisation, so both classes are initialised
    // before any value is read.
    torvic_class_init(TorvicClassOf<TweenEngine::DefaultValues>());
    torvic_class_init(TorvicClassOf<TweenEngine2::DefaultValues>());
    EXPECT_EQ(TweenEngine::DefaultValues::defaultDuration, 1.0f);
    EXPECT_EQ(TweenEngine::DefaultValues::defaultEasing, 16);
    EXPECT_EQ(TweenEngine::DefaultValues::defaultSpace, 1);
    EXPECT_EQ(TweenEngine::DefaultValues::lookAhead, 0.05f);
    EXPECT_EQ(TweenEngine::DefaultValues::defaultUp.y, 1.0f);
    // The C++ member exists in TweenEngine as well and reads 0 there, although it is not among the
    // managed fields, as checked above.
    EXPECT_EQ(TweenEngine::DefaultValues::screenFadeDepth, 0);
    EXPECT_EQ(TweenEngine2::DefaultValues::screenFadeDepth, 999999);
    EXPECT_EQ(TweenEngine2::DefaultValues::defaultEasing, 16);
}

// The plug-in class's thirteen defaults, in declaration order, with their values: the other
// class's and the screen-fade depth.
TEST_F(TweenEasingTest, ThePluginClassDefaultsInDeclarationOrder)
{
    using D = TweenEngine2::DefaultValues;
    torvic_class_init(TorvicClassOf<D>());
    const char* kOrder[] = {"defaultDuration", "defaultDelay",    "defaultColorProperty",
                            "defaultEasing",   "defaultUseLocal", "defaultSpace",
                            "drawColor",       "stepTimeFactor",  "stepTime",
                            "screenFadeDepth", "lookAhead",       "defaultUseRealTime",
                            "defaultUp"};
    std::vector<std::string> names;
    for (const TorvicField* field : TorvicClassOf<D>()->fields)
        names.push_back(field->name);
    // Comparing the whole lists makes a missing, extra or moved field fail, not just a misspelled
    // one.
    EXPECT_EQ(names, std::vector<std::string>(std::begin(kOrder), std::end(kOrder)));
    // One fewer than the thirteen above, as screenFadeDepth is absent from this class.
    EXPECT_EQ(TorvicClassOf<TweenEngine::DefaultValues>()->fields.size(), 12u);

    EXPECT_EQ(D::defaultDuration, 1.0f);
    EXPECT_EQ(D::defaultDelay, 0.0f);
    EXPECT_EQ(D::defaultColorProperty, 0);
    EXPECT_FALSE(D::defaultUseLocal);
    EXPECT_EQ(D::defaultSpace, 1);
    // The four components together make 4, as in opaque white with each of them at 1.
    EXPECT_EQ(D::drawColor.r + D::drawColor.g + D::drawColor.b + D::drawColor.a, 4.0f);
    EXPECT_EQ(D::stepTimeFactor, 0.05f);
    EXPECT_EQ(D::stepTime, 0.05f);
    EXPECT_EQ(D::lookAhead, 0.05f);
    EXPECT_FALSE(D::defaultUseRealTime);
    EXPECT_EQ(D::defaultUp.x + D::defaultUp.z, 0.0f);
    EXPECT_EQ(D::defaultUp.y, 1.0f);
}

// Both delegates of both classes run to their end on a worker thread: the easing delegate's
// begin boxes its three floats and its end unboxes the eased value.
template <class Engine> void CheckAsynchronousDelegates()
{
    auto* component = reinterpret_cast<Engine*>(torvic_object_new(TorvicClassOf<Engine>()));
    component->easing = static_cast<int32_t>(Engine::EaseKind::QuadraticInOut);
    component->BindEasing();
    ASSERT_NE(component->easeFunction, nullptr);
    // Neither a callback nor a state object is passed; the result is collected through EndInvoke.
    System::IAsyncResult* eased = component->easeFunction->BeginInvoke(0.0f, 10.0f, 0.25f, nullptr, nullptr);
    // Looks inside the returned object to see how the arguments were packed. The cast relies on
    // BeginInvoke handing back an AsyncResult.
    auto* arguments = reinterpret_cast<System::AsyncResult*>(eased)->arguments;
    // Asserted before the loop, which reads three elements.
    ASSERT_EQ(TorvicArrayLength(arguments), 3);
    const float given[] = {0.0f, 10.0f, 0.25f};
    for (int32_t i = 0; i < 3; ++i)
    {
        System::Object* boxed = TorvicArrayAt(arguments, i);
        ASSERT_NE(boxed, nullptr);
        EXPECT_EQ(boxed->klass, TorvicClassOf<float>());
        // Compared bit for bit in the order given, so swapped or converted arguments show up.
        EXPECT_TRUE(SameBits(*static_cast<float*>(torvic_object_unbox(boxed)), given[i])) << i;
    }
    const float value = component->easeFunction->EndInvoke(eased);
    EXPECT_TRUE(SameBits(value, 1.25f)) << value;

    auto* step =
        reinterpret_cast<typename Engine::ApplyStep*>(torvic_object_new(TorvicClassOf<typename Engine::ApplyStep>()));
    // Step is static, so a method is assigned and no target object.
    step->method = TorvicMethodOf<&StepProbe::Step>();
    // Cleared because the check runs once per class, and an id left by the first run would hide a
    // step that did not run in the second.
    StepProbe::s_Thread = 0;
    System::IAsyncResult* stepped = step->BeginInvoke(nullptr, nullptr);
    // Has to come before the checks below, since it waits for the step to finish and so for
    // s_Thread to be written.
    step->EndInvoke(stepped);
    EXPECT_TRUE(TorvicCallVirtual<&System::IAsyncResult::get_IsCompleted>(stepped));
    EXPECT_GT(StepProbe::s_Thread, 0);
    // A different id proves that the step was not simply run on the calling thread.
    EXPECT_NE(StepProbe::s_Thread, System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId());
}

TEST_F(TweenEasingTest, TheStepAndEasingDelegatesRunAsynchronouslyToTheirEnd)
{
    // A failed assertion returns from the helper alone, so the second class is still checked when
    // the first one stops early.
    CheckAsynchronousDelegates<TweenEngine>();
    CheckAsynchronousDelegates<TweenEngine2>();
}
} // namespace TweenEngineEasingTests
} // namespace TweenTests

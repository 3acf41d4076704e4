#include "Managed/EngineApi/core/CoreModuleMathf.h"

#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace CoreModuleMathfTests
{
using Managed::VorunEngine::FloatLimits;
using Managed::VorunEngine::Mathf;
using Managed::VorunEngine::Random;
using namespace CoreModuleValueTests;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The engine's side, recording what the wrappers pass.
int32_t g_LastPowerArgument;
int32_t NextPowerOfTwoNative(int32_t value)
{
    g_LastPowerArgument = value;
    return value * 2;
}
float RangeNative(float min, float max) { return min * 0.25f + max * 0.75f; }
int32_t RangeIntNative(int32_t min, int32_t max) { return min * 100 + max; }
// A frame time no default would produce.
float DeltaTimeNative() { return 0.0375f; }

class CoreModuleMathfTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.Mathf::NextPowerOfTwo",
                                 reinterpret_cast<const void*>(&NextPowerOfTwoNative));
        torvic_add_internal_call("VorunEngine.Random::Range", reinterpret_cast<const void*>(&RangeNative));
        torvic_add_internal_call("VorunEngine.Random::RandomRangeInt", reinterpret_cast<const void*>(&RangeIntNative));
        torvic_add_internal_call("VorunEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&DeltaTimeNative));
    }
};

struct FloatCase
{
    const char* what;
    std::function<float()> call;
    float expected;
};

void ExpectFloatCases(const std::vector<FloatCase>& cases)
{
    for (const FloatCase& c : cases)
    {
        const float actual = c.call();
        EXPECT_TRUE(SameBits(actual, c.expected)) << c.what << " gave " << actual << ", expected " << c.expected;
    }
}

TEST_F(CoreModuleMathfTest, EpsilonIsTheSmallestNormalFloatFromTheLimits)
{
    torvic_class_init(TorvicClassOf<Mathf>());
    EXPECT_EQ(Bits(Mathf::s_Epsilon), 0x00800000u);
    EXPECT_EQ(Bits(FloatLimits::s_SmallestDenormal), 0x00000001u);
    EXPECT_TRUE(FloatLimits::s_FlushToZero);
}

TEST_F(CoreModuleMathfTest, ScalarFunctionsGiveTheirExactResultsAtTheEdges)
{
    ExpectFloatCases({
        {"Clamp01(NaN)", [] { return Mathf::Clamp01(kNaN); }, kNaN},
        {"Clamp01(-1)", [] { return Mathf::Clamp01(-1.0f); }, 0.0f},
        {"Clamp01(2)", [] { return Mathf::Clamp01(2.0f); }, 1.0f},
        {"Lerp(0, 10, 1.5)", [] { return Mathf::Lerp(0.0f, 10.0f, 1.5f); }, 10.0f},
        {"InverseLerp(5, 5, 7)", [] { return Mathf::InverseLerp(5.0f, 5.0f, 7.0f); }, 0.0f},
        {"InverseLerp(0, 10, 15)", [] { return Mathf::InverseLerp(0.0f, 10.0f, 15.0f); }, 1.0f},
        {"SmoothStep(0, 10, 0.5)", [] { return Mathf::SmoothStep(0.0f, 10.0f, 0.5f); }, 5.0f},
        {"Sign(-0)", [] { return Mathf::Sign(-0.0f); }, 1.0f},
        {"Sign(NaN)", [] { return Mathf::Sign(kNaN); }, -1.0f},
        {"Round(0.5)", [] { return Mathf::Round(0.5f); }, 0.0f},
        {"Round(1.5)", [] { return Mathf::Round(1.5f); }, 2.0f},
        {"Round(2.5)", [] { return Mathf::Round(2.5f); }, 2.0f},
        {"Round(3.5)", [] { return Mathf::Round(3.5f); }, 4.0f},
        {"Round(-0.5)", [] { return Mathf::Round(-0.5f); }, -0.0f},
        {"Round(-2.5)", [] { return Mathf::Round(-2.5f); }, -2.0f},
        {"Min(NaN, 1)", [] { return Mathf::Min(kNaN, 1.0f); }, 1.0f},
        {"Min(1, NaN)", [] { return Mathf::Min(1.0f, kNaN); }, kNaN},
        {"Max(NaN, 1)", [] { return Mathf::Max(kNaN, 1.0f); }, 1.0f},
        {"Abs(-0)", [] { return Mathf::Abs(-0.0f); }, 0.0f},
        {"Clamp(NaN, 0, 1)", [] { return Mathf::Clamp(kNaN, 0.0f, 1.0f); }, kNaN},
        {"Clamp(-1, 2, 1): below min with min > max", [] { return Mathf::Clamp(-1.0f, 2.0f, 1.0f); }, 2.0f},
        {"Wrap(-1, 360)", [] { return Mathf::Wrap(-1.0f, 360.0f); }, 359.0f},
        {"Wrap(725, 360)", [] { return Mathf::Wrap(725.0f, 360.0f); }, 5.0f},
        {"Wrap(1, 0)", [] { return Mathf::Wrap(1.0f, 0.0f); }, kNaN},
        {"TriangleWave(3, 2)", [] { return Mathf::TriangleWave(3.0f, 2.0f); }, 1.0f},
        {"TriangleWave(5, 2)", [] { return Mathf::TriangleWave(5.0f, 2.0f); }, 1.0f},
        {"AngleDifference(350, 10)", [] { return Mathf::AngleDifference(350.0f, 10.0f); }, 20.0f},
        {"AngleDifference(10, 350)", [] { return Mathf::AngleDifference(10.0f, 350.0f); }, -20.0f},
        {"AngleDifference(0, 180)", [] { return Mathf::AngleDifference(0.0f, 180.0f); }, 180.0f},
        {"AngleDifference(0, 540)", [] { return Mathf::AngleDifference(0.0f, 540.0f); }, 180.0f},
        {"Sqrt(-1)", [] { return Mathf::Sqrt(-1.0f); }, kNaN},
        {"Asin(2)", [] { return Mathf::Asin(2.0f); }, kNaN},
        {"Log(1, 10) is +0", [] { return Mathf::Log(1.0f, 10.0f); }, 0.0f},
        {"Log(8, 2)", [] { return Mathf::Log(8.0f, 2.0f); }, 3.0f},
        {"Pow(2, 10)", [] { return Mathf::Pow(2.0f, 10.0f); }, 1024.0f},
        {"Sin(0.5) in double", [] { return Mathf::Sin(0.5f); }, static_cast<float>(std::sin(0.5))},
    });
}

TEST_F(CoreModuleMathfTest, IntegerConversionsRoundAndSaturate)
{
    struct Case
    {
        const char* what;
        int32_t actual;
        int32_t expected;
    };
    const Case cases[] = {
        {"RoundToInt(2.5)", Mathf::RoundToInt(2.5f), 2},
        {"RoundToInt(-1.5)", Mathf::RoundToInt(-1.5f), -2},
        {"FloorToInt(-0.5)", Mathf::FloorToInt(-0.5f), -1},
        {"FloorToInt(3e9)", Mathf::FloorToInt(3e9f), 2147483647},
        {"FloorToInt(-3e9)", Mathf::FloorToInt(-3e9f), -2147483647 - 1},
        {"FloorToInt(NaN)", Mathf::FloorToInt(kNaN), 0},
        {"CeilToInt(0.1)", Mathf::CeilToInt(0.1f), 1},
        {"CeilToInt(inf)", Mathf::CeilToInt(kInf), 2147483647},
        {"Abs(int min)", Mathf::Abs(std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::min()},
        {"Abs(-3)", Mathf::Abs(-3), 3},
        {"Clamp(5, 0, 3)", Mathf::Clamp(5, 0, 3), 3},
        {"Min(-1, 2)", Mathf::Min(-1, 2), -1},
        {"Max(-1, 2)", Mathf::Max(-1, 2), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST_F(CoreModuleMathfTest, ApproximatelyHasARelativeToleranceAndAnAbsoluteFloor)
{
    struct Case
    {
        float a;
        float b;
        bool expected;
    };
    const Case cases[] = {
        {0.0f, 1e-38f, true},     {0.0f, 1e-37f, false}, {1000000.0f, 1000000.06f, true},
        {1.0f, 1.000002f, false}, {1.0f, 1.0f, true},    {kNaN, kNaN, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " ~ " << c.b;
}

TEST_F(CoreModuleMathfTest, DampTowardsStepsTowardsTheTargetAndStopsAtIt)
{
    float velocity = 0.0f;
    const float moved = Mathf::DampTowards(0.0f, 10.0f, velocity, 1.0f, kInf, 0.02f);
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, 1.0f);
    EXPECT_GT(velocity, 0.0f);

    // At the goal the overshoot rule fires: the target, and (goal - goal) / deltaTime.
    velocity = 0.0f;
    EXPECT_EQ(Mathf::DampTowards(10.0f, 10.0f, velocity, 1.0f, kInf, 0.02f), 10.0f);
    EXPECT_EQ(Bits(velocity), Bits(0.0f));

    velocity = 0.0f;
    EXPECT_EQ(Mathf::DampTowards(kNaN, 10.0f, velocity, 1.0f, kInf, 0.02f), 10.0f);

    // The angle form takes the short way round: from 350 towards 10 it moves up, past 360.
    velocity = 0.0f;
    EXPECT_GT(Mathf::DampAngleTowards(350.0f, 10.0f, velocity, 1.0f, kInf, 0.02f), 350.0f);
    EXPECT_GT(velocity, 0.0f);
}

TEST_F(CoreModuleMathfTest, TheShortDampingFormsRunUnlimitedOverTheFrameTime)
{
    using Managed::VorunEngine::Vector3;
    struct Case
    {
        const char* what;
        // Result and velocity of the short form, then of the full form with the frame time.
        std::function<std::pair<float, float>(bool shortForm)> run;
    };
    const Case cases[] = {
        {"Mathf.DampTowards",
         [](bool shortForm)
         {
             float velocity = 3.0f;
             const float result = shortForm ? Mathf::DampTowards(0.0f, 1000.0f, velocity, 0.5f)
                                            : Mathf::DampTowards(0.0f, 1000.0f, velocity, 0.5f, kInf, 0.0375f);
             return std::pair{result, velocity};
         }},
        {"Mathf.DampAngleTowards",
         [](bool shortForm)
         {
             float velocity = -1.0f;
             const float result = shortForm ? Mathf::DampAngleTowards(10.0f, 200.0f, velocity, 0.25f)
                                            : Mathf::DampAngleTowards(10.0f, 200.0f, velocity, 0.25f, kInf, 0.0375f);
             return std::pair{result, velocity};
         }},
        {"Vector3.DampTowards",
         [](bool shortForm)
         {
             Vector3 velocity{0, 2, 0};
             const Vector3 result = shortForm
                                        ? Vector3::DampTowards({0, 0, 0}, {900, 0, 0}, velocity, 0.5f)
                                        : Vector3::DampTowards({0, 0, 0}, {900, 0, 0}, velocity, 0.5f, kInf, 0.0375f);
             return std::pair{result.x, velocity.x};
         }},
    };
    for (const Case& c : cases)
    {
        const auto [shortResult, shortVelocity] = c.run(true);
        const auto [fullResult, fullVelocity] = c.run(false);
        EXPECT_EQ(Bits(shortResult), Bits(fullResult)) << c.what;
        EXPECT_EQ(Bits(shortVelocity), Bits(fullVelocity)) << c.what;
    }

    TorvicField* infinity = torvic_class_get_field_from_name(TorvicClassOf<Mathf>(), "Infinity");
    ASSERT_NE(infinity, nullptr);
    EXPECT_NE(infinity->flags & kTorvicFieldLiteral, 0);
    EXPECT_EQ(infinity->literalValue, 0x7F800000);
}

TEST_F(CoreModuleMathfTest, NativeMembersForwardTheirArgumentsAndResults)
{
    EXPECT_EQ(Mathf::NextPowerOfTwo(-5), -10);
    EXPECT_EQ(g_LastPowerArgument, -5);
    EXPECT_EQ(Random::Range(4.0f, 8.0f), 7.0f);
    EXPECT_EQ(Random::Range(3, 7), 307);
    EXPECT_EQ(Random::RandomRangeInt(5, 2), 502);
}
} // namespace CoreModuleMathfTests

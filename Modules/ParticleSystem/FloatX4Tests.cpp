/*
 * Checks the four-lane arithmetic of each backend the target has. A macro wraps a backend's
 * namespace in a struct of static functions over arrays of four, and the typed tests run once per
 * struct, reaching it through TypeParam. Results are held against double-precision library
 * functions within a tolerance, or exactly against the scalar Rand, the integer estimate
 * definitions or worked values. Where SSE2 exists, a last test feeds both backends the same inputs
 * and compares the raw bits.
 */
#include "Modules/ParticleSystem/FloatX4.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
// The lane functions Cos and Sin take turns, 1 being a full circle, while std::cos and std::sin
// take radians. The references multiply by this in double, so the conversion adds next to nothing
// to the measured error.
constexpr double kTwoPi = 6.283185307179586;

// Each backend's operations over arrays of four, so one typed test covers both.
#define VORUN_FLOATX4_TEST_BACKEND(Name, Namespace)                                                                    \
    struct Name                                                                                                        \
    {                                                                                                                  \
        static constexpr const char* kName = #Namespace;                                                               \
        static void Cos(const float* in, float* out)                                                                   \
        {                                                                                                              \
            Namespace::Store(out, Namespace::CosTurns(Namespace::Load(in)));                                           \
        }                                                                                                              \
        static void Sin(const float* in, float* out)                                                                   \
        {                                                                                                              \
            Namespace::Store(out, Namespace::SinTurns(Namespace::Load(in)));                                           \
        }                                                                                                              \
        static void Atan(const float* in, float* out) { Namespace::Store(out, Namespace::Atan(Namespace::Load(in))); } \
        static void Rsqrt(const float* in, float* out)                                                                 \
        {                                                                                                              \
            Namespace::Store(out, Namespace::ReciprocalSqrt(Namespace::Load(in)));                                     \
        }                                                                                                              \
        static void Rcp(const float* in, float* out)                                                                   \
        {                                                                                                              \
            Namespace::Store(out, Namespace::Reciprocal(Namespace::Load(in)));                                         \
        }                                                                                                              \
        static void SinCos(const float* in, float* sine, float* cosine)                                                \
        {                                                                                                              \
            Namespace::FloatX4 s, c;                                                                                   \
            Namespace::FastSinCos(Namespace::Load(in), s, c);                                                          \
            Namespace::Store(sine, s);                                                                                 \
            Namespace::Store(cosine, c);                                                                               \
        }                                                                                                              \
        static void Estimates(const float* in, float* rcp, float* rsqrt)                                               \
        {                                                                                                              \
            Namespace::Store(rcp, Namespace::ReciprocalEstimate(Namespace::Load(in)));                                 \
            Namespace::Store(rsqrt, Namespace::ReciprocalSqrtEstimate(Namespace::Load(in)));                           \
        }                                                                                                              \
        static void Random(Rand4& rand, uint32_t* bits, float* values)                                                 \
        {                                                                                                              \
            const Namespace::UIntX4 w = Namespace::NextUInt(rand);                                                     \
            Namespace::StoreUInt(bits, w);                                                                             \
            Namespace::Store(values, Namespace::RandomWordToFloat(w));                                                 \
        }                                                                                                              \
        static void Xorshift(const uint32_t* x, const uint32_t* w, uint32_t* out)                                      \
        {                                                                                                              \
            using namespace Namespace;                                                                                 \
            const UIntX4 t = LoadUInt(x) ^ ShiftLeft<11>(LoadUInt(x));                                                 \
            const UIntX4 wv = LoadUInt(w);                                                                             \
            StoreUInt(out, wv ^ ShiftRight<19>(wv) ^ t ^ ShiftRight<8>(t));                                            \
        }                                                                                                              \
        static void MinMaxSelect(const float* a, const float* b, float* out)                                           \
        {                                                                                                              \
            using namespace Namespace;                                                                                 \
            const FloatX4 x = Load(a), y = Load(b);                                                                    \
            Store(out, Select(Less(x, y), Max(x, y) - Min(x, y), Abs(x) + Sqrt(Abs(y))));                              \
        }                                                                                                              \
    }

// Defined on every target, so the portable form is tested even where the kernels themselves run on
// SSE2.
VORUN_FLOATX4_TEST_BACKEND(PlainBackend, FloatX4Plain);
#if VORUN_FLOATX4_HAS_SSE2
// The struct and the longer type list share one condition, since the list could not name
// SSE2Backend where it is not defined.
VORUN_FLOATX4_TEST_BACKEND(SSE2Backend, FloatX4SSE2);
using Backends = ::testing::Types<PlainBackend, SSE2Backend>;
#else
using Backends = ::testing::Types<PlainBackend>;
#endif

// Empty because the backends' functions are static; the fixture only carries the type parameter.
template <typename Backend> class FloatX4Test : public ::testing::Test
{
};
TYPED_TEST_SUITE(FloatX4Test, Backends);

// Evenly spaced values with both ends included. count must be at least 2, since count - 1 is the
// divisor. Span(-3, 3, 4001) steps by 0.0015 and gives exactly 0 at index 2000: -3 + 6 × 2000 /
// 4000.
std::vector<float> Span(float from, float to, int count)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i)
        v.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(count - 1));
    return v;
}

// Runs f over inputs four at a time and checks each lane against reference within tolerance.
template <typename F, typename R>
void ExpectNear(const char* what, const std::vector<float>& inputs, F f, R reference, double tolerance, bool relative)
{
    // Only full groups of four are run, so a shorter tail is left out: 4001 inputs make 1000
    // groups and the last value is not checked.
    for (size_t i = 0; i + 4 <= inputs.size(); i += 4)
    {
        float out[4];
        f(&inputs[i], out);
        for (int lane = 0; lane < 4; ++lane)
        {
            // The reference receives the float that the lane received, widened to double, so
            // rounding of the input itself never counts as error.
            const double expected = reference(static_cast<double>(inputs[i + lane]));
            // A relative error divides by the expected value, which must then not be 0. Sine,
            // cosine and atan pass through 0 and are measured absolutely.
            const double error = std::fabs(out[lane] - expected) / (relative ? std::fabs(expected) : 1.0);
            // A NaN result fails too, as NaN compares false with the tolerance. The assertion
            // leaves this function only, so the calling test goes on to its next function.
            ASSERT_LE(error, tolerance) << what << " at " << inputs[i + lane];
        }
    }
}

TYPED_TEST(FloatX4Test, TranscendentalsWithinTolerance)
{
    // Three turns to either side of 0, so inputs must be reduced from several whole turns and from
    // both signs.
    const std::vector<float> turns = Span(-3.0f, 3.0f, 4001);
    ExpectNear(
        "cos", turns, TypeParam::Cos, [](double t) { return std::cos(kTwoPi * t); }, 2e-6, false);
    ExpectNear(
        "sin", turns, TypeParam::Sin, [](double t) { return std::sin(kTwoPi * t); }, 2e-6, false);
    // The wide range steps by 0.025 and the next one by 0.003, which samples the curved part
    // around 0 and ±1 more closely.
    ExpectNear(
        "atan", Span(-50.0f, 50.0f, 4001), TypeParam::Atan, [](double x) { return std::atan(x); }, 2e-6, false);
    ExpectNear(
        "atan near 0", Span(-1.5f, 1.5f, 1001), TypeParam::Atan, [](double x) { return std::atan(x); }, 2e-6, false);
    // The results run from about 1e6 down to 1e-6, hence the relative tolerance. Even spacing puts
    // the inputs 250 apart, so just the first lies below 250; RefinedEstimatesStayWithinAFewUlp
    // covers the small ones.
    const std::vector<float> positive = Span(1e-6f, 1e6f, 4001);
    ExpectNear(
        "rsqrt", positive, TypeParam::Rsqrt, [](double x) { return 1.0 / std::sqrt(x); }, 1e-6, true);
    ExpectNear(
        "rcp", positive, TypeParam::Rcp, [](double x) { return 1.0 / x; }, 1e-6, true);
}

TYPED_TEST(FloatX4Test, RandomDrawsAreBitExact)
{
    // With the last seed the lane offsets wrap around 32 bits: 0xFFFFFFF0 + 367 is 351, and the
    // lanes must still match.
    for (uint32_t seed : {0u, 12345u, 0xFFFFFFF0u})
    {
        Rand4 rand;
        Rand4::SetSeed(rand, seed);
        // The rule under test: lane k of a Rand4 seeded with s gives the sequence of a scalar Rand
        // seeded with s + 367 × k.
        Rand lanes[4] = {Rand(seed), Rand(seed + 367u), Rand(seed + 734u), Rand(seed + 1101u)};
        for (int draw = 0; draw < 100; ++draw)
        {
            uint32_t bits[4];
            float values[4];
            TypeParam::Random(rand, bits, values);
            for (int lane = 0; lane < 4; ++lane)
            {
                // Copied before Get advances the lane, so that GetFloat converts the very word
                // compared as bits. Calling both on the same generator would compare the float
                // with the following draw.
                Rand copy = lanes[lane];
                ASSERT_EQ(bits[lane], lanes[lane].Get()) << TypeParam::kName << " " << seed << " " << draw;
                ASSERT_EQ(values[lane], copy.GetFloat()) << TypeParam::kName << " " << seed << " " << draw;
                ASSERT_GE(values[lane], 0.0f);
                // The upper bound is inclusive: a draw of exactly 1 is accepted.
                ASSERT_LE(values[lane], 1.0f);
            }
        }
    }

    // The step written with the lane operations matches the generator's own.
    const uint32_t x[4] = {1u, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu};
    // Lane 1 shows why the right shifts must be logical: x = 0x80000000 loses its bit in the left
    // shift, so t = x, and with w = 0 the result is 0x80000000 ^ 0x00800000 = 0x80800000. A shift
    // that copied the sign would give 0x7F800000.
    const uint32_t w[4] = {0x12345678u, 0u, 0xFFFFFFFFu, 7u};
    uint32_t out[4];
    TypeParam::Xorshift(x, w, out);
    for (int lane = 0; lane < 4; ++lane)
    {
        const uint32_t t = x[lane] ^ (x[lane] << 11);
        EXPECT_EQ(out[lane], w[lane] ^ (w[lane] >> 19) ^ t ^ (t >> 8));
    }
}

TYPED_TEST(FloatX4Test, ComparisonsAndSelection)
{
    // The lanes hold a smaller, a greater, an equal and a negative zero operand, so Select has to
    // choose separately in each lane rather than once for the group.
    const float a[4] = {1.0f, -2.0f, 3.0f, -0.0f};
    const float b[4] = {2.0f, -3.0f, 3.0f, 4.0f};
    float out[4];
    TypeParam::MinMaxSelect(a, b, out);
    EXPECT_EQ(out[0], 1.0f);                   // 1 < 2: max − min
    EXPECT_EQ(out[1], 2.0f + std::sqrt(3.0f)); // |a| + sqrt |b|
    // 3 is not less than 3, so equal operands take the second choice.
    EXPECT_EQ(out[2], 3.0f + std::sqrt(3.0f));
    // -0 is less than 4, so this lane takes max − min: 4 − (−0) = 4.
    EXPECT_EQ(out[3], 4.0f);
}

TYPED_TEST(FloatX4Test, EstimatesAreTheEightBitDefinitions)
{
    // The expected values are the coarse estimates themselves, before any refinement, and are
    // compared exactly.
    struct EstimateCase
    {
        float input;
        float reciprocal;
        float reciprocalSqrt; // NaN where not checked
    };
    // NaN can mark a skipped value because no expected result in the table is NaN; those are
    // tested after the loop with isnan.
    const float unchecked = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Even powers of two are not inverted exactly. For 1 the first reciprocal table entry is 511,
    // which gives 511 / 512 = 0.998046875; for 2 the same entry with an exponent one lower gives
    // half of that.
    const EstimateCase cases[] = {
        {1.0f, 0.998046875f, 0.998046875f},
        {2.0f, 0.4990234375f, 0.705078125f},
        {25.0f, 0.0399169921875f, 0.19970703125f},
        {0.5f, 1.99609375f, unchecked},
        {3.0f, 0.3330078125f, unchecked},
        {0.0f, inf, inf},
        {-0.0f, -inf, -inf},
        {inf, 0.0f, 0.0f},
        {-4.0f, -0.24951171875f, unchecked},
    };
    for (const EstimateCase& c : cases)
    {
        // The input fills all four lanes, so reading lane 0 is enough for the case.
        const float in[4] = {c.input, c.input, c.input, c.input};
        float rcp[4], rsqrt[4];
        TypeParam::Estimates(in, rcp, rsqrt);
        EXPECT_EQ(rcp[0], c.reciprocal) << c.input;
        if (!std::isnan(c.reciprocalSqrt))
        {
            EXPECT_EQ(rsqrt[0], c.reciprocalSqrt) << c.input;
        }
    }
    // Negative numbers, negative infinity included, have no real square root and must give NaN; a
    // NaN input stays NaN in both estimates.
    const float negative[4] = {-1.0f, -inf, std::numeric_limits<float>::quiet_NaN(), 1e-40f};
    float rcp[4], rsqrt[4];
    TypeParam::Estimates(negative, rcp, rsqrt);
    EXPECT_TRUE(std::isnan(rsqrt[0]));
    EXPECT_TRUE(std::isnan(rsqrt[1]));
    EXPECT_TRUE(std::isnan(rsqrt[2]) && std::isnan(rcp[2]));
    // A denormal too small to invert overflows to infinity; its square root estimate is finite.
    EXPECT_EQ(rcp[3], inf);
    // 1 / sqrt(1e-40) is about 1e20. A backend that flushed the denormal to zero would return
    // infinity here.
    EXPECT_TRUE(std::isfinite(rsqrt[3]) && rsqrt[3] > 1e19f);
}

// Every exponent's fraction edges, four normal lanes at a time and beside each special value, as
// the scalar definition gives them: the table read by exponent parity and top fraction bits.
TYPED_TEST(FloatX4Test, ReciprocalSqrtEstimateIsTheDefinitionAtEveryExponent)
{
    // The values sit on both sides of the bits that select a table entry. An even exponent uses
    // the fraction from bit 15 up, so 0x7FFF and 0x8000 differ; an odd one uses it from bit 16 up,
    // so 0x8000 still shares the entry of 0 and 0x10000 is the first to move on.
    const uint32_t fractions[] = {0u, 1u, 0x7FFFu, 0x8000u, 0xFFFFu, 0x10000u, 0x3FFFFFu, 0x400000u, 0x7FFFFFu};
    // Both zeros, the smallest and largest denormal, both infinities, a NaN with a payload, and
    // -1.
    const uint32_t specials[] = {0u,          0x80000000u, 0x00000001u, 0x007FFFFFu,
                                 0x7F800000u, 0xFF800000u, 0x7FC00001u, 0xBF800000u};
    // Compares bits rather than floats, so a NaN must match the definition in sign and payload
    // too, and -0 differs from 0.
    const auto check = [](const uint32_t(&bits)[4])
    {
        float in[4], rcp[4], rsqrt[4];
        for (int lane = 0; lane < 4; ++lane)
            in[lane] = std::bit_cast<float>(bits[lane]);
        TypeParam::Estimates(in, rcp, rsqrt);
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_EQ(std::bit_cast<uint32_t>(rsqrt[lane]), FloatX4Estimates::ReciprocalSqrtEstimateBits(bits[lane]))
                << std::hex << bits[lane];
    };
    // 1 to 254 are the exponents of normal floats; 0 and 255 come in through the special values.
    for (uint32_t exponent = 1; exponent <= 254; ++exponent)
        for (uint32_t f = 0; f < std::size(fractions); ++f)
        {
            const uint32_t value = exponent << 23 | fractions[f];
            // The following exponent, with 254 wrapping to 1. The two always differ in parity, so
            // one group reads the table for even and for odd exponents at once.
            const uint32_t next = (exponent % 254 + 1) << 23 | fractions[(f + 1) % std::size(fractions)];
            // Flipping bit 15 or 16 changes a fraction bit near the table index's low end and
            // leaves the exponent alone, so all four lanes stay normal.
            check({value, next, value ^ 0x8000u, next ^ 0x10000u});
            const uint32_t special = specials[(exponent + f) % std::size(specials)];
            uint32_t mixed[4] = {value, next, value, next};
            // One special beside three normal lanes shows that handling it does not disturb its
            // neighbours. Exponent 1 with f = 0 puts 0x80000000 into lane 1.
            mixed[(exponent + f) % 4] = special;
            check(mixed);
        }
}

// How many float steps lie between value and exact once exact is rounded to float; 0 means the
// nearest float was hit. Bit patterns of floats of equal sign are ordered like their magnitudes,
// so their difference counts the steps: 0x3F800000 (1.0) and 0x3F800001 are 1 apart. Both must be
// finite and of the same sign. Widening to 64 bits keeps the subtraction from overflowing.
int64_t UlpDistance(float value, double exact)
{
    return std::llabs(static_cast<int64_t>(std::bit_cast<int32_t>(value)) -
                      static_cast<int64_t>(std::bit_cast<int32_t>(static_cast<float>(exact))));
}

TYPED_TEST(FloatX4Test, RefinedEstimatesStayWithinAFewUlp)
{
    // Logarithmically spaced over 1e-6 .. 1e6.
    std::vector<float> inputs;
    // The exponent runs from -6 to 6, giving each power of ten about 3333 inputs. 40000 is a
    // multiple of four, so the loop below drops none.
    for (int i = 0; i < 40000; ++i)
        inputs.push_back(static_cast<float>(std::pow(10.0, -6.0 + 12.0 * i / 39999.0)));
    // The worst distance is gathered over the whole range and tested once, so a failure reports
    // the largest error instead of the first one.
    int64_t worstRcp = 0, worstRsqrt = 0;
    for (size_t i = 0; i + 4 <= inputs.size(); i += 4)
    {
        float rcp[4], rsqrt[4];
        TypeParam::Rcp(&inputs[i], rcp);
        TypeParam::Rsqrt(&inputs[i], rsqrt);
        for (int lane = 0; lane < 4; ++lane)
        {
            const double x = inputs[i + lane];
            worstRcp = std::max(worstRcp, UlpDistance(rcp[lane], 1.0 / x));
            worstRsqrt = std::max(worstRsqrt, UlpDistance(rsqrt[lane], 1.0 / std::sqrt(x)));
        }
    }
    // The bounds are in float steps, so they are equally strict for small and large results.
    EXPECT_LE(worstRcp, 1);
    EXPECT_LE(worstRsqrt, 2);
}

TYPED_TEST(FloatX4Test, FastSinCosWithinToleranceUpTo50Radians)
{
    // FastSinCos takes radians, unlike Cos and Sin. 50 radians are almost eight turns, and the
    // step is 0.0025.
    const std::vector<float> angles = Span(-50.0f, 50.0f, 40001);
    double worst = 0.0;
    for (size_t i = 0; i + 4 <= angles.size(); i += 4)
    {
        float s[4], c[4];
        TypeParam::SinCos(&angles[i], s, c);
        for (int lane = 0; lane < 4; ++lane)
        {
            const double a = angles[i + lane];
            // The error is absolute because both functions pass through 0, where a relative error
            // would grow without bound.
            worst = std::max({worst, std::fabs(s[lane] - std::sin(a)), std::fabs(c[lane] - std::cos(a))});
        }
    }
    // Rounding angle × 1/(2π) to float adds an error that grows with the angle.
    EXPECT_LE(worst, 6.5e-6);

    // Whole, half and quarter turns are exact.
    const float turns[4] = {0.0f, 1.0f, 0.5f, 0.25f};
    float cosine[4], sine[4];
    TypeParam::Cos(turns, cosine);
    TypeParam::Sin(turns, sine);
    const float expectedCos[4] = {1.0f, 1.0f, -1.0f, 0.0f};
    const float expectedSin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(cosine[lane], expectedCos[lane]) << turns[lane];
        // Only the magnitude is compared here; the sign of the sine is covered by the tolerance
        // tests.
        EXPECT_EQ(std::fabs(sine[lane]), expectedSin[lane]) << turns[lane];
    }
}

#if VORUN_FLOATX4_HAS_SSE2
// The estimates are emulated, so the backends agree to the bit through every operation (NaN
// matching NaN: its sign is not carried alike).
TEST(FloatX4, BackendsAgreeBitForBit)
{
    // Unless both are NaN, the bits must match, so 0 against -0 fails and so does NaN against a
    // number. The message names the first input of the group, not that of the failing lane.
    const auto same = [](const float* a, const float* b, float input)
    {
        for (int lane = 0; lane < 4; ++lane)
            if (!(std::isnan(a[lane]) && std::isnan(b[lane])))
            {
                ASSERT_EQ(std::bit_cast<uint32_t>(a[lane]), std::bit_cast<uint32_t>(b[lane])) << input;
            }
    };
    // Cos and Sin read these as turns and Atan and the reciprocals as plain numbers, so one list
    // serves all five operations.
    std::vector<float> inputs = Span(-60.0f, 60.0f, 4001);
    // The two kinds of denormal differ: the reciprocal of 3e-39 still fits in a float, while that
    // of 1e-40 overflows to infinity.
    for (float x : {0.0f, -0.0f, 1e-40f, -1e-40f, 1e38f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN(), 3e-39f})
        inputs.push_back(x);
    // Fills the last group so that the loop reaches every special value: 4001 + 8 inputs are 4009,
    // and three ones make 4012.
    while (inputs.size() % 4 != 0)
        inputs.push_back(1.0f);
    using Op = void (*)(const float*, float*);
    // Both arrays must list the functions in the same order, and the loop's count of 5 must follow
    // their length, since entries are paired by index.
    const Op plainOps[] = {PlainBackend::Cos, PlainBackend::Sin, PlainBackend::Rcp, PlainBackend::Rsqrt,
                           PlainBackend::Atan};
    const Op sseOps[] = {SSE2Backend::Cos, SSE2Backend::Sin, SSE2Backend::Rcp, SSE2Backend::Rsqrt, SSE2Backend::Atan};
    for (size_t i = 0; i + 4 <= inputs.size(); i += 4)
    {
        float plain[4], sse2[4], plain2[4], sse22[4];
        for (size_t op = 0; op < 5; ++op)
        {
            plainOps[op](&inputs[i], plain);
            sseOps[op](&inputs[i], sse2);
            same(plain, sse2, inputs[i]);
        }
        // Called apart from the table because it has two outputs. Comparing the raw estimates as
        // well shows whether a mismatch begins there or in the refinement.
        PlainBackend::Estimates(&inputs[i], plain, plain2);
        SSE2Backend::Estimates(&inputs[i], sse2, sse22);
        same(plain, sse2, inputs[i]);
        same(plain2, sse22, inputs[i]);
    }
}
#endif
} // namespace

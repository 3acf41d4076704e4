#include "Modules/ParticleSystem/FloatX4.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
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
        static void Random(RandX4& rand, uint32_t* bits, float* values)                                                \
        {                                                                                                              \
            const Namespace::UIntX4 w = Namespace::NextUInt(rand);                                                     \
            Namespace::StoreUInt(bits, w);                                                                             \
            Namespace::Store(values, Namespace::RandomFloat(w));                                                       \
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

VORUN_FLOATX4_TEST_BACKEND(PlainBackend, FloatX4Plain);
#if VORUN_FLOATX4_HAS_SSE2
VORUN_FLOATX4_TEST_BACKEND(SSE2Backend, FloatX4SSE2);
using Backends = ::testing::Types<PlainBackend, SSE2Backend>;
#else
using Backends = ::testing::Types<PlainBackend>;
#endif

template <typename Backend> class FloatX4Test : public ::testing::Test
{
};
TYPED_TEST_SUITE(FloatX4Test, Backends);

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
    for (size_t i = 0; i + 4 <= inputs.size(); i += 4)
    {
        float out[4];
        f(&inputs[i], out);
        for (int lane = 0; lane < 4; ++lane)
        {
            const double expected = reference(static_cast<double>(inputs[i + lane]));
            const double error = std::fabs(out[lane] - expected) / (relative ? std::fabs(expected) : 1.0);
            ASSERT_LE(error, tolerance) << what << " at " << inputs[i + lane];
        }
    }
}

TYPED_TEST(FloatX4Test, TranscendentalsWithinTolerance)
{
    const std::vector<float> turns = Span(-3.0f, 3.0f, 4001);
    ExpectNear(
        "cos", turns, TypeParam::Cos, [](double t) { return std::cos(kTwoPi * t); }, 2e-6, false);
    ExpectNear(
        "sin", turns, TypeParam::Sin, [](double t) { return std::sin(kTwoPi * t); }, 2e-6, false);
    ExpectNear(
        "atan", Span(-50.0f, 50.0f, 4001), TypeParam::Atan, [](double x) { return std::atan(x); }, 2e-6, false);
    ExpectNear(
        "atan near 0", Span(-1.5f, 1.5f, 1001), TypeParam::Atan, [](double x) { return std::atan(x); }, 2e-6, false);
    const std::vector<float> positive = Span(1e-6f, 1e6f, 4001);
    ExpectNear(
        "rsqrt", positive, TypeParam::Rsqrt, [](double x) { return 1.0 / std::sqrt(x); }, 1e-6, true);
    ExpectNear(
        "rcp", positive, TypeParam::Rcp, [](double x) { return 1.0 / x; }, 1e-6, true);
}

TYPED_TEST(FloatX4Test, RandomDrawsAreBitExact)
{
    for (uint32_t seed : {0u, 12345u, 0xFFFFFFF0u})
    {
        RandX4 rand;
        RandX4::SetSeed(rand, seed);
        Rand lanes[4] = {Rand(seed), Rand(seed + 367u), Rand(seed + 734u), Rand(seed + 1101u)};
        for (int draw = 0; draw < 100; ++draw)
        {
            uint32_t bits[4];
            float values[4];
            TypeParam::Random(rand, bits, values);
            for (int lane = 0; lane < 4; ++lane)
            {
                Rand copy = lanes[lane];
                ASSERT_EQ(bits[lane], lanes[lane].Get()) << TypeParam::kName << " " << seed << " " << draw;
                ASSERT_EQ(values[lane], copy.GetFloat()) << TypeParam::kName << " " << seed << " " << draw;
                ASSERT_GE(values[lane], 0.0f);
                ASSERT_LE(values[lane], 1.0f);
            }
        }
    }

    // The step written with the lane operations matches the generator's own.
    const uint32_t x[4] = {1u, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu};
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
    const float a[4] = {1.0f, -2.0f, 3.0f, -0.0f};
    const float b[4] = {2.0f, -3.0f, 3.0f, 4.0f};
    float out[4];
    TypeParam::MinMaxSelect(a, b, out);
    EXPECT_EQ(out[0], 1.0f);                   // 1 < 2: max − min
    EXPECT_EQ(out[1], 2.0f + std::sqrt(3.0f)); // |a| + sqrt |b|
    EXPECT_EQ(out[2], 3.0f + std::sqrt(3.0f));
    EXPECT_EQ(out[3], 4.0f);
}

#if VORUN_FLOATX4_HAS_SSE2
// Without estimates in the chain the two backends agree to the bit.
TEST(FloatX4, BackendsAgreeBitForBit)
{
    const std::vector<float> turns = Span(-2.0f, 2.0f, 1001);
    for (size_t i = 0; i + 4 <= turns.size(); i += 4)
    {
        float plain[4], sse2[4];
        PlainBackend::Cos(&turns[i], plain);
        SSE2Backend::Cos(&turns[i], sse2);
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_EQ(plain[lane], sse2[lane]) << turns[i + lane];
        PlainBackend::Sin(&turns[i], plain);
        SSE2Backend::Sin(&turns[i], sse2);
        for (int lane = 0; lane < 4; ++lane)
            ASSERT_EQ(plain[lane], sse2[lane]) << turns[i + lane];
    }
}
#endif
} // namespace

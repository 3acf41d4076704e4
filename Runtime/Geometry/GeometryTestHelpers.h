/*
 * Gives the geometry tests readable vector output, a tolerance check per component and repeatable
 * pseudo-random input.
 */
#pragma once
// Shared by the geometry tests only.

#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

// Found by GoogleTest for failure messages.
inline void PrintTo(const Vector3f& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

inline std::string ToString(const Vector3f& v) { return testing::PrintToString(v); }

inline testing::AssertionResult VectorsNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    for (int i = 0; i < 3; ++i)
    {
        // The negated <= makes a NaN component fail rather than pass.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return testing::AssertionFailure()
                   << ToString(actual) << " is not within " << tolerance << " of " << ToString(expected);
    }
    return testing::AssertionSuccess();
}

// Still takes a streamed message after it, as EXPECT_TRUE does.
#define EXPECT_VECTOR_NEAR(actual, expected, tolerance) EXPECT_TRUE(VectorsNear((actual), (expected), (tolerance)))

// Deterministic values for sweeps over many inputs.
class TestRandom
{
  public:
    explicit TestRandom(uint32_t seed) : m_State(seed) {}
    float Range(float lo, float hi)
    {
        // Wraps modulo 2^32, so one seed gives one fixed sequence.
        m_State = m_State * 1664525u + 1013904223u;
        // Dropping the 8 low bits leaves a 24-bit number, which a float holds exactly; over 2^24
        // it is a fraction from 0 to just below 1.
        return lo + (hi - lo) * static_cast<float>(m_State >> 8) / 16777216.0f;
    }
    Vector3f Vector(float lo, float hi) { return Vector3f(Range(lo, hi), Range(lo, hi), Range(lo, hi)); }

  private:
    uint32_t m_State;
};

/*
 * Checks on a plain struct that registered accessors are found by name hash, that reads and writes
 * go to the right member, and that unknown names and out-of-range indices have no effect.
 */
#include "Runtime/Animation/GenericPropertyBinding.h"

#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct Animated
{
    // The two start values differ, so a read through the wrong index shows in the result.
    float a = 1.0f;
    float b = 2.0f;
};

uint32_t HashOf(const char* name) { return CRC32(name, std::strlen(name)); }

TEST(GenericPropertyBinding, PropertiesAreFoundByNameHashAndForwardToTheirAccessors)
{
    GenericPropertyBinding binding;
    EXPECT_EQ(binding.Register(
                  "m_A", nullptr, [](void* o) { return static_cast<Animated*>(o)->a; },
                  [](void* o, float v) { static_cast<Animated*>(o)->a = v; }, 0),
              3u);
    binding.Register(
        "m_Bee.x", nullptr, [](void* o) { return static_cast<Animated*>(o)->b; },
        [](void* o, float v) { static_cast<Animated*>(o)->b = v; }, 1);
    EXPECT_EQ(binding.GetPropertyCount(), 2u);
    EXPECT_EQ(binding.FindProperty(HashOf("m_A")), 0);
    Animated object;
    const int32_t b = binding.FindProperty(HashOf("m_Bee.x"));
    ASSERT_EQ(b, 1);
    EXPECT_EQ(binding.GetFloatValue(&object, b), 2.0f);
    binding.SetFloatValue(&object, b, 5.0f);
    EXPECT_EQ(object.b, 5.0f);
    EXPECT_EQ(binding.FindProperty(HashOf("m_C")), -1);
    // Out-of-range indices touch nothing.
    binding.SetFloatValue(&object, 7, 9.0f);
    EXPECT_EQ(binding.GetFloatValue(&object, -1), 0.0f);
    // The member a must still hold its initial 1: neither the write meant for b nor the
    // out-of-range one may reach it.
    EXPECT_EQ(object.a, 1.0f);
}
} // namespace

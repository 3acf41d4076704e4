/*
 * Checks how a probe's coefficients are addressed, laid out, compared and hashed, and how colours
 * and probes cross to native code. The probe tests work on the value alone, directly or boxed. The
 * last test registers small native functions that copy what they receive into globals or fill in
 * part of a result, then calls the public members and looks at what arrived.
 */
#include "Managed/EngineApi/core/CoreModuleLighting.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace CoreModuleLightingTests
{
using CoreModuleValueTests::Box;
using CoreModuleValueTests::BoxedEquals;
using CoreModuleValueTests::BoxedHash;
using CoreModuleValueTests::ThrownClass;
using Managed::VorunEngine::Color;
using Managed::VorunEngine::Light;
using Managed::VorunEngine::RenderSettings;
using Managed::VorunEngine::Rendering::SphericalHarmonicsL2;

// Gives each index its own value, from 0 to 13, so a shifted or swapped coefficient shows.
// Multiples of 0.5 are exact in a float, so exact comparison works.
SphericalHarmonicsL2 Ramp()
{
    SphericalHarmonicsL2 probe{};
    for (int32_t index = 0; index < 27; ++index)
        probe.coefficients[index] = 0.5f * float(index);
    return probe;
}

TEST(CoreModuleLightingTest, CoefficientsAreAddressedByTheCombinedIndexOnly)
{
    EnsureTestScriptingRuntime();
    // (2, 9) gives 27, one past the end. 477218589 x 9 is 4294967301, which is 5 more than 2^32,
    // so it wraps to index 5. INT32_MAX x 9 wraps to 2147483639 and stays out of range.
    const struct
    {
        int32_t rgb;
        int32_t coefficient;
        int32_t index; // -1: raises
    } cases[] = {{0, 0, 0},
                 {2, 8, 26},
                 {0, 9, 9},
                 {1, -1, 8},
                 {3, 0, -1},
                 {0, -1, -1},
                 {2, 9, -1},
                 // The index wraps as 32-bit managed arithmetic does, far channels included.
                 {INT32_MAX, 0, -1},
                 {INT32_MIN, 0, -1},
                 {0, INT32_MAX, -1},
                 {477218589, 0, 5}};
    for (const auto& test : cases)
    {
        // A fresh probe for each case, so a 7 found in it was written by that case.
        SphericalHarmonicsL2 probe{};
        const std::string raised = ThrownClass([&] { probe.set_Item(test.rgb, test.coefficient, 7.0f); });
        if (test.index < 0)
        {
            EXPECT_EQ(raised, "IndexOutOfRangeException") << test.rgb << ", " << test.coefficient;
            // An index of -1 marks a raise and must not reach the array access that follows.
            continue;
        }
        EXPECT_EQ(raised, "") << test.rgb << ", " << test.coefficient;
        EXPECT_EQ(probe.coefficients[test.index], 7.0f) << test.rgb << ", " << test.coefficient;
    }
}

TEST(CoreModuleLightingTest, TheProbeIsTwentySevenFloatsInIndexOrder)
{
    EnsureTestScriptingRuntime();
    TorvicClass* klass = TorvicClassOf<SphericalHarmonicsL2>();
    // 27 x 4 = 108 bytes after the header leaves no room for padding or a further field.
    EXPECT_EQ(klass->instanceSize, static_cast<int32_t>(kTorvicObjectHeaderSize + 27 * sizeof(float)));
    // Both ends of the first channel, the start of the second and the end of the last: the places
    // where a misplaced run of names would show.
    const struct
    {
        const char* name;
        int32_t index;
    } fields[] = {{"shr0", 0}, {"shr8", 8}, {"shg0", 9}, {"shb8", 26}};
    for (const auto& field : fields)
    {
        TorvicField* found = torvic_class_get_field_from_name(klass, field.name);
        ASSERT_NE(found, nullptr) << field.name;
        EXPECT_EQ(found->offset, static_cast<int32_t>(kTorvicObjectHeaderSize + 4 * field.index)) << field.name;
    }
}

TEST(CoreModuleLightingTest, EqualProbesHashAlikeAndNaNIsNeverEqual)
{
    EnsureTestScriptingRuntime();
    const SphericalHarmonicsL2 probe = Ramp();
    EXPECT_TRUE(BoxedEquals(probe, Box(Ramp())));
    EXPECT_EQ(BoxedHash(probe), BoxedHash(Ramp()));
    SphericalHarmonicsL2 other = Ramp();
    // Changes the last coefficient, 13 in the ramp, so a comparison that stops early would fail
    // here.
    other.coefficients[26] = 100.0f;
    EXPECT_FALSE(BoxedEquals(probe, Box(other)));
    EXPECT_FALSE(BoxedEquals(probe, Box(int32_t(0))));
    EXPECT_FALSE(BoxedEquals(probe, nullptr));
    SphericalHarmonicsL2 nan = Ramp();
    nan.coefficients[4] = std::numeric_limits<float>::quiet_NaN();
    // The same value is on both sides, so nothing but the NaN can make them unequal.
    EXPECT_FALSE(SphericalHarmonicsL2::op_Equality(nan, nan));
    // All zeros: 17 x 23^27 with 32-bit wrapping.
    uint32_t expected = 17;
    // 0.0f hashes to 0, so each round adds nothing and the multiplications alone remain.
    for (int index = 0; index < 27; ++index)
        expected *= 23u;
    EXPECT_EQ(BoxedHash(SphericalHarmonicsL2{}), static_cast<int32_t>(expected));
}

Color g_StoredColor{};
// Copies the colour, because the pointer refers to a parameter of set_color that ends with the
// call.
void StoreColor(Light*, Color* color) { g_StoredColor = *color; }
// Leaves green, blue and alpha alone, so they show what get_color's local held beforehand.
void ReadColorRedOnly(Light*, Color* color) { color->r = 0.25f; }
SphericalHarmonicsL2 g_StoredProbe{};
void StoreProbe(SphericalHarmonicsL2* probe) { g_StoredProbe = *probe; }

TEST(CoreModuleLightingTest, ValuesCrossByReferenceAndReturnThroughAZeroedLocal)
{
    EnsureTestScriptingRuntime();
    // Registered without the parameter list, although the callers ask with it; the lookup still
    // finds the function.
    torvic_add_internal_call("VorunEngine.Light::set_color_Injected", reinterpret_cast<const void*>(&StoreColor));
    torvic_add_internal_call("VorunEngine.Light::get_color_Injected", reinterpret_cast<const void*>(&ReadColorRedOnly));
    torvic_add_internal_call("VorunEngine.RenderSettings::set_ambientProbe_Injected",
                             reinterpret_cast<const void*>(&StoreProbe));
    auto* light = reinterpret_cast<Light*>(torvic_object_new(TorvicClassOf<Light>()));
    light->set_color(Color{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(g_StoredColor.b, 0.3f);
    {
        // Dirties 64 bytes of stack so that an uninitialised local in get_color would probably
        // read 9 and not happen to be 0. Volatile keeps the compiler from dropping the writes.
        volatile float stale[16];
        for (volatile float& value : stale)
            value = 9.0f;
    }
    const Color read = light->get_color();
    EXPECT_EQ(read.r, 0.25f);
    EXPECT_EQ(read.g, 0.0f);
    EXPECT_EQ(read.a, 0.0f);

    RenderSettings::set_ambientProbe(Ramp());
    const SphericalHarmonicsL2 ramp = Ramp();
    // Comparing bytes works because the record is nothing but floats, without padding.
    EXPECT_EQ(std::memcmp(&g_StoredProbe, &ramp, sizeof(SphericalHarmonicsL2)), 0);
    // This test registers nothing for set_intensity, so the call raises. It would stop doing so if
    // another test in the same process registered that name.
    EXPECT_EQ(ThrownClass([&] { light->set_intensity(1.0f); }), "MissingMethodException");
}
} // namespace CoreModuleLightingTests

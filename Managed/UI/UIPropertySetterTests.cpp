// The change-only setters: what counts as a change and that a writer's follow-up runs once.
#include "Managed/UI/UIPropertySetter.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace Managed;
using VorunEngine::Color;
using VorunEngine::UI::PropertySetter;

class PropertySetterTest : public testing::Test
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
};

TEST_F(PropertySetterTest, AColourStoresWhenAnyChannelDiffersByTheSmallestStep)
{
    const Color base{0.5f, 0.25f, 0.75f, 1.0f};
    const float up = std::nextafter(0.5f, 1.0f);
    const struct
    {
        const char* what;
        Color value;
        bool stores;
    } cases[] = {
        {"the same", base, false},
        {"red one step up", {up, 0.25f, 0.75f, 1.0f}, true},
        {"alpha one step down", {0.5f, 0.25f, 0.75f, std::nextafter(1.0f, 0.0f)}, true},
        {"blue far off", {0.5f, 0.25f, 0.0f, 1.0f}, true},
    };
    for (const auto& c : cases)
    {
        Color current = base;
        EXPECT_EQ(PropertySetter::SetColorValue(current, c.value), c.stores) << c.what;
        EXPECT_EQ(current.r, c.value.r) << c.what;
        EXPECT_EQ(current.a, c.value.a) << c.what;
        EXPECT_EQ(current.b, c.value.b) << c.what;
    }
}

TEST_F(PropertySetterTest, ValuesUseTheirTypesEqualityAndAWriterFollowsUpOncePerChange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float f = nan;
    EXPECT_FALSE(PropertySetter::SetValue(f, nan)) << "NaN equals NaN as System.Single does";
    EXPECT_TRUE(PropertySetter::SetValue(f, 1.0f));
    EXPECT_FALSE(PropertySetter::SetValue(f, 1.0f));
    bool b = false;
    EXPECT_FALSE(PropertySetter::SetValue(b, false));
    EXPECT_TRUE(PropertySetter::SetValue(b, true));
    EXPECT_TRUE(b);

    int32_t stored = 0;
    int32_t followUps = 0;
    auto write = [&](int32_t value)
    {
        if (PropertySetter::SetValue(stored, value))
            ++followUps;
    };
    write(3);
    write(3);
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(followUps, 1);
}

TEST_F(PropertySetterTest, ReferencesCompareByTheValuesEqualityAndTwoNullsAreNoChange)
{
    System::Object* current = nullptr;
    EXPECT_FALSE(PropertySetter::SetReference<System::Object>(current, nullptr));
    EXPECT_EQ(current, nullptr);

    TorvicString* hello = torvic_string_new_utf8("hello", 5);
    TorvicString* same = torvic_string_new_utf8("hello", 5);
    auto* first = reinterpret_cast<System::Object*>(hello);
    EXPECT_TRUE(PropertySetter::SetReference(current, first));
    EXPECT_FALSE(PropertySetter::SetReference(current, reinterpret_cast<System::Object*>(same)))
        << "an equal string is no change";
    EXPECT_EQ(current, first);
    EXPECT_TRUE(PropertySetter::SetReference<System::Object>(current, nullptr));
    EXPECT_EQ(current, nullptr);
}
} // namespace

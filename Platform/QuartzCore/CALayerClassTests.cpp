/*
 * Checks that the bundle opens for one exact path only and that name lookups return the same
 * objects as the direct accessors, with every lookup counted.
 */
#include "Platform/QuartzCore/CALayerClass.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(QuartzCoreFrameworkBundle, OpensOnlyByTheFrameworkPath)
{
    EXPECT_NE(QuartzCoreFrameworkBundle::bundleWithPath(kQuartzCoreFrameworkPath), nullptr);
    // Paths are compared as plain text, so even a trailing slash makes a different path.
    EXPECT_EQ(QuartzCoreFrameworkBundle::bundleWithPath("/System/Library/Frameworks/QuartzCore.framework/"), nullptr);
    EXPECT_EQ(QuartzCoreFrameworkBundle::bundleWithPath("/System/Library/Frameworks/Metal.framework"), nullptr);
    EXPECT_EQ(QuartzCoreFrameworkBundle::bundleWithPath(""), nullptr);
}

TEST(QuartzCoreFrameworkBundle, FindsItsLayerClassesByNameAndCountsEveryLookup)
{
    QuartzCoreFrameworkBundle* bundle = QuartzCoreFrameworkBundle::bundleWithPath(kQuartzCoreFrameworkPath);
    ASSERT_NE(bundle, nullptr);
    // The bundle and its counter live as long as the process, so other tests may have raised the
    // count already; only the difference is checked.
    const int64_t before = bundle->LookupCount();
    const CALayerClass* metal = bundle->classNamed("CAMetalLayer");
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(std::string(metal->name()), "CAMetalLayer");
    EXPECT_EQ(bundle->classNamed("CAMetalLayer"), metal);
    EXPECT_EQ(bundle->classNamed("CAEAGLLayer"), CAEAGLLayerClass());
    EXPECT_EQ(bundle->classNamed("CALayer"), CALayerBaseClass());
    EXPECT_EQ(bundle->classNamed("CAMetalLayerX"), nullptr);
    EXPECT_EQ(bundle->classNamed("cametallayer"), nullptr);
    // Four lookups that find a class and two that miss make six.
    EXPECT_EQ(bundle->LookupCount(), before + 6);
}
} // namespace

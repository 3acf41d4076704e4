/*
 * Checks the keyword rules and the soft filtering rule with tables of cases, each row holding the
 * inputs followed by the expected results. The keyword test runs set and then clear on a fresh
 * context per row. The filtering test changes the shared graphics caps and puts them back at the
 * end.
 */
#include "Runtime/Lighting/ShadowKeywords.h"

#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace
{
TEST(ShadowKeywords, OneKindOnAndSoftAndSplitSpheresByTheirRules)
{
    struct Case
    {
        int32_t lightType;
        int32_t shadowType;
        int32_t projection;
        bool screenSpace;
        bool softEnabled;
        int32_t kind;
        bool soft;
        bool splitSpheres;
    };
    // The first row is a directional light (1) with hard shadows (1) and stable fit (1): depth,
    // not soft, split spheres on. The row with shadow type 0 shows that split spheres need a
    // shadow, although the depth keyword is still set.
    const Case cases[] = {
        {1, 1, 1, false, true, kShaderKeywordShadowsDepth, false, true},
        {1, 1, 0, false, true, kShaderKeywordShadowsDepth, false, false},
        {1, 2, 1, true, true, kShaderKeywordShadowsScreen, true, true},
        {1, 2, 1, false, false, kShaderKeywordShadowsDepth, false, true},
        {1, 0, 1, false, true, kShaderKeywordShadowsDepth, false, false},
        {2, 2, 1, false, true, kShaderKeywordShadowsCube, true, false},
        {0, 1, 1, false, true, kShaderKeywordShadowsDepth, false, false},
    };
    for (const Case& c : cases)
    {
        ShaderPassContext context;
        // Two keywords are on beforehand: the single-cascade one must survive the call, and the
        // cube one must go off in the rows that expect another kind.
        context.keywords.Enable(kShaderKeywordShadowsSingleCascade);
        context.keywords.Enable(kShaderKeywordShadowsCube);
        SetShadowKeywords(context, c.lightType, c.shadowType, c.projection, c.screenSpace, c.softEnabled);
        for (const int32_t kind : {kShaderKeywordShadowsDepth, kShaderKeywordShadowsScreen, kShaderKeywordShadowsCube})
            EXPECT_EQ(context.keywords.IsEnabled(kind), kind == c.kind) << c.lightType << " " << kind;
        EXPECT_EQ(context.keywords.IsEnabled(kShaderKeywordShadowsSoft), c.soft) << c.lightType << " " << c.shadowType;
        EXPECT_EQ(context.keywords.IsEnabled(kShaderKeywordShadowsSplitSpheres), c.splitSpheres)
            << c.lightType << " " << c.shadowType << " " << c.projection;
        EXPECT_TRUE(context.keywords.IsEnabled(kShaderKeywordShadowsSingleCascade)) << "kept";
        ClearShadowKeywords(context);
        // The whole set must be empty, so this also proves that clearing removes the
        // single-cascade keyword, which setting kept.
        EXPECT_TRUE(context.keywords.IsEmpty());
    }
}

TEST(ShadowKeywords, SoftFilteringNeedsBothBuildFlagsSoftQualityDistanceAndAnUnrestrictedDevice)
{
    struct Case
    {
        bool buildShadows;
        bool buildSoftShadows;
        int32_t qualityShadows;
        float distance;
        bool hardOnlyDevice;
        bool enabled;
    };
    // The first row meets every condition, and each later row changes one input of it, so a
    // failure points at a single condition.
    const Case cases[] = {
        {true, true, 2, 50.0f, false, true},   {false, true, 2, 50.0f, false, false},
        {true, false, 2, 50.0f, false, false}, {true, true, 1, 50.0f, false, false},
        {true, true, 0, 50.0f, false, false},  {true, true, 2, 0.0f, false, false},
        {true, true, 2, -1.0f, false, false},  {true, true, 2, 50.0f, true, false},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps object is shared with other tests, so the flag that the loop overwrites is restored
    // below.
    const bool saved = caps.hasHardShadowsOnly;
    for (const Case& c : cases)
    {
        caps.hasHardShadowsOnly = c.hardOnlyDevice;
        EXPECT_EQ(IsSoftShadowFilteringEnabled(c.buildShadows, c.buildSoftShadows, c.qualityShadows, c.distance),
                  c.enabled)
            << c.buildShadows << c.buildSoftShadows << " " << c.qualityShadows << " " << c.distance << " "
            << c.hardOnlyDevice;
    }
    caps.hasHardShadowsOnly = saved;
}
} // namespace

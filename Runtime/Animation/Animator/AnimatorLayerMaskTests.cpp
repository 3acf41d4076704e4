// A second layer of the written walker that plays Walk over Idle: its mask decides which of
// Hero's transforms it takes over.
#include "Runtime/Animation/Animator/AnimatorWrittenHeroFixture.h"
#include "Runtime/Animation/Animator/VintralAnimation.h"
#include "Runtime/Director/Core/PlayableGraph.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
float Flat(float v0, float v1, float length, float t)
{
    const float u = t / length;
    return v0 + (v1 - v0) * (3.0f * u * u - 2.0f * u * u * u);
}

struct MaskCase
{
    const char* name;
    // The layer's "mask" entry, or empty for none.
    const char* mask;
    bool hipsFromUpperLayer;
};

class AnimatorLayerMaskTest : public WrittenHeroTest, public testing::WithParamInterface<MaskCase>
{
  protected:
    void SetUp() override
    {
        WrittenHeroTest::SetUp();
        InitializeAnimationModule();
    }
    void TearDown() override
    {
        WrittenHeroTest::TearDown();
        CleanupAnimationModule();
    }
    std::string Bundle() const override
    {
        std::string bundle = kWalkerBundle;
        const std::string baseLayerEnd = R"("mode": "if"}]}]}]})";
        const std::string upper = std::string(R"(, {"name": "Upper", )") + GetParam().mask +
                                  R"("states": [{"name": "Walking", "clip": 1, "loop": true}]})";
        bundle.insert(bundle.find(baseLayerEnd) + baseLayerEnd.size(), upper);
        return bundle;
    }
};

TEST_P(AnimatorLayerMaskTest, TheUpperLayerOverridesOnlyWhatItsMaskLetsThrough)
{
    Animator& animator = MakeHero();
    for (int frame = 0; frame < 5; ++frame)
        animator.GetGraphHandle().Resolve()->EvaluateNow(0.1);
    // At 0.5 s: Walk moves Hips along x from 0 to 4 over 2 s at height 1, Idle lifts it from 1 to
    // 2 over 1 s.
    const Vector3f walk(Flat(0.0f, 4.0f, 2.0f, 0.5f), 1.0f, 0.0f);
    const Vector3f idle(0.0f, Flat(1.0f, 2.0f, 1.0f, 0.5f), 0.0f);
    const Vector3f expected = GetParam().hipsFromUpperLayer ? walk : idle;
    const Vector3f hipsAt = hips->GetLocalPosition();
    EXPECT_NEAR(hipsAt.x, expected.x, 1e-4f);
    EXPECT_NEAR(hipsAt.y, expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Masks, AnimatorLayerMaskTest,
                         testing::Values(MaskCase{"NoMask", "", true},
                                         MaskCase{"HipsInMask", R"("mask": ["Hips"], )", true},
                                         MaskCase{"OnlySpineInMask", R"("mask": ["Hips/Spine"], )", false}),
                         [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });
} // namespace

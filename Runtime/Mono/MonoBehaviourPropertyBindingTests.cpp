#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"

#include <gtest/gtest.h>

namespace MonoBehaviourPropertyBindingTests
{
// Keeps the one binding handed to it.
class RecordingAnimation : public IAnimation
{
  public:
    void RegisterBindingInterface(const RuntimeType* type, int32_t bindingKind, IAnimationBinding* binding) override
    {
        registeredType = type;
        registeredKind = bindingKind;
        this->binding = binding;
    }
    void UnregisterBinding(const RuntimeType*, int32_t) override { binding = nullptr; }
    bool MapBoneHashesToSkeletonIndices(Vorun::Component*, const uint32_t*, int32_t, int16_t*) override
    {
        return false;
    }
    JobFence* GetAnimatorJobFence(Vorun::Component*) override { return nullptr; }

    const RuntimeType* registeredType = nullptr;
    int32_t registeredKind = -1;
    IAnimationBinding* binding = nullptr;
};

class MonoBehaviourPropertyBindingTest : public MonoBehaviourTest
{
  protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        SetIAnimation(&m_Animation);
        RegisterMonoBehaviourPropertyBinding();
    }
    void TearDown() override
    {
        UnregisterMonoBehaviourPropertyBinding();
        SetIAnimation(nullptr);
        MonoBehaviourTest::TearDown();
    }

    RecordingAnimation m_Animation;
};

TEST_F(MonoBehaviourPropertyBindingTest, OnlyTheEnabledFlagOfANumberCurveIsBoundUnderKind24)
{
    ASSERT_NE(m_Animation.binding, nullptr);
    const IAnimationBinding& binding = *m_Animation.binding;
    EXPECT_EQ(m_Animation.registeredType, MonoBehaviour::GetClassType());
    EXPECT_EQ(m_Animation.registeredKind, 24);
    GenericBinding generated;
    EXPECT_TRUE(binding.GenerateBinding(EngineString("m_Enabled"), false, generated));
    EXPECT_FALSE(binding.GenerateBinding(EngineString("m_Enabled"), true, generated));
    for (const char* other : {"m_Name", "m_Script", "health", "m_Enabled.x", ""})
        EXPECT_FALSE(binding.GenerateBinding(EngineString(other), false, generated)) << other;
    uint32_t boundIndex = 0;
    EXPECT_EQ(binding.BindValue(nullptr, generated, boundIndex), &BuiltinType::Bool);
    EXPECT_EQ(binding.GetPPtrValue(BoundCurve{}), 0);
    EXPECT_TRUE(binding.SerializedPropertyPathToCurveAttribute(nullptr, "m_Enabled").empty());
    EXPECT_TRUE(binding.CurveAttributeToSerializedPropertyPath(BoundCurve{}).empty());
}

TEST_F(MonoBehaviourPropertyBindingTest, AnimatedValuesOffZeroByMoreThanAThousandthEnable)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    const IAnimationBinding& binding = *m_Animation.binding;
    const BoundCurve bound{&behaviour, 0};
    const struct
    {
        float value;
        bool enables;
    } cases[] = {{0.0005f, false},  {0.5f, true}, {0.0f, false},   {-0.5f, true},
                 {-0.0005f, false}, {1.0f, true}, {0.001f, false}, {0.0011f, true}};
    for (const auto& c : cases)
    {
        binding.SetFloatValue(bound, c.value);
        EXPECT_EQ(behaviour.GetEnabled(), c.enables) << c.value;
        EXPECT_EQ(binding.GetFloatValue(bound), c.enables ? 1.0f : 0.0f) << c.value;
    }
}

TEST_F(MonoBehaviourPropertyBindingTest, AnimatingTheFlagOffSendsOnDisableAndLeavesTheUpdateList)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    RunFrame();
    ScriptCalls().clear();
    m_Animation.binding->SetFloatValue(BoundCurve{&behaviour, 0}, 0.0005f);
    RunFrame();
    EXPECT_EQ(ScriptCalls(), std::vector<std::string>{"OnDisable"});
}
} // namespace MonoBehaviourPropertyBindingTests

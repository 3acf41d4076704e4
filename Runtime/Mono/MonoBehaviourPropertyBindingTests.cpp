#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Mono/MonoBehaviourTestFixture.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
uint32_t HashOf(const char* name) { return CRC32(name, std::strlen(name)); }

// Keeps the one binding handed to it.
class RecordingAnimation : public IAnimation
{
  public:
    void RegisterBinding(const RuntimeType* type, int32_t bindingKind, IAnimationBinding* binding) override
    {
        registeredType = type;
        registeredKind = bindingKind;
        this->binding = binding;
    }
    void UnregisterBinding(const RuntimeType*, int32_t) override { binding = nullptr; }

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

TEST_F(MonoBehaviourPropertyBindingTest, OnlyTheEnabledFlagIsBoundUnderKind24)
{
    ASSERT_NE(m_Animation.binding, nullptr);
    EXPECT_EQ(m_Animation.registeredType, MonoBehaviour::GetClassType());
    EXPECT_EQ(m_Animation.registeredKind, 24);
    EXPECT_EQ(m_Animation.binding->GetPropertyCount(), 1u);
    EXPECT_EQ(m_Animation.binding->FindProperty(HashOf("m_Enabled")), 0);
    for (const char* other : {"m_Name", "m_Script", "health", "m_Enabled.x"})
        EXPECT_EQ(m_Animation.binding->FindProperty(HashOf(other)), -1) << other;
}

TEST_F(MonoBehaviourPropertyBindingTest, AnimatedValuesOffZeroByMoreThanAThousandthEnable)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    const IAnimationBinding& binding = *m_Animation.binding;
    const int32_t enabled = binding.FindProperty(HashOf("m_Enabled"));
    const struct
    {
        float value;
        bool enables;
    } cases[] = {{0.0005f, false},  {0.5f, true}, {0.0f, false},   {-0.5f, true},
                 {-0.0005f, false}, {1.0f, true}, {0.001f, false}, {0.0011f, true}};
    for (const auto& c : cases)
    {
        binding.SetFloatValue(&behaviour, enabled, c.value);
        EXPECT_EQ(behaviour.GetEnabled(), c.enables) << c.value;
        EXPECT_EQ(binding.GetFloatValue(&behaviour, enabled), c.enables ? 1.0f : 0.0f) << c.value;
    }
}

TEST_F(MonoBehaviourPropertyBindingTest, AnimatingTheFlagOffSendsOnDisableAndLeavesTheUpdateList)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    RunFrame();
    ScriptCalls().clear();
    m_Animation.binding->SetFloatValue(&behaviour, 0, 0.0005f);
    RunFrame();
    EXPECT_EQ(ScriptCalls(), std::vector<std::string>{"OnDisable"});
}
} // namespace

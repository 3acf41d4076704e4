#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/CRC32.h"

#include <cstring>

namespace
{
constexpr const char kEnabledProperty[] = "m_Enabled";
constexpr float kEnabledThreshold = 0.001f;

MonoBehaviourPropertyBinding* g_Binding = nullptr;
} // namespace

int32_t MonoBehaviourPropertyBinding::FindProperty(uint32_t nameHash) const
{
    const uint32_t enabledHash = CRC32End(CRC32Update(CRC32Begin(), kEnabledProperty, std::strlen(kEnabledProperty)));
    return nameHash == enabledHash ? 0 : -1;
}

float MonoBehaviourPropertyBinding::GetFloatValue(void* object, int32_t) const
{
    return static_cast<MonoBehaviour*>(object)->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(void* object, int32_t, float value) const
{
    static_cast<MonoBehaviour*>(object)->SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
}

void RegisterMonoBehaviourPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || g_Binding != nullptr)
        return;
    g_Binding = new MonoBehaviourPropertyBinding;
    animation->RegisterBinding(MonoBehaviour::GetClassType(), kMonoBehaviourBindingKind, g_Binding);
}

void UnregisterMonoBehaviourPropertyBinding()
{
    if (g_Binding == nullptr)
        return;
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterBinding(MonoBehaviour::GetClassType(), kMonoBehaviourBindingKind);
    delete g_Binding;
    g_Binding = nullptr;
}

#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <cstring>

namespace
{
constexpr const char kEnabledProperty[] = "m_Enabled";
constexpr float kEnabledThreshold = 0.001f;

MonoBehaviourPropertyBinding* g_Binding = nullptr;

MonoBehaviour& BoundBehaviour(const BoundCurve& bound) { return *static_cast<MonoBehaviour*>(bound.targetObject); }
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return BoundBehaviour(bound).GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    BoundBehaviour(bound).SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const EngineString& attribute, bool isPPtrCurve,
                                                   GenericBinding&) const
{
    return !isPPtrCurve && std::strcmp(attribute.c_str(), kEnabledProperty) == 0;
}

const RuntimeType* MonoBehaviourPropertyBinding::BindValue(void*, const GenericBinding&, uint32_t&) const
{
    return &BuiltinType::Bool;
}

void RegisterMonoBehaviourPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || g_Binding != nullptr)
        return;
    g_Binding = VORUN_NEW(MonoBehaviourPropertyBinding, kMemAnimation)();
    animation->RegisterBindingInterface(MonoBehaviour::GetClassType(), kMonoBehaviourBindingKind, g_Binding);
}

void UnregisterMonoBehaviourPropertyBinding()
{
    if (g_Binding == nullptr)
        return;
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterBinding(MonoBehaviour::GetClassType(), kMonoBehaviourBindingKind);
    VORUN_DELETE(g_Binding, kMemAnimation);
}

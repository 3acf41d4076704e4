#include "Runtime/Animation/Animator/AnimationModule.h"

#include "Runtime/Animation/Animator/VintralAnimation.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

namespace
{
// The module's class pairs are not listed yet; the record still tells the module apart.
constexpr ModuleClassPairTable g_AnimationModuleClassPairs{nullptr, 0};
} // namespace

void RegisterAnimationModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&g_AnimationModuleClassPairs);
    registry.initialize.Register(&InitializeAnimationModule);
    registry.cleanup.Register(&CleanupAnimationModule);
}

#pragma once
// The assembly file name of the animation module's declarations.
namespace Managed::VorunEngine
{
inline constexpr char kAnimationModuleAssembly[] = "VorunEngine.AnimationModule.dll";
} // namespace Managed::VorunEngine

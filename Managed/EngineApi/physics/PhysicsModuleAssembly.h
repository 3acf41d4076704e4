#pragma once
// The assembly file names of the physics, 2D physics and particle-system modules' declarations.
namespace Managed::VorunEngine
{
inline constexpr char kPhysicsModuleAssembly[] = "VorunEngine.PhysicsModule.dll";
inline constexpr char kPhysics2DModuleAssembly[] = "VorunEngine.Physics2DModule.dll";
inline constexpr char kParticleSystemModuleAssembly[] = "VorunEngine.ParticleSystemModule.dll";
} // namespace Managed::VorunEngine

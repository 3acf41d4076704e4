#pragma once
// The assembly file name of the audio module's declarations.
namespace Managed::VorunEngine
{
inline constexpr char kAudioModuleAssembly[] = "VorunEngine.AudioModule.dll";
} // namespace Managed::VorunEngine

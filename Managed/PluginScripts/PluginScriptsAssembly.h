#pragma once
// The plug-in scripts' assembly "PluginScripts.dll".
namespace Managed
{
inline constexpr char kPluginScriptsAssembly[] = "PluginScripts.dll";
} // namespace Managed

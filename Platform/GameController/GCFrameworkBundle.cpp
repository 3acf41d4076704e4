/*
 * Opens the framework in steps that depend on each other: find the bundle by path, load it, then
 * ask for a class. A process-wide switch makes the first two fail.
 */
#include "Platform/GameController/GCFrameworkBundle.h"

namespace
{
bool g_Installed = true;
} // namespace

std::unique_ptr<GCFrameworkBundle> GCFrameworkBundle::BundleWithPath(const std::string& path)
{
    if (!g_Installed || path != kGameControllerFrameworkPath)
        return nullptr;
    return std::unique_ptr<GCFrameworkBundle>(new GCFrameworkBundle());
}

bool GCFrameworkBundle::Load()
{
    // Read again, since the framework can be removed after the bundle was handed out. A loaded
    // bundle stays loaded until the next call.
    m_Loaded = g_Installed;
    return m_Loaded;
}

bool GCFrameworkBundle::HasClassNamed(const std::string& name) const { return m_Loaded && name == "GCController"; }

void GCFrameworkBundle::SetInstalledForTesting(bool installed) { g_Installed = installed; }

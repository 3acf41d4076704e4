#include "Platform/AdSupport/ASFrameworkBundle.h"

namespace
{
bool g_Installed = true;
} // namespace

std::unique_ptr<ASFrameworkBundle> ASFrameworkBundle::BundleWithPath(const std::string& path)
{
    if (!g_Installed || path != kAdSupportFrameworkPath)
        return nullptr;
    return std::unique_ptr<ASFrameworkBundle>(new ASFrameworkBundle());
}

bool ASFrameworkBundle::Load()
{
    m_Loaded = g_Installed;
    return m_Loaded;
}

bool ASFrameworkBundle::HasClassNamed(const std::string& name) const
{
    return m_Loaded && name == "ASIdentifierManager";
}

void ASFrameworkBundle::SetInstalledForTesting(bool installed) { g_Installed = installed; }

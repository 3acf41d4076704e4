#include "Modules/VorunConnect/ConnectServiceSettings.h"

#include "Modules/VorunConnect/VorunConnectSettings.h"

void VorunPurchasingSettings::Reset()
{
    BaseConnectSettings::Reset();
    m_TestMode = false;
}

void VorunPurchasingSettings::SetEnabled(bool value)
{
    m_Enabled = value;
    if (m_Enabled && m_Owner != nullptr && !m_Owner->GetAnalyticsSettings().IsEnabled())
        m_Owner->GetAnalyticsSettings().SetEnabled(true);
}

void VorunAnalyticsSettings::Reset()
{
    BaseConnectSettings::Reset();
    m_InitializeOnStartup = true;
    m_TestMode = false;
}

void VorunAnalyticsSettings::SetEnabled(bool value)
{
    m_Enabled = value;
    if (!m_Enabled && m_Owner != nullptr && m_Owner->GetPurchasingSettings().IsEnabled())
        m_Owner->GetPurchasingSettings().SetEnabled(false);
}

void VorunAdsSettings::Reset()
{
    BaseConnectSettings::Reset();
    m_InitializeOnStartup = true;
    m_TestMode = false;
    m_GameId.clear();
}

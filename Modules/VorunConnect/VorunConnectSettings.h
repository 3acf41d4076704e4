#pragma once
// The connect services' project settings (context slot 21), loaded from the global game managers
// file: the analytics test switches and one settings object per connected service. The connect
// client reads them when it initialises. Main thread.
#include "Modules/VorunConnect/ConnectServiceSettings.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <array>
#include <cstdint>

class TypeRegistry;

class VorunConnectSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(VorunConnectSettings)
  public:
    static constexpr PersistentTypeID kClassID = 310;
    static constexpr size_t kServiceCount = 5;

    VorunConnectSettings(MemLabelId label, ObjectCreationMode mode);
    // Tells every service settings object before they go.
    ~VorunConnectSettings() override;
    DECLARE_TRANSFER_FIELDS();

    // Enabled, test mode and test init mode become false, false and 0; every service's settings
    // are reset.
    void Reset() override;

    // The serialized fields, in file order.
    template <typename Transfer> void TransferSettings(Transfer& transfer);

    CrashReportingSettings& GetCrashReportingSettings() { return m_CrashReportingSettings; }
    VorunPurchasingSettings& GetPurchasingSettings() { return m_PurchasingSettings; }
    VorunAnalyticsSettings& GetAnalyticsSettings() { return m_AnalyticsSettings; }
    VorunAdsSettings& GetAdsSettings() { return m_AdsSettings; }
    PerformanceReportingSettings& GetPerformanceReportingSettings() { return m_PerformanceReportingSettings; }
    // Crash reporting, purchasing, analytics, ads, performance reporting.
    const std::array<BaseConnectSettings*, kServiceCount>& GetServiceSettings() const { return m_ServiceSettings; }

    bool m_Enabled = false;
    bool m_TestMode = false;
    EngineString m_TestEventUrl;
    EngineString m_TestConfigUrl;
    int32_t m_TestInitMode = 0;

  private:
    CrashReportingSettings m_CrashReportingSettings;
    VorunPurchasingSettings m_PurchasingSettings;
    VorunAnalyticsSettings m_AnalyticsSettings;
    VorunAdsSettings m_AdsSettings;
    PerformanceReportingSettings m_PerformanceReportingSettings;
    std::array<BaseConnectSettings*, kServiceCount> m_ServiceSettings;
};

// Null while the context holds no settings.
VorunConnectSettings* GetVorunConnectSettingsPtr();
void RegisterVorunConnectClasses(TypeRegistry& registry);

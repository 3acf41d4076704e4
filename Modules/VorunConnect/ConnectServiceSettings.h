#pragma once
// The per-service settings carried by VorunConnectSettings: crash reporting, purchasing,
// analytics, ads and performance reporting. Each is serialized as one node named after its class.
// Analytics and purchasing are coupled: purchasing needs analytics. Main thread.
#include "Runtime/Utilities/EngineString.h"

class VorunConnectSettings;

class BaseConnectSettings
{
  public:
    BaseConnectSettings() = default;
    BaseConnectSettings(const BaseConnectSettings&) = delete;
    BaseConnectSettings& operator=(const BaseConnectSettings&) = delete;
    virtual ~BaseConnectSettings() = default;

    virtual void SetOwner(VorunConnectSettings* owner) { m_Owner = owner; }
    virtual void Reset() { m_Enabled = false; }
    // The owning manager is being destroyed; nothing to release in these classes.
    virtual void OnOwnerDestroyed() {}
    virtual void SetEnabled(bool value) { m_Enabled = value; }
    // Stores the value without the coupling rules.
    virtual void SetEnabledFlag(bool value) { m_Enabled = value; }

    bool IsEnabled() const { return m_Enabled; }
    VorunConnectSettings* GetOwner() const { return m_Owner; }

  protected:
    VorunConnectSettings* m_Owner = nullptr;
    bool m_Enabled = false;
};

class CrashReportingSettings : public BaseConnectSettings
{
  public:
    static const char* GetTypeString() { return "CrashReportingSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_EventUrl", m_EventUrl);
        transfer.Align();
        transfer.Transfer("m_NativeEventUrl", m_NativeEventUrl);
        transfer.Align();
        transfer.Transfer("m_Enabled", m_Enabled);
        transfer.Align();
    }

    EngineString m_EventUrl;
    EngineString m_NativeEventUrl;
};

class VorunPurchasingSettings : public BaseConnectSettings
{
  public:
    static const char* GetTypeString() { return "VorunPurchasingSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_Enabled", m_Enabled);
        transfer.Transfer("m_TestMode", m_TestMode);
        transfer.Align();
    }

    void Reset() override;
    // Enabling purchasing enables analytics.
    void SetEnabled(bool value) override;

    bool m_TestMode = false;
};

class VorunAnalyticsSettings : public BaseConnectSettings
{
  public:
    static const char* GetTypeString() { return "VorunAnalyticsSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_Enabled", m_Enabled);
        transfer.Transfer("m_InitializeOnStartup", m_InitializeOnStartup);
        transfer.Transfer("m_TestMode", m_TestMode);
        transfer.Align();
        transfer.Transfer("m_TestEventUrl", m_TestEventUrl);
        transfer.Align();
        transfer.Transfer("m_TestConfigUrl", m_TestConfigUrl);
        transfer.Align();
        transfer.Align();
    }

    void Reset() override;
    // Disabling analytics disables purchasing.
    void SetEnabled(bool value) override;

    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    EngineString m_TestEventUrl;
    EngineString m_TestConfigUrl;
};

class VorunAdsSettings : public BaseConnectSettings
{
  public:
    static const char* GetTypeString() { return "VorunAdsSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_Enabled", m_Enabled);
        transfer.Transfer("m_InitializeOnStartup", m_InitializeOnStartup);
        transfer.Transfer("m_TestMode", m_TestMode);
        transfer.Align();
        transfer.Transfer("m_GameId", m_GameId);
        transfer.Align();
    }

    void Reset() override;

    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    EngineString m_GameId;
};

class PerformanceReportingSettings : public BaseConnectSettings
{
  public:
    static const char* GetTypeString() { return "PerformanceReportingSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("m_Enabled", m_Enabled);
        transfer.Align();
    }
};

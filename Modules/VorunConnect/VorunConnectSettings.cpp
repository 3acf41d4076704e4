/*
 * Stores, loads and resets the connect services' project settings. A transfer enters through the
 * registered layout function, which forwards to TransferSettings; that walks the object's own
 * fields and then the five service objects in file order. The constructor makes the settings the
 * owner of each service object, and the destructor tells them when that owner goes.
 */
#include "Modules/VorunConnect/VorunConnectSettings.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/ByteSwap.h"

#include <type_traits>

namespace
{
template <typename Transfer> void TransferVorunConnectSettingsLayout(VorunConnectSettings& settings, Transfer& transfer)
{
    settings.TransferSettings(transfer);
}
} // namespace

IMPLEMENT_OBJECT_CLASS(VorunConnectSettings, GlobalGameManager, "VorunConnect", VorunConnectSettings::kClassID,
                       kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(VorunConnectSettings, GlobalGameManager, TransferVorunConnectSettingsLayout)

void RegisterVorunConnectClasses(TypeRegistry& registry) { REGISTER_CLASS(VorunConnectSettings); }

VorunConnectSettings* GetVorunConnectSettingsPtr()
{
    // The cast is unchecked, so the slot must hold a VorunConnectSettings or null.
    return static_cast<VorunConnectSettings*>(GetManagerFromContext(kVorunConnectSettings));
}

template <typename Transfer> void VorunConnectSettings::TransferSettings(Transfer& transfer)
{
    // The order of these calls is the file layout. The two booleans share one aligned group: two
    // bytes, then padding. An Align between them would move every later field.
    transfer.Transfer("m_Enabled", m_Enabled);
    transfer.Transfer("m_TestMode", m_TestMode);
    transfer.Align();
    transfer.Transfer("m_TestEventUrl", m_TestEventUrl);
    transfer.Align();
    transfer.Transfer("m_TestConfigUrl", m_TestConfigUrl);
    transfer.Align();
    // The read by name leaves this field in the stored byte order.
    if (transfer.Transfer("m_TestInitMode", m_TestInitMode))
    {
        // Needed only for the type tree read. With swapped data a stored 2 arrives as 0x02000000
        // and is turned back into 2. The enclosing condition matters as well: a field absent from
        // the data keeps its value in native order, and swapping that would corrupt it.
        if constexpr (std::is_same_v<Transfer, TypeTreeCheckedRead>)
        {
            if (transfer.SwapsEndian())
                m_TestInitMode = SwapBytes(m_TestInitMode);
        }
    }
    transfer.Align();
    transfer.Transfer("CrashReportingSettings", m_CrashReportingSettings);
    transfer.Transfer("VorunPurchasingSettings", m_PurchasingSettings);
    transfer.Transfer("VorunAnalyticsSettings", m_AnalyticsSettings);
    transfer.Transfer("VorunAdsSettings", m_AdsSettings);
    transfer.Transfer("PerformanceReportingSettings", m_PerformanceReportingSettings);
}

// The array holds addresses of this object's own members, so the pointers are good only while the
// object stays where it was built.
VorunConnectSettings::VorunConnectSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_ServiceSettings{&m_CrashReportingSettings, &m_PurchasingSettings,
                                                        &m_AnalyticsSettings, &m_AdsSettings,
                                                        &m_PerformanceReportingSettings}
{
    for (BaseConnectSettings* service : m_ServiceSettings)
        service->SetOwner(this);
}

VorunConnectSettings::~VorunConnectSettings()
{
    // Runs in the destructor body, while the service members still exist; they are destroyed after
    // it ends.
    for (BaseConnectSettings* service : m_ServiceSettings)
        service->OnOwnerDestroyed();
}

void VorunConnectSettings::Reset()
{
    // The two test URLs are not touched here and keep their text.
    GlobalGameManager::Reset();
    m_Enabled = false;
    m_TestMode = false;
    m_TestInitMode = 0;
    for (BaseConnectSettings* service : m_ServiceSettings)
        service->Reset();
}

// The hit builder's one-call hits: Begin of the kind, its parameters in a fixed order (optional
// ones left out when empty or 0), Send.
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"

#include <string>

namespace Managed
{
namespace
{
// Null raises System.NullReferenceException, as reading a null text's length does.
bool IsEmpty(TorvicString* text)
{
    if (text == nullptr)
        TorvicRaiseNullReference();
    return text->length == 0;
}

bool IsNullOrEmpty(TorvicString* text) { return text == nullptr || text->length == 0; }
} // namespace

void HitBuilder::TrackPageView(TorvicString* host, TorvicString* path, TorvicString* title, TorvicString* screenName,
                               TorvicString* linkId)
{
    Begin(HitKind::PageView);
    SetPageHost(host);
    SetPagePath(path);
    SetPageTitle(title);
    if (!IsEmpty(screenName))
        SetScreenName(screenName);
    if (!IsEmpty(linkId))
        SetLinkId(linkId);
    Send();
}

void HitBuilder::TrackScreenView(TorvicString* screenName)
{
    Begin(HitKind::ScreenView);
    SetScreenName(screenName);
    Send();
}

void HitBuilder::TrackEvent(TorvicString* category, TorvicString* action, TorvicString* label, int32_t value,
                            bool withScreenName)
{
    Begin(HitKind::Event);
    SetEventCategory(category);
    SetEventAction(action);
    if (withScreenName)
    {
        AnalyticsTrackerSettings* settings = AnalyticsTrackerSettings::get_Instance();
        TorvicString* name = VorunEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
        const std::string scene = name != nullptr ? TorvicStringToUtf8(name) : std::string();
        SetScreenName(ScriptText(TorvicStringToUtf8(settings->screenNamePrefix) + scene +
                                 TorvicStringToUtf8(settings->screenNameSuffix)));
    }
    if (!IsEmpty(label))
        SetEventLabel(label);
    if (value != -1)
        SetEventValue(value);
    Send();
}

void HitBuilder::TrackTransaction(TorvicString* id, TorvicString* affiliation, TorvicString* currency, float total,
                                  float shipping, float tax)
{
    Begin(HitKind::Transaction);
    SetTransactionId(id);
    if (!IsNullOrEmpty(affiliation))
        SetAffiliation(affiliation);
    if (!IsNullOrEmpty(currency))
        SetCurrencyCode(currency);
    if (total != 0.0f)
        SetTotal(total);
    if (shipping != 0.0f)
        SetShipping(shipping);
    if (tax != 0.0f)
        SetTax(tax);
    Send();
}

void HitBuilder::TrackItem(TorvicString* transactionId, TorvicString* name, TorvicString* code, int32_t quantity,
                           TorvicString* category, TorvicString* currency, float price)
{
    Begin(HitKind::Item);
    SetTransactionId(transactionId);
    SetItemName(name);
    SetItemCode(code);
    SetItemPrice(price);
    SetItemQuantity(quantity);
    if (!IsNullOrEmpty(category))
        SetItemCategory(category);
    if (!IsNullOrEmpty(currency))
        SetCurrencyCode(currency);
    Send();
}

void HitBuilder::TrackSocial(TorvicString* action, TorvicString* network, TorvicString* target)
{
    Begin(HitKind::Social);
    SetSocialAction(action);
    SetSocialNetwork(network);
    SetSocialTarget(target);
    Send();
}

void HitBuilder::TrackException(TorvicString* description, bool fatal)
{
    Begin(HitKind::Exception);
    SetExceptionDescription(description);
    if (fatal)
        SetExceptionFatal(true);
    Send();
}

void HitBuilder::TrackTiming(TorvicString* category, TorvicString* variable, int32_t milliseconds, TorvicString* label)
{
    Begin(HitKind::Timing);
    SetTimingCategory(category);
    SetTimingVariable(variable);
    SetTimingTime(milliseconds);
    SetTimingLabel(label);
    Send();
}
} // namespace Managed

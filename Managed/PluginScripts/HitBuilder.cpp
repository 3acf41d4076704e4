/*
 * Assembles the text of one tracking hit as a run of key=value pairs and passes it on for
 * delivery. Construct stores the escaped client and application values, and SetPropertyId joins
 * them into a prefix that Begin copies to the start of a shared string builder. AddParameter
 * appends further pairs, checked against the kind that Begin stored; Send adds a random pair,
 * empties the builder and hands over the payload. Since there is one builder, a hit must run from
 * Begin to Send before another starts. The end of the code registers the types with the script
 * runtime.
 */
#include "Managed/PluginScripts/HitBuilder.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleSystemInfo.h"
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Managed/PluginScripts/PluginScriptsOrigin.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <string>
#include <string_view>

namespace Managed
{
namespace
{
// Has no leading "&" because it opens the payload; every later piece brings its own.
constexpr char kOpening[] = "v=1";
constexpr char kPropertyPair[] = "&property=";
constexpr char kClientPair[] = "&client=";
constexpr char kAppNamePair[] = "&app=";
constexpr char kAppVersionPair[] = "&version=";
constexpr char kUserPair[] = "&user=";
// A bare key, unlike the pairs around it, because it goes through AddParameter, which writes the
// "&" and "=" itself.
constexpr char kHitKindKey[] = "kind";
constexpr char kCacheBusterPair[] = "&nocache=";
constexpr int32_t kCacheBusterMask = 3424;
// Indexed by the useSecondEndpoint setting: 0 when it is off, 1 when it is on.
constexpr const char* kEndpoints[] = {"/collect", "/collect/alternate"};

constexpr int32_t kApplePlayer = 8;
constexpr char kUserAgentHeader[] = "User-Agent";
constexpr const char* kFamilies[] = {"iPhone", "iPad", "iPod"};
// Used when the device model matches no family, or when an iPad's system text lacks the marker.
constexpr char kDefaultVersion[] = "9_0";
constexpr char kSecondFamilyMarker[] = "OS ";
constexpr char kAgentBeginning[] = "VorunTracker/1.0 (";
constexpr char kAgentMiddle[] = "; CPU OS ";
constexpr char kAgentEnd[] = ")";

// The pieces join around the names, for example "HitBuilder: the parameter Event Label is not sent
// with hits of kind PageView".
constexpr char kNotAllowed[] = "HitBuilder: the parameter ";
constexpr char kNotAllowedFor[] = " is not sent with hits of kind ";
constexpr char kEmptyValue[] = "HitBuilder: the parameter ";
constexpr char kEmptyValueEnd[] = " has an empty value.";
constexpr char kTooLong[] = "HitBuilder: the parameter ";
constexpr char kTooLongLimit[] = " is longer than ";
constexpr char kTooLongValue[] = " characters: '";
constexpr char kTooLongEnd[] = "'.";

// Indexed by the enum's value, so the order must match HitKind: Event is 2 and the third name. The
// names are used for the kind pair, the warnings and the enum's registration.
constexpr const char* kKindNames[] = {"PageView", "ScreenView", "Event",  "Transaction", "Item",
                                      "Social",   "Exception",  "Timing", "SessionStart"};

// Turns null into empty text, so warnings and device checks can use the result without a test of
// their own.
std::string Utf8(TorvicString* text) { return text != nullptr ? TorvicStringToUtf8(text) : std::string(); }

void Warn(const std::string& text)
{
    VorunEngine::Debug::LogWarning(reinterpret_cast<System::Object*>(ScriptText(text)));
}

// Works on its own copy of the text: "9.3.1" becomes "9_3_1".
std::string PointsToUnderscores(std::string text)
{
    for (char& c : text)
        if (c == '.')
            c = '_';
    return text;
}
} // namespace

TorvicString* HitBuilder::KindName(HitKind kind)
{
    const auto value = static_cast<int32_t>(kind);
    // A value outside the table gives its number as text instead of reading past the end: 9 gives
    // "9".
    return ScriptText(value >= 0 && value < static_cast<int32_t>(std::size(kKindNames)) ? kKindNames[value]
                                                                                        : std::to_string(value));
}

// The order matters: SetPropertyId at the end reads the client, application and user values,
// writes through the string builder and may set a header, so all of these must exist before it.
void HitBuilder::Construct(TorvicString* clientIdentifier)
{
    headers = Headers::New();
    text = NewScriptObject<System::Text::StringBuilder>();
    text->Construct(kInitialCapacity, kMaxLength);
    lastScreenName = ScriptText("");
    // Must be a real empty string, because SetPropertyId reads its length without a null test.
    userId = ScriptText("");
    AnalyticsTrackerSettings* settings = AnalyticsTrackerSettings::get_Instance();
    // The client and application values are escaped whatever the settings say, and are stored in
    // that form, so the prefix can append them as they are.
    clientId = EscapeValue(clientIdentifier, true);
    appName = EscapeValue(settings->appName, true);
    appVersion = EscapeValue(settings->appVersion, true);
    endpoint = PluginScriptsOrigin::UrlFor(kEndpoints[settings->useSecondEndpoint ? 1 : 0]);
    // The account depends on the running platform and on the alternate-account setting; its
    // property id completes the first prefix.
    SetPropertyId(
        settings->GetAccountForPlatform(VorunEngine::Application::get_platform(), settings->useAlternateAccount)
            ->propertyId);
}

TorvicString* HitBuilder::EscapeValue(TorvicString* value, bool force)
{
    // A forced call does not read the settings at all.
    if (force || AnalyticsTrackerSettings::get_Instance()->escapeValues)
        return VorunEngine::WWW::EscapeURL(value);
    return value;
}

void HitBuilder::Append(TorvicString* value) { text->Append(value); }

void HitBuilder::Append(const char* value) { Append(ScriptText(value)); }

// Rebuilds the prefix that every later Begin copies. It uses the shared builder as scratch space,
// so a hit begun before this call is lost; call it between hits.
void HitBuilder::SetPropertyId(TorvicString* value)
{
    // Escaped only when the settings ask for it, unlike the client and application values.
    propertyId = EscapeValue(value, false);
    text->Clear();
    Append(kOpening);
    Append(kPropertyPair);
    Append(propertyId);
    Append(kClientPair);
    Append(clientId);
    Append(kAppNamePair);
    Append(appName);
    Append(kAppVersionPair);
    Append(appVersion);
    // During Construct the user id is still empty and the pair is left out. After SetUserId, a
    // later call of this method includes it; the id was escaped when it was stored.
    if (userId->length > 0)
    {
        Append(kUserPair);
        Append(userId);
    }
    prefix = text->ToString();
    // Leaves the builder empty, so the scratch text does not stay behind as the start of a hit.
    text->Clear();
    if (VorunEngine::Application::get_platform() == kApplePlayer)
        BuildUserAgent();
}

// Sets the User-Agent header from the device model and system version. A model that matches no
// family keeps both defaults, and the header then ends in "(iPhone; CPU OS 9_0)".
void HitBuilder::BuildUserAgent()
{
    std::string family = kFamilies[0];
    std::string version = kDefaultVersion;
    const std::string model = Utf8(VorunEngine::SystemInfo::get_deviceModel());
    const std::string system = Utf8(VorunEngine::SystemInfo::get_operatingSystem());
    // Matches only the beginning of the model, so any text after the family name makes no
    // difference.
    if (model.starts_with(kFamilies[0]) || model.starts_with(kFamilies[2]))
    {
        family = model.starts_with(kFamilies[0]) ? kFamilies[0] : kFamilies[2];
        version = PointsToUnderscores(system);
    }
    else if (model.starts_with(kFamilies[1]))
    {
        family = kFamilies[1];
        // Without the marker the version stays the default.
        if (const size_t marker = system.find(kSecondFamilyMarker); marker != std::string::npos)
            version = PointsToUnderscores(system.substr(marker));
    }
    // Setting the item by key replaces an earlier value, so repeated SetPropertyId calls leave one
    // User-Agent entry.
    headers->set_Item(ScriptText(kUserAgentHeader),
                      ScriptText(kAgentBeginning + family + kAgentMiddle + version + kAgentEnd));
}

// Starts a hit and drops whatever the builder still holds, such as a hit that Send left there
// because tracking was disabled.
void HitBuilder::Begin(HitKind kind)
{
    // Must be set before any parameter is added, since AddParameter compares its allowed kinds
    // with this field.
    currentKind = kind;
    text->Clear();
    Append(prefix);
    SetKind(kind);
}

// Uses the short AddParameter, so there is no kind or length check: PageView is written as
// "&kind=pageview". The invariant lowering keeps the result the same under every culture; Turkish
// rules, for one, would change the "I" of Item.
void HitBuilder::SetKind(HitKind kind)
{
    AddParameter(ScriptText(kHitKindKey),
                 reinterpret_cast<System::StringInstanceMethods*>(KindName(kind))->ToLowerInvariant());
}

void HitBuilder::AddParameter(TorvicString* key, TorvicString* value, TorvicString* displayName, int32_t limit,
                              TorvicArrayOf<HitKind>* allowedKinds)
{
    // Null and an empty array both mean that any kind will do.
    if (allowedKinds != nullptr && reinterpret_cast<TorvicArray*>(allowedKinds)->length > 0)
    {
        bool allowed = false;
        for (int32_t i = 0; i < static_cast<int32_t>(reinterpret_cast<TorvicArray*>(allowedKinds)->length); ++i)
            allowed = allowed || TorvicArrayAt(allowedKinds, i) == currentKind;
        if (!allowed)
        {
            Warn(kNotAllowed + Utf8(displayName) + kNotAllowedFor + Utf8(KindName(currentKind)));
            // Returns before anything is appended, so a refused parameter leaves no part of its
            // pair in the hit.
            return;
        }
    }
    // Null is sent as an empty value, so the pair is still written as "&key=". The key itself is
    // not escaped.
    TorvicString* escaped = EscapeValue(value != nullptr ? value : ScriptText(""), false);
    Append("&");
    Append(key);
    Append("=");
    Append(escaped);
    // The length is checked after the pair is written, so the check can warn but never shorten or
    // remove it. A limit of 0 also turns off the empty-value warning.
    if (limit > 0)
        WarnLength(displayName, escaped, limit);
}

void HitBuilder::AddParameter(TorvicString* key, TorvicString* value)
{
    // With limit 0 and no kinds, both checks are skipped and the empty display name is never
    // shown.
    AddParameter(key, value, ScriptText(""), 0, nullptr);
}

// Measures the text as it is sent. When escaping is on, a value within the limit can pass it
// through the longer escaped form. With a limit of 10, ten characters give no warning and eleven
// do.
void HitBuilder::WarnLength(TorvicString* displayName, TorvicString* escaped, int32_t limit)
{
    if (escaped == nullptr || escaped->length == 0)
        Warn(kEmptyValue + Utf8(displayName) + kEmptyValueEnd);
    else if (escaped->length > limit)
        Warn(kTooLong + Utf8(displayName) + kTooLongLimit + std::to_string(limit) + kTooLongValue + Utf8(escaped) +
             kTooLongEnd);
}

// Appends the pair to the hit being built, so call it after Begin, which would clear it. The
// stored prefix stays as it was: later hits carry the id only once SetPropertyId has run again.
void HitBuilder::SetUserId(TorvicString* value)
{
    userId = EscapeValue(value != nullptr ? value : ScriptText(""), true);
    Append(kUserPair);
    Append(userId);
}

void HitBuilder::Send()
{
    // Leaves the text in the builder; the next Begin clears it.
    if (AnalyticsTrackerSettings::get_Instance()->trackingDisabled)
        return;
    // The mask maps different draws to different numbers, for example 0 to 3424 and 1 to 3425, and
    // two non-negative operands cannot give a negative result.
    const int32_t draw = VorunEngine::Random::Range(0, 2147483647) ^ kCacheBusterMask;
    Append(kCacheBusterPair);
    Append(ScriptText(std::to_string(draw)));
    // The payload must be taken before the builder is cleared. Clearing before the hand-over
    // leaves the builder empty while SendPayload runs.
    TorvicString* payload = text->ToString();
    text->Clear();
    AnalyticsTracker::SendPayload(payload);
}

// Uses the endpoint chosen in Construct and the shared headers. On the Apple player these include
// the User-Agent; on other platforms this code adds none.
VorunEngine::WWW* HitBuilder::CreateRequest(TorvicArrayOf<uint8_t>* body)
{
    auto* request = NewScriptObject<VorunEngine::WWW>();
    request->Construct(endpoint, body, headers);
    return request;
}

TORVIC_CLASS(kPluginScriptsAssembly, HitKind, System::Enum, "", "HitKind", kTorvicTypePublic | kTorvicTypeSealed)
{
    // Registers each name under its index, so scripts see the same numbers as the C++ enum.
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kKindNames)); ++i)
        Value(kKindNames[i], static_cast<HitKind>(i));
}

TORVIC_CLASS(kPluginScriptsAssembly, HitBuilder, System::Object, "", "HitBuilder", kTorvicTypePublic)
{
    // The fields are registered in the order in which the struct declares them; keep the two in
    // step when adding one.
    Field("propertyId", &HitBuilder::propertyId, kTorvicFieldPrivate);
    Field("clientId", &HitBuilder::clientId, kTorvicFieldPrivate);
    Field("appName", &HitBuilder::appName, kTorvicFieldPrivate);
    Field("appVersion", &HitBuilder::appVersion, kTorvicFieldPrivate);
    Field("headers", &HitBuilder::headers, kTorvicFieldPrivate);
    Field("prefix", &HitBuilder::prefix, kTorvicFieldPrivate);
    Field("text", &HitBuilder::text, kTorvicFieldPrivate);
    Field("currentKind", &HitBuilder::currentKind, kTorvicFieldPrivate);
    Field("endpoint", &HitBuilder::endpoint, kTorvicFieldPrivate);
    Field("lastScreenName", &HitBuilder::lastScreenName, kTorvicFieldPrivate);
    Field("userId", &HitBuilder::userId, kTorvicFieldPrivate);
    Constructor<&HitBuilder::Construct>();
    Method<&HitBuilder::SetPropertyId>("SetPropertyId");
    Method<&HitBuilder::EscapeValue>("EscapeValue");
    Method<&HitBuilder::Begin>("Begin");
    Method<&HitBuilder::SetKind>("SetKind");
    // AddParameter has two overloads, so a cast has to pick the member pointer. Both are
    // registered under one name and differ in their parameters.
    Method<static_cast<void (HitBuilder::*)(TorvicString*, TorvicString*, TorvicString*, int32_t,
                                            TorvicArrayOf<HitKind>*)>(&HitBuilder::AddParameter)>("AddParameter");
    Method<static_cast<void (HitBuilder::*)(TorvicString*, TorvicString*)>(&HitBuilder::AddParameter)>("AddParameter");
    // Private for scripts, although the C++ struct declares it public.
    Method<&HitBuilder::WarnLength>("WarnLength", kTorvicMethodPrivate);
    Method<&HitBuilder::SetUserId>("SetUserId");
    Method<&HitBuilder::Send>("Send");
    Method<&HitBuilder::CreateRequest>("CreateRequest");
    Method<&HitBuilder::FormatAmount>("FormatAmount");
    Method<&HitBuilder::SetPageHost>("SetPageHost");
    Method<&HitBuilder::SetPagePath>("SetPagePath");
    Method<&HitBuilder::SetPageTitle>("SetPageTitle");
    Method<&HitBuilder::SetScreenName>("SetScreenName");
    Method<&HitBuilder::SetLinkId>("SetLinkId");
    Method<&HitBuilder::SetEventCategory>("SetEventCategory");
    Method<&HitBuilder::SetEventAction>("SetEventAction");
    Method<&HitBuilder::SetEventLabel>("SetEventLabel");
    Method<&HitBuilder::SetEventValue>("SetEventValue");
    Method<&HitBuilder::SetTransactionId>("SetTransactionId");
    Method<&HitBuilder::SetAffiliation>("SetAffiliation");
    Method<&HitBuilder::SetTotal>("SetTotal");
    Method<&HitBuilder::SetShipping>("SetShipping");
    Method<&HitBuilder::SetTax>("SetTax");
    Method<&HitBuilder::SetCouponCode>("SetCouponCode");
    Method<&HitBuilder::SetCurrencyCode>("SetCurrencyCode");
    Method<&HitBuilder::SetItemName>("SetItemName");
    Method<&HitBuilder::SetItemCode>("SetItemCode");
    Method<&HitBuilder::SetItemCategory>("SetItemCategory");
    Method<&HitBuilder::SetItemPrice>("SetItemPrice");
    Method<&HitBuilder::SetItemQuantity>("SetItemQuantity");
    Method<&HitBuilder::SetSocialNetwork>("SetSocialNetwork");
    Method<&HitBuilder::SetSocialAction>("SetSocialAction");
    Method<&HitBuilder::SetSocialTarget>("SetSocialTarget");
    Method<&HitBuilder::SetExceptionDescription>("SetExceptionDescription");
    Method<&HitBuilder::SetExceptionFatal>("SetExceptionFatal");
    Method<&HitBuilder::SetTimingCategory>("SetTimingCategory");
    Method<&HitBuilder::SetTimingVariable>("SetTimingVariable");
    Method<&HitBuilder::SetTimingTime>("SetTimingTime");
    Method<&HitBuilder::SetTimingLabel>("SetTimingLabel");
    Method<&HitBuilder::SetTimingDetail1>("SetTimingDetail1");
    Method<&HitBuilder::SetTimingDetail2>("SetTimingDetail2");
    Method<&HitBuilder::SetTimingDetail3>("SetTimingDetail3");
    Method<&HitBuilder::SetTimingDetail4>("SetTimingDetail4");
    Method<&HitBuilder::SetTimingDetail5>("SetTimingDetail5");
    Method<&HitBuilder::SetCampaignName>("SetCampaignName");
    Method<&HitBuilder::SetCampaignSource>("SetCampaignSource");
    Method<&HitBuilder::SetCampaignMedium>("SetCampaignMedium");
    Method<&HitBuilder::AddCampaignKeyword>("AddCampaignKeyword");
    Method<&HitBuilder::SetCampaignContent>("SetCampaignContent");
    Method<&HitBuilder::SetClickId>("SetClickId");
    Method<&HitBuilder::SetLanguage>("SetLanguage");
    Method<&HitBuilder::SetNonInteraction>("SetNonInteraction");
    Method<&HitBuilder::SetProductAction>("SetProductAction");
    Method<&HitBuilder::SetCheckoutStep>("SetCheckoutStep");
    Method<&HitBuilder::SetCheckoutOption>("SetCheckoutOption");
    Method<&HitBuilder::SetPromotionAction>("SetPromotionAction");
    Method<&HitBuilder::SetProductId>("SetProductId");
    Method<&HitBuilder::SetProductName>("SetProductName");
    Method<&HitBuilder::SetProductBrand>("SetProductBrand");
    Method<&HitBuilder::SetProductCategory>("SetProductCategory");
    Method<&HitBuilder::SetProductVariant>("SetProductVariant");
    Method<&HitBuilder::SetProductPrice>("SetProductPrice");
    Method<&HitBuilder::SetProductQuantity>("SetProductQuantity");
    Method<&HitBuilder::SetProductPosition>("SetProductPosition");
    Method<&HitBuilder::SetPromotionId>("SetPromotionId");
    Method<&HitBuilder::SetPromotionName>("SetPromotionName");
    Method<&HitBuilder::SetPromotionCreative>("SetPromotionCreative");
    Method<&HitBuilder::SetPromotionPosition>("SetPromotionPosition");
    Method<&HitBuilder::StartSessionFragment>("StartSessionFragment");
    Method<&HitBuilder::EndSessionFragment>("EndSessionFragment");
    Method<&HitBuilder::SetScreenResolution>("SetScreenResolution");
    Method<&HitBuilder::SetViewportSize>("SetViewportSize");
    Method<&HitBuilder::TrackPageView>("TrackPageView");
    Method<&HitBuilder::TrackScreenView>("TrackScreenView");
    Method<&HitBuilder::TrackEvent>("TrackEvent");
    Method<&HitBuilder::TrackTransaction>("TrackTransaction");
    Method<&HitBuilder::TrackItem>("TrackItem");
    Method<&HitBuilder::TrackSocial>("TrackSocial");
    Method<&HitBuilder::TrackException>("TrackException");
    Method<&HitBuilder::TrackTiming>("TrackTiming");
    // The special-name flag marks these two as property accessors, the usual form for get_ methods
    // in .NET metadata.
    Method<&HitBuilder::get_Endpoint>("get_Endpoint", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&HitBuilder::get_LastScreenName>("get_LastScreenName", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
} // namespace Managed

#pragma once
// Builds one analytics hit at a time: the common prefix (property, client, application, user),
// the kind, the parameters in the order they are added, and a cache-buster pair; Send hands the
// finished payload to the tracker's delivery. Every request carries the builder's headers. A hit
// is begun, filled and sent in one uninterrupted run on the main thread.
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibStringBuilder.h"

#include <cstdint>

namespace Managed
{
enum class HitKind : int32_t
{
    PageView = 0,
    ScreenView = 1,
    Event = 2,
    Transaction = 3,
    Item = 4,
    Social = 5,
    Exception = 6,
    Timing = 7,
    SessionStart = 8,
};

struct HitBuilder : System::Object
{
    static constexpr int32_t kInitialCapacity = 256;
    static constexpr int32_t kMaxLength = 8192;

    using Headers = VorunEngine::WWW::Headers;

    // Fields in declaration order.
    TorvicString* propertyId;
    TorvicString* clientId;
    TorvicString* appName;
    TorvicString* appVersion;
    Headers* headers;
    TorvicString* prefix;
    System::Text::StringBuilder* text;
    HitKind currentKind;
    TorvicString* endpoint;
    TorvicString* lastScreenName;
    TorvicString* userId;

    void Construct(TorvicString* clientIdentifier);

    void SetPropertyId(TorvicString* value);
    // Escaped when `force` or the settings' escapeValues is set.
    TorvicString* EscapeValue(TorvicString* value, bool force);
    void Begin(HitKind kind);
    // The kind pair: the kind's name in lower case.
    void SetKind(HitKind kind);
    // A parameter of a kind outside `allowedKinds` (when there are any) is left out with a warning;
    // an empty value or one longer than `limit` (when above 0) is kept with a warning.
    void AddParameter(TorvicString* key, TorvicString* value, TorvicString* displayName, int32_t limit,
                      TorvicArrayOf<HitKind>* allowedKinds);
    void AddParameter(TorvicString* key, TorvicString* value);
    void WarnLength(TorvicString* displayName, TorvicString* escaped, int32_t limit);
    void SetUserId(TorvicString* value);
    void Send();
    // A POST of the body to the endpoint with the builder's headers.
    VorunEngine::WWW* CreateRequest(TorvicArrayOf<uint8_t>* body);

    TorvicString* get_Endpoint() { return endpoint; }
    TorvicString* get_LastScreenName() { return lastScreenName; }

    // Parameter setters: a text unchanged, an int32 in decimal, an amount through FormatAmount, a
    // flag as 1 or 0. Between Begin and Send.
    static TorvicString* FormatAmount(float amount);
    void SetPageHost(TorvicString* value);
    void SetPagePath(TorvicString* value);
    void SetPageTitle(TorvicString* value);
    // Also remembered as the last screen name.
    void SetScreenName(TorvicString* value);
    void SetLinkId(TorvicString* value);
    void SetEventCategory(TorvicString* value);
    void SetEventAction(TorvicString* value);
    void SetEventLabel(TorvicString* value);
    void SetEventValue(int32_t value);
    void SetTransactionId(TorvicString* value);
    void SetAffiliation(TorvicString* value);
    void SetTotal(float value);
    void SetShipping(float value);
    void SetTax(float value);
    void SetCouponCode(TorvicString* value);
    void SetCurrencyCode(TorvicString* value);
    void SetItemName(TorvicString* value);
    void SetItemCode(TorvicString* value);
    void SetItemCategory(TorvicString* value);
    void SetItemPrice(float value);
    void SetItemQuantity(int32_t value);
    void SetSocialNetwork(TorvicString* value);
    void SetSocialAction(TorvicString* value);
    void SetSocialTarget(TorvicString* value);
    // Cut to its first 149 characters (with a log line) when 150 or longer; null raises
    // System.NullReferenceException.
    void SetExceptionDescription(TorvicString* value);
    void SetExceptionFatal(bool value);
    void SetTimingCategory(TorvicString* value);
    void SetTimingVariable(TorvicString* value);
    void SetTimingTime(int32_t value);
    void SetTimingLabel(TorvicString* value);
    void SetTimingDetail1(int32_t value);
    void SetTimingDetail2(int32_t value);
    void SetTimingDetail3(int32_t value);
    void SetTimingDetail4(int32_t value);
    void SetTimingDetail5(int32_t value);
    void SetCampaignName(TorvicString* value);
    void SetCampaignSource(TorvicString* value);
    void SetCampaignMedium(TorvicString* value);
    void AddCampaignKeyword(TorvicString* value);
    void SetCampaignContent(TorvicString* value);
    void SetClickId(TorvicString* value);
    void SetLanguage(TorvicString* value);
    void SetNonInteraction();
    void SetProductAction(TorvicString* value);
    void SetCheckoutStep(int32_t value);
    void SetCheckoutOption(TorvicString* value);
    void SetPromotionAction(TorvicString* value);
    void SetProductId(int32_t index, TorvicString* value);
    void SetProductName(int32_t index, TorvicString* value);
    void SetProductBrand(int32_t index, TorvicString* value);
    void SetProductCategory(int32_t index, TorvicString* value);
    void SetProductVariant(int32_t index, TorvicString* value);
    void SetProductPrice(int32_t index, float value);
    void SetProductQuantity(int32_t index, int32_t value);
    void SetProductPosition(int32_t index, int32_t value);
    void SetPromotionId(int32_t index, TorvicString* value);
    void SetPromotionName(int32_t index, TorvicString* value);
    void SetPromotionCreative(int32_t index, TorvicString* value);
    void SetPromotionPosition(int32_t index, TorvicString* value);
    // Fragments appended whole.
    void StartSessionFragment();
    void EndSessionFragment();
    void SetScreenResolution(int32_t width, int32_t height);
    void SetViewportSize(int32_t width, int32_t height);

    // One hit each: Begin, the kind's parameters, Send.
    void TrackPageView(TorvicString* host, TorvicString* path, TorvicString* title, TorvicString* screenName,
                       TorvicString* linkId);
    void TrackScreenView(TorvicString* screenName);
    void TrackEvent(TorvicString* category, TorvicString* action, TorvicString* label, int32_t value,
                    bool withScreenName);
    void TrackTransaction(TorvicString* id, TorvicString* affiliation, TorvicString* currency, float total,
                          float shipping, float tax);
    void TrackItem(TorvicString* transactionId, TorvicString* name, TorvicString* code, int32_t quantity,
                   TorvicString* category, TorvicString* currency, float price);
    void TrackSocial(TorvicString* action, TorvicString* network, TorvicString* target);
    void TrackException(TorvicString* description, bool fatal);
    void TrackTiming(TorvicString* category, TorvicString* variable, int32_t milliseconds, TorvicString* label);

    // The kinds' names, by value.
    static TorvicString* KindName(HitKind kind);

  private:
    struct Parameter;
    void Add(const Parameter& parameter, TorvicString* value);
    void AddIndexed(const char* prefix, int32_t index, const char* suffix, TorvicString* value, int32_t limit);
    void AppendSize(const char* pair, int32_t width, int32_t height);
    // Appends to the hit; past kMaxLength the string builder's argument-out-of-range error.
    void Append(TorvicString* value);
    void Append(const char* value);
    void BuildUserAgent();
};
} // namespace Managed

// The hit builder's parameter setters and fragments: each setter is a key, a display name, a
// length limit (0 for none) and the kinds it is allowed for (none for all), over AddParameter.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Platform/Torvic/ClassLibrary/CorlibNumberFormat.h"

#include <initializer_list>
#include <string>

namespace Managed
{
// Describes one fixed parameter. The setters build it in place for a single Add call; it holds
// only pointers and a list view, so it must not be stored past that call.
struct HitBuilder::Parameter
{
    const char* key;
    // Null for the short form: no display name, no limit, any kind.
    const char* displayName;
    // Counted in characters of the value as sent, after any escaping. Passing it brings a warning,
    // not a cut.
    int32_t limit;
    // Views a temporary array that the braces at the call create, which is why Add copies the
    // kinds into a script array.
    std::initializer_list<HitKind> kinds;
};

namespace
{
using P = HitBuilder;
// Fixed-point with two decimals: 2.5 becomes "2.50".
constexpr char kAmountFormat[] = "F2";
// Both the length at which a description is cut and the limit given to AddParameter.
constexpr int32_t kDescriptionLimit = 150;
constexpr char kDescriptionCut[] = "HitBuilder: the exception description is cut to 149 characters.";
constexpr char kProductPrefix[] = "product";
constexpr char kPromotionPrefix[] = "promotion";
constexpr char kIdSuffix[] = "id";
constexpr char kNameSuffix[] = "name";
constexpr char kPositionSuffix[] = "position";
// The session fragments hold their own "&", key and value because they go straight to Append.
constexpr char kSessionStart[] = "&session=start";
constexpr char kSessionEnd[] = "&session=end";
constexpr char kResolutionPair[] = "&resolution=";
constexpr char kViewportPair[] = "&viewport=";

// Takes 64 bits, so every int32 fits, and negative numbers keep their sign.
TorvicString* ParameterDecimal(int64_t value) { return ScriptText(std::to_string(value)); }
} // namespace

TorvicString* HitBuilder::FormatAmount(float amount)
{
    // If the formatter gives no result, the amount becomes empty text and its pair is still
    // written.
    return ScriptText(System::FormatFloating(amount, true, kAmountFormat).value_or(""));
}

// Turns a description into one of the two AddParameter forms. Only a null display name picks the
// short one; an empty name still takes the long form, so its kinds are checked.
void HitBuilder::Add(const Parameter& parameter, TorvicString* value)
{
    if (parameter.displayName == nullptr)
    {
        AddParameter(ScriptText(parameter.key), value);
        return;
    }
    // An empty list gives an array of length 0, which AddParameter reads as any kind.
    auto* kinds = System::Collections::Generic::TorvicNewArrayOf<HitKind>(static_cast<int32_t>(parameter.kinds.size()));
    int32_t i = 0;
    for (HitKind kind : parameter.kinds)
        TorvicArrayAt(kinds, i++) = kind;
    AddParameter(ScriptText(parameter.key), value, ScriptText(parameter.displayName), parameter.limit, kinds);
}

// Puts the index into the key as given: "product", 2 and "id" make "product2id". With a limit, the
// key also serves as the display name in warnings. No kinds are passed, so these parameters go
// with any hit.
void HitBuilder::AddIndexed(const char* prefix, int32_t index, const char* suffix, TorvicString* value, int32_t limit)
{
    const std::string key = prefix + std::to_string(index) + suffix;
    if (limit == 0)
        AddParameter(ScriptText(key), value);
    else
        AddParameter(ScriptText(key), value, ScriptText(key), limit, nullptr);
}

// clang-format off
void P::SetPageHost(TorvicString* v) { Add({"host", "Page Host", 100, {}}, v); }
void P::SetPagePath(TorvicString* v) { Add({"path", "Page Path", 2048, {}}, v); }
void P::SetPageTitle(TorvicString* v) { Add({"title", "Page Title", 1500, {}}, v); }
// The name is remembered as the caller gave it, before any escaping. Null is remembered as null,
// though the hit gets an empty value.
void P::SetScreenName(TorvicString* v) { lastScreenName = v; Add({"screen", "Screen Name", 2048, {}}, v); }
// The null display name selects the short form, so even an empty link is written without a
// warning.
void P::SetLinkId(TorvicString* v) { Add({"link", nullptr, 0, {}}, v); }
// Allowed in event hits only. In a hit of another kind, AddParameter leaves it out and warns under
// this display name.
void P::SetEventCategory(TorvicString* v) { Add({"category", "Event Category", 150, {HitKind::Event}}, v); }
void P::SetEventAction(TorvicString* v) { Add({"action", "Event Action", 500, {HitKind::Event}}, v); }
void P::SetEventLabel(TorvicString* v) { Add({"label", "Event Label", 500, {HitKind::Event}}, v); }
// A decimal number is never empty and needs no limit; the entry still takes the long form so that
// the kind is checked.
void P::SetEventValue(int32_t v) { Add({"value", "", 0, {HitKind::Event}}, ParameterDecimal(v)); }
// Allowed for two kinds, so that an item hit can name the transaction it belongs to.
void P::SetTransactionId(TorvicString* v)
{
    Add({"transaction", "Transaction ID", 500, {HitKind::Transaction, HitKind::Item}}, v);
}
void P::SetAffiliation(TorvicString* v) { Add({"affiliation", "Affiliation", 500, {HitKind::Transaction}}, v); }
// Amounts are formatted before they are added, so 12.5 is sent as "12.50".
void P::SetTotal(float v) { Add({"total", "", 0, {HitKind::Transaction}}, FormatAmount(v)); }
void P::SetShipping(float v) { Add({"shipping", "", 0, {HitKind::Transaction}}, FormatAmount(v)); }
void P::SetTax(float v) { Add({"tax", "", 0, {HitKind::Transaction}}, FormatAmount(v)); }
void P::SetCouponCode(TorvicString* v) { Add({"coupon", nullptr, 0, {}}, v); }
void P::SetCurrencyCode(TorvicString* v) { Add({"currency", "Currency Code", 10, {HitKind::Item, HitKind::Transaction}}, v); }
void P::SetItemName(TorvicString* v) { Add({"itemname", "Item Name", 500, {HitKind::Item}}, v); }
void P::SetItemCode(TorvicString* v) { Add({"itemcode", "Item Code", 500, {HitKind::Item}}, v); }
void P::SetItemCategory(TorvicString* v) { Add({"itemcategory", "Item Category", 500, {HitKind::Item}}, v); }
void P::SetItemPrice(float v) { Add({"itemprice", "", 0, {HitKind::Item}}, FormatAmount(v)); }
void P::SetItemQuantity(int32_t v) { Add({"itemquantity", "", 0, {HitKind::Item}}, ParameterDecimal(v)); }
void P::SetSocialNetwork(TorvicString* v) { Add({"network", "Social Network", 50, {HitKind::Social}}, v); }
void P::SetSocialAction(TorvicString* v) { Add({"socialaction", "Social Action", 50, {HitKind::Social}}, v); }
void P::SetSocialTarget(TorvicString* v) { Add({"socialtarget", "Social Target", 2048, {HitKind::Social}}, v); }
// Both states are written: false sends "0" and does not leave the pair out.
void P::SetExceptionFatal(bool v) { Add({"fatal", "", 0, {HitKind::Exception}}, ScriptText(v ? "1" : "0")); }
void P::SetTimingCategory(TorvicString* v) { Add({"timingcategory", "Timing Category", 150, {HitKind::Timing}}, v); }
void P::SetTimingVariable(TorvicString* v) { Add({"timingvariable", "Timing Variable", 500, {HitKind::Timing}}, v); }
// With limit 0 the display name can appear only in the warning about a wrong kind.
void P::SetTimingTime(int32_t v) { Add({"timingtime", "Timing Time", 0, {HitKind::Timing}}, ParameterDecimal(v)); }
void P::SetTimingLabel(TorvicString* v) { Add({"timinglabel", "Timing Label", 500, {HitKind::Timing}}, v); }
// The number in the method names does not reach the hit; each of the five detail setters has its
// own fixed key.
void P::SetTimingDetail1(int32_t v) { Add({"pageload", "Page Load Time", 0, {HitKind::Timing}}, ParameterDecimal(v)); }
void P::SetTimingDetail2(int32_t v) { Add({"lookup", "", 0, {HitKind::Timing}}, ParameterDecimal(v)); }
void P::SetTimingDetail3(int32_t v) { Add({"download", "", 0, {HitKind::Timing}}, ParameterDecimal(v)); }
void P::SetTimingDetail4(int32_t v) { Add({"redirect", "", 0, {HitKind::Timing}}, ParameterDecimal(v)); }
void P::SetTimingDetail5(int32_t v) { Add({"response", "", 0, {HitKind::Timing}}, ParameterDecimal(v)); }
// The campaign setters list no kinds, so they can go with any hit; their limits only warn.
void P::SetCampaignName(TorvicString* v) { Add({"campaign", "Campaign Name", 100, {}}, v); }
void P::SetCampaignSource(TorvicString* v) { Add({"source", "Campaign Source", 100, {}}, v); }
void P::SetCampaignMedium(TorvicString* v) { Add({"medium", "Campaign Medium", 50, {}}, v); }
void P::AddCampaignKeyword(TorvicString* v) { Add({"keyword", "Campaign Keyword", 500, {}}, v); }
void P::SetCampaignContent(TorvicString* v) { Add({"content", "Campaign Content", 500, {}}, v); }
void P::SetClickId(TorvicString* v) { Add({"clickid", nullptr, 0, {}}, v); }
void P::SetLanguage(TorvicString* v) { Add({"language", nullptr, 0, {}}, v); }
// There is no counterpart that sends "0"; a hit without this call simply lacks the pair.
void P::SetNonInteraction() { Add({"noninteraction", nullptr, 0, {}}, ScriptText("1")); }
void P::SetProductAction(TorvicString* v) { Add({"productaction", nullptr, 0, {}}, v); }
void P::SetCheckoutStep(int32_t v) { Add({"checkoutstep", nullptr, 0, {}}, ParameterDecimal(v)); }
void P::SetCheckoutOption(TorvicString* v) { Add({"checkoutoption", nullptr, 0, {}}, v); }
void P::SetPromotionAction(TorvicString* v) { Add({"promotionaction", nullptr, 0, {}}, v); }
// The index is not checked here. Two calls with the same index write the same key twice, since
// pairs are only ever appended.
void P::SetProductId(int32_t i, TorvicString* v) { AddIndexed(kProductPrefix, i, kIdSuffix, v, 500); }
void P::SetProductName(int32_t i, TorvicString* v) { AddIndexed(kProductPrefix, i, kNameSuffix, v, 500); }
void P::SetProductBrand(int32_t i, TorvicString* v) { AddIndexed(kProductPrefix, i, "brand", v, 500); }
void P::SetProductCategory(int32_t i, TorvicString* v) { AddIndexed(kProductPrefix, i, "category", v, 500); }
void P::SetProductVariant(int32_t i, TorvicString* v) { AddIndexed(kProductPrefix, i, "variant", v, 500); }
void P::SetProductPrice(int32_t i, float v) { AddIndexed(kProductPrefix, i, kProductPrefix, FormatAmount(v), 0); }
void P::SetProductQuantity(int32_t i, int32_t v) { AddIndexed(kProductPrefix, i, "quantity", ParameterDecimal(v), 0); }
void P::SetProductPosition(int32_t i, int32_t v) { AddIndexed(kProductPrefix, i, kPositionSuffix, ParameterDecimal(v), 0); }
// The promotion setters pass limit 0, so unlike the product texts they give no warning for empty
// or long values.
void P::SetPromotionId(int32_t i, TorvicString* v) { AddIndexed(kPromotionPrefix, i, kIdSuffix, v, 0); }
void P::SetPromotionName(int32_t i, TorvicString* v) { AddIndexed(kPromotionPrefix, i, kNameSuffix, v, 0); }
void P::SetPromotionCreative(int32_t i, TorvicString* v) { AddIndexed(kPromotionPrefix, i, "creative", v, 0); }
void P::SetPromotionPosition(int32_t i, TorvicString* v) { AddIndexed(kPromotionPrefix, i, kPositionSuffix, v, 0); }
// Appended without escaping or a kind check. Call it after Begin, which would otherwise clear it.
void P::StartSessionFragment() { Append(kSessionStart); }
void P::EndSessionFragment() { Append(kSessionEnd); }
// clang-format on

void HitBuilder::SetExceptionDescription(TorvicString* value)
{
    // The length is read next, so null must be stopped here; the plain text setters pass null on
    // and it is sent as an empty value.
    if (value == nullptr)
        TorvicRaiseNullReference();
    // A text of 150 characters is already cut, to 149; one of 149 stays whole.
    if (value->length >= kDescriptionLimit)
    {
        VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(ScriptText(kDescriptionCut)));
        value = torvic_string_new_utf16(value->chars, kDescriptionLimit - 1);
    }
    // After the cut the text is below the limit, so a length warning can come only from escaping.
    // The kind is checked last: outside an exception hit, a long text is logged as cut and then
    // left out.
    Add({"description", "Exception Description", kDescriptionLimit, {HitKind::Exception}}, value);
}

// Writes width, "x" and height after the pair's key, for example "&resolution=1920x1080". It
// bypasses AddParameter, so neither escaping nor any check applies.
void HitBuilder::AppendSize(const char* pair, int32_t width, int32_t height)
{
    Append(pair);
    Append(ScriptText(std::to_string(width) + "x" + std::to_string(height)));
}

void HitBuilder::SetScreenResolution(int32_t width, int32_t height) { AppendSize(kResolutionPair, width, height); }
void HitBuilder::SetViewportSize(int32_t width, int32_t height) { AppendSize(kViewportPair, width, height); }
} // namespace Managed

#include "Managed/PluginScripts/TrackerExampleMenu.h"

#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Managed/PluginScripts/TrackerDebugLog.h"

namespace Managed
{
namespace
{
constexpr float kButtonWidth = 150.0f;
constexpr float kButtonHeight = 50.0f;

constexpr char kHost[] = "example.vorun.app";
constexpr char kPath[] = "/menu";
constexpr char kTitle[] = "Example menu";
constexpr char kCategory[] = "Example";
constexpr char kAction[] = "Press";
constexpr char kLabel[] = "Menu button";
constexpr char kTransactionId[] = "T-1001";
constexpr char kAffiliation[] = "Example shop";
constexpr char kCurrency[] = "EUR";
constexpr char kItemName[] = "Example item";
constexpr char kItemCode[] = "ITEM-1";
constexpr char kItemCategory[] = "Examples";
constexpr char kSocialAction[] = "Share";
constexpr char kSocialNetwork[] = "Example network";
constexpr char kSocialTarget[] = "/menu";
constexpr char kExceptionText[] = "Example exception";
constexpr char kTimingCategory[] = "Loading";
constexpr char kTimingVariable[] = "Menu";
constexpr char kTimingLabel[] = "First load";
constexpr char kScreen[] = "Example screen";
constexpr char kCoupon[] = "EXAMPLE10";
constexpr char kProductAction[] = "purchase";
constexpr char kCheckoutAction[] = "checkout";
constexpr char kCheckoutOption[] = "Card";
constexpr char kProductId[] = "P-1";
constexpr char kProductName[] = "Example product";
constexpr char kProductCategory[] = "Examples";
constexpr char kProductBrand[] = "Vorun";
constexpr char kProductVariant[] = "Blue";
constexpr char kPromotionAction[] = "click";
constexpr char kPromotionId[] = "PROMO-1";
constexpr char kPromotionName[] = "Summer";
constexpr char kPromotionCreative[] = "Banner";
constexpr char kPromotionPosition[] = "Top";
constexpr char kDictionaryObject[] = "Example entries";
constexpr char kTextKey[] = "text";
constexpr char kTextValue[] = "an example";
constexpr char kNumberKey[] = "number";
constexpr int32_t kNumberValue = 10101;
constexpr char kPageHostKey[] = "host";
constexpr char kPagePathKey[] = "path";
constexpr char kPageTitleKey[] = "title";

TorvicString* T(const char* text) { return ScriptText(text); }

bool Pressed(float x, float y, const char* label)
{
    return VorunEngine::GUI::Button(VorunEngine::Rect{x, y, kButtonWidth, kButtonHeight}, T(label));
}

void PageValues(HitBuilder* hits)
{
    hits->SetPageHost(T(kHost));
    hits->SetPagePath(T(kPath));
    hits->SetPageTitle(T(kTitle));
}

// Rows 3 and 6 up to the product's variant: the page, five transaction setters the page refuses,
// the coupon, the product action and product 1.
void PurchaseValues(HitBuilder* hits)
{
    PageValues(hits);
    hits->SetTransactionId(T(kTransactionId));
    hits->SetAffiliation(T(kAffiliation));
    hits->SetTotal(37.39f);
    hits->SetTax(2.85f);
    hits->SetShipping(5.34f);
    hits->SetCouponCode(T(kCoupon));
    hits->SetProductAction(T(kProductAction));
    hits->SetProductId(1, T(kProductId));
    hits->SetProductName(1, T(kProductName));
    hits->SetProductCategory(1, T(kProductCategory));
    hits->SetProductBrand(1, T(kProductBrand));
    hits->SetProductVariant(1, T(kProductVariant));
}

void EventValues(HitBuilder* hits)
{
    hits->SetEventCategory(T(kCategory));
    hits->SetEventAction(T(kAction));
}

void RefusedTransactionEvent(HitBuilder* hits)
{
    EventValues(hits);
    hits->SetNonInteraction();
    hits->SetTransactionId(T(kTransactionId));
    hits->SetProductAction(T(kProductAction));
}

void PromotionValues(HitBuilder* hits)
{
    hits->SetPromotionId(1, T(kPromotionId));
    hits->SetPromotionName(1, T(kPromotionName));
    hits->SetPromotionCreative(1, T(kPromotionCreative));
    hits->SetPromotionPosition(1, T(kPromotionPosition));
}
} // namespace

void TrackerExampleMenu::Start()
{
    AnalyticsTracker::EnsureInstance();
    TrackerDebugLog::Write();
}

void TrackerExampleMenu::OnGUI()
{
    if (Pressed(10, 10, "Page view"))
        AnalyticsTracker::get_Builder()->TrackPageView(T(kHost), T(kPath), T(kTitle), T(""), T(""));
    if (Pressed(10, 70, "Event"))
        AnalyticsTracker::get_Builder()->TrackEvent(T(kCategory), T(kAction), T(kLabel), 300, false);
    if (Pressed(10, 130, "Transaction"))
        AnalyticsTracker::get_Builder()->TrackTransaction(T(kTransactionId), T(kAffiliation), T(kCurrency), 50.0f,
                                                          32.0f, 12.0f);
    if (Pressed(10, 190, "Item"))
        AnalyticsTracker::get_Builder()->TrackItem(T(kTransactionId), T(kItemName), T(kItemCode), 2, T(kItemCategory),
                                                   T(kCurrency), 300.0f);
    if (Pressed(190, 10, "Social"))
        AnalyticsTracker::get_Builder()->TrackSocial(T(kSocialAction), T(kSocialNetwork), T(kSocialTarget));
    if (Pressed(190, 70, "Exception"))
        AnalyticsTracker::get_Builder()->TrackException(T(kExceptionText), true);
    if (Pressed(190, 130, "Timing"))
        AnalyticsTracker::get_Builder()->TrackTiming(T(kTimingCategory), T(kTimingVariable), 5000, T(kTimingLabel));
    if (Pressed(190, 190, "Screen view"))
        AnalyticsTracker::get_Builder()->TrackScreenView(T(kScreen));
    if (Pressed(10, 270, "Debug log"))
    {
        auto* entries = TrackerDebugLog::Entries::New();
        entries->Add(T(kTextKey), reinterpret_cast<System::Object*>(T(kTextValue)));
        int32_t number = kNumberValue;
        entries->Add(T(kNumberKey),
                     reinterpret_cast<System::Object*>(torvic_value_box(TorvicClassOf<int32_t>(), &number)));
        TrackerDebugLog::WriteDictionary(reinterpret_cast<System::Object*>(T(kDictionaryObject)), entries);
    }
}

void TrackerExampleMenu::SendDemoSequence()
{
    HitBuilder* hits = AnalyticsTracker::get_Builder();
    const auto row = [hits](HitKind kind, auto setters)
    {
        hits->Begin(kind);
        setters();
        hits->Send();
    };
    row(HitKind::PageView, [&] { PageValues(hits); });
    row(HitKind::Event,
        [&]
        {
            EventValues(hits);
            hits->SetEventLabel(T(kLabel));
            hits->SetEventValue(300);
        });
    row(HitKind::PageView,
        [&]
        {
            PurchaseValues(hits);
            hits->SetProductPosition(1, 1);
        });
    row(HitKind::Event, [&] { RefusedTransactionEvent(hits); });
    row(HitKind::Event,
        [&]
        {
            RefusedTransactionEvent(hits);
            hits->SetProductId(1, T(kProductId));
            hits->SetProductQuantity(1, 1);
        });
    row(HitKind::PageView,
        [&]
        {
            PurchaseValues(hits);
            hits->SetProductPrice(1, 29.9f);
            hits->SetProductQuantity(1, 1);
            hits->SetCheckoutStep(1);
            hits->SetCheckoutOption(T(kCheckoutOption));
        });
    row(HitKind::Event,
        [&]
        {
            EventValues(hits);
            hits->SetProductAction(T(kCheckoutAction));
            hits->SetCheckoutStep(2);
            hits->SetCheckoutOption(T(kCheckoutOption));
        });
    row(HitKind::PageView,
        [&]
        {
            PageValues(hits);
            PromotionValues(hits);
        });
    row(HitKind::Event,
        [&]
        {
            EventValues(hits);
            hits->SetEventLabel(T(kLabel));
            hits->SetPromotionAction(T(kPromotionAction));
            PromotionValues(hits);
        });
    row(HitKind::Transaction,
        [&]
        {
            hits->SetTransactionId(T(kTransactionId));
            hits->SetAffiliation(T(kAffiliation));
            hits->SetTotal(50.0f);
            hits->SetShipping(32.0f);
            hits->SetTax(12.0f);
            hits->SetCurrencyCode(T(kCurrency));
        });
    row(HitKind::Item,
        [&]
        {
            hits->SetTransactionId(T(kTransactionId));
            hits->SetItemName(T(kItemName));
            hits->SetItemPrice(300.0f);
            hits->SetItemQuantity(2);
            hits->SetItemCode(T(kItemCode));
            hits->SetItemCategory(T(kItemCategory));
            hits->SetCurrencyCode(T(kCurrency));
        });
    row(HitKind::Social,
        [&]
        {
            hits->SetSocialAction(T(kSocialAction));
            hits->SetSocialNetwork(T(kSocialNetwork));
            hits->SetSocialTarget(T(kSocialTarget));
        });
    row(HitKind::Exception,
        [&]
        {
            hits->SetExceptionDescription(T(kExceptionText));
            hits->SetExceptionFatal(true);
        });
    row(HitKind::Timing,
        [&]
        {
            hits->SetTimingCategory(T(kTimingCategory));
            hits->SetTimingVariable(T(kTimingVariable));
            hits->SetTimingTime(5000);
            hits->SetTimingLabel(T(kTimingLabel));
            hits->SetTimingDetail1(100);
            hits->SetTimingDetail2(20);
            hits->SetTimingDetail3(32);
            hits->SetTimingDetail4(56);
            hits->SetTimingDetail5(12);
        });
    row(HitKind::PageView, [&] { PageValues(hits); });
    row(HitKind::PageView,
        [&]
        {
            hits->AddParameter(T(kPageHostKey), T(kHost));
            hits->AddParameter(T(kPagePathKey), T(kPath));
            hits->AddParameter(T(kPageTitleKey), T(kTitle));
        });
}

TORVIC_CLASS(kPluginScriptsAssembly, TrackerExampleMenu, VorunEngine::MonoBehaviour, "", "TrackerExampleMenu",
             kTorvicTypePublic)
{
    Method<&TrackerExampleMenu::Start>("Start", kTorvicMethodPrivate);
    Method<&TrackerExampleMenu::OnGUI>("OnGUI", kTorvicMethodPrivate);
    Method<&TrackerExampleMenu::SendDemoSequence>("SendDemoSequence");
}
} // namespace Managed

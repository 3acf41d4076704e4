// The hit kinds' one-call hits and the parameter setters: their keys, order, conversions, the
// optional parameters left out, the cut exception description and the fragments, as posted.
#include "Managed/EngineApi/core/CoreModuleScenes.h"
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/AnalyticsTrackerTestSupport.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Managed/PluginScripts/PluginScriptsWebTestFixture.h"
#include "Platform/Torvic/TorvicException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace HitKindsTests
{
using namespace Managed;

// Resets the tracker's statics for each test and gives it a HitBuilder made for "c", along with
// the prefix that builder puts before a hit, so a test compares only the part it is about.
class HitKindsTest : public PluginScriptsWebTests::PluginScriptsWebTest
{
  protected:
    void SetUp() override
    {
        // The base set-up comes first because it installs the fake engine calls and the global
        // pointers they answer from.
        PluginScriptsWebTest::SetUp();
        ResetAnalyticsTrackerStatics();
        // Posted and forgotten: the queued delivery has tests of its own.
        AnalyticsTrackerSettings::get_Instance()->queueFailedHits = false;
        m_Platform.platform = 13;
        builder = reinterpret_cast<HitBuilder*>(torvic_object_new(TorvicClassOf<HitBuilder>()));
        builder->Construct(Text("c"));
        // The tracker and the test share this one builder, so code that goes through
        // AnalyticsTracker works on the object the tests inspect.
        AnalyticsTracker::builder = builder;
        m_Prefix = Utf8(builder->prefix);
    }
    // The last posted hit between the prefix and the cache buster.
    std::string Hit() const
    {
        // The two markers stand in for a hit, so a missing post or an unexpected start shows up as
        // text in the failed comparison.
        if (RemoteLog().sent.empty())
            return "<none>";
        std::string body = RemoteLog().sent.back().body;
        if (body.rfind(m_Prefix, 0) != 0)
            return "<no prefix> " + body;
        body = body.substr(m_Prefix.size());
        // Cuts at the last cache buster: "&kind=event&category=c&nocache=5" gives
        // "&kind=event&category=c". Without one, rfind gives npos and the whole rest is returned.
        return body.substr(0, body.rfind("&nocache="));
    }
    std::string Sending(const std::function<void()>& hit)
    {
        // If the call posts nothing, Hit reads the post before it. Neighbouring cases expect
        // different texts, so that still fails the comparison.
        hit();
        return Hit();
    }

    HitBuilder* builder = nullptr;
    std::string m_Prefix;
};

TEST_F(HitKindsTest, EachOneCallHitCarriesItsParametersInOrder)
{
    struct Case
    {
        const char* what;
        std::function<void(HitBuilder*)> hit;
        // The text expected between the prefix and the cache buster; the order of the pairs
        // counts.
        const char* sent;
    };
    // Label "" and value -1 are left out, while value 0 is sent. The flag of TrackEvent adds the
    // screen pair, whose "Level" is the fixture's scene name. Amounts have two decimals, so 50
    // gives "50.00", and an amount of 0 is left out, as are null or empty affiliation and
    // currency. Values are escaped: a space becomes '+' and '/' becomes "%2f". In the item hit the
    // price is posted ahead of the quantity, although it is passed after it.
    const Case cases[] = {
        {"event without label and value",
         [](HitBuilder* b) { b->TrackEvent(Text("c"), Text("a"), Text(""), -1, false); },
         "&kind=event&category=c&action=a"},
        {"event with all", [](HitBuilder* b) { b->TrackEvent(Text("c"), Text("a"), Text("l"), 0, true); },
         "&kind=event&category=c&action=a&screen=Scene+Level&label=l&value=0"},
        {"transaction with three amounts",
         [](HitBuilder* b) { b->TrackTransaction(Text("t1"), Text("shop"), Text("EUR"), 50, 32, 12); },
         "&kind=transaction&transaction=t1&affiliation=shop&currency=EUR&total=50.00&shipping=32.00&tax=12.00"},
        {"transaction without amounts",
         [](HitBuilder* b) { b->TrackTransaction(Text("t1"), nullptr, Text(""), 0, 0, 0); },
         "&kind=transaction&transaction=t1"},
        {"item", [](HitBuilder* b) { b->TrackItem(Text("t1"), Text("n"), Text("k"), 3, Text("cat"), nullptr, 29.9f); },
         "&kind=item&transaction=t1&itemname=n&itemcode=k&itemprice=29.90&itemquantity=3&itemcategory=cat"},
        {"social", [](HitBuilder* b) { b->TrackSocial(Text("like"), Text("net"), Text("/x")); },
         "&kind=social&socialaction=like&network=net&socialtarget=%2fx"},
        {"timing", [](HitBuilder* b) { b->TrackTiming(Text("load"), Text("v"), 1200, Text("l")); },
         "&kind=timing&timingcategory=load&timingvariable=v&timingtime=1200&timinglabel=l"},
        {"non-fatal exception", [](HitBuilder* b) { b->TrackException(Text("boom"), false); },
         "&kind=exception&description=boom"},
        {"fatal exception", [](HitBuilder* b) { b->TrackException(Text("boom"), true); },
         "&kind=exception&description=boom&fatal=1"},
        {"page view", [](HitBuilder* b) { b->TrackPageView(Text("h"), Text("/p"), Text("t"), Text(""), Text("k")); },
         "&kind=pageview&host=h&path=%2fp&title=t&link=k"},
        {"screen view", [](HitBuilder* b) { b->TrackScreenView(Text("Menu")); }, "&kind=screenview&screen=Menu"},
    };
    // One builder serves all the cases in turn, so anything left over from an earlier hit would
    // show up in the next comparison.
    for (const Case& c : cases)
        EXPECT_EQ(Sending([&] { c.hit(builder); }), c.sent) << c.what;
    // A refused setter logs a warning, so an empty log means each one-call hit used only setters
    // its kind accepts. The message is evaluated on failure only, so front() is not reached on an
    // empty log.
    EXPECT_TRUE(m_Engine.logged.empty()) << m_Engine.logged.front();
    // "Menu" comes from the last row of the table, so the screen view has to stay last.
    EXPECT_EQ(Utf8(builder->get_LastScreenName()), "Menu");
}

TEST_F(HitKindsTest, ALongExceptionDescriptionIsCutTo149Characters)
{
    // Longer than the limit: of the 200 characters 149 are posted, and the cut leaves one line in
    // the log.
    const std::string description(200, 'd');
    builder->TrackException(Text(description.c_str()), false);
    EXPECT_EQ(Hit(), "&kind=exception&description=" + std::string(149, 'd'));
    // An assertion that ends the test, since the next line indexes the first entry.
    ASSERT_EQ(m_Engine.logged.size(), 1u);
    EXPECT_EQ(m_Engine.logged[0].rfind("3 ", 0), 0u) << "a plain log line: " << m_Engine.logged[0];

    // Null texts: an empty value for a setter, the null-reference error where a hit tests them.
    for (const std::function<void()>& hit :
         std::initializer_list<std::function<void()>>{
             [this] { builder->TrackException(nullptr, false); },
             [this] { builder->TrackPageView(Text("h"), Text("p"), Text("t"), nullptr, Text("")); },
             [this] { builder->TrackEvent(Text("c"), Text("a"), nullptr, 1, false); }})
    {
        // Stays empty when nothing is thrown, so a missing exception fails the comparison below as
        // well as a wrong class does.
        std::string raised;
        try
        {
            hit();
        }
        catch (const TorvicManagedException& e)
        {
            raised = e.GetObject()->klass->name;
        }
        EXPECT_EQ(raised, "NullReferenceException");
    }
    // The one post is the cut description at the top of the test; the null texts raise before
    // anything is posted.
    EXPECT_EQ(Sent(), 1u) << "none of them sent";
    // The setter is called directly here and the text read from the builder, so nothing is posted:
    // a null title still writes its key.
    builder->Begin(HitKind::PageView);
    builder->SetPageTitle(nullptr);
    EXPECT_EQ(Utf8(builder->text->ToString()), m_Prefix + "&kind=pageview&title=");
}

TEST_F(HitKindsTest, SettersBuildTheirKeysValuesAndFragments)
{
    struct Case
    {
        HitKind kind;
        std::function<void(HitBuilder*)> set;
        // What the setter appends to the begun text; "" marks a setter refused for that kind.
        const char* added;
    };
    // The kind decides whether a setter is accepted: SetTimingDetail5 writes its pair in a Timing
    // hit and nothing in an Event hit. An index goes into the key, so 3 gives
    // "promotion3position", and a size becomes one value, "1125x2436". SetExceptionFatal(false)
    // writes "&fatal=0", whereas the one-call non-fatal exception leaves the key out.
    const Case cases[] = {
        {HitKind::PageView, [](HitBuilder* b) { b->SetEventCategory(Text("c")); }, ""},
        {HitKind::Item, [](HitBuilder* b) { b->SetProductPrice(1, 29.9f); }, "&product1product=29.90"},
        {HitKind::Item, [](HitBuilder* b) { b->SetProductId(2, Text("x")); }, "&product2id=x"},
        {HitKind::Item, [](HitBuilder* b) { b->SetPromotionPosition(3, Text("top")); }, "&promotion3position=top"},
        {HitKind::SessionStart, [](HitBuilder* b) { b->SetScreenResolution(1125, 2436); }, "&resolution=1125x2436"},
        {HitKind::SessionStart, [](HitBuilder* b) { b->SetViewportSize(375, 812); }, "&viewport=375x812"},
        {HitKind::SessionStart, [](HitBuilder* b) { b->StartSessionFragment(); }, "&session=start"},
        {HitKind::ScreenView, [](HitBuilder* b) { b->EndSessionFragment(); }, "&session=end"},
        {HitKind::ScreenView,
         [](HitBuilder* b)
         {
             // Each call appends a pair of its own; the second does not replace the first.
             b->AddCampaignKeyword(Text("one"));
             b->AddCampaignKeyword(Text("two"));
         },
         "&keyword=one&keyword=two"},
        {HitKind::Event, [](HitBuilder* b) { b->SetNonInteraction(); }, "&noninteraction=1"},
        {HitKind::Exception, [](HitBuilder* b) { b->SetExceptionFatal(false); }, "&fatal=0"},
        {HitKind::Timing, [](HitBuilder* b) { b->SetTimingDetail5(7); }, "&response=7"},
        {HitKind::Event, [](HitBuilder* b) { b->SetTimingDetail5(7); }, ""},
        {HitKind::Social, [](HitBuilder* b) { b->SetLanguage(Text("English")); }, "&language=English"},
    };
    for (const Case& c : cases)
    {
        builder->Begin(c.kind);
        // Read after Begin, so the prefix and the kind pair drop out of the comparison.
        const std::string begun = Utf8(builder->text->ToString());
        c.set(builder);
        EXPECT_EQ(Utf8(builder->text->ToString()), begun + c.added) << c.added;
    }
    // The two refusals are SetEventCategory in a PageView hit, the first row, and SetTimingDetail5
    // in an Event hit. A warning names the kind that was begun.
    EXPECT_EQ(m_Engine.logged.size(), 2u) << "one warning per refused setter";
    EXPECT_NE(m_Engine.logged[0].find("PageView"), std::string::npos) << m_Engine.logged[0];

    // The kind pair is the kind's name in lower case.
    const char* names[] = {"pageview", "screenview", "event",  "transaction", "item",
                           "social",   "exception",  "timing", "sessionstart"};
    // The names stand in the order of the enumeration's values 0 to 8, so a kind added or moved
    // changes this array and the bound together.
    for (int32_t kind = 0; kind < 9; ++kind)
    {
        builder->Begin(static_cast<HitKind>(kind));
        EXPECT_EQ(Utf8(builder->text->ToString()), m_Prefix + "&kind=" + names[kind]);
    }
}
} // namespace HitKindsTests

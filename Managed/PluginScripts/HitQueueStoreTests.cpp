// The offline queue's stored text in player preferences: the written form, reading it back, the
// shapes it tolerates, the texts it deletes with a logged error, and a stored hit's age.
#include "Managed/PluginScripts/HitQueueStore.h"
#include "Managed/PluginScripts/PluginScriptsWebTestFixture.h"
#include "Platform/Torvic/TorvicException.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace HitQueueStoreTests
{
using namespace Managed;

std::map<std::string, std::string>& Prefs() { return PluginScriptsWebTests::g_Platform->prefs; }

constexpr char kQueueKey[] = "TrackerHitQueue";

class HitQueueStoreTest : public PluginScriptsWebTests::PluginScriptsWebTest
{
  protected:
    static QueuedHit* Hit(const char* payload, int64_t ticks)
    {
        auto* hit = reinterpret_cast<QueuedHit*>(torvic_object_new(TorvicClassOf<QueuedHit>()));
        hit->Construct(payload != nullptr ? Text(payload) : nullptr, ticks);
        return hit;
    }
    // Each loaded hit as "payload@ticks".
    static std::string Loaded()
    {
        HitQueueStore::Hits* hits = HitQueueStore::Load();
        std::string text;
        for (int32_t i = 0; i < hits->get_Count(); ++i)
            text += (i > 0 ? " " : "") + Utf8(hits->get_Item(i)->payload) + "@" +
                    std::to_string(hits->get_Item(i)->timeStamp);
        return text;
    }
};

TEST_F(HitQueueStoreTest, SavedHitsAreOneJsonTextAndLoadBackInOrder)
{
    EXPECT_EQ(Loaded(), "") << "nothing stored";
    HitQueueStore::Hits* hits = HitQueueStore::Hits::New();
    hits->Add(Hit("v=1&kind=event", 5));
    hits->Add(Hit("v=1&kind=\"x\"", 638000000000000000));
    HitQueueStore::Save(hits);
    EXPECT_EQ(Prefs()[kQueueKey], R"([["v=1&kind=event","5"],["v=1&kind=\"x\"","638000000000000000"]])");
    EXPECT_EQ(Loaded(), "v=1&kind=event@5 v=1&kind=\"x\"@638000000000000000");
    HitQueueStore::Clear();
    EXPECT_EQ(Prefs().count(kQueueKey), 0u);

    // Tolerated shapes: a payload alone stamps 0, a payload of another type is none, more is ignored.
    Prefs()[kQueueKey] = R"([["only"], [1, "7"], ["p", "8", "extra"], ["q", 9]])";
    EXPECT_EQ(Loaded(), "only@0 <null>@7 p@8 q@0");
    EXPECT_TRUE(m_Engine.logged.empty());
}

TEST_F(HitQueueStoreTest, AnUnreadableStoredTextIsDeletedWithOneLoggedError)
{
    const char* texts[] = {
        "not json", "[1, 2]",      "{\"a\": []}", "[[\"p\", \"x5\"]]", "[[\"p\", \"99999999999999999999\"]]",
        "[[\"p\"",  "\"\\u00zz\"",
    };
    for (const char* text : texts)
    {
        m_Engine.logged.clear();
        Prefs()[kQueueKey] = text;
        EXPECT_EQ(Loaded(), "") << text;
        EXPECT_EQ(Prefs().count(kQueueKey), 0u) << text;
        ASSERT_EQ(m_Engine.logged.size(), 1u) << text;
        EXPECT_EQ(m_Engine.logged[0].rfind("0 ", 0), 0u) << m_Engine.logged[0];
    }
    // Nesting past the codec's bound is refused like any parse error, not a stack overflow.
    m_Engine.logged.clear();
    Prefs()[kQueueKey] = std::string(100000, '[');
    EXPECT_EQ(Loaded(), "");
    EXPECT_EQ(Prefs().count(kQueueKey), 0u);
    ASSERT_EQ(m_Engine.logged.size(), 1u);
    EXPECT_NE(m_Engine.logged[0].find("512"), std::string::npos) << m_Engine.logged[0];
}

TEST_F(HitQueueStoreTest, AStoredHitsAgeIsTheLocalTimeSinceItsStamp)
{
    const int64_t before = QueuedHit::LocalTicksNow();
    const int64_t age = std::stoll(Utf8(Hit("p", before - 1500 * 10000)->GetAgeMilliseconds()));
    const int64_t after = QueuedHit::LocalTicksNow();
    EXPECT_GE(age, 1500);
    EXPECT_LE(age, 1500 + (after - before) / 10000 + 1);

    // A stamp of 0 is the start of year 1.
    const int64_t sinceYearOne = std::stoll(Utf8(Hit("p", 0)->GetAgeMilliseconds()));
    EXPECT_GE(sinceYearOne, after / 10000 - 1);
    EXPECT_LE(sinceYearOne, QueuedHit::LocalTicksNow() / 10000 + 1);

    for (int64_t invalid : {int64_t{-1}, int64_t{3155378976000000000}})
    {
        std::string raised;
        try
        {
            Hit("p", invalid)->GetAgeMilliseconds();
        }
        catch (const TorvicManagedException& e)
        {
            raised = e.GetObject()->klass->name;
        }
        EXPECT_EQ(raised, "ArgumentOutOfRangeException") << invalid;
    }
}
} // namespace HitQueueStoreTests

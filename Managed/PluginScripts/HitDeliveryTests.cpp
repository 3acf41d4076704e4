// Delivery of the tracker's payloads frame by frame on the fake engine: a failed live hit stored,
// a delivered one starting a resend pass that posts stored hits with their age, 2 s apart, and
// takes each out of a fresh read of the stored queue; a failed resend ending the pass.
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Managed/PluginScripts/HitDispatcher.h"
#include "Managed/PluginScripts/HitQueueStore.h"
#include "Managed/PluginScripts/PluginScriptsWebTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HitDeliveryTests
{
using namespace Managed;

constexpr char kQueueKey[] = "TrackerHitQueue";

class HitDeliveryTest : public PluginScriptsWebTests::PluginScriptsWebTest
{
  protected:
    void SetUp() override
    {
        PluginScriptsWebTest::SetUp();
        for (TorvicClass* klass : {TorvicClassOf<AnalyticsTrackerSettings>(), TorvicClassOf<AnalyticsTracker>(),
                                   TorvicClassOf<HitDispatcher>()})
            torvic_class_init(klass);
        AnalyticsTrackerSettings::instance = nullptr;
        SingletonStatics& dispatcher = SingletonBehaviour<HitDispatcher*>::Statics();
        dispatcher.SetInstance(nullptr);
        dispatcher.shuttingDown = false;
        m_Platform.platform = 13;
        auto* builder = reinterpret_cast<HitBuilder*>(torvic_object_new(TorvicClassOf<HitBuilder>()));
        builder->Construct(Text("c"));
        AnalyticsTracker::builder = builder;
        PluginScriptsWebTests::FakeObject& object = TweenTests::MakeObject();
        auto* tracker =
            TweenTests::Kept(reinterpret_cast<AnalyticsTracker*>(torvic_object_new(TorvicClassOf<AnalyticsTracker>())));
        tracker->m_CachedPtr = &m_Engine.native;
        object.components.push_back(tracker);
        m_Engine.owners[tracker] = &object;
        AnalyticsTracker::instance = tracker;
    }
    void DisposeRequests() override
    {
        for (TweenTests::FakeRoutine* routine : m_Engine.routines)
        {
            if (routine->enumerator->klass == TorvicClassOf<AnalyticsTracker::SendRoutine>())
                Dispose(reinterpret_cast<AnalyticsTracker::SendRoutine*>(routine->enumerator)->request);
            if (routine->enumerator->klass == TorvicClassOf<HitDispatcher::ResendRoutine>())
                Dispose(reinterpret_cast<HitDispatcher::ResendRoutine*>(routine->enumerator)->request);
        }
    }
    static void Dispose(VorunEngine::WWW* request)
    {
        if (request != nullptr)
            request->Dispose();
    }
    static HitDispatcher* Dispatcher()
    {
        return reinterpret_cast<HitDispatcher*>(SingletonBehaviour<HitDispatcher*>::Statics().GetInstance());
    }
    // A screen view whose payload ends with "screen=<name>&nocache=...".
    void Track(const char* name) { AnalyticsTracker::get_Builder()->TrackScreenView(Text(name)); }
    void Frame() { TweenTests::RunFakeFrame(0.5f); }
    std::string Body(size_t i) const { return i < Sent() ? RemoteLog().sent[i].body : "<none>"; }
    static std::string Stored(const std::string& payload, int64_t ticks)
    {
        return "[\"" + payload + "\",\"" + std::to_string(ticks) + "\"]";
    }
    // The payloads of the stored queue, in order.
    std::vector<std::string> StoredPayloads()
    {
        std::vector<std::string> payloads;
        HitQueueStore::Hits* hits = HitQueueStore::Load();
        for (int32_t i = 0; i < hits->get_Count(); ++i)
            payloads.push_back(Utf8(hits->get_Item(i)->payload));
        return payloads;
    }
    bool HasQueue() const { return m_Platform.prefs.count(kQueueKey) != 0; }
};

TEST_F(HitDeliveryTest, AFailedHitIsStoredAndResentWithItsAgeAfterTheNextDeliveredOne)
{
    Answer(404, "");
    Answer(200, "");
    Answer(200, "");
    const int64_t before = QueuedHit::LocalTicksNow();
    Track("one");
    Frame();
    ASSERT_EQ(Sent(), 1u);
    ASSERT_TRUE(HasQueue());
    const std::string& text = m_Platform.prefs.at(kQueueKey);
    EXPECT_EQ(text.rfind("[[\"" + Body(0) + "\",\"", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 3), "\"]]") << text;
    HitQueueStore::Hits* stored = HitQueueStore::Load();
    ASSERT_EQ(stored->get_Count(), 1);
    EXPECT_GE(stored->get_Item(0)->timeStamp, before);
    EXPECT_EQ(Dispatcher(), nullptr) << "no pass without a delivered hit";

    Track("two");
    Frame();
    ASSERT_EQ(Sent(), 3u) << "the delivered hit starts a pass that posts the stored one";
    EXPECT_EQ(Body(2).rfind(Body(0) + "&queuetime=", 0), 0u) << Body(2);
    ASSERT_NE(Dispatcher(), nullptr);
    EXPECT_TRUE(Dispatcher()->busy);
    Frame();
    Frame();
    Frame();
    EXPECT_TRUE(HasQueue()) << "kept until 2 s after the success";
    Frame();
    Frame();
    EXPECT_FALSE(HasQueue()) << "the last one gone: the key is deleted";
    EXPECT_FALSE(Dispatcher()->busy);
    EXPECT_EQ(Sent(), 3u);
}

TEST_F(HitDeliveryTest, AFailedResendEndsThePassAndKeepsTheRest)
{
    const int64_t now = QueuedHit::LocalTicksNow();
    m_Platform.prefs[kQueueKey] = "[" + Stored("a", now) + "," + Stored("b", now) + "," + Stored("c", now) + "]";
    Answer(200, "");
    Answer(200, "");
    Answer(500, "");
    Track("live");
    for (int i = 0; i < 10; ++i)
        Frame();
    ASSERT_EQ(Sent(), 3u);
    EXPECT_EQ(Body(1).rfind("a&queuetime=", 0), 0u) << Body(1);
    EXPECT_EQ(Body(2).rfind("b&queuetime=", 0), 0u) << Body(2);
    EXPECT_EQ(StoredPayloads(), (std::vector<std::string>{"b", "c"}));
    EXPECT_FALSE(Dispatcher()->busy);

    // Without the queue time the stored payload goes as it was.
    AnalyticsTrackerSettings::get_Instance()->sendQueueTime = false;
    Answer(200, "");
    Answer(200, "");
    Track("live");
    Frame();
    EXPECT_EQ(Body(4), "b");
}

TEST_F(HitDeliveryTest, AHitStoredDuringAPassSurvivesIt)
{
    const int64_t now = QueuedHit::LocalTicksNow();
    m_Platform.prefs[kQueueKey] = "[" + Stored("a", now) + "]";
    Answer(200, "");
    Answer(200, "");
    Track("live");
    Frame();
    ASSERT_EQ(Sent(), 2u) << "the pass posted a";
    Frame();
    // While the pass waits out its pause, a live hit fails and is stored.
    Answer(404, "");
    Track("failing");
    Frame();
    ASSERT_EQ(StoredPayloads().size(), 2u);
    Answer(200, "");
    for (int i = 0; i < 4; ++i)
        Frame();
    ASSERT_EQ(Sent(), 4u) << "a taken out, the stored failure resent in the same pass";
    EXPECT_EQ(Body(3).rfind(Body(2) + "&queuetime=", 0), 0u) << Body(3);
    EXPECT_EQ(StoredPayloads(), std::vector<std::string>{Body(2)});
}

TEST_F(HitDeliveryTest, WithoutTheQueueAHitIsPostedAndForgotten)
{
    AnalyticsTrackerSettings::get_Instance()->queueFailedHits = false;
    Answer(404, "");
    Answer(200, "");
    Track("one");
    Track("two");
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_EQ(Sent(), 2u);
    EXPECT_FALSE(HasQueue());
    EXPECT_EQ(Dispatcher(), nullptr);
    AnalyticsTracker::EnqueueFailedHit(Text("x"));
    EXPECT_FALSE(HasQueue());
}

// Once the dispatcher has ended (the application quitting, or the dispatcher destroyed), a
// delivered hit starts no pass and makes no new dispatcher: the stored hits stay for a later run.
TEST_F(HitDeliveryTest, AfterTheDispatcherEndsADeliveredHitLeavesTheStoredOnes)
{
    for (const bool destroyed : {false, true})
    {
        SCOPED_TRACE(destroyed ? "destroyed" : "quit");
        SingletonStatics& statics = SingletonBehaviour<HitDispatcher*>::Statics();
        statics.SetInstance(nullptr);
        statics.shuttingDown = false;
        HitDispatcher* dispatcher = SingletonBehaviour<HitDispatcher*>::get_Instance();
        ASSERT_NE(dispatcher, nullptr);
        if (destroyed)
            dispatcher->OnDestroy();
        else
            dispatcher->OnApplicationQuit();
        const size_t sent = Sent();
        Answer(404, "");
        Answer(200, "");
        Track("one");
        Frame();
        Track("two");
        for (int i = 0; i < 4; ++i)
            Frame();
        EXPECT_EQ(Sent(), sent + 2) << "no resend";
        EXPECT_EQ(StoredPayloads(), std::vector<std::string>{Body(sent)});
        EXPECT_EQ(Dispatcher(), nullptr);
        EXPECT_TRUE(m_Engine.exceptions.empty()) << m_Engine.exceptions.front();
        HitQueueStore::Clear();
    }
}
} // namespace HitDeliveryTests

/*
 * Sends analytics payloads and keeps the failed ones for later. SendPayload either posts at once
 * and forgets the request, or, when failed hits are to be queued, starts a SendRoutine on the
 * tracker instance. The routine yields the request until it is done, then stores the payload
 * through EnqueueFailedHit or, after a success, lets DispatchStoredHits send what earlier failures
 * left behind. These paths share the static instance and builder, which is why the class is
 * initialised before either is used.
 */
#include "Managed/PluginScripts/AnalyticsTracker.h"

#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/HitDispatcher.h"
#include "Managed/PluginScripts/HitQueueStore.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Managed/PluginScripts/PluginScriptsRoutines.h"
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"

namespace Managed
{
namespace
{
// Gives a managed array, the form in which the builder takes a request's body.
TorvicArrayOf<uint8_t>* Utf8Bytes(TorvicString* text)
{
    return TorvicCallVirtual<&System::Text::Encoding::GetBytes>(System::Text::Encoding::get_UTF8(), text);
}
} // namespace

void AnalyticsTracker::SendPayload(TorvicString* payload)
{
    // Runs the static constructor if it has not run yet, so that instance and builder are read
    // only after InitializeStatics.
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    TorvicArrayOf<uint8_t>* body = Utf8Bytes(payload);
    // With queueing off the hit is sent once and its outcome is not looked at, so a failure is
    // lost. This path needs no tracker instance, unlike the coroutine below.
    if (!AnalyticsTrackerSettings::get_Instance()->queueFailedHits)
    {
        PostNow(payload);
        return;
    }
    if (instance == nullptr)
        TorvicRaiseNullReference();
    auto* routine = NewScriptObject<SendRoutine>();
    // The routine carries both forms: the bytes are what it posts, the text is what it stores if
    // the post fails.
    routine->body = body;
    routine->payload = payload;
    instance->StartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

// Hands back the request so that a caller can follow its progress or error. Nothing here waits for
// it or queues the text on failure.
VorunEngine::WWW* AnalyticsTracker::PostNow(TorvicString* text)
{
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    if (builder == nullptr)
        TorvicRaiseNullReference();
    return builder->CreateRequest(Utf8Bytes(text));
}

void AnalyticsTracker::EnqueueFailedHit(TorvicString* payload)
{
    // Tested again although SendPayload has tested it: the routine gets here only after its
    // request has ended, and the setting may have changed by then.
    if (!AnalyticsTrackerSettings::get_Instance()->queueFailedHits)
        return;
    auto* hit = NewScriptObject<QueuedHit>();
    // The hit is stamped with the local time of queueing, which is after the failed attempt, not
    // the time SendPayload was called.
    hit->Construct(payload, QueuedHit::LocalTicksNow());
    // The stored list is loaded, extended and written back whole, so a hit is kept only once Save
    // has run.
    HitQueueStore::Hits* hits = HitQueueStore::Load();
    hits->Add(hit);
    HitQueueStore::Save(hits);
}

void AnalyticsTracker::DispatchStoredHits()
{
    // None once the dispatcher is gone or the application quits: the hits stay stored.
    if (HitDispatcher* dispatcher = SingletonBehaviour<HitDispatcher*>::get_Instance())
        dispatcher->Dispatch();
}

// Each call runs one step and returns true while there is more to come. The steps are 0 (send), 1
// (judge the result) and 2 (end), and current holds what the coroutine waits for in between.
bool AnalyticsTracker::SendRoutine::MoveNext()
{
    const int32_t step = state;
    // Set to -1 before the step runs, so a step that throws leaves the routine finished: the next
    // call falls to the default case and returns false.
    state = -1;
    current = nullptr;
    switch (step)
    {
    case 0:
        torvic_class_init(TorvicClassOf<AnalyticsTracker>());
        if (builder == nullptr)
            TorvicRaiseNullReference();
        request = builder->CreateRequest(body);
        // Yielding the request itself makes the coroutine wait until it is done, because WWW is an
        // enumerator that runs as long as the download does.
        current = reinterpret_cast<System::Object*>(request);
        state = 1;
        return true;
    case 1:
        // get_error is also null while a request is still running, so this test relies on the wait
        // in step 0. A status of 400 or above counts as a failure just like a network error: a 503
        // puts the payload in the queue.
        if (request->get_error() != nullptr)
            EnqueueFailedHit(payload);
        else
            DispatchStoredHits();
        // Yields once more with a null current. State 2 has no case of its own, so the following
        // call ends the routine.
        state = 2;
        return true;
    default: return false;
    }
}

void AnalyticsTracker::SendRoutine::Reset() { RaiseRoutineReset(); }

// Describes the class to the runtime. Scripts and the engine find members by the strings given
// here, so Awake, OnApplicationPause and OnApplicationQuit have to keep these names even though
// they are private.
TORVIC_CLASS(kPluginScriptsAssembly, AnalyticsTracker, VorunEngine::MonoBehaviour, "", "AnalyticsTracker",
             kTorvicTypePublic)
{
    Field("campaignSource", &AnalyticsTracker::campaignSource);
    Field("campaignName", &AnalyticsTracker::campaignName);
    Field("campaignContent", &AnalyticsTracker::campaignContent);
    StaticField("instance", &AnalyticsTracker::instance, kTorvicFieldPrivate);
    StaticField("builder", &AnalyticsTracker::builder, kTorvicFieldPrivate);
    // This registers the method that torvic_class_init triggers in SendPayload, PostNow and the
    // routine.
    StaticConstructor<&AnalyticsTracker::InitializeStatics>();
    StaticField("clientId", &AnalyticsTracker::clientId, kTorvicFieldPrivate);
    StaticField("sessionStarted", &AnalyticsTracker::sessionStarted, kTorvicFieldPrivate);
    StaticField("random", &AnalyticsTracker::random, kTorvicFieldPrivate);
    StaticField("sceneLoadedHandler", &AnalyticsTracker::sceneLoadedHandler, kTorvicFieldPrivate);
    Method<&AnalyticsTracker::Awake>("Awake", kTorvicMethodPrivate);
    Method<&AnalyticsTracker::EnsureInstance>("EnsureInstance");
    Method<&AnalyticsTracker::get_Builder>("get_Builder", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&AnalyticsTracker::get_ClientId>("get_ClientId", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&AnalyticsTracker::SetPropertyId>("SetPropertyId");
    Method<&AnalyticsTracker::SaveIds>("SaveIds");
    Method<&AnalyticsTracker::LoadClientId>("LoadClientId", kTorvicMethodPrivate);
    Method<&AnalyticsTracker::RandomLetters>("RandomLetters", kTorvicMethodPrivate);
    Method<&AnalyticsTracker::SendInitialScreenView>("SendInitialScreenView", kTorvicMethodPrivate);
    Method<&AnalyticsTracker::SendDeviceInfo>("SendDeviceInfo", kTorvicMethodPrivate);
    Method<&AnalyticsTracker::OnSceneLoaded>("OnSceneLoaded", kTorvicMethodPrivate);
    Method<&AnalyticsTracker::SendPayload>("SendPayload");
    Method<&AnalyticsTracker::PostNow>("PostNow");
    Method<&AnalyticsTracker::EnqueueFailedHit>("EnqueueFailedHit");
    Method<&AnalyticsTracker::DispatchStoredHits>("DispatchStoredHits");
    StaticField("lastScreen", &AnalyticsTracker::lastScreen, kTorvicFieldPrivate);
    StaticField("handlingLog", &AnalyticsTracker::handlingLog, kTorvicFieldPrivate);
    Method<&AnalyticsTracker::TrackSceneChange>("TrackSceneChange");
    Method<&AnalyticsTracker::HandleLog>("HandleLog");
    Method<&AnalyticsTracker::OnApplicationPause>("OnApplicationPause", kTorvicMethodPrivate);
    Method<&AnalyticsTracker::OnApplicationQuit>("OnApplicationQuit", kTorvicMethodPrivate);
    Method<&AnalyticsTracker::TrackCampaignUrl>("TrackCampaignUrl");
    Method<&AnalyticsTracker::AutomaticScreenName>("AutomaticScreenName", kTorvicMethodPrivate);
    Method<&AnalyticsTracker::get_campaignSource>("get_campaignSource", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&AnalyticsTracker::set_campaignSource>("set_campaignSource", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&AnalyticsTracker::get_campaignName>("get_campaignName", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&AnalyticsTracker::set_campaignName>("set_campaignName", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&AnalyticsTracker::get_campaignContent>("get_campaignContent",
                                                   kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&AnalyticsTracker::set_campaignContent>("set_campaignContent",
                                                   kTorvicMethodPublic | kTorvicMethodSpecialName);
}

TORVIC_CLASS(kPluginScriptsAssembly, AnalyticsTracker::SendRoutine, System::Object, "", "SendRoutine",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    using R = AnalyticsTracker::SendRoutine;
    // The lambda adds only the routine's own three fields; what its routines have in common is
    // left to DescribeRoutine.
    DescribeRoutine<R, AnalyticsTracker>(*this,
                                         [](auto& c)
                                         {
                                             c.Field("body", &R::body, kTorvicFieldPrivate);
                                             c.Field("payload", &R::payload, kTorvicFieldPrivate);
                                             c.Field("request", &R::request, kTorvicFieldPrivate);
                                         });
}
} // namespace Managed

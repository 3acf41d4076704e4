#include "Managed/PluginScripts/HitDispatcher.h"

#include "Managed/EngineApi/core/CoreModuleYieldInstructions.h"
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/PluginScriptsAssembly.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Managed/PluginScripts/PluginScriptsRoutines.h"

#include <string>

namespace Managed
{
namespace
{
constexpr char kQueueTimePair[] = "&queuetime=";
constexpr float kResendPause = 2.0f;

bool SameHit(QueuedHit* a, QueuedHit* b)
{
    return a->timeStamp == b->timeStamp && System::Collections::Generic::TorvicEquals(a->payload, b->payload);
}
} // namespace

void HitDispatcher::Dispatch()
{
    if (busy)
        return;
    busy = true;
    pending = HitQueueStore::Load();
    if (pending->get_Count() == 0)
    {
        Reset();
        return;
    }
    currentHit = pending->get_Item(0);
    StartResend();
}

void HitDispatcher::StartResend()
{
    auto* routine = NewScriptObject<ResendRoutine>();
    routine->owner = this;
    routine->hit = currentHit;
    StartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

void HitDispatcher::Next()
{
    // A fresh read: hits that failing live sends stored during the pass stay.
    HitQueueStore::Hits* stored = HitQueueStore::Load();
    for (int32_t i = 0; i < stored->get_Count(); ++i)
        if (SameHit(stored->get_Item(i), currentHit))
        {
            stored->RemoveAt(i);
            break;
        }
    if (stored->get_Count() == 0)
    {
        HitQueueStore::Clear();
        Reset();
        return;
    }
    HitQueueStore::Save(stored);
    pending = stored;
    currentHit = pending->get_Item(0);
    StartResend();
}

void HitDispatcher::Reset()
{
    busy = false;
    currentHit = nullptr;
    pending = nullptr;
}

bool HitDispatcher::ResendRoutine::MoveNext()
{
    const int32_t step = state;
    state = -1;
    current = nullptr;
    switch (step)
    {
    case 0:
    {
        std::string text = TorvicStringToUtf8(hit->payload != nullptr ? hit->payload : ScriptText(""));
        if (AnalyticsTrackerSettings::get_Instance()->sendQueueTime)
            text += kQueueTimePair + TorvicStringToUtf8(hit->GetAgeMilliseconds());
        requestText = ScriptText(text);
        request = AnalyticsTracker::PostNow(requestText);
        current = reinterpret_cast<System::Object*>(request);
        state = 1;
        return true;
    }
    case 1:
        if (request->get_error() == nullptr)
        {
            auto* wait = NewScriptObject<VorunEngine::WaitForSeconds>();
            wait->Construct(kResendPause);
            current = reinterpret_cast<System::Object*>(wait);
            state = 2;
            return true;
        }
        owner->Reset();
        state = 3;
        return true;
    case 2:
        owner->Next();
        state = 3;
        return true;
    default: return false;
    }
}

void HitDispatcher::ResendRoutine::Reset() { RaiseRoutineReset(); }

using HitDispatcherBase = TorvicInstanceBase<SingletonBehaviour<TorvicGenericParameter<0>*>, HitDispatcher*>;

TORVIC_CLASS(kPluginScriptsAssembly, HitDispatcher, HitDispatcherBase, "", "HitDispatcher", kTorvicTypePublic)
{
    Field("busy", &HitDispatcher::busy);
    Field("current", &HitDispatcher::currentHit, kTorvicFieldPrivate);
    Field("pending", &HitDispatcher::pending);
    Method<&HitDispatcher::Dispatch>("Dispatch");
    Method<&HitDispatcher::Next>("Next");
    Method<&HitDispatcher::Reset>("Reset");
}

TORVIC_CLASS(kPluginScriptsAssembly, HitDispatcher::ResendRoutine, System::Object, "", "ResendRoutine",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    using R = HitDispatcher::ResendRoutine;
    DescribeRoutine<R, HitDispatcher>(*this,
                                      [](auto& c)
                                      {
                                          c.Field("owner", &R::owner, kTorvicFieldPrivate);
                                          c.Field("hit", &R::hit, kTorvicFieldPrivate);
                                          c.Field("requestText", &R::requestText, kTorvicFieldPrivate);
                                          c.Field("request", &R::request, kTorvicFieldPrivate);
                                      });
}
} // namespace Managed

/*
 * Runs delayed calls on game time, giving each timer its own child game object. CreateService
 * builds the service's object, its Awake publishes the shared instance, and CreateTimer or After
 * then hangs an armed handle under it. The handle's Update waits for the deadline, runs the
 * callback and raises Completed; Cancel raises it without the callback. The service listens to
 * Completed on the handles it makes and destroys their objects. The blocks at the end register the
 * types with the runtime.
 */
#include "Samples/Demo/Scripts/TimerService.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <string>

namespace Managed::Demo
{
using VorunEngine::AR::HandlerOn;
using VorunEngine::AR::NewObject;
using VorunEngine::AR::NotNull;
using VorunEngine::AR::ScriptText;

namespace
{
constexpr char kTimerNamePrefix[] = "Timer ";
constexpr char kRootName[] = "Timer Service";
constexpr char kNoServiceError[] = "TimerService: no timer service is running";
constexpr char kSecondServiceError[] = "TimerService: a timer service is already running";

void LogError(const char* text) { VorunEngine::Debug::LogError(reinterpret_cast<System::Object*>(ScriptText(text))); }
} // namespace

void TimerHandle::add_Completed(TimerCompleted* value) { VorunEngine::CombineIntoDelegateField(Completed, value); }
void TimerHandle::remove_Completed(TimerCompleted* value) { VorunEngine::RemoveFromDelegateField(Completed, value); }

// Starts the handle afresh from the current game time and keeps the Completed handlers already
// added.
void TimerHandle::Arm(System::Action* call, float seconds)
{
    done = false;
    startTime = VorunEngine::Time::get_time();
    duration = seconds;
    callback = call;
}

void TimerHandle::Cancel()
{
    // Marked done before Completed is raised, so handlers see a finished handle and Update does
    // nothing from here on.
    done = true;
    callback = nullptr;
    Complete();
}

void TimerHandle::Update()
{
    if (done)
        return;
    // The comparison is strict: started at 10 with a duration of 2, the handle still waits at
    // exactly 12 and fires on the first update after that.
    if (VorunEngine::Time::get_time() > startTime + duration)
    {
        System::TorvicInvokeDelegate(callback);
        done = true;
        callback = nullptr;
        // Last, because the service's handler destroys this handle's game object.
        Complete();
    }
}

void TimerHandle::Complete()
{
    // The field is null until a handler is added, so a handle nobody listens to completes quietly.
    if (TimerCompleted* handlers = Completed; handlers != nullptr)
        handlers->Invoke(this);
}

TimerService* TimerService::get_Instance()
{
    if (!VorunEngine::Object::op_Implicit(instance))
    {
        LogError(kNoServiceError);
        return nullptr;
    }
    return instance;
}

TimerHandle* TimerService::CreateTimer(System::Action* call, float seconds)
{
    // Names run "Timer 0", "Timer 1" and so on. The count is not lowered when a timer ends, so it
    // numbers the timers made and not those still running.
    const std::string name = kTimerNamePrefix + std::to_string(timerCount);
    auto* holder = NewObject<VorunEngine::GameObject>();
    holder->Construct(ScriptText(name.c_str()));
    NotNull(holder->get_transform())->SetParent(get_transform());
    auto* handle = NotNull(holder->AddComponent<TimerHandle>());
    // Subscribed before the handle is armed, so the service hears of its completion however it
    // comes about.
    handle->add_Completed(HandlerOn<TimerCompleted, &TimerService::OnTimerCompleted>(this));
    // The same four fields that Arm sets, counted from now.
    handle->done = false;
    handle->startTime = VorunEngine::Time::get_time();
    handle->duration = seconds;
    handle->callback = call;
    ++timerCount;
    return handle;
}

void TimerService::CreateService()
{
    if (instance != nullptr)
    {
        LogError(kSecondServiceError);
        return;
    }
    root = NewObject<VorunEngine::GameObject>();
    root->Construct(ScriptText(kRootName));
    // The shared instance is not assigned here; the new component's Awake does that.
    root->AddComponent<TimerService>();
}

void TimerService::Awake()
{
    instance = this;
    timerCount = 0;
}

void TimerService::OnTimerCompleted(TimerHandle* handle)
{
    // Destroys the whole object and not just the component, since the object was made for this one
    // timer.
    VorunEngine::Object::Destroy(NotNull(handle)->get_gameObject());
}

// The handle is dropped, so a caller who may need to cancel should use CreateTimer. With no
// service awake, get_Instance logs its error and NotNull receives null.
void After(float seconds, System::Action* call) { NotNull(TimerService::get_Instance())->CreateTimer(call, seconds); }

TORVIC_CLASS(kDemoScriptAssembly, TimerCompleted, System::MulticastDelegate, "Demo", "TimerCompleted",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Method<&TimerCompleted::Invoke>("Invoke", kTorvicMethodPublic | kTorvicMethodVirtual);
}

TORVIC_CLASS(kDemoScriptAssembly, TimerHandle, VorunEngine::MonoBehaviour, "Demo", "TimerHandle", kTorvicTypePublic)
{
    using T = TimerHandle;
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    Field("startTime", &T::startTime, kTorvicFieldPrivate);
    Field("duration", &T::duration, kTorvicFieldPrivate);
    // Both delegate fields are kept out of serialization, unlike the times and the done flag.
    Field("callback", &T::callback, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("done", &T::done, kTorvicFieldPrivate);
    Field("Completed", &T::Completed, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::add_Completed>("add_Completed", kAccessor);
    Method<&T::remove_Completed>("remove_Completed", kAccessor);
    Method<&T::Arm>("Arm");
    Method<&T::Cancel>("Cancel");
    Method<&T::Update>("Update", kTorvicMethodPrivate);
}

TORVIC_CLASS(kDemoScriptAssembly, TimerService, VorunEngine::MonoBehaviour, "Demo", "TimerService", kTorvicTypePublic)
{
    using T = TimerService;
    StaticField("instance", &T::instance, kTorvicFieldPrivate);
    StaticField("root", &T::root, kTorvicFieldPrivate);
    Field("timerCount", &T::timerCount, kTorvicFieldPrivate);
    Method<&T::get_Instance>("get_Instance", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&T::CreateTimer>("CreateTimer");
    Method<&T::CreateService>("CreateService");
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::OnTimerCompleted>("OnTimerCompleted", kTorvicMethodPrivate);
}
} // namespace Managed::Demo

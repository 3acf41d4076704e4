#pragma once
// Demo.TimerService runs the app's delayed calls: each CreateTimer makes a child game object
// with a Demo.TimerHandle, which calls its callback once the game time has passed its start plus
// its duration; the service then destroys the handle's game object. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

namespace Managed::Demo
{
struct TimerHandle;

// The handler type of TimerHandle.Completed.
struct TimerCompleted : System::MulticastDelegate
{
    void Invoke(TimerHandle* handle) { System::TorvicInvokeDelegate(this, handle); }
};

struct TimerHandle : VorunEngine::MonoBehaviour
{
    float startTime;
    float duration;
    System::Action* callback;
    bool done;
    TimerCompleted* Completed;

    void add_Completed(TimerCompleted* value);
    void remove_Completed(TimerCompleted* value);
    void Arm(System::Action* call, float seconds);
    // Done without calling the callback; Completed is raised.
    void Cancel();
    // Calls the callback once the time is up. A throwing callback leaves the handle armed, so
    // the next frame calls it again.
    void Update();

  private:
    void Complete();
};

struct TimerService : VorunEngine::MonoBehaviour
{
    static inline TimerService* instance = nullptr;
    static inline VorunEngine::GameObject* root = nullptr;
    int32_t timerCount;

    // Logs an error and answers null while no service is awake.
    static TimerService* get_Instance();
    TimerHandle* CreateTimer(System::Action* call, float seconds);
    // Logs an error and makes nothing while a service exists.
    static void CreateService();
    void Awake();
    void OnTimerCompleted(TimerHandle* handle);
};
// A timer of the running service: the call after that many seconds.
void After(float seconds, System::Action* call);
} // namespace Managed::Demo

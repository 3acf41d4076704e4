#pragma once
// Resends the tracker's stored hits one at a time, 2 s of game time apart, in one pass that a
// delivered live hit starts; a failed resend ends the pass and leaves the hit stored. After each
// resent hit the stored queue is read afresh and only that hit taken out, so hits stored by live
// sends failing meanwhile are kept. One dispatcher, through SingletonBehaviour<HitDispatcher>.
// Main thread.
#include "Managed/EngineApi/vorunwebrequestwww/WWW.h"
#include "Managed/PluginScripts/HitQueueStore.h"
#include "Managed/PluginScripts/SingletonBehaviour.h"

#include <cstdint>

namespace Managed
{
struct HitDispatcher : SingletonBehaviour<TorvicGenericParameter<0>*>
{
    // The resend of one stored hit: 0 post, 1 judge, 2 move on, 3 the last frame, -1 finished.
    struct ResendRoutine : System::Object
    {
        int32_t state;
        System::Object* current;
        HitDispatcher* owner;
        QueuedHit* hit;
        TorvicString* requestText;
        VorunEngine::WWW* request;

        bool MoveNext();
        System::Object* get_Current() { return current; }
        void Reset();
        void Dispose() { state = -1; }
    };

    bool busy;
    QueuedHit* currentHit;
    HitQueueStore::Hits* pending;

    void Dispatch();
    void Next();
    void Reset();

  private:
    void StartResend();
};
} // namespace Managed

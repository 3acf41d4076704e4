/*
 * Runs a frame by walking a flat array of nodes in which every node is followed directly by its
 * descendants. PlayerLoop switches to a pending loop if there is one, builds the default loop when
 * its list is empty, and passes the current loop to ExecutePlayerLoop, which recurses into nodes
 * that have neither an update function nor a delegate. The loop pointers point into lists, so a
 * list must not be freed while its nodes run; a switch therefore waits for the start of a frame.
 * After CleanupPlayerLoop the next frame builds the default loop again.
 */
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Threads/PlatformThread.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <new>

namespace
{
struct PlayerLoopState
{
    PlayerLoopNodeList defaultLoop{MemLabelId(kMemDynamicArray)};
    // Lists a replaced loop keeps until it can no longer be running; the reset empties both.
    PlayerLoopNodeList spareLoops[2] = {PlayerLoopNodeList(MemLabelId(kMemDynamicArray)),
                                        PlayerLoopNodeList(MemLabelId(kMemDynamicArray))};
    int32_t currentSpare = 0;
    // Neither pointer owns its nodes. A pending loop takes the place of the current one at the
    // start of the next frame.
    NativePlayerLoopSystem* currentLoop = nullptr;
    NativePlayerLoopSystem* pendingLoop = nullptr;
    bool running = false;
};

// Built on first use and never destroyed: CleanupPlayerLoop frees the lists, and nothing is left
// for static destruction to free after the memory manager has gone.
PlayerLoopState& GetState()
{
    // Placement new into static storage registers no destructor for the state.
    alignas(PlayerLoopState) static unsigned char s_Storage[sizeof(PlayerLoopState)];
    static PlayerLoopState* const s_State = new (s_Storage) PlayerLoopState();
    return *s_State;
}

int32_t g_TargetFrameRate = -1;
TargetFrameRateChangedCallback g_TargetFrameRateChanged = nullptr;

bool StepFixedTimeOfTimeManager()
{
    // Without a time manager the answer is false, so the phase is skipped rather than repeated
    // without end.
    TimeManager* timeManager = GetTimeManagerIfExists();
    return timeManager != nullptr && timeManager->StepFixedTime();
}

// Before the managed domain unloads: delegates of replaced loops go, the next frame runs the
// default loop again.
void ResetPlayerLoopBeforeDomainUnload()
{
    PlayerLoopState& state = GetState();
    state.spareLoops[0].clear_dealloc();
    state.spareLoops[1].clear_dealloc();
    // The current loop is left alone here; PlayerLoop makes the switch when it next starts.
    state.pendingLoop = state.defaultLoop.data();
}

void InvokeDelegate(const NativePlayerLoopSystem& node)
{
    ScriptingObjectPtr target = node.delegate.Resolve();
    ScriptingInvocation invocation(target, node.delegateMethod);
    // Receives what the call reports. It is not passed on, and the walk continues with the next
    // node.
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// Clears the flag on every way out of the frame, an exception included.
struct RunningGuard
{
    explicit RunningGuard(bool& flag) : flag(flag) { flag = true; }
    ~RunningGuard() { flag = false; }
    bool& flag;
};
} // namespace

NativePlayerLoopSystem::NativePlayerLoopSystem(const NativePlayerLoopSystem& other)
    : name(other.name), numSubSystems(other.numSubSystems), type(other.type), delegateMethod(other.delegateMethod),
      updateFunction(other.updateFunction), loopConditionFunction(other.loopConditionFunction)
{
    // The copy acquires a handle of its own with the same weakness, so that each node can release
    // its delegate independently.
    if (other.delegate.HasTarget())
        delegate.Acquire(other.delegate.Resolve(), other.delegate.GetWeakness());
}

NativePlayerLoopSystem& NativePlayerLoopSystem::operator=(const NativePlayerLoopSystem& other)
{
    // Without this check, Release below would drop the very target that is about to be copied.
    if (this == &other)
        return *this;
    delegate.Release();
    if (other.delegate.HasTarget())
        delegate.Acquire(other.delegate.Resolve(), other.delegate.GetWeakness());
    name = other.name;
    numSubSystems = other.numSubSystems;
    type = other.type;
    delegateMethod = other.delegateMethod;
    updateFunction = other.updateFunction;
    loopConditionFunction = other.loopConditionFunction;
    return *this;
}

void ExecutePlayerLoop(NativePlayerLoopSystem* node)
{
    VORUN_ASSERT_MAIN_THREAD();
    const NativePlayerLoopSystem::LoopCondition condition = node->loopConditionFunction;
    do
    {
        // A node without a condition runs its children once. With one, they run until it answers
        // false: true, true, false gives two passes, and false at first gives none.
        if (condition != nullptr && !condition())
            return;
        NativePlayerLoopSystem* child = node + 1;
        // numSubSystems counts all descendants, not just direct children, so this is the end of
        // the whole subtree.
        NativePlayerLoopSystem* const end = child + node->numSubSystems;
        while (child < end)
        {
            if (child->updateFunction != nullptr)
            {
                // The node points to a slot of the callbacks table, read anew each time, so a
                // function registered later runs without rebuilding the loop. An empty slot is
                // skipped.
                if (PlayerLoopUpdateFunction function = *child->updateFunction)
                    function();
            }
            else if (child->delegateMethod != nullptr)
            {
                InvokeDelegate(*child);
            }
            else
            {
                ExecutePlayerLoop(child);
                // Steps over the subtree that the recursion has just run. For a phase with 3
                // systems this adds 3, and the increment below reaches the next phase.
                child += child->numSubSystems;
            }
            ++child;
        }
    } while (condition != nullptr);
}

void PlayerLoop()
{
    VORUN_ASSERT_MAIN_THREAD();
    PlayerLoopState& state = GetState();
    if (state.running)
    {
        ErrorString("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
                    "Please contact Customer Support with a sample project so that we can reproduce the problem and "
                    "troubleshoot it.");
        return;
    }
    // Made after the recursion check, so a refused nested call does not clear the flag of the
    // frame that is still running.
    RunningGuard guard(state.running);
    SetWorldPlayingThisFrame(IsWorldPlaying());

    if (state.pendingLoop != nullptr)
    {
        // The index alternates between 0 and 1, and the list it lands on is freed before any node
        // of this frame runs. The pending loop must not lie in that list.
        state.currentSpare ^= 1;
        state.spareLoops[state.currentSpare].clear_dealloc();
        state.currentLoop = state.pendingLoop;
        state.pendingLoop = nullptr;
    }
    if (state.defaultLoop.empty())
        InitDefaultPlayerLoop();

    ExecutePlayerLoop(state.currentLoop);
}

// The caller must have sized nodes to kDefaultPlayerLoopNodeCount, because a bare pointer walks
// them unchecked. Fields not set here keep the values the nodes came with.
void BuildDefaultPlayerLoop(PlayerLoopNodeList& nodes)
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    InitPlayerLoopSystemTypes(callbacks);

    NativePlayerLoopSystem* node = nodes.data();
    NativePlayerLoopSystem& root = *node++;
    // All other nodes are descendants of the root, phases and systems alike.
    root.numSubSystems = kDefaultPlayerLoopNodeCount - 1;
    for (uint32_t phaseIndex = 0; phaseIndex < kPlayerLoopPhaseCount; ++phaseIndex)
    {
        const PlayerLoopPhase& phase = kPlayerLoopPhases[phaseIndex];
        NativePlayerLoopSystem& phaseNode = *node++;
        phaseNode.type = GetPlayerLoopPhaseType(phaseIndex);
        phaseNode.numSubSystems = phase.systemCount;
        // The phase that starts with this system is the fixed-step one. Its condition makes it run
        // as often in a frame as StepFixedTime asks, which may be not at all.
        if (phase.firstSystem == kFixedUpdateClearLines)
            phaseNode.loopConditionFunction = &StepFixedTimeOfTimeManager;
        for (uint32_t system = phase.firstSystem; system < phase.firstSystem + phase.systemCount; ++system)
        {
            NativePlayerLoopSystem& systemNode = *node++;
            systemNode.type = callbacks.systemTypes[system];
            systemNode.updateFunction = &callbacks.updateFunctions[system];
        }
    }
}

void InitDefaultPlayerLoop()
{
    VORUN_ASSERT_MAIN_THREAD();
    PlayerLoopState& state = GetState();
    state.defaultLoop.clear_dealloc();
    state.defaultLoop.resize_uninitialized(kDefaultPlayerLoopNodeCount, true);
    BuildDefaultPlayerLoop(state.defaultLoop);
    state.currentLoop = state.defaultLoop.data();
    FixedCallbackList<>& beforeDomainUnload = GlobalCallbacks::Get().beforeDomainUnload;
    // The list can be rebuilt without a cleanup in between, and the reset must not be registered
    // twice.
    if (!beforeDomainUnload.IsRegistered(&ResetPlayerLoopBeforeDomainUnload))
        beforeDomainUnload.Register(&ResetPlayerLoopBeforeDomainUnload);
}

// Call this between frames, since it frees the nodes that ExecutePlayerLoop walks.
void CleanupPlayerLoop()
{
    VORUN_ASSERT_MAIN_THREAD();
    PlayerLoopState& state = GetState();
    state.defaultLoop.clear_dealloc();
    state.spareLoops[0].clear_dealloc();
    state.spareLoops[1].clear_dealloc();
    state.currentLoop = nullptr;
    state.pendingLoop = nullptr;
    state.currentSpare = 0;
    GlobalCallbacks::Get().beforeDomainUnload.Unregister(&ResetPlayerLoopBeforeDomainUnload);
}

// The live list, not a copy; it is empty until the default loop has been built.
PlayerLoopNodeList& GetDefaultPlayerLoop() { return GetState().defaultLoop; }
// Null before the first build and after a cleanup. A pending loop does not show here until a frame
// has taken it.
NativePlayerLoopSystem* GetCurrentPlayerLoop() { return GetState().currentLoop; }

void SetTargetFrameRate(int32_t frameRate)
{
    VORUN_ASSERT_MAIN_THREAD();
    g_TargetFrameRate = frameRate;
    // Called on every set, even with an unchanged rate. The new rate is stored first, so the
    // callback can already read it with GetTargetFrameRate.
    if (g_TargetFrameRateChanged != nullptr)
        g_TargetFrameRateChanged(frameRate);
}
int32_t GetTargetFrameRate() { return g_TargetFrameRate; }
// There is one slot: a new callback replaces the old one, null turns it off, and the present rate
// is not reported on registration.
void SetTargetFrameRateChangedCallback(TargetFrameRateChangedCallback callback) { g_TargetFrameRateChanged = callback; }

void ThreadSleepShort() { PlatformSleep(0.01); }

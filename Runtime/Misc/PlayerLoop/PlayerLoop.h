#pragma once
// The engine's frame: PlayerLoop runs the nodes of the current loop, a tree stored in pre-order
// (a node is followed by all nodes of its subtree). The default loop is a root, the 7 phases and
// their 115 systems; each system points at its slot of PlayerLoopCallbacks and calls whatever the
// slot holds at that moment. Nothing here locks.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <type_traits>

struct NativePlayerLoopSystem
{
    using LoopCondition = bool (*)();
    // Nodes move with their array's storage; a node owns its handle and its name.
    using is_trivially_relocatable = std::true_type;

    NativePlayerLoopSystem() = default;
    // A copy holds a handle of its own to the same delegate.
    NativePlayerLoopSystem(const NativePlayerLoopSystem& other);
    NativePlayerLoopSystem& operator=(const NativePlayerLoopSystem& other);
    ~NativePlayerLoopSystem() { delegate.Release(); }

    // Empty in every node of the default loop.
    EngineString name{kMemString};
    // Nodes that follow this one and belong to its subtree; 0 for a leaf.
    uint64_t numSubSystems = 0;
    // The managed marker class that names the node; null for the root.
    ScriptingClassPtr type = nullptr;
    // A managed delegate invoked with delegateMethod (no delegate when the method is null).
    ScriptingGCHandle delegate;
    ScriptingMethodPtr delegateMethod = nullptr;
    // The node's slot, read at every call; null for the root and the phases.
    PlayerLoopUpdateFunction* updateFunction = nullptr;
    // When set, the children run again and again while it returns true (tested before each pass).
    LoopCondition loopConditionFunction = nullptr;
};

using PlayerLoopNodeList = dynamic_array<NativePlayerLoopSystem>;

inline constexpr uint32_t kDefaultPlayerLoopNodeCount = 123;
// The default loop's FixedUpdate phase, the one node with a loop condition.
inline constexpr uint32_t kFixedUpdatePhaseNode = 41;

// One frame. A call made while a frame is running logs an error and returns at once.
void PlayerLoop();
// Runs the subtree of `node`, which must be followed by its subtree in memory.
void ExecutePlayerLoop(NativePlayerLoopSystem* node);

// Builds the default loop, makes it current and registers the reset callback that points the
// next frame back at it before the managed domain unloads. The first PlayerLoop calls it.
void InitDefaultPlayerLoop();
// Fills the default nodes (exactly kDefaultPlayerLoopNodeCount) and the system types.
void BuildDefaultPlayerLoop(PlayerLoopNodeList& nodes);
// Engine clean-up: frees every list and leaves the loop unbuilt; a later PlayerLoop builds it
// again.
void CleanupPlayerLoop();

// The default list (empty until built) and the root PlayerLoop runs (null until built).
PlayerLoopNodeList& GetDefaultPlayerLoop();
NativePlayerLoopSystem* GetCurrentPlayerLoop();

// The scripts' frame-rate request, -1 until set. Setting it tells the shell through its
// frame-rate-change callback.
using TargetFrameRateChangedCallback = void (*)(int32_t frameRate);
void SetTargetFrameRate(int32_t frameRate);
int32_t GetTargetFrameRate();
void SetTargetFrameRateChangedCallback(TargetFrameRateChangedCallback callback);

// Sleeps the calling thread for 0.01 s (the loading code while it waits).
void ThreadSleepShort();

#pragma once
// The record shared by the player loop and the modules: the managed type of each of the 115
// systems of the default loop, the update function of each (a module stores its function into
// its system's slot when it initialises and clears it at clean-up), and the hooks that some
// systems call. The loop reads a slot at every call, so filling or clearing it needs no rebuild.
// Main thread: written at module initialise and clean-up and by the engine objects that own a
// slot, read by the frame.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <array>
#include <cstdint>

using PlayerLoopUpdateFunction = void (*)();
using PlayerLoopDisplayHook = void (*)(int32_t displayIndex);

// Positions of the systems in the record, in execution order (the index column of
// PlayerLoopSystems.def).
enum PlayerLoopSystemIndex : uint32_t
{
#define VORUN_PLAYER_LOOP_PHASE(phase, position)
#define VORUN_PLAYER_LOOP_SYSTEM(phase, system, index) k##phase##system = index,
#define VORUN_PLAYER_LOOP_CLASS(phase, system)
#include "Runtime/Scripting/PlayerLoopSystems.def"
#undef VORUN_PLAYER_LOOP_CLASS
#undef VORUN_PLAYER_LOOP_SYSTEM
#undef VORUN_PLAYER_LOOP_PHASE
    kPlayerLoopSystemCount = 115,
};

struct PlayerLoopPhase
{
    // The managed marker class of the phase, in "VorunEngine.Experimental.PlayerLoop".
    const char* name;
    // The phase's systems are [firstSystem, firstSystem + systemCount).
    uint32_t firstSystem;
    uint32_t systemCount;
};

// The list's phases and run systems in list order, for the phase table below: a phase with its
// position in execution order, a system with its index.
struct PlayerLoopListEntry
{
    const char* name;
    bool isPhase;
    uint32_t position;
};
inline constexpr PlayerLoopListEntry kPlayerLoopListEntries[] = {
#define VORUN_PLAYER_LOOP_PHASE(phase, position) {#phase, true, position},
#define VORUN_PLAYER_LOOP_SYSTEM(phase, system, index) {#system, false, index},
#define VORUN_PLAYER_LOOP_CLASS(phase, system)
#include "Runtime/Scripting/PlayerLoopSystems.def"
#undef VORUN_PLAYER_LOOP_CLASS
#undef VORUN_PLAYER_LOOP_SYSTEM
#undef VORUN_PLAYER_LOOP_PHASE
};

inline constexpr uint32_t kPlayerLoopPhaseCount = []
{
    uint32_t count = 0;
    for (const PlayerLoopListEntry& entry : kPlayerLoopListEntries)
        count += entry.isPhase ? 1 : 0;
    return count;
}();
static_assert(kPlayerLoopPhaseCount == 7);

// The phases in execution order, each over the systems listed after it.
inline constexpr std::array<PlayerLoopPhase, kPlayerLoopPhaseCount> kPlayerLoopPhases = []
{
    std::array<PlayerLoopPhase, kPlayerLoopPhaseCount> phases{};
    PlayerLoopPhase* phase = nullptr;
    for (const PlayerLoopListEntry& entry : kPlayerLoopListEntries)
    {
        if (entry.isPhase)
        {
            phase = &phases[entry.position];
            *phase = {entry.name, kPlayerLoopSystemCount, 0};
        }
        else
        {
            phase->firstSystem = entry.position < phase->firstSystem ? entry.position : phase->firstSystem;
            ++phase->systemCount;
        }
    }
    return phases;
}();

// Every phase has its own position, the phases cover the systems in turn, and every index names
// one system of its phase.
static_assert(
    []
    {
        uint32_t next = 0;
        for (const PlayerLoopPhase& phase : kPlayerLoopPhases)
        {
            if (phase.name == nullptr || phase.firstSystem != next)
                return false;
            next += phase.systemCount;
        }
        if (next != kPlayerLoopSystemCount)
            return false;
        bool listed[kPlayerLoopSystemCount] = {};
        const PlayerLoopPhase* phase = nullptr;
        for (const PlayerLoopListEntry& entry : kPlayerLoopListEntries)
        {
            if (entry.isPhase)
                phase = &kPlayerLoopPhases[entry.position];
            else if (entry.position - phase->firstSystem >= phase->systemCount || listed[entry.position])
                return false;
            else
                listed[entry.position] = true;
        }
        return true;
    }(),
    "PlayerLoopSystems.def: positions or indices out of step");

struct PlayerLoopCallbacks
{
    // Filled by InitPlayerLoopSystemTypes; null while the managed class is unknown.
    ScriptingClassPtr systemTypes[kPlayerLoopSystemCount];
    PlayerLoopUpdateFunction updateFunctions[kPlayerLoopSystemCount];

    // Hooks, each set by one module; null = not called.
    // The UI canvas module: "PostLateUpdate/PlayerUpdateCanvases" calls 1 then 2,
    // "PostLateUpdate/PlayerEmitCanvasGeometry" calls 2 then 1.
    PlayerLoopUpdateFunction updateCanvasesCallback1;
    PlayerLoopUpdateFunction updateCanvasesCallback2;
    PlayerLoopUpdateFunction emitCanvasGeometryCallback1;
    PlayerLoopUpdateFunction emitCanvasGeometryCallback2;
    // Called by the frame renderer after each display's cameras: the canvases, then the
    // immediate-mode GUI with sRGB writing off.
    PlayerLoopDisplayHook perDisplayCanvasCallback;
    PlayerLoopDisplayHook perDisplayGUICallback;
    // XR: "PostLateUpdate/PlayerSendFrameStarted", "PlayerSendFrameComplete" and
    // "PlayerSendFramePostPresent" (with 0).
    PlayerLoopUpdateFunction frameStartedCallback;
    PlayerLoopUpdateFunction frameCompleteCallback;
    PlayerLoopDisplayHook postPresentCallback;
    // The managed Application.InvokeOnBeforeRender, after frameStartedCallback.
    PlayerLoopUpdateFunction beforeRenderCallback;
    // The text-rendering module drops its cached data ("EarlyUpdate/PlayerCleanupCachedData").
    PlayerLoopUpdateFunction cleanupCachedDataCallback;
    // Further module hooks; nothing in this system sets them.
    PlayerLoopUpdateFunction moduleHooks[3];
};
static_assert(sizeof(PlayerLoopCallbacks) == 244 * sizeof(void*));

// Zero-initialised at static initialisation and never freed.
PlayerLoopCallbacks& GetPlayerLoopCallbacks();

// "Phase/System", as the managed class is named.
const char* GetPlayerLoopSystemName(uint32_t systemIndex);

// Fills the 115 system types from the core module's class table; each build of the default loop
// calls it. Before the script manager has built that table the types stay null, which changes
// nothing in execution.
void InitPlayerLoopSystemTypes(PlayerLoopCallbacks& callbacks);
// The phase's managed marker class, or null as above.
ScriptingClassPtr GetPlayerLoopPhaseType(uint32_t phaseIndex);

// The frame flags that system functions test. IsWorldPlaying is sampled by PlayerLoop at the start
// of each frame; a set replaces the sample until the next frame takes it again.
bool IsWorldPlayingThisFrame();
void SetWorldPlayingThisFrame(bool playing);
// Written by the shell before each frame; true until then. While it is false the systems that
// draw, present or notify renderers do nothing.
bool IsRenderingEnabledThisFrame();
void SetRenderingEnabledThisFrame(bool enabled);

/*
 * Holds the process-wide callback record and frame flags, and maps system and phase indices to
 * names and managed classes. The maps are built at compile time by expanding PlayerLoopSystems.def
 * twice and placing each entry by its index. They store pointers to members, not classes, so the
 * lookups can resolve them against whichever class table is built when they are called.
 */
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"

namespace
{
PlayerLoopCallbacks g_PlayerLoopCallbacks{};
bool g_WorldPlayingThisFrame = false;
bool g_RenderingEnabledThisFrame = true;

struct SystemEntry
{
    const char* name;
    ScriptingClassPtr CoreScriptingClasses::*type;
};

// The list's entries with their positions, placed by position below.
struct ListedSystemEntry
{
    uint32_t index;
    SystemEntry entry;
};
struct ListedPhaseType
{
    uint32_t position;
    ScriptingClassPtr CoreScriptingClasses::*type;
};

// Only the system macro produces entries here. For example, Update and
// ScriptRunDelayedDynamicFrameRate give the name "Update/ScriptRunDelayedDynamicFrameRate" and the
// member Update_ScriptRunDelayedDynamicFrameRate.
constexpr ListedSystemEntry kListedSystems[] = {
#define VORUN_PLAYER_LOOP_PHASE(phase, position)
#define VORUN_PLAYER_LOOP_SYSTEM(phase, system, index)                                                                 \
    {index, {#phase "/" #system, &CoreScriptingClasses::phase##_##system}},
#define VORUN_PLAYER_LOOP_CLASS(phase, system)
#include "Runtime/Scripting/PlayerLoopSystems.def"
#undef VORUN_PLAYER_LOOP_CLASS
#undef VORUN_PLAYER_LOOP_SYSTEM
#undef VORUN_PLAYER_LOOP_PHASE
};

constexpr ListedPhaseType kListedPhaseTypes[] = {
#define VORUN_PLAYER_LOOP_PHASE(phase, position) {position, &CoreScriptingClasses::phase},
#define VORUN_PLAYER_LOOP_SYSTEM(phase, system, index)
#define VORUN_PLAYER_LOOP_CLASS(phase, system)
#include "Runtime/Scripting/PlayerLoopSystems.def"
#undef VORUN_PLAYER_LOOP_CLASS
#undef VORUN_PLAYER_LOOP_SYSTEM
#undef VORUN_PLAYER_LOOP_PHASE
};

// In execution order.
constexpr std::array<SystemEntry, kPlayerLoopSystemCount> kSystems = []
{
    std::array<SystemEntry, kPlayerLoopSystemCount> systems{};
    // The list need not be in execution order, since the index decides the place. A repeated index
    // would overwrite an entry and a gap would leave a null name; the header's static_assert rules
    // out both.
    for (const ListedSystemEntry& listed : kListedSystems)
        systems[listed.index] = listed.entry;
    return systems;
}();

constexpr std::array<ScriptingClassPtr CoreScriptingClasses::*, kPlayerLoopPhaseCount> kPhaseTypes = []
{
    std::array<ScriptingClassPtr CoreScriptingClasses::*, kPlayerLoopPhaseCount> types{};
    for (const ListedPhaseType& listed : kListedPhaseTypes)
        types[listed.position] = listed.type;
    return types;
}();
} // namespace

PlayerLoopCallbacks& GetPlayerLoopCallbacks() { return g_PlayerLoopCallbacks; }

// The index is not checked and must be below kPlayerLoopSystemCount. The name is a string literal,
// so it stays valid for the whole run.
const char* GetPlayerLoopSystemName(uint32_t systemIndex) { return kSystems[systemIndex].name; }

void InitPlayerLoopSystemTypes(PlayerLoopCallbacks& callbacks)
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    // Every slot is rewritten, so without a built table the types from an earlier fill become
    // null.
    for (uint32_t i = 0; i < kPlayerLoopSystemCount; ++i)
        callbacks.systemTypes[i] = core != nullptr ? core->*kSystems[i].type : nullptr;
}

ScriptingClassPtr GetPlayerLoopPhaseType(uint32_t phaseIndex)
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    return core != nullptr ? core->*kPhaseTypes[phaseIndex] : nullptr;
}

bool IsWorldPlayingThisFrame() { return g_WorldPlayingThisFrame; }
void SetWorldPlayingThisFrame(bool playing) { g_WorldPlayingThisFrame = playing; }
bool IsRenderingEnabledThisFrame() { return g_RenderingEnabledThisFrame; }
void SetRenderingEnabledThisFrame(bool enabled) { g_RenderingEnabledThisFrame = enabled; }

/*
 * Owns the manager table and ties each slot to a runtime type through the slot's class name. The
 * types are looked up once, while the manager pointers are set later, slot by slot.
 */
#include "Runtime/BaseClasses/ManagerContext.h"

#include "Runtime/BaseClasses/TagManager.h"

// Zero-initialised before any constructor runs, so managers made by static initialisers find it.
constinit ManagerContext g_ManagerContext{};

namespace
{

// Entry i names slot i of ManagerContextSlot: entry 10 is "BuildSettings" because kBuildSettings
// is 10. A name put in the middle shifts the types of the slots after it.
const char* const kManagerClassNames[kManagerCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "MonoManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshProjectSettings",
    "Physics2DSettings",
    "ClusterInputManager",
    "RuntimeInitializeOnLoadManager",
    "CloudWebServicesManager",
    "VorunAnalyticsManager",
    "VorunConnectSettings",
    "CrashReportManager",
    "PerformanceReportingManager",
    "OcclusionCullingSettings",
    "RenderSettings",
    "LightmapSettings",
    "NavMeshSettings",
};
} // namespace

const char* GetManagerContextClassName(int slot) { return kManagerClassNames[slot]; }

void InitializeManagerContext()
{
    for (int slot = 0; slot < kManagerCount; ++slot)
        g_ManagerContext.types[slot] = RuntimeType::FindTypeByName(kManagerClassNames[slot]);
}

void SetManagerPtrInContext(int slot, GameManager* manager) { g_ManagerContext.managers[slot] = manager; }

// The cast is unchecked and relies on the slot holding its own class or null.
TagManager* GetTagManager() { return static_cast<TagManager*>(g_ManagerContext.managers[kTagManager]); }

#pragma once
// The fixed table through which all code finds the game managers. Written on the main thread
// (start-up, scene loading, manager destruction) and read from anywhere without locking.
#include "Runtime/BaseClasses/RuntimeType.h"

class GameManager;
class TagManager;

enum ManagerContextSlot : int
{
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kMonoManager = 5,
    kGraphicsSettings = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettings = 10,
    kQualitySettings = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshProjectSettings = 15,
    kPhysics2DSettings = 16,
    kClusterInputManager = 17,
    kRuntimeInitializeOnLoadManager = 18,
    kCloudWebServicesManager = 19,
    kVorunAnalyticsManager = 20,
    kVorunConnectSettings = 21,
    kCrashReportManager = 22,
    kPerformanceReportingManager = 23,
    // Level managers, installed by the scene loader.
    kOcclusionCullingSettings = 24,
    kRenderSettings = 25,
    kLightmapSettings = 26,
    kNavMeshSettings = 27,

    kGlobalManagerCount = 24,
    kManagerCount = 28,
};

struct ManagerContext
{
    GameManager* managers[kManagerCount];
    // Null for a slot whose class this system does not contain.
    const RuntimeType* types[kManagerCount];
};

// The class name each slot is meant to hold.
const char* GetManagerContextClassName(int slot);

// Once, during engine initialisation, after the type registry is numbered.
void InitializeManagerContext();

// Inline: internal calls reach their manager through it on every call.
extern ManagerContext g_ManagerContext;
inline ManagerContext& GetManagerContext() { return g_ManagerContext; }
inline GameManager* GetManagerFromContext(int slot) { return GetManagerContext().managers[slot]; }
inline GameManager* GetManagerPtrFromContext(int slot) { return GetManagerFromContext(slot); }
inline GameManager* GetManagerIfExists(int slot) { return GetManagerFromContext(slot); }
inline bool ManagerExistsInContext(int slot) { return GetManagerFromContext(slot) != nullptr; }
// Main thread.
void SetManagerPtrInContext(int slot, GameManager* manager);

TagManager* GetTagManager();
